// runCli: every command on Windows-1250 bytes (--raw) and on UTF-8, the
// messages on standard error, and the usage errors.
#include "cli/cli.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct CliRun {
    int code;
    std::string output;
    std::string errors;
};

CliRun run(const std::vector<std::string> &args, std::string_view input) {
    // The text tools need nothing from outside: no clock, no terminal.
    const CliEnvironment env;
    // runCli must replace what the strings held, never append to it.
    CliRun r{-1, "stale output", "stale errors"};
    r.code = runCli(args, input, r.output, r.errors, env);
    return r;
}

struct Row {
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::string errors;
};

void expectRows(const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        std::string call;
        for (const std::string &a : row.args)
            call += a + " ";
        SCOPED_TRACE(call);
        const CliRun r = run(row.args, row.input);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, row.output);
        EXPECT_EQ(r.errors, row.errors);
    }
}

const std::string kCrCrLfMessage = "\"13 13 10\" converted to \"13 10\"\n";

// --- Windows-1250 bytes as stored --------------------------------------------

TEST(CliTest, RawEveryCommand) {
    expectRows({
        // Ą ą Ś ś Ź ź between the Windows and ISO code pages.
        {{"--raw", "convert", "win-iso"},
         "\xA5\xB9 \x8C\x9C \x8F\x9F",
         "\xA1\xB1 \xA6\xB6 \xAC\xBC",
         "6 characters replaced\n"},
        {{"--raw", "convert", "iso-win"},
         "\xA1\xB1 \xA6\xB6 \xAC\xBC",
         "\xA5\xB9 \x8C\x9C \x8F\x9F",
         "6 characters replaced\n"},
        {{"--raw", "convert", "win-iso"}, "\xC6\xEA", "\xC6\xEA", "0 characters replaced\n"},
        {{"--raw", "convert", "fix-aa"}, "\x9A x \xBC", "\xB9 x \xA5", "2 characters replaced\n"},
        {{"--raw", "convert", "win-iso"}, "", "", "0 characters replaced\n"},
        // Case over the whole text, the first and last byte included; micro
        // sign and sharp s have no partner.
        {{"--raw", "convert", "ucase"},
         "za\xBF\xF3\xB3\xE6\r\n\xB5\xDF q",
         "ZA\xAF\xD3\xA3\xC6\r\n\xB5\xDF Q",
         ""},
        {{"--raw", "convert", "lcase"},
         "ZA\xAF\xD3\xA3\xC6\r\n\xB5\xDF Q",
         "za\xBF\xF3\xB3\xE6\r\n\xB5\xDF q",
         ""},
        {{"--raw", "convert", "ucase"}, "", "", ""},
        // ą and ć as entities, as UTF-7 and as UTF-8 read byte by byte.
        {{"--raw", "repair", "entities"}, "&#261;x&#263;", "\xB9x\xE6", "2 characters converted\n"},
        {{"--raw", "repair", "utf7"},
         "a +AQU-b",
         "a \xB9"
         "b",
         "1 strings converted\n"},
        {{"--raw", "repair", "utf8"}, "\xC4\x87!", "\xE6!", "1 characters converted\n"},
        {{"--raw", "repair", "utf8"}, "", "", "0 characters converted\n"},
        {{"--raw", "repair", "utf7"}, "", "", "0 strings converted\n"},
        // The automatic repair says what it undid, or that there was nothing.
        {{"--raw", "repair", "auto"},
         "\xC5\xBC\xC3\xB3\xC5\x82w",
         "\xBF\xF3\xB3w",
         "UTF-8 read as Windows-1250: 3 characters\n"},
        {{"--raw", "repair", "auto"}, "\xBF\xF3\xB3w", "\xBF\xF3\xB3w", "nothing to repair\n"},
        {{"--raw", "repair", "auto"}, "", "", "nothing to repair\n"},
        // The line tools.
        {{"--raw", "lines", "trim"}, "  a  \r\n b", "a\r\nb\r\n", ""},
        {{"--raw", "lines", "trim"}, "", "\r\n", ""},
        {{"--raw", "lines", "strip"}, ">>> quoted\r\na > b", " quoted\r\na > b\r\n", ""},
        {{"--raw", "lines", "parg"},
         "line one\r\nline two\r\n\r\nnext.",
         "line one line two\r\n\r\nnext.",
         ""},
        {{"--raw", "lines", "parg"}, "A first. B\r\nsecond? yes", "A first.  B second?  yes", ""},
        {{"--raw", "lines", "1313"}, "x\r\r\ny\r\r\n", "x\r\ny\r\n", "2\n" + kCrCrLfMessage},
        {{"--raw", "lines", "1313"}, "x\r\ny", "x\r\ny", "0\n" + kCrCrLfMessage},
        // Replace: exact, no overlaps, replaced text not scanned again.
        {{"--raw", "replace", "ab", "x"}, "aaabab", "aaxx", "2\nab\nreplaced with\nx\n"},
        {{"--raw", "replace", "aa", "a"}, "aaaa", "aa", "2\naa\nreplaced with\na\n"},
        {{"--raw", "replace", "a", "aa"}, "aXa", "aaXaa", "2\na\nreplaced with\naa\n"},
        {{"--raw", "replace", "ab", ""}, "abcab", "c", "2\nab\nreplaced with\n\n"},
        {{"--raw", "replace", "", "x"}, "abc", "abc", "0\n\nreplaced with\nx\n"},
        {{"--raw", "replace", "\xB9", "\xA5"},
         "\xA5\xB9",
         "\xA5\xA5",
         "1\n\xB9\nreplaced with\n\xA5\n"},
        // After the command every argument is an operand, even one like an option.
        {{"--raw", "replace", "--raw", "-h"},
         "a --raw b",
         "a -h b",
         "1\n--raw\nreplaced with\n-h\n"},
    });
}

