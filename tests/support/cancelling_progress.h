// CancellingProgress: a Progress that keeps every step it is told of and
// asks to stop at the n-th, for the tests of each place a long command may
// be stopped.
#pragma once

#include "base/progress.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::test {

class CancellingProgress : public Progress {
public:
    /// Asks to stop at the `cancelAt`-th step (1-based); 0 never asks.
    explicit CancellingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}

    bool step(int64_t done, int64_t total) override {
        steps.emplace_back(done, total);
        return cancelAt_ == 0 || static_cast<int>(steps.size()) < cancelAt_;
    }

    /// Every step: done, total.
    std::vector<std::pair<int64_t, int64_t>> steps;

private:
    int cancelAt_;
};

} // namespace velmora::test
