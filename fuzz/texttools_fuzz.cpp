// texttools_fuzz: the text tools, the Windows-1250 bridge, the number
// readers and the generator's small text routines on arbitrary bytes.
//
// Input: the first byte picks the routine (its value modulo the number of
// routines), the rest is its input. Routines that take several texts cut
// the rest at NUL bytes; numbers (ranges, start positions) come from the
// bytes in front. Each routine is checked against a property that a faulty
// version would break: a count that matches the change, lines kept, bytes
// outside a range untouched, a round trip, or a plain second way to the same
// result.
#include "base/failure.h"
#include "base/read_number.h"
#include "generator/parameters.h"
#include "generator/text_split.h"
#include "support/allocation_cap.h"
#include "support/fuzz_support.h"
#include "texttools/char_tables.h"
#include "texttools/code_pages.h"
#include "texttools/find_replace.h"
#include "texttools/line_tools.h"
#include "texttools/repair.h"
#include "texttools/title_order.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

using namespace velmora;
using velmora::fuzz::check;

namespace {

/// `data` cut at its first `n` - 1 NUL bytes into `n` pieces (the last ones
/// empty when there are too few NULs).
std::vector<std::string_view> pieces(std::string_view data, size_t n) {
    std::vector<std::string_view> out;
    // Each round consumes one piece and its NUL. With n = 3 and "a\0b": heads "a" and "b", then
    // the empty rest, giving "a", "b", "". The last piece keeps any further NULs.
    for (size_t i = 0; i + 1 < n; ++i) {
        std::string_view head;
        fuzz::splitAt(data, '\0', head, data);
        out.push_back(head);
    }
    out.push_back(data);
    return out;
}

/// Takes a little-endian number of `bytes` bytes from the front of `data`
/// (0 for missing bytes).
uint64_t takeNumber(std::string_view &data, size_t bytes) {
    uint64_t v = 0;
    for (size_t k = 0; k < bytes; ++k) {
        // Missing bytes count as 0, so a short input still yields a number: bytes 01 02 with four
        // asked give 0x0201.
        const uint64_t b = k < data.size() ? static_cast<unsigned char>(data[k]) : 0;
        v |= b << (8 * k);
    }
    // min keeps remove_prefix inside the view when fewer bytes were there.
    data.remove_prefix(std::min(bytes, data.size()));
    return v;
}

size_t countOf(std::string_view text, std::string_view what) {
    size_t n = 0;
    // The search resumes after each match, so matches do not overlap: "aaa" holds "aa" once. what
    // must not be empty, since an empty needle matches at the same position without advancing.
    for (size_t at = text.find(what); at != text.npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

/// The text between CR LF breaks, the last line included even when empty.
std::vector<std::string_view> crLfLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The final push always runs, so "" gives one empty line and "a\r\n" gives "a" and "".
    for (size_t end; (end = text.find("\r\n", start)) != text.npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

Text lowered(std::string_view s) {
    Text out(s);
    // Lowers byte by byte through the Windows-1250 table, so the length never changes and find
    // positions in the lowered text match the original.
    for (char &c : out)
        c = static_cast<char>(toLowerWin1250(static_cast<unsigned char>(c)));
    return out;
}

/// Every byte but blanks and line breaks, in order.
Text visible(std::string_view s) {
    Text out;
    for (char c : s)
        if (c != ' ' && c != '\r' && c != '\n')
            out += c;
    return out;
}

void entities(std::string_view text) {
    const TextResult r = repairEntities(text);
    // A repaired entity needs the "&#" that starts it, so the count cannot exceed their number.
    check(r.count <= static_cast<int64_t>(countOf(text, "&#")), "more entities than \"&#\"");
    // Each replaced entity is at least "&#" digit ";" and becomes one byte.
    check(r.text.size() + 3 * static_cast<size_t>(r.count) <= text.size(),
          "entity repair did not shorten the text by its count");
    check(r.count != 0 || r.text == text, "entity repair changed text without counting");
}

void utf7(std::string_view text) {
    const TextResult r = repairUtf7(text);
    check(r.count <= static_cast<int64_t>(countOf(text, "+")), "more UTF-7 runs than \"+\"");
    check(r.count != 0 || r.text == text, "UTF-7 repair changed text without counting");
}

void utf8(std::string_view text) {
    const TextResult r = repairUtf8(text);
    // Each repair turns two bytes into one, so the length falls by exactly the count.
    check(r.text.size() + static_cast<size_t>(r.count) == text.size(),
          "each repaired UTF-8 pair must become one byte");
    check(r.count != 0 || r.text == text, "UTF-8 repair changed text without counting");
}

void lineTools(std::string_view text) {
    // in holds the trailing empty line after a final CR LF, so for "a\r\n" each tool must output
    // two CR LF.
    const std::vector<std::string_view> in = crLfLines(text);
    // Trim and Del > keep every line and end each with CR LF.
    const Text trimmed = trimLines(text);
    const Text stripped = stripQuoteMarks(text);
    for (const Text *out : {&trimmed, &stripped}) {
        check(out->ends_with("\r\n"), "line tool result does not end with CR LF");
        check(countOf(*out, "\r\n") == in.size(), "line tool changed the number of lines");
    }
    const std::vector<std::string_view> t = crLfLines(trimmed);
    const std::vector<std::string_view> q = crLfLines(stripped);
    // Each output holds in.size() CR LF, so t and q have one more entry than in; the empty piece
    // after the last break is not compared.
    for (size_t i = 0; i < in.size(); ++i) {
        check(t[i] == trimBlanks(in[i]), "Trim is not the line without its blanks");
        check(in[i].ends_with(q[i]), "Del > kept what is not the end of the line");
        // lead is the run of blanks and '>' before the first other byte; none of it may be '>'.
        const std::string_view lead = q[i].substr(0, q[i].find_first_not_of(" >"));
        check(lead.find('>') == lead.npos, "Del > left a leading \">\"");
    }
}

void reflow(std::string_view text) {
    const Text out = reflowParagraphs(text);
    // Only blanks and line breaks may move or vanish; every other byte stays in order.
    check(visible(out) == visible(text), "Parg changed what is not a blank or line break");
    // Paragraphs are one line each: the only line breaks are the breaks
    // between them.
    for (const std::string_view paragraph : [&] {
             std::vector<std::string_view> parts;
             size_t start = 0;
             for (size_t end; (end = out.find("\r\n\r\n", start)) != out.npos; start = end + 4)
                 parts.push_back(std::string_view(out).substr(start, end - start));
             parts.push_back(std::string_view(out).substr(start));
             return parts;
         }()) {
        check(paragraph.find_first_of("\r\n") == paragraph.npos, "Parg left a line break");
        check(trimBlanks(paragraph) == paragraph, "Parg left blanks around a paragraph");
        // The search resumes two bytes on, so a third blank is caught by the test on paragraph[at
        // + 2], not by a second match.
        for (size_t at = paragraph.find("  "); at != paragraph.npos;
             at = paragraph.find("  ", at + 2)) {
            // At position 0 there is no sentence end before the blanks, so the check fails there.
            const char before = at > 0 ? paragraph[at - 1] : ' ';
            check(before == '.' || before == '?' || before == '!',
                  "Parg left two blanks not after a sentence end");
            check(at + 2 < paragraph.size() && paragraph[at + 2] != ' ', "Parg left three blanks");
        }
    }
}

void doubleCr(std::string_view text) {
    // replaceAll serves as the plain second way to the same result.
    check(fixDoubleCr(text) == replaceAll(text, "\r\r\n", "\r\n"),
          "13 13 differs from replacing CR CR LF by CR LF");
}

void codePages(std::string_view data) {
    const CharTables &t = charTables();
    // All three conversions map byte for byte, so the count must equal the bytes that differ.
    for (const TextResult &r : {convertWinToIso(data), convertIsoToWin(data), fixAa(data)}) {
        check(r.text.size() == data.size(), "code page conversion changed the length");
        int64_t changed = 0;
        for (size_t i = 0; i < data.size(); ++i)
            changed += r.text[i] != data[i];
        check(changed == r.count, "code page conversion count differs from bytes changed");
    }
    // The round trip is checked only for input holding none of the table's IsoLetters bytes.
    if (data.find_first_of(t.IsoLetters) == data.npos)
        check(convertIsoToWin(convertWinToIso(data).text).text == data,
              "Win -> Iso -> Win lost a letter");
    // Convert itself with any arguments.
    std::string_view rest = data;
    // The bytes are read as signed, so chMin and nn range from -128 to 127, negatives included.
    const int chMin = static_cast<int8_t>(takeNumber(rest, 1));
    const int nn = static_cast<int8_t>(takeNumber(rest, 1));
    const std::vector<std::string_view> p = pieces(rest, 3);
    // The first two pieces go to Convert as its two text arguments; the third is the text
    // converted.
    const TextResult r = Convert(p[2], chMin, nn, p[0], p[1]);
    check(r.text.size() == p[2].size() && r.count <= static_cast<int64_t>(p[2].size()),
          "Convert changed the length or over-counted");
}

void convertCase(std::string_view data) {
    // The low bit picks the direction; the check below uses 1 before 0 as lower case of upper
    // case.
    const int n = static_cast<int>(takeNumber(data, 1) & 1);
    const uint64_t rawStart = takeNumber(data, 4);
    const uint64_t rawLength = takeNumber(data, 4);
    // An all-ones four-byte value stands for SIZE_MAX, so the largest start and length are
    // reachable from the input.
    const size_t start = rawStart == 0xFFFFFFFF ? SIZE_MAX : rawStart;
    const size_t length = rawLength == 0xFFFFFFFF ? SIZE_MAX : rawLength;
    const Text out = ConvertCase(data, n, start, length);
    check(out.size() == data.size(), "ConvertCase changed the length");
    // The range is clamped to the text: start 5, length SIZE_MAX and 8 bytes give end 5 +
    // min(SIZE_MAX, 3) = 8. A start past the end gives an empty range.
    const size_t end = start >= data.size() ? start : start + std::min(length, data.size() - start);
    for (size_t i = 0; i < data.size(); ++i)
        if (i < start || i >= end)
            check(out[i] == data[i], "ConvertCase changed a byte outside its range");
    check(ConvertCase(ConvertCase(data, 1, start, length), 0, start, length) ==
              ConvertCase(data, 0, start, length),
          "lower case of upper case differs from lower case");
}

void find(std::string_view data) {
    // All eight bytes go into an int64, so negative start positions occur.
    const auto from = static_cast<int64_t>(takeNumber(data, 8));
    const std::vector<std::string_view> p = pieces(data, 2);
    const std::string_view text = p[1], what = p[0];
    const int64_t hit = findIgnoringCase(text, what, from);
    int64_t expected = -1;
    if (!what.empty()) {
        const Text lowText = lowered(text), lowWhat = lowered(what);
        // The reference: a negative start counts as 0, the search runs from the start, and if
        // nothing is found after a positive start it wraps to the beginning. An empty pattern is
        // expected to find nothing (-1).
        const size_t start = from > 0 ? static_cast<size_t>(from) : 0;
        // A start beyond the text searches nothing there; the wrap below still searches from 0.
        size_t at = start <= lowText.size() ? lowText.find(lowWhat, start) : Text::npos;
        if (at == Text::npos && start > 0)
            at = lowText.find(lowWhat);
        expected = at == Text::npos ? -1 : static_cast<int64_t>(at);
    }
    check(hit == expected,
          "findIgnoringCase found " + std::to_string(hit) + ", not " + std::to_string(expected));
}

void replace(std::string_view data) {
    const std::vector<std::string_view> p = pieces(data, 3);
    const TextResult r = replaceAll(p[2], p[0], p[1]);
    // An empty pattern must replace nothing.
    check(r.count == static_cast<int64_t>(p[0].empty() ? 0 : countOf(p[2], p[0])),
          "replaceAll count differs from the occurrences");
    // Written as sums so that unsigned sizes cannot wrap: two 2-byte matches in 10 bytes replaced
    // by 3 bytes give 10 + 2*3 = r + 2*2, so r is 12.
    check(r.text.size() + r.count * p[0].size() == p[2].size() + r.count * p[1].size(),
          "replaceAll result has the wrong length");
    // With the pattern equal to the replacement, the text must stay as it was even when the count
    // is positive.
    if (r.count == 0 || p[0] == p[1])
        check(r.text == p[2], "replaceAll changed what it did not replace");
}

void codes(std::string_view data) {
    const Text out = characterCodes(data);
    std::string_view rest = out;
    // Codes for at most the first 100 bytes are checked; beyond that the output must end in "...".
    const size_t shown = std::min<size_t>(data.size(), 100);
    for (size_t i = 0; i < shown; ++i) {
        int code = -1;
        const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), code);
        // from_chars reads one decimal number; it must be followed by a blank inside the output,
        // which is then skipped.
        check(r.ec == std::errc() && r.ptr < rest.data() + rest.size() && *r.ptr == ' ',
              "character codes are not numbers each followed by a blank");
        check(code == static_cast<unsigned char>(data[i]), "a character code is wrong");
        rest.remove_prefix(static_cast<size_t>(r.ptr - rest.data()) + 1);
    }
    check(rest == (data.size() > 100 ? "..." : ""), "character codes end wrongly");
}

void bridge(std::string_view data) {
    // Every byte string must survive both round trips, through UTF-8 and through UTF-16.
    check(utf8ToWin1250(win1250ToUtf8(data)) == data, "a byte string lost in UTF-8");
    check(utf16ToWin1250(win1250ToUtf16(data)) == data, "a byte string lost in UTF-16");
    // Any bytes read as UTF-8: at most one character a byte, and only
    // well-formed input is free of "?".
    const Text back = utf8ToWin1250(data);
    check(back.size() <= data.size(), "UTF-8 decoding made more characters than bytes");
}

void numbers(std::string_view data) {
    const double v = readNumber(data);
    check(!std::isnan(v), "readNumber gave NaN");
    const int64_t i64 = readInt64(data);
    const int32_t i32 = readInt32(data);
    // int64_t clamp bounds, so readInt32 must saturate rather than wrap.
    check(i32 == std::clamp<int64_t>(i64, INT32_MIN, INT32_MAX),
          "readInt32 is not readInt64 clamped");
    // A character that cannot continue a number changes nothing.
    const Text more = Text(data) + "x";
    check(readNumber(more) == v, "a trailing letter changed the number");
    check(readNumber(" " + Text(data)) == v, "a leading blank changed the number");
    // find_first_not_of gives npos for an all-blank input; min caps it at the size, so start is
    // empty.
    const std::string_view start =
        data.substr(std::min(data.find_first_not_of(" \t\n"), data.size()));
    // Only when no sign comes first, since "-" before "+5" or "-5" gives a doubled sign.
    if (start.empty() || (start.front() != '+' && start.front() != '-'))
        check(readNumber("-" + Text(data)) == -v, "a minus sign did not negate the number");
}

void leadingDigits(std::string_view data) {
    const int64_t got = readLeadingDigits(data);
    // 128 bits let value * 10 + digit be formed before clamping, so twenty nines clamp to
    // INT64_MAX instead of overflowing.
    unsigned __int128 value = 0;
    for (char c : data) {
        if (c < '0' || c > '9')
            break;
        value = std::min<unsigned __int128>(value * 10 + static_cast<unsigned>(c - '0'),
                                            static_cast<unsigned __int128>(INT64_MAX));
    }
    check(got == static_cast<int64_t>(value), "readLeadingDigits read another number");
}

void splitting(std::string_view data) {
    // Lines taken one by one give back the text when joined by CR LF.
    Text joined;
    std::string_view lineBuffer = data;
    size_t lines = 0;
    // do-while: even empty input takes one line, so "" joins back to "".
    do {
        const std::string_view line = TakeNextLine(lineBuffer);
        check(line.find("\r\n") == line.npos, "a line holds a CR LF");
        if (lines++ > 0)
            joined += "\r\n";
        joined += line;
    } while (!lineBuffer.empty());
    // A final CR LF may end the last line without an empty line after it, so both forms are
    // accepted.
    check(joined == data || joined + "\r\n" == data, "lines do not join back into the text");

    std::string_view wordBuffer = data;
    while (!wordBuffer.empty()) {
        const size_t before = wordBuffer.size();
        const std::string_view word = TakeNextWord(wordBuffer);
        check(word.find(' ') == word.npos, "a word holds a blank");
        // A stall is allowed only with an empty word, and the break below then ends the loop.
        check(wordBuffer.size() < before || word.empty(), "TakeNextWord made no progress");
        check(wordBuffer.empty() || wordBuffer.front() != ' ', "a word buffer starts with a blank");
        if (wordBuffer.size() == before)
            break;
    }

    const std::string_view stripped = StripComment(data);
    check(data.starts_with(stripped), "StripComment kept what is not the start of the line");
    check(stripped.find(kCommentMarker) == stripped.npos, "StripComment left the marker");
    const Text clean = Comments_GetRid_All(data);
    check(clean.find(kCommentMarker) == clean.npos, "Comments_GetRid_All left a marker");
    check(clean.size() <= data.size(), "Comments_GetRid_All made the text longer");
}

void parameters(std::string_view data) {
    // Two eight-byte numbers, then three NUL-separated pieces: the template, one extra reference
    // and the values.
    const auto modify = static_cast<int64_t>(takeNumber(data, 8));
    const auto offset = static_cast<int64_t>(takeNumber(data, 8));
    const std::vector<std::string_view> p = pieces(data, 3);
    std::vector<TemplatePiece> parts;
    StoreParameters(parts, p[0]);
    // The pieces must alternate literal, reference, literal, starting and ending with a literal,
    // so their count is odd.
    check(parts.size() % 2 == 1 && !parts.back().reference, "template does not end in literal");
    for (size_t i = 0; i < parts.size(); ++i)
        check(parts[i].reference == (i % 2 == 1), "template pieces do not alternate");
    check(countOf(p[0], "??%") >= parts.size() / 2, "more references than \"??%\"");

    std::vector<Text> values;
    std::string_view rest = p[2];
    // do-while: there is at least one value, even when the rest is empty.
    do {
        std::string_view value;
        fuzz::splitAt(rest, '\0', value, rest);
        values.emplace_back(value);
    } while (!rest.empty());
    // The extra piece p[1] is tried as a reference alongside every reference the template holds.
    std::vector<std::string_view> references = {p[1]};
    for (const TemplatePiece &part : parts)
        if (part.reference)
            references.push_back(part.text);
    for (std::string_view reference : references) {
        // A zero fill may ask for more digits than memory holds.
        fuzz::armAllocationLimits({.memory = size_t{16} << 20,
                                   .piece = size_t{4} << 20,
                                   .requests = 100000,
                                   .bytes = size_t{64} << 20});
        try {
            (void)GetThisParameter(reference, modify, offset, values);
        } catch (const Failure &f) {
            // Only failure numbers 6 and 11 count as expected outcomes of a bad reference.
            check(f.number == 6 || f.number == 11, "unexpected failure " + f.message());
        } catch (const std::bad_alloc &) {
            // bad_alloc must come from a refusal by the cap; a plain malloc failure sets neither
            // flag.
            check(fuzz::outOfMemory() || fuzz::workCutOff(), "out of memory without a refusal");
        }
        // Disarmed after each call, whether it returned or threw, so the loop and the next run
        // allocate without limits.
        fuzz::disarmAllocationLimits();
    }
}

void titleOrder(std::string_view data) {
    const std::vector<std::string_view> p = pieces(data, 2);
    const int ab = compareTitles(p[0], p[1]);
    const int ba = compareTitles(p[1], p[0]);
    // ab and ba must have opposite signs, or both be zero.
    check((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), "title order is not antisymmetric");
    check(compareTitles(p[0], p[0]) == 0, "a title differs from itself");
    // Letters weigh the same in either case.
    Text upper(p[0]);
    // Only ASCII letters are raised; the lowered side comes from asciiLower, so both sides differ
    // from p[0] in case alone.
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    check(compareTitles(upper, asciiLower(p[0])) == 0, "title order depends on letter case");
}

using Routine = void (*)(std::string_view);
// The first input byte indexes this table modulo its 17 entries, so reordering it changes which
// routine a stored input reaches.
constexpr Routine kRoutines[] = {
    entities, utf7,  utf8,   lineTools, reflow,        doubleCr,  codePages,  convertCase, find,
    replace,  codes, bridge, numbers,   leadingDigits, splitting, parameters, titleOrder,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // size is nonzero, so data[0] exists: byte 20 picks 20 % 17 = 3, lineTools, and the rest of
    // the bytes are its input.
    const Routine routine = kRoutines[data[0] % std::size(kRoutines)];
    routine({reinterpret_cast<const char *>(data) + 1, size - 1});
    return 0;
}
