// The workbench's quoted history "已报价配件" against the fake platform server: the search bar and
// what it sends, the history list, a line's prices and late-entry prices, the late-entry commands,
// finishing the late entry, and the conversation with the buyer.

#include "trading/QuotedHistory.h"
#include "FakeReplyShapes.h"
#include "OfferPriceFixture.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "support/HeldReply.h"
#include "support/WhileHeld.h"
#include "trading/DropDownList.h"
#include "trading/NumberBox.h"
#include "trading/PartConfigSummary.h"
#include "trading/TFrmEnqManSel.h"
#include "trading/TFrmPriceEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QtTest/QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Tests the quoted-history page of the offer-price workbench, both through QuotedHistory's static
// rules and through the screen running against the fake platform server. The rule tests call
// Check, SearchLines, AmountText, FillLines and FillPrices directly on built replies. The fixture
// tests open the page with the "已报价配件" ribbon command, which runs a DataAction=5 search; each line
// focused is then read with DataAction=8, and late entries are written with DataAction=4. What the
// server answers lives in `served` and is changed under `lock` before the action that reads it
// again. Requests are checked through `sent(action)`, and messages, progress, dialogs and chat
// calls are checked through their recorders. Telephone is the service number that the
// refused-write message ends with.
const QString Telephone = QString::fromUtf16(uConst::ServiceTelephone);

// Check decides whether a search may run, and SearchLines is compared only for Ready cases. ToDate
// is always one day past the end date: 2024-06-10 gives 2024-06-11, and 2024-06-30 gives
// 2024-07-01 across the month end. Boxes holding only blanks are left out, while " abc" and "LSV "
// are sent with their spaces.
TEST(QuotedHistoryRules, SearchLinesFollowTheSearchBar)
{
    const QDate day(2024, 6, 10);
    const struct
    {
        const char *name;
        QuotedHistory::Search search;
        QuotedHistory::SearchCheck check;
        QStringList lines; // when ready
    } cases[] = {
        {"start not ticked: refused whatever the boxes hold",
         {false, day, day, u"M-1"_s, u"刹车片"_s, u"LSVNV2182K2123456"_s, u"朗逸"_s},
         QuotedHistory::SearchCheck::NoStart,
         {}},
        {"end before start",
         {true, day, day.addDays(-1), u"M-1"_s, QString(), QString(), QString()},
         QuotedHistory::SearchCheck::EndBeforeStart,
         {}},
        {"same day: the range ends the next day, blank boxes add nothing",
         {true, day, day, u"M-1"_s, u"   "_s, QString(), u"\t"_s},
         QuotedHistory::SearchCheck::Ready,
         {u"DataAction=5"_s, u"FromDate=2024-06-10"_s, u"ToDate=2024-06-11"_s, u"EnqMan=M-1"_s, u"ResultDataset=1"_s}},
        {"texts as typed, in their order; a range over a month end",
         {true, day.addDays(-13), QDate(2024, 6, 30), u"M-2"_s, u" abc"_s, u"LSV "_s, u"朗逸"_s},
         QuotedHistory::SearchCheck::Ready,
         {u"DataAction=5"_s, u"FromDate=2024-05-28"_s, u"ToDate=2024-07-01"_s, u"EnqMan=M-2"_s, u"QVPartName= abc"_s,
          u"VIN=LSV "_s, u"CarName=朗逸"_s, u"ResultDataset=1"_s}},
    };
    // Each case is named in the failure output, so one run reports every case that fails.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedHistory::Check(c.search), c.check);
        if (c.check == QuotedHistory::SearchCheck::Ready) {
            EXPECT_EQ(QuotedHistory::SearchLines(c.search), c.lines);
        }
    }
}

// One currency unit is a ten-thousandth, so 12345000 units is 1234.5000 and shows as "1234.50".
// Half a cent is 50 units, or 0.005, which rounds to 0.01. The qint64 extremes end in .5807 and
// .5808 and both round to .58, with no overflow when the least value is negated.
TEST(QuotedHistoryRules, LateEntryAmountsArePlainNumbersWithTwoDecimals)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    const struct
    {
        qint64 units;
        QString text;
    } cases[] = {
        {12345000, u"1234.50"_s},
        {1234500, u"123.45"_s},
        {10000000, u"1000.00"_s},
        {1234567890000, u"123456789.00"_s},
        {-12345000, u"-1234.50"_s},
        {0, u"0.00"_s},
        {50, u"0.01"_s}, // half a cent rounds away from zero
        {49, u"0.00"_s},
        {-50, u"-0.01"_s},
        {-49, u"0.00"_s}, // no minus on a zero
        {most, u"922337203685477.58"_s},
        {least, u"-922337203685477.58"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(QuotedHistory::AmountText(Currency::fromUnits(c.units)), c.text);
    }
}

