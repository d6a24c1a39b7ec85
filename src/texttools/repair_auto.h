// The repair that finds out by itself how a text was garbled.
//
// RepairAuto tries every chain of at most two steps of repair_steps.h on the
// text, scores each result by how Polish it looks (polish_model.h) less a
// cost for each step, and keeps the best chain when it is clearly more
// likely than the text as it is. The steps decode only where the text shows
// their garbling, so a text garbled only in part is repaired in that part.
#pragma once

#include "base/text.h"
#include "texttools/repair_steps.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

/// One garbling undone, and how many characters it repaired.
struct RepairStep {
    GarbleKind kind;
    int64_t count = 0;

    bool operator==(const RepairStep &) const = default;
};

struct AutoRepair {
    Text text;
    /// In the order undone; empty when the text was left as it is.
    std::vector<RepairStep> undone;
};

/// The repaired bytes of `text` and what was undone. Text that no chain makes
/// clearly more Polish comes back unchanged, with nothing undone.
AutoRepair RepairAuto(std::string_view text);

/// What was undone in words: "UTF-8 read as Windows-1250: 37 characters",
/// several steps joined by "; ", or "nothing to repair".
Text describeRepair(const std::vector<RepairStep> &undone);

} // namespace velmora
