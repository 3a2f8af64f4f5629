// The distribution workbench's rules without a window: the labels derived from an enquiry and a
// line, the quoting-person text, the finished-enquiry query lines, the part-number box and the
// reading of a distribution's reply.

#include "trading/DistributionRules.h"
#include "DistributionTables.h"
#include "platform/memtable/MemTable.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace DistributionRules;

namespace {

// Short names for the state keys; Other matches none of them.
const QString U = QString::fromUtf16(Undistributed);
const QString Dg = QString::fromUtf16(Distributing);
const QString D = QString::fromUtf16(Distributed);
const QString Q = QString::fromUtf16(Quoted);
const QString X = QString::fromUtf16(Unquotable);
const QString Other = u"7D3B1C44-2E8A-4F0B-9A61-0C5E8D2F7B19"_s;

// Quoted inqStats wins, then unquotable, then dstbStat picks the label; empty or unknown keys fall
// through to the distributed label, and keys are compared case-sensitively.
TEST(DistributionRulesTest, TheStateLabelTakesQuotedThenUnquotableThenTheDistributionState)
{
    const struct
    {
        QString inqStats, dstbStat;
        const char16_t *label;
    } cases[] = {
        {Q, U, u"单据状态：已结束"},
        {Q, Dg, u"单据状态：已结束"},
        {X, U, u"单据状态：无法报价"},
        {X, D, u"单据状态：无法报价"},
        {Other, U, u"单据状态：未分配"},
        {Other, Dg, u"单据状态：分配中"},
        {Other, D, u"单据状态：已分配"},
        {QString(), QString(), u"单据状态：已分配"},
        // Compared as text: a lower-case key is another value.
        {Q.toLower(), U.toLower(), u"单据状态：已分配"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StateLabel(c.inqStats, c.dstbStat), QString::fromUtf16(c.label))
            << c.inqStats.toStdString() << " / " << c.dstbStat.toStdString();
}

// Only the ordinary and VAT keys get their own names; the no-invoice key, empty text and any other
// text, markup included, all give the same fallback label.
TEST(DistributionRulesTest, TheInvoiceLabelNamesTheTwoInvoicesAndNothingElse)
{
    const struct
    {
        QString billType;
        const char16_t *label;
    } cases[] = {
        {QString::fromUtf16(OrdinaryInvoice), u"开票要求：普通发票"},
        {QString::fromUtf16(VatInvoice), u"开票要求：增值税发票"},
        {QString::fromUtf16(NoInvoice), u"开票要求：无"},
        {QString(), u"开票要求：无"},
        {u"<b>x</b>"_s, u"开票要求：无"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvoiceLabel(c.billType), QString::fromUtf16(c.label)) << c.billType.toStdString();
}

// Both mappings agree for kinds 0 to 3. LastKindText also names 4 and returns empty for anything
// else, while SolutionKindText sends 4 and every other value (5, -1, empty, non-numeric) to the
// unquotable text.
TEST(DistributionRulesTest, KindTextsOfTheLineGridAndOfTheSolutionHistory)
{
    const struct
    {
        const char16_t *kind;
        const char16_t *line;     // "解决\r\n方案" of the workbench
        const char16_t *solution; // "处理 状态" of the history
    } cases[] = {
        {u"0", u"正常", u"正常"},  {u"1", u"合并", u"合并"},         {u"2", u"拆分", u"拆分"},
        {u"3", u"替换", u"替换"},  {u"4", u"无法报价", u"无法报价"}, {u"5", u"", u"无法报价"},
        {u"-1", u"", u"无法报价"}, {u"", u"", u"无法报价"},          {u"abc", u"", u"无法报价"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.kind).toStdString());
        EXPECT_EQ(LastKindText(QString::fromUtf16(c.kind)), QString::fromUtf16(c.line));
        EXPECT_EQ(SolutionKindText(QString::fromUtf16(c.kind)), QString::fromUtf16(c.solution));
    }
}

// Quoted and unquotable win over the distribution state, and Held reads as distributed;
// PartNumberText joins its two labels with \r and keeps the labels even when both values are
// empty.
TEST(DistributionRulesTest, TheLineStateTextAndThePartNumbers)
{
    EXPECT_EQ(LineStateText(Q, D), u"已报价"_s);
    EXPECT_EQ(LineStateText(X, D), u"无法报价"_s);
    EXPECT_EQ(LineStateText(Other, U), u"未分配"_s);
    EXPECT_EQ(LineStateText(Other, QString::fromUtf16(Held)), u"已分配"_s);
    EXPECT_EQ(PartNumberText(u"KH-1"_s, u"5GD807221"_s), u"客户编码：KH-1\r平台编码：5GD807221"_s);
    EXPECT_EQ(PartNumberText(QString(), QString()), u"客户编码：\r平台编码："_s);
}

// Each entry is the name, then the state in parentheses, then two spaces. A reason that is not
// blank is trimmed and replaces the state; blank names are skipped; entries sort by kind first and
// then by time, so C, with kind 2, comes last despite having the earliest time.
TEST(DistributionRulesTest, TheQuotingPersonsAreListedByKindAndTimeWithTheirState)
{
    const struct
    {
        const char *name;
        QList<Assignment> assignments;
        const char16_t *text;
    } cases[] = {
        {"the reason wins over the status", {{u"王芳"_s, U, u" 已停产 "_s, 1, u"1"_s}}, u"王芳(已停产)  "},
        {"not yet quoted", {{u"王芳"_s, U, QString(), 1, u"1"_s}}, u"王芳(未报价)  "},
        {"ended", {{u"王芳"_s, D, u"  "_s, 1, u"1"_s}}, u"王芳(已结束)  "},
        {"any other status timed out", {{u"王芳"_s, Other, QString(), 1, u"1"_s}}, u"王芳(已超时)  "},
        {"blank names are skipped",
         {{u"  "_s, U, QString(), 1, u"1"_s},
          {QString(), U, QString(), 1, u"2"_s},
          {u"陈丽"_s, U, QString(), 1, u"3"_s}},
         u"陈丽(未报价)  "},
        {"kind first, then time",
         {{u"C"_s, U, QString(), 2, u"2026-12-12 08:00:00"_s},
          {u"B"_s, D, QString(), 1, u"2026-12-12 10:00:00"_s},
          {u"A"_s, Other, QString(), 1, u"2026-12-12 09:00:00"_s}},
         u"A(已超时)  B(已结束)  C(未报价)  "},
        {"none", {}, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnqManText(c.assignments), QString::fromUtf16(c.text)) << c.name;
}

// The results are keyed by the parts table alone, so L9's assignment is ignored and there are two
// entries.
TEST(DistributionRulesTest, LineTextsComeFromTheSideTablesOfEachLine)
{
    MemTable parts, config, enqMan;
    parts.defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                        {u"Remark"_s, FieldType::Text, 100},
                        {u"CstPartNO"_s, FieldType::Text, 50},
                        {u"PartNO"_s, FieldType::Text, 50}});
    parts.appendRecord({u"L1"_s, u" 原车件 "_s, u"KH-1"_s, u"P-1"_s});
    parts.appendRecord({u"L2"_s, QString(), QString(), u"P-2"_s});
    // Config pairs are written as name and value followed by ';' in table order, and then the
    // trimmed Remark is added; L2's pair with a blank value is dropped, so L2 ends with ';' and
    // has no remark.
    config.defineFields(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    config.appendRecord({u"L2"_s, u"颜色"_s, u"白"_s});
    config.appendRecord({u"L1"_s, u"位置"_s, u"左"_s});
    config.appendRecord({u"L2"_s, u"位置"_s, u" "_s});
    enqMan.defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                         {u"EnqManName"_s, FieldType::Text, 50},
                         {u"Status"_s, FieldType::Text, 36},
                         {u"NoPrcRsn"_s, FieldType::Text, 100},
                         {u"DistKind"_s, FieldType::Integer, 0},
                         {u"Credate"_s, FieldType::DateTime, 0}});
    const QDateTime at(QDate(2026, 12, 12), QTime(9, 0));
    // Both of L1's assignments have the same kind, so the earlier time puts 陈丽 before 王芳.
    enqMan.appendRecord({u"L1"_s, u"王芳"_s, U, QString(), 1, at.addSecs(60)});
    enqMan.appendRecord({u"L1"_s, u"陈丽"_s, D, QString(), 1, at});
    enqMan.appendRecord({u"L9"_s, u"赵敏"_s, U, QString(), 1, at});

