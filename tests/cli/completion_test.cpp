// The bash completion of velmora-cli, run by bash against the built
// program: it offers what the usage text lists (commands, subcommands,
// options, each command's flags), which it reads from --help, and
// collections by name where a command takes one.
#include "cli/cli.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Words = std::set<std::string>;

// Wraps a word in single quotes for bash, turning each inner quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'; every other byte passes unchanged.
std::string quoted(const std::string &word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// What the completion offers for the command line `words`, the last being
/// the word under the cursor, in `folder`. The first word, "velmora-cli",
/// stands for the program built beside the tests.
Words complete(std::vector<std::string> words, const std::string &folder = ".") {
    words.front() = VELMORA_CLI_PATH;
    test::TempFolder scratch;
    // The script enters the folder and exits with status 1 if it cannot, loads the completion
    // file, then sets COMP_WORDS and COMP_CWORD the way bash sets them at a Tab press before
    // calling _velmora_cli.
    std::string script = "cd " + quoted(folder) + " || exit 1\nsource " +
                         quoted(VELMORA_COMPLETION_FILE) + "\nCOMP_WORDS=(";
    for (const std::string &word : words)
        script += quoted(word) + " ";
    // COMP_CWORD is the index of the last word, the one under the cursor: for {"velmora-cli",
    // "list", ""} it is 2.
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
              "\n_velmora_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    test::writeFile(scratch.file("run.sh"), script);
    std::FILE *bash = popen(("bash " + quoted(scratch.file("run.sh"))).c_str(), "r");
    EXPECT_NE(bash, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    // Reads until fread returns 0; when popen failed the loop is skipped and the pclose check
    // below fails with -1.
    while (bash && (n = std::fread(buffer, 1, sizeof buffer, bash)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(bash ? pclose(bash) : -1, 0);
    Words offered;
    std::istringstream lines(output);
    // With an empty COMPREPLY, printf still prints one empty line; skipping empty lines makes that
    // an empty set.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            offered.insert(line);
    }
    return offered;
}

// Uppercase placeholders such as COLLECTION count as operands; a lowercase word such as exe is not
// an operand, and usageSignatures takes it as the subcommand.
bool isOperandWord(const std::string &word) {
    return word.empty() || word[0] == '[' ||
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

/// One command line of the usage text: "export exe COLLECTION OUT [--stub PATH]".
struct Signature {
    std::string command;
    std::string sub; // empty for a command without subcommands
    // For "export exe COLLECTION OUT [--stub PATH]": command export, sub exe, operands 2, flags
    // {--stub}.
    int operands = 0;
    Words flags;
};

// Only indented lines under "Text tools:" or "Collection commands:" are read; an empty or
// unindented line ends that section.
std::vector<Signature> usageSignatures() {
    std::vector<Signature> signatures;
    std::istringstream lines(cliUsage());
    bool inCommands = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Text tools:" || line == "Collection commands:") {
            inCommands = true;
            continue;
        }
        if (line.empty() || line[0] != ' ') {
            inCommands = false;
            continue;
        }
        if (!inCommands || line.size() < 3 || line[2] == ' ')
            continue; // a summary put on a line of its own
        // The signature runs from column 2 to the first double blank, where the summary starts;
        // with no double blank, find gives npos and substr keeps the rest of the line.
        std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
        Signature s;
        words >> s.command;
        for (std::string word; words >> word;) {
            // "[--stub" has no blank or "]", so find_first_of gives npos and substr(1) keeps
            // "--stub"; "[--force]" gives 8 and keeps the 7 characters "--force".
            if (word.rfind("[--", 0) == 0) {
                s.flags.insert(word.substr(1, word.find_first_of(" ]") - 1));
            } else if (word[0] == '[' || word.back() == ']') {
                continue; // the value of a flag
            } else if (!isOperandWord(word)) {
                s.sub = word;
            } else {
                ++s.operands;
            }
        }
        signatures.push_back(s);
    }
    return signatures;
}

TEST(CliCompletion, OffersTheCommandsAndSubcommandsOfTheUsage) {
    const std::vector<Signature> signatures = usageSignatures();
    ASSERT_GT(signatures.size(), 10u);
    Words commands;
    std::map<std::string, Words> subs;
    for (const Signature &s : signatures) {
        commands.insert(s.command);
        if (!s.sub.empty())
            subs[s.command].insert(s.sub);
    }
    EXPECT_EQ(complete({"velmora-cli", ""}), commands);
    // The global options, and the value "w" taken by --access-word-file, are passed over before
    // the command word is completed.
    EXPECT_EQ(complete({"velmora-cli", "--raw", "--access-word-file", "w", "ex"}), Words{"export"});
    // After "--", words are still completed as commands.
    EXPECT_EQ(complete({"velmora-cli", "--", "li"}), (Words{"lines", "list"}));
    for (const auto &[command, names] : subs) {
        SCOPED_TRACE(command);
        EXPECT_EQ(complete({"velmora-cli", command, ""}), names);
    }
}

TEST(CliCompletion, OffersTheOptionsOfTheUsage) {
    Words options;
    std::istringstream lines(cliUsage());
    bool inOptions = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Options:") {
            inOptions = true;
        } else if (line.empty()) {
            inOptions = false;
        } else if (inOptions && line.rfind("  -", 0) == 0) {
            std::istringstream names(line.substr(2, line.find("  ", 2) - 2));
            for (std::string name; names >> name;) {
                if (name.back() == ',')
                    name.pop_back();
                if (name[0] == '-')
                    options.insert(name);
            }
        }
    }
    // Guards against an empty set, which would make the next check pass vacuously.
    EXPECT_TRUE(options.count("--access-word-file") && options.count("-V"));
    EXPECT_EQ(complete({"velmora-cli", "-"}), options);
}