// FillPrices must refuse a reply whose second table, the late entries, is missing. The late table
// keeps the row it already held.
TEST(QuotedHistoryRules, APriceReplyWithoutTheLateEntryTableChangesNothing)
{
    MemTable prices;
    MemTable late;
    const QList<Price> kept = {{u"BL-1"_s, u"A"_s, u"10"_s, OpenLate}};
    // A good reply is read first, so there is a late entry that the bad reply must not wipe.
    ASSERT_TRUE(QuotedHistory::FillPrices(historyPricesReply({}, kept), prices, late));
    ASSERT_EQ(late.recordCount(), 1);
    // The reply holds only a price table, so the late-entry table is the one that is missing.
    EXPECT_FALSE(QuotedHistory::FillPrices(
        FakeReplies::dataSets({FakeReplies::table({{u"SDocNum"_s, FieldType::Text, 10}}, {})}), prices, late));
    EXPECT_EQ(late.recordCount(), 1);
    EXPECT_EQ(late.row(0).asString(u"DatarowID"), u"BL-1"_s);
}

// A history reply without a column the list shows or sends, or without the configuration table,
// is a failed read that leaves the lists as they were (not lines shown with blanks).
TEST(QuotedHistoryRules, AHistoryReplyWithoutAShownColumnChangesNothing)
{
    // One line is enough to see whether a failed fill clears or keeps the list.
    const QList<HistoryLine> kept = {
        {u"DSTR-H1"_s, u"PART-H1"_s, u"INQ-H1"_s, u"右后视镜片"_s, u"VIN-1"_s, u"速腾"_s, QuotedLine, 1, u"CORP-H1"_s}};
    const RemoteDataSet config = FakeReplies::table(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}},
        {});
    const RemoteValue good = FakeReplies::dataSets({historyTable(kept), config});
    MemTable lines;
    MemTable configuration;
    PartConfigSummary summary;
    // This good fill stores the row that every bad case below must leave in place.
    ASSERT_TRUE(QuotedHistory::FillLines(good, lines, configuration, summary));
    const struct
    {
        const char *name;
        FakeReplyShapes::Variant shape;
    } cases[] = {
        {"without the vehicle key", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"CarID"_s}},
        {"without the part number", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"PartNO"_s}},
        {"without the state's name", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"StatName"_s}},
        {"without the configuration", {FakeReplyShapes::Kind::MissingTable, u"Dataset1"_s, {}}},
    };
    // Each shape removes one piece from a copy of the good reply. The fill must return false, and
    // the stored line must keep the part number the good fill gave it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QuotedHistory::FillLines(FakeReplyShapes::apply(good, c.shape), lines, configuration, summary));
        ASSERT_EQ(lines.recordCount(), 1);
        EXPECT_EQ(lines.row(0).asString(u"PartNO"), u"NO-PART-H1"_s);
    }
    // The price history without a column it shows.
    MemTable prices;
    MemTable late;
    // A good price read comes first, so a failed read has a row to keep.
    const RemoteValue priced = historyPricesReply({{u"P-1"_s, u"A"_s, u"10"_s}}, {});
    ASSERT_TRUE(QuotedHistory::FillPrices(priced, prices, late));
    EXPECT_FALSE(QuotedHistory::FillPrices(
        FakeReplyShapes::apply(priced, {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"InPrice"_s}), prices,
        late));
    // The row from the good read is still there after the bad one.
    EXPECT_EQ(prices.row(0).asString(u"SDocNum"), u"A"_s);
}

