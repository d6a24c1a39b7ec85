// Writes the seed corpus of every fuzz target from small fixtures, with the
// core's own writers where there is one (collection pairs, self-executing
// files, settings files), so that each target starts from real files.
//
//   make_corpus <repository folder> <corpus folder>
//
// The seeds land in <corpus folder>/<target>/<name>; existing seeds of the
// same name are replaced.
#include "base/file_util.h"
#include "store/note_store.h"
#include "store/self_exec.h"
#include "support/fuzz_support.h"
#include "viewer/core/viewer_settings.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Root folder of every seed; main sets it from its second argument before any seed is written, and
// seed relies on that.
fs::path corpus;

// Creates the target's folder if needed and writes the bytes under the given name, replacing a
// seed of that name.
void seed(const std::string &target, const std::string &name, std::string_view bytes) {
    fs::create_directories(corpus / target);
    fuzz::writeBytes((corpus / target / name).string(), bytes);
}

// Low 16 bits, low byte first; a negative value wraps, so -2 gives the bytes FE FF, which a reader
// taking a signed 16-bit length sees as -2 again.
Text int16le(int v) {
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// Low 32 bits, low byte first: -1 gives FF FF FF FF and 1000 gives E8 03 00 00.
Text int32le(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}

// One self-executing record: title length, title, body length, body; record("t", "body") is 01 00
// 't' 04 00 "body", 9 bytes.
Text record(const Text &title, const Text &body) {
    return int16le(static_cast<int>(title.size())) + title +
           int16le(static_cast<int>(body.size())) + body;
}

/// The notes of the collection `base`, in file order.
std::vector<NoteRecord> readNotes(const std::string &base) {
    // Walks entry numbers 1 to entryCount, so the notes come in file order rather than list order,
    // each body read from its own offset and length.
    NoteStore store(base);
    store.LoadIndex();
    std::vector<NoteRecord> notes;
    InputFile body(store.txbPath());
    for (int n = 1; n <= store.index().entryCount(); ++n) {
        const IndexEntry &e = store.index().entry(n);
        notes.push_back({e.title, body.readAt(e.offset, e.length)});
    }
    return notes;
}

// A few notes with Polish letters (Windows-1250), equal titles and an empty body.
const std::vector<NoteRecord> kSmallNotes = {
    {"Zakupy", "chleb\r\nmas\xB3o\r\n"},
    {"\xA3\xF3\x64\xBC", "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1"},
    {"zakupy", "second title of the same weight"},
    {"Empty", ""},
    {" blank title ", "line one\r\nline two"},
};

// Each index seed is the index bytes, a NUL, then the body bytes, which is how index_fuzz splits
// its input.
void indexSeeds(const fs::path &repo) {
    const std::string pair = fuzz::scratchFile("Small");
    writeCollectionPair(pair, kSmallNotes);
    seed("index_fuzz", "small-pair",
         fuzz::readBytes(pair + ".ind") + '\0' + fuzz::readBytes(pair + ".txb"));
    const std::string demo = (repo / "examples" / "Demo").string();
    seed("index_fuzz", "demo-pair",
         fuzz::readBytes(demo + ".ind") + '\0' + fuzz::readBytes(demo + ".txb"));
    // Damaged lines: a body past the end, a negative length, no second blank,
    // a lone LF inside a title, CR alone as a line end, a torn last line.
    seed("index_fuzz", "damaged",
         Text("0 5 first\r\n3 100 past the end\r\n2 -1 negative\r\nno-blanks\r\n"
              "1 2 lf\ninside\r4 1 cr only\r\n0 3") +
             '\0' + "abcdefgh");
    // Numbers in every form the reader takes.
    seed("index_fuzz", "numbers",
         Text(" 1 2 blanks before\r\n+1 2 plus\r\n1e0 2 exponent\r\n0.5 2.5 halves to even\r\n"
              "99999999999999999999 1 huge\r\n1.5 x letters\r\n-0 0 \r\n") +
             '\0' + "0123456789");
    // No NUL, so index_fuzz reads it all as index with an empty body file.
    seed("index_fuzz", "index-only", "0 0 nothing\r\n");
}

// Every seed here starts with selfexec_fuzz's flag byte; a NUL flag leaves bit 0 clear, so no
// 9216-byte stub is put in front.
void selfExecSeeds() {
    const std::string stub = fuzz::scratchFile("stub");
    fuzz::writeBytes(stub, "#!/bin/sh\necho stub\n");
    const std::string out = fuzz::scratchFile("out");
    writeSelfExecutable(stub, out, kSmallNotes, nullptr);
    seed("selfexec_fuzz", "written", '\0' + fuzz::readBytes(out));
    writeSelfExecutable(stub, out, std::vector<NoteRecord>{}, nullptr);
    seed("selfexec_fuzz", "written-empty", '\0' + fuzz::readBytes(out));
    // The older layout: records from 9216 to the end (flag 1 puts the stub
    // in front), no trailer.
    seed("selfexec_fuzz", "old-layout", "\x01" + record("one", "first") + record("two", ""));
    // records is 9 + 12 = 21 bytes ("t"/"body" is 2+1+2+4, ""/"untitled" is 2+0+2+8), so the
    // trailer's length field is 21.
    const Text records = record("t", "body") + record("", "untitled");
    const Text trailer = "qoex" + int32le(static_cast<int64_t>(records.size()));
    // A negative trailer length, which the plain reading in selfexec_fuzz turns into failure 63.
    seed("selfexec_fuzz", "bad-length-negative", '\0' + records + "qoex" + int32le(-1));
    // 1000 exceeds the 21 record bytes in front of the trailer, the other case that gives failure
    // 63 there.
    seed("selfexec_fuzz", "bad-length-too-long", '\0' + records + "qoex" + int32le(1000));
    // The trailer covers the 9-byte record plus 4 more bytes, which claim a 9-byte title but hold
    // only "ab", so the second record runs past the end (failure 62).
    seed("selfexec_fuzz", "truncated-record",
         '\0' + record("t", "body") + int16le(9) + "ab" + "qoex" + int32le(9 + 4));
    // A title length of -2 read as signed gives failure 59; the trailer length 4 covers the two
    // length bytes and "xx".
    seed("selfexec_fuzz", "negative-title-length", '\0' + int16le(-2) + "xx" + "qoex" + int32le(4));
    seed("selfexec_fuzz", "records-only", '\0' + records + trailer);
    // The explicit size keeps the leading NUL; after the flag byte only 4 bytes remain, under the
    // 8 a trailer needs.
    seed("selfexec_fuzz", "short", Text("\0qoex", 5));
}

void generatorSeeds(const fs::path &repo) {
    // Notes as "title|body|title|body...", the first one run.
    const Text worked = "Main|?\?F=spots.html\r\n?\?-head!\r\n  ?\?=Spot! Spot 2\r\nend ?\?T|"
                        "Spot|Topic: ?\?%2, led by ?\?%1 (?\?%0).|"
                        "Spot-01|Ala\r\n\r\nHtml|Spot-02|Ola\r\n\r\nCss|"
                        "head|<h1>?\?-title!</h1>|title|Spots of ?\?D";
    seed("generator_fuzz", "worked-example", worked);
    seed("generator_fuzz", "sorted-descending",
         "Main|?\?F=out.txt\r\n?\?=Spot! Spot -2,1n3\r\n?\?=Spot! Spot 2 (1)|"
         "Spot|?\?%1 ?\?%2|Spot-01|b\r\na|Spot-02|a\r\nb|Spot-03|c");
    seed("generator_fuzz", "insert-groups",
         "Main|?\?F=table.html\r\n?\?=Row! Row (1) ROW 1/2|"
         "Row|<table>?\?%0\r\nROW\r\n</table>|ROW|<tr>?\?%1 ?\?%2</tr>|"
         "Row-a|x\r\ny\r\nz\r\nw|Row-b|1\r\n2\r\n3");
    seed("generator_fuzz", "separators-and-operations",
         "Main|?\?F==flat.txt\r\n?\?=P! D (0)\r\n?\?=P! D (;)|"
         "P|?\?%1(A<br>) ?\?%2(5M3F4) ?\?%3(F3) ?\?%9|D1|one two;three 4|D2|a\tb\r\nc;7");
    seed("generator_fuzz", "comments-and-files",
         "Main|?\?F=a.txt\r\n*[* gone\r\ntext   *[* cut\r\n!!: ?\?-kept!\r\n"
         "?\?F=a.txt\r\nasked again\r\n?\?F==b.txt\r\n?\?-missing!\r\n?\?-note!|note|body *[* c");
    seed("generator_fuzz", "marker-missed-lines", "Main|Velmora site\r\nmissed\r\n?\?F=x\r\nin x");
    seed("generator_fuzz", "possible-loop", "a|?\?F=loop.txt\r\n?\?-a!");
    seed("generator_fuzz", "numbers-at-the-limits",
         "Main|?\?F=t.html\r\n?\?=Row! Row -1e30 (1) ROW 9223372036854775807/3\r\n"
         "?\?=Row! Row 1e30,-9223372036854775808n99 (1) ROW 9e18/9e18|"
         "Row|<table>\r\nROW\r\n</table>|ROW|<tr>?\?%1(F99999999999)</tr>|Row-a|x\r\ny");
    seed("generator_fuzz", "nested-repeated",
         "Main|?\?F=n.txt\r\n?\?=N! N|N|[?\?%0 ?\?=N! N]|N1|x|N2|y");

    // The demo site, as far as it fits: its main page first.
    std::vector<NoteRecord> notes = readNotes((repo / "examples" / "Demo").string());
    Text demo;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].body.starts_with("?\?F=index.html"))
            std::swap(notes[i], notes[0]);
    for (const NoteRecord &note : notes) {
        // generator_fuzz splits on '|', so a note holding one would break into other fields.
        if (note.title.find('|') != Text::npos || note.body.find('|') != Text::npos)
            continue;
        // The +2 counts the two separators; stopping at 4000 keeps the seed under generator_fuzz's
        // 4096-byte input limit, and break keeps the notes that fit a prefix of the list.
        if (demo.size() + note.title.size() + note.body.size() + 2 > 4000)
            break;
        demo += note.title + "|" + note.body + "|";
    }
    seed("generator_fuzz", "demo-site", demo);
}