TEST(CliTest, RawKeepsEveryByteItDoesNotChange) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // No CR CR LF and nothing to replace: all 256 bytes, NUL and the five
    // undefined codes among them, come back as they went in.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--raw", "lines", "1313"}, {"--raw", "replace", "zz", "y"}}) {
        const CliRun r = run(args, all);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, all);
    }
    const std::string withNul("a\0b\r\r\n\0", 7);
    EXPECT_EQ(run({"--raw", "lines", "1313"}, withNul).output, std::string("a\0b\r\n\0", 6));
}

// --- UTF-8 at the edge ---------------------------------------------------------

// The Polish letters and others in UTF-8.
const std::string kAOgonek = "\xC4\x85";                                // ą
const std::string kAOgonekUpper = "\xC4\x84";                           // Ą
const std::string kEOgonek = "\xC4\x99";                                // ę
const std::string kCAcute = "\xC4\x87";                                 // ć
const std::string kZakolcaLower = "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"; // zażółć
const std::string kZakolcaUpper = "ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86"; // ZAŻÓŁĆ

TEST(CliTest, Utf8EveryCommand) {
    expectRows({
        // Ą ą Ś ś Ź ź; the ISO codes read as Windows-1250 are ˇ ± ¦ ¶ ¬ Ľ.
        {{"convert", "win-iso"},
         "\xC4\x84\xC4\x85 \xC5\x9A\xC5\x9B \xC5\xB9\xC5\xBA",
         "\xCB\x87\xC2\xB1 \xC2\xA6\xC2\xB6 \xC2\xAC\xC4\xBD",
         "6 characters replaced\n"},
        {{"convert", "iso-win"},
         "\xCB\x87\xC2\xB1 \xC2\xA6\xC2\xB6 \xC2\xAC\xC4\xBD",
         "\xC4\x84\xC4\x85 \xC5\x9A\xC5\x9B \xC5\xB9\xC5\xBA",
         "6 characters replaced\n"},
        // š and Ľ become ą and Ą.
        {{"convert", "fix-aa"},
         "\xC5\xA1 \xC4\xBD",
         kAOgonek + " " + kAOgonekUpper,
         "2 characters replaced\n"},
        {{"convert", "ucase"}, kZakolcaLower, kZakolcaUpper, ""},
        {{"convert", "lcase"}, kZakolcaUpper, kZakolcaLower, ""},
        {{"repair", "entities"}, "&#261;", kAOgonek, "1 characters converted\n"},
        {{"repair", "utf7"}, "+AQU-", kAOgonek, "1 strings converted\n"},
        {{"repair", "auto"}, "&#261;", kAOgonek, "numeric entities: 1 characters\n"},
        // "Ä‡": the UTF-8 bytes of ć shown as Windows-1250.
        {{"repair", "utf8"}, "\xC3\x84\xE2\x80\xA1", kCAcute, "1 characters converted\n"},
        {{"lines", "trim"}, "  " + kAOgonek + "  ", kAOgonek + "\r\n", ""},
        {{"lines", "strip"}, "> " + kAOgonek, " " + kAOgonek + "\r\n", ""},
        {{"lines", "parg"}, kAOgonek + "\r\n" + kEOgonek, kAOgonek + " " + kEOgonek, ""},
        {{"lines", "1313"}, kAOgonek + "\r\r\n", kAOgonek + "\r\n", "1\n" + kCrCrLfMessage},
        // The arguments and the message are UTF-8 too.
        {{"replace", kAOgonek, kEOgonek},
         "z" + kAOgonek + "b " + kAOgonek + kAOgonekUpper,
         "z" + kEOgonek + "b " + kEOgonek + kAOgonekUpper,
         "2\n" + kAOgonek + "\nreplaced with\n" + kEOgonek + "\n"},
    });
}

