// Every write of the workbench's two pages sends the keys of the line it acts on as they were read:
// a line whose part or enquiry key came empty is a failed read when a command would send it. The
// user is told once, no dialog or question opens and nothing is sent.

#include "OfferPriceFixture.h"
#include "support/HeldReply.h"

#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

void clickCell(DataGrid *grid, int row, const QString &column)
{
    // The cell rectangle is in viewport coordinates, so the click is sent to the viewport.
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(row, column).center());
}

class OfferPriceWriteKeysTest : public OfferPriceTest
{
protected:
    // What the commands sent to the server: price writes, late-entry finishes, ending calls.
    int writesSent() const { return int(sent(u"4"_s).size() + sent(u"1"_s).size() + sentEnding().size()); }
};

// Two emptied keys crossed with five commands give ten cases. Each case uses its own window loaded
// from freshly served data.
TEST_F(OfferPriceWriteKeysTest, APendingLineWithoutItsPartOrEnquiryKeyTakesNoCommand)
{
    struct Key
    {
        const char *name;
        // Clears one key of the served line before it is served, so the workbench reads it empty.
        std::function<void(Line &)> empty;
    };
    const Key keys[] = {
        {"part key", [](Line &l) { l.part.clear(); }},
        {"enquiry key", [](Line &l) { l.inquiry.clear(); }},
    };
    struct Command
    {
        const char *name;
        std::function<void(TFrmOfferPrice &)> press;
    };
    // The batch commands first tick row 1's sele box, so the batch has exactly that line to act
    // on.
    const Command commands[] = {
        {"添加价格", [](TFrmOfferPrice &f) { RealInput::click(f.pending()->btnAddPrice); }},
        {"完成报价", [](TFrmOfferPrice &f) { RealInput::click(f.pending()->btnFinishQuote); }},
        {"无法报价", [](TFrmOfferPrice &f) { RealInput::click(f.pending()->btnCannotQuote); }},
        {"批量完成",
         [](TFrmOfferPrice &f) {
             clickCell(f.pending()->grdQVPart, 1, u"sele"_s);
             RealInput::click(f.pending()->btnBatchFinish);
         }},
        {"批量暂停",
         [](TFrmOfferPrice &f) {
             clickCell(f.pending()->grdQVPart, 1, u"sele"_s);
             RealInput::click(f.pending()->btnBatchPause);
         }},
    };
    for (const Key &key : keys) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(key.name) + ", " + command.name);
            Served data = threeLines();
            key.empty(data.lines[1]); // DSTR-2, with two prices
            serve(data);
            TFrmOfferPrice &f = openAndLoad();
            // Clicking the name cell makes row 1 current, and the next assertion confirms it is
            // DSTR-2.
            clickCell(f.pending()->grdQVPart, 1, u"QVPartName"_s);
            ASSERT_EQ(f.NowDstrID(), u"DSTR-2"_s);
            // The finish button is enabled even with the empty key, so the refusal must come from
            // the key check made when the command runs.
            ASSERT_TRUE(f.pending()->btnFinishQuote->isEnabled());
            boxes.clear();
            server.clearRequests();
            // shownCount is cumulative, so the count before the press is the baseline for "no
            // dialog".
            const int shown = modals.shownCount();
            command.press(f);
            // A single entry: the failed-read message appears once, however many steps the command
            // has.
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(modals.shownCount(), shown) << "no dialog";
            EXPECT_EQ(writesSent(), 0);
            delete form.data();
        }
    }
}

TEST_F(OfferPriceWriteKeysTest, AQuotedLineWithoutItsPartOrEnquiryKeyTakesNoLateEntryCommand)
{
    struct Key
    {
        const char *name;
        std::function<void(HistoryLine &)> empty;
        bool finishSendsIt; // 完成补录 sends the part key only
    };
    const Key keys[] = {
        {"part key", [](HistoryLine &l) { l.part.clear(); }, true},
        {"enquiry key", [](HistoryLine &l) { l.inquiry.clear(); }, false},
    };
    for (const Key &key : keys) {
        for (const bool finish : {false, true}) {
            // Emptying the enquiry key cannot stop 完成补录, which does not send it. That leaves three
            // cases in all.
            if (finish && !key.finishSendsIt)
                continue;
            SCOPED_TRACE(std::string(key.name) + (finish ? ", 完成补录" : ", 添加价格"));
            Served data = threeLines();
            key.empty(data.history[0]); // DSTR-H1, with open late-entry prices
            serve(data);
            // open() without loading, because the quoted-parts page is reached through the ribbon
            // command next.
            TFrmOfferPrice &f = open();
            ASSERT_TRUE(f.RunRibbonCommand(u"已报价配件"_s));
            QTabBar *tabs = f.history()->pgcHisPrice->tabBar();
            // Tab 1 is the late-entry tab, and the assertions that follow check it is really the
            // one showing.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            ASSERT_EQ(f.history()->pgcHisPrice->currentWidget(), f.history()->tsLateEntry);
            ASSERT_TRUE(f.history()->btnFinishLate->isVisible());
            boxes.clear();
            server.clearRequests();
            const int shown = modals.shownCount();
            RealInput::click(finish ? f.history()->btnFinishLate : f.history()->btnAddLatePrice);
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(modals.shownCount(), shown) << "no dialog";
            EXPECT_EQ(writesSent(), 0);
            delete form.data();
        }
    }
}

} // namespace
