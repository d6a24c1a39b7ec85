/*
 * Converts between margin ratios and the text area in both directions. fitTextArea builds the area
 * from the width left between the lists and the scroll bar. marginRatiosOf undoes that for the
 * same area width, returning ratios that rebuild the given area.
 */
#include "viewer/core/page_layout.h"

namespace velmora::viewer {

std::optional<AreaFit> fitTextArea(float scaleWidth, float scaleHeight, float listWidth,
                                   float scrollBarWidth, const MarginRatios &margins) {
    const float a = scaleWidth - listWidth - scrollBarWidth;
    if (a <= 0)
        return std::nullopt;
    AreaFit fit;
    fit.areaWidth = a;
    // Example: a page 800 wide with lists of 200 and a scroll bar of 20 gives a = 580; a left
    // ratio of 0.1 puts text at 258, and with a right ratio of 0.1 the width is 464.
    fit.area.left = listWidth + margins.left * a;
    fit.area.width = a * (1 - margins.left - margins.right);
    fit.area.top = margins.top * scaleHeight;
    fit.area.bottom = scaleHeight * (1 - margins.bottom);
    return fit;
}

std::optional<MarginRatios> marginRatiosOf(const TextArea &area, float listWidth, float areaWidth,
                                           float scaleHeight) {
    if (areaWidth <= 0 || scaleHeight <= 0)
        return std::nullopt;
    MarginRatios m;
    m.left = (area.left - listWidth) / areaWidth;
    m.right = 1 - m.left - area.width / areaWidth;
    m.top = area.top / scaleHeight;
    m.bottom = 1 - area.bottom / scaleHeight;
    return m;
}

} // namespace velmora::viewer