std::string replacedLine(int count) {
    return "velmora-cli: " + std::to_string(count) +
           " characters outside Windows-1250 (or bytes not UTF-8) replaced by \"?\"\n";
}

// What has no Windows-1250 code becomes "?", and one line on standard error
// says how many, before the tool's own message.
TEST(CliTest, Utf8OutsideWindows1250BecomesQuestionMarkAndIsCounted) {
    expectRows({
        // Cyrillic zhe, an emoji (four bytes, one character) and a stray
        // byte have no Windows-1250 code; the euro sign has one.
        {{"convert", "ucase"},
         "\xD0\xB6\xF0\x9F\x98\x80\xE2\x82\xAC" + kAOgonek + "\xFF",
         "??\xE2\x82\xAC" + kAOgonekUpper + "?",
         replacedLine(3)},
        // The argument goes through the same bridge: zhe searches for "?".
        // The input's own "?" is no replaced character.
        {{"replace", "\xD0\xB6", "x"}, "a?b", "axb", replacedLine(1) + "1\n?\nreplaced with\nx\n"},
        // A Windows-1250 byte is not UTF-8: without --raw it is a stray byte.
        {{"convert", "ucase"}, "\xB9", "?", replacedLine(1)},
        {{"repair", "entities"},
         "\xB9&#261;",
         "?" + kAOgonek,
         replacedLine(1) + "1 characters converted\n"},
        // Question marks of the text itself are not counted.
        {{"convert", "ucase"}, "??a?", "??A?", ""},
        // With --raw nothing is converted, so nothing is replaced.
        {{"--raw", "convert", "ucase"}, "\xB9?", "\xA5?", ""},
    });
}

TEST(CliTest, Utf8KeepsNulAndLineBreaks) {
    const std::string in("a\0"
                         "\xC4\x85\r\r\n\n",
                         8);
    const CliRun r = run({"lines", "1313"}, in);
    EXPECT_EQ(r.output, std::string("a\0"
                                    "\xC4\x85\r\n\n",
                                    7));
}

