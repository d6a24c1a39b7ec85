// runCli's commands on collections: list, show, the exports, import, pack,
// check and add, over collections built in temporary folders; the name
// rules, the access word and the reports of failures.
#include "base/failure.h"
#include "base/file_util.h"
#include "cli/cli.h"
#include "cli/collection_commands.h"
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

struct CliRun {
    int code;
    std::string output;
    std::string errors;
};

class CliCollections : public ::testing::Test {
protected:
    CliCollections() {
        std::filesystem::create_directory(folder.file("bin"));
        env.clock = &clock;
        env.programFolder = folder.file("bin");
        env.readSecretLine = [this](const std::string &prompt) {
            prompts.push_back(prompt);
            return terminalAnswer;
        };
    }

    CliRun run(const std::vector<std::string> &args, std::string_view input = "") {
        CliRun r{-1, "stale output", "stale errors"};
        r.code = runCli(args, input, r.output, r.errors, env);
        return r;
    }

    std::string base(const std::string &name) const { return folder.file(name); }

    TempFolder folder;
    test::FixedClock clock; // 2026-01-02 03:04:05
    CliEnvironment env;
    // The scripted terminal: what it answers and the prompts it showed.
    std::optional<std::string> terminalAnswer;
    std::vector<std::string> prompts;
};

// The bytes of both files of a collection, to show that a command changed
// nothing.
std::string pairBytes(const std::string &base) {
    return readFile(base + ".ind") + "|" + readFile(base + ".txb");
}

std::string int16le(size_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
}

// One record of a self-executing notes file.
std::string record(const std::string &title, const std::string &body) {
    return int16le(title.size()) + title + int16le(body.size()) + body;
}

std::string utf16le(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text)
        out += int16le(unit);
    return out;
}

void makeFile(const std::string &path, const std::string &bytes, mode_t mode = 0644) {
    writeFile(path, bytes);
    ::chmod(path.c_str(), mode);
}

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

// --- exports -----------------------------------------------------------------

