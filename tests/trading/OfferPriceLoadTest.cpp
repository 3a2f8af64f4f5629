// The workbench's pending list: the reads it sends, what it shows, the progress window, failures.

#include "DrawnText.h"
#include "OfferPriceFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"

#include "core/ProgramApplication.h"
#include "trading/OfferPriceCommands.h"

#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/ServerText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Building the workbench sends only the supplier-key read, DataAction=11. The list itself waits
// for the ribbon command, and the poll timer stays off until that first refresh.
TEST_F(OfferPriceTest, OpeningReadsTheSupplierKeyAndTheRibbonCommandLoadsTheList)
{
    form = new TFrmOfferPrice();
    EXPECT_EQ(sent(), (QList<QStringList>{{u"DataAction=11"_s, u"ResultDataset=1"_s}}));
    EXPECT_EQ(form->NowSupplyID(), served.supplierId);
    EXPECT_EQ(form->NowEnqManID(), user.userGUID);
    EXPECT_EQ(form->windowTitle(), u"报价管理"_s);
    EXPECT_FALSE(form->pending()->tmrNewParts->isActive()) << "the poll starts with the first refresh";
    // Cleared so the next expectation holds only the requests of the ribbon command.
    server.clearRequests();

    EXPECT_EQ(TFrmOfferPrice::RibbonCommands(), (QStringList{u"待报价配件"_s, u"已报价配件"_s}));
    ASSERT_TRUE(form->RunRibbonCommand(u"待报价配件"_s));
    // The command reads the list (DataAction=2) and then the prices of its first line, DSTR-1
    // (DataAction=6).
    EXPECT_EQ(sent(), (QList<QStringList>{
                          {u"DataAction=2"_s, u"ResultDataset=1"_s},
                          {u"DataAction=6"_s, u"ResultDataset=1"_s, u"DstrID=DSTR-1"_s},
                      }));
    EXPECT_TRUE(form->pending()->tmrNewParts->isActive());
    // The new-parts poll runs every 60000 ms, one minute.
    EXPECT_EQ(form->pending()->tmrNewParts->interval(), 60000);
    EXPECT_EQ(progress.events(), (QStringList{u"open 正在加载数据： 100"_s, u"position 50"_s, u"position 60"_s,
                                              u"position 90"_s, u"close"_s}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // 已报价配件 switches to the history tab; a name outside RibbonCommands returns false.
    ASSERT_TRUE(form->RunRibbonCommand(u"已报价配件"_s));
    EXPECT_EQ(form->pgcOfferPrice->currentWidget(), form->tsHistory);
    EXPECT_FALSE(form->RunRibbonCommand(u"报价录入"_s));
}

TEST_F(OfferPriceTest, TheListShowsPictureMarksPriceCountsAndCounts)
{
    TFrmOfferPrice &f = openAndLoad();
    DataGrid *grid = f.pending()->grdQVPart;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    struct Expected
    {
        QString dstr;
        bool carImg;
        bool partImg;
        QString prcNum;
    };
    // Expected marks from threeLines: DSTR-1 has PartImg because PART-1 is in partPictures, and it
    // shows 0 prices since priceCounts lacks it. DSTR-3 has CarImg because its enquiry INQ-2 is in
    // vehiclePictures. DSTR-2 and DSTR-3 take 2 and 1 from priceCounts.
    const Expected rows[] = {
        {u"DSTR-1"_s, false, true, u"0"_s},
        {u"DSTR-2"_s, false, false, u"2"_s},
        {u"DSTR-3"_s, true, false, u"1"_s},
    };
    for (int r = 0; r < 3; ++r) {
        const MemRow row = f.pending()->kbmtblQVPart->row(r);
        EXPECT_EQ(row.asString(u"DatarowID"), rows[r].dstr);
        EXPECT_EQ(row.asBoolean(u"CarImg"), rows[r].carImg) << r;
        EXPECT_EQ(row.asBoolean(u"PartImg"), rows[r].partImg) << r;
        EXPECT_EQ(grid->cellText(r, u"PrcNum"_s), rows[r].prcNum) << r;
    }
    EXPECT_EQ(f.pending()->lblCount->text(), u"共 3 项配件"_s);
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 0 项配件"_s);
    EXPECT_EQ(grid->footerText(u"CarName"_s), u"3 项"_s);
    EXPECT_EQ(grid->footerText(u"Credate"_s), u"合计"_s);

    // Display texts of the columns.
    EXPECT_EQ(grid->cellText(0, u"PartNo"_s), u"客户编码：QBXG-01\n平台编码：18G807217GRU"_s);
    // DSTR-2 wishes for Oem, shown as 配套品牌.
    EXPECT_EQ(grid->cellText(1, u"CstQlt"_s), u"配套品牌"_s);
    // PART-2 has two config pairs; the one whose value is only spaces is dropped, and the line's
    // description 卤素大灯 follows after a semicolon. DSTR-3 has neither, so its cell is empty.
    EXPECT_EQ(grid->cellText(1, u"Config"_s), u"灯光类型：卤素;卤素大灯"_s);
    EXPECT_EQ(grid->cellText(2, u"Config"_s), QString());
    EXPECT_EQ(grid->cellText(0, u"Credate"_s), u"2024-06-15 10:00:00"_s);
    // DSTR-1 and DSTR-2 share the car of INQ-1, so their CarName cells are merged.
    EXPECT_EQ(grid->mergedRun(0, u"CarName"_s), (QPair<int, int>(0, 1)));
    EXPECT_EQ(f.pending()->edtVIN->text(), u"LSVNV2182K2123456"_s);
    EXPECT_EQ(f.pending()->edtCredate->text(), u"2024-06-15 10:00:00"_s);
    for (QPushButton *button : {f.pending()->btnCarImage, f.pending()->btnPartImage, f.pending()->btnConfig})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(f.pending()->btnExport->isHidden()) << "not part of the standard layout";
}

// Each case serves MaxCredate in one form and checks the text the poll sends back. A text field
// goes back unchanged, a DateTime of the same moment is written with its milliseconds as the same
// text, and a null DateTime goes back as an empty value.
TEST_F(OfferPriceTest, TheNewestAssignmentTimeGoesBackAsItCame)
{
    struct Case
    {
        QList<RemoteField> field;
        QVariant value;
        QString sentBack;
    };
    const Case cases[] = {
        {{{u"MaxCredate"_s, FieldType::Text, 30}}, u"2024-06-15 10:31:07.347"_s, u"2024-06-15 10:31:07.347"_s},
        {{{u"MaxCredate"_s, FieldType::DateTime, 0}},
         QDateTime(QDate(2024, 6, 15), QTime(10, 31, 7, 347)),
         u"2024-06-15 10:31:07.347"_s},
        {{{u"MaxCredate"_s, FieldType::DateTime, 0}}, QVariant(), QString()},
    };
    for (const Case &c : cases) {
        Served data = threeLines();
        data.maxCredateField = c.field;
        data.maxCredate = c.value;
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        EXPECT_EQ(f.MaxCredate(), c.sentBack);
        server.clearRequests();
        // A poll tick sends DataAction=9 with the stored text, e.g. MaxCredate=2024-06-15
        // 10:31:07.347.
        f.NewPartsTimerTick();
        EXPECT_EQ(sent(),
                  (QList<QStringList>{{u"DataAction=9"_s, u"MaxCredate="_s + c.sentBack, u"ResultDataset=1"_s}}));
        // Deleted so the next case builds a new workbench that reads its own MaxCredate.
        delete form.data();
    }
}

TEST_F(OfferPriceTest, AFailedReadSaysSoClosesTheProgressAndKeepsTheList)
{
    TFrmOfferPrice &f = openAndLoad();
    // A pending announcement, so the test can show that a failed reload clears it.
    f.pending()->lblPollMessage->setText(u"您有3个新分配的配件,请点击刷新按钮进行刷新。"_s);
    progress.clear();
    server.queueError(FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"2"_s),
                      u"数据库连接失败"_s);
    f.Refresh();
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText()}));
    // The progress window opens and closes without any position when the list read fails.
    EXPECT_EQ(progress.events(), (QStringList{u"open 正在加载数据： 100"_s, u"close"_s}));
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 3);
    EXPECT_EQ(f.pending()->lblCount->text(), u"共 3 项配件"_s);
    EXPECT_TRUE(f.pending()->lblPollMessage->text().isEmpty());
    EXPECT_TRUE(f.pending()->tmrNewParts->isActive()) << "switched on again whatever happened";
}

