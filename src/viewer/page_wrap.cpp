/*
 * Wraps a note onto the page: splitParagraphs cuts it at CR LF, lineBreak finds how much of a
 * paragraph fits the area's width by the given measure, and wrapPage places the lines below the
 * scroll offset while totalling the note's height and line count. When `measured` is false every
 * line is walked and the scroll steps come from scrollMetrics; when true the walk stops once the
 * page is full.
 */
#include "viewer/page_wrap.h"

#include "base/read_number.h"

#include <algorithm>

namespace velmora::viewer {
namespace {

// scrollUnit is the pixels one scroll step moves, spreading all but the last line over kScrollMax
// steps; largeChange is how many steps the area's height spans, clamped to 1..kLargestScrollStep:
// a unit of 9.8 and an area 196 pixels high give 20.
ScrollMetrics scrollMetrics(float height, float lineHeight, int lineCount, const TextArea &area) {
    ScrollMetrics m;
    m.scrollUnit = (height - lineHeight) / kScrollMax;
    // A note exactly one line high gives a zero unit; largeChange then keeps the value
    // ScrollMetrics starts with.
    if (m.scrollUnit != 0) {
        const double steps = (area.bottom - area.top) / m.scrollUnit;
        m.largeChange = static_cast<int>(
            roundHalfEven(std::clamp(steps, 1.0, static_cast<double>(kLargestScrollStep))));
    }
    // lineCount is at least 1, since every paragraph, even an empty one, counts a line; the small
    // step is 0.9 of one line's share of the range and never below 1.
    const int64_t small = roundHalfEven(0.9 * kScrollMax / lineCount);
    m.smallChange = static_cast<int>(std::max<int64_t>(small, 1));
    return m;
}

} // namespace

// An empty note gives one empty paragraph, and a note ending in CR LF gives an empty last one:
// "a\r\nb\r\n" splits into "a", "b", "".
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

// Returns the first line's length: all of `rest` when it fits, else the part up to and including
// the last blank among the first j characters. For "ab cd" where only four characters fit, j = 5
// fails and the blank at 3 gives "ab ". With no blank the break falls before the failing
// character, but keeps at least one so the caller always advances; an empty rest gives 0.
size_t lineBreak(std::string_view rest, float width, const MeasureText &measure) {
    for (size_t j = 1; j <= rest.size(); ++j) {
        if (measure(rest.substr(0, j)) <= width)
            continue;
        // The blank may be the very character that did not fit; it then
        // ends the line all the same.
        for (size_t k = j; k >= 1; --k) {
            if (rest[k - 1] == ' ')
                return k;
        }
        return std::max<size_t>(j - 1, 1);
    }
    return rest.size();
}

WrappedPage wrapPage(std::string_view note, const TextArea &area, float scrollOffset,
                     float lineHeight, bool measured, const MeasureText &measure) {
    WrappedPage page;
    float y = area.top;
    for (std::string_view rest : splitParagraphs(note)) {
        do {
            const size_t length = lineBreak(rest, area.width, measure);
            const std::string_view line = rest.substr(0, length);
            rest.remove_prefix(length);
            // Blanks that start a paragraph are kept; those that start a
            // continuation line are not.
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            // Lines above the scroll offset count toward the height but are not placed; placed
            // lines start at area.top.
            if (page.height >= scrollOffset) {
                if (y <= area.bottom) {
                    page.lines.push_back({Text(line), area.left, y});
                    y += lineHeight;
                } else if (measured) {
                    return page;
                }
            }
            page.height += lineHeight;
            ++page.lineCount;
        } while (!rest.empty());
    }
    if (!measured)
        page.metrics = scrollMetrics(page.height, lineHeight, page.lineCount, area);
    return page;
}

} // namespace velmora::viewer