// Workbench fixture for the history page, with helpers for reading grids, changing the late prices
// the server answers and answering the price dialog.
class QuotedHistoryTest : public OfferPriceTest
{
protected:
    // The workbench on its history page, after the search the page runs when shown.
    TFrmOfferPrice &openHistory()
    {
        // open() shows the workbench. The ribbon command switches to the history page, and showing
        // the page runs its search.
        TFrmOfferPrice &f = open();
        EXPECT_TRUE(f.RunRibbonCommand(u"已报价配件"_s));
        return f;
    }
    // Gathers one column's display text for every row of the grid's model, in row order.
    static QStringList cells(const DataGrid *grid, const QString &column)
    {
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            texts << grid->cellText(r, column);
        return texts;
    }
    // `served` is read by the fake server as well as by the test, so it is changed under `lock`.
    // The new list takes effect only on the next price read of that line.
    void setLatePrices(const QString &line, const QList<Price> &prices)
    {
        QMutexLocker locked(&lock);
        served.latePrices[line] = prices;
    }
    // Fills the price dialog with a price of 70 and the original grade, and saves.
    void answerPrice()
    {
        // The handler is queued for the next modal dialog, so it must be queued before the click
        // that opens the dialog. ASSERT_NE inside the lambda only returns from the lambda.
        modals.queue([](QDialog &dialog) {
            auto *edit = qobject_cast<TFrmPriceEdit *>(&dialog);
            ASSERT_NE(edit, nullptr);
            edit->cbbqty->setCurrentText(u"原厂品质"_s);
            edit->jvclcdtInPrice->setText(u"70"_s);
            edit->btnSave->click();
        });
    }
};

