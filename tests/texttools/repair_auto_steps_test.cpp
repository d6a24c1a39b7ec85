// The single steps of the automatic repair and the garblings they undo: the
// code-page maps, exact decoding of UTF-8, entities and UTF-7 where the text
// shows them, and every other byte left alone.
#include "texttools/code_page_maps.h"
#include "texttools/garble.h"
#include "texttools/repair_steps.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Windows-1250 text from a UTF-8 literal, so that the rows read as Polish.
Text w(std::string_view utf8) {
    return utf8ToWin1250(utf8);
}

Text bytes(std::initializer_list<int> codes) {
    Text out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

// Every byte but NUL, the text every round trip below must survive.
Text allBytes() {
    Text out;
    for (int c = 1; c < 256; ++c)
        out += static_cast<char>(c);
    return out;
}

const Text kPolish = w("Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ „cytat” – koniec…");

struct Row {
    const char *what;
    Text input;
    Text expected;
    int64_t count;
};

void expectRows(TextResult (*step)(std::string_view), const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const TextResult result = step(row.input);
        EXPECT_EQ(win1250ToUtf8(result.text), win1250ToUtf8(row.expected));
        EXPECT_EQ(result.count, row.count);
    }
}

TEST(CodePageMaps, PolishLettersTakeTheirCodesInEachCodePage) {
    // Win-1250 code, ISO-8859-2 code, CP852 code.
    const int letters[][3] = {
        {0xA5, 0xA1, 0xA4}, {0xB9, 0xB1, 0xA5}, {0xC6, 0xC6, 0x8F}, {0xE6, 0xE6, 0x86},
        {0xCA, 0xCA, 0xA8}, {0xEA, 0xEA, 0xA9}, {0xA3, 0xA3, 0x9D}, {0xB3, 0xB3, 0x88},
        {0xD1, 0xD1, 0xE3}, {0xF1, 0xF1, 0xE4}, {0xD3, 0xD3, 0xE0}, {0xF3, 0xF3, 0xA2},
        {0x8C, 0xA6, 0x97}, {0x9C, 0xB6, 0x98}, {0x8F, 0xAC, 0x8D}, {0x9F, 0xBC, 0xAB},
        {0xAF, 0xAF, 0xBD}, {0xBF, 0xBF, 0xBE},
    };
    for (const auto &l : letters) {
        SCOPED_TRACE(l[0]);
        EXPECT_EQ(win1250ToIsoMap()[l[0]], l[1]);
        EXPECT_EQ(isoToWin1250Map()[l[1]], l[0]);
        EXPECT_EQ(win1250ToCp852Map()[l[0]], l[2]);
        EXPECT_EQ(cp852ToWin1250Map()[l[2]], l[0]);
    }
}

TEST(CodePageMaps, CharactersTheOtherCodePageLacksStayAsTheyAre) {
    // „ has no ISO-8859-2 or CP852 code; ISO-8859-2's C1 controls and CP852's
    // box drawing have no Windows-1250 character.
    EXPECT_EQ(win1250ToIsoMap()[0x84], 0x84);
    EXPECT_EQ(win1250ToCp852Map()[0x84], 0x84);
    EXPECT_EQ(isoToWin1250Map()[0x85], 0x85);
    EXPECT_EQ(cp852ToWin1250Map()[0xB3], 0xB3); // │
    EXPECT_EQ(cp852ToWin1250Map()[0x85], 0xF9); // ů
}

TEST(CodePageMaps, EveryCharacterBothCodePagesHaveGoesThereAndBack) {
    for (const ByteMap *to : {&win1250ToIsoMap(), &win1250ToCp852Map()}) {
        const ByteMap &back = to == &win1250ToIsoMap() ? isoToWin1250Map() : cp852ToWin1250Map();
        for (int c = 0; c < 256; ++c) {
            const unsigned char there = (*to)[static_cast<size_t>(c)];
            if (there != c || c < 128) {
                EXPECT_EQ(back[there], c) << "byte " << c;
            }
        }
    }
}