// --- help and usage errors -----------------------------------------------------

TEST(CliTest, HelpPrintsUsageListingEveryCommand) {
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--raw", "--help"}, {"-h", "no-such-command"}}) {
        const CliRun r = run(args, "ignored");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, cliUsage());
        EXPECT_EQ(r.errors, "");
    }
    const std::string usage = cliUsage();
    for (const char *command : {"velmora-cli [--raw] [--access-word-file FILE] COMMAND",
                                "convert win-iso",
                                "convert iso-win",
                                "convert fix-aa",
                                "convert lcase",
                                "convert ucase",
                                "repair entities",
                                "repair utf7",
                                "repair utf8",
                                "lines trim",
                                "lines strip",
                                "lines parg",
                                "lines 1313",
                                "replace FROM TO",
                                "list COLLECTION",
                                "show COLLECTION TITLE",
                                "export text-all COLLECTION OUT",
                                "export utf16-all COLLECTION OUT",
                                "export exe COLLECTION OUT [--stub PATH]",
                                "import FILE BASE [--replace]",
                                "pack COLLECTION",
                                "check COLLECTION",
                                "add COLLECTION TITLE",
                                "generate COLLECTION TITLE [--overwrite] [--keep-work-files] "
                                "[--max-output-mb N]",
                                "--raw",
                                "--access-word-file FILE",
                                "--help"})
        EXPECT_NE(usage.find(command), std::string::npos) << command;
    EXPECT_TRUE(usage.ends_with("\n"));
}

// Exit code 2 is a wrong argument, and for generate also a failure that
// stopped the generator; the help says both.
TEST(CliTest, HelpTellsBothMeaningsOfExitCodeTwo) {
    // Read as one line: where the text breaks is no matter.
    std::string usage = cliUsage();
    std::replace(usage.begin(), usage.end(), '\n', ' ');
    const size_t exit = usage.find("Exit status: 0 done, 1 the command failed, 2 wrong arguments.");
    ASSERT_NE(exit, std::string::npos);
    EXPECT_NE(usage.find("2 also when a failure stopped the generator", exit), std::string::npos);
    EXPECT_NE(usage.find("--max-output-mb megabytes (1024 without it)"), std::string::npos);
}

