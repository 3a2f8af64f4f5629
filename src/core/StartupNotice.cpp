/*
 * FindNoticeRow reads four fields from each news row and returns the first row that RuleA or RuleB
 * accepts. A missing column or a null value becomes empty text or an invalid date. Both rules
 * share windowHolds for the date window.
 */
#include "StartupNotice.h"

#include "platform/memtable/MemTable.h"

namespace {

// 1-based position of the first occurrence, 0 when there is none.
qsizetype firstPosition(const QString &text, QChar flag)
{
    // indexOf gives -1 when the flag is absent, so absence yields 0, and a flag in the first place
    // yields 1; both fail the rules' "< 2" test. Example: "10" has its first '0' at position 2, so
    // rule A applies.
    return text.indexOf(flag) + 1;
}

bool windowHolds(const StartupNotice::NewsFlags &news, const QDateTime &ServerDate)
{
    // A missing start puts no bound on the window; a missing end closes it.
    const bool started = !news.StartDate2.isValid() || news.StartDate2 <= ServerDate;
    // Example: with the server at 10 May 09:00, an end of 9 May 12:00 is not before 9 May 09:00,
    // so the window is still open; an end of 9 May 08:00 closes it.
    const bool notEnded = news.EndDate2.isValid() && news.EndDate2 >= ServerDate.addDays(-1);
    return started && notEnded;
}

QString textOf(const MemRow &row, int field)
{
    return field < 0 || row.isNull(field) ? QString() : row.asString(field);
}

QDateTime dateOf(const MemRow &row, int field)
{
    return field < 0 || row.isNull(field) ? QDateTime() : row.asDateTime(field);
}

} // namespace

namespace StartupNotice {

bool RuleA(const NewsFlags &news, const QDateTime &LastEnterDate, const QDateTime &ServerDate)
{
    if (!ServerDate.isValid() || firstPosition(news.AutoShowW, u'0') < 2)
        return false;
    bool unseen = false;
    // A missing last entry counts as a different day, so the notice is unseen.
    if (!LastEnterDate.isValid() || LastEnterDate.date() != ServerDate.date())
        unseen = true;
    else
        unseen = news.CreDate.isValid() && news.CreDate > LastEnterDate;
    return unseen && windowHolds(news, ServerDate);
}

bool RuleB(const NewsFlags &news, const QDateTime &ServerDate)
{
    if (!ServerDate.isValid() || firstPosition(news.AutoShowW, u'1') < 2)
        return false;
    return windowHolds(news, ServerDate);
}

int FindNoticeRow(const MemTable &news, const QDateTime &LastEnterDate, const QDateTime &ServerDate)
{
    if (!ServerDate.isValid() || !news.isActive())
        return -1;
    const int autoShow = news.findField(u"AutoShowW");
    const int creDate = news.findField(u"CreDate");
    const int startDate = news.findField(u"StartDate2");
    const int endDate = news.findField(u"EndDate2");
    for (int i = 0; i < news.recordCount(); ++i) {
        const MemRow row = news.row(i);
        const NewsFlags flags{textOf(row, autoShow), dateOf(row, creDate), dateOf(row, startDate),
                              dateOf(row, endDate)};
        if (RuleA(flags, LastEnterDate, ServerDate) || RuleB(flags, ServerDate))
            return i;
    }
    return -1;
}

} // namespace StartupNotice
