#include "viewer/core/viewer_settings.h"

#include "base/errors.h"
#include "base/read_number.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <variant>

namespace velmora::viewer {
namespace {

/// Where the value of one line lives; the member's type also decides how
/// the line is read and written.
using Field = std::variant<Text ViewerSettings::*, double ViewerSettings::*,
                           float ViewerSettings::*, int32_t ViewerSettings::*>;

struct SettingLine {
    const char *label;
    Field field;
};

// The file order: only the position of a line says which value it holds.
const SettingLine kLines[kSettingCount] = {
    {"1 Main Font Name", &ViewerSettings::mainFontName},
    {"2 Main Font Size", &ViewerSettings::mainFontSize},
    {"3 Main BackColor", &ViewerSettings::mainBackColor},
    {"4 Main ForeColor", &ViewerSettings::mainForeColor},
    {"5 List Files Font Name", &ViewerSettings::filesFontName},
    {"6 List Files Font Size", &ViewerSettings::filesFontSize},
    {"7 List Files BackColor", &ViewerSettings::filesBackColor},
    {"8 List Files ForeColor", &ViewerSettings::filesForeColor},
    {"9 List Notes Font Name", &ViewerSettings::notesFontName},
    {"10 List Notes Font Size", &ViewerSettings::notesFontSize},
    {"11 List Notes BackColor", &ViewerSettings::notesBackColor},
    {"12 List Notes ForeColor", &ViewerSettings::notesForeColor},
    {"13 Frame Color", &ViewerSettings::frameColor},
    {"14 Frame Width", &ViewerSettings::frameWidth},
    {"15 Frame Filled", &ViewerSettings::frameFilled},
    {"16 Draw Color", &ViewerSettings::freeDrawColor},
    {"17 Draw Width", &ViewerSettings::freeDrawWidth},
    {"18 List Width Ratio", &ViewerSettings::listWidthRatio},
    {"19 List Height Ratio", &ViewerSettings::listHeightRatio},
    {"20 Window Margin Bottom", &ViewerSettings::marginBottomRatio},
    {"21 Window Margin Left", &ViewerSettings::marginLeftRatio},
    {"22 Window Margin Right", &ViewerSettings::marginRightRatio},
    {"23 Window Margin Top", &ViewerSettings::marginTopRatio},
};

template <class... F> struct Overloaded : F... { using F::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... F> Overloaded(F...) -> Overloaded<F...>;

/// Takes `line` (trimmed, not empty) into `member`; the description of the
/// error when the value does not fit, else "".
const char *assign(ViewerSettings &settings, const Field &field, std::string_view line) {
    return std::visit(Overloaded{
                          [&](Text ViewerSettings::*member) -> const char * {
                              settings.*member = Text(line);
                              return "";
                          },
                          [&](double ViewerSettings::*member) -> const char * {
                              const double value = readSettingNumber(line);
                              if (!std::isfinite(value))
                                  return kOverflowError.text;
                              settings.*member = value;
                              return "";
                          },
                          [&](float ViewerSettings::*member) -> const char * {
                              const double value = readSettingNumber(line);
                              // Also keeps the conversion below defined.
                              if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
                                  return kOverflowError.text;
                              settings.*member = static_cast<float>(value);
                              return "";
                          },
                          [&](int32_t ViewerSettings::*member) -> const char * {
                              const int64_t value = roundHalfEven(readSettingNumber(line));
                              if (value < std::numeric_limits<int32_t>::min() ||
                                  value > std::numeric_limits<int32_t>::max())
                                  return kOverflowError.text;
                              settings.*member = static_cast<int32_t>(value);
                              return "";
                          },
                      },
                      field);
}

/// The page font size with at most four fraction digits and no trailing
/// zeros: 9.75, 14, 10.1235.
Text formatFontSize(double value) {
    char buffer[400]; // room for the largest double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    Text text(buffer, result.ptr);
    if (text.find('.') != Text::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

/// A single float with up to seven significant digits, never in exponent
/// form: the reader of the file knows no exponent, so 1e-05 would come back
/// as 1.
Text formatSingle(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    const std::string_view scientific(buffer, result.ptr - buffer);
    if (!std::isfinite(value))
        return Text(scientific);

    // [-]d.dddddde[+-]xx: the seven digits, then the power of ten of the first.
    const bool negative = scientific.front() == '-';
    const std::string_view mantissa = scientific.substr(negative ? 1 : 0);
    const size_t e = mantissa.find('e');
    Text digits;
    for (char c : mantissa.substr(0, e))
        if (c != '.')
            digits += c;
    const char *exponentText = mantissa.data() + e + 1;
    if (*exponentText == '+') // from_chars takes no plus sign
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, mantissa.data() + mantissa.size(), exponent);

    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty())
        return "0";
    const int whole = exponent + 1; // digits before the point
    Text text = negative ? "-" : "";
    if (whole <= 0)
        text += "0." + Text(static_cast<size_t>(-whole), '0') + digits;
    else if (static_cast<size_t>(whole) >= digits.size())
        text += digits + Text(static_cast<size_t>(whole) - digits.size(), '0');
    else
        text += digits.substr(0, whole) + "." + digits.substr(whole);
    return text;
}

} // namespace

const char *settingLabel(int line) {
    return line >= 1 && line <= kSettingCount ? kLines[line - 1].label : "";
}

Text SettingsError::message() const {
    return "Ini error: " + label + "\n" + line + "\n" + description;
}

double readSettingNumber(std::string_view line) {
    // Cut the part that this narrower form allows (no plus sign, no exponent,
    // no blanks inside) and let the common reader convert it exactly.
    size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0.0;
    const size_t start = i;
    if (line[i] == '-')
        ++i;
    bool point = false;
    for (; i < line.size(); ++i) {
        if (line[i] == '.' && !point)
            point = true;
        else if (line[i] < '0' || line[i] > '9')
            break;
    }
    return readNumber(line.substr(start, i - start));
}

std::vector<SettingsError> readViewerSettings(std::string_view contents, ViewerSettings &settings) {
    std::vector<SettingsError> errors;
    const std::vector<std::string_view> lines = splitLines(contents);
    for (size_t n = 0; n < lines.size() && n < std::size(kLines); ++n) {
        const std::string_view line = trimBlanks(lines[n]);
        if (line.empty())
            continue;
        const char *description = assign(settings, kLines[n].field, line);
        if (*description != '\0')
            errors.push_back({kLines[n].label, Text(line), description});
    }
    return errors;
}

Text formatViewerSettings(const ViewerSettings &settings) {
    Text out;
    for (const SettingLine &line : kLines) {
        out += std::visit(
            Overloaded{
                [&](Text ViewerSettings::*member) { return settings.*member; },
                [&](double ViewerSettings::*member) { return formatFontSize(settings.*member); },
                [&](float ViewerSettings::*member) { return formatSingle(settings.*member); },
                [&](int32_t ViewerSettings::*member) { return std::to_string(settings.*member); },
            },
            line.field);
        out += kCrLf;
    }
    return out;
}

} // namespace velmora::viewer
