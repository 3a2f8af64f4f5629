// The purchase-line screen and its accept-or-refuse dialog against the fake server.

#include "PurchaseFixture.h"

#include "FakePictures.h"
#include "company/TFrmImageManage.h"
#include "platform/ui/DataGrid.h"
#include "support/TempProgramFolder.h"
#include "trading/TFrmPurchaseSP.h"
#include "trading/TFrmSpReason.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using PurchaseRules::ReasonChoice;

// Drives TFrmPurchaseSP and its accept-or-refuse dialog TFrmSpReason against the shared fixture,
// which this class leaves unchanged. A ribbon command or SetState puts a screen into a state and
// reads the fixture's three lines with DataAction 1. Ticking lines and calling BatchClicked opens
// the dialog, which a queued ModalAnswer handler fills and confirms while it is modal. The
// resulting DataAction 2 write is then compared parameter by parameter. The validation rules in
// PurchaseRules are also checked on their own, without a screen.
class PurchaseSPTest : public PurchaseTest
{
};

TEST_F(PurchaseSPTest, ListParametersAndViewPerState)
{
    TFrmPurchaseSP screen;
    screen.StartDate()->setDate(QDate(2024, 5, 1));
    screen.EndDate()->setDate(QDate(2024, 5, 31));
    // The supplier parameter carries the logged-in user's company id.
    const QString supply = u"SupplyId="_s + user.corpGUID;
    // Only the pending state sends no date range. The other two send DtpF as the start date and
    // DtpE as one day past the end date, so 2024-05-31 becomes 2024-06-01. Spstatus2 is 1, 2 or 4
    // per state, and the search names go out empty while their boxes are empty.
    const struct
    {
        const char *command;
        QStringList lines;
        QString label;
        // actionBar also decides whether the tick column is shown; refusal covers the SpRemark
        // column and reply the SPReplyMan column.
        bool actionBar, refusal, reply;
    } cases[] = {
        {"待处理",
         {u"DataAction=1"_s, u"ResultDataset=1"_s, supply, u"CarName="_s, u"QVPartName="_s, u"Spstatus2=1"_s},
         u"待处理"_s,
         true,
         false,
         false},
        {"已拒绝",
         {u"DataAction=1"_s, u"ResultDataset=1"_s, supply, u"DtpF=2024-05-01"_s, u"DtpE=2024-06-01"_s, u"CarName="_s,
          u"QVPartName="_s, u"Spstatus2=2"_s},
         u"已拒绝"_s,
         false,
         true,
         true},
        {"已接受",
         {u"DataAction=1"_s, u"ResultDataset=1"_s, supply, u"DtpF=2024-05-01"_s, u"DtpE=2024-06-01"_s, u"CarName="_s,
          u"QVPartName="_s, u"Spstatus2=4"_s},
         u"已接受"_s,
         false,
         false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared per case so calls("1") holds exactly the read this command starts.
        server.clearRequests();
        ASSERT_TRUE(screen.RunRibbonCommand(QString::fromUtf8(c.command)));
        ASSERT_EQ(calls(u"1"_s).size(), 1);
        EXPECT_EQ(calls(u"1"_s)[0].paramsLines, c.lines);
        EXPECT_EQ(screen.StateLabel()->text(), c.label);
        EXPECT_EQ(!screen.ActionBar()->isHidden(), c.actionBar);
        EXPECT_EQ(screen.ColumnShown(u"sele"_s), c.actionBar);
        EXPECT_EQ(screen.ColumnShown(u"SpRemark"_s), c.refusal);
        EXPECT_EQ(screen.ColumnShown(u"SPReplyMan"_s), c.reply);
        EXPECT_EQ(screen.List()->recordCount(), 3);
    }
    // The search boxes are sent trimmed.
    screen.CarNameBox()->setText(u" 朗逸 "_s);
    screen.PartNameBox()->setText(u" 大灯"_s);
    server.clearRequests();
    // ReadList reads again in the state last chosen, here the accepted state, using the boxes'
    // current text.
    screen.ReadList();
    EXPECT_TRUE(calls(u"1"_s)[0].paramsLines.contains(u"CarName=朗逸"_s));
    EXPECT_TRUE(calls(u"1"_s)[0].paramsLines.contains(u"QVPartName=大灯"_s));
}

// The pending list spreads its columns over a list wider than they are; the other states keep the
// columns' own widths. No state squeezes a column below its own width: a narrower list scrolls.
TEST_F(PurchaseSPTest, OnlyThePendingListSpreadsItsColumnsAndNoneIsSqueezed)
{
    TFrmPurchaseSP screen;
    screen.show();
    QTableView *view = screen.Grid()->view();
    const QList<DataGridColumn> &columns = screen.Grid()->columns();
    for (const int width : {2400, 1024}) {
        screen.resize(width, 800);
        for (const auto &[command, shared] :
             {std::pair{"待处理", true}, std::pair{"已拒绝", false}, std::pair{"待处理", true}}) {
            SCOPED_TRACE(std::to_string(width) + " " + command);
            ASSERT_TRUE(screen.RunRibbonCommand(QString::fromUtf8(command)));
            // Lets pending events run so the widths read below are the laid-out ones.
            QCoreApplication::processEvents();
            int used = 0;
            int own = 0;
            for (int c = 0; c < columns.size(); ++c) {
                // Hidden columns are left out of both sums and out of the width checks.
                if (view->isColumnHidden(c))
                    continue;
                used += view->columnWidth(c);
                own += columns[c].width;
                EXPECT_GE(view->columnWidth(c), columns[c].width) << columns[c].caption.toStdString();
                if (!shared) {
                    EXPECT_EQ(view->columnWidth(c), columns[c].width) << columns[c].caption.toStdString();
                }
            }
            // When the columns' own widths already exceed the viewport, the list must scroll.
            // Otherwise a spreading state must fill the viewport exactly with no scroll range,
            // while a non-spreading state is held only to the per-column equality above.
            if (own > view->viewport()->width()) {
                EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
            } else if (shared) {
                EXPECT_EQ(used, view->viewport()->width());
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            }
        }
    }
}

TEST_F(PurchaseSPTest, ReplyManShowsTheUserPlatformOrNothing)
{
    // A known user shows its name, an unknown non-empty id shows the platform text, and an empty
    // id shows nothing.
    const QHash<QString, QString> users{{u"U-1"_s, u"陈丽"_s}};
    EXPECT_EQ(PurchaseRules::ReplyManText(u"U-1"_s, users), u"陈丽"_s);
    EXPECT_EQ(PurchaseRules::ReplyManText(u"U-9"_s, users), u"平台代操作"_s);
    EXPECT_EQ(PurchaseRules::ReplyManText(QString(), users), QString());

    TFrmPurchaseSP screen;
    screen.SetState(4);
    // Rows 0, 1 and 2 hold the fixture's reply men U-1, U-9 and none, so the grid shows the same
    // three cases of ReplyManText.
    EXPECT_EQ(screen.Grid()->cellText(0, u"SPReplyMan"), u"陈丽"_s);
    EXPECT_EQ(screen.Grid()->cellText(1, u"SPReplyMan"), u"平台代操作"_s);
    EXPECT_EQ(screen.Grid()->cellText(2, u"SPReplyMan"), QString());
    EXPECT_EQ(screen.Grid()->cellText(0, u"odstat"), u"需要订货"_s);
    EXPECT_EQ(screen.Grid()->cellText(0, u"odday"), u"5天"_s);
}

TEST(SpReasonRules, Validation)
{
    // message is a refusal that keeps the dialog open, and question is a confirmation to ask.
    // sentReason and accept are the decision expected when the check passes.
    const struct
    {
        ReasonChoice choice;
        const char *days, *price, *reason;
        QString message, question, sentReason;
        bool accept;
    } cases[] = {
        {ReasonChoice::None, "", "", "", u"请选择是否接受"_s, {}, {}, false},
        {ReasonChoice::InStock, "", "", "", {}, {}, {}, true},
        {ReasonChoice::Order, "", "", "", u"请输入订货天数"_s, {}, {}, true},
        {ReasonChoice::Order, "abc", "", "", u"请输入正确订货天数"_s, {}, {}, true},
        {ReasonChoice::Order, "0", "", "", u"请输入正确订货天数"_s, {}, {}, true},
        {ReasonChoice::Order, "-2", "", "", u"请输入正确订货天数"_s, {}, {}, true},
        {ReasonChoice::Order, "30", "", "", {}, {}, {}, true},
        {ReasonChoice::Order, "31", "", "", {}, u"您确定订货天数超过30天吗？"_s, {}, true},
        {ReasonChoice::NoStock, "", "", "", {}, {}, u"没有货"_s, false},
        {ReasonChoice::PriceWrong, "", "", "", u"请输入价格"_s, {}, {}, false},
        {ReasonChoice::PriceWrong, "", "-1", "", u"请输入正确的价格"_s, {}, {}, false},
        {ReasonChoice::PriceWrong, "", "abc", "", u"请输入正确的价格"_s, {}, {}, false},
        {ReasonChoice::PriceWrong, "", "0", "", {}, u"您确定价格为【0】吗？"_s, u"价格不合适"_s, false},
        {ReasonChoice::PriceWrong, "", "288.50", "", {}, {}, u"价格不合适"_s, false},
        {ReasonChoice::Other, "", "", "   ", u"请输入原因"_s, {}, {}, false},
        {ReasonChoice::Other, "", "", " 型号不符 ", {}, {}, u"型号不符"_s, false},
    };
    // Edge values traced from the cases: 30 days passes silently and 31 asks, while 0, negative or
    // non-numeric days are refused. A price of 0 asks, a negative or non-numeric price is refused,
    // and 288.50 passes. An Other reason is trimmed, so blanks alone are refused. InStock and
    // Order accept; the other choices refuse.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.days) + "/" + c.price + "/" + c.reason + "/" + std::to_string(int(c.choice)));
        const PurchaseRules::ReasonCheck check = PurchaseRules::CheckReason(
            c.choice, QString::fromUtf8(c.days), QString::fromUtf8(c.price), QString::fromUtf8(c.reason));
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.question, c.question);
        // The decision is compared only when the check passes, so the empty placeholders in
        // failing cases are never read.
        if (check.ok()) {
            EXPECT_EQ(check.decision.reason, c.sentReason);
            EXPECT_EQ(check.decision.accept, c.accept);
        }
    }
}

