// The account statement: the three reads on opening, the balances and their total, how the coded
// movement columns read, and the footer sums in exact decimals.

#include "support/DemoLoginFixture.h"

#include "company/CorpAccount.h"
#include "company/TFrmCorpAccount.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"

#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Key that the fake server returns for the DataAction=3 read; the opening test expects it back as
// NowSupplyID in both later reads.
const QString Supplier = u"6A2F8C14-3E7B-4D95-A1C6-0B9E5D7F3A28"_s;
// Every statement read goes to this one business name, and the fake routes tell them apart by the
// DataAction parameter.
const QString AccountBusiness = u"GetAcountForSupply"_s;

// Builds a one-row, one-column dataset. A Text column gets size 30 and any other type gets size 0,
// so a balance can be sent either as a Currency or as free text.
RemoteDataSet Amount(const QString &field, const QVariant &value, FieldType type = FieldType::Currency)
{
    return FakeReplies::table({{field, type, type == FieldType::Text ? 30 : 0}}, {{value}});
}

// The parse result is dereferenced without a check, so every literal passed here must be a valid
// amount.
QVariant Money(QStringView text)
{
    return QVariant::fromValue(*Currency::fromString(text));
}

class CorpAccountTest : public GatewayTest
{
protected:
    // Sets the default replies. DataAction=3 gives the supplier key, DataAction=1 gives three
    // single-value tables (BlcMny 100, TmpBL 20.5, TmpBL 0), and DataAction=2 gives an empty
    // movement table. A test that needs movements calls setMovements again, which replaces the
    // DataAction=2 handler.
    void SetUp() override
    {
        GatewayTest::SetUp();
        server.setHandler(FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"3"_s), [](const FakeRequest &) {
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}}, {{Supplier}})});
        });
        server.setHandler(FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"1"_s), [](const FakeRequest &) {
            return FakeReplies::dataSets({Amount(u"BlcMny"_s, Money(u"100")), Amount(u"TmpBL"_s, Money(u"20.5")),
                                          Amount(u"TmpBL"_s, Money(u"0"))});
        });
        setMovements(movementFields(FieldType::Currency), {});
        logIn();
    }

    // Returns thirteen columns in the order the movement rows below fill them. The five money
    // columns take the given type and get size 0, or size 40 when that type is Text. Every other
    // column is Text of size 40.
    static QList<RemoteField> movementFields(FieldType money)
    {
        QList<RemoteField> fields;
        for (const QString &name :
             {u"CreDate"_s, u"EventDate"_s, u"EventKind"_s, u"Credits"_s, u"Debits"_s, u"CDKind"_s, u"balance"_s,
              u"OrdMoney1"_s, u"GwhMny1"_s, u"EventBak"_s, u"LnkDocKd"_s, u"AprMan"_s, u"IsClose"_s}) {
            const bool isMoney = name == u"Credits"_s || name == u"Debits"_s || name == u"balance"_s
                                 || name == u"OrdMoney1"_s || name == u"GwhMny1"_s;
            fields.append({name, isMoney ? money : FieldType::Text, isMoney && money != FieldType::Text ? 0 : 40});
        }
        return fields;
    }

    // The fields and rows are captured by copy, so the handler keeps giving the same reply after
    // the caller's lists are gone.
    void setMovements(const QList<RemoteField> &fields, const QList<QVariantList> &rows)
    {
        server.setHandler(
            FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"2"_s),
            [fields, rows](const FakeRequest &) { return FakeReplies::dataSets({FakeReplies::table(fields, rows)}); });
    }

    // Counts every request to the account business, whatever its DataAction.
    QList<FakeRequest> reads() const { return server.requests(FakeRoute::business(AccountBusiness)); }
};

} // namespace

