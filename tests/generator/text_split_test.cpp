// Taking texts apart by lines and words, and removing comments.
#include "generator/text_split.h"

#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

TEST(TakeNextLine, OnlyCrLfSeparates) {
    std::string_view buffer = "one\r\ntwo\rthree\nfour\r\n";
    EXPECT_EQ(TakeNextLine(buffer), "one");
    EXPECT_EQ(TakeNextLine(buffer), "two\rthree\nfour");
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(TakeNextLine(buffer), "");
    std::string_view last = "end";
    EXPECT_EQ(TakeNextLine(last), "end");
    EXPECT_TRUE(last.empty());
}

TEST(TakeNextWord, BlanksSeparateAndRunsOfBlanksCountAsOne) {
    std::string_view buffer = "a  b\tc   d";
    EXPECT_EQ(TakeNextWord(buffer), "a");
    EXPECT_EQ(buffer, "b\tc   d");
    EXPECT_EQ(TakeNextWord(buffer), "b\tc");
    EXPECT_EQ(TakeNextWord(buffer), "d");
    EXPECT_EQ(TakeNextWord(buffer), "");
    std::string_view trailing = "x   ";
    EXPECT_EQ(TakeNextWord(trailing), "x");
    EXPECT_TRUE(trailing.empty());
}

TEST(StripComment, Rows) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"no comment", "no comment"},
        {"*[* all comment", ""},
        {"   *[* remark", "   "},      // blanks before a comment stay
        {"text   *[* remark", "text"}, // trailing blanks of text go
        {"text\t *[*", "text\t"},      // only blanks are trimmed
        {"a *[* b *[* c", "a"},        // the first marker counts
        {"*[", "*["},
    };
    for (const auto &[line, expected] : rows)
        EXPECT_EQ(StripComment(line), expected) << line;
}

TEST(CommentsGetRidAll, Rows) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n", "a"},                     // a final CR LF leaves no trace
        {"a\r\n\r\n", "a\r\n"},             // a final empty line: one CR LF
        {"*[* gone\r\na", "a"},             // comment-only lines are dropped
        {"a *[* x\r\n\r\nb", "a\r\n\r\nb"}, // empty lines stay
        {"   *[* x\r\nb", "   \r\nb"},      // blanks before a comment stay
        {"a\r\n*[* last", "a"},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(Comments_GetRid_All(text), expected) << text;
}

} // namespace
} // namespace velmora
