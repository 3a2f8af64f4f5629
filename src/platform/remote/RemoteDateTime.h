#pragma once
// Date-times travel and sit in dataset columns as wall-clock milliseconds: the local date and
// time counted from 1970-01-01 00:00:00 as if no time zone applied. Both ends mean the same
// calendar date and clock reading, whatever their time zones.

#include <QDateTime>
#include <QtGlobal>

namespace RemoteDateTime {

// The local date and time of dateTime (converted to local time first). dateTime must be valid.
qint64 toWallMSecs(const QDateTime &dateTime);
// A local QDateTime with that date and clock reading; invalid when the date is out of QDate's
// range. A clock reading that local time skips (daylight-saving gap) moves as QDateTime moves it.
QDateTime fromWallMSecs(qint64 wallMSecs);
// "yyyy-MM-dd HH:mm:ss" of that clock reading (milliseconds dropped), straight from the count, so
// that no time-zone rule can move it.
QString toText(qint64 wallMSecs);

} // namespace RemoteDateTime
