// Which news row pops up after start-up: rules A and B over "AutoShowW", the entry dates and the
// notice's window.

#include "core/StartupNotice.h"
#include "platform/memtable/MemTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixed server time every rule is judged against: 2026-03-10 09:00.
const QDateTime Server(QDate(2026, 3, 10), QTime(9, 0));
// The previous evening, so the last entry falls on another day than the server's.
const QDateTime OtherDay(QDate(2026, 3, 9), QTime(18, 0));
// One hour before the server time on the same day; creation dates of 07:00 and 08:30 fall on
// either side of it.
const QDateTime SameDayEarly(QDate(2026, 3, 10), QTime(8, 0));
const QDateTime WindowStart(QDate(2026, 3, 1), QTime(0, 0));
const QDateTime WindowEnd(QDate(2026, 3, 31), QTime(0, 0));

// One row of the table: the flag text, the last entry, the entry's creation date, the notice
// window, and what each rule is expected to return.
struct Case
{
    const char *what;
    QString autoShowW;
    QDateTime lastEnter;
    QDateTime creDate;
    QDateTime start2;
    QDateTime end2;
    bool ruleA;
    bool ruleB;
};

TEST(StartupNotice, RulesAAndB)
{
    const QDateTime before(QDate(2026, 3, 10), QTime(7, 0));
    const QDateTime after(QDate(2026, 3, 10), QTime(8, 30));
    const QDateTime longAgo(QDate(2026, 2, 1), QTime(0, 0));
    // In these cases "10" passes rule A and "01" or "001" passes rule B, while "11" and an empty
    // flag pass neither. On the same day, rule A also needs a creation date after the last entry.
    // The window's end gets one day of grace: an end of 2026-03-09 09:00 still passes, but
    // 08:59:59 does not. A missing start passes rule B, while a missing end fails it.
    const Case cases[] = {
        {"10, another day", u"10"_s, OtherDay, longAgo, WindowStart, WindowEnd, true, false},
        {"10, same day, created since", u"10"_s, SameDayEarly, after, WindowStart, WindowEnd, true, false},
        {"10, same day, created before", u"10"_s, SameDayEarly, before, WindowStart, WindowEnd, false, false},
        {"10, same day, no creation date", u"10"_s, SameDayEarly, QDateTime(), WindowStart, WindowEnd, false, false},
        {"01, another day", u"01"_s, OtherDay, longAgo, WindowStart, WindowEnd, false, true},
        {"01, same day", u"01"_s, SameDayEarly, before, WindowStart, WindowEnd, false, true},
        {"001", u"001"_s, OtherDay, longAgo, WindowStart, WindowEnd, false, true},
        {"empty", QString(), OtherDay, after, WindowStart, WindowEnd, false, false},
        {"11", u"11"_s, OtherDay, after, WindowStart, WindowEnd, false, false},
        {"110: a 0 at 3", u"110"_s, OtherDay, after, WindowStart, WindowEnd, true, false},
        {"01, window not begun", u"01"_s, OtherDay, after, Server.addSecs(1), WindowEnd, false, false},
        {"01, window begins now", u"01"_s, OtherDay, after, Server, WindowEnd, false, true},
        {"01, ended one day before", u"01"_s, OtherDay, after, WindowStart, Server.addDays(-1), false, true},
        {"10, ended one day before", u"10"_s, OtherDay, after, WindowStart, Server.addDays(-1), true, false},
        {"01, ended earlier", u"01"_s, OtherDay, after, WindowStart, Server.addDays(-1).addSecs(-1), false, false},
        {"10, ended earlier", u"10"_s, OtherDay, after, WindowStart, Server.addDays(-1).addSecs(-1), false, false},
        {"01, no start", u"01"_s, OtherDay, after, QDateTime(), WindowEnd, false, true},
        {"01, no end", u"01"_s, OtherDay, after, WindowStart, QDateTime(), false, false},
        {"10, no previous entry", u"10"_s, QDateTime(), longAgo, WindowStart, WindowEnd, true, false},
    };
    for (const Case &c : cases) {
        // The fields are in aggregate order: flags, creation date, window start, window end; only
        // rule A also takes the last entry.
        const StartupNotice::NewsFlags news{c.autoShowW, c.creDate, c.start2, c.end2};
        EXPECT_EQ(StartupNotice::RuleA(news, c.lastEnter, Server), c.ruleA) << c.what;
        EXPECT_EQ(StartupNotice::RuleB(news, Server), c.ruleB) << c.what;
    }
}

// A null server date turns both rules off, even for flags and dates that would otherwise pass.
TEST(StartupNotice, WithoutAServerDateNothingPopsUp)
{
    const StartupNotice::NewsFlags always{u"010"_s, Server, WindowStart, WindowEnd};
    EXPECT_FALSE(StartupNotice::RuleA(always, OtherDay, QDateTime()));
    EXPECT_FALSE(StartupNotice::RuleB(always, QDateTime()));
}

class NewsTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The five columns the row search reads; AutoShowW holds at most five characters of flag
        // text.
        news.defineFields({MemField{u"Title"_s, FieldType::Text, 50}, MemField{u"AutoShowW"_s, FieldType::Text, 5},
                           MemField{u"CreDate"_s, FieldType::DateTime, 0},
                           MemField{u"StartDate2"_s, FieldType::DateTime, 0},
                           MemField{u"EndDate2"_s, FieldType::DateTime, 0}});
    }
    void add(const QString &title, const QString &flags, const QDateTime &end = WindowEnd)
    {
        // CreDate and StartDate2 are both set to WindowStart (1 March). That puts each creation
        // date before SameDayEarly, so rule A fails on the same day.
        news.appendRecord({title, flags, WindowStart, WindowStart, end});
    }
    MemTable news;
};

TEST_F(NewsTable, TheFirstMatchingRowWins)
{
    // Row 0 ended three days before the server date, past the one-day grace, and row 1's "11"
    // passes neither rule. With OtherDay, row 2's "10" is therefore the first match, and indexes
    // are zero-based.
    add(u"过期通知"_s, u"01"_s, Server.addDays(-3));
    add(u"普通新闻"_s, u"11"_s);
    add(u"每日提示"_s, u"10"_s);
    add(u"每次提示"_s, u"01"_s);
    EXPECT_EQ(StartupNotice::FindNoticeRow(news, OtherDay, Server), 2);
    // On the same day the daily notice was already seen: the next one.
    EXPECT_EQ(StartupNotice::FindNoticeRow(news, SameDayEarly, Server), 3);
    // Without a server date no row qualifies, and the search gives -1.
    EXPECT_EQ(StartupNotice::FindNoticeRow(news, SameDayEarly, QDateTime()), -1);
}

TEST_F(NewsTable, NoMatchOrNoFieldsGivesNone)
{
    add(u"普通新闻"_s, u"11"_s);
    EXPECT_EQ(StartupNotice::FindNoticeRow(news, OtherDay, Server), -1);

    // A table without AutoShowW or the date columns, and then a table with no fields at all, both
    // give -1 instead of failing.
    MemTable titlesOnly;
    titlesOnly.defineFields({MemField{u"Title"_s, FieldType::Text, 50}});
    titlesOnly.appendRecord({u"只有标题"_s});
    EXPECT_EQ(StartupNotice::FindNoticeRow(titlesOnly, OtherDay, Server), -1);
    EXPECT_EQ(StartupNotice::FindNoticeRow(MemTable(), OtherDay, Server), -1);
}

} // namespace