// The routine number becomes the seed's first byte and picks which text routine texttools_fuzz
// runs.
void textToolSeeds() {
    // The first byte picks the routine, in the order of texttools_fuzz.
    struct Seed {
        int routine;
        const char *name;
        Text input;
    };
    // Writes each number as width bytes, low byte first: bytes({2, 9}, 4) gives 02 00 00 00 09 00
    // 00 00.
    const auto bytes = [](std::initializer_list<uint64_t> numbers, int width) {
        Text out;
        for (uint64_t v : numbers)
            for (int k = 0; k < width; ++k)
                out += static_cast<char>((v >> (8 * k)) & 0xFF);
        return out;
    };
    // All 256 byte values in order; "codes" takes the first 120 and "bridge" the whole run.
    Text all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const Seed seeds[] = {
        {0, "entities", "&#261;&#347; &#x105; &#12345678; &#-5; &#0; &#&#380;"},
        {1, "utf7", "+AQU- +AQUBBw- +ZZZ\r\n+- a+b"},
        {2, "utf8", "\xC4\x85\xC5\x9B\xC5\xBC plain \xC3\xB3 \xC4"},
        {3, "lines", "  a  \r\n\tb \r\n\r\n >> > x\r\n>"},
        {4, "paragraphs", "One two.\r\nthree\r\n   \r\n\r\nNext   para? yes\r\n\r\n\r\n"},
        {5, "double-cr", "a\r\r\nb\r\r\r\nc\r\r"},
        {6, "code-pages",
         bytes({139, 6}, 1) + "\xA5\xB9\x8C\x9C\x8F\x9F\xA1\xB1\xBC\x9A" + Text(1, '\0') + "abc" +
             Text(1, '\0') + "xyz" + Text(1, '\0') + "cab"},
        {7, "case",
         bytes({1}, 1) + bytes({2, 9}, 4) + "Za\xBF\xF3\xB3\xE6 G\xCA\x8CL\xA5 ja\x9F\xF1"},
        {8, "find",
         bytes({3}, 8) +
             "\xA5"
             "B" +
             Text(1, '\0') +
             "xx\xB9"
             "byy\xA5"
             "b"},
        {9, "replace", "ab" + Text(1, '\0') + "X" + Text(1, '\0') + "abcababa"},
        {10, "codes", all.substr(0, 120)},
        {11, "bridge", all},
        {12, "numbers", " - 1 2.5e 3x"},
        {12, "number-exponent", "1.5e-400"},
        {13, "leading-digits", "99999999999999999999999x"},
        {14, "splitting", "a b  c\r\nline *[* comment\r\n*[* only\r\n   *[*\r\n"},
        {15, "parameters",
         bytes({0, 0}, 8) + "x ?\?%1 y ?\?%2(A<br>) ?\?%3(5M3F4) ?\?%(" + Text(1, '\0') + "1 F5" +
             Text(1, '\0') + "t" + Text(1, '\0') + " 7" + Text(1, '\0') + "one\r\ntwo" +
             Text(1, '\0') + "12"},
        {16, "titles", "Abc \xA5" + Text(1, '\0') + "abd \xB9"},
    };
    // The routine is put in front as a single char, so numbers up to 255 fit.
    for (const Seed &s : seeds)
        seed("texttools_fuzz", s.name, static_cast<char>(s.routine) + s.input);
}

