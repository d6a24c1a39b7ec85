// runCli's commands on collections: list, show, search, pack, check and
// add, over collections built in temporary folders; the name rules, the
// access word and the reports of failures.
#include "base/failure.h"
#include "base/file_util.h"
#include "cli/cli.h"
#include "cli/collection_commands.h"
#include "cli_collections_fixture.h"
#include "store/index_line.h"
#include "store/self_exec.h"
#include "support/collection_builder.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velmora {
namespace {

using test::Note;
using test::readCollection;
using test::readFile;
using test::TempFolder;
using test::writeCollection;
using test::writeFile;

// --- list and show -----------------------------------------------------------

// Polish titles in Windows-1250: żaba, Zebra, źrebię, Łódź, lody, ala, Ala, ąb.
const std::vector<Note> kPolishTitles = {
    {"\xBF"
     "aba",
     "1"},
    {"Zebra", "2"},
    {"\x9Frebi\xEA", "3"},
    {"\xA3\xF3"
     "d\x9F",
     "4"},
    {"lody", "5"},
    {"ala", "6"},
    {"Ala", "7"},
    {"\xB9"
     "b",
     "8"},
};

TEST_F(CliCollections, ListGivesTheTitlesInListOrder) {
    writeCollection(base("Notes"), kPolishTitles);
    // Case does not count, each Polish letter follows its base letter, and
    // equal titles keep the order of the index file.
    const CliRun utf8 = run({"list", base("Notes")});
    EXPECT_EQ(utf8.code, 0);
    EXPECT_EQ(utf8.output, "ala\nAla\n\xC4\x85"
                           "b\nlody\n\xC5\x81\xC3\xB3"
                           "d\xC5\xBA\nZebra\n\xC5\xBAre"
                           "bi\xC4\x99\n\xC5\xBC"
                           "aba\n");
    EXPECT_EQ(utf8.errors, "");

    const CliRun raw = run({"--raw", "list", base("Notes")});
    EXPECT_EQ(raw.code, 0);
    EXPECT_EQ(raw.output, "ala\nAla\n\xB9"
                          "b\nlody\n\xA3\xF3"
                          "d\x9F\nZebra\n\x9Frebi\xEA\n\xBF"
                          "aba\n");
}

TEST_F(CliCollections, ShowGivesTheBodyOfTheFirstNoteWithThatExactTitle) {
    writeCollection(base("Notes"), {{"Two", "second"},
                                    {"Same", "first of two"},
                                    {"two", "lower case"},
                                    {"Same", "second of two"},
                                    {"\xA3\xF3"
                                     "d\x9F",
                                     "z\xB3y\r\n\xB9"}});
    const struct {
        std::vector<std::string> args;
        std::string output;
    } rows[] = {
        {{"show", base("Notes"), "Two"}, "second"},
        {{"show", base("Notes"), "two"}, "lower case"},
        // Equal titles: the first in list order, which is the index file's.
        {{"show", base("Notes"), "Same"}, "first of two"},
        // Title and body in UTF-8, line ends as stored.
        {{"show", base("Notes"),
          "\xC5\x81\xC3\xB3"
          "d\xC5\xBA"},
         "z\xC5\x82y\r\n\xC4\x85"},
        {{"--raw", "show", base("Notes"),
          "\xA3\xF3"
          "d\x9F"},
         "z\xB3y\r\n\xB9"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.args[row.args.size() - 1]);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, row.output);
        EXPECT_EQ(r.errors, "");
    }
}

TEST_F(CliCollections, ShowWithoutSuchATitleFails) {
    writeCollection(base("Notes"), {{"Two", "second"}});
    for (const char *title : {"two", "Two ", "Tw", ""}) {
        const CliRun r = run({"show", base("Notes"), title});
        EXPECT_EQ(r.code, 1) << title;
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, "no note titled " + std::string(title) + "\n");
    }
}

// --- the name of a collection ------------------------------------------------

TEST_F(CliCollections, CollectionNamesFollowTheEditorsRules) {
    writeCollection(base("Notes"), {{"a", "x"}});
    const std::string quoted = "\" " + base("Notes") + ".TXB \"";
    for (const std::string &name : {base("Notes"), base("Notes") + ".ind", quoted}) {
        const CliRun r = run({"list", name});
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.output, "a\n") << name;
    }
    {
        // A name without a folder lies in the current folder.
        test::ScopedCurrentFolder here(folder.path());
        EXPECT_EQ(run({"list", "Notes.ind"}).output, "a\n");
    }

    const CliRun wrong = run({"list", base("Notes") + ".txt"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.output, "");
    EXPECT_EQ(wrong.errors, "velmora-cli: " + base("Notes") + ".txt is not .ind or .txb\n");
    // A dot in a folder name is no extension.
    std::filesystem::create_directory(folder.file("v1.2"));
    writeCollection(folder.file("v1.2/Old"), {{"b", "y"}});
    EXPECT_EQ(run({"list", folder.file("v1.2/Old")}).output, "b\n");

    EXPECT_EQ(run({"list", "\"\""}).code, 2);
}