TEST_F(OfferPriceTest, AReplyWithoutItsTablesIsAFailedReadThatChangesNothing)
{
    TFrmOfferPrice &f = openAndLoad();
    progress.clear();
    boxes.clear();
    // The reply holds only the lines table of the list read, without the other tables pendingReply
    // serves.
    server.queueReply(FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"2"_s),
                      FakeReplies::dataSets({linesTable(served.lines)}));
    f.Refresh();
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText()}));
    // Unlike a failed request, this reply never opens the progress window, and the earlier list
    // and its price counts stay as they were.
    EXPECT_EQ(progress.openCount(), 0);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 3);
    EXPECT_EQ(f.pending()->grdQVPart->cellText(1, u"PrcNum"_s), u"2"_s);
}

// Texts a control of the workbench holds that are longer than limit: "<object> <row>,<column>: <length>".
QStringList textsLongerThan(QWidget *root, qsizetype limit)
{
    QStringList found;
    const auto check = [&](const QObject *holder, const QString &where, const QString &text) {
        // For a line edit named edtVIN holding 300 characters and a limit of 200, this adds
        // "edtVIN: 300"; a cell adds " r,c" before the colon.
        if (text.size() > limit)
            found << holder->objectName() + where + u": "_s + QString::number(text.size());
    };
    // Every widget's tooltip is checked. Beyond that, only one text of its own is checked, chosen
    // by the first matching kind: line edit, memo, label, or an item view's display and tooltip
    // cells.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        check(widget, u" tooltip"_s, widget->toolTip());
        if (auto *box = qobject_cast<QLineEdit *>(widget))
            check(box, QString(), box->text());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            check(memo, QString(), memo->toPlainText());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            check(label, QString(), label->text());
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                        check(view, u" %1,%2"_s.arg(r).arg(c), model->index(r, c).data(role).toString());
                }
            }
        }
    }
    return found;
}