TEST_F(CliCollections, ExportTextAllWritesHeaderTitlesAndBodies) {
    // The header names the collection's base name in Windows-1250 (the file
    // name is UTF-8: Księga) and the clock's date.
    const std::string b = base("Ksi\xC4\x99ga");
    writeCollection(b, {{"b", "two\r\nlines\r\n"}, {"a", ""}, {"\xB9", "\xB9\xEA"}});
    const CliRun r = run({"export", "text-all", b + ".ind", folder.file("all.txt")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(readFile(folder.file("all.txt")),
              "====== Ksi\xEAga ==== 2026-01-02 03:04:05 ======\r\n"
              "=== => a\r\n"
              "\r\n\r\n"
              "=== => \xB9\r\n"
              "\xB9\xEA\r\n\r\n"
              "=== => b\r\n"
              "two\r\nlines\r\n\r\n\r\n");
}

TEST_F(CliCollections, ExportUtf16AllWritesTheSameLayoutInUtf16) {
    const std::string b = base("Ksi\xC4\x99ga");
    // ą in the Windows (185) and in the ISO code page (177) both become U+0105.
    writeCollection(b, {{"b", "x\r\ny"}, {"\xB9", "\xB9\xB1"}});
    clock.setNow({1999, 12, 31, 23, 59, 58});
    const CliRun r = run({"export", "utf16-all", b, folder.file("all.txt")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(readFile(folder.file("all.txt")),
              "\xFF\xFE" + utf16le(u"====== Ksi\u0119ga ==== 1999-12-31 23:59:58 ======\r\n"
                                   u"=== => \u0105\r\n"
                                   u"\u0105\u0105\r\n\r\n"
                                   u"=== => b\r\n"
                                   u"x\r\ny\r\n\r\n"));
}

TEST_F(CliCollections, ExportExeThenImportGivesTheSameNotesAndNoUnusedBytes) {
    const std::string stub("#!stub\0\x01\xFF", 9);
    makeFile(folder.file("stub"), stub, 0755);
    // Unused bytes in the body file and an order of lines that is not the
    // list's.
    writeFile(base("Notes") + ".txb", "unused-gamma\r\nalpha" + std::string("\0\xB9", 2));
    writeFile(base("Notes") + ".ind",
              formatIndexLine({7, 7, "Gamma"}) + formatIndexLine({14, 7, "alpha \xB3"}));
    const std::vector<Note> notes = readCollection(base("Notes"));
    ASSERT_EQ(notes.size(), 2u);

    const std::string out = folder.file("Notes.bin");
    const CliRun exported =
        run({"export", "exe", base("Notes"), out, "--stub", folder.file("stub")});
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(exported.errors, "");

    const std::string bytes = readFile(out);
    ASSERT_GT(bytes.size(), stub.size() + 8);
    EXPECT_EQ(bytes.substr(0, stub.size()), stub);
    EXPECT_EQ(bytes.substr(stub.size()), record("alpha \xB3", std::string("alpha\0\xB9", 7)) +
                                             record("Gamma", "gamma\r\n") + "qoex" + int16le(34) +
                                             int16le(0));
    // The output starts as a program when the stub does.
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const CliRun imported = run({"import", out, base("Back")});
    EXPECT_EQ(imported.code, 0);
    EXPECT_EQ(imported.output, "");
    EXPECT_EQ(imported.errors, "qoex\n2 notes\n");
    EXPECT_EQ(readCollection(base("Back")), notes);
    EXPECT_EQ(readFile(base("Back") + ".txb"), std::string("alpha\0\xB9", 7) + "gamma\r\n");

    const CliRun check = run({"check", base("Back")});
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.output, "2 notes  14 bytes  0 unused\n");
}

TEST_F(CliCollections, ExportExeReportsEachCutNoteAndGoesOn) {
    makeFile(folder.file("stub"), "S");
    const std::string longTitle(32768, 'T');
    writeCollection(base("Notes"), {{"a long one", std::string(32001, 'x')},
                                    {"b fits", std::string(32000, 'y')},
                                    {"\xB3" + longTitle, "z"}});
    const CliRun r =
        run({"export", "exe", base("Notes"), folder.file("out"), "--stub", folder.file("stub")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "a long one\nBytes above 32000 ignored.\n\xC5\x82" + longTitle +
                            "\nTitle bytes above 32767 ignored.\n");

    ASSERT_EQ(run({"import", folder.file("out"), base("Back")}).code, 0);
    const std::vector<Note> back = readCollection(base("Back"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], (Note{"a long one", std::string(32000, 'x')}));
    EXPECT_EQ(back[1], (Note{"b fits", std::string(32000, 'y')}));
    EXPECT_EQ(back[2], (Note{"\xB3" + longTitle.substr(0, 32766), "z"}));
}

TEST_F(CliCollections, ExportExeTakesDravikBesideTheProgram) {
    writeCollection(base("Notes"), {{"a", "x"}});
    const std::string out = folder.file("out");
    writeFile(out, "old output");

    // Missing: reported with its path; the old output stays.
    const CliRun missing = run({"export", "exe", base("Notes"), out});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.errors, folder.file("bin") + "/Dravik\nmissing\n");
    EXPECT_EQ(readFile(out), "old output");
    const CliRun missingStub =
        run({"export", "exe", base("Notes"), out, "--stub", folder.file("none")});
    EXPECT_EQ(missingStub.code, 1);
    EXPECT_EQ(missingStub.errors, folder.file("none") + "\nmissing\n");
    EXPECT_EQ(readFile(out), "old output");

    makeFile(folder.file("bin/Dravik"), "DRAVIK");
    const CliRun r = run({"export", "exe", base("Notes"), out});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(readFile(out), "DRAVIK" + record("a", "x") + "qoex" + int16le(6) + int16le(0));
}

// Replacing the output starts by removing it: an output that is the stub
// would leave a file of notes without the program.
TEST_F(CliCollections, ExportExeRefusesToWriteOverItsStub) {
    writeCollection(base("Notes"), {{"a", "x"}});
    makeFile(folder.file("bin/Dravik"), "DRAVIK", 0755);
    makeFile(folder.file("Dravik"), "LOCAL DRAVIK", 0755);
    std::filesystem::create_directory(folder.file("sub"));
    const std::string dravik = folder.file("bin/Dravik");
    const test::ScopedCurrentFolder here(folder.path());
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string stub;
        std::string stubBytes;
    } rows[] = {
        {{"export", "exe", base("Notes"), dravik}, dravik, dravik, "DRAVIK"},
        {{"export", "exe", base("Notes"), dravik, "--stub", dravik}, dravik, dravik, "DRAVIK"},
        {{"export", "exe", base("Notes"), folder.file("sub/../bin/Dravik")},
         folder.file("sub/../bin/Dravik"),
         dravik,
         "DRAVIK"},
        {{"export", "exe", base("Notes"), "./Dravik", "--stub", "./Dravik"},
         "./Dravik",
         folder.file("Dravik"),
         "LOCAL DRAVIK"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.out);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.errors,
                  "velmora-cli: The output file is the stub itself (58)\n" + row.out + "\n");
        EXPECT_EQ(readFile(row.stub), row.stubBytes);
        struct stat st {};
        ASSERT_EQ(::stat(row.stub.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }
}

TEST_F(CliCollections, TheEmptyCollection) {
    writeCollection(base("Empty"), {});
    makeFile(folder.file("stub"), "S");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string output;
    } rows[] = {
        {{"list", base("Empty")}, 0, ""},
        {{"check", base("Empty")}, 0, "0 notes  0 bytes  0 unused\n"},
        {{"pack", base("Empty")}, 0, ""},
        {{"export", "text-all", base("Empty"), folder.file("all.txt")}, 0, ""},
        {{"export", "utf16-all", base("Empty"), folder.file("all16.txt")}, 0, ""},
        {{"export", "exe", base("Empty"), folder.file("out"), "--stub", folder.file("stub")},
         0,
         ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.output, row.output);
        EXPECT_EQ(r.errors, "");
    }
    EXPECT_EQ(pairBytes(base("Empty")), "|");
    EXPECT_EQ(readFile(folder.file("all.txt")), "====== Empty ==== 2026-01-02 03:04:05 ======\r\n");
    EXPECT_EQ(readFile(folder.file("all16.txt")),
              "\xFF\xFE" + utf16le(u"====== Empty ==== 2026-01-02 03:04:05 ======\r\n"));
    EXPECT_EQ(readFile(folder.file("out")), std::string("Sqoex\0\0\0\0", 9));

    const CliRun imported = run({"import", folder.file("out"), base("Back")});
    EXPECT_EQ(imported.code, 0);
    EXPECT_EQ(imported.errors, "qoex\n0 notes\n");
    EXPECT_EQ(pairBytes(base("Back")), "|");
}

// --- import ------------------------------------------------------------------

TEST_F(CliCollections, ImportReadsTheOlderLayout) {
    // No trailer: records from byte 9216 to the end, kept in file order.
    const std::string file = folder.file("old.exe");
    writeFile(file, std::string(9216, '\x90') + record("zeta", "first\r\n") + record("Alpha", ""));
    const CliRun r = run({"import", file, base("Back")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "older layout\n2 notes\n");
    EXPECT_EQ(readFile(base("Back") + ".txb"), "first\r\n");
    EXPECT_EQ(readFile(base("Back") + ".ind"),
              formatIndexLine({0, 7, "zeta"}) + formatIndexLine({7, 0, "Alpha"}));
}

// Only a file read whole replaces a collection: a failure part-way saves
// nothing, not even the notes read before it.
TEST_F(CliCollections, ImportOfAFileThatFailsPartWaySavesNothing) {
    const std::string file = folder.file("cut.exe");
    // The second record says its title has 9 bytes, and the records end first.
    const std::string records = record("one", "1") + int16le(9) + "two";
    const struct {
        const char *name;
        std::string bytes;
        std::string layout;
        std::string reason;
    } rows[] = {
        {"older layout", std::string(9216, ' ') + records, "older layout",
         "no \"qoex\" trailer at the end, and the bytes from 9216 on are not records of the "
         "older layout"},
        {"trailer", "S" + records + "qoex" + int16le(records.size()) + int16le(0), "qoex",
         "the records cannot be read to their end"},
    };
    writeCollection(base("Back"), {{"mine", "my own note"}});
    const std::string before = pairBytes(base("Back"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(file, row.bytes);
        // Into a new collection, and over one that is there.
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"import", file, base("Fresh")},
              std::vector<std::string>{"import", file, base("Back"), "--replace"}}) {
            const CliRun r = run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.errors, row.layout + "\nvelmora-cli: Input past end of file (62)\n" + file +
                                    "\nnot imported: " + row.reason + "\n");
        }
        EXPECT_EQ(pairBytes(base("Back")), before);
        EXPECT_FALSE(fileExists(base("Fresh") + ".ind"));
        EXPECT_FALSE(fileExists(base("Fresh") + ".txb"));
    }
}