TEST_F(CliCollections, OnlyAddCreatesAMissingCollection) {
    const std::string b = base("Missing");
    const std::vector<std::vector<std::string>> commands = {
        {"list", b},
        {"show", b, "t"},
        {"export", "text-all", b, folder.file("out")},
        {"export", "utf16-all", b, folder.file("out")},
        {"export", "exe", b, folder.file("out"), "--stub", folder.file("stub")},
        {"check", b},
        {"pack", b},
    };
    makeFile(folder.file("stub"), "stub");
    for (const bool withIndex : {false, true}) {
        if (withIndex)
            writeFile(b + ".ind", "");
        for (const auto &args : commands) {
            SCOPED_TRACE(args[0] + (withIndex ? " with the index file" : ""));
            const CliRun r = run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.output, "");
            EXPECT_EQ(r.errors, "no collection " + b + "\n");
            EXPECT_EQ(fileExists(b + ".txb"), false);
            EXPECT_EQ(fileExists(b + ".ind"), withIndex);
            EXPECT_FALSE(fileExists(folder.file("out")));
        }
    }

    const CliRun add = run({"add", base("New"), "First"}, "text");
    EXPECT_EQ(add.code, 0);
    EXPECT_EQ(add.errors, "");
    EXPECT_EQ(readCollection(base("New")), (std::vector<Note>{{"First", "text"}}));
}

// --- check and pack ----------------------------------------------------------