// A reply of twenty texts of a megabyte: every control is handed no more than it can show, so the
// window lays out a few hundred characters whatever the reply holds; the texts are cut, not lost.
TEST_F(OfferPriceTest, HugeTextsOfAReplyReachTheControlsCutToWhatTheyShow)
{
    const QString huge = QString(u"LSVNV2182K2123456<b>x</b> "_s).repeated(1024 * 1024 / 26);
    const QString manyLines = QString(u"客户急用\n"_s).repeated(1024 * 1024 / 5);
    {
        QMutexLocker locked(&lock);
        // The first two served lines stay; each of their texts is set to huge, then the remark to
        // manyLines.
        served.lines.resize(2);
        for (Line &line : served.lines) {
            for (QString *text : {&line.carName, &line.vin, &line.name, &line.partNo, &line.customerNo,
                                  &line.description, &line.remark})
                *text = huge;
            line.remark = manyLines;
        }
        served.config = {{u"PART-2"_s, {huge, huge}}};
    }
    TFrmOfferPrice &f = openAndLoad();
    OfferPricePendingPage *page = f.pending();
    ASSERT_EQ(page->kbmtblQVPart->recordCount(), 2);
    // Only display is cut: the table holds the full text read.
    EXPECT_EQ(page->kbmtblQVPart->row(0).asString(u"VIN"), huge) << "the table keeps what was read";

    // No control may hold more than MessageChars + 1 characters in any text the helper checks.
    const QStringList tooLong = textsLongerThan(&f, ServerText::MessageChars + 1);
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.join(u'\n').toStdString();
    // The expected VIN box text: huge cut by ServerText::readable to one line of LineChars.
    const QString cut = ServerText::readable(huge, ServerText::LineChars, 1);
    EXPECT_EQ(page->edtVIN->text().size(), cut.size());
    EXPECT_EQ(page->edtVIN->text(), cut);
    // chopped(1) drops the last character; the rest must be the start of huge.
    EXPECT_TRUE(huge.startsWith(cut.chopped(1))) << "the start of the text, cut";
    // The many-line remark is cut to MessageLines lines, so it holds one newline fewer.
    EXPECT_EQ(page->mmoRemark->toPlainText().count(u'\n'), ServerText::MessageLines - 1);
    DataGrid *grid = page->grdQVPart;
    for (const QString &column : {u"CarName"_s, u"QVPartName"_s, u"PartNo"_s}) {
        SCOPED_TRACE(column.toStdString());
        // Each grid cell keeps at most LineChars characters plus the closing ….
        EXPECT_LE(grid->cellText(1, column).size(), ServerText::LineChars + 1);
        EXPECT_TRUE(grid->cellText(1, column).endsWith(u'…'));
    }
    // A tooltip shows a text that looks like markup as the text it is.
    const QModelIndex name = grid->model()->index(0, grid->columnOf(u"QVPartName"));
    // The display text holds <b>x</b>, which Qt::mightBeRichText flags; the tooltip escapes it to
    // &lt;b&gt; so it shows as plain text.
    EXPECT_TRUE(Qt::mightBeRichText(name.data(Qt::DisplayRole).toString()));
    EXPECT_TRUE(name.data(Qt::ToolTipRole).toString().contains(u"&lt;b&gt;"_s));
    // What the grid draws is what it was handed.
    for (const DrawnText::Piece &piece : DrawnText::piecesOf(grid->view()->viewport()))
        EXPECT_LE(piece.text.size(), ServerText::LineChars + 1);
}

