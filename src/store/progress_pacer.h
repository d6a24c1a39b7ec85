// ProgressPacer: asks a Progress how far a long walk got at most every few
// thousand items or every few megabytes, so that a walk over 100,000 notes
// reports often enough to be stopped and rarely enough to cost nothing.
#pragma once

#include "base/progress.h"

#include <cstdint>

namespace velmora {

class ProgressPacer {
public:
    static constexpr int64_t kEveryItems = 4096;
    static constexpr int64_t kEveryBytes = int64_t{4} << 20;

    /// Reports to `progress` as `done` of `total` units.
    ProgressPacer(Progress &progress, int64_t total) : progress_(progress), total_(total) {}

    /// Counts one item of `bytes` bytes, after which `done` units are done;
    /// reports when kEveryItems items or kEveryBytes bytes have passed since
    /// the last report. Returns false when the progress asks to stop.
    bool passed(int64_t done, int64_t bytes) {
        ++items_;
        bytes_ += bytes;
        if (items_ < kEveryItems && bytes_ < kEveryBytes)
            return true;
        items_ = 0;
        bytes_ = 0;
        return progress_.step(done, total_);
    }

    /// Reports `done` now; returns false when the progress asks to stop.
    bool now(int64_t done) {
        items_ = 0;
        bytes_ = 0;
        return progress_.step(done, total_);
    }

private:
    Progress &progress_;
    int64_t total_;
    int64_t items_ = 0;
    int64_t bytes_ = 0;
};

} // namespace velmora