// The wrong file given by mistake: the older layout, assumed for want of a
// trailer, is refused with the reason it does not fit, and the collection
// that the import would replace stays as it was.
TEST_F(CliCollections, ImportRefusesAFileThatIsNoNotesFile) {
    // A collection whose body file is larger than the older layout's stub.
    std::vector<Note> notes;
    for (int i = 0; i < 40; ++i) {
        std::string body;
        for (int line = 0; line < 16; ++line)
            body += "Line " + std::to_string(line) + " of note " + std::to_string(i) + "\r\n";
        notes.push_back({"note " + std::to_string(i), body});
    }
    writeCollection(base("Source"), notes);
    ASSERT_GT(std::filesystem::file_size(base("Source") + ".txb"), 9216u);

    std::string text;
    for (int line = 0; line < 400; ++line)
        text += "A line of plain text, number " + std::to_string(line) + ".\n";
    makeFile(folder.file("notes.txt"), text);

    // A program of this system, and an export with it as the stub that a
    // copy cut short by one byte.
    const std::string program = folder.file("true");
    ASSERT_TRUE(std::filesystem::copy_file("/bin/true", program));
    ASSERT_GT(std::filesystem::file_size(program), 9216u);
    const std::string cut = folder.file("cut.exe");
    ASSERT_EQ(run({"export", "exe", base("Source"), cut, "--stub", program}).code, 0);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);

    makeFile(folder.file("blank lines"), std::string(10, '\n'));

    const std::string noTrailer = "no \"qoex\" trailer at the end";
    // Text read as records: the first title length (two letters) reaches
    // past the end of the file.
    auto pastTheEnd = [&](const std::string &file) {
        return "older layout\nvelmora-cli: Input past end of file (62)\n" + file +
               "\nnot imported: " + noTrailer +
               ", and the bytes from 9216 on are not records of the older layout\n";
    };
    const struct {
        const char *name;
        std::string file;
        std::string errors;
    } rows[] = {
        {"the body file of a collection", base("Source") + ".txb",
         pastTheEnd(base("Source") + ".txb")},
        {"a plain text", folder.file("notes.txt"), pastTheEnd(folder.file("notes.txt"))},
        {"a program", program,
         "older layout\nnot imported: " + noTrailer + " of this program: it holds no notes\n"},
        {"an export cut by one byte", cut,
         "older layout\nnot imported: \"qoex\" stands 7 bytes before the end, not 8: the file "
         "was cut short or lengthened\n"},
        {"a few blank lines", folder.file("blank lines"),
         "older layout\nnot imported: " + noTrailer +
             ", and at 10 bytes too short for the older layout, whose notes start at byte 9216\n"},
    };
    writeCollection(base("Back"), {{"mine", "my own note"}});
    const std::string before = pairBytes(base("Back"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Into a new collection, and over one that is there.
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"import", row.file, base("Fresh")},
              std::vector<std::string>{"import", row.file, base("Back"), "--replace"}}) {
            const CliRun r = run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.output, "");
            EXPECT_EQ(r.errors, row.errors);
        }
        EXPECT_FALSE(fileExists(base("Fresh") + ".ind"));
        EXPECT_FALSE(fileExists(base("Fresh") + ".txb"));
        EXPECT_EQ(pairBytes(base("Back")), before);
    }
    // Nothing of the refused imports is left beside the collection.
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with("~")) << entry.path();
}

