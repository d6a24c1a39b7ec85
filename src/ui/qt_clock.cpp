/*
 * Writes a LocalDateTime as the system locale's short date and long time, joined by one blank and
 * converted to core Text.
 */
#include "ui/qt_clock.h"

#include "ui/text_bridge.h"

#include <QDateTime>
#include <QLocale>

namespace velmora::ui {

std::string QtClock::generalDateTime(const LocalDateTime &t) const {
    const QLocale locale = QLocale::system();
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    return toText(locale.toString(date, QLocale::ShortFormat) + " " +
                  locale.toString(time, QLocale::LongFormat));
}

} // namespace velmora::ui