// Opening the page searches from today to tomorrow for the logged-in user's GUID. The two served
// lines are shown, and the first line's prices are read.
TEST_F(QuotedHistoryTest, ShowingThePageSearchesTheUsersHistory)
{
    TFrmOfferPrice &f = openHistory();
    EXPECT_EQ(f.pgcOfferPrice->currentWidget(), f.tsHistory);
    // The expected dates come from the clock, so the test works on any day.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"_s);
    ASSERT_FALSE(sent(u"5"_s).isEmpty());
    EXPECT_EQ(sent(u"5"_s).first(),
              (QStringList{u"DataAction=5"_s, QString(u"FromDate="_s + today), QString(u"ToDate="_s + tomorrow),
                           QString(u"EnqMan="_s + user.userGUID), u"ResultDataset=1"_s}));
    EXPECT_EQ(f.history()->edtEnqMan->text(), u"陈丽"_s);
    EXPECT_EQ(f.history()->lblHisCount->text(), u"分配数：2"_s);
    EXPECT_EQ(cells(f.history()->grdQVPartHis, u"QVPartName"_s), (QStringList{u"右后视镜片"_s, u"雾灯总成"_s}));
    EXPECT_EQ(f.history()->grdQVPartHis->cellText(0, u"Config"_s), u"位置：右;"_s);
    EXPECT_EQ(f.history()->grdQVPartHis->cellText(0, u"PartNO"_s), u"客户编码：C-PART-H1\n平台编码：NO-PART-H1"_s);
    EXPECT_EQ(f.history()->grdQVPartHis->cellText(1, u"StatName"_s), u"已关闭"_s);
    // A line without a price stands out; a priced one keeps the view's colour.
    EXPECT_FALSE(f.history()->grdQVPartHis->rowColour(0).isValid());
    EXPECT_EQ(f.history()->grdQVPartHis->rowColour(1), QColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(f.history()->edtHisLineVIN->text(), u"LFV2A21K5G3045678"_s);
    // The progress positions 50, 60 and 90 mark the steps of one search. A failed search further
    // down stops after 50.
    EXPECT_EQ(progress.events(), (QStringList{u"open 正在加载数据： 100"_s, u"position 50"_s, u"position 60"_s,
                                              u"position 90"_s, u"close"_s}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Refused searches send nothing, say why once, move focus to the field to correct and keep the
// last result.
TEST_F(QuotedHistoryTest, TheSearchBarRefusesWhatCannotBeSearched)
{
    TFrmOfferPrice &f = openHistory();
    // Focus checks only hold in the active window, so the test waits up to two seconds for it.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 2000));
    const struct
    {
        const char *name;
        std::function<void()> prepare;
        QString message;
        QWidget *focus;
    } cases[] = {
        {"start not ticked",
         [&] {
             // The part name is filled in to show that an unticked start refuses the search
             // whatever else is typed.
             f.history()->chkHisStart->setChecked(false);
             f.history()->edtHisPartName->setText(u"镜片"_s);
         },
         u"请输入或者选择您的查询条件!"_s, f.history()->edtHisVIN},
        {"end before start",
         [&] {
             f.history()->chkHisStart->setChecked(true);
             f.history()->dtpHisStart->setDate(QDate::currentDate());
             f.history()->dtpHisEnd->setDate(QDate::currentDate().addDays(-1));
         },
         u"起始日期不能大于截止日期!"_s, f.history()->dtpHisStart},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Requests and messages are cleared per case, so each case sees only its own click.
        server.clearRequests();
        boxes.clear();
        f.history()->btnSearchHistory->click();
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        // The focus may sit on a child of the expected widget, such as the line edit inside a date
        // edit.
        EXPECT_TRUE(c.focus->hasFocus() || c.focus->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(f.history()->lblHisCount->text(), u"分配数：2"_s) << "the last result stays";
    }

    // Enter walks the search bar and ends on the search button.
    f.history()->dtpHisStart->setFocus();
    const QList<QWidget *> walk = {f.history()->dtpHisEnd, f.history()->edtHisVIN, f.history()->edtHisCarName,
                                   f.history()->edtHisPartName, f.history()->btnSearchHistory};
    for (QWidget *next : walk) {
        // Each Return is sent to whichever widget has focus now, so one wrong step fails every
        // step after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(next->hasFocus() || next->isAncestorOf(QApplication::focusWidget()))
            << next->objectName().toStdString();
    }

    // Tab keeps its ordinary meaning here (on the pending page it jumps to the pending list).
    f.history()->edtHisVIN->setFocus();
    QTest::keyClick(f.history()->edtHisVIN, Qt::Key_Tab);
    EXPECT_TRUE(f.history()->edtHisCarName->hasFocus());

    // Clearing the conditions keeps the tick and the quoting person, and puts both dates on today.
    f.history()->edtHisVIN->setText(u"LSV"_s);
    f.history()->edtHisCarName->setText(u"朗逸"_s);
    f.history()->btnClearHistory->click();
    EXPECT_EQ(f.history()->dtpHisEnd->date(), QDate::currentDate());
    EXPECT_EQ(f.history()->dtpHisStart->date(), QDate::currentDate());
    EXPECT_TRUE(f.history()->edtHisVIN->text().isEmpty());
    EXPECT_TRUE(f.history()->edtHisCarName->text().isEmpty());
    EXPECT_TRUE(f.history()->edtHisPartName->text().isEmpty());
    EXPECT_TRUE(f.history()->chkHisStart->isChecked());
    EXPECT_EQ(f.history()->edtEnqMan->text(), u"陈丽"_s);
}

// The picker's choice is the person whose history the next search asks for, and a cancelled picker
// keeps the earlier choice.
TEST_F(QuotedHistoryTest, ThePickersChoiceIsWhoseHistoryIsSearched)
{
    // Answers the staff read (DataAction=10) with two people. Row 1 is 李娜, whose key is M-LI.
    server.setHandler(
        FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s), [](const FakeRequest &) {
            return FakeReplies::dataSets(
                {FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                     {u"Name"_s, FieldType::Text, 30},
                                     {u"ShowName"_s, FieldType::Text, 50}},
                                    {{u"M-WANG"_s, u"wangqiang"_s, u"王强"_s}, {u"M-LI"_s, u"lina"_s, u"李娜"_s}})});
        });
    TFrmOfferPrice &f = openHistory();
    QString caption;
    modals.queue([&](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmEnqManSel *>(&dialog);
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle() + u'|' + picker->btnOK->text();
        // Row 1, the second person, is chosen before OK so that the choice differs from the
        // logged-in user.
        picker->grdStaff->setCurrentCell(1, 0);
        picker->btnOK->click();
    });
    f.history()->btnEnqMan->click();
    EXPECT_EQ(caption, u"询价人|确定"_s);
    EXPECT_EQ(f.history()->edtEnqMan->text(), u"李娜"_s);
    EXPECT_EQ(f.NowEnqManID(), u"M-LI"_s);

    // A cancelled picker changes nothing.
    modals.queue([](QDialog &dialog) { dialog.reject(); });
    f.history()->btnEnqMan->click();
    EXPECT_EQ(f.NowEnqManID(), u"M-LI"_s);

    server.clearRequests();
    f.history()->btnSearchHistory->click();
    ASSERT_EQ(sent(u"5"_s).size(), 1);
    // Index 3 is the EnqMan line, after DataAction, FromDate and ToDate.
    EXPECT_EQ(sent(u"5"_s).first().at(3), u"EnqMan=M-LI"_s);
}

// Focusing a history line reads its prices by DstrID. The late-entry grid lists only entries still
// open, and the buttons follow the focused line and its open entries.
TEST_F(QuotedHistoryTest, PricesAndOnlyOpenLateEntriesOfTheFocusedLine)
{
    TFrmOfferPrice &f = openHistory();
    ASSERT_EQ(sent(u"8"_s).size(), 1);
    EXPECT_EQ(sent(u"8"_s).first(), (QStringList{u"DataAction=8"_s, u"ResultDataset=1"_s, u"DstrID=DSTR-H1"_s}));
    EXPECT_EQ(cells(f.history()->grdInPriceHis, u"SDocNum"_s), QStringList{u"5G0857521"_s});
    EXPECT_EQ(f.history()->grdInPriceHis->cellText(0, u"CreManName"_s), u"陈丽"_s);
    // The late entry in another state is never shown; amounts are plain numbers, as in every grid.
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"SDocNum"_s), (QStringList{u"BL-A"_s, u"BL-C"_s}));
    // Amounts show two decimals, so 1234.5 is listed as "1234.50".
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"InPrice"_s), (QStringList{u"99.00"_s, u"1234.50"_s}));
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"Price"_s), (QStringList{u"99.00"_s, u"1234.50"_s}));

    const struct
    {
        const char *name;
        std::function<void()> focus;
        // priceButtons is false for a line that takes no late entry, while its open entries are
        // still listed.
        bool priceButtons; // add, change, delete visible
        bool lateRows;     // change and delete enabled, finish shown
    } cases[] = {
        {"quoted line with open late entries", [] {}, true, true},
        {"a line that takes no late entry still shows its open late entries",
         [&] { f.history()->kbmtblQVPartHis->setRecNo(2); }, false, true},
        {"no open late entries left",
         [&] {
             // Only a finished entry is left, so after refocusing, change and delete are disabled
             // and finish is hidden.
             setLatePrices(u"DSTR-H1"_s, {{u"BL-2"_s, u"BL-B"_s, u"88"_s, FinishedLate}});
             f.history()->kbmtblQVPartHis->setRecNo(1);
         },
         true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.focus();
        EXPECT_FALSE(f.history()->pnlLateEntry->isHidden());
        for (QPushButton *button :
             {f.history()->btnAddLatePrice, f.history()->btnEditLatePrice, f.history()->btnDeleteLatePrice})
            EXPECT_EQ(!button->isHidden(), c.priceButtons) << button->objectName().toStdString();
        EXPECT_EQ(f.history()->btnEditLatePrice->isEnabled(), c.lateRows);
        EXPECT_EQ(f.history()->btnDeleteLatePrice->isEnabled(), c.lateRows);
        EXPECT_EQ(!f.history()->btnFinishLate->isHidden(), c.lateRows);
    }
    // Three reads: one on opening and one for each of the two cases that move the focus.
    EXPECT_EQ(sent(u"8"_s).size(), 3);

    // A failed price read leaves no other line's prices behind to act on.
    boxes.clear();
    // Only the next price read fails; later reads are answered as usual.
    server.queueReply(FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"8"_s),
                      FakeReplies::result(false));
    f.history()->kbmtblQVPartHis->setRecNo(2);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    // Both price grids are emptied, so no late entry of the line left behind can be changed or
    // deleted under the new line.
    EXPECT_EQ(f.history()->grdInPriceHis->model()->rowCount(), 0);
    EXPECT_EQ(f.history()->grdInPriceBL->model()->rowCount(), 0);
    EXPECT_FALSE(f.history()->btnEditLatePrice->isEnabled());
    EXPECT_TRUE(f.history()->btnFinishLate->isHidden());
    EXPECT_TRUE(f.history()->btnAddLatePrice->isHidden()) << "the line takes no late entry, read or not";

    // An empty result hides the late-entry panel.
    {
        // With no lines served, the next search finds nothing.
        QMutexLocker locked(&lock);
        served.history.clear();
    }
    f.history()->btnSearchHistory->click();
    EXPECT_EQ(f.history()->lblHisCount->text(), u"分配数：0"_s);
    EXPECT_TRUE(f.history()->pnlLateEntry->isHidden());
    // The late-entry table is closed, not only hidden, so nothing can act on it.
    EXPECT_FALSE(f.history()->kbmtblInPriceBL->isActive());
    EXPECT_TRUE(f.history()->edtHisLineVIN->text().isEmpty());
}

