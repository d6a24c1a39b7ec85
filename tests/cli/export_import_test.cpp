// runCli's exports and import over collections built in temporary folders:
// the text, UTF-16 and self-executing exports, and import in both layouts
// with its refusals.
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

// --- exports -----------------------------------------------------------------

TEST_F(CliCollections, ExportTextAllWritesHeaderTitlesAndBodies) {
    // The header names the collection's base name in Windows-1250 (the file
    // name is UTF-8: Księga) and the clock's date.
    const std::string b = base("Ksi\xC4\x99ga");
    writeCollection(b, {{"b", "two\r\nlines\r\n"}, {"a", ""}, {"\xB9", "\xB9\xEA"}});
    // The index is named here by its .ind path, while the UTF-16 export below is given the bare
    // base, so the export accepts both forms.
    const CliRun r = run({"export", "text-all", b + ".ind", folder.file("all.txt")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    // Each note comes out as a "=== => title" line, then its body, then two CRLFs whatever the
    // body ends with: the empty body of "a" gives just "\r\n\r\n", and "two\r\nlines\r\n" keeps
    // its own CRLF before the two added ones. The order a, ą, b puts the Windows-1250 ą between a
    // and b, not at its byte value 0xB9.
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
    // A different time from the fixture's default shows that the header date is taken from the
    // clock, not from the files.
    clock.setNow({1999, 12, 31, 23, 59, 58});
    const CliRun r = run({"export", "utf16-all", b, folder.file("all.txt")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "");
    // The file opens with the UTF-16LE byte order mark FF FE. "x\r\ny" has no final CRLF, and it
    // still gets exactly two CRLFs after it, the same rule as the text export.
    EXPECT_EQ(readFile(folder.file("all.txt")),
              "\xFF\xFE" + utf16le(u"====== Ksi\u0119ga ==== 1999-12-31 23:59:58 ======\r\n"
                                   u"=== => \u0105\r\n"
                                   u"\u0105\u0105\r\n\r\n"
                                   u"=== => b\r\n"
                                   u"x\r\ny\r\n\r\n"));
}

TEST_F(CliCollections, ExportExeThenImportGivesTheSameNotesAndNoUnusedBytes) {
    // The length 9 is passed because the stub holds a NUL, which would end a string built from the
    // literal alone. The NUL and 0xFF check that the stub is copied byte for byte.
    const std::string stub("#!stub\0\x01\xFF", 9);
    makeFile(folder.file("stub"), stub, 0755);
    // Unused bytes in the body file and an order of lines that is not the
    // list's.
    writeFile(base("Notes") + ".txb", "unused-gamma\r\nalpha" + std::string("\0\xB9", 2));
    // Index lines are {offset, length, title}. "Gamma" takes bytes 7..13 ("gamma\r\n") and "alpha
    // ł" bytes 14..20 ("alpha\0\xB9"), so the first 7 bytes are used by no note.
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
    // The exported file gets the stub's 0755 permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const CliRun imported = run({"import", out, base("Back")});
    EXPECT_EQ(imported.code, 0);
    EXPECT_EQ(imported.output, "");
    // The layout found ("qoex") and the note count go to the error stream, so the output stream
    // stays empty.
    EXPECT_EQ(imported.errors, "qoex\n2 notes\n");
    EXPECT_EQ(readCollection(base("Back")), notes);
    // The import writes the bodies back to back in record order: alpha at offset 0 and gamma at 7,
    // 14 bytes in all, with none unused.
    EXPECT_EQ(readFile(base("Back") + ".txb"), std::string("alpha\0\xB9", 7) + "gamma\r\n");

    const CliRun check = run({"check", base("Back")});
    EXPECT_EQ(check.code, 0);
    // The check's count of 14 bytes and 0 unused confirms that the unused prefix of the source did
    // not survive the round trip.
    EXPECT_EQ(check.output, "2 notes  14 bytes  0 unused\n");
}

TEST_F(CliCollections, ExportExeReportsEachCutNoteAndGoesOn) {
    makeFile(folder.file("stub"), "S");
    // With the "\xB3" in front, the title is 32769 bytes, two more than the limit of 32767
    // reported below.
    const std::string longTitle(32768, 'T');
    writeCollection(base("Notes"), {{"a long one", std::string(32001, 'x')},
                                    {"b fits", std::string(32000, 'y')},
                                    {"\xB3" + longTitle, "z"}});
    const CliRun r =
        run({"export", "exe", base("Notes"), folder.file("out"), "--stub", folder.file("stub")});
    EXPECT_EQ(r.code, 0);
    // Each cut note is reported as its title in UTF-8 (0xB3 becomes ł, C5 82) and then the limit
    // it passed. "b fits", at exactly 32000 bytes, is not reported, and the export still ends with
    // code 0.
    EXPECT_EQ(r.errors, "a long one\nBytes above 32000 ignored.\n\xC5\x82" + longTitle +
                            "\nTitle bytes above 32767 ignored.\n");

    ASSERT_EQ(run({"import", folder.file("out"), base("Back")}).code, 0);
    const std::vector<Note> back = readCollection(base("Back"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], (Note{"a long one", std::string(32000, 'x')}));
    EXPECT_EQ(back[1], (Note{"b fits", std::string(32000, 'y')}));
    // The title keeps its first byte plus 32766 'T's, which makes 32767 bytes.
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
    // A missing stub given with --stub is reported by the path given.
    EXPECT_EQ(missingStub.errors, folder.file("none") + "\nmissing\n");
    EXPECT_EQ(readFile(out), "old output");

    makeFile(folder.file("bin/Dravik"), "DRAVIK");
    const CliRun r = run({"export", "exe", base("Notes"), out});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "");
    // The trailer's 6 is the length of the single record, a one-byte title and a one-byte body
    // plus their lengths.
    EXPECT_EQ(readFile(out), "DRAVIK" + record("a", "x") + "qoex" + int16le(6) + int16le(0));
}

TEST_F(CliCollections, ExportExeThatFailsNamesTheBodyFileAndTheNoteItWasWriting) {
    // The second note (Gęś) runs past the end of the body file.
    writeFile(base("Notes") + ".ind", "0 4 a\r\n4 4 G\xEA\x9C\r\n");
    writeFile(base("Notes") + ".txb", "aaaab");
    makeFile(folder.file("stub"), "STUB");
    const std::string out = folder.file("out");
    const std::string head =
        "velmora-cli: Input past end of file (62)\n" + base("Notes") + ".txb\n";
    const CliRun r = run({"export", "exe", base("Notes"), out, "--stub", folder.file("stub")});
    EXPECT_EQ(r.code, 1);
    // After the failure code and the body file's path comes the title of the note being written,
    // converted from Windows-1250 to UTF-8.
    EXPECT_EQ(r.errors, head + "G\xC4\x99\xC5\x9B\n"); // the title as UTF-8
    // The failed run leaves no partial output file.
    EXPECT_FALSE(fileExists(out)) << "a cut export is removed";
    const CliRun raw =
        run({"--raw", "export", "exe", base("Notes"), out, "--stub", folder.file("stub")});
    EXPECT_EQ(raw.code, 1);
    // With --raw the same message prints the title's bytes unconverted.
    EXPECT_EQ(raw.errors, head + "G\xEA\x9C\n"); // the title's own bytes
}

// Replacing the output starts by removing it: an output that is the stub
// would leave a file of notes without the program.
TEST_F(CliCollections, ExportExeRefusesToWriteOverItsStub) {
    writeCollection(base("Notes"), {{"a", "x"}});
    makeFile(folder.file("bin/Dravik"), "DRAVIK", 0755);
    // This local Dravik has different bytes, so the last row's check shows which file the relative
    // path "./Dravik" reached.
    makeFile(folder.file("Dravik"), "LOCAL DRAVIK", 0755);
    // The "sub" folder has to exist so that sub/../bin/Dravik resolves to bin/Dravik.
    std::filesystem::create_directory(folder.file("sub"));
    const std::string dravik = folder.file("bin/Dravik");
    // Changing the current folder makes "./Dravik" name folder/Dravik.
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
        // The refusal names the output as it was typed, such as "./Dravik" or the unnormalized
        // sub/.. path, yet it detects the same file behind each spelling.
        EXPECT_EQ(r.errors,
                  "velmora-cli: The output file is the stub itself (58)\n" + row.out + "\n");
        // The stub keeps both its bytes and its 0755 mode, so it was never opened for writing or
        // removed.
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
    // The empty exe export is the one-byte stub followed by a trailer whose length fields are both
    // zero, 9 bytes in all.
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
    // There is no trailer, so the import falls back to the older layout and reads records from
    // byte 9216. "zeta" stays ahead of "Alpha", which shows that file order is kept, not sorted.
    writeFile(file, std::string(9216, '\x90') + record("zeta", "first\r\n") + record("Alpha", ""));
    const CliRun r = run({"import", file, base("Back")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "older layout\n2 notes\n");
    EXPECT_EQ(readFile(base("Back") + ".txb"), "first\r\n");
    // The bodies are packed in file order: zeta at offset 0 with its 7 bytes, and Alpha at offset
    // 7 with length 0.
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
    // This snapshot is compared after each row to prove that a failed --replace import leaves the
    // existing collection unchanged.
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
            // Each message gives the layout tried first, then the read failure with the file's
            // path, then a reason that depends on the layout.
            EXPECT_EQ(r.errors, row.layout + "\nvelmora-cli: Input past end of file (62)\n" + file +
                                    "\nnot imported: " + row.reason + "\n");
        }
        // Even "one", which was read before the failure, is not saved in either target.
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
    // Forty notes of sixteen lines make the body file longer than 9216 bytes (asserted below), so
    // the older layout's length test passes and its record check is what refuses the file.
    for (int i = 0; i < 40; ++i) {
        std::string body;
        for (int line = 0; line < 16; ++line)
            body += "Line " + std::to_string(line) + " of note " + std::to_string(i) + "\r\n";
        notes.push_back({"note " + std::to_string(i), body});
    }
    writeCollection(base("Source"), notes);
    ASSERT_GT(std::filesystem::file_size(base("Source") + ".txb"), 9216u);

    std::string text;
    // At roughly 35 bytes a line, 400 lines also go past byte 9216.
    for (int line = 0; line < 400; ++line)
        text += "A line of plain text, number " + std::to_string(line) + ".\n";
    makeFile(folder.file("notes.txt"), text);

    // A program of this system, and an export with it as the stub that a
    // copy cut short by one byte.
    const std::string program = folder.file("true");
    // Copying a real executable gives a file longer than 9216 bytes that has no trailer. The
    // import names it as a program in its refusal.
    ASSERT_TRUE(std::filesystem::copy_file("/bin/true", program));
    ASSERT_GT(std::filesystem::file_size(program), 9216u);
    const std::string cut = folder.file("cut.exe");
    ASSERT_EQ(run({"export", "exe", base("Source"), cut, "--stub", program}).code, 0);
    // Dropping the last byte moves "qoex" to 7 bytes before the end, and the message reports
    // exactly that count.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);

    makeFile(folder.file("blank lines"), std::string(10, '\n'));

    const std::string noTrailer = "no \"qoex\" trailer at the end";
    // Text read as records: the first title length (two letters) reaches
    // past the end of the file.
    auto pastTheEnd = [&](const std::string &file) {
        // At byte 9216 both text files hold letters, and these letters read as a title length run
        // past the end of the file.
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
    // The collection that a --replace import would overwrite.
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
        // These removals clear the previous row's files, and remove does nothing when a file is
        // absent.
        std::filesystem::remove(back + ".ind");
        std::filesystem::remove(back + ".txb");
        if (row.ind)
            writeFile(back + ".ind", formatIndexLine({0, 2, "mine"}));
        if (row.txb)
            writeFile(back + ".txb", "my");

        const CliRun refused = run({"import", out, back});
        EXPECT_EQ(refused.code, 1);
        // When both files exist, the message names .ind, so the index is checked before the body
        // file.
        EXPECT_EQ(refused.errors, "velmora-cli: " + back + row.existing +
                                      " exists; --replace replaces the collection\n");
        EXPECT_EQ(fileExists(back + ".ind"), row.ind);
        EXPECT_EQ(fileExists(back + ".txb"), row.txb);
        // The files that existed keep their contents, and the ones that did not still do not
        // exist.
        EXPECT_EQ(row.ind ? readFile(back + ".ind") : "",
                  row.ind ? formatIndexLine({0, 2, "mine"}) : "");
        EXPECT_EQ(row.txb ? readFile(back + ".txb") : "", row.txb ? "my" : "");

        const CliRun replaced = run({"import", out, back, "--replace"});
        EXPECT_EQ(replaced.code, 0);
        // With --replace, every mix of existing files is replaced by the imported note.
        EXPECT_EQ(replaced.errors, "qoex\n1 notes\n");
        EXPECT_EQ(readCollection(back), (std::vector<Note>{{"new", "fresh"}}));
    }
    // A collection that is not there needs no leave.
    const CliRun fresh = run({"import", out, base("Fresh")});
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(readCollection(base("Fresh")), (std::vector<Note>{{"new", "fresh"}}));
    // The usage text lists --replace as part of the import syntax.
    EXPECT_NE(cliUsage().find("import FILE BASE [--replace]"), std::string::npos);
}

// An index line ends at CR or LF: a title holding them would split into
// entries of its own. Each such byte is stored as a blank, and counted.
TEST_F(CliCollections, ImportedTitlesWithLineBreaksInjectNoEntries) {
    // Stored raw, this title would put "0 5 injected" on an index line of its own and create an
    // extra entry.
    const std::string records = record("first\r\n0 5 injected", "one") + record("second", "two");
    const std::string file = folder.file("in.exe");
    writeFile(file, "S" + records + "qoex" + int16le(records.size()) + int16le(0));

    const CliRun r = run({"import", file, base("Back")});
    EXPECT_EQ(r.code, 0);
    // CR and LF each become a blank, giving two blanks in "first  0 5 injected". The count is 1,
    // so it counts titles, not bytes.
    EXPECT_EQ(r.errors, "qoex\n2 notes\nTitles saved with a blank for each CR or LF: 1\n");
    EXPECT_EQ(readCollection(base("Back")),
              (std::vector<Note>{{"first  0 5 injected", "one"}, {"second", "two"}}));
    EXPECT_EQ(run({"list", base("Back")}).output, "first  0 5 injected\nsecond\n");
    const CliRun check = run({"check", base("Back")});
    EXPECT_EQ(check.code, 0);
    // "one" and "two" make the 6 bytes, so no phantom entry points into the body file.
    EXPECT_EQ(check.output, "2 notes  6 bytes  0 unused\n");
}

TEST_F(CliCollections, ImportRefusesAMissingOrTooShortFile) {
    const std::string file = folder.file("f.exe");
    const CliRun missing = run({"import", file, base("Back")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.errors, "No such file:\n" + file + "\n");

    // Files shorter than 8 bytes cannot hold a trailer and are refused with their length, before
    // any layout is tried.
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

} // namespace
} // namespace velmora
