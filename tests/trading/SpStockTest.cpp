// The stock screen against the fake server.

#include "PurchaseFixture.h"

#include "platform/ui/DataGrid.h"
#include "support/HeldReply.h"
#include "trading/TFrmSpStock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs on the purchase fixture; its calls(function) returns the matching requests themselves, so
// tests check both their number and their parameters.
class SpStockTest : public PurchaseTest
{
protected:
    // Double-clicks a plain cell of the first line.
    static void doubleClickPlainCell(TFrmSpStock &screen) { emit screen.Grid()->cellDoubleClicked(0, u"PartNO"_s); }
};

// Each state change reads the list once, with the same date range and empty name filters.
TEST_F(SpStockTest, ListSendsTheDatesInEveryState)
{
    TFrmSpStock screen;
    screen.StartDate()->setDate(QDate(2024, 5, 1));
    screen.EndDate()->setDate(QDate(2024, 5, 31));
    for (int state = 1; state <= 5; ++state) {
        SCOPED_TRACE(state);
        // Clearing first makes each state's count start from zero.
        server.clearRequests();
        screen.SetState(state);
        ASSERT_EQ(calls(u"4"_s).size(), 1);
        // The end date goes out as the day after the chosen one, so the chosen end day is included
        // in the range.
        EXPECT_EQ(calls(u"4"_s)[0].paramsLines,
                  QStringList({u"DataAction=4"_s, u"ResultDataset=1"_s, u"DtpF=2024-05-01"_s, u"DtpE=2024-06-01"_s,
                               u"spstatus="_s + QString::number(state), u"CarName="_s, u"QVPartName="_s}));
    }
}

// StockViewOf decides, for each of the five states, the label, its colour and which parts of the
// screen show.
TEST(SpStockRules, StateView)
{
    const struct
    {
        int state;
        QString label;
        QColor colour;
        bool actionBar, ticked, stockColumns;
        QString timeCaption;
    } cases[] = {
        {1, u"待备货"_s, QColor(), true, false, false, u"完成备货时间"_s},
        {2, u"备货中"_s, QColor(Qt::red), true, false, true, u"开始备货时间"_s},
        {3, u"备货完成"_s, QColor(Qt::black), false, false, true, u"完成备货时间"_s},
        {4, u"交易完成"_s, QColor(0, 0x80, 0), false, true, true, u"完成备货时间"_s},
        {5, u"交易取消"_s, QColor(0x80, 0x80, 0x80), false, true, true, u"完成备货时间"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        const PurchaseRules::StockView view = PurchaseRules::StockViewOf(c.state);
        EXPECT_EQ(view.label, c.label);
        EXPECT_EQ(view.colour, c.colour);
        EXPECT_EQ(view.actionBar, c.actionBar);
        // Double-click advances a line exactly where the action bar shows.
        EXPECT_EQ(view.advanceOnDoubleClick, c.actionBar);
        EXPECT_EQ(view.startTicked, c.ticked);
        EXPECT_EQ(view.stockColumns, c.stockColumns);
        // The time caption is checked only from state 2, where the stock columns it heads are
        // shown.
        if (c.state > 1) {
            EXPECT_EQ(view.stockTimeCaption, c.timeCaption);
        }
    }
    EXPECT_EQ(PurchaseRules::AdvanceTarget(1), u"备货中"_s);
    // State 1 moves a line to "备货中" and state 2 to "完成备货"; the confirmation texts below use these
    // names.
    EXPECT_EQ(PurchaseRules::AdvanceTarget(2), u"完成备货"_s);
}

// In every state the shown columns spread over a list wider than they are; a narrower list keeps
// each at its own width and scrolls sideways.
TEST_F(SpStockTest, TheListSpreadsItsColumnsAndSqueezesNone)
{
    TFrmSpStock screen;
    screen.show();
    QTableView *view = screen.Grid()->view();
    const QList<DataGridColumn> &columns = screen.Grid()->columns();
    // 2600 is wide enough for every column; 1024 is narrower than their declared widths.
    for (const int width : {2600, 1024}) {
        screen.resize(width, 800);
        for (const int state : {1, 2, 5}) {
            SCOPED_TRACE(std::to_string(width) + " " + std::to_string(state));
            screen.SetState(state);
            // Lets the view lay out the new state's columns before they are measured.
            QCoreApplication::processEvents();
            int used = 0;
            int own = 0;
            // Hidden columns are skipped. "used" sums the widths the view gives, "own" the widths
            // the columns declare.
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                used += view->columnWidth(c);
                own += columns[c].width;
                EXPECT_GE(view->columnWidth(c), columns[c].width) << columns[c].caption.toStdString();
            }
            // If the declared widths exceed the viewport, the list scrolls sideways. Otherwise the
            // shown columns fill the viewport exactly and nothing scrolls.
            if (own > view->viewport()->width()) {
                EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
            } else {
                EXPECT_EQ(used, view->viewport()->width());
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            }
        }
    }
}