// Each failure is checked against the page from the first search: the same count, lines and late
// entries, and no new price read.
TEST_F(QuotedHistoryTest, AFailedSearchLeavesThePageAsItWas)
{
    TFrmOfferPrice &f = openHistory();
    const FakeRoute search = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"5"_s);
    HistoryLine keyless = served.history.first();
    // A line whose key is empty makes the whole reply a failed read.
    keyless.dstr.clear();
    const struct
    {
        const char *name;
        RemoteValue reply;
        QStringList progressEvents;
    } cases[] = {
        {"refused", FakeReplies::result(false), {u"open 正在加载数据： 100"_s, u"close"_s}},
        {"lines without their keys",
         FakeReplies::dataSets({FakeReplies::table({{u"QVPartName"_s, FieldType::Text, 20}}, {{u"刹车片"_s}})}),
         {u"open 正在加载数据： 100"_s, u"position 50"_s, u"close"_s}},
        {"a line with an empty key",
         FakeReplies::dataSets({historyTable({keyless}), FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                                             {u"Name"_s, FieldType::Text, 50},
                                                                             {u"Value"_s, FieldType::Text, 100}},
                                                                            {})}),
         {u"open 正在加载数据： 100"_s, u"position 50"_s, u"close"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        progress.clear();
        server.clearRequests();
        // The typed condition changes the next search, but must not change what the page shows
        // after a failure.
        f.history()->edtHisPartName->setText(u"刹车"_s);
        // The queued reply answers only this search, so the next case starts from the usual server
        // again.
        server.queueReply(search, c.reply);
        EXPECT_FALSE(f.SearchHistory());
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        // A refused reply closes the progress at once, while a reply without its keys fails after
        // position 50.
        EXPECT_EQ(progress.events(), c.progressEvents);
        EXPECT_EQ(f.history()->lblHisCount->text(), u"分配数：2"_s);
        EXPECT_EQ(cells(f.history()->grdQVPartHis, u"QVPartName"_s), (QStringList{u"右后视镜片"_s, u"雾灯总成"_s}));
        EXPECT_EQ(cells(f.history()->grdInPriceBL, u"SDocNum"_s), (QStringList{u"BL-A"_s, u"BL-C"_s}));
        EXPECT_FALSE(f.history()->pnlLateEntry->isHidden());
        EXPECT_TRUE(sent(u"8"_s).isEmpty()) << "the focused line is not read again";
    }
}

