// The solution workbench, editor and part picker rules, without a window or a server.

#include "trading/SolutionRules.h"
#include "FakeRequest.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "trading/PartPickRules.h"
#include "trading/SolutionEditRules.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;
using namespace SolutionRules;

namespace {

// A table with one Integer kind field and the given kinds (std::nullopt: null).
void fillKinds(MemTable &table, const QString &field, const QList<std::optional<int>> &kinds)
{
    table.defineFields({{u"DocEntry"_s, FieldType::Text, 36}, {field, FieldType::Integer, 0}});
    int i = 0;
    for (const std::optional<int> &kind : kinds)
        table.appendRecord(QVariantList{QVariant(u"L"_s + QString::number(++i)), kind ? QVariant(*kind) : QVariant()});
}

// LockState takes the lock holder, the administrator flag and whether a quotable solution line
// exists. Its view holds the lock button's caption followed by six flags, of which only
// releaseEnabled is named here.
TEST(SolutionRulesTest, LockStateDecidesWhatTheHandlerMayDo)
{
    // One row of the table: who holds the enquiry's lock, whether the user is an administrator,
    // and the view expected with a quotable solution present.
    struct Case
    {
        const char *name;
        Holder holder;
        bool admin;
        LockView expected;
    };
    // A free enquiry and the user's own lock differ in caption and in several flags. A lock held
    // by someone else leaves an administrator only the second flag and a normal user nothing.
    const Case cases[] = {
        // Unlocked: only the lock, but release and "no solution" stay usable because they lock first.
        {"free", Holder::None, false, {u"锁定"_s, true, false, true, true, true, false}},
        {"mine", Holder::Self, false, {u"解锁"_s, true, true, true, true, false, true}},
        {"another's, administrator", Holder::Other, true, {u"解锁"_s, true, false, false, false, false, false}},
        {"another's, not administrator", Holder::Other, false, {u"解锁"_s, false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LockState(c.holder, c.admin, true), c.expected);
    }
    // Release needs a quotable solution line, whoever holds the lock.
    EXPECT_FALSE(LockState(Holder::Self, false, false).releaseEnabled);
    // The free case enabled release in the table only because a quotable line was present; without
    // one, release stays off.
    EXPECT_FALSE(LockState(Holder::None, false, false).releaseEnabled);

    // An empty holder means nobody holds the lock, whatever the current user is.
    EXPECT_EQ(HolderOf(QString(), u"U1"_s), Holder::None);
    // The holder and the current user are compared without regard to case: "u1" against "U1"
    // counts as the user's own lock.
    EXPECT_EQ(HolderOf(u"u1"_s, u"U1"_s), Holder::Self);
    EXPECT_EQ(HolderOf(u"U2"_s, u"U1"_s), Holder::Other);
    EXPECT_TRUE(IsAdmin(u"QUELP"_s));
    // Only the two spellings shown are checked: "QUELP" is an administrator and "quelp2" is not.
    EXPECT_FALSE(IsAdmin(u"quelp2"_s));
}

// ButtonColumn turns the "column enabled" flag and the number of ticked lines into the five
// operation buttons, in the order given by the field comment below.
TEST(SolutionRulesTest, ButtonColumnFollowsTheTickedCount)
{
    struct Case
    {
        bool enabled;
        int ticked;
        ColumnButtons expected; // normal, merge, split, replace, cannot quote
    };
    // No ticks disables all five. One tick enables everything except merge. Two or more ticks
    // enable normal, merge and cannot quote, but not split or replace. A disabled column stays
    // all-off even with two ticks.
    const Case cases[] = {
        {true, 0, {false, false, false, false, false}},  {true, 1, {true, false, true, true, true}},
        {true, 2, {true, true, false, false, true}},     {true, 3, {true, true, false, false, true}},
        {false, 2, {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticked);
        // The ticked count alone names the trace, so the two cases with two ticks differ only in
        // the enabled flag.
        EXPECT_EQ(ButtonColumn(c.enabled, c.ticked), c.expected);
    }
}

// CountLineKinds tallies the processed lines' NextKind values, and DistributableLines turns the
// tallies into the release request's parameters.
TEST(SolutionRulesTest, ReleaseCountsTheProcessedLinesByKind)
{
    MemTable processed;
    // Nine lines: kinds 0 to 3 appear once, except kind 1, which appears twice. Four more lines
    // are -1, 4, 7 and a null.
    fillKinds(processed, u"NextKind"_s, {-1, 0, 1, 1, 2, 3, 4, 7, std::nullopt});
    const KindCounts counts = CountLineKinds(processed);
    EXPECT_EQ(counts, (KindCounts{1, 2, 1, 1, 2}));
    // The first argument fills both DocEntry and OldOrderID. The second becomes NewOrderID and the
    // third LinkID, all after DataAction=1 and before the five counts.
    EXPECT_EQ(DistributableLines(u"D"_s, u"N"_s, u"K"_s, counts),
              (QStringList{u"DataAction=1"_s, u"DocEntry=D"_s, u"OldOrderID=D"_s, u"NewOrderID=N"_s, u"LinkID=K"_s,
                           u"NrlNum=1"_s, u"MrgNum=2"_s, u"SptNum=1"_s, u"RplNum=1"_s, u"BrkNum=2"_s}));
}

TEST(SolutionRulesTest, KindsReadAsTextsAndGateTheRelease)
{
    const std::pair<std::optional<int>, QString> texts[] = {
        {-1, u"未处理"_s}, {0, u"正常"_s},     {1, u"合并"_s},     {2, u"拆分"_s},
        {3, u"替换"_s},    {4, u"无法报价"_s}, {9, u"无法报价"_s}, {std::nullopt, u"无法报价"_s}};
    // KindText gets a null flag and the kind separately. A null kind passes 0 here, yet still
    // reads as "cannot quote" rather than as kind 0's text. Any kind above 4, such as 9, reads the
    // same way.
    for (const auto &[kind, text] : texts)
        EXPECT_EQ(KindText(!kind, kind.value_or(0)), text);

    MemTable solutions;
    fillKinds(solutions, u"LastKind"_s, {4, 4, 7});
    // Solution lines whose LastKind is only 4 or 7 leave nothing to quote.
    EXPECT_FALSE(HasQuotableSolution(solutions));
    fillKinds(solutions, u"LastKind"_s, {4, 3});
    // One solution line of kind 3 alongside a kind 4 is enough to count as quotable.
    EXPECT_TRUE(HasQuotableSolution(solutions));

    MemTable lines;
    fillKinds(lines, u"NextKind"_s, {0, 2});
    EXPECT_TRUE(AllLinesProcessed(lines));
    fillKinds(lines, u"NextKind"_s, {0, -1});
    // A single line still at -1 (not processed) means the lines are not all processed.
    EXPECT_FALSE(AllLinesProcessed(lines));
}

// The details are read only with every line kind a whole number, or null where a line may have none:
// an old line not processed yet, a solution line; never a processed line, which release counts.
TEST(SolutionRulesTest, DetailsAreReadableOnlyWithTheKindsTheyAreCountedBy)
{
    using Kind = std::optional<int>;
    // Builds a reply of eight datasets in the order DetailReadable reads them. They are the
    // header, the old line, two filler tables, the solution line, the handler, the processed line
    // and the car. Only the three kinds vary.
    const auto detail = [](Kind oldKind, Kind lastKind, Kind processedKind) {
        // Every field is defined as text, so the kinds arrive as strings that DetailReadable has
        // to accept as whole numbers.
        const auto text = [](const QStringList &fields, const QVariantList &row) {
            QList<RemoteField> defined;
            for (const QString &field : fields)
                defined << RemoteField{field, FieldType::Text, 50};
            return FakeReplies::table(defined, {row});
        };
        // A kind is sent as its decimal text, or as a null value when absent.
        const auto kind = [](Kind k) { return k ? QVariant(QString::number(*k)) : QVariant(); };
        const QStringList line{u"DocEntry"_s, u"NextKind"_s,  u"SerialNo"_s, u"PartImg"_s,
                               u"PartName"_s, u"CstPartNO"_s, u"CstQlt"_s,   u"Remark"_s};
        // Seven values for the seven header fields, in order.
        const QVariantList first{u"V"_s, u"D"_s, u"C"_s, u"E"_s, u"I"_s, u"S"_s, u"B"_s};
        return FakeReplies::dataSets(
            {text({u"VIN"_s, u"DocNum"_s, u"CmplDate"_s, u"ExpEdDat"_s, u"InqLmTim"_s, u"DstbStat"_s, u"BillType"_s},
                  first),
             text(line, {u"L1"_s, kind(oldKind), u"1"_s, u"0"_s, u"前杠"_s, u"C1"_s, u"Q"_s, QString()}),
             text({u"Other"_s}, {u"x"_s}), text({u"Other"_s}, {u"x"_s}),
             text({u"LastKind"_s, u"LastLkID"_s}, {kind(lastKind), u"K1"_s}),
             text({u"SLMan"_s, u"SLManName"_s}, {u"M1"_s, u"陈丽"_s}),
             text(line, {u"L2"_s, kind(processedKind), u"2"_s, u"0"_s, u"大灯"_s, u"C2"_s, u"Q"_s, QString()}),
             text({u"OldCarID"_s, u"OldCarType"_s, u"OldVIN"_s, u"CarTypeName"_s}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s})});
    };
    // Only the processed line's kind must be present; a null on the old line or the solution line
    // still reads.
    const struct
    {
        const char *name;
        Kind oldKind, lastKind, processedKind;
        bool readable;
    } cases[] = {
        {"every kind a number", 0, 3, 2, true},
        {"an old line without a kind", std::nullopt, 3, 2, true},
        {"a solution line without a kind", 0, std::nullopt, 2, true},
        {"a processed line without a kind", 0, 3, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetailReadable(detail(c.oldKind, c.lastKind, c.processedKind)), c.readable);
    }
}

TEST(SolutionRulesTest, TickedLinesComeBeforeTheOperation)
{
    MemTable lines;
    // Three lines A, B and C, all still unprocessed (-1).
    RemoteDataSetBuilder source({{u"DocEntry"_s, FieldType::Text, 36}, {u"NextKind"_s, FieldType::Integer, 0}});
    for (const char16_t *key : {u"A", u"B", u"C"})
        source.appendRow({QString::fromUtf16(key), -1});
    // CopyWithTick copies the lines with every tick off, so nothing is ticked yet.
    CopyWithTick(lines, source.finish());
    EXPECT_TRUE(TickedKeys(lines).isEmpty());
    for (int row : {1, 3}) {
        // Record numbers 1 and 3 pick A and C, so setRecNo counts from one.
        lines.setRecNo(row);
        lines.edit();
        lines.setValue(u"sele", true);
        lines.post();
    }
    // LockLines lists the ticked keys as PartID1, PartID2 and so on in table order, then
    // PartCount. DataAction=7, the enquiry and the user follow.
    EXPECT_EQ(LockLines(TickedKeys(lines), u"D1"_s, u"U1"_s),
              (QStringList{u"PartID1=A"_s, u"PartID2=C"_s, u"PartCount=2"_s, u"DataAction=7"_s, u"InquiryID=D1"_s,
                           u"SLMan=U1"_s}));
    // With no keys, NormalLines still sends PartCount=0 before DataAction=4.
    EXPECT_EQ(NormalLines({}), (QStringList{u"PartCount=0"_s, u"DataAction=4"_s}));
}

TEST(SolutionRulesTest, LinkKeyMarksItsRowsOnly)
{
    MemTable table;
    table.defineFields({{u"NextLkID"_s, FieldType::Text, 36}});
    for (const QVariant &link : {QVariant(u"K1"_s), QVariant(), QVariant(u"K2"_s), QVariant(u"K1"_s)})
        table.appendRecord(QVariantList{link});
    // Row indexes count from zero: K1 sits in rows 0 and 3. The null row and the K2 row are left
    // out.
    EXPECT_EQ(LinkedRows(table, u"NextLkID"_s, u"K1"_s), (QList<int>{0, 3}));
    // An empty key matches nothing, not even the row whose link is null.
    EXPECT_TRUE(LinkedRows(table, u"NextLkID"_s, QString()).isEmpty());
}

// SaveRefusal returns the message that blocks a save, or an empty string when the number of new
// lines suits the operation. Merge and replace need exactly one new line; split needs at least
// two.
TEST(SolutionEditRulesTest, OperationsNeedTheirNumbersOfOldAndNewLines)
{
    using namespace SolutionEditRules;
    struct Case
    {
        Kind kind;
        int newLines;
        QString refusal;
    };
    // Zero new lines gets the same "add a line" refusal for merge and for split. One line for a
    // split gets its own message.
    const Case cases[] = {
        {Merge, 0, u"请增加新配件记录！"_s},
        {Merge, 1, QString()},
        {Merge, 2, u"合并操作只能有一个新配件，请删除多余配件记录！"_s},
        {Split, 0, u"请增加新配件记录！"_s},
        {Split, 1, u"拆分操作必须有多个新配件，请增加新配件记录！"_s},
        {Split, 2, QString()},
        {Split, 3, QString()},
        {Replace, 1, QString()},
        {Replace, 2, u"替换操作只能有一个新配件，请删除多余配件记录！"_s},
    };
    for (const Case &c : cases) {
        // Each trace reads as kind/new-line count, such as "2/1".
        SCOPED_TRACE(QString(QString::number(c.kind) + u'/' + QString::number(c.newLines)).toStdString());
        EXPECT_EQ(SaveRefusal(c.kind, c.newLines), c.refusal);
    }
    // Old lines: one allows split and replace, two or more allow merge.
    EXPECT_EQ(AllowedOperations(1), (Operations{false, true, true, true}));
    // The fourth operation stays allowed for both one and two old lines.
    EXPECT_EQ(AllowedOperations(2), (Operations{true, false, false, true}));
    // A merge with its one new line cannot take another; a split needs a second before OK.
    EXPECT_EQ(Page(Merge, 1), (PageState{false, true, false, true, true, true}));
    EXPECT_EQ(Page(Split, 1), (PageState{false, true, true, false, true, true}));
    EXPECT_EQ(Page(Split, 2), (PageState{false, true, true, true, true, true}));
    // Cannot quote with no new lines turns the first flag on and the last two off.
    EXPECT_EQ(Page(CannotQuote, 0), (PageState{true, false, false, true, false, false}));
}

// BreakReason takes the chosen reason's index and the typed text. It returns the reason to save
// and fills refusal when none can be saved.
TEST(SolutionEditRulesTest, CannotQuoteReasons)
{
    using SolutionEditRules::BreakReason;
    QString refusal;
    // Index -1 (nothing chosen) returns an empty reason and asks for a choice.
    EXPECT_EQ(BreakReason(-1, QString(), refusal), QString());
    EXPECT_EQ(refusal, u"请选择无法报价原因"_s);
    // At index 2 the typed text is the reason, so blank text is refused with a request to type
    // one.
    BreakReason(2, u"   "_s, refusal);
    EXPECT_EQ(refusal, u"请输入无法报价原因"_s);
    // Index 0 gives its own preset reason and ignores the typed text; the earlier refusal is
    // cleared.
    EXPECT_EQ(BreakReason(0, u"x"_s, refusal), u"市场缺货"_s);
    EXPECT_TRUE(refusal.isEmpty());
    // Typed text at index 2 is returned trimmed.
    EXPECT_EQ(BreakReason(2, u"  停产 "_s, refusal), u"停产"_s);
    // SaveBreakLines sends the keys and PartCount, then the reason as BrkReson and DataAction=5.
    EXPECT_EQ(SolutionEditRules::SaveBreakLines({u"A"_s}, u"市场缺货"_s),
              (QStringList{u"PartID1=A"_s, u"PartCount=1"_s, u"BrkReson=市场缺货"_s, u"DataAction=5"_s}));
}

// CopyLinesToSave builds the rows to save from the shown new lines. It takes its link fields from
// the parameter block and the customer numbers and creator from the old lines.
TEST(SolutionEditRulesTest, NewLinesAreNumberedLinkedAndCarryTheCustomerNumbers)
{
    using namespace SolutionEditRules;
    // The third old line is created at this moment and the first two a day earlier, so the copied
    // creation fields can be told apart.
    const QDateTime created(QDate(2024, 6, 16), QTime(9, 20));
    MemTable old;
    old.defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                      {u"CstPartNO"_s, FieldType::Text, 50},
                      {u"Remark"_s, FieldType::Text, 100},
                      {u"CreMan"_s, FieldType::Text, 36},
                      {u"Credate"_s, FieldType::DateTime, 0}});
    old.appendRecord({u"O1"_s, u" A-1"_s, u" 前后 "_s, u"M1"_s, created.addDays(-1)});
    old.appendRecord({u"O2"_s, u"   "_s, u""_s, u"M1"_s, created.addDays(-1)});
    old.appendRecord({u"O3"_s, u"B-2"_s, u"原厂"_s, u"M2"_s, created});
    // Customer numbers are trimmed, blank ones dropped, and the rest joined by one space: " A-1",
    // "   " and "B-2" give "A-1 B-2".
    EXPECT_EQ(CustomerNumbers(old), u"A-1 B-2"_s);
    // Each non-empty remark is trimmed and followed by CRLF; the empty remark of O2 leaves no
    // line.
    EXPECT_EQ(OldRemarks(old), u"前后\r\n原厂\r\n"_s);