TEST_F(PurchaseSPTest, DialogAsksAboutManyDaysAndStaysOpenOnNo)
{
    TFrmSpReason dialog;
    dialog.Choose(ReasonChoice::Order);
    dialog.DaysBox()->setText(u"31"_s);
    // A No to the over-30-days question must leave the dialog open with result 0; the Yes that
    // follows closes it with result 1 and keeps the 31 days.
    boxes.queueAnswer(QMessageBox::No);
    dialog.ConfirmClicked();
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"信息"_s);
    boxes.queueAnswer(QMessageBox::Yes);
    dialog.ConfirmClicked();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.odday, 31);
    EXPECT_TRUE(dialog.accepted);
}

TEST_F(PurchaseSPTest, OneLineSendsItsChoiceWithPriceAndDays)
{
    TFrmPurchaseSP screen;
    screen.SetState(1);
    screen.Grid()->toggleCheck(0, u"sele");
    ModalAnswer answers;
    bool orderPreset = false;
    QString days;
    // Runs while the dialog is modal: it records the preset, then refuses for a wrong price and
    // confirms.
    answers.queue([&](QDialog &d) {
        auto &dialog = dynamic_cast<TFrmSpReason &>(d);
        orderPreset = dialog.OptionOf(ReasonChoice::Order)->isChecked();
        days = dialog.DaysBox()->text();
        dialog.Choose(ReasonChoice::PriceWrong);
        dialog.PriceBox()->setText(u"288.50"_s);
        dialog.ConfirmClicked();
    });
    server.clearRequests();
    screen.BatchClicked();
    EXPECT_TRUE(orderPreset);
    EXPECT_EQ(days, u"5"_s);
    const QList<FakeRequest> writes = calls(u"2"_s);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].paramsLines,
              QStringList({u"DataAction=2"_s, u"ResultDataset=0"_s, u"Sel=0"_s, u"Remark=价格不合适"_s,
                           u"price=288.5"_s, u"odday=0"_s, u"IsAbnormal=1"_s, u"DatarowID1=ROW-1"_s,
                           u"DstbID1=DSTB-1"_s, u"PartID1=PART-1"_s, u"PurchaseID1=PUR-1"_s, u"ItemCount=1"_s}));
    // The list is read again.
    EXPECT_EQ(calls(u"1"_s).size(), 1);
}