TEST(RepairSteps, EachStepUndoesItsGarblingOfPolishText) {
    struct Case {
        Text (*garble)(std::string_view);
        GarbleKind kind;
        int64_t count;
        Text text = kPolish;
    };
    // 22 letters and marks above ASCII, 6 of them with other ISO-8859-2 codes
    // (the marks have none there). UTF-8 read as ISO-8859-2 turns Ź and Ś
    // into the same bytes, so its text has only the one that the letters
    // around it tell apart.
    const Case cases[] = {
        {garbleUtf8AsWin1250, GarbleKind::Utf8AsWin1250, 22},
        {garbleUtf8AsIso, GarbleKind::Utf8AsIso, 22,
         w("Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŻŃ „cytat” – koniec…")},
        {garbleIsoAsWin1250, GarbleKind::IsoAsWin1250, 6},
        {garbleEntities, GarbleKind::Entities, 22},
        {garbleUtf7, GarbleKind::Utf7, 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(garbleKindName(c.kind));
        const TextResult r = undoGarbling(c.kind, c.garble(c.text));
        EXPECT_EQ(win1250ToUtf8(r.text), win1250ToUtf8(c.text));
        EXPECT_EQ(r.count, c.count);
    }
    const Text plainPolish = w("Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    const TextResult cp852 =
        undoGarbling(GarbleKind::Cp852AsWin1250, garbleCp852AsWin1250(plainPolish));
    EXPECT_EQ(cp852.text, plainPolish);
    EXPECT_EQ(cp852.count, 18);
    const TextResult twice =
        undoGarbling(GarbleKind::Utf8Twice, garbleUtf8AsWin1250(garbleUtf8AsWin1250(kPolish)));
    EXPECT_EQ(win1250ToUtf8(twice.text), win1250ToUtf8(kPolish));
}

TEST(RepairSteps, UnicodeStepsGiveBackEveryByte) {
    // The five undefined bytes travel as the C1 controls of the same number.
    const Text all = allBytes();
    EXPECT_EQ(undoUtf8AsWin1250(garbleUtf8AsWin1250(all)).text, all);
    EXPECT_EQ(undoEntities(garbleEntities(all)).text, all);
    // UTF-7 in runs of at most 48 characters, as words are.
    Text words;
    for (size_t i = 0; i < all.size(); i += 40)
        words += all.substr(i, 40) + " ";
    EXPECT_EQ(undoUtf7(garbleUtf7(words)).text, words);
    EXPECT_EQ(
        undoUtf8AsWin1250(undoUtf8AsWin1250(garbleUtf8AsWin1250(garbleUtf8AsWin1250(all))).text)
            .text,
        all);
}

TEST(RepairSteps, Utf8ReadAsWin1250) {
    expectRows(
        undoUtf8AsWin1250,
        {
            {"a letter", w("Ä…"), w("ą"), 1},
            {"a three-byte quote", bytes({0xE2, 0x80, 0x9E}), w("„"), 1},
            {"every Latin letter, not only the Polish ones", garbleUtf8AsWin1250(w("Müller")),
             w("Müller"), 1},
            {"no Windows-1250 character: an emoji", bytes({0xF0, 0x9F, 0x98, 0x80}),
             bytes({0xF0, 0x9F, 0x98, 0x80}), 0},
            {"no Windows-1250 character: å", bytes({0xC3, 0xA5}), bytes({0xC3, 0xA5}), 0},
            {"a lead at the end", w("koĹ"), w("koĹ"), 0},
            {"a cut three-byte sequence", bytes({'a', 0xE2, 0x80}), bytes({'a', 0xE2, 0x80}), 0},
            {"overlong", bytes({0xC1, 0x81}), bytes({0xC1, 0x81}), 0},
            {"clean Polish has no sequence", w("Żółw ściga się"), w("Żółw ściga się"), 0},
            {"half and half", w("Żółw i ") + garbleUtf8AsWin1250(w("żółw")), w("Żółw i żółw"), 3},
        });
}

TEST(RepairSteps, Utf8ReadAsIsoTakesTheMorePolishOfTwoOrigins) {
    // ż is C5 BC; BC read as ISO-8859-2 is ź, written 159 in Windows-1250,
    // which is also where the C1 control 159 (C5 9F: ş) lands.
    expectRows(undoUtf8AsIso, {
                                  {"ż, not ş", garbleUtf8AsIso(w("żółw")), w("żółw"), 3},
                                  {"ą", garbleUtf8AsIso(w("mają")), w("mają"), 1},
                                  {"plain UTF-8 read as Windows-1250 too", w("gÄ™Ĺ›"), w("gęś"), 2},
                              });
}

TEST(RepairSteps, NumericEntities) {
    expectRows(undoEntities, {
                                 {"decimal", w("&#261;"), w("ą"), 1},
                                 {"hexadecimal, either case", w("&#x105;&#X17C;"), w("ąż"), 2},
                                 {"the euro sign", w("&#8364;"), bytes({0x80}), 1},
                                 {"a typographic quote", w("&#8222;x&#8221;"), w("„x”"), 2},
                                 {"no Windows-1250 character", w("&#229;"), w("&#229;"), 0},
                                 {"a control character", w("&#1;"), w("&#1;"), 0},
                                 {"eight digits", w("&#00000261;"), w("&#00000261;"), 0},
                                 {"no digits", w("&#;"), w("&#;"), 0},
                                 {"no semicolon", w("&#261 x"), w("&#261 x"), 0},
                                 {"an entity inside a rejected one", w("&#&#261;"), w("&#ą"), 1},
                                 {"named entities are not numeric", w("&amp;"), w("&amp;"), 0},
                             });
}

TEST(RepairSteps, Utf7) {
    expectRows(
        undoUtf7,
        {
            {"closed by a minus", w("+AQU-"), w("ą"), 1},
            {"closed by a blank", w("+AQU b"), w("ą b"), 1},
            {"closed by a full stop", w("+AQU."), w("ą."), 1},
            {"at the end", w("ja+AXoBRA"), w("jaźń"), 2},
            {"ASCII written in Base64", w("+ACI-x+ACI-"), w("\"x\""), 2},
            {"no Windows-1250 character", w("+AOU-"), w("+AOU-"), 0},
            {"too few bits", w("+AQ-"), w("+AQ-"), 0},
            {"bits left that are not zero", w("+AQV-"), w("+AQV-"), 0},
            {"a surrogate pair", w("+2D3eAA-"), w("+2D3eAA-"), 0},
            {"a plus between words", w("a+b, C++, +48 12 345"), w("a+b, C++, +48 12 345"), 0},
            {"plus-minus alone stays", w("|--+--| a +- b"), w("|--+--| a +- b"), 0},
            {"plus-minus beside a run", w("+AQU- a+-b"), w("ą a+b"), 1},
            {"48 letters in one run", garbleUtf7(Text(48, '\xB9')), Text(48, '\xB9'), 48},
            {"49 letters: longer than any Polish word", garbleUtf7(Text(49, '\xB9')),
             garbleUtf7(Text(49, '\xB9')), 0},
            {"a text of plus signs", Text(100000, '+'), Text(100000, '+'), 0},
        });
}

TEST(RepairSteps, KindNames) {
    EXPECT_EQ(garbleKindName(GarbleKind::Utf8AsWin1250), "UTF-8 read as Windows-1250");
    EXPECT_EQ(garbleKindName(GarbleKind::Utf8AsIso), "UTF-8 read as ISO-8859-2");
    EXPECT_EQ(garbleKindName(GarbleKind::IsoAsWin1250), "ISO-8859-2 read as Windows-1250");
    EXPECT_EQ(garbleKindName(GarbleKind::Cp852AsWin1250), "CP852 read as Windows-1250");
    EXPECT_EQ(garbleKindName(GarbleKind::Entities), "numeric entities");
    EXPECT_EQ(garbleKindName(GarbleKind::Utf7), "UTF-7");
    EXPECT_EQ(garbleKindName(GarbleKind::Utf8Twice), "UTF-8 applied twice");
}

TEST(Garble, Utf7AsMailProgramsWriteIt) {
    // A minus only where a Base64 digit or a minus follows, and at the end.
    EXPECT_EQ(garbleUtf7(w("zażółć a+b ą-ą")), "za+AXwA8wFCAQc a+-b +AQU--+AQU-");
    EXPECT_EQ(garbleUtf7(w("jaźń!")), "ja+AXoBRA!");
}

} // namespace
} // namespace velmora