TEST_F(SpStockTest, BatchAdvanceSendsTheItemsBeforeTheOperation)
{
    TFrmSpStock screen;
    screen.SetState(2);
    // The stock handler column shows in state 2, filled on the first line and empty on the second.
    EXPECT_TRUE(screen.ColumnShown(u"StockMan"_s));
    EXPECT_EQ(screen.Grid()->cellText(0, u"StockMan"), u"陈丽"_s);
    EXPECT_EQ(screen.Grid()->cellText(1, u"StockMan"), QString());
    // Rows 0 and 2 are ticked; they go out below as ROW-1 and ROW-3.
    screen.Grid()->toggleCheck(0, u"sele");
    screen.Grid()->toggleCheck(2, u"sele");
    // Only requests sent by the batch action are counted from here.
    server.clearRequests();
    // The answer is queued before the click because the confirmation box takes it from the queue
    // when it opens.
    boxes.queueAnswer(QMessageBox::Yes);
    screen.BatchClicked();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"提醒"_s);
    EXPECT_EQ(boxes.shown()[0].text, u"您确定要将选中的配件批量设置为【完成备货】吗？"_s);
    const QList<FakeRequest> writes = calls(u"3"_s);
    ASSERT_EQ(writes.size(), 1);
    // The ticked lines and their count come first; spstock carries the current state, 2. The batch
    // write is followed by one read of the list.
    EXPECT_EQ(writes[0].paramsLines, QStringList({u"DatarowId1=ROW-1"_s, u"DatarowId2=ROW-3"_s, u"count=2"_s,
                                                  u"DataAction=3"_s, u"ResultDataset=0"_s, u"spstock=2"_s}));
    EXPECT_EQ(calls(u"4"_s).size(), 1);
}

TEST_F(SpStockTest, DoubleClickAdvancesOneLineOnlyInTheFirstTwoStates)
{
    TFrmSpStock screen;
    screen.SetState(1);
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::Yes);
    // In state 1 a double-click asks once, then writes only the first line with spstock=1.
    doubleClickPlainCell(screen);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, u"您确定要将配件【左前大灯】设置为【备货中】吗？"_s);
    ASSERT_EQ(calls(u"3"_s).size(), 1);
    EXPECT_EQ(calls(u"3"_s)[0].paramsLines, QStringList({u"DatarowId1=ROW-1"_s, u"count=1"_s, u"DataAction=3"_s,
                                                         u"ResultDataset=0"_s, u"spstock=1"_s}));
    for (int state = 3; state <= 5; ++state) {
        SCOPED_TRACE(state);
        screen.SetState(state);
        // Boxes and requests from the previous pass are cleared so that each state's silence is
        // checked alone.
        boxes.clear();
        server.clearRequests();
        doubleClickPlainCell(screen);
        // In states 3 to 5 a double-click asks nothing and sends nothing.
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

TEST_F(SpStockTest, AFailedAdvanceIsShownAndTheListReadAgain)
{
    TFrmSpStock screen;
    screen.SetState(1);
    server.clearRequests();
    // Only the advancing write (DataAction 3) fails; the list read still gets a normal reply.
    server.queueReply(FakeRoute::business(u"GetPurchaseKCPriceSP"_s).where(u"DataAction"_s, u"3"_s),
                      FakeReplies::result(false));
    boxes.queueAnswer(QMessageBox::Yes);
    doubleClickPlainCell(screen);
    // Two boxes: the confirmation, then the failure message.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, u"备货状态设置失败，请稍后重试或者联系Tollan：400-830-6688"_s);
    // The list is read again even though the advance failed.
    EXPECT_EQ(calls(u"4"_s).size(), 1);
}

// Uses real mouse input on the tick cell, so the double-click goes through the view as a user's
// would, rather than through an emitted signal.
TEST_F(SpStockTest, DoubleClickOnTheTickColumnAdvancesTheLineToo)
{
    TFrmSpStock screen;
    screen.resize(1400, 600);
    screen.show();
    // Cell rectangles are only valid once the window is exposed and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.SetState(1);
    ASSERT_TRUE(screen.ColumnShown(u"sele"_s));
    QWidget *cells = screen.Grid()->view()->viewport();
    // The tick cell of the second line; an empty rectangle would mean the column is not laid out.
    const QRect tick = screen.Grid()->cellRect(1, u"sele");
    ASSERT_FALSE(tick.isEmpty());

    // Answered No: nothing is sent.
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::No);
    RealInput::doubleClick(cells, tick.center());
    // Answering No still shows exactly one confirmation, naming the second line's part, but writes
    // nothing.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"提醒"_s);
    EXPECT_EQ(boxes.shown()[0].text, u"您确定要将配件【刹车片】设置为【备货中】吗？"_s);
    EXPECT_TRUE(calls(u"3"_s).isEmpty());

    // Answered Yes: the double-clicked line moves on, and the list is read again.
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    RealInput::doubleClick(cells, tick.center());
    ASSERT_EQ(boxes.shown().size(), 1);
    ASSERT_EQ(calls(u"3"_s).size(), 1);
    // The double-clicked second line goes out as ROW-2 with spstock=1, followed by one list read.
    EXPECT_EQ(calls(u"3"_s)[0].paramsLines, QStringList({u"DatarowId1=ROW-2"_s, u"count=1"_s, u"DataAction=3"_s,
                                                         u"ResultDataset=0"_s, u"spstock=1"_s}));
    EXPECT_EQ(calls(u"4"_s).size(), 1);

    // In state 2 it moves the line to "完成备货".
    screen.SetState(2);
    server.clearRequests();
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    // In state 2 the first line's tick cell gives ROW-1 and spstock=2.
    RealInput::doubleClick(cells, screen.Grid()->cellRect(0, u"sele").center());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, u"您确定要将配件【左前大灯】设置为【完成备货】吗？"_s);
    ASSERT_EQ(calls(u"3"_s).size(), 1);
    EXPECT_EQ(calls(u"3"_s)[0].paramsLines, QStringList({u"DatarowId1=ROW-1"_s, u"count=1"_s, u"DataAction=3"_s,
                                                         u"ResultDataset=0"_s, u"spstock=2"_s}));
}

} // namespace