// An import replaces a whole collection, so one already there (both files
// or either) is replaced only with --replace.
TEST_F(CliCollections, ImportReplacesAnExistingCollectionOnlyWhenToldTo) {
    makeFile(folder.file("stub"), "S");
    writeCollection(base("Notes"), {{"new", "fresh"}});
    const std::string out = folder.file("out.exe");
    ASSERT_EQ(run({"export", "exe", base("Notes"), out, "--stub", folder.file("stub")}).code, 0);

    const struct {
        const char *name;
        bool ind;
        bool txb;
        std::string existing;
    } rows[] = {
        {"both files", true, true, ".ind"},
        {"only the index", true, false, ".ind"},
        {"only the body file", false, true, ".txb"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string back = base("Back");
        std::filesystem::remove(back + ".ind");
        std::filesystem::remove(back + ".txb");
        if (row.ind)
            writeFile(back + ".ind", formatIndexLine({0, 2, "mine"}));
        if (row.txb)
            writeFile(back + ".txb", "my");

        const CliRun refused = run({"import", out, back});
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.errors, "velmora-cli: " + back + row.existing +
                                      " exists; --replace replaces the collection\n");
        EXPECT_EQ(fileExists(back + ".ind"), row.ind);
        EXPECT_EQ(fileExists(back + ".txb"), row.txb);
        EXPECT_EQ(row.ind ? readFile(back + ".ind") : "",
                  row.ind ? formatIndexLine({0, 2, "mine"}) : "");
        EXPECT_EQ(row.txb ? readFile(back + ".txb") : "", row.txb ? "my" : "");

        const CliRun replaced = run({"import", out, back, "--replace"});
        EXPECT_EQ(replaced.code, 0);
        EXPECT_EQ(replaced.errors, "qoex\n1 notes\n");
        EXPECT_EQ(readCollection(back), (std::vector<Note>{{"new", "fresh"}}));
    }
    // A collection that is not there needs no leave.
    const CliRun fresh = run({"import", out, base("Fresh")});
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(readCollection(base("Fresh")), (std::vector<Note>{{"new", "fresh"}}));
    EXPECT_NE(cliUsage().find("import FILE BASE [--replace]"), std::string::npos);
}

