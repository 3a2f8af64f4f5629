// The price area of the focused line: what it shows and enables, and that it always shows the line
// that is focused.

#include "OfferPriceFixture.h"

#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Each case serves threeLines with the first line's state and prices replaced, loads a new
// workbench and checks the five price buttons. They show only for an assigned line. Edit, delete
// and finish-quote are enabled only when a price row shows. A void price never becomes a row.
TEST_F(OfferPriceTest, LineStateAndPricesDecideButtonsAndRows)
{
    struct Case
    {
        const char *name;
        QString status;
        QList<Price> prices;
        bool buttonsVisible;
        bool changeEnabled;
        // The SDocNum texts expected in the price grid, in row order; they equal the partNo of the
        // prices shown, e.g. A1 for P-1.
        QStringList shown;
    };
    // Worked cases: A1 is live and A2 is void, so only A1 shows and the change buttons enable.
    // With A2 alone nothing shows, and they stay disabled as with no prices. The quoted line hides
    // all five buttons yet still enables the change buttons, since A1 shows.
    const Case cases[] = {
        {"assigned, no prices", Assigned, {}, true, false, {}},
        {"assigned, a live and a void price",
         Assigned,
         {{u"P-1"_s, u"A1"_s, u"10"_s}, {u"P-2"_s, u"A2"_s, u"12"_s, VoidPrice}},
         true,
         true,
         {u"A1"_s}},
        {"assigned, only a void price", Assigned, {{u"P-2"_s, u"A2"_s, u"12"_s, VoidPrice}}, true, false, {}},
        {"quoted, with a price", Quoted, {{u"P-1"_s, u"A1"_s, u"10"_s, LivePrice, 1}}, false, true, {u"A1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        // Index 0 is DSTR-1, the line focused after loading, which threeLines gives no prices of
        // its own.
        data.lines[0].status = c.status;
        data.prices[u"DSTR-1"_s] = c.prices;
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        // isHidden reads the button's own hidden flag, so the check works although the workbench
        // is never shown, where isVisible would be false for every button.
        for (QPushButton *button : {f.pending()->btnAddPrice, f.pending()->btnDeletePrice, f.pending()->btnEditPrice,
                                    f.pending()->btnFinishQuote, f.pending()->btnCannotQuote})
            EXPECT_EQ(!button->isHidden(), c.buttonsVisible) << button->objectName().toStdString();
        for (QPushButton *button :
             {f.pending()->btnEditPrice, f.pending()->btnDeletePrice, f.pending()->btnFinishQuote})
            EXPECT_EQ(button->isEnabled(), c.changeEnabled) << button->objectName().toStdString();
        QStringList shown;
        for (int r = 0; r < f.pending()->grdInPrice->model()->rowCount(); ++r)
            shown << f.pending()->grdInPrice->cellText(r, u"SDocNum"_s);
        EXPECT_EQ(shown, c.shown);
        if (!c.shown.isEmpty()) {
            // In each case with rows the first shown row is prices[0]: the quoted case has ordered
            // 1 and expects 是, the assigned one has 0 and expects 否.
            EXPECT_EQ(f.pending()->grdInPrice->cellText(0, u"OdStat"_s), c.prices[0].ordered ? u"是"_s : u"否"_s);
        }
        // Page 0 holds the price grid; page 1 is the hint a check click shows.
        EXPECT_EQ(f.pending()->pgcPrice->currentIndex(), 0);
        // Deleting through the QPointer nulls it, so the next case's openAndLoad builds a new
        // workbench.
        delete form.data();
    }
}

TEST_F(OfferPriceTest, TheRemarkMemoShowsForLinesWithARemark)
{
    TFrmOfferPrice &f = openAndLoad();
    EXPECT_TRUE(f.pending()->mmoRemark->isHidden());
    // Record numbers here start at 1: record 2 is DSTR-2, the only line with a remark.
    f.pending()->kbmtblQVPart->setRecNo(2);
    EXPECT_FALSE(f.pending()->mmoRemark->isHidden());
    EXPECT_EQ(f.pending()->mmoRemark->toPlainText(), u"客户急用"_s);
    // P-21, DSTR-2's first price, keeps the default quality Original, shown as 原厂品质.
    EXPECT_EQ(f.pending()->grdInPrice->cellText(0, u"Quality"_s), u"原厂品质"_s);
}

TEST_F(OfferPriceTest, AnEmptyReloadClosesThePriceAreaAndForgetsTheLine)
{
    TFrmOfferPrice &f = openAndLoad();
    ASSERT_EQ(f.NowDstrID(), u"DSTR-1"_s);
    Served empty = threeLines();
    empty.lines.clear();
    serve(empty);
    // The reload gets no lines, so the count reads 0 and every per-line control is reset.
    f.Refresh();
    EXPECT_EQ(f.pending()->lblCount->text(), u"共 0 项配件"_s);
    EXPECT_FALSE(f.pending()->kbmtblInPrice->isActive()) << "the price table is closed";
    for (QPushButton *button : {f.pending()->btnAddPrice, f.pending()->btnDeletePrice, f.pending()->btnEditPrice,
                                f.pending()->btnFinishQuote, f.pending()->btnCannotQuote})
        EXPECT_TRUE(button->isHidden());
    for (QPushButton *button : {f.pending()->btnCarImage, f.pending()->btnPartImage, f.pending()->btnConfig})
        EXPECT_FALSE(button->isEnabled());
    // DSTR-1 is forgotten, so when it returns it counts as a newly focused line.
    EXPECT_TRUE(f.NowDstrID().isEmpty());
    EXPECT_EQ(f.pending()->grdQVPart->emptyText(), u"暂无需要报价的配件"_s);
    EXPECT_EQ(f.pending()->grdInPrice->emptyText(), u"当前配件还没有进行报价"_s);

    // The same line comes back: its prices are read and shown again.
    serve(threeLines());
    // Clearing first leaves only this refresh's requests, so exactly one read of DSTR-1 proves its
    // prices are read again although it was the last focused line.
    server.clearRequests();
    f.Refresh();
    EXPECT_EQ(priceReads(), (QStringList{u"DSTR-1"_s}));
    EXPECT_TRUE(f.pending()->kbmtblInPrice->isActive());
    EXPECT_FALSE(f.pending()->btnAddPrice->isHidden());
}

TEST_F(OfferPriceTest, APriceAreaFollowsEveryMoveOfTheFocusedLine)
{
    TFrmOfferPrice &f = openAndLoad();
    QTableView *view = f.pending()->grdQVPart->view();
    view->setFocus();
    auto expectShown = [&](const QString &dstr, const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(f.pending()->kbmtblQVPart->asString(u"DatarowID"), dstr);
        EXPECT_EQ(f.NowDstrID(), dstr);
        // value() on the last index gives an empty string when no price read was recorded, so the
        // check fails rather than reading out of range.
        EXPECT_EQ(priceReads().value(priceReads().size() - 1), dstr);
        EXPECT_EQ(f.pending()->pgcPrice->currentIndex(), 0);
    };
    QTest::keyClick(view, Qt::Key_End);
    expectShown(u"DSTR-3"_s, "End");
    QTest::keyClick(view, Qt::Key_Home);
    expectShown(u"DSTR-1"_s, "Home");
    QTest::keyClick(view, Qt::Key_PageDown);
    expectShown(u"DSTR-3"_s, "PageDown");
    QTest::keyClick(view, Qt::Key_PageUp);
    expectShown(u"DSTR-1"_s, "PageUp");
    QTest::keyClick(view, Qt::Key_Down);
    expectShown(u"DSTR-2"_s, "Down");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      f.pending()->grdQVPart->cellRect(2, u"QVPartName"_s).center());
    expectShown(u"DSTR-3"_s, "click");

    // A search puts another line first: its prices, not the old line's.
    f.pending()->edtSearchQVP->setText(u"大灯"_s);
    expectShown(u"DSTR-2"_s, "search");
    EXPECT_EQ(f.SearchText(), u"大灯"_s);
    f.pending()->edtSearchQVP->clear();
    expectShown(u"DSTR-1"_s, "search cleared");
}

TEST_F(OfferPriceTest, ACheckClickShowsTheHintAndAClickElsewhereShowsThatLinesPrices)
{
    TFrmOfferPrice &f = openAndLoad();
    QWidget *viewport = f.pending()->grdQVPart->view()->viewport();
    // Taken before the click so the check below can show that ticking reads no prices.
    const qsizetype reads = priceReads().size();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.pending()->grdQVPart->cellRect(2, u"sele"_s).center());
    EXPECT_TRUE(f.pending()->kbmtblQVPart->asBoolean(u"sele"));
    EXPECT_EQ(f.pending()->pgcPrice->currentIndex(), 1);
    EXPECT_EQ(priceReads().size(), reads);

    // The same line, another column: now its prices.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.pending()->grdQVPart->cellRect(2, u"QVPartName"_s).center());
    EXPECT_EQ(f.pending()->pgcPrice->currentIndex(), 0);
    EXPECT_EQ(f.NowDstrID(), u"DSTR-3"_s);
    EXPECT_EQ(priceReads().value(priceReads().size() - 1), u"DSTR-3"_s);
}