TEST_F(CorpAccountTest, OpeningReadsKeyBalancesAndTheLastSevenDays)
{
    TFrmCorpAccount statement;
    // Before any read has run, both labels show the ￥0.00 placeholder.
    EXPECT_EQ(statement.lblNowBalance->text(), u"￥0.00"_s);
    EXPECT_EQ(statement.lblCountBalance->text(), u"￥0.00"_s);
    statement.FormShow();

    const QDate end = statement.dtpEnd->date();
    EXPECT_EQ(statement.dtpStart->date(), end.addDays(-7));
    EXPECT_LE(qAbs(end.daysTo(QDate::currentDate())), 1); // today, when the test runs across midnight
    // FormShow sends exactly three reads, in the order 3, 1, 2. The balance read and the movement
    // read both carry the key that the first read returned.
    const QList<FakeRequest> sent = reads();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].paramsLines, (QStringList{u"DataAction=3"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(sent[1].paramsLines,
              (QStringList{u"DataAction=1"_s, u"ResultDataset=1"_s, u"DocKind=1"_s, u"NowSupplyID="_s + Supplier}));
    // The movement range runs from the start date to one day past the end date, so a default
    // window of end minus 7 is sent as end minus 7 through end plus 1.
    EXPECT_EQ(sent[2].paramsLines,
              (QStringList{u"DataAction=2"_s, u"ResultDataset=1"_s, u"DocKind=1"_s,
                           u"FromDate="_s + end.addDays(-7).toString(u"yyyy-MM-dd"_s),
                           u"ToDate="_s + end.addDays(1).toString(u"yyyy-MM-dd"_s), u"NowSupplyID="_s + Supplier}));

    // Balances are shown as the server sent them, so 100 reads ￥100 and not ￥100.00. The total is
    // 100 + 20.5 + 0 = ￥120.5.
    EXPECT_EQ(statement.lblNowBalance->text(), u"￥100"_s);
    EXPECT_EQ(statement.lblVirBalance->text(), u"￥20.5"_s);
    EXPECT_EQ(statement.lblGwhMny->text(), u"￥0"_s);
    EXPECT_EQ(statement.lblCountBalance->text(), u"￥120.5"_s);
    // No message box appears when every read succeeds.
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(CorpAccountTest, TheTotalCountsOnlyWhenEveryBalanceIsAnAmountAndTheSumFits)
{
    // Each case gives the DataAction=1 reply only a different virtual balance, and lists what that
    // balance label and the total must then read.
    const struct
    {
        const char *name;
        RemoteDataSet virtualBalance;
        QString virtualShown;
        QString total;
    } cases[] = {
        {"amounts", Amount(u"TmpBL"_s, Money(u"20.5")), u"￥20.5"_s, u"￥120.5"_s},
        // Shown as sent, but a total without it would be wrong.
        {"not an amount", Amount(u"TmpBL"_s, u"待结算"_s, FieldType::Text), u"￥待结算"_s, u"￥0.00"_s},
        {"a sum past the largest amount", Amount(u"TmpBL"_s, Money(u"922337203685477")), u"￥922337203685477"_s,
         u"￥0.00"_s},
    };
    // Each case replaces the DataAction=1 handler and opens a fresh statement, so no label carries
    // over from one case to the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler(FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"1"_s),
                          [c](const FakeRequest &) {
                              return FakeReplies::dataSets({Amount(u"BlcMny"_s, Money(u"100")), c.virtualBalance,
                                                            Amount(u"TmpBL"_s, Money(u"0"))});
                          });
        TFrmCorpAccount statement;
        statement.FormShow();
        EXPECT_EQ(statement.lblNowBalance->text(), u"￥100"_s);
        EXPECT_EQ(statement.lblVirBalance->text(), c.virtualShown);
        // The total keeps its ￥0.00 placeholder, rather than showing a partial sum, when a balance
        // is not an amount or when, as the case name says, 100 plus it is past the largest amount.
        // The balance itself is still shown as sent.
        EXPECT_EQ(statement.lblCountBalance->text(), c.total);
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
}

TEST_F(CorpAccountTest, ARangeIsSentAsChosenWithTheDayAfterItsEnd)
{
    TFrmCorpAccount statement;
    // Drops the requests recorded so far, so that reads() below counts only the one that Query
    // sends.
    server.clearRequests();
    // A start after the end goes out as it is: the server decides.
    statement.dtpStart->setDate(QDate(2026, 3, 1));
    statement.dtpEnd->setDate(QDate(2026, 2, 28));
    ASSERT_TRUE(statement.Query());
    ASSERT_EQ(reads().size(), 1);
    // FromDate is the chosen start, sent unchanged. ToDate is the end plus one day, so an end one
    // day before the start gives the same day in both.
    EXPECT_EQ(reads()[0].paramsValue(u"FromDate"_s), u"2026-03-01"_s);
    EXPECT_EQ(reads()[0].paramsValue(u"ToDate"_s), u"2026-03-01"_s);
}

TEST(CorpAccountRules, CodedColumnsReadAsTheStatementShowsThem)
{
    // Each case names a static mapper, its raw input and the text expected. CDKind gives '-' for
    // anything but 0 and 1. LnkDocKd codes match case-sensitively, so "osid" falls to the
    // catch-all text. Any non-empty AprMan reads as audited. IsClose reads as closed only for
    // exactly "True".
    const struct
    {
        QString (*map)(const QString &);
        const char16_t *value;
        const char16_t *shown;
    } cases[] = {
        {&CorpAccount::EventKindText, u"", u"期初余额"},
        {&CorpAccount::EventKindText, u"回款", u"回款"},
        {&CorpAccount::CDKindText, u"0", u"借"},
        {&CorpAccount::CDKindText, u"1", u"贷"},
        {&CorpAccount::CDKindText, u"", u"-"},
        {&CorpAccount::LnkDocKdText, u"ORDB", u"退货单"},
        {&CorpAccount::LnkDocKdText, u"OSID", u"出库单"},
        {&CorpAccount::LnkDocKdText, u"BCPL8", u"收/付款单"},
        {&CorpAccount::LnkDocKdText, u"osid", u"其它单据"},
        {&CorpAccount::LnkDocKdText, u"", u""},
        {&CorpAccount::AprManText, u"财务部", u"已审核"},
        {&CorpAccount::AprManText, u"", u""},
        {&CorpAccount::IsCloseText, u"True", u"已结"},
        {&CorpAccount::IsCloseText, u"False", u"未结"},
        {&CorpAccount::IsCloseText, u"true", u"未结"},
        {&CorpAccount::IsCloseText, u"", u""},
    };
    // The raw input is streamed so that a failure names its case.
    for (const auto &c : cases)
        EXPECT_EQ(c.map(QString::fromUtf16(c.value)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.value).toStdString();
}

TEST_F(CorpAccountTest, GridShowsTheCodesReadAndFootsTheMoneyColumnsExactly)
{
    // Amounts where binary floating point would drift or lose the cents.
    setMovements(
        movementFields(FieldType::Currency),
        {{u"2026-03-01 09:00:00"_s, u"2026-03-01"_s, QString(), Money(u"0.1"), Money(u"0"), QString(), Money(u"5000"),
          Money(u"0"), Money(u"0"), u"上年结转"_s, QString(), QString(), u"True"_s},
         {u"2026-03-02 09:00:00"_s, u"2026-03-02"_s, u"销售出库"_s, Money(u"0.2"), Money(u"0"), u"0"_s,
          Money(u"5000.3"), Money(u"0.7"), Money(u"0"), u"出库"_s, u"OSID"_s, u"财务部"_s, u"False"_s},
         {u"2026-03-03 09:00:00"_s, u"2026-03-03"_s, u"回款"_s, Money(u"90071992547409.93"), Money(u"1200.05"), u"1"_s,
          Money(u"3800.25"), Money(u"0"), Money(u"12.34"), u"转账"_s, u"BCPL8"_s, u"财务部"_s, u"True"_s}});
    TFrmCorpAccount statement;
    // Query alone, without FormShow, loads the movement rows into the grid.
    ASSERT_TRUE(statement.Query());

    DataGrid *grid = statement.grdMovements;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Cells show the mapped text, not the code. Row 0's empty EventKind goes through
    // EventKindText, and rows 1 and 2 go through LnkDocKdText with OSID and BCPL8.
    EXPECT_EQ(grid->cellText(0, u"EventKind"), u"期初余额"_s);
    EXPECT_EQ(grid->cellText(1, u"LnkDocKd"), u"出库单"_s);
    EXPECT_EQ(grid->cellText(2, u"LnkDocKd"), u"收/付款单"_s);
    EXPECT_EQ(grid->cellText(1, u"IsClose"), u"未结"_s);
    EXPECT_EQ(grid->cellText(0, u"CDKind"), u"-"_s);
    EXPECT_EQ(grid->cellText(2, u"CDKind"), u"贷"_s);
    EXPECT_EQ(grid->cellText(1, u"AprMan"), u"已审核"_s);
    // CDKind and AprMan are mapped but stay hidden columns.
    EXPECT_FALSE(grid->columns()[grid->columnOf(u"CDKind")].visible);
    EXPECT_FALSE(grid->columns()[grid->columnOf(u"AprMan")].visible);

    // The EventKind footer holds the totals label instead of a sum.
    EXPECT_EQ(statement.FooterText(u"EventKind"_s), u"合计"_s);
    // Credits sum as 0.1 + 0.2 + 90071992547409.93 = 90071992547410.23, exact to the cent.
    EXPECT_EQ(statement.FooterText(u"Credits"_s), u"90071992547410.23"_s);
    EXPECT_EQ(statement.FooterText(u"Debits"_s), u"1200.05"_s);
    EXPECT_EQ(statement.FooterText(u"OrdMoney1"_s), u"0.7"_s);
    EXPECT_EQ(statement.FooterText(u"GwhMny1"_s), u"12.34"_s);
    // The running balance column gets no footer sum.
    EXPECT_EQ(statement.FooterText(u"balance"_s), QString());
}

TEST_F(CorpAccountTest, AmountsSentAsTextAreSummedExactlyAndANonAmountGivesNoSum)
{
    // With every money column typed Text, the footer parses each cell. Credits 0.10 + 0.20 gives
    // 0.3, with its trailing zero dropped. Debits holds a non-amount, so its footer stays empty.
    // OrdMoney1 is "0" plus an empty cell, which gives 0, so an empty cell adds nothing and does
    // not spoil the sum. GwhMny1 is 0 + -0.5 = -0.5.
    setMovements(movementFields(FieldType::Text), {{u"a"_s, u"b"_s, u"销售出库"_s, u"0.10"_s, u"1.5"_s, u"0"_s, u"1"_s,
                                                    u"0"_s, u"0"_s, QString(), QString(), QString(), QString()},
                                                   {u"a"_s, u"b"_s, u"销售出库"_s, u"0.20"_s, u"现金"_s, u"0"_s, u"1"_s,
                                                    QString(), u"-0.5"_s, QString(), QString(), QString(), QString()}});
    TFrmCorpAccount statement;
    ASSERT_TRUE(statement.Query());
    EXPECT_EQ(statement.FooterText(u"Credits"_s), u"0.3"_s);
    EXPECT_EQ(statement.FooterText(u"Debits"_s), QString());
    EXPECT_EQ(statement.FooterText(u"OrdMoney1"_s), u"0"_s);
    EXPECT_EQ(statement.FooterText(u"GwhMny1"_s), u"-0.5"_s);
}

TEST_F(CorpAccountTest, FailedReadsLeaveLabelsAndRowsAsTheyWere)
{
    setMovements(movementFields(FieldType::Currency),
                 {{u"x"_s, u"y"_s, u"回款"_s, Money(u"1"), Money(u"2"), u"1"_s, Money(u"3"), Money(u"0"), Money(u"0"),
                   QString(), QString(), QString(), QString()}});
    TFrmCorpAccount statement;
    // This first Query loads one row, whose Debits is 2.
    ASSERT_TRUE(statement.Query());
    // The queued failures answer the next DataAction 1 and 2 reads, while DataAction 3 still
    // succeeds through its handler.
    server.queueReply(FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"1"_s), FakeReplies::result(false));
    server.queueReply(FakeRoute::business(AccountBusiness).where(u"DataAction"_s, u"2"_s), FakeReplies::result(false));
    statement.FormShow();
    // Each failed read raises one query-error box. Nothing that the read would have set changes:
    // the labels keep the placeholder, and the grid keeps its row and its footer.
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText(), uConst::QueryErrorText()}));
    EXPECT_EQ(statement.lblNowBalance->text(), u"￥0.00"_s);
    EXPECT_EQ(statement.lblCountBalance->text(), u"￥0.00"_s);
    EXPECT_EQ(statement.grdMovements->model()->rowCount(), 1);
    EXPECT_EQ(statement.FooterText(u"Debits"_s), u"2"_s);
}

class CorpAccountDemo : public DemoLoginFixture
{
};

TEST_F(CorpAccountDemo, TheDemoCompanyShowsAWeekOfMovementsAndItsBalances)
{
    {
        TFrmCorpAccount statement;
        statement.FormShow();
        EXPECT_TRUE(boxes.texts().isEmpty());
        // The demo data must give a total that is not the placeholder, and at least two movements
        // within the default week.
        EXPECT_NE(statement.lblCountBalance->text(), u"￥0.00"_s);
        EXPECT_GE(statement.grdMovements->model()->rowCount(), 2);
        // The whole year: every kind of linked document appears.
        statement.dtpStart->setDate(statement.dtpEnd->date().addDays(-366));
        ASSERT_TRUE(statement.Query());
        QSet<QString> linked;
        // Collects the shown LnkDocKd text of each row. The set must hold exactly these five
        // texts, with the empty one coming from rows that have no linked document.
        for (int row = 0; row < statement.grdMovements->model()->rowCount(); ++row)
            linked.insert(statement.grdMovements->cellText(row, u"LnkDocKd"));
        EXPECT_EQ(linked, (QSet<QString>{u""_s, u"出库单"_s, u"收/付款单"_s, u"退货单"_s, u"其它单据"_s}));
    }
}
