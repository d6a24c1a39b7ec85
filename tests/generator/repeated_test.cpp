// Repeated variables: a pattern note merged with every data note of a group.
#include "generator_fixture.h"

namespace velmora::test {
namespace {

const std::vector<Note> kSpot = {
    {"Spot", "Topic: ?\?%2, led by ?\?%1 (?\?%0)."},
    {"Spot-01", "Ala\r\n\r\nHtml"},
    {"Spot-02", "Ola\r\n\r\nCss"},
};

TEST_F(GeneratorTest, SpotMergesEveryDataNoteInListOrder) {
    notes(kSpot);
    EXPECT_EQ(g().GetRepVariable("Spot"),
              "Topic: Html, led by Ala (-01).\r\nTopic: Css, led by Ola (-02).\r\n");
    EXPECT_EQ(g().errorCount(), 0);
}

TEST_F(GeneratorTest, SpotSortedByParameterTwo) {
    notes(kSpot);
    EXPECT_EQ(g().GetRepVariable("Spot! Spot 2"),
              "Topic: Css, led by Ola (-02).\r\nTopic: Html, led by Ala (-01).\r\n");
    EXPECT_EQ(g().GetRepVariable("Spot! Spot -2"),
              "Topic: Html, led by Ala (-01).\r\nTopic: Css, led by Ola (-02).\r\n");
}

TEST_F(GeneratorTest, AHugeSortNumberNamesAParameterBeyondTheValuesEitherWay) {
    notes(kSpot);
    // Parameter 1023 is beyond every note's values, so all keys are equal and
    // the list order stays, up or down; parameter 0 (the titles' rest) would
    // put -02 first when descending.
    const Text listOrder = "Topic: Html, led by Ala (-01).\r\nTopic: Css, led by Ola (-02).\r\n";
    for (const char *sort : {"1e30", "-1e30", "-9223372036854775808", "-1023"})
        EXPECT_EQ(g().GetRepVariable(Text("Spot! Spot ") + sort), listOrder) << sort;
}

TEST_F(GeneratorTest, TheStemDefaultsToThePatternAndSkipsIt) {
    notes({{"20", "[?\?%0]"}, {"2001", "x"}, {"2002", "y"}, {"19", "z"}});
    EXPECT_EQ(g().GetRepVariable("20"), "[01]\r\n[02]\r\n");
    EXPECT_EQ(g().GetRepVariable("20! 20"), "[01]\r\n[02]\r\n");
    // Another stem takes every note that begins with it, from the top.
    EXPECT_EQ(g().GetRepVariable("20! 2"), "[0]\r\n[001]\r\n[002]\r\n");
}

TEST_F(GeneratorTest, AMissingPatternGivesAnErrorLine) {
    notes({{"a", "b"}});
    EXPECT_EQ(g().GetRepVariable("Nope! x (1)"), "\r\n\r\n!!: Nope! x (1)\r\n");
    EXPECT_EQ(g().errorCount(), 1);
    EXPECT_EQ(g().GetRepVariable("a! none"), ""); // no data note: nothing
}

TEST_F(GeneratorTest, SortKeysWithWidthsAndDirections) {
    auto data = [](const char *p2, const char *p6, const char *p7) {
        return std::string("x\r\n\r\n") + p2 + "\r\n\r\nx\r\n\r\nx\r\n\r\nx\r\n\r\n" + p6 +
               "\r\n\r\n" + p7;
    };
    notes({{"index-spis-1", "?\?%0"},
           {"1-a", data("b", "5", "10")},
           {"1-b", data("a", "10", "5")},
           {"1-c", data("a", "5", "10")},
           {"1-d", data("z", "5", "9")}});
    // Parameter 6 descending as a number in two, 7 descending in three, then 2.
    EXPECT_EQ(g().GetRepVariable("index-spis-1!  1-   -6n2,-7N3,2"), "b\r\nc\r\na\r\nd\r\n");
    // Without widths the numbers compare as text: "5" after "10" descending.
    // Keys without widths also compare across key boundaries.
    EXPECT_EQ(g().GetRepVariable("index-spis-1! 1- -6,-7,2"), "d\r\nc\r\na\r\nb\r\n");
}

TEST_F(GeneratorTest, EqualKeysKeepTheListOrder) {
    notes({{"p", "?\?%0"}, {"p1", "k"}, {"p2", "K"}, {"p3", "j"}});
    EXPECT_EQ(g().GetRepVariable("p! p 1"), "3\r\n1\r\n2\r\n");
}

TEST_F(GeneratorTest, InsertRepeatedOverGroupsWithStartAndRange) {
    Text seven;
    for (int i = 1; i <= 7; ++i)
        seven += (i > 1 ? "\r\n\r\n" : "") + std::string("p") + std::to_string(i);
    notes({{"strona", "<h1>?\?%1</h1>\r\nmark zwrotka here\r\n<p>?\?%2 ?\?%3</p>"},
           {"str-1", seven},
           {"str-2", seven + "\r\n\r\np8"},
           {"zwrotka", "[?\?%4|?\?%5]"}});
    dialogs.expectMessage("Ignored last parameters in: str-2\np8", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    EXPECT_EQ(g().GetRepVariable("strona!   str-  (2)  zwrotka  3/2"),
              "<h1>p1</h1>\r\nmark [p4|p5][p6|p7]<p>p2 p3</p>\r\n"
              "<h1>p1</h1>\r\nmark [p4|p5][p6|p7]<p>p2 p3</p>\r\n");
    EXPECT_EQ(file("_Velmora.log").find("=! Ignored last parameters in: str-2\r\np8\r\n!!\r\n") !=
                  std::string::npos,
              true);
}

TEST_F(GeneratorTest, FootnotesNeedOneFixedAndGroupsOfThree) {
    notes({{"przypisy", "?\?%1:\r\nprzypis\r\n."},
           {"przy-1", "h\r\n\r\na\r\n\r\nb\r\n\r\nc\r\n\r\nd\r\n\r\ne\r\n\r\nf"},
           {"przypis", "(?\?%2 ?\?%3 ?\?%4)"}});
    EXPECT_EQ(g().GetRepVariable("przypisy!  przy-  (2)  przypis 1/3"),
              "h:\r\n(a b c)(d e f).\r\n");
}

TEST_F(GeneratorTest, AStartAndRangeNearTheLimitsGiveNoGroups) {
    notes(
        {{"przypisy", "?\?%1:\r\nprzypis\r\n."}, {"przy-1", "h\r\n\r\na"}, {"przypis", "(?\?%2)"}});
    // The start lies far beyond the one parameter: no group, and the
    // parameter after the fixed one is left over.
    for (const char *startRange : {"9223372036854775807/3", "9e18/9e18", "1e30/1e30"}) {
        dialogs.expectMessage("Ignored last parameters in: przy-1\na");
        EXPECT_EQ(g().GetRepVariable(Text("przypisy!  przy-  (2)  przypis ") + startRange),
                  "h:\r\n.\r\n")
            << startRange;
    }
}

TEST_F(GeneratorTest, FlatSeparators) {
    notes({{"c", "[?\?%1][?\?%2][?\?%3]"}, {"c1", "Ala, ma,kota"}});
    EXPECT_EQ(g().GetRepVariable("c! c1 (,)"), "[Ala][ma][kota]\r\n");
    EXPECT_EQ(g().GetRepVariable("c! c1 (0)"), "[Ala,][ma,kota][]\r\n");
    // Line ends and tabs are blanks to the flat kinds; comments go first.
    notes({{"c", "[?\?%1][?\?%2][?\?%3]"}, {"c1", "  a\tb *[* no\r\nc"}});
    EXPECT_EQ(g().GetRepVariable("c! c1 (0)"), "[a][b][c]\r\n");
}

TEST_F(GeneratorTest, LineSeparatorsDoNotTrim) {
    notes({{"c", "[?\?%1][?\?%2][?\?%3]"},
           {"c1", "a\r\n\r\nb\r\n"},     // a final CR LF makes no empty parameter
           {"c2", "a\r\n\r\n\r\n\r\nb"}, // two separators: an empty one between
           {"c3", "a\r\nb\r\nc *[* x"}});
    EXPECT_EQ(g().GetRepVariable("c! c1"), "[a][b][]\r\n");
    EXPECT_EQ(g().GetRepVariable("c! c2"), "[a][][b]\r\n");
    EXPECT_EQ(g().GetRepVariable("c! c3 (1)"), "[a][b][c]\r\n");
    EXPECT_EQ(g().GetRepVariable("c! c3 nokey"), "[a\r\nb\r\nc][][]\r\n"); // not "(..)": default
}

TEST_F(GeneratorTest, NestedRepeatedVariablesStopAtTheDepthLimit) {
    notes({{"loop", "x\r\n?\?=loop"}, {"loop-1", "d"}});
    g().setRepDepth(0);
    const Text result = g().GetRepVariable("loop");
    // Ten expansions for the line; the eleventh stays for the next run.
    size_t xs = 0;
    for (size_t at = 0; (at = result.find('x', at)) != Text::npos; ++at)
        ++xs;
    EXPECT_EQ(xs, 10u);
    EXPECT_NE(result.find("?\?=loop"), Text::npos);
}

} // namespace
} // namespace velmora::test
