#include "texttools/line_tools.h"

#include "base/text.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::string_view kParagraphBreak = "\r\n\r\n";
constexpr std::string_view kCrCrLf = "\r\r\n";

// Calls `f` for each line of `text`: the text between CR LF breaks, the last
// line included even when it is empty, so a text ending in CR LF (and an
// empty text) has an empty last line.
template <typename F> void forEachLine(std::string_view text, F f) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(kCrLf, start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + kCrLf.size();
    }
}

bool isSentenceEnd(char c) {
    return c == '.' || c == '?' || c == '!';
}

// Phase 1 of "Parg": a line of spaces only, with a line break on both sides,
// loses its spaces. The line right after an empty or emptied line is skipped.
// Every deletion lies before the next search position, so the scan runs over
// the original text and copies the kept parts instead of erasing in place
// (which would make a text with many such lines quadratic).
Text emptyBlankLines(std::string_view text) {
    Text out;
    out.reserve(text.size());
    size_t copied = 0; // text before this has been copied to `out`
    size_t s = 0;
    for (;;) {
        const size_t p = text.find(kCrLf, s);
        if (p == std::string_view::npos)
            break;
        const size_t lineStart = p + kCrLf.size();
        const size_t e = text.find(kCrLf, lineStart);
        if (e == std::string_view::npos)
            break;
        const std::string_view line = text.substr(lineStart, e - lineStart);
        if (line.empty()) {
            s = e + kCrLf.size();
        } else if (line.find_first_not_of(' ') == std::string_view::npos) {
            out.append(text.substr(copied, lineStart - copied));
            copied = e;
            // After the deletion the second break follows the first at once;
            // the search goes on behind it.
            s = e + kCrLf.size();
        } else {
            s = e;
        }
    }
    out.append(text.substr(copied));
    return out;
}

// Phase 2 of "Parg" for one paragraph: line breaks and runs of spaces become
// single spaces, and a sentence end before another word gets a second space.
void appendReflown(Text &out, std::string_view paragraph) {
    Text flat(paragraph);
    ReplaceWithSpace(flat, '\r');
    ReplaceWithSpace(flat, '\n');
    std::string_view rest = trimBlanks(flat);
    while (!rest.empty()) {
        const size_t cut = rest.find(' ');
        const std::string_view word = rest.substr(0, cut);
        out.append(word);
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        // `rest` is not empty here: the paragraph was trimmed, so another
        // word follows every space.
        out += ' ';
        if (isSentenceEnd(word.back()))
            out += ' ';
    }
}

} // namespace

Text trimLines(std::string_view text) {
    Text out;
    out.reserve(text.size() + kCrLf.size());
    forEachLine(text, [&out](std::string_view line) {
        out.append(trimBlanks(line));
        out.append(kCrLf);
    });
    return out;
}

Text stripQuoteMarks(std::string_view text) {
    Text out;
    out.reserve(text.size() + kCrLf.size());
    forEachLine(text, [&out](std::string_view line) {
        size_t keepFrom = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '>')
                keepFrom = i + 1;
            else if (line[i] != ' ')
                break;
        }
        out.append(line.substr(keepFrom));
        out.append(kCrLf);
    });
    return out;
}

void ReplaceWithSpace(Text &s, char c) {
    std::replace(s.begin(), s.end(), c, ' ');
}

Text reflowParagraphs(std::string_view text) {
    const Text unblanked = emptyBlankLines(text);
    const std::string_view rest = unblanked;
    Text out;
    out.reserve(rest.size());
    size_t start = 0;
    for (;;) {
        const size_t end = rest.find(kParagraphBreak, start);
        if (end == std::string_view::npos) {
            appendReflown(out, rest.substr(start));
            return out;
        }
        appendReflown(out, rest.substr(start, end - start));
        out.append(kParagraphBreak);
        start = end + kParagraphBreak.size();
    }
}

TextResult fixDoubleCr(std::string_view text) {
    TextResult result;
    result.text.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(kCrCrLf, start);
        if (hit == std::string_view::npos)
            break;
        result.text.append(text.substr(start, hit - start));
        result.text.append(kCrLf);
        ++result.count;
        start = hit + kCrCrLf.size();
    }
    result.text.append(text.substr(start));
    return result;
}

} // namespace velmora
