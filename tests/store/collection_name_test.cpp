// Collection names as typed or given on the command line: quotes, the
// extension check and the paths that come out.
#include "store/collection_name.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

TEST(CollectionName, StripQuotesDropsQuotesAndTheBlanksNextToThem) {
    struct Row {
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"notes", "notes"},
        {"\"notes\"", "notes"},
        {"\"  my notes  \"", "my notes"},
        {"\" /data/my notes.ind \"", "/data/my notes.ind"},
        // repeated quotes, each with its blanks
        {"\"\" \" notes \"\"", "notes"},
        // only one end quoted
        {"\" notes", "notes"},
        {"notes \"", "notes"},
        // a quote inside stays; blanks away from a quote stay
        {"my \"best\" notes", "my \"best\" notes"},
        {"  notes  ", "  notes  "},
        {"x \"", "x"},
        // nothing but quotes and blanks
        {"\"", ""},
        {"\" \"", ""},
        {"\"\"", ""},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(stripQuotes(row.in), row.out) << row.in;
}

TEST(CollectionName, NamesBecomeBaseNameAndFolder) {
    struct Row {
        const char *in;
        const char *currentFolder;
        const char *base;
        const char *name;
        const char *dir;
    };
    const Row rows[] = {
        // a bare name lies in the current folder
        {"notes", "/home/u", "/home/u/notes", "notes", "/home/u"},
        {"notes", "/", "/notes", "notes", "/"},
        {"notes", "/home/u/", "/home/u/notes", "notes", "/home/u/"},
        {"my notes", "/home/u", "/home/u/my notes", "my notes", "/home/u"},
        // the extension in any case is cut off
        {"notes.TXB", "/home/u", "/home/u/notes", "notes", "/home/u"},
        {"notes.txb", "/home/u", "/home/u/notes", "notes", "/home/u"},
        {"notes.ind", "/home/u", "/home/u/notes", "notes", "/home/u"},
        {"notes.InD", "/home/u", "/home/u/notes", "notes", "/home/u"},
        // only the last dot starts the extension
        {"x.y.ind", "/home/u", "/home/u/x.y", "x.y", "/home/u"},
        {"x..txb", "/home/u", "/home/u/x.", "x.", "/home/u"},
        // a dot in a folder name is no extension
        {"a.b/notes", "/home/u", "a.b/notes", "notes", "a.b/"},
        {"/data.old/notes", "/home/u", "/data.old/notes", "notes", "/data.old"},
        {"dir.txt/notes.ind", "/home/u", "dir.txt/notes", "notes", "dir.txt/"},
        {"a.b/x.y.txb", "/home/u", "a.b/x.y", "x.y", "a.b/"},
        // with a folder: the folder as given; a separator is added only when
        // the folder part has none
        {"/notes", "/home/u", "/notes", "notes", "/"},
        {"/notes.ind", "/home/u", "/notes", "notes", "/"},
        {"sub/notes", "/home/u", "sub/notes", "notes", "sub/"},
        {"/data/notes", "/home/u", "/data/notes", "notes", "/data"},
        {"/data/notes.TXB", "/home/u", "/data/notes", "notes", "/data"},
        {"/data/sub/notes", "/home/u", "/data/sub/notes", "notes", "/data/sub"},
        {"a/b/notes", "/home/u", "a/b/notes", "notes", "a/b"},
        // a trailing separator leaves an empty name
        {"/data/", "/home/u", "/data/", "", "/data"},
    };
    for (const Row &row : rows) {
        std::optional<CollectionName> got = parseCollectionName(row.in, row.currentFolder);
        ASSERT_TRUE(got.has_value()) << row.in;
        EXPECT_EQ(got->base, row.base) << row.in;
        EXPECT_EQ(got->name, row.name) << row.in;
        EXPECT_EQ(got->dir, row.dir) << row.in;
    }
}

TEST(CollectionName, AnyOtherExtensionIsRefused) {
    const char *rows[] = {
        "notes.txt", "notes.",          "notes.indx", "notes.in",   "notes.ind.bak",
        "x.ind.txt", "/data/notes.txt", "a.b/c.d",    "notes.i nd", ".txt",
    };
    for (const char *in : rows)
        EXPECT_EQ(parseCollectionName(in, "/home/u"), std::nullopt) << in;
}

TEST(CollectionName, QuotedCommandLineOpensTheNamedCollection) {
    std::optional<CollectionName> got =
        parseCollectionName(stripQuotes("\" /data/my notes.TXB \""), "/home/u");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->base, "/data/my notes");
    EXPECT_EQ(got->name, "my notes");
    EXPECT_EQ(got->dir, "/data");
}

TEST(CollectionAccess, AccessWord) {
    struct Row {
        const char *what;
        Text shown;
        Text answer;
        bool asks;
        bool matches;
    };
    const Row rows[] = {
        {"right word", "*secret", "secret", true, true},
        {"case counts", "*secret", "Secret", true, false},
        {"a blank more", "*secret", "secret ", true, false},
        {"a blank less", "* secret", "secret", true, false},
        {"blanks kept in the word", "* secret", " secret", true, true},
        {"empty answer", "*secret", "", true, false},
        {"the whole rest of the note", "*a\r\nb", "a\r\nb", true, true},
        {"only its first line is not enough", "*a\r\nb", "a", true, false},
        {"a star in the word", "**x", "*x", true, true},
        {"the answer with its star", "*secret", "*secret", true, false},
        // "*" alone: only an empty answer (or a cancelled box) opens it
        {"star alone, empty answer", "*", "", true, true},
        {"star alone, a blank", "*", " ", true, false},
        // no leading star: never asks, and nothing matches
        {"plain note", "secret", "secret", false, false},
        {"star later", " *secret", "secret", false, false},
        {"star at the end", "secret*", "secret", false, false},
        {"empty note", "", "", false, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(asksAccessWord(row.shown), row.asks) << row.what;
        EXPECT_EQ(accessWordMatches(row.shown, row.answer), row.matches) << row.what;
    }
}

} // namespace
} // namespace velmora
