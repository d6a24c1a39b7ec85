// The viewer's 23 settings and their file Ostrak.ini: fonts and colours of
// the page and both lists, the frame and free drawing, and the six layout
// ratios. One value a line, in a fixed order, no keys. Qt-free.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::viewer {

inline constexpr const char *kSettingsFileName = "Ostrak.ini";
inline constexpr int kSettingCount = 23;

/// Colours are red + 256 x green + 65536 x blue; a negative value is a
/// system colour and passes through unchanged.
struct ViewerSettings {
    Text mainFontName = "Ms Sans Serif";
    double mainFontSize = 14;
    int32_t mainBackColor = 14548963;
    int32_t mainForeColor = 16711680;
    Text filesFontName = "Ms Sans Serif";
    float filesFontSize = 8;
    int32_t filesBackColor = 12566400;
    int32_t filesForeColor = 0;
    Text notesFontName = "Ms Sans Serif";
    float notesFontSize = 8;
    int32_t notesBackColor = 11190683;
    int32_t notesForeColor = 0;
    int32_t frameColor = 255;
    int32_t frameWidth = 3;
    int32_t frameFilled = 0;
    int32_t freeDrawColor = 65280;
    int32_t freeDrawWidth = 5;
    float listWidthRatio = 0.15f;
    float listHeightRatio = 0.08f;
    float marginBottomRatio = 0.03f;
    float marginLeftRatio = 0.05f;
    float marginRightRatio = 0.04f;
    float marginTopRatio = 0.03f;

    bool operator==(const ViewerSettings &) const = default;
};

/// The label of setting `line` (1..23) in error messages, "1 Main Font Name"
/// ... "23 Window Margin Top"; "" for any other number.
const char *settingLabel(int line);

/// One line that could not be taken: shown as "Ini error: " label, LF, the
/// line's text, LF, the description.
struct SettingsError {
    Text label;
    Text line;
    Text description;

    Text message() const;
    bool operator==(const SettingsError &) const = default;
};

/// The number at the start of a settings line: leading blanks skipped, an
/// optional minus sign, digits and one decimal point; 0 when there is none.
double readSettingNumber(std::string_view line);

/// Applies the lines of `contents` (lines end at CR, CR LF; blanks around a
/// value ignored) over `settings`, in file order. An empty or missing line
/// keeps its setting; lines after the 23rd are ignored. A whole number that
/// does not fit 32 bits is an error (the setting keeps its value) and the
/// reading goes on. Returns the errors in order.
std::vector<SettingsError> readViewerSettings(std::string_view contents, ViewerSettings &settings);

/// The file's 23 lines, each ended by CR LF: font names as they are, the
/// page font size with up to four fraction digits, single floats with up to
/// seven significant digits, whole numbers in decimal; "." as the point.
Text formatViewerSettings(const ViewerSettings &settings);

} // namespace velmora::viewer