// An index line ends at CR or LF: a title holding them would split into
// entries of its own. Each such byte is stored as a blank, and counted.
TEST_F(CliCollections, ImportedTitlesWithLineBreaksInjectNoEntries) {
    const std::string records = record("first\r\n0 5 injected", "one") + record("second", "two");
    const std::string file = folder.file("in.exe");
    writeFile(file, "S" + records + "qoex" + int16le(records.size()) + int16le(0));

    const CliRun r = run({"import", file, base("Back")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "qoex\n2 notes\nTitles saved with a blank for each CR or LF: 1\n");
    EXPECT_EQ(readCollection(base("Back")),
              (std::vector<Note>{{"first  0 5 injected", "one"}, {"second", "two"}}));
    EXPECT_EQ(run({"list", base("Back")}).output, "first  0 5 injected\nsecond\n");
    const CliRun check = run({"check", base("Back")});
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.output, "2 notes  6 bytes  0 unused\n");
}

TEST_F(CliCollections, ImportRefusesAMissingOrTooShortFile) {
    const std::string file = folder.file("f.exe");
    const CliRun missing = run({"import", file, base("Back")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.errors, "No such file:\n" + file + "\n");

    for (size_t size : {0u, 7u}) {
        writeFile(file, std::string(size, 'q'));
        const CliRun r = run({"import", file, base("Back")});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.errors, "File length " + std::to_string(size) + " bytes:\n" + file + "\n");
    }
    EXPECT_FALSE(fileExists(base("Back") + ".ind"));

    // Eight bytes are enough to look for a trailer: an empty "qoex" file.
    writeFile(file, std::string("qoex\0\0\0\0", 8));
    const CliRun r = run({"import", file, base("Back")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "qoex\n0 notes\n");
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
