// The help program VelmoraHelp as the build makes it from docs/help: Dravik
// with one note per help file behind it, each titled by its file's first
// line, in the order of the note list.
#include "cli/collection_commands.h"
#include "store/self_exec.h"
#include "support/temp_folder.h"
#include "texttools/title_order.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velmora {
namespace {

struct HelpFile {
    std::string name;
    std::string text; // UTF-8, as written
};

/// Whether `name` is a help note's file, NN-name.txt; the folder also holds
/// the build script CMakeLists.txt, which is none.
bool isHelpNote(const std::string &name) {
    return std::regex_match(name, std::regex("[0-9][0-9]-[a-z0-9-]+\\.txt"));
}

std::vector<HelpFile> helpFiles() {
    std::vector<HelpFile> files;
    for (const auto &entry : std::filesystem::directory_iterator(VELMORA_HELP_NOTES)) {
        const std::string name = entry.path().filename().string();
        if (isHelpNote(name))
            files.push_back({name, test::readFile(entry.path())});
    }
    std::sort(files.begin(), files.end(),
              [](const HelpFile &a, const HelpFile &b) { return a.name < b.name; });
    return files;
}

// The note a help file makes: the first line is the title, the rest the
// body without the line ends at its end, in Windows-1250 with CR LF.
NoteRecord noteOf(const HelpFile &file) {
    const size_t end = file.text.find('\n');
    std::string body = file.text.substr(end + 1);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    return {utf8ToWin1250(file.text.substr(0, end)), cli::crLfLineEnds(utf8ToWin1250(body))};
}

TEST(HelpProgram, HoldsOneNotePerHelpFileInListOrder) {
    const std::vector<HelpFile> files = helpFiles();
    ASSERT_GT(files.size(), 40u);
    std::vector<NoteRecord> expected;
    for (const HelpFile &file : files)
        expected.push_back(noteOf(file));
    std::stable_sort(
        expected.begin(), expected.end(),
        [](const NoteRecord &a, const NoteRecord &b) { return titleLess(a.title, b.title); });

    const SelfExecContents help = readSelfExecutable(VELMORA_HELP_FILE, false);
    EXPECT_TRUE(help.hasTrailer);
    EXPECT_FALSE(help.failure.has_value()) << help.failure->message();
    // Every note is one of the folder's help notes: nothing else there (the
    // build script) becomes a note.
    for (const NoteRecord &note : help.notes) {
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [&](const NoteRecord &n) { return n.title == note.title; }))
            << "a note that is no help file: " << note.title;
    }
    ASSERT_EQ(help.notes.size(), files.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(help.notes[i], expected[i]);
    }

    // The first note the viewer shows is the overview.
    EXPECT_EQ(help.notes.front().title, "About: the Velmora suite");
    const auto cli = std::find_if(help.notes.begin(), help.notes.end(), [](const NoteRecord &n) {
        return n.title == "Command line: velmora-cli";
    });
    ASSERT_NE(cli, help.notes.end());
    EXPECT_NE(cli->body.find("export exe COLLECTION OUT [--stub PATH]"), std::string::npos);
}

TEST(HelpProgram, IsDravikWithTheNotesBehindIt) {
    const std::string help = test::readFile(VELMORA_HELP_FILE);
    // The build copies the viewer without its symbols when it can.
    const bool stripped = std::filesystem::exists(VELMORA_HELP_STUB);
    const std::string dravik = test::readFile(stripped ? VELMORA_HELP_STUB : VELMORA_DRAVIK_FILE);
    ASSERT_FALSE(dravik.empty());
    ASSERT_GT(help.size(), dravik.size() + 8);
    EXPECT_TRUE(help.compare(0, dravik.size(), dravik) == 0);
    struct stat st {};
    ASSERT_EQ(::stat(VELMORA_HELP_FILE, &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST(HelpProgram, HelpFilesAreUniqueTitledWindows1250Text) {
    std::vector<std::string> titles;
    for (const HelpFile &file : helpFiles()) {
        SCOPED_TRACE(file.name);
        // Every character survives the trip to Windows-1250 and back.
        EXPECT_EQ(win1250ToUtf8(utf8ToWin1250(file.text)), file.text);
        const NoteRecord note = noteOf(file);
        EXPECT_FALSE(note.title.empty());
        EXPECT_EQ(note.title, std::string(trimBlanks(note.title)));
        EXPECT_FALSE(note.body.empty());
        EXPECT_LE(note.body.size(), static_cast<size_t>(kMaxRecordBody));
        titles.push_back(note.title);
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end());
}

} // namespace
} // namespace velmora
