/*
 * Wraps the note lazily and keeps the lines between paints. keepOnlyFor resets the wrap state when
 * the width, line height or font key differs. wrapNextLine extends lines_ one line at a time
 * through the LineBreaker. wrap finds the first visible line from the kept heights and then prints
 * downward. heights_ holds the running height at each 256th line, so heightAbove and firstLineFrom
 * add at most 255 line heights.
 */
#include "viewer/core/page_lines.h"

namespace velmora::viewer {
namespace {

// One height is kept for this many lines; the others are summed from it.
constexpr size_t kLinesPerHeight = 256;

} // namespace

void PageLines::setNote(Text note) {
    note_ = std::move(note);
    // The measured widths stay: they belong to the font.
    wrapped_ = false;
}

void PageLines::keepOnlyFor(float width, float lineHeight, const PageFont &font) {
    if (wrapped_ && font.key == fontKey_ && width == width_ && lineHeight == lineHeight_)
        return;
    // A new breaker is built only when there is none or the key changed, so a change of width or
    // line height reuses the widths it already measured.
    if (!breaker_ || font.key != fontKey_) {
        breaker_.emplace(font);
        fontKey_ = font.key;
    }
    width_ = width;
    lineHeight_ = lineHeight;
    wrapped_ = true;
    lines_.clear();
    heights_.clear();
    heightEnd_ = 0;
    next_ = 0;
    // The first paragraph ends at the first CR LF; when there is none, npos is clamped to the note
    // size.
    paragraphEnd_ = std::min(note_.find(kCrLf), note_.size());
    done_ = false;
}

bool PageLines::wrapNextLine() {
    if (done_)
        return false;
    const std::string_view rest = std::string_view(note_).substr(next_, paragraphEnd_ - next_);
    const size_t length = breaker_->lineLength(rest, width_);
    if (lines_.size() % kLinesPerHeight == 0)
        heights_.push_back(heightEnd_);
    lines_.push_back({next_, length});
    heightEnd_ += lineHeight_;
    next_ += length;
    // Blanks that start a paragraph are kept; those that start a
    // continuation line are not.
    while (next_ < paragraphEnd_ && note_[next_] == ' ')
        ++next_;
    // At a paragraph's end the CR LF is skipped. A note ending in CR LF therefore yields a last
    // empty paragraph, wrapped as one line of length 0 before done_ is set.
    if (next_ == paragraphEnd_) {
        if (paragraphEnd_ == note_.size()) {
            done_ = true;
        } else {
            next_ = paragraphEnd_ + kCrLf.size();
            paragraphEnd_ = std::min(note_.find(kCrLf, next_), note_.size());
        }
    }
    return true;
}

void PageLines::wrapAll() {
    while (wrapNextLine()) {
    }
}

float PageLines::heightAbove(size_t k) const {
    if (k == lines_.size())
        return heightEnd_;
    float h = heights_[k / kLinesPerHeight];
    for (size_t i = k / kLinesPerHeight * kLinesPerHeight; i < k; ++i)
        h += lineHeight_;
    return h;
}

size_t PageLines::firstLineFrom(float scrollOffset) {
    // Wrapping continues until the height reached covers the offset or the note ends, so the line
    // at the offset exists before the search.
    while (!(heightEnd_ >= scrollOffset) && wrapNextLine()) {
    }
    // The kept heights grow with the line; the last one below the offset
    // starts the search.
    size_t block = 0;
    size_t lo = 0;
    size_t hi = heights_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (heights_[mid] < scrollOffset) {
            block = mid;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    size_t k = block * kLinesPerHeight;
    // heights_ is empty only while no line is wrapped; then k stays 0 and the loop does not run.
    float h = heights_.empty() ? heightEnd_ : heights_[block];
    while (k < lines_.size() && h < scrollOffset) {
        h += lineHeight_;
        ++k;
    }
    return k;
}

WrappedPage PageLines::wrap(const TextArea &area, float scrollOffset, float lineHeight,
                            bool measured, const PageFont &font) {
    keepOnlyFor(area.width, lineHeight, font);
    WrappedPage page;
    float y = area.top;
    size_t k = firstLineFrom(scrollOffset);
    float h = heightAbove(k);
    for (;; ++k) {
        if (k == lines_.size() && !wrapNextLine())
            break;
        // Lines above the scroll offset are passed over and only add to h.
        if (h >= scrollOffset) {
            // The first line starting below area.bottom ends printing. A measured pass returns the
            // count and height up to that line; a measuring pass wraps the rest to obtain the
            // scroll metrics.
            if (y > area.bottom) {
                // Every line from here on starts below the area too.
                if (measured) {
                    page.lineCount = static_cast<int>(k);
                    page.height = h;
                    return page;
                }
                wrapAll();
                break;
            }
            const Span line = lines_[k];
            page.lines.push_back({note_.substr(line.start, line.length), area.left, y});
            y += lineHeight;
        }
        h += lineHeight;
    }
    page.lineCount = static_cast<int>(lines_.size());
    page.height = heightEnd_;
    if (!measured)
        page.metrics = scrollMetrics(page.height, lineHeight, page.lineCount, area);
    return page;
}

} // namespace velmora::viewer