void settingsSeeds() {
    // Settings from a default ViewerSettings, written by the core's own formatter.
    seed("viewer_settings_fuzz", "defaults", viewer::formatViewerSettings({}));
    viewer::ViewerSettings changed;
    changed.mainFontName = "Arial";
    changed.mainFontSize = 9.75;
    changed.filesFontSize = 10.123456f;
    changed.mainBackColor = -2147483633;
    changed.listWidthRatio = 1e-5f;
    seed("viewer_settings_fuzz", "changed", viewer::formatViewerSettings(changed));
    // Settings text written by hand: comma decimal, an oversized number, blank lines, a lone CR,
    // an exponent and a lone LF.
    seed("viewer_settings_fuzz", "errors-and-blanks",
         "  Courier New  \r\n9,75\r\n99999999999\r\n\r\n\r-5\r\n1e3\r\n 0.5 \n");
    seed("viewer_settings_fuzz", "short", "Arial\r\n12");
}

} // namespace

// Needs exactly two arguments, else prints the usage and returns 2; corpus must be set before the
// seed writers run, and the index and generator seeds also read the repository's examples/Demo
// collection.
int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus <repository folder> <corpus folder>\n");
        return 2;
    }
    const fs::path repo = argv[1];
    corpus = argv[2];
    indexSeeds(repo);
    selfExecSeeds();
    generatorSeeds(repo);
    textToolSeeds();
    settingsSeeds();
    return 0;
}