    MemTable shown;
    shown.defineFields({{u"DatarowID"_s, FieldType::Text, 36},
                        {u"QVPartID"_s, FieldType::Text, 36},
                        {u"CstQlt"_s, FieldType::Text, 36},
                        {u"Num"_s, FieldType::Text, 10},
                        {u"PartNO"_s, FieldType::Text, 50},
                        {u"Remark"_s, FieldType::Text, 100},
                        {u"Status"_s, FieldType::Text, 36},
                        {u"PartType"_s, FieldType::Integer, 0}});
    // Two shown new lines, both in RecordState; their PartType values differ so the copy of that
    // field shows.
    shown.appendRecord({u"R1"_s, u"P1"_s, u"Q"_s, u"1"_s, u"N1"_s, u"r1"_s, QString::fromUtf16(RecordState), 0});
    shown.appendRecord({u"R2"_s, u"P2"_s, u"Q"_s, u"2"_s, u"N2"_s, u"r2"_s, QString::fromUtf16(RecordState), 1});
    MemTable saved;
    saved.defineFields({{u"InquiryID"_s, FieldType::Text, 36},
                        {u"SerialNo"_s, FieldType::Integer, 0},
                        {u"LastLkID"_s, FieldType::Text, 36},
                        {u"LastKind"_s, FieldType::Integer, 0},
                        {u"DatarowID"_s, FieldType::Text, 36},
                        {u"QVPartID"_s, FieldType::Text, 36},
                        {u"CstQlt"_s, FieldType::Text, 36},
                        {u"Num"_s, FieldType::Text, 10},
                        {u"CstPartNO"_s, FieldType::Text, 50},
                        {u"PartNO"_s, FieldType::Text, 50},
                        {u"Remark"_s, FieldType::Text, 100},
                        {u"Status"_s, FieldType::Text, 36},
                        {u"PartType"_s, FieldType::Integer, 0},
                        {u"CreMan"_s, FieldType::Text, 36},
                        {u"Credate"_s, FieldType::DateTime, 0},
                        {u"NCreMan"_s, FieldType::Text, 36}});
    // The block gives enquiry, link, kind and current user. Serial numbers continue after 7, so
    // the two lines get 8 and 9, and the last one, 9, is returned.
    const int last = CopyLinesToSave(shown, old, saved, {u"INQ"_s, u"LINK"_s, 2, u"ME"_s}, 7);
    EXPECT_EQ(last, 9);
    ASSERT_EQ(saved.recordCount(), 2);
    const MemRow second = saved.row(1);
    EXPECT_EQ(second.asInteger(u"SerialNo"), 9);
    EXPECT_EQ(second.asString(u"InquiryID"), u"INQ"_s);
    EXPECT_EQ(second.asString(u"LastLkID"), u"LINK"_s);
    EXPECT_EQ(second.asInteger(u"LastKind"), 2);
    EXPECT_EQ(second.asString(u"DatarowID"), u"R2"_s);
    EXPECT_EQ(second.asString(u"QVPartID"), u"P2"_s);
    EXPECT_EQ(second.asInteger(u"PartType"), 1);
    // The customer number comes from the old lines' joined numbers, not from the shown line.
    EXPECT_EQ(second.asString(u"CstPartNO"), u"A-1 B-2"_s);
    // Creator and creation time match O3, which is both the last old line and the latest created.
    EXPECT_EQ(second.asString(u"CreMan"), u"M2"_s);
    EXPECT_EQ(second.asDateTime(u"Credate"), created);
    EXPECT_EQ(second.asString(u"NCreMan"), u"ME"_s);
    EXPECT_EQ(second.asString(u"Status"), QString::fromUtf16(RecordState));
    // The save request lists the old keys and the link and kind (with an E prefix). DataAction=6,
    // the enquiry and the highest serial number from CopyLinesToSave follow.
    EXPECT_EQ(SaveSolutionLines({u"O1"_s, u"O3"_s}, u"LINK"_s, 2, u"INQ"_s, last),
              (QStringList{u"PartID1=O1"_s, u"PartID2=O3"_s, u"PartCount=2"_s, u"ELastLkID=LINK"_s, u"ELastKind=2"_s,
                           u"DataAction=6"_s, u"InquiryID=INQ"_s, u"MaxSrlNo=9"_s}));
}