TEST(CliTest, UsageErrors) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{}, "missing command"},
        {{"--raw"}, "missing command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"Convert", "ucase"}, "unknown command 'Convert'"},
        {{"--bogus", "convert", "ucase"}, "unknown option '--bogus'"},
        {{"-"}, "unknown option '-'"},
        {{"convert"}, "'convert' needs one of win-iso|iso-win|fix-aa|lcase|ucase"},
        {{"repair"}, "'repair' needs one of entities|utf7|utf8|auto"},
        {{"lines"}, "'lines' needs one of trim|strip|parg|1313"},
        {{"convert", "upper"}, "unknown subcommand 'upper' of 'convert'"},
        {{"lines", "1414"}, "unknown subcommand '1414' of 'lines'"},
        {{"convert", "ucase", "x"},
         "wrong number of arguments for 'convert ucase': expected none, got 1"},
        // Options come before the command.
        {{"convert", "ucase", "--raw"},
         "wrong number of arguments for 'convert ucase': expected none, got 1"},
        {{"replace"}, "wrong number of arguments for 'replace FROM TO': expected FROM TO, got 0"},
        {{"replace", "a"},
         "wrong number of arguments for 'replace FROM TO': expected FROM TO, got 1"},
        {{"replace", "a", "b", "c"},
         "wrong number of arguments for 'replace FROM TO': expected FROM TO, got 3"},
        // The collection commands.
        {{"export"}, "'export' needs one of text-all|utf16-all|exe"},
        {{"export", "html", "C", "OUT"}, "unknown subcommand 'html' of 'export'"},
        {{"list"}, "wrong number of arguments for 'list COLLECTION': expected COLLECTION, got 0"},
        {{"show", "C"},
         "wrong number of arguments for 'show COLLECTION TITLE': expected "
         "COLLECTION TITLE, got 1"},
        {{"add", "C", "title", "body"},
         "wrong number of arguments for 'add COLLECTION TITLE': "
         "expected COLLECTION TITLE, got 3"},
        {{"import", "FILE"},
         "wrong number of arguments for 'import FILE BASE [--replace]': expected FILE BASE "
         "[--replace], got 1"},
        // "--replace" only after the operands of "import", and once.
        {{"import", "FILE", "BASE", "--force"},
         "wrong number of arguments for 'import FILE BASE [--replace]': expected FILE BASE "
         "[--replace], got 3"},
        {{"import", "FILE", "BASE", "--replace", "--replace"},
         "wrong number of arguments for 'import FILE BASE [--replace]': expected FILE BASE "
         "[--replace], got 4"},
        {{"pack", "C", "--replace"},
         "wrong number of arguments for 'pack COLLECTION': expected COLLECTION, got 2"},
        // "--stub" takes a path, and only "export exe" takes it.
        {{"export", "exe", "C", "OUT", "--stub"},
         "wrong number of arguments for 'export exe COLLECTION OUT [--stub PATH]': expected "
         "COLLECTION OUT [--stub PATH], got 3"},
        {{"export", "exe", "C", "OUT", "--stem", "PATH"},
         "wrong number of arguments for 'export exe COLLECTION OUT [--stub PATH]': expected "
         "COLLECTION OUT [--stub PATH], got 4"},
        {{"export", "text-all", "C", "OUT", "--stub", "PATH"},
         "wrong number of arguments for 'export text-all COLLECTION OUT': expected COLLECTION "
         "OUT, got 4"},
        {{"--access-word-file"}, "option '--access-word-file' needs a file name"},
        // "--max-output-mb" takes a value, once.
        {{"generate", "C", "T", "--max-output-mb"},
         "wrong number of arguments for 'generate COLLECTION TITLE [--overwrite] "
         "[--keep-work-files] [--max-output-mb N]': expected COLLECTION TITLE [--overwrite] "
         "[--keep-work-files] [--max-output-mb N], got 3"},
        {{"generate", "C", "T", "--max-output-mb", "1", "--max-output-mb", "2"},
         "wrong number of arguments for 'generate COLLECTION TITLE [--overwrite] "
         "[--keep-work-files] [--max-output-mb N]': expected COLLECTION TITLE [--overwrite] "
         "[--keep-work-files] [--max-output-mb N], got 6"},
    };
    for (const auto &[args, error] : rows) {
        SCOPED_TRACE(error);
        const CliRun r = run(args, "text");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, "velmora-cli: " + error + "\n" + cliUsage());
    }
}

TEST(CliTest, ReadsInputOnlyToRunATool) {
    EXPECT_TRUE(cliReadsInput({"convert", "ucase"}));
    EXPECT_TRUE(cliReadsInput({"--raw", "replace", "a", "b"}));
    EXPECT_FALSE(cliReadsInput({"--help"}));
    EXPECT_FALSE(cliReadsInput({}));
    EXPECT_FALSE(cliReadsInput({"convert", "upper"}));
    EXPECT_FALSE(cliReadsInput({"replace", "a"}));
    // Of the collection commands only "add" reads a text.
    EXPECT_TRUE(cliReadsInput({"add", "C", "title"}));
    EXPECT_TRUE(cliReadsInput({"--access-word-file", "w", "add", "C", "title"}));
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"list", "C"},
                                               {"show", "C", "T"},
                                               {"export", "exe", "C", "OUT", "--stub", "S"},
                                               {"import", "F", "B"},
                                               {"pack", "C"},
                                               {"check", "C"}})
        EXPECT_FALSE(cliReadsInput(args)) << args[0];
}

} // namespace
} // namespace velmora
