/*
 * Converts between QDateTime and wall-clock milliseconds, counted as days from the Julian day of
 * 1970-01-01 plus milliseconds into the day. split() is the shared inverse, used both for building
 * a QDateTime and for text output.
 */
#include "RemoteDateTime.h"

#include <QString>

namespace {
constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 JulianDayOf1970 = 2440588;

struct DateAndTime
{
    QDate date;
    QTime time;
};

DateAndTime split(qint64 wallMSecs)
{
    // Floor division, so that times before 1970 land on the right day.
    qint64 days = wallMSecs / MSecsPerDay;
    qint64 msecs = wallMSecs % MSecsPerDay;
    // For example, -1 gives days 0 and msecs -1, which is corrected to day -1 at 86399999, that is
    // 1969-12-31 23:59:59.999.
    if (msecs < 0) {
        msecs += MSecsPerDay;
        --days;
    }
    return {QDate::fromJulianDay(days + JulianDayOf1970), QTime::fromMSecsSinceStartOfDay(int(msecs))};
}
} // namespace

namespace RemoteDateTime {

qint64 toWallMSecs(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    const qint64 days = local.date().toJulianDay() - JulianDayOf1970;
    return days * MSecsPerDay + local.time().msecsSinceStartOfDay();
}

QDateTime fromWallMSecs(qint64 wallMSecs)
{
    const auto [date, time] = split(wallMSecs);
    if (!date.isValid())
        return {};
    return QDateTime(date, time, Qt::LocalTime);
}

QString toText(qint64 wallMSecs)
{
    const auto [date, time] = split(wallMSecs);
    return date.toString(u"yyyy-MM-dd") + u' ' + time.toString(u"HH:mm:ss");
}

} // namespace RemoteDateTime