// SearchLines splits the typed text at spaces into KEY1, KEY2 and so on, with a count. Doubled,
// leading or trailing spaces add no empty word.
TEST(PartPickRulesTest, SearchWordsNeverIncludeAnEmptyWord)
{
    using PartPickRules::SearchLines;
    const std::pair<QString, QStringList> cases[] = {
        {u"刹车 片"_s, {u"KEY1=刹车"_s, u"KEY2=片"_s, u"count=2"_s}},
        {u"刹车  片"_s, {u"KEY1=刹车"_s, u"KEY2=片"_s, u"count=2"_s}},
        {u"机油滤"_s, {u"KEY1=机油滤"_s, u"count=1"_s}},
        {u"a "_s, {u"KEY1=a"_s, u"count=1"_s}},
        {u" a"_s, {u"KEY1=a"_s, u"count=1"_s}},
    };
    for (const auto &[text, words] : cases) {
        SCOPED_TRACE(text.toStdString());
        // KeyName carries the text exactly as typed, spaces included; only the numbered words are
        // cleaned.
        QStringList expected = {u"Type=3"_s, u"Kind=1"_s, u"KeyName="_s + text};
        expected << words << u"DataAction=2"_s << u"ResultDataset=1"_s;
        EXPECT_EQ(SearchLines(text), expected);
    }
}

