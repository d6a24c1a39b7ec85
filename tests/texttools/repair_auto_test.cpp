// The automatic repair: each garbling and each chain of two found and undone
// exactly, with what was undone; clean text, also short and odd text, left as
// it is; a text garbled only in part repaired in that part.
#include "texttools/repair_auto.h"

#include "texttools/garble.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace velmora {
namespace {

// Test texts are written as UTF-8 literals and converted to Windows-1250, the byte form that
// RepairAuto takes and returns.
Text w(std::string_view utf8) {
    return utf8ToWin1250(utf8);
}

// Every case in the first test must repair back to this sentence, and the step counts there are
// worked out from its letters.
const Text kSentence = w("Zażółć gęślą jaźń, bo żółw już się nie ściga.");
// 15 letters above ASCII, 4 with other ISO-8859-2 codes (ś ą ź ś).

TEST(RepairAuto, FindsEachGarblingAndSaysWhatItUndid) {
    // undone holds the steps in the order RepairAuto reports them, each a garbling kind with the
    // number of characters it restored.
    struct Case {
        const char *what;
        Text garbled;
        std::vector<RepairStep> undone;
    };
    // In a chain the outer garbling is undone first. For example, "entities of UTF-8" counts 30
    // because UTF-8 read as Windows-1250 turns each of the 15 letters into two bytes above ASCII,
    // and each of those becomes an entity. The UTF-8 step then restores the 15 letters. "UTF-7 of
    // ISO-8859-2" counts 15 in its UTF-7 step, because ISO-8859-2 garbling still leaves 15 bytes
    // above ASCII, and then 4 in its ISO-8859-2 step.
    const Case cases[] = {
        {"UTF-8 read as Windows-1250",
         garbleUtf8AsWin1250(kSentence),
         {{GarbleKind::Utf8AsWin1250, 15}}},
        {"UTF-8 read as ISO-8859-2", garbleUtf8AsIso(kSentence), {{GarbleKind::Utf8AsIso, 15}}},
        {"ISO-8859-2 read as Windows-1250",
         garbleIsoAsWin1250(kSentence),
         {{GarbleKind::IsoAsWin1250, 4}}},
        {"CP852 read as Windows-1250",
         garbleCp852AsWin1250(kSentence),
         {{GarbleKind::Cp852AsWin1250, 15}}},
        {"numeric entities", garbleEntities(kSentence), {{GarbleKind::Entities, 15}}},
        {"UTF-7", garbleUtf7(kSentence), {{GarbleKind::Utf7, 15}}},
        {"UTF-8 twice",
         garbleUtf8AsWin1250(garbleUtf8AsWin1250(kSentence)),
         {{GarbleKind::Utf8Twice, 15}}},
        {"entities of UTF-8",
         garbleEntities(garbleUtf8AsWin1250(kSentence)),
         {{GarbleKind::Entities, 30}, {GarbleKind::Utf8AsWin1250, 15}}},
        {"UTF-8 of CP852",
         garbleUtf8AsWin1250(garbleCp852AsWin1250(kSentence)),
         {{GarbleKind::Utf8AsWin1250, 15}, {GarbleKind::Cp852AsWin1250, 15}}},
        {"UTF-7 of ISO-8859-2",
         garbleUtf7(garbleIsoAsWin1250(kSentence)),
         {{GarbleKind::Utf7, 15}, {GarbleKind::IsoAsWin1250, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AutoRepair r = RepairAuto(c.garbled);
        // Both sides are compared as UTF-8 so that a mismatch prints readable Polish rather than
        // raw bytes.
        EXPECT_EQ(win1250ToUtf8(r.text), win1250ToUtf8(kSentence));
        EXPECT_EQ(r.undone, c.undone) << describeRepair(r.undone);
    }
}

TEST(RepairAuto, RepairsShortTexts) {
    // A title or one word is all a note may hold.
    const Text titles[] = {w("Żółw"), w("Łódź"), w("gęś"), w("Źródło"), w("Mają rację.")};
    // Each title is garbled in each of the four ways listed below and must come back byte for
    // byte.
    for (const Text &title : titles) {
        SCOPED_TRACE(win1250ToUtf8(title));
        for (Text (*garble)(std::string_view) :
             {garbleUtf8AsWin1250, garbleCp852AsWin1250, garbleEntities, garbleUtf7}) {
            EXPECT_EQ(win1250ToUtf8(RepairAuto(garble(title)).text), win1250ToUtf8(title));
        }
    }
}

TEST(RepairAuto, LeavesCleanTextAsItIs) {
    // The texts look like parts of garblings without being garblings: plus signs, named and empty
    // entities, non-Polish Latin letters, typographic marks and code. Each must come back
    // unchanged, with nothing reported as undone.
    const Text clean[] = {
        {},
        w("ą"),
        w("Żółw"),
        kSentence,
        w("„Cytat” – powiedział… i wyszedł. «Tak» — ‚tak’."),
        w("WYKIPIĄ!!! ZAŻÓŁĆ GĘŚLĄ JAŹŃ"),
        w("Dvořák, Müller, Škoda, Ťažký, Ľubomír, Fête à Noël"),
        w("C++ i a+b, tel. +48 12 345 67 89, |--+--|, 5 +- 1, x+-y"),
        w("<p>Tom &amp; Jerry &lt;3 &#x;</p>"),
        w("1. jabłka\r\n2. gruszki\r\n3. śliwki\r\n\r\n"),
        w("if (a < b) { return x->y[0] * 2; } // żółć"),
        w("ąąą ććć śśś źźź"),
        w("Text in English without any Polish letter at all, only ASCII."),
        w("§ 5 ust. 2, 15 °C, 10 × 20, ±3, © 2024 ™"),
    };
    for (const Text &text : clean) {
        SCOPED_TRACE(win1250ToUtf8(text));
        const AutoRepair r = RepairAuto(text);
        EXPECT_EQ(win1250ToUtf8(r.text), win1250ToUtf8(text));
        EXPECT_TRUE(r.undone.empty()) << describeRepair(r.undone);
    }
}

TEST(RepairAuto, RepairsTheGarbledPartOfATextOnly) {
    const Text first = w("Pierwsza część jest czysta, ");
    const Text second = w("a druga przyszła z poczty źle odczytana.");
    const AutoRepair r = RepairAuto(first + garbleUtf8AsWin1250(second));
    EXPECT_EQ(win1250ToUtf8(r.text), win1250ToUtf8(first + second));
    // The count is 2 because only ł in przyszła and ź in źle lie above ASCII in the garbled half.
    EXPECT_EQ(r.undone, (std::vector<RepairStep>{{GarbleKind::Utf8AsWin1250, 2}}));

    // A mail of clean lines quoting lines sent as UTF-7 and as entities.
    const Text mail = w("Dzięki, odpowiem jutro.\r\n> ") + garbleUtf7(w("Czy możesz przyjść?")) +
                      w("\r\n> ") + garbleEntities(w("Będę o ósmej."));
    // The quote marks and CR LF between the lines stay; only the UTF-7 run and the entities are
    // decoded.
    EXPECT_EQ(win1250ToUtf8(RepairAuto(mail).text),
              "Dzięki, odpowiem jutro.\r\n> Czy możesz przyjść?\r\n> Będę o ósmej.");
}

TEST(RepairAuto, ChangesTheTextExactlyWhenItSaysItUndidSomething) {
    // Random bytes, mostly pieces of garblings: "&#", "+", UTF-8 leads and
    // trails, Polish letters and ASCII.
    const Text pieces[] = {"&#",   "+",    ";", "-", "\xC4", "\xC5", "\x85", "\x9B", "\xE2\x80",
                           "\xB9", "\xBF", "a", " ", "1",    "A",    "\r\n", "\x81", "\x00"};
    uint32_t seed = 12345;
    // A fixed seed makes every run produce the same 3000 texts. The shift drops the low bits,
    // which repeat over a short cycle.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int round = 0; round < 3000; ++round) {
        Text text;
        // Each text has 0 to 39 pieces. About a third of them are one random byte, which may be
        // NUL.
        const uint32_t length = next() % 40;
        for (uint32_t i = 0; i < length; ++i)
            text += next() % 3 == 0 ? Text(1, static_cast<char>(next() & 0xFF))
                                    : pieces[next() % std::size(pieces)];
        const AutoRepair r = RepairAuto(text);
        // The invariant is that undone is empty exactly when the text is unchanged. ASSERT stops
        // at the first failing round, so the printed description belongs to that text.
        ASSERT_EQ(r.undone.empty(), r.text == text) << describeRepair(r.undone);
        for (const RepairStep &step : r.undone)
            EXPECT_GT(step.count, 0);
    }
}

TEST(RepairAuto, DescribesWhatItUndid) {
    // Steps are written in the order given, as the kind name, a colon and the count with
    // "characters", joined by "; ". An empty list gives a fixed phrase.
    EXPECT_EQ(describeRepair({}), "nothing to repair");
    EXPECT_EQ(describeRepair({{GarbleKind::Utf8AsWin1250, 37}}),
              "UTF-8 read as Windows-1250: 37 characters");
    EXPECT_EQ(describeRepair({{GarbleKind::Entities, 3}, {GarbleKind::Cp852AsWin1250, 12}}),
              "numeric entities: 3 characters; CP852 read as Windows-1250: 12 characters");
}

} // namespace
} // namespace velmora
