// viewer_settings_fuzz: the bytes as the viewer's settings file.
//
// The bytes are read over the default settings. Checks:
// - every error names a setting line, in file order, with the trimmed text
//   of that line, and reading the same bytes again over the result changes
//   nothing and gives the same errors;
// - when there was no error, the formatted file has 23 lines and reads back,
//   over settings that differ in every value, without error to the same
//   settings: texts and whole numbers exactly, the page font size to its
//   four fraction digits, single floats to their seven significant digits.
#include "support/fuzz_support.h"
#include "viewer/core/viewer_settings.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace velmora;
using namespace velmora::viewer;
using velmora::fuzz::check;

namespace {

/// Settings with every value other than the defaults and than anything a
/// formatted file holds, so that a line that is not applied shows.
ViewerSettings otherSettings() {
    ViewerSettings s;
    for (Text *name : {&s.mainFontName, &s.filesFontName, &s.notesFontName})
        *name = " not read ";
    s.mainFontSize = NAN;
    for (float *f :
         {&s.filesFontSize, &s.notesFontSize, &s.listWidthRatio, &s.listHeightRatio,
          &s.marginBottomRatio, &s.marginLeftRatio, &s.marginRightRatio, &s.marginTopRatio})
        *f = NAN;
    for (int32_t *i : {&s.mainBackColor, &s.mainForeColor, &s.filesBackColor, &s.filesForeColor,
                       &s.notesBackColor, &s.notesForeColor, &s.frameColor, &s.frameWidth,
                       &s.frameFilled, &s.freeDrawColor, &s.freeDrawWidth})
        *i = -1234567;
    return s;
}

bool closeSingle(float a, float b) {
    return a == b || std::fabs(a - b) <= std::fmax(std::fabs(a), std::fabs(b)) * 6e-7f;
}

bool closeFontSize(double a, double b) {
    return a == b || std::fabs(a - b) <= 0.5e-4 * (1 + 1e-9) + std::fabs(a) * 1e-15;
}

void checkSame(const ViewerSettings &a, const ViewerSettings &b) {
    check(a.mainFontName == b.mainFontName && a.filesFontName == b.filesFontName &&
              a.notesFontName == b.notesFontName,
          "a font name changed in the round trip");
    check(closeFontSize(a.mainFontSize, b.mainFontSize), "the page font size changed");
    const float ViewerSettings::*singles[] = {
        &ViewerSettings::filesFontSize,     &ViewerSettings::notesFontSize,
        &ViewerSettings::listWidthRatio,    &ViewerSettings::listHeightRatio,
        &ViewerSettings::marginBottomRatio, &ViewerSettings::marginLeftRatio,
        &ViewerSettings::marginRightRatio,  &ViewerSettings::marginTopRatio};
    for (auto member : singles)
        check(closeSingle(a.*member, b.*member),
              "a single float changed: " + std::to_string(a.*member) + " -> " +
                  std::to_string(b.*member));
    const int32_t ViewerSettings::*wholes[] = {
        &ViewerSettings::mainBackColor,  &ViewerSettings::mainForeColor,
        &ViewerSettings::filesBackColor, &ViewerSettings::filesForeColor,
        &ViewerSettings::notesBackColor, &ViewerSettings::notesForeColor,
        &ViewerSettings::frameColor,     &ViewerSettings::frameWidth,
        &ViewerSettings::frameFilled,    &ViewerSettings::freeDrawColor,
        &ViewerSettings::freeDrawWidth};
    for (auto member : wholes)
        check(a.*member == b.*member, "a whole number changed in the round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view contents(reinterpret_cast<const char *>(data), size);
    ViewerSettings settings;
    const std::vector<SettingsError> errors = readViewerSettings(contents, settings);

    const std::vector<std::string_view> lines = splitLines(contents);
    int previous = 0;
    for (const SettingsError &error : errors) {
        int line = previous + 1;
        while (line <= kSettingCount && error.label != settingLabel(line))
            ++line;
        check(line <= kSettingCount, "an error names no setting after the one before");
        check(error.line == trimBlanks(lines[static_cast<size_t>(line - 1)]),
              "an error shows another text than its line");
        check(!error.line.empty() && !error.description.empty(), "an error without text");
        previous = line;
    }
    ViewerSettings again = settings;
    check(readViewerSettings(contents, again) == errors && again == settings,
          "reading the same file twice differs");

    if (!errors.empty())
        return 0;
    const Text text = formatViewerSettings(settings);
    const std::vector<std::string_view> written = splitLines(text);
    check(written.size() == kSettingCount && text.ends_with("\r\n"),
          "the formatted file does not have 23 lines");
    ViewerSettings back = otherSettings();
    const std::vector<SettingsError> backErrors = readViewerSettings(text, back);
    check(backErrors.empty(), "the formatted file reads with an error: " +
                                  (backErrors.empty() ? Text() : backErrors[0].message()));
    checkSame(settings, back);
    return 0;
}
