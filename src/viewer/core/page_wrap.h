// Wrapping a note onto the viewer's page. Qt-free.
//
// The note is cut into paragraphs at each CR LF and every paragraph into
// lines no wider than the text area: a line ends at the last blank before
// the first character that does not fit, or inside a word when it has no
// blank. Lines scrolled away above the text area are wrapped but not
// printed; printing stops at the bottom of the area. The first pass after
// the page was reset measures the whole note and yields the scroll metrics
// of the scroll bar; later passes stop at the first line below the area.
//
// Widths come from a measuring function, so that the window measures in its
// page font and tests in a fixed width per character. This file holds the
// rule itself, measuring every prefix (`lineBreak`), kept as the reference
// that the fast breaking of line_breaker.h must agree with, and a one-off
// `wrapPage`; the window keeps its wrapped lines in a PageLines
// (page_lines.h).
#pragma once

#include "base/text.h"
#include "viewer/core/page_layout.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::viewer {

/// The width that `text` (bytes) takes when printed.
using MeasureText = std::function<double(std::string_view text)>;

/// How the page measures text.
struct PageFont {
    /// The width of a text as the font lays it out, in fractions of a pixel.
    MeasureText measure;
    /// A text counts as wide as `measure` rounded to the nearest whole pixel,
    /// a half up, as integer font metrics give it.
    bool wholePixels = false;
    /// Names the font; lines wrapped for another key are wrapped again.
    std::string key;
};

/// The largest value of the scroll bar and its largest step.
inline constexpr int kScrollMax = 1000;
inline constexpr int kLargestScrollStep = 32767;

/// One printed line: its bytes and the top left corner where it goes.
struct PageLine {
    Text text;
    float x = 0;
    float y = 0;

    bool operator==(const PageLine &) const = default;
};

/// How the scroll bar moves through a measured note.
struct ScrollMetrics {
    /// Text height per step of the scroll bar: (height - one line) / 1000,
    /// so that the last step brings the last line to the top.
    float scrollUnit = 0;
    /// A page click: one text-area height in steps, 1..32767; 32767 for a
    /// note of one line.
    int largeChange = kLargestScrollStep;
    /// An arrow click: 0.9 x 1000 / lines, at least 1, so that each click
    /// brings the next line to the top.
    int smallChange = 1;

    bool operator==(const ScrollMetrics &) const = default;
};

struct WrappedPage {
    /// The lines to print, top to bottom.
    std::vector<PageLine> lines;
    /// Lines wrapped, and their height, up to where wrapping stopped.
    int lineCount = 0;
    float height = 0;
    /// Set by a measuring pass (`measured` false), which wraps the whole note.
    std::optional<ScrollMetrics> metrics;
};

/// The paragraphs of `note`: cut at each CR LF, a lone CR or LF being an
/// ordinary character. A note ending with CR LF has a last, empty paragraph;
/// an empty note is one empty paragraph.
std::vector<std::string_view> splitParagraphs(std::string_view note);

/// The length of the first line of `rest` for a text area `width` wide: all
/// of `rest` when it fits; otherwise, with j the shortest prefix that is too
/// wide, up to and including the last blank among its characters, or j - 1
/// characters (at least one) when it has none. This is the rule as it
/// stands, measuring every prefix until one is too wide: a line of L
/// characters costs about L measurements of up to L characters.
size_t lineBreak(std::string_view rest, float width, const MeasureText &measure);

/// The line length that the rule gives when the shortest prefix of `rest`
/// that is too wide has `tooWide` (1..size) characters.
size_t breakBefore(std::string_view rest, size_t tooWide);

/// The scroll metrics of a note of `lineCount` lines, `height` high in all,
/// each line `lineHeight`, on `area`.
ScrollMetrics scrollMetrics(float height, float lineHeight, int lineCount, const TextArea &area);

/// Wraps `note` onto `area` with `scrollOffset` of text scrolled away above
/// it. Every line is `lineHeight` high. A line whose text height so far is
/// below `scrollOffset` is not printed; a line that would start below the
/// area is not printed either, and when `measured` is set wrapping stops
/// there. When `measured` is clear the whole note is wrapped and the result
/// carries the scroll metrics. Keeps nothing: a PageLines wraps once for
/// many paints.
WrappedPage wrapPage(std::string_view note, const TextArea &area, float scrollOffset,
                     float lineHeight, bool measured, const MeasureText &measure);

} // namespace velmora::viewer