TEST(CliCompletion, OffersEachCommandsFlagsAfterItsOperands) {
    for (const Signature &s : usageSignatures()) {
        if (s.flags.empty())
            continue;
        SCOPED_TRACE(s.command + " " + s.sub);
        std::vector<std::string> words{"velmora-cli", s.command};
        if (!s.sub.empty())
            words.push_back(s.sub);
        // Each operand is filled with "x" and "--" is the word under the cursor, so completion
        // sees every operand given and a flag being typed.
        words.insert(words.end(), static_cast<size_t>(s.operands), "x");
        words.push_back("--");
        const Words offered = complete(words);
        for (const std::string &flag : s.flags)
            EXPECT_TRUE(offered.count(flag)) << flag;
    }
}

TEST(CliCompletion, OffersCollectionsByNameAndFilesWhereFilesAreNamed) {
    test::TempFolder folder;
    for (const char *file : {"a.ind", "a.txb", "b.ind", "c.txb", "notes.txt"})
        test::writeFile(folder.file(file), "");
    ASSERT_EQ(std::system(("mkdir " + quoted(folder.file("sub"))).c_str()), 0);
    test::writeFile(folder.file("sub/x.ind"), "");
    const std::string at = folder.path();

    // a.ind and a.txb give the single name "a", extensions dropped; folders end in "/" and
    // notes.txt is not offered.
    EXPECT_EQ(complete({"velmora-cli", "list", ""}, at), (Words{"a", "b", "c", "sub/"}));
    EXPECT_EQ(complete({"velmora-cli", "--raw", "generate", "b"}, at), Words{"b"});
    EXPECT_EQ(complete({"velmora-cli", "pack", "sub/"}, at), Words{"sub/x"});
    // The word after exe's collection is the output file, so plain files are offered.
    EXPECT_EQ(complete({"velmora-cli", "export", "exe", "a", "no"}, at), Words{"notes.txt"});
    EXPECT_EQ(complete({"velmora-cli", "import", "no"}, at), Words{"notes.txt"});
    EXPECT_EQ(complete({"velmora-cli", "import", "notes.txt", ""}, at),
              (Words{"a", "b", "c", "sub/"}));
    // The third word of show is a title, so nothing is offered.
    EXPECT_EQ(complete({"velmora-cli", "show", "a", ""}, at), Words{}); // a title
}

} // namespace
} // namespace velmora
