// The text area of the viewer's page and the margin ratios that keep it.
//
// The page is the window's client area right of the two lists and left of
// the scroll bar. The note is printed inside a text area whose four margins
// are stored as ratios of the area width (left, right) and of the page
// height (top, bottom), so that the text area follows every resize. These
// are the two directions of that arithmetic, in whatever unit the window
// measures in. Qt-free.
#pragma once

#include <optional>

namespace velmora::viewer {

/// The margins as ratios: left and right of the area width, top and bottom
/// of the page height.
struct MarginRatios {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    bool operator==(const MarginRatios &) const = default;
};

/// Where lines are printed: from `left`, broken to `width`, the first line
/// at `top`, and a line only when it starts at or above `bottom`.
struct TextArea {
    float left = 0;
    float top = 0;
    float width = 0;
    float bottom = 0;

    bool operator==(const TextArea &) const = default;
};

/// A text area and the width it was cut from.
struct AreaFit {
    float areaWidth = 0;
    TextArea area;
};

/// The text area of a page `scaleWidth` x `scaleHeight` whose lists take
/// `listWidth` (whether or not they are shown) and whose scroll bar takes
/// `scrollBarWidth`. Nothing when no width is left for text (the caller then
/// keeps its last area).
std::optional<AreaFit> fitTextArea(float scaleWidth, float scaleHeight, float listWidth,
                                   float scrollBarWidth, const MarginRatios &margins);

/// The inverse of fitTextArea for the last `areaWidth`: the ratios that give
/// `area`. A frame reaching over the lists or the scroll bar gives negative
/// ratios, which are returned as they are. Nothing when `areaWidth` or
/// `scaleHeight` is not positive.
std::optional<MarginRatios> marginRatiosOf(const TextArea &area, float listWidth, float areaWidth,
                                           float scaleHeight);

} // namespace velmora::viewer
