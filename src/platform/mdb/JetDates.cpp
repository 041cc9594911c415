#include "platform/mdb/JetWriter.h"

#include <cmath>

namespace mdb {

namespace {

const QDate kJetEpoch(1899, 12, 30);

} // namespace

double toJetDate(const QDateTime& dateTime)
{
    const qint64 days = kJetEpoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().isValid() ? dateTime.time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the epoch the day counts down while the time still counts up.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

QDateTime fromJetDate(double value)
{
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    qint64 msecs = qint64(std::llround(fraction * 86400000.0));
    qint64 days = qint64(whole);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    return QDateTime(kJetEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace mdb
