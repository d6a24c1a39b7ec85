// Clock: the port that gives the current local date and time.
//
// Run logs, export headers and the generator stamp their output with the
// time; going through this port lets tests fix it. Implementations:
// SystemClock (below), QtClock (src/ui, the locale's date format) and
// FixedClock (tests/support, with setNow).
#pragma once

#include <string>

namespace velmora {

struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    /// "yyyy-mm-dd"
    std::string dateText() const;
    /// "hh:nn:ss"
    std::string timeText() const;

    bool operator==(const LocalDateTime &) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;

    /// `t` as the user's general date-and-time text (short date, long time).
    /// The default is "yyyy-mm-dd hh:nn:ss"; the window layer's clock follows
    /// the system locale.
    virtual std::string generalDateTime(const LocalDateTime &t) const;
};

/// The machine's local time.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace velmora
