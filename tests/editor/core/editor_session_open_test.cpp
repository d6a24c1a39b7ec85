// The editor session opening a collection: the name, the access word, files
// that are no collection or cannot be opened, a note outside its body file.
#include "session_fixture.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace velmora::test {
namespace {

TEST_F(SessionTest, OpeningShowsTheFirstTitleInOrderAsUnchanged) {
    // Notes are listed ordered by title, so "Ala" comes first. "(1) 6" is position 1 and the 6
    // characters of "A body".
    open({{"zebra", "Z body"}, {"Ala", "A body"}});
    EXPECT_EQ(view.collectionsOpened, 1);
    EXPECT_EQ(session.collectionBase(), base());
    EXPECT_EQ(session.collectionName(), "Notes");
    EXPECT_EQ(view.fileLabel, "2 notes");
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(view.titleBox, "Ala");
    EXPECT_EQ(view.textBox, "A body");
    EXPECT_EQ(view.sizeLabel, "(1) 6");
    EXPECT_EQ(session.currentIndex(), 0);
    EXPECT_FALSE(session.textChanged());
}

TEST_F(SessionTest, OpeningAnEmptyCollectionClearsTheNote) {
    view.titleBox = "old";
    view.textBox = "old text";
    view.sizeLabel = "(1) 8";
    // A bare name is taken in the current folder. Opening it creates the index file when it is
    // missing.
    ASSERT_TRUE(session.loadFiles("Notes")); // in the current folder, created
    EXPECT_EQ(session.collectionBase(), base());
    EXPECT_TRUE(std::filesystem::exists(base() + ".ind"));
    EXPECT_EQ(view.titleBox, "");
    EXPECT_EQ(view.textBox, "");
    EXPECT_EQ(view.sizeLabel, "");
    EXPECT_EQ(session.currentIndex(), -1);
    EXPECT_FALSE(session.textChanged());
}

TEST_F(SessionTest, TheAccessWordDecidesWhetherTheProgramGoesOn) {
    // A first body beginning with '*' asks for the word after the star in a masked input. Only an
    // exact answer lets the program go on.
    struct Row {
        const char *firstBody;
        std::optional<Text> answer; // nothing: no question
        bool goesOn;
    };
    const Row rows[] = {
        {"no star", std::nullopt, true},
        {"*Sezam", "Sezam", true},
        {"*Sezam", "sezam", false}, // case counts
        {"*Sezam", "", false},      // Cancel
        {"*", "", true},            // a lone star has the empty word
        {" *Sezam", std::nullopt, true},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.firstBody);
        // Each row gets its own collection, so no row reads another row's files.
        const std::string name = base("c" + std::to_string(n++));
        writeCollection(name, {{"a", row.firstBody}, {"b", "text"}});
        if (row.answer)
            dialogs.expectMaskedInput("Virus encountered...", *row.answer, Text(),
                                      Text("Warning!"));
        EXPECT_EQ(session.loadFiles(name), row.goesOn);
        // The question comes with the first note already on display, whatever the answer.
        EXPECT_EQ(view.textBox, row.firstBody); // asked with the note on display
        dialogs.verifyDone();
    }
}

TEST_F(SessionTest, AWrongExtensionEndsTheProgramAndCreatesNothing) {
    dialogs.expectMessage("notes.txt\nis not .ind or .txb", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // The extension is checked before anything is created, so no notes.ind appears.
    EXPECT_FALSE(session.loadFiles("notes.txt"));
    EXPECT_FALSE(session.hasCollection());
    EXPECT_EQ(view.collectionsOpened, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("notes.ind")));
}

TEST_F(SessionTest, AFileThatIsNoCollectionEndsTheStartButKeepsAnOpenCollection) {
    const std::string foreign = folder.file("book.ind");
    // This file uses the .ind extension, but its lines do not have the offset, length, title form.
    const std::string latex = "\\begin{theindex}\n  \\item alpha, 1\n\\end{theindex}\n";
    writeFile(foreign, latex);
    const Text refusal = "Not a collection of notes: the file's lines are not index lines "
                         "(offset, length, title), and no body file was created beside it (321)\n" +
                         foreign;

    dialogs.expectMessage(refusal, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    // At start-up, a refusal ends the program, so false is returned.
    EXPECT_FALSE(session.loadFiles(foreign)) << "at start-up";
    EXPECT_FALSE(session.hasCollection());

    open({{"a", "first"}});
    dialogs.expectMessage(refusal, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    // With a collection open, the session goes on with it. No body file is created and the foreign
    // file is left untouched.
    EXPECT_TRUE(session.loadFiles(foreign)) << "with a collection open";
    EXPECT_EQ(session.collectionBase(), base());
    EXPECT_EQ(view.textBox, "first");
    EXPECT_EQ(view.collectionsOpened, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.file("book.txb")));
    EXPECT_EQ(readFile(foreign), latex);
}

TEST_F(SessionTest, ACollectionThatCannotBeOpenedIsTakenOnlyWhenNoneIsOpen) {
    const std::string missing = folder.file("no folder/Lost");
    // The folder is missing, so the lock file cannot be opened and the error is ENOENT.
    const Text failure = failureText(ENOENT, missing + ".lock");

    dialogs.expectMessage(failure, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    // With no collection open, the missing one is still taken as the collection base, with an
    // empty list.
    EXPECT_TRUE(session.loadFiles(missing));
    EXPECT_EQ(session.collectionBase(), missing) << "the window always names a collection";
    EXPECT_EQ(view.rows, 0);

    open({{"a", "first"}});
    dialogs.expectMessage(failure, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    // With a collection open, the failed one is not taken, and the open collection and its note
    // stay.
    EXPECT_TRUE(session.loadFiles(missing));
    EXPECT_EQ(session.collectionBase(), base());
    EXPECT_EQ(view.rows, 1);
    EXPECT_EQ(view.textBox, "first");
}

TEST_F(SessionTest, ANoteOutsideTheBodyFileIsReportedOverAnEmptyText) {
    writeFile(base() + ".txb", "short");
    // The first note claims 100 bytes from offset 2 of a 5-byte body file. The second note covers
    // the whole file.
    writeFile(base() + ".ind", "2 100 broken\r\n0 5 fine\r\n");
    view.textBox = "before";
    // The text box is already cleared when the error is reported.
    dialogs.onMessage = [this](const Text &) { EXPECT_EQ(view.textBox, ""); };
    dialogs.expectMessage("Error 62\nInput past end of file\n0", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(session.loadFiles(base()));
    // The title and the size label still come from the index line, and the note is not marked
    // changed.
    EXPECT_EQ(view.titleBox, "broken");
    EXPECT_EQ(view.textBox, "");
    EXPECT_EQ(view.sizeLabel, "(1) 100");
    EXPECT_FALSE(session.textChanged());
    click(1);
    // The next note reads normally, so one broken note does not stop the collection.
    EXPECT_EQ(view.textBox, "short");
}

} // namespace
} // namespace velmora::test
