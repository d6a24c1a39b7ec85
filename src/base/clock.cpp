/*
 * Formats a LocalDateTime as zero-padded date and time texts, joins them with a space by default,
 * and reads local time through the platform layer.
 */
#include "base/clock.h"

#include "base/platform.h"

#include <cstdio>

namespace velmora {

std::string LocalDateTime::dateText() const {
    char buf[32];
    // Fields are padded, not checked: year 7, month 3, day 9 gives "0007-03-09".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::string LocalDateTime::timeText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::string Clock::generalDateTime(const LocalDateTime &t) const {
    return t.dateText() + " " + t.timeText();
}

LocalDateTime SystemClock::now() const {
    return platform::localNow();
}

} // namespace velmora
