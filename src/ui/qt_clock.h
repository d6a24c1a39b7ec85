// QtClock: the machine's local time, written as the system locale writes
// its short date and long time.
#pragma once

#include "base/clock.h"

namespace velmora::ui {

class QtClock : public SystemClock {
public:
    std::string generalDateTime(const LocalDateTime &t) const override;
};

} // namespace velmora::ui