TEST_F(CliCollections, CheckReportsEntriesOutsideTheBodyFile) {
    constexpr int64_t kHuge = int64_t{1} << 62;
    // Bodies "xyz" and "12"; then an entry reaching past the end, a negative
    // offset, and a length far beyond any file.
    writeFile(base("Notes") + ".txb", "xyz12");
    writeFile(base("Notes") + ".ind",
              formatIndexLine({0, 3, "a"}) + formatIndexLine({3, 2, "b"}) +
                  formatIndexLine({3, 10, "c z\xB3y"}) + formatIndexLine({-1, 2, "d"}) +
                  formatIndexLine({4, kHuge, "e"}) + formatIndexLine({5, 0, "f at the end"}));
    const CliRun r = run({"check", base("Notes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "6 notes  5 bytes  " + std::to_string(5 - (3 + 2 + 10 + 2 + kHuge)) +
                            " unused\n"
                            "entry at list position 2, title c z\xC5\x82y: offset 3 length 10 past "
                            "the end (5 bytes)\n"
                            "entry at list position 3, title d: offset -1 length 2 outside the "
                            "file (5 bytes)\n"
                            "entry at list position 4, title e: offset 4 length " +
                            std::to_string(kHuge) + " past the end (5 bytes)\n");
    EXPECT_EQ(r.errors, "");
}

TEST_F(CliCollections, CheckOfASoundCollectionCountsTheUnusedBytes) {
    writeFile(base("Notes") + ".txb", "old!xyz12");
    writeFile(base("Notes") + ".ind", formatIndexLine({4, 3, "a"}) + formatIndexLine({7, 2, "b"}));
    const CliRun r = run({"check", base("Notes")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "2 notes  9 bytes  4 unused\n");
    EXPECT_EQ(r.errors, "");
}

TEST_F(CliCollections, PackLeavesOnlyTheLiveBodiesInListOrder) {
    writeFile(base("Notes") + ".txb", "XXXXaaYYbbbZ");
    writeFile(base("Notes") + ".ind", formatIndexLine({8, 3, "b"}) + formatIndexLine({4, 2, "a"}));
    const std::vector<Note> notes = readCollection(base("Notes"));

    const CliRun r = run({"pack", base("Notes")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(readFile(base("Notes") + ".txb"), "aabbb");
    EXPECT_EQ(readCollection(base("Notes")), notes);
    EXPECT_EQ(run({"check", base("Notes")}).output, "2 notes  5 bytes  0 unused\n");
}

TEST_F(CliCollections, PackOfADamagedCollectionFailsAndChangesNothing) {
    writeFile(base("Notes") + ".txb", "aa");
    writeFile(base("Notes") + ".ind", formatIndexLine({0, 2, "a"}) + formatIndexLine({1, 5, "b"}));
    const std::string before = pairBytes(base("Notes"));
    const CliRun r = run({"pack", base("Notes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "velmora-cli: Input past end of file (62)\n" + base("Notes") + ".txb\n");
    EXPECT_EQ(pairBytes(base("Notes")), before);
}

// --- add ---------------------------------------------------------------------

TEST_F(CliCollections, AddSavesStandardInputAsANewNote) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        Note saved;
        std::string errors = "";
    } rows[] = {
        // LF becomes CR LF; CR LF and a lone CR stay.
        {{"add", base("Notes"), "lines"}, "a\nb\r\nc\rd\n\n", {"lines", "a\r\nb\r\nc\rd\r\n\r\n"}},
        {{"add", base("Notes"), "empty"}, "", {"empty", ""}},
        // The title box's rule: blanks at both ends go. UTF-8 both ways.
        {{"add", base("Notes"), "  Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "},
         "\xC4\x85\n",
         {"Za\xBF\xF3\xB3\xE6", "\xB9\r\n"}},
        // Raw: the bytes as they are.
        {{"--raw", "add", base("Notes"), "\xB9"}, "x\ny\xB9", {"\xB9", "x\ny\xB9"}},
        // Cyrillic zhe in the title and an emoji in the text have no code:
        // they are told, the text's own "?" is not.
        {{"add", base("Notes"), "\xD0\xB6x"},
         "a?\xF0\x9F\x98\x80\n",
         {"?x", "a??\r\n"},
         "velmora-cli: 2 characters outside Windows-1250 (or bytes not UTF-8) replaced by "
         "\"?\"\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.saved.first);
        const std::vector<Note> before = readCollection(base("Notes"));
        const CliRun r = run(row.args, row.input);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, row.errors);
        std::vector<Note> after = readCollection(base("Notes"));
        ASSERT_EQ(after.size(), before.size() + 1);
        const auto added = std::find(after.begin(), after.end(), row.saved);
        ASSERT_NE(added, after.end());
        after.erase(added);
        EXPECT_EQ(after, before);
    }
    // A title that is there already adds a second note.
    EXPECT_EQ(run({"add", base("Notes"), "lines"}, "again").code, 0);
    EXPECT_EQ(readCollection(base("Notes")).size(), 6u);
}

TEST_F(CliCollections, AddRefusesATitleThatIsNoOneLine) {
    for (const char *title : {"two\nlines", "cr\r", "   "}) {
        const CliRun r = run({"add", base("Notes"), title}, "text");
        EXPECT_EQ(r.code, 2) << title;
        EXPECT_TRUE(r.errors.starts_with("velmora-cli: ")) << r.errors;
        EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
    }
    EXPECT_FALSE(fileExists(base("Notes") + ".ind"));
}

TEST(CliLineEnds, LfBecomesCrLf) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},           {"\n", "\r\n"},       {"\r\n", "\r\n"},
        {"\r", "\r"},       {"\n\n", "\r\n\r\n"}, {"\r\r\n\n", "\r\r\n\r\n"},
        {"a\nb", "a\r\nb"},
    };
    for (const auto &[in, out] : rows)
        EXPECT_EQ(cli::crLfLineEnds(in), out);
}

// --- the access word ---------------------------------------------------------

class CliAccessWord : public CliCollections {
protected:
    CliAccessWord() {
        // The note that sorts first reads "*" and the word: sękret.
        writeCollection(base("Locked"), {{"B", "second"}, {"A lock", "*s\xEAkret"}});
        makeFile(folder.file("stub"), "S");
    }

    // Every command on the locked collection, each with what it does.
    std::vector<std::vector<std::string>> commands() const {
        const std::string b = base("Locked");
        return {
            {"list", b},
            {"show", b, "B"},
            {"check", b},
            {"pack", b},
            {"export", "text-all", b, folder.file("out")},
            {"export", "utf16-all", b, folder.file("out")},
            {"export", "exe", b, folder.file("out"), "--stub", folder.file("stub")},
            {"add", b, "C"},
        };
    }

    // Runs every command with `options` in front; each is refused and leaves
    // everything as it was.
    void expectRefused(const std::vector<std::string> &options, const std::string &errors) {
        std::filesystem::remove(folder.file("out"));
        const std::string before = pairBytes(base("Locked"));
        for (std::vector<std::string> args : commands()) {
            SCOPED_TRACE(args[0]);
            args.insert(args.begin(), options.begin(), options.end());
            const CliRun r = run(args, "body");
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.output, "");
            EXPECT_EQ(r.errors, errors);
            EXPECT_EQ(pairBytes(base("Locked")), before);
            EXPECT_FALSE(fileExists(folder.file("out")));
        }
    }

    void expectOpened(const std::vector<std::string> &options) {
        for (std::vector<std::string> args : commands()) {
            SCOPED_TRACE(args[0]);
            args.insert(args.begin(), options.begin(), options.end());
            const CliRun r = run(args, "body");
            EXPECT_EQ(r.code, 0) << r.errors;
        }
        EXPECT_EQ(readCollection(base("Locked")).size(), 3u);
    }
};

TEST_F(CliAccessWord, TheRightWordFromAFileOpens) {
    // The first line without its line end, in UTF-8.
    writeFile(folder.file("word"), "s\xC4\x99kret\r\nnot this line");
    expectOpened({"--access-word-file", folder.file("word")});
    EXPECT_TRUE(prompts.empty());
}

TEST_F(CliAccessWord, TheRightRawWordFromAFileOpens) {
    writeFile(folder.file("word"), "s\xEAkret\n");
    expectOpened({"--raw", "--access-word-file", folder.file("word")});
}

TEST_F(CliAccessWord, AWrongWordFromAFileIsRefused) {
    for (const char *word : {"sekret", "s\xC4\x99kret ", "S\xC4\x99KRET", "", "*s\xC4\x99kret"}) {
        SCOPED_TRACE(word);
        writeFile(folder.file("word"), word);
        expectRefused({"--access-word-file", folder.file("word")}, "wrong access word\n");
    }
    // The raw word is the Windows-1250 bytes: UTF-8 does not match.
    writeFile(folder.file("word"), "s\xC4\x99kret");
    expectRefused({"--raw", "--access-word-file", folder.file("word")}, "wrong access word\n");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(CliAccessWord, WithoutAWordTheCollectionStaysShut) {
    // Not at a terminal and no file: the terminal is never asked.
    expectRefused({}, "wrong access word\n");
    EXPECT_TRUE(prompts.empty());

    // A file that cannot be read is a failure of its own.
    expectRefused({"--access-word-file", folder.file("none")},
                  "velmora-cli: " + failureFromErrno(ENOENT).message() + "\n" +
                      folder.file("none") + "\n");
}

TEST_F(CliAccessWord, AtATerminalTheWordIsAskedFor) {
    env.inputIsTerminal = true;
    terminalAnswer = "s\xC4\x99kret";
    expectOpened({});
    EXPECT_EQ(prompts, std::vector<std::string>(commands().size(), "Access word: "));

    prompts.clear();
    terminalAnswer = "wrong";
    expectRefused({}, "wrong access word\n");
    terminalAnswer = std::nullopt; // no terminal to ask after all
    expectRefused({}, "wrong access word\n");

    // The file, when given, is used instead of the terminal.
    prompts.clear();
    writeFile(folder.file("word"), "s\xC4\x99kret");
    EXPECT_EQ(run({"--access-word-file", folder.file("word"), "list", base("Locked")}).code, 0);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(CliCollections, AnUnlockedCollectionAsksNothing) {
    env.inputIsTerminal = true;
    // "*" only counts at the start of the note that sorts first.
    writeCollection(base("Open"), {{"A", "not *locked"}, {"B", "*word"}});
    EXPECT_EQ(run({"list", base("Open")}).code, 0);
    EXPECT_EQ(run({"--access-word-file", folder.file("none"), "list", base("Open")}).code, 0);
    EXPECT_TRUE(prompts.empty());
}

// --- failures from the core --------------------------------------------------

TEST_F(CliCollections, FailuresNameTheirFile) {
    writeCollection(base("Notes"), {{"a", "x"}});
    const std::string out = folder.file("no/such/folder/out.txt");
    for (const char *kind : {"text-all", "utf16-all"}) {
        const CliRun r = run({"export", kind, base("Notes"), out});
        EXPECT_EQ(r.code, 1) << kind;
        EXPECT_EQ(r.errors,
                  "velmora-cli: " + failureFromErrno(ENOENT).message() + "\n" + out + "\n");
    }

    // A body outside the body file fails the export and names the note
    // being written.
    makeFile(folder.file("stub"), "S");
    writeFile(base("Bad") + ".txb", "x");
    writeFile(base("Bad") + ".ind",
              formatIndexLine({0, 1, "a"}) + formatIndexLine({0, 9, "z\xB3y"}));
    const CliRun exe =
        run({"export", "exe", base("Bad"), folder.file("out"), "--stub", folder.file("stub")});
    EXPECT_EQ(exe.code, 1);
    EXPECT_EQ(exe.errors,
              "velmora-cli: Input past end of file (62)\n" + base("Bad") + ".txb\nz\xC5\x82y\n");
}

// --- search and the progress line --------------------------------------------

TEST_F(CliCollections, SearchNamesTheFirstNoteInListOrderHoldingTheString) {
    writeCollection(base("Notes"), {{"Zebra", "paski i grzywa"},
                                    {"\xA3\xF3"
                                     "d\x9F",
                                     "miasto, gdzie \xBF\xF3\xB3w"},
                                    {"ala", "Ala ma kota, paski"},
                                    {"Empty", ""}});
    const struct {
        std::vector<std::string> args;
        int code;
        std::string output;
        std::string errors;
    } rows[] = {
        // List order: ala, Empty, Łódź, Zebra.
        {{"search", base("Notes"), "paski"}, 0, "ala\n", ""},
        {{"search", base("Notes"), "grzywa"}, 0, "Zebra\n", ""},
        // The string and the title in UTF-8, or as stored with --raw.
        {{"search", base("Notes"), "\xC5\xBC\xC3\xB3\xC5\x82w"},
         0,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA\n",
         ""},
        {{"--raw", "search", base("Notes"), "\xBF\xF3\xB3w"},
         0,
         "\xA3\xF3"
         "d\x9F\n",
         ""},
        // Exact case only, and nothing across two bodies.
        {{"search", base("Notes"), "Paski"}, 1, "", "no note holds Paski\n"},
        {{"search", base("Notes"), "grzywamiasto"}, 1, "", "no note holds grzywamiasto\n"},
        {{"search", base("Notes"), ""}, 1, "", "no note holds \n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.args.back());
        const CliRun r = run(row.args);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.output, row.output);
        EXPECT_EQ(r.errors, row.errors);
    }
    EXPECT_NE(cliUsage().find("search COLLECTION STRING"), std::string::npos);
    const CliRun missing = run({"search", base("Missing"), "x"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.errors, "no collection " + base("Missing") + "\n");
}

// Long commands draw their progress on standard error while it is a
// terminal, and nothing otherwise; what they print stays the same.
TEST_F(CliCollections, LongCommandsShowTheirProgressOnlyAtATerminal) {
    std::vector<Note> notes;
    for (int i = 0; i < 10000; ++i)
        notes.push_back({"n" + std::to_string(100000 + i), "body " + std::to_string(i)});
    makeFile(folder.file("stub"), "S");
    const std::string b = base("Large");
    const struct {
        std::vector<std::string> args;
        std::string label;
    } rows[] = {
        {{"search", b, "absent"}, "search"},
        {{"export", "text-all", b, folder.file("out.txt")}, "export"},
        {{"export", "utf16-all", b, folder.file("out16.txt")}, "export"},
        {{"export", "exe", b, folder.file("out.exe"), "--stub", folder.file("stub")}, "export"},
        {{"import", folder.file("out.exe"), base("Imported"), "--replace"}, "import"},
        {{"pack", b}, "pack"},
    };
    for (const bool terminal : {false, true}) {
        writeCollection(b, notes);
        std::string shown;
        env.errorIsTerminal = terminal;
        env.showProgress = [&](std::string_view text) { shown += text; };
        for (const auto &row : rows) {
            SCOPED_TRACE(testing::Message() << row.args[0] << (terminal ? " at a terminal" : ""));
            shown.clear();
            const CliRun r = run(row.args);
            EXPECT_EQ(r.code, row.args[0] == "search" ? 1 : 0) << r.errors;
            EXPECT_EQ(r.errors.find('\r'), std::string::npos) << "no progress among the messages";
            if (!terminal) {
                EXPECT_EQ(shown, "");
                continue;
            }
            EXPECT_TRUE(shown.starts_with("\r" + row.label + " ")) << shown;
            EXPECT_NE(shown.find("%\r"), std::string::npos) << shown;
            // Wiped at the end: blanks, then back to the line's start.
            EXPECT_TRUE(shown.ends_with(" \r")) << shown;
        }
    }
    EXPECT_EQ(readCollection(b), readCollection(base("Imported")));
}

} // namespace
} // namespace velmora
