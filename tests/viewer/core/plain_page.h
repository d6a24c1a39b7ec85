// The page as the plain rule makes it: every paint wraps every line from the
// top with lineBreak, measuring every prefix. The reference that the kept
// and summed wrapping of PageLines and LineBreaker must give line for line.
#pragma once

#include "viewer/core/page_wrap.h"

#include <vector>

namespace velmora::test {

inline viewer::WrappedPage plainPage(std::string_view note, const viewer::TextArea &area,
                                     float scrollOffset, float lineHeight, bool measured,
                                     const viewer::MeasureText &measure) {
    viewer::WrappedPage page;
    float y = area.top;
    for (std::string_view rest : viewer::splitParagraphs(note)) {
        do {
            const size_t length = viewer::lineBreak(rest, area.width, measure);
            const std::string_view line = rest.substr(0, length);
            rest.remove_prefix(length);
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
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
        page.metrics = viewer::scrollMetrics(page.height, lineHeight, page.lineCount, area);
    return page;
}

/// Every line of `note` wrapped by the plain rule to `width`.
inline std::vector<Text> plainLines(std::string_view note, float width,
                                    const viewer::MeasureText &measure) {
    std::vector<Text> out;
    for (const viewer::PageLine &line :
         plainPage(note, {0, 0, width, 1e30f}, 0, 1, false, measure).lines)
        out.push_back(line.text);
    return out;
}

} // namespace velmora::test