// The first list of a workbench fails, or lacks what the focused line and its commands read or its
// lines' keys: the
// user is told once, no line is left to work on, and new assignments go on being announced.
TEST_F(OfferPriceTest, AFailedFirstListSaysSoOnceAndKeepsThePollGoing)
{
    // Each failure is served only to the list read (DataAction=2) of a workbench that has not
    // loaded yet.
    const FakeRoute listRead =
        FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"2"_s);
    QList<ReadFailure> failures =
        ReadFailure::Common(u"Dataset0"_s, {u"Status"_s, u"Remark"_s, u"BillType"_s, u"ChatGUID"_s, u"CorpID"_s,
                                            u"CarID"_s, u"CarType"_s, u"qvpartid"_s, u"CustInputMan"_s});
    // Lines without their key: a line is focused, priced and counted by it.
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NullField, u"Dataset0"_s, u"DatarowID"_s));
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        // Removes the previous case's workbench; on the first pass the QPointer is null and the
        // delete does nothing.
        delete form.data();
        TFrmOfferPrice &f = open();
        boxes.clear();
        {
            // The failure is served only while this object lives, which the later refresh,
            // expecting three lines, relies on.
            const ServedFailure failing(server, modals, listRead, failure);
            // Behind the input, as in the program: an exception that escapes is caught and told.
            ProgramApplication::Guarded(
                [&] {
                    RealInput::click(f.pending()->btnRefresh);
                    return true;
                },
                &f);
        }
        // Exactly one box: the failure is told once however far in it surfaced.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_FALSE(f.pending()->HasPendingLines());
        EXPECT_FALSE(f.pending()->btnAddPrice->isVisible());
        for (QPushButton *button : {f.pending()->btnCarImage, f.pending()->btnPartImage, f.pending()->btnConfig})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        // The poll stays on although the list failed, so new assignments are still announced.
        EXPECT_TRUE(f.pending()->tmrNewParts->isActive());

        {
            QMutexLocker locked(&lock);
            served.newnum = 2;
        }
        // With newnum 2 served, the tick announces two new parts.
        f.pending()->NewPartsTimerTick();
        EXPECT_EQ(f.pending()->lblPollMessage->text(), TFrmOfferPrice::NewPartsMessage(2));
        RealInput::click(f.pending()->btnRefresh);
        EXPECT_EQ(f.pending()->lblCount->text(), u"共 3 项配件"_s);
        // The successful refresh adds no box, so the single one is still from the failure.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        {
            QMutexLocker locked(&lock);
            // Reset so the next case starts with nothing to announce.
            served.newnum = 0;
        }
    }
}

