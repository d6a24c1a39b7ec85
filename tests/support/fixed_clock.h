// FixedClock: the test implementation of the Clock port; the time stands
// still until the test moves it with setNow.
#pragma once

#include "base/clock.h"

namespace velmora::test {

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime now = {2026, 1, 2, 3, 4, 5}) : now_(now) {}
    LocalDateTime now() const override { return now_; }
    void setNow(LocalDateTime now) { now_ = now; }

private:
    LocalDateTime now_;
};

} // namespace velmora::test