TEST_F(PurchaseSPTest, OneLineAcceptedForOrderSendsItsOrderDays)
{
    TFrmPurchaseSP screen;
    screen.SetState(1);
    screen.Grid()->toggleCheck(0, u"sele");
    ModalAnswer answers;
    answers.queue([](QDialog &d) {
        auto &dialog = dynamic_cast<TFrmSpReason &>(d);
        dialog.Choose(ReasonChoice::Order);
        dialog.DaysBox()->setText(u"7"_s);
        dialog.ConfirmClicked();
    });
    server.clearRequests();
    screen.BatchClicked();
    const QList<FakeRequest> writes = calls(u"2"_s);
    ASSERT_EQ(writes.size(), 1);
    // Only the Order choice sends its days; the price-wrong write above sent odday 0.
    EXPECT_EQ(writes[0].paramsValue(u"odday"_s), u"7"_s);
    EXPECT_EQ(writes[0].paramsValue(u"ItemCount"_s), u"1"_s);
    EXPECT_EQ(writes[0].paramsValue(u"DatarowID1"_s), u"ROW-1"_s);
}

TEST_F(PurchaseSPTest, ThreeLinesDisableTheOneLineChoicesAndSendPriceAndDaysAsZero)
{
    TFrmPurchaseSP screen;
    screen.SetState(1);
    screen.SelectAllBox()->setChecked(true);
    screen.SelectAll(true);
    ModalAnswer answers;
    bool orderEnabled = true, priceEnabled = true, leftShown = true;
    QString caption;
    // With more than one line, the one-line choices are disabled, the left panel is hidden, and
    // the caption names the batch.
    answers.queue([&](QDialog &d) {
        auto &dialog = dynamic_cast<TFrmSpReason &>(d);
        orderEnabled = dialog.OptionOf(ReasonChoice::Order)->isEnabled();
        priceEnabled = dialog.OptionOf(ReasonChoice::PriceWrong)->isEnabled();
        leftShown = !dialog.LeftPanel()->isHidden();
        caption = dialog.windowTitle();
        dialog.Choose(ReasonChoice::InStock);
        dialog.ConfirmClicked();
    });
    server.clearRequests();
    screen.BatchClicked();
    EXPECT_FALSE(orderEnabled);
    EXPECT_FALSE(priceEnabled);
    EXPECT_FALSE(leftShown);
    EXPECT_EQ(caption, u"批量接受或拒绝"_s);
    const QList<FakeRequest> writes = calls(u"2"_s);
    ASSERT_EQ(writes.size(), 1);
    // An accepting InStock choice over three lines sends Sel=1, an empty remark, and price and
    // days as 0. Each line's four ids are numbered 1 to 3.
    EXPECT_EQ(writes[0].paramsLines,
              QStringList({u"DataAction=2"_s,      u"ResultDataset=0"_s,   u"Sel=1"_s,
                           u"Remark="_s,           u"price=0"_s,           u"odday=0"_s,
                           u"IsAbnormal=1"_s,      u"DatarowID1=ROW-1"_s,  u"DstbID1=DSTB-1"_s,
                           u"PartID1=PART-1"_s,    u"PurchaseID1=PUR-1"_s, u"DatarowID2=ROW-2"_s,
                           u"DstbID2=DSTB-2"_s,    u"PartID2=PART-2"_s,    u"PurchaseID2=PUR-2"_s,
                           u"DatarowID3=ROW-3"_s,  u"DstbID3=DSTB-3"_s,    u"PartID3=PART-3"_s,
                           u"PurchaseID3=PUR-3"_s, u"ItemCount=3"_s}));
}

