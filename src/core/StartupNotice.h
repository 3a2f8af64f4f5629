#pragma once
// Which platform notice pops up once after start-up: the first news row that matches rule A or B.
//
// "AutoShowW" is a text of flags; positions count from 1 as the server writes them.
//  - Rule A (shown once a day, and again for a notice created since the last entry): the first "0"
//    is at position 2 or later; the previous entry was on another calendar day than the server
//    date, or on the same day but before the notice's "CreDate"; and the notice's window holds
//    the server date.
//  - Rule B (shown at every start): the first "1" is at position 2 or later, and the window holds
//    the server date.
// The window holds the server date when "StartDate2" is not later than it and "EndDate2" is not
// earlier than one day before it. Without a server date no notice pops up: every comparison
// would be against a date that the server never sent.

#include <QDateTime>
#include <QString>

class MemTable;

namespace StartupNotice {

struct NewsFlags
{
    QString AutoShowW;
    QDateTime CreDate;
    QDateTime StartDate2;
    QDateTime EndDate2;
};

bool RuleA(const NewsFlags &news, const QDateTime &LastEnterDate, const QDateTime &ServerDate);
bool RuleB(const NewsFlags &news, const QDateTime &ServerDate);

// The position (0-based) of the first row of the news table that matches either rule, or -1.
// Missing fields read as empty.
int FindNoticeRow(const MemTable &news, const QDateTime &LastEnterDate, const QDateTime &ServerDate);

} // namespace StartupNotice