TEST(PartPickRulesTest, PreferredSuggestionComesFirstOnce)
{
    MemTable names;
    MemTable preferred;
    for (MemTable *t : {&names, &preferred})
        t->defineFields({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}});
    names.appendRecord({u"K1"_s, u"前刹车片"_s});
    names.appendRecord({u"K2"_s, u"后刹车片"_s});
    using S = PartPickRules::Suggestion;
    // With no preferred names, the suggestions keep the table's order.
    EXPECT_EQ(PartPickRules::Suggestions(names, preferred),
              (QList<S>{{u"K1"_s, u"前刹车片"_s}, {u"K2"_s, u"后刹车片"_s}}));
    preferred.appendRecord({u"K2"_s, u"后刹车片"_s});
    // A preferred name moves to the front and is not listed a second time.
    EXPECT_EQ(PartPickRules::Suggestions(names, preferred),
              (QList<S>{{u"K2"_s, u"后刹车片"_s}, {u"K1"_s, u"前刹车片"_s}}));
    // Three suggestions give a height of 200, twelve give 216.
    EXPECT_EQ(PartPickRules::SuggestionHeight(3), 200);
    EXPECT_EQ(PartPickRules::SuggestionHeight(12), 216);
    // Ten results, four tiles a row: three rows of 59 pixels.
    EXPECT_EQ(PartPickRules::TileAreaHeight(10, 4 * 180 + 20), 177);
    // A width narrower than one tile still gives one tile a row.
    EXPECT_EQ(PartPickRules::TilesPerRow(100), 1);
}

} // namespace