TEST_F(PurchaseSPTest, BatchWithoutLinesOrTicksSaysSoAndSendsNothing)
{
    TFrmPurchaseSP screen;
    // Before any state is chosen the list is empty, which gives the first message. After state 1
    // there are lines but none is ticked, which gives the second.
    screen.BatchClicked();
    screen.SetState(1);
    server.clearRequests();
    screen.BatchClicked();
    EXPECT_EQ(boxes.texts(), QStringList({u"没有数据可以处理！"_s, u"请选择要批量接受或者拒绝的配件!"_s}));
    // Requests are cleared after the state's own read, so the second click must send nothing at
    // all.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PurchaseSPTest, PartPicturesOpenTheManagerOfBothDocumentsAfterItsRefresh)
{
    // The test runs in a temporary program folder, with FakePictures serving the picture routes.
    TempProgramFolder folder;
    FakePictures::install(server, std::make_shared<FakePictures>());
    TFrmPurchaseSP screen;
    screen.SetState(1);
    server.clearRequests();
    ModalAnswer answers;
    QString caption;
    bool isManager = false;
    qsizetype readsBeforeShown = -1;
    // Runs once the manager is modal. By then it must have read its picture list twice before
    // being shown; rejecting it adds nothing.
    answers.queue([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        isManager = dynamic_cast<TFrmImageManage *>(&dialog) != nullptr;
        readsBeforeShown = server.requests(FakeRoute::business(u"GetImageListSP"_s)).size();
        dialog.reject();
    });
    emit screen.Grid()->cellDoubleClicked(0, u"partimg"_s);
    EXPECT_TRUE(isManager);
    EXPECT_EQ(caption, u"配件图片管理"_s);
    EXPECT_EQ(readsBeforeShown, 2);
    const QList<FakeRequest> reads = server.requests(FakeRoute::business(u"GetImageListSP"_s));
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads[0].paramsLines, QStringList({u"DataAction=1"_s, u"DocID=PART-1"_s, u"DocID2=INQ-1"_s, u"DocID3="_s,
                                                 u"FilGrpID=75F5D7F9-5094-4406-BB0A-FC49E898666D"_s,
                                                 u"FilGrpID2=07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"FilGrpID3="_s,
                                                 u"ResultDataset=1"_s}));
    // Nothing was added: the list is not read again.
    EXPECT_TRUE(calls(u"1"_s).isEmpty());
}

} // namespace