TEST_F(OfferPriceTest, SearchingFindsPartNamesInAnyCaseAndComesBackFromNothing)
{
    Served data = threeLines();
    data.lines[0].name = u"ABS泵"_s;
    // Both names start with AB in different case, so "ab" must keep both and "abx" neither.
    data.lines[1].name = u"Abs传感器"_s;
    serve(data);
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->edtSearchQVP->setText(u"ab"_s);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 2);
    f.pending()->edtSearchQVP->setText(u"abx"_s);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 0);
    EXPECT_TRUE(f.NowDstrID().isEmpty());
    f.pending()->edtSearchQVP->setText(u"ab"_s);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 2) << "a search after an empty result filters again";
    f.pending()->edtSearchQVP->setText(u"  "_s);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 3);

    // A reload keeps the search, and every line still gets its marks.
    f.pending()->edtSearchQVP->setText(u"机油"_s);
    // 机油 matches only DSTR-3's 机油滤清器; after the reload it is still the single line, and CarImg is
    // set because its enquiry INQ-2 is among vehiclePictures.
    f.Refresh();
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 1);
    EXPECT_TRUE(f.pending()->kbmtblQVPart->asBoolean(u"CarImg"));
    f.pending()->edtSearchQVP->clear();
    // Row 1 is DSTR-2 again, hidden during the reload, still showing its count of 2 from
    // priceCounts.
    EXPECT_EQ(f.pending()->grdQVPart->cellText(1, u"PrcNum"_s), u"2"_s);
}

TEST_F(OfferPriceTest, AFailedPriceReadLeavesNoOtherLinesPricesOnScreen)
{
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->kbmtblQVPart->setRecNo(2);
    ASSERT_EQ(f.pending()->kbmtblInPrice->recordCount(), 2);
    boxes.clear();
    // DataAction=6 is the price read, as the DstrID in its parameters shows; the error is queued
    // for the next such read.
    server.queueError(FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"6"_s),
                      u"timeout"_s);
    f.pending()->kbmtblQVPart->setRecNo(3);
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText()}));
    // DSTR-2's prices are closed, not left under DSTR-3, and edit and delete disable with them.
    EXPECT_FALSE(f.pending()->kbmtblInPrice->isActive());
    EXPECT_FALSE(f.pending()->btnEditPrice->isEnabled());
    EXPECT_FALSE(f.pending()->btnDeletePrice->isEnabled());
    // Focusing the line again reads again.
    f.UpdateFocusedLine();
    EXPECT_EQ(f.pending()->kbmtblInPrice->recordCount(), 1);
    EXPECT_EQ(f.NowDstrID(), u"DSTR-3"_s);
}

} // namespace
