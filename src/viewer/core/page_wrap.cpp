/*
 * Holds the reference wrapping rule and the scroll bar arithmetic. lineBreak measures growing
 * prefixes and hands the first too-wide length to breakBefore. wrapPage runs a throwaway
 * PageLines, so one-off and kept wrapping share one loop.
 */
#include "viewer/core/page_wrap.h"

#include "base/read_number.h"
#include "viewer/core/page_lines.h"

#include <algorithm>

namespace velmora::viewer {

ScrollMetrics scrollMetrics(float height, float lineHeight, int lineCount, const TextArea &area) {
    ScrollMetrics m;
    // Example: height 200 and line height 20 give a scrollUnit of 0.18; an area 90 high then gives
    // 500 steps per page click.
    m.scrollUnit = (height - lineHeight) / kScrollMax;
    // A note only one line high gives a unit of 0, which leaves largeChange at its default of
    // 32767.
    if (m.scrollUnit != 0) {
        const double steps = (area.bottom - area.top) / m.scrollUnit;
        m.largeChange = static_cast<int>(
            roundHalfEven(std::clamp(steps, 1.0, static_cast<double>(kLargestScrollStep))));
    }
    // Example: 3 lines give 900 / 3 = 300 per arrow click. From 1800 lines on, the value rounds to
    // 0 and is raised to 1.
    const int64_t small = roundHalfEven(0.9 * kScrollMax / lineCount);
    m.smallChange = static_cast<int>(std::max<int64_t>(small, 1));
    return m;
}

std::vector<std::string_view> splitParagraphs(std::string_view note) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at = note.find(kCrLf); at != std::string_view::npos; at = note.find(kCrLf, start)) {
        out.push_back(note.substr(start, at - start));
        start = at + kCrLf.size();
    }
    out.push_back(note.substr(start));
    return out;
}

size_t breakBefore(std::string_view rest, size_t tooWide) {
    // The blank may be the very character that did not fit; it then ends
    // the line all the same.
    const size_t blank = rest.substr(0, tooWide).rfind(' ');
    if (blank != std::string_view::npos)
        return blank + 1;
    // With no blank, the line breaks before the character that did not fit: tooWide 5 gives 4. A
    // first character that alone is too wide still makes a line of 1.
    return std::max<size_t>(tooWide - 1, 1);
}

size_t lineBreak(std::string_view rest, float width, const MeasureText &measure) {
    for (size_t j = 1; j <= rest.size(); ++j) {
        if (measure(rest.substr(0, j)) > width)
            return breakBefore(rest, j);
    }
    return rest.size();
}

WrappedPage wrapPage(std::string_view note, const TextArea &area, float scrollOffset,
                     float lineHeight, bool measured, const MeasureText &measure) {
    PageLines lines;
    lines.setNote(Text(note));
    return lines.wrap(area, scrollOffset, lineHeight, measured, PageFont{measure, false, {}});
}

} // namespace velmora::viewer