// Whatever fails further in while a refresh shows the first line, the poll is switched on again.
TEST_F(OfferPriceTest, ARefreshThatEndsInAnExceptionStillSwitchesThePollOn)
{
    // A command set whose vehicle panel throws whenever the refresh shows the first line.
    struct FailingPanel : OfferPriceCommands
    {
        void ShowVehicleInfo(TFrmOfferPrice &, int) override { throw std::runtime_error("vehicle panel"); }
    };
    OfferPriceCommands::setFactory([] { return std::make_unique<FailingPanel>(); });
    TFrmOfferPrice &f = open();
    // The factory is reset right after open(), so only this workbench gets the throwing panel.
    OfferPriceCommands::setFactory({});
    boxes.clear();
    // Called straight, not through a click: an exception that crosses Qt's event delivery leaves
    // what Qt's frames held behind, which the leak checker of the sanitized build reports.
    ProgramApplication::Guarded(
        [&] {
            f.Refresh();
            return true;
        },
        &f);
    // Guarded catches the exception and shows the generic failed-operation text, not the query
    // error.
    EXPECT_EQ(boxes.texts(), QStringList{ProgramApplication::FailedOperationText()});
    EXPECT_TRUE(f.pending()->tmrNewParts->isActive());
}

TEST_F(OfferPriceTest, AReloadUnticksTheSelectAllBoxesAndLeavesThemWorking)
{
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->chkAllQuote->setChecked(true);
    f.pending()->chkAllPause->setChecked(true);
    f.Refresh();
    // A reload unticks both boxes and puts the guard ChkAllState back to 0.
    EXPECT_FALSE(f.pending()->chkAllQuote->isChecked());
    EXPECT_FALSE(f.pending()->chkAllPause->isChecked());
    EXPECT_EQ(f.pending()->ChkAllState, 0);
    // The guard is back to idle: a click ticks the lines that have prices.
    f.pending()->chkAllQuote->click();
    // Only DSTR-2 and DSTR-3 have prices, so select-all ticks two lines.
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 2 项配件"_s);
    EXPECT_TRUE(f.pending()->btnBatchFinish->isEnabled());
}

TEST_F(OfferPriceTest, TickingLinesCountsThemAndEnablesTheBatchButtons)
{
    TFrmOfferPrice &f = openAndLoad();
    const int pricesRead = int(priceReads().size());
    // Line 2 has prices, line 1 has none.
    ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(1, u"sele"_s));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 1 个配件"_s);
    EXPECT_TRUE(f.pending()->btnBatchFinish->isEnabled());
    EXPECT_TRUE(f.pending()->btnBatchPause->isEnabled());
    EXPECT_EQ(f.pending()->pgcPrice->currentIndex(), 1) << "the hint page, not line 2's prices";
    // Ticking leaves the focused line at DSTR-1 rather than moving to the ticked one.
    EXPECT_EQ(f.NowDstrID(), u"DSTR-1"_s);
    ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(0, u"sele"_s));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 2 个配件"_s);
    EXPECT_FALSE(f.pending()->btnBatchFinish->isEnabled()) << "a ticked line without prices";
    EXPECT_TRUE(f.pending()->btnBatchPause->isEnabled());
    // No tick read any prices.
    EXPECT_EQ(priceReads().size(), pricesRead);
}

} // namespace
