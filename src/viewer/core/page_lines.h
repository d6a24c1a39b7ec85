// PageLines: the note on display and its wrapped lines, kept between paints.
// Qt-free.
//
// Every paint prints the lines from the scroll position down, and where the
// first of them is depends on the wrapping of all the lines above it. So the
// starts of the lines are kept for the page's width, line height and font,
// and wrapped on only as far as a paint needs them (the whole note once for
// the scroll metrics); a paint then costs the lines it prints. The lines are
// forgotten when the note, the font, the width or the line height changes.
// The lines and heights are exactly those of wrapPage (page_wrap.h), the
// text heights summed line by line in single precision as the page does.
#pragma once

#include "base/text.h"
#include "viewer/core/line_breaker.h"
#include "viewer/core/page_layout.h"
#include "viewer/core/page_wrap.h"

#include <optional>
#include <vector>

namespace velmora::viewer {

class PageLines {
public:
    /// Shows `note`; forgets the lines of the last one.
    void setNote(Text note);
    const Text &note() const { return note_; }

    /// What wrapPage(note(), area, scrollOffset, lineHeight, measured,
    /// font.measure) with the font's rounding gives, reusing the lines
    /// wrapped for earlier paints of the same width, line height and font
    /// key. `font.measure` is kept until the key changes.
    WrappedPage wrap(const TextArea &area, float scrollOffset, float lineHeight, bool measured,
                     const PageFont &font);

    /// How many lines are wrapped so far.
    size_t linesWrapped() const { return lines_.size(); }

private:
    struct Span {
        size_t start = 0;
        size_t length = 0;
    };

    /// Forgets the lines unless they were wrapped for this width, line
    /// height and font.
    void keepOnlyFor(float width, float lineHeight, const PageFont &font);
    /// Wraps the next line; false at the end of the note.
    bool wrapNextLine();
    void wrapAll();
    /// The text height above line `k` (at most the lines wrapped).
    float heightAbove(size_t k) const;
    /// The first line at or below `scrollOffset` of text, wrapping on as
    /// far as needed; the line count when the whole note is above it.
    size_t firstLineFrom(float scrollOffset);

    Text note_;

    // What the lines were wrapped for; the breaker keeps the widths it
    // measured while the font stays.
    bool wrapped_ = false;
    std::optional<LineBreaker> breaker_;
    std::string fontKey_;
    float width_ = 0;
    float lineHeight_ = 0;

    std::vector<Span> lines_;
    /// The text height above every 256th line, summed as the page sums it.
    std::vector<float> heights_;
    /// The text height above the next line to wrap.
    float heightEnd_ = 0;
    /// Where wrapping goes on: the rest of the paragraph from `next_` to
    /// `paragraphEnd_` (a CR LF or the note's end).
    size_t next_ = 0;
    size_t paragraphEnd_ = 0;
    bool done_ = false;
};

} // namespace velmora::viewer