// Add, change and delete each send one DataAction=4 write with the focused line's keys, then read
// the line's prices again.
TEST_F(QuotedHistoryTest, LateEntryButtonsWriteTheFocusedLineAndReadItAgain)
{
    TFrmOfferPrice &f = openHistory();
    // The late-entry tab is shown, so the buttons act on the late entries.
    f.history()->pgcHisPrice->setCurrentWidget(f.history()->tsLateEntry);
    server.clearRequests();

    answerPrice();
    f.history()->btnAddLatePrice->click();
    ASSERT_EQ(sent(u"4"_s).size(), 1);
    // Kind=1 adds an entry. The line's DstrID, part key and enquiry key are sent with the dialog's
    // price of 70, and 70 is both cost and price at a discount of 0.
    EXPECT_EQ(sent(u"4"_s).last(),
              (QStringList{u"DataAction=4"_s, u"Kind=1"_s, u"DstrID=DSTR-H1"_s, u"DocEntry=PART-H1"_s,
                           u"InquiryID=INQ-H1"_s, u"InPrice=70"_s, u"DsctRate=0"_s, u"Price=70"_s, u"SDocNum="_s,
                           u"Remark="_s, QString(u"SupplyID="_s + served.supplierId), QString(u"Quality="_s + Original),
                           u"QltBak="_s, u"EftvTime=30"_s, u"OdStat=0"_s, u"ODDay=0"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(sent(u"8"_s).size(), 1);
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"SDocNum"_s).size(), 3) << "the new late entry is listed";

    // Change the second open late entry: its own key, remark before part number, no sale price.
    f.history()->kbmtblInPriceBL->setRecNo(2);
    answerPrice();
    f.history()->btnEditLatePrice->click();
    EXPECT_EQ(sent(u"4"_s).last(),
              (QStringList{u"DataAction=4"_s, u"Kind=2"_s, u"DatarowID=BL-3"_s, u"InPrice=70"_s, u"DsctRate=0"_s,
                           u"Price=70"_s, u"Remark="_s, u"SDocNum=BL-C"_s, QString(u"Quality="_s + Original),
                           u"QltBak="_s, u"EftvTime=30"_s, u"OdStat=0"_s, u"ODDay=0"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(sent(u"8"_s).size(), 2);

    // The delete asks first; Yes lets the Kind=3 write go out.
    boxes.queueAnswer(QMessageBox::Yes);
    f.history()->btnDeleteLatePrice->click();
    EXPECT_EQ(sent(u"4"_s).last(),
              (QStringList{u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=BL-1"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(sent(u"8"_s).size(), 3);
    EXPECT_FALSE(cells(f.history()->grdInPriceBL, u"SDocNum"_s).contains(u"BL-A"_s));
    EXPECT_EQ(boxes.texts(), QStringList{u"您确定要删除此报价信息吗？"_s});
    // A quoted line sends no DataAction=14 state check before deleting.
    EXPECT_TRUE(sent(u"14"_s).isEmpty()) << "no state check on a quoted line";

    // A refused write says which one failed, and the line's prices are read again all the same.
    {
        QMutexLocker locked(&lock);
        // Every later late-price write is refused by the server.
        served.acceptPriceWrites = false;
    }
    boxes.clear();
    answerPrice();
    f.history()->btnAddLatePrice->click();
    // The refused add names the late-price save and ends with the service telephone.
    EXPECT_EQ(boxes.texts(), QStringList{u"保存补录价格失败，请稍后重试或者联系Tollan："_s + Telephone});
    // The prices are still read again, so the list shows what the server holds.
    EXPECT_EQ(sent(u"8"_s).size(), 4);
}

// Back to the first quoted line while the second line's prices are read: the late reply is dropped,
// the late-entry buttons follow the line focused, and a delete removes that line's own price.
TEST_F(QuotedHistoryTest, LatePricesReadForALineLeftAreDropped)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    TFrmOfferPrice &f = openHistory();
    f.history()->pgcHisPrice->setCurrentWidget(f.history()->tsLateEntry);
    // Clicks the centre of a line's part-name cell, as a user would.
    auto clickLine = [&](int row) {
        QTest::mouseClick(f.history()->grdQVPartHis->view()->viewport(), Qt::LeftButton, {},
                          f.history()->grdQVPartHis->cellRect(row, u"QVPartName"_s).center());
    };
    const FakeRoute priceRead = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"8"_s);
    // HeldReply keeps the matching read unanswered while the second function runs, and answers it
    // afterwards; it returns false if the hold did not happen.
    ASSERT_TRUE(HeldReply(server, priceRead)
                    .run([&] { clickLine(1); },
                         [&] {
                             // The first line's late entries are not offered under the second line while it reads.
                             EXPECT_FALSE(f.history()->btnDeleteLatePrice->isEnabled());
                             clickLine(0);
                         }));
    ASSERT_EQ(f.history()->kbmtblQVPartHis->asString(u"DatarowID"_s), u"DSTR-H1"_s);
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"SDocNum"_s), (QStringList{u"BL-A"_s, u"BL-C"_s}));
    for (QPushButton *button :
         {f.history()->btnAddLatePrice, f.history()->btnEditLatePrice, f.history()->btnDeleteLatePrice})
        EXPECT_FALSE(button->isHidden()) << button->objectName().toStdString();
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::Yes);
    // The delete goes to BL-1, an entry of the line now focused, not of the line whose read was
    // dropped.
    f.history()->btnDeleteLatePrice->click();
    ASSERT_EQ(sent(u"4"_s).size(), 1);
    EXPECT_EQ(sent(u"4"_s).last(),
              (QStringList{u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=BL-1"_s, u"ResultDataset=0"_s}));
}

// Finishing sends DataAction=1 through GetData with the line's part key. Then the user is told,
// the prices are read again and the page goes back to the price history with no open entries.
TEST_F(QuotedHistoryTest, FinishingTheLateEntry)
{
    TFrmOfferPrice &f = openHistory();
    f.history()->pgcHisPrice->setCurrentWidget(f.history()->tsLateEntry);
    server.clearRequests();
    f.history()->btnFinishLate->click();
    const QList<FakeRequest> finishes =
        server.requests(FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"1"_s));
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes.first().function, u"GetData"_s);
    EXPECT_EQ(finishes.first().paramsLines,
              (QStringList{u"DataAction=1"_s, u"ResultDataset=0"_s, u"PartID=PART-H1"_s}));
    EXPECT_EQ(boxes.texts(), QStringList{u"该配件已完成报价补录。"_s});
    EXPECT_EQ(sent(u"8"_s).size(), 1);
    EXPECT_EQ(f.history()->pgcHisPrice->currentWidget(), f.history()->tsHisPrices);
    EXPECT_EQ(f.history()->grdInPriceBL->model()->rowCount(), 0);
    EXPECT_TRUE(f.history()->btnFinishLate->isHidden());
    EXPECT_FALSE(f.history()->btnEditLatePrice->isEnabled());

    // With no open late entry left nothing is sent.
    server.clearRequests();
    // Called directly, because with no open entry left the button is hidden.
    f.FinishLateEntry();
    EXPECT_TRUE(sent(u"1"_s).isEmpty());

    // A refused finish: the query-error message, no success, the late entries stay.
    {
        QMutexLocker locked(&lock);
        // Every later finish is refused by the server.
        served.acceptFinish = false;
    }
    // The second line still has its open entry BL-D to finish.
    f.history()->kbmtblQVPartHis->setRecNo(2);
    boxes.clear();
    f.history()->pgcHisPrice->setCurrentWidget(f.history()->tsLateEntry);
    f.history()->btnFinishLate->click();
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(cells(f.history()->grdInPriceBL, u"SDocNum"_s), QStringList{u"BL-D"_s});
    // After a refused finish the late-entry tab stays, with BL-D still listed.
    EXPECT_EQ(f.history()->pgcHisPrice->currentWidget(), f.history()->tsLateEntry);
}

// Clicking a line's Chat cell opens one conversation built from that line's enquiry and buyer
// fields.
TEST_F(QuotedHistoryTest, TheChatButtonOpensTheConversationWithTheBuyersCompany)
{
    TFrmOfferPrice &f = openHistory();
    QTest::mouseClick(f.history()->grdQVPartHis->view()->viewport(), Qt::LeftButton, {},
                      f.history()->grdQVPartHis->cellRect(1, u"Chat"_s).center());
    ASSERT_EQ(messaging.calls.size(), 1);
    // The call text joins the values the messaging recorder received, separated by '|'.
    EXPECT_EQ(messaging.calls[0], u"Chat|CHAT-INQ-H2|CORP-H2|MAN-INQ-H2|ORDER-INQ-H2|11|2|CORP-H2|XJ-INQ-H2"_s);

    // A line without the buyer's company opens no conversation with nobody.
    {
        QMutexLocker locked(&lock);
        // A company of blanks counts as no company; the search after it serves this value.
        served.history[0].corp = u"  "_s;
    }
    f.history()->btnSearchHistory->click();
    boxes.clear();
    f.OpenHistoryChat(0);
    EXPECT_EQ(messaging.calls.size(), 1);
    EXPECT_EQ(boxes.texts(), QStringList{u"该配件没有客户公司信息，无法发起询价沟通。"_s});
}

// Each double-clicked column opens its own screen. An opener's result decides whether the history
// is searched again.
TEST_F(QuotedHistoryTest, DoubleClicksOpenTheHistoryLinesScreensAndAnAdditionSearchesAgain)
{
    QStringList opened;
    bool added = false;
    int logResult = 0;
    // The openers are replaced so the test records what each screen is given, without showing it.
    TradingScreens::setCarTypeDetailsOpener([&](QWidget *, const TradingScreens::CarTypeDetails &r) {
        opened << u"car %1 %2 %3"_s.arg(r.cartypeid).arg(r.IDSign).arg(r.SVIN);
    });
    TradingScreens::setImageManageOpener([&](QWidget *, const TradingScreens::ImageManage &r) {
        opened << u"images %1 %2 %3"_s.arg(r.caption, r.DocID, r.ImageGroup);
        // The picture manager's result, true when a picture was added, triggers a new search.
        return added;
    });
    TradingScreens::setPartDescLogOpener([&](QWidget *, const TradingScreens::PartDescLog &r) {
        opened << u"log %1 %2 %3"_s.arg(r.CanAdd).arg(r.SearchKind, r.pPartID);
        // A nonzero log result triggers a new search as well.
        return logResult;
    });
    TFrmOfferPrice &f = openHistory();
    auto doubleClick = [&](int row, const QString &column) {
        const QPoint at = f.history()->grdQVPartHis->cellRect(row, column).center();
        QWidget *viewport = f.history()->grdQVPartHis->view()->viewport();
        // The single click focuses the line first, so the double click acts on that line's data.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    };
    doubleClick(1, u"CarName"_s);
    doubleClick(1, u"CarImg"_s);
    doubleClick(1, u"PartImg"_s);
    doubleClick(1, u"Config"_s);
    EXPECT_EQ(opened, (QStringList{u"car CAR-INQ-H2 0 LGBH52E03HY012345"_s,
                                   u"images 车型图片管理 INQ-H2 A7B00017-BD2A-41D6-B2A6-64C97727B89C"_s,
                                   u"images 配件图片管理 PART-H2 07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s,
                                   u"log 0 1 PART-H2"_s}));
    // Both openers reported nothing added, so only the opening search was sent.
    EXPECT_EQ(sent(u"5"_s).size(), 1) << "nothing added: no new search";

    added = true;
    doubleClick(0, u"PartImg"_s);
    EXPECT_EQ(sent(u"5"_s).size(), 2);
    logResult = 1;
    // logResult of 1 makes the log double click search again, giving the third search.
    doubleClick(0, u"Config"_s);
    EXPECT_EQ(sent(u"5"_s).size(), 3);
}

} // namespace
