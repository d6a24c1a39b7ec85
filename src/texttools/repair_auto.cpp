#include "texttools/repair_auto.h"

#include "texttools/code_page_maps.h"
#include "texttools/polish_model.h"

#include <array>
#include <string>

namespace velmora {
namespace {

constexpr int64_t nats(double n) {
    return static_cast<int64_t>(n * PolishModel::kUnitsPerNat);
}

// The kinds a chain is made of. UTF-8 applied twice is a chain of the first
// kind with itself.
constexpr std::array<GarbleKind, 6> kSteps = {
    GarbleKind::Utf8AsWin1250,  GarbleKind::Utf8AsIso, GarbleKind::IsoAsWin1250,
    GarbleKind::Cp852AsWin1250, GarbleKind::Entities,  GarbleKind::Utf7,
};

// What a step costs: how much more Polish its result must look than its
// input. The byte maps change every byte they touch whether or not the text
// was garbled, so they cost the most. (Measured on the training half of
// fortunes-pl: clean text never comes near these, while a 40-character
// snippet with one letter garbled by CP852 often gains only 8 or 9 nats.)
int64_t stepCost(GarbleKind kind) {
    switch (kind) {
    case GarbleKind::Utf8AsWin1250:
        return nats(1);
    case GarbleKind::Utf8AsIso:
        return nats(2);
    case GarbleKind::IsoAsWin1250:
        return nats(3);
    case GarbleKind::Cp852AsWin1250:
        return nats(2);
    case GarbleKind::Entities:
    case GarbleKind::Utf7:
    case GarbleKind::Utf8Twice:
        return nats(1);
    }
    return 0;
}

// How much more likely the best chain must be than the text as it is.
constexpr int64_t kMargin = nats(4);
// A first step that leaves the text this much less likely is not extended.
constexpr int64_t kExtendSlack = nats(2);

const ByteMap *byteMapOf(GarbleKind kind) {
    if (kind == GarbleKind::IsoAsWin1250)
        return &isoToWin1250Map();
    if (kind == GarbleKind::Cp852AsWin1250)
        return &cp852ToWin1250Map();
    return nullptr;
}

// A chain being weighed: its steps and its score (the model's score of its
// result less the steps' costs).
struct Chain {
    std::vector<RepairStep> steps;
    int64_t score = 0;
};

// Scores one step on `text`: a byte map is scored as it maps, and its text
// is made only when `keep`; the other steps always leave theirs in `result`.
// Returns false when the step changes nothing.
bool weighStep(GarbleKind kind, std::string_view text, bool keep, int64_t &score, int64_t &count,
               Text &result) {
    const PolishModel &model = PolishModel::instance();
    if (const ByteMap *map = byteMapOf(kind)) {
        score = model.scoreMapped(text, *map, count);
        if (count == 0)
            return false;
        if (keep)
            result = mapBytes(text, *map);
        return true;
    }
    TextResult r = undoGarbling(kind, text);
    count = r.count;
    if (count == 0)
        return false;
    score = model.score(r.text);
    result = std::move(r.text);
    return true;
}

} // namespace

AutoRepair RepairAuto(std::string_view text) {
    const int64_t asItIs = PolishModel::instance().score(text);
    Chain best{{}, asItIs};
    auto consider = [&best](int64_t score, std::vector<RepairStep> steps) {
        if (score > best.score)
            best = {std::move(steps), score};
    };

    Text one;
    for (GarbleKind first : kSteps) {
        int64_t score = 0, count = 0;
        if (!weighStep(first, text, false, score, count, one))
            continue;
        const int64_t firstScore = score - stepCost(first);
        consider(firstScore, {{first, count}});
        if (firstScore < asItIs - kExtendSlack)
            continue;
        // A byte map's text is made only now that the chain goes on from it.
        if (const ByteMap *map = byteMapOf(first))
            one = mapBytes(text, *map);
        Text two;
        for (GarbleKind second : kSteps) {
            if (second == first && byteMapOf(first))
                continue;
            int64_t score2 = 0, count2 = 0;
            if (!weighStep(second, one, false, score2, count2, two))
                continue;
            const int64_t chainScore = score2 - stepCost(first) - stepCost(second);
            if (first == GarbleKind::Utf8AsWin1250 && second == first)
                consider(chainScore, {{GarbleKind::Utf8Twice, count2}});
            else
                consider(chainScore, {{first, count}, {second, count2}});
        }
    }

    if (best.steps.empty() || best.score < asItIs + kMargin)
        return {Text(text), {}};
    // Only the winner's text is made.
    Text repaired(text);
    for (const RepairStep &step : best.steps)
        repaired = undoGarbling(step.kind, repaired).text;
    return {std::move(repaired), std::move(best.steps)};
}

Text describeRepair(const std::vector<RepairStep> &undone) {
    if (undone.empty())
        return "nothing to repair";
    Text out;
    for (const RepairStep &step : undone) {
        if (!out.empty())
            out += "; ";
        out += garbleKindName(step.kind);
        out += ": " + std::to_string(step.count) + " characters";
    }
    return out;
}

} // namespace velmora