    const QHash<QString, LineTexts> texts = FillPartColumns(parts, config, enqMan);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[u"L1"_s].config, u"位置：左;原车件"_s);
    EXPECT_EQ(texts[u"L2"_s].config, u"颜色：白;"_s);
    EXPECT_EQ(texts[u"L1"_s].partNumbers, u"客户编码：KH-1\r平台编码：P-1"_s);
    EXPECT_EQ(texts[u"L1"_s].enqMan, u"陈丽(已结束)  王芳(未报价)  "_s);
    EXPECT_EQ(texts[u"L2"_s].enqMan, QString());
}

// ToDate is always the day after the second date, so the range ends at the start of the next day
// and covers all of the last day; the cases check the rollover at a year end, a leap February and
// a month end.
TEST(DistributionRulesTest, TheQueryAlwaysSendsTheRangeEndingTheDayAfterTheSecondDate)
{
    const struct
    {
        const char *name;
        Query query;
        QStringList lines;
    } cases[] = {
        {"dates only", {QDate(2026, 12, 1), QDate(2026, 12, 12)}, {u"FromDate=2026-12-01"_s, u"ToDate=2026-12-13"_s}},
        {"year end", {QDate(2023, 12, 1), QDate(2023, 12, 31)}, {u"FromDate=2023-12-01"_s, u"ToDate=2024-01-01"_s}},
        {"leap February", {QDate(2024, 2, 1), QDate(2024, 2, 28)}, {u"FromDate=2024-02-01"_s, u"ToDate=2024-02-29"_s}},
        {"month end", {QDate(2025, 2, 1), QDate(2025, 2, 28)}, {u"FromDate=2025-02-01"_s, u"ToDate=2025-03-01"_s}},
        {"boxes in order, untrimmed, blanks left out",
         {QDate(2026, 1, 1), QDate(2026, 1, 1), u" 大灯 "_s, u"   "_s, u"朗逸"_s, u"XJ-1"_s, 0},
         {u"FromDate=2026-01-01"_s, u"ToDate=2026-01-02"_s, u"QVPartName= 大灯 "_s, u"CarName=朗逸"_s,
          u"DocNum=XJ-1"_s}},
        {"no invoice",
         {QDate(2026, 1, 1), QDate(2026, 1, 1), {}, {}, {}, {}, 1},
         {u"FromDate=2026-01-01"_s, u"ToDate=2026-01-02"_s, u"billType=B71D9B92-7677-48FA-8FED-0FFEEC363E6C"_s}},
        {"ordinary invoice",
         {QDate(2026, 1, 1), QDate(2026, 1, 1), {}, u"LSVNV2182K2123456"_s, {}, {}, 2},
         {u"FromDate=2026-01-01"_s, u"ToDate=2026-01-02"_s, u"VIN=LSVNV2182K2123456"_s,
          u"billType=692AA887-893F-4F11-9EEF-F43E3C78473F"_s}},
        {"VAT invoice",
         {QDate(2026, 1, 1), QDate(2026, 1, 1), {}, {}, {}, {}, 3},
         {u"FromDate=2026-01-01"_s, u"ToDate=2026-01-02"_s, u"billType=BF90CC6F-1D4D-4713-9442-F41A065B8918"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QueryLines(c.query), c.lines) << c.name;
}

// Any non-ASCII character is dropped and the rest is upper-cased; spaces and hyphens stay, while
// full-width digits and letters go.
TEST(DistributionRulesTest, ThePartNumberKeepsOnlyAsciiInUpperCase)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *kept;
    } cases[] = {
        {u"ab12", u"AB12"},
        {u"ab中文12", u"AB12"},
        {u"５Ｑ0-698 151", u"0-698 151"}, // full-width digits and letters are not ASCII
        {u"€x", u"X"},
        {u"前刹车片", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PartNoText(QString::fromUtf16(c.typed)), QString::fromUtf16(c.kept));
}

// Sent lines are read in their own order: a refusal with a quoting person gives the
// already-distributed message, unquotable and quoted each give their own message, and a refusal
// with neither status nor person gives no message and counts as assigned. Of the five lines, three
// get messages and two (L3 and L5) count as assigned.
TEST(DistributionRulesTest, EveryRefusedLineGetsOneMessageInLineOrderAndTheRestCountAsAssigned)
{
    const QList<SentLine> sent = {{u"L1"_s, u"前保险杠皮"_s},
                                  {u"L2"_s, u"大灯"_s},
                                  {u"L3"_s, u"滤芯"_s},
                                  {u"L4"_s, u"刹车片"_s},
                                  {u"L5"_s, u"雨刮"_s}};
    const QHash<QString, Refusal> refused = {
        {u"L4"_s, {Q, QString()}},
        {u"L1"_s, {Other, u"王芳"_s}},
        {u"L2"_s, {X, u"陈丽"_s}},
        {u"L5"_s, {Other, QString()}}, // reported without a reason: it was given
    };
    const DistributionOutcome outcome = ReadDistribution(sent, refused);
    EXPECT_EQ(outcome.messages,
              (QStringList{u"前保险杠皮已分配，不能重复分配"_s, u"大灯无法报价"_s, u"刹车片已结束报价"_s}));
    EXPECT_EQ(outcome.assigned, 2);

    // L1 and L2 are both refused, so none of them counts as assigned.
    EXPECT_EQ(ReadDistribution(sent.mid(0, 2), refused).assigned, 0);
}

TEST(DistributionRulesTest, RequestLinesInTheirOrder)
{
    // SearchPPCount is the number of query lines (2 here) and goes between the query lines and
    // ResultDataset; with no query lines the count is left out.
    EXPECT_EQ(ListLines(u"1"_s, U, u"ignored"_s, {u"FromDate=2026-12-01"_s, u"ToDate=2026-12-13"_s}),
              (QStringList{u"DataAction=1"_s, u"DocKind=1"_s, u"FromDate=2026-12-01"_s, u"ToDate=2026-12-13"_s,
                           u"SearchPPCount=2"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(ListLines(u"1"_s, U, QString(), {}),
              (QStringList{u"DataAction=1"_s, u"DocKind=1"_s, u"ResultDataset=1"_s}));
    // Both the part number and the new name are trimmed before they become request lines.
    EXPECT_EQ(PartNoLines(u"L1"_s, u" 5GD807221 "_s),
              (QStringList{u"DocEntry=L1"_s, u"PartNO=5GD807221"_s, u"DataAction=10"_s}));
    EXPECT_EQ(RenameLines(u"QV1"_s, u" 新名称 "_s),
              (QStringList{u"DataAction=6"_s, u"QVPartID=QV1"_s, u"PartName=新名称"_s}));
    EXPECT_EQ(SolutionHistoryLines(0, u"O1"_s, u"K1"_s).first(), u"DataAction=17"_s);
    EXPECT_EQ(SolutionHistoryLines(1, u"O1"_s, u"K1"_s),
              (QStringList{u"DataAction=18"_s, u"DocEntry=O1"_s, u"LastLkID=K1"_s, u"ResultDataset=1"_s}));
}

} // namespace
