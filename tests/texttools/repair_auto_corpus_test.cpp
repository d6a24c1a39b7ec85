// The automatic repair on Polish prose it has never seen: the testing half
// of fortunes-pl (the model was counted from the other half), every paragraph
// and a 40-byte snippet of it garbled in each way, must come back
// exactly in at least 99.5 % of the cases of each kind, and clean text must
// never change. bench/repair_bench measures all of it against enca and
// uchardet; docs/repair-auto.md has that table.
#include "texttools/polish_corpus.h"
#include "texttools/repair_auto.h"
#include "texttools/repair_samples.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace velmora {
namespace {

Text w(std::string_view utf8) {
    return utf8ToWin1250(utf8);
}

TEST(PolishCorpus, SplitsFortunesIntoParagraphs) {
    const std::string file = "Pierwszy akapit,\n"
                             "druga linia.  \n"
                             "\n"
                             "Drugi akapit.\n"
                             "%\n"
                             "Żółw\n"
                             "%\n"
                             "Znak spoza strony kodowej: \u00E5\n";
    const std::vector<Text> paragraphs = fortuneParagraphs(file);
    EXPECT_EQ(paragraphs, (std::vector<Text>{w("Pierwszy akapit,\r\ndruga linia."),
                                             w("Drugi akapit."), w("Żółw")}));
    EXPECT_EQ(fortuneParagraphs(file, 14), (std::vector<Text>{paragraphs[0]}));
}

TEST(PolishCorpus, ProseIsLongLettersWithPolishOnes) {
    const Text prose = w("Ala ma kota, a kot ma Alę; wszyscy są zadowoleni i nikt się nie "
                         "skarży na nic, nawet na pogodę.");
    const Text chat = w("<ala> :) ;) :-D 12:34:56 <kot> ... [+++] ##### ąę ?!?! ...........");
    const Text shortOne = w("Żółw i ość.");
    EXPECT_EQ(proseParagraphs({prose, chat, shortOne}), (std::vector<Text>{prose}));
}

TEST(PolishCorpus, SnippetStartsAtAWordAndHoldsALetterAboveAscii) {
    // The middle of the paragraph is all ASCII, so the snippet comes from
    // further on.
    const Text p = w("Na początku było słowo, a potem long and plain ASCII words in the "
                     "middle of it, until at last zaczęła się cisza i spokój wieczoru.");
    const Text s = snippetOf(p);
    EXPECT_EQ(s.size(), 40u);
    const size_t at = p.find(s);
    ASSERT_NE(at, Text::npos);
    EXPECT_GT(at, p.size() / 2);
    EXPECT_EQ(p[at - 1], ' ');
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](char c) { return c & 0x80; }));
    EXPECT_EQ(snippetOf(w("krótki")), w("krótki"));
}

TEST(RepairAutoCorpus, RepairsUnseenProseExactly) {
    const FortuneFiles files = fortuneFiles();
    ASSERT_FALSE(files.testing.empty()) << "fortunes-pl is not installed in " << kFortunesPlFolder
                                        << " (scripts/install-packages installs it)";
    for (const std::string &f : files.testing)
        EXPECT_EQ(std::count(files.training.begin(), files.training.end(), f), 0) << f;

    // All of the testing half: some 1400 paragraphs, a fraction of a second
    // (a few seconds under the sanitizers).
    const std::vector<Text> sample = proseOf(files.testing);
    ASSERT_GE(sample.size(), 1000u);

    for (SampleKind kind : kSampleKinds) {
        const bool clean = kind == SampleKind::Clean || kind == SampleKind::CleanTypographic;
        for (bool snippet : {false, true}) {
            size_t exact = 0, shown = 0;
            for (const Text &paragraph : sample) {
                const RepairSample s =
                    makeSample(kind, snippet ? snippetOf(paragraph) : Text(paragraph));
                const AutoRepair r = RepairAuto(s.garbled);
                if (r.text == s.clean) {
                    ++exact;
                } else if (shown++ < 3) {
                    // The first misses of a kind, to see why when the rate drops.
                    std::printf("not exact (%s):\nclean:    %s\nrepaired: %s\n",
                                describeRepair(r.undone).c_str(), win1250ToUtf8(s.clean).c_str(),
                                win1250ToUtf8(r.text).c_str());
                }
            }
            const double rate = 100.0 * static_cast<double>(exact) / sample.size();
            std::printf("%-32s %-10s %5zu of %5zu exact (%.1f %%)\n",
                        Text(sampleKindName(kind)).c_str(), snippet ? "snippets" : "paragraphs",
                        exact, sample.size(), rate);
            if (clean)
                EXPECT_EQ(exact, sample.size()) << sampleKindName(kind);
            else
                EXPECT_GE(rate, 99.5) << sampleKindName(kind);
        }
    }
}

} // namespace
} // namespace velmora
