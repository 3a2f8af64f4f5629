// The part-name and part-number dialogs and the solution history, against the fake server through
// the real gateway: refusals before any request, a failed save keeps the line, save-and-continue
// walks the lines, the part-number box, and the history's links between old and solution lines.

#include "DistributionTables.h"
#include "FakePlatformServer.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/GatewayFixture.h"
#include "trading/TFrmEditPartName.h"
#include "trading/TFrmEditPartNo.h"
#include "trading/TFrmEnquirySLShow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Types each character as a key press carrying it, as a keyboard or an input method delivers it.
void typeText(QWidget *box, const QString &text)
{
    // Letters and digits get their upper-case character code as the key, while any other character
    // gets Qt::Key_unknown; every event still carries the character as its text, so the box has to
    // filter on the text rather than on the key.
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // sendEvent delivers each press and release before returning, so one character has been
        // handled by the box before the next one is sent.
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Each test logs in and routes every GetEnquiryDistributionSP request, rename and part-number
// saves alike, to one handler whose success is driven by `failing`.
class DistributionDialogsTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logIn();
        // Each request pops the head of `failing`, and true makes that reply report failure; once
        // the list is empty every write succeeds. For example, failing = {true} fails only the
        // next write.
        server.setHandler(FakeRoute::business(u"GetEnquiryDistributionSP"_s), [this](const FakeRequest &) {
            QMutexLocker locked(&lock);
            return FakeReplies::result(!failing.isEmpty() ? !failing.takeFirst() : true);
        });
    }

    // Every request recorded for the procedure, in arrival order, including the ones whose reply
    // reported failure.
    QList<FakeRequest> writes() const { return server.requests(FakeRoute::business(u"GetEnquiryDistributionSP"_s)); }

    // Three lines, as the workbench hands them over.
    void loadLines(TFrmEditPartNo &dialog)
    {
        // Of the three lines, only L2 has no part number, so it is the line where an empty
        // part-number box gets refused.
        MemTable &t = *dialog.kbmtblPartEP;
        t.defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                        {u"PartName"_s, FieldType::Text, 100},
                        {u"PartNO"_s, FieldType::Text, 50}});
        t.appendRecord({u"L1"_s, u"前保险杠皮"_s, u"5GD807221"_s});
        t.appendRecord({u"L2"_s, u"左前大灯总成"_s, QString()});
        t.appendRecord({u"L3"_s, u"机油滤清器"_s, u"04E115561H"_s});
    }

    QMutex lock;
    // Read and popped by the handler under `lock`; the tests only refill it between button
    // presses.
    QList<bool> failing; // the next writes: true fails
};

TEST_F(DistributionDialogsTest, RenameRefusesABlankNameAndStaysOpenWhenTheSaveFails)
{
    TFrmEditPartName dialog;
    dialog.EQVPartID = u"QV1"_s;
    dialog.edtOldName->setText(u"前保险杠皮（客户自定义）"_s);
    // A name of spaces only counts as blank, which shows that the check trims the name.
    dialog.edtNewName->setText(u"   "_s);
    dialog.btnSave->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"请输入新的配件名称"_s}));
    EXPECT_TRUE(writes().isEmpty());
    // A result of 0 means the dialog was not accepted, so it stays open.
    EXPECT_EQ(dialog.result(), 0);

    // Clears the captured boxes so the next check sees only the failure message.
    boxes.clear();
    failing = {true};
    dialog.edtNewName->setText(u" 前保险杠 "_s);
    dialog.btnSave->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存数据失败，请稍后重试或者联系开发中心"_s}));
    EXPECT_EQ(dialog.result(), 0);

    // The retry sends the same name again; the two writes are the failed one and this one.
    dialog.btnSave->click();
    ASSERT_EQ(writes().size(), 2);
    // The surrounding spaces of the typed name are gone from PartName, so the name is trimmed
    // before it is sent.
    EXPECT_EQ(writes().last().paramsLines,
              (QStringList{u"DataAction=6"_s, u"QVPartID=QV1"_s, u"PartName=前保险杠"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(DistributionDialogsTest, SaveAndContinueWalksTheLinesAndAFailedSaveKeepsTheLine)
{
    TFrmEditPartNo dialog;
    loadLines(dialog);
    dialog.ENowPartID = u"L1"_s;
    dialog.ENowxh = 1;
    // FormShow finds the line keyed by ENowPartID in the table and fills the boxes and the
    // position label from that record.
    dialog.FormShow();
    EXPECT_EQ(dialog.edtPartName->text(), u"前保险杠皮"_s);
    EXPECT_EQ(dialog.edtPartNo->text(), u"5GD807221"_s);
    EXPECT_EQ(dialog.lblPosition->text(), u"1."_s);
    EXPECT_FALSE(dialog.btnSave->isHidden());
    EXPECT_FALSE(dialog.btnSaveNext->isHidden());

    // Pressed again while the save waits for the server: one save, one step.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnSaveNext->click(); });
    dialog.btnSaveNext->click();
    EXPECT_EQ(dialog.lblPosition->text(), u"2."_s);
    EXPECT_EQ(dialog.edtPartName->text(), u"左前大灯总成"_s);

    // Nothing typed: refused before any request.
    dialog.btnSaveNext->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"请输入配件编码"_s}));
    ASSERT_EQ(writes().size(), 1);

    // A failed save stays on the line with what was typed.
    boxes.clear();
    // Only this save fails; ENowPartID stays L2, and the box keeps the typed text, upper-cased by
    // the box itself.
    failing = {true};
    dialog.edtPartNo->setText(u"5gd941005c"_s);
    dialog.btnSaveNext->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存数据失败，请稍后重试或者联系开发中心"_s}));
    EXPECT_EQ(dialog.ENowPartID, u"L2"_s);
    EXPECT_EQ(dialog.lblPosition->text(), u"2."_s);
    EXPECT_EQ(dialog.edtPartNo->text(), u"5GD941005C"_s);

    // The retry succeeds and moves on to L3; because L3 is the last line, save-and-continue is
    // hidden.
    dialog.btnSaveNext->click();
    EXPECT_EQ(dialog.lblPosition->text(), u"3."_s);
    EXPECT_TRUE(dialog.btnSaveNext->isHidden()); // the last line
    // On the last line a failed plain save leaves the dialog unaccepted (result 0), and the retry
    // accepts it and sets HasChange.
    failing = {true};
    dialog.btnSave->click();
    EXPECT_EQ(dialog.result(), 0);
    dialog.btnSave->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(dialog.HasChange);

    // Five writes in all: L1, L2 failed and then saved, L3 failed and then saved, each with the
    // upper-cased number.
    QStringList sent;
    for (const FakeRequest &r : writes())
        sent << r.paramsLines.join(u'|');
    EXPECT_EQ(sent, (QStringList{u"DocEntry=L1|PartNO=5GD807221|DataAction=10|ResultDataset=0"_s,
                                 u"DocEntry=L2|PartNO=5GD941005C|DataAction=10|ResultDataset=0"_s,
                                 u"DocEntry=L2|PartNO=5GD941005C|DataAction=10|ResultDataset=0"_s,
                                 u"DocEntry=L3|PartNO=04E115561H|DataAction=10|ResultDataset=0"_s,
                                 u"DocEntry=L3|PartNO=04E115561H|DataAction=10|ResultDataset=0"_s}));
}

// A key that matches no line leaves every box and the position label empty and hides both save
// buttons, so nothing can be sent for it.
TEST_F(DistributionDialogsTest, AKeyNotAmongTheLinesShowsEmptyBoxesAndNoSaveButton)
{
    TFrmEditPartNo dialog;
    loadLines(dialog);
    dialog.ENowPartID = u"L9"_s;
    dialog.FormShow();
    EXPECT_TRUE(dialog.edtPartName->text().isEmpty());
    EXPECT_TRUE(dialog.lblPosition->text().isEmpty());
    EXPECT_TRUE(dialog.btnSave->isHidden());
    EXPECT_TRUE(dialog.btnSaveNext->isHidden());
}

// Key events and a direct insert take different routes into the box; both must drop non-ASCII
// characters, upper-case the rest and leave the cursor at the end of the text.
TEST_F(DistributionDialogsTest, ThePartNumberBoxTakesAsciiOnlyInUpperCase)
{
    TFrmEditPartNo dialog;
    loadLines(dialog);
    dialog.ENowPartID = u"L2"_s;
    dialog.FormShow();
    const struct
    {
        const char *name;
        std::function<void(QLineEdit *)> enter;
        const char16_t *shown;
    } cases[] = {
        {"typed", [](QLineEdit *box) { typeText(box, u"ab12"_s); }, u"AB12"},
        {"pasted with Chinese", [](QLineEdit *box) { box->insert(u"ab中文12"_s); }, u"AB12"},
        {"typed euro sign", [](QLineEdit *box) { typeText(box, u"€x"_s); }, u"X"},
        {"typed Chinese", [](QLineEdit *box) { typeText(box, u"前a"_s); }, u"A"},
    };
    for (const auto &c : cases) {
        // Clearing first keeps each case independent of the text the previous case left behind.
        dialog.edtPartNo->clear();
        c.enter(dialog.edtPartNo);
        EXPECT_EQ(dialog.edtPartNo->text(), QString::fromUtf16(c.shown)) << c.name;
        EXPECT_EQ(dialog.edtPartNo->cursorPosition(), dialog.edtPartNo->text().size()) << c.name;
    }
}

// A fake enquiry whose old lines link to its solution lines by key: old K1, K2 and K3 sit at rows
// 0, 1 and 2, and their partners sit at solution rows 1, 2 and 0.
class SolutionHistoryTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logIn();
        server.setHandler(FakeRoute::business(u"GetInquiryDocumentsPT"_s), [](const FakeRequest &) {
            RemoteDataSetBuilder header({{u"DocNum"_s, FieldType::Text, 30},
                                         {u"CmplDate"_s, FieldType::Text, 20},
                                         {u"VIN"_s, FieldType::Text, 17},
                                         {u"InputKind"_s, FieldType::Integer, 0}});
            header.appendRow({u"XJ-013"_s, u"2026-12-12 10:00"_s, u"LSVNV2182K2123456"_s, 1});
            RemoteDataSetBuilder old({{u"NextKind"_s, FieldType::Integer, 0},
                                      {u"NextLkID"_s, FieldType::Text, 36},
                                      {u"SerialNo"_s, FieldType::Integer, 0},
                                      {u"PartName"_s, FieldType::Text, 100},
                                      {u"CstPartNO"_s, FieldType::Text, 50},
                                      {u"CstQlt"_s, FieldType::Text, 36},
                                      {u"Remark"_s, FieldType::Text, 100}});
            old.appendRow({0, u"K1"_s, 1, u"前保险杠皮"_s, QString(), QString(), QString()});
            old.appendRow({4, u"K2"_s, 2, u"旧款大灯"_s, QString(), QString(), QString()});
            // A null NextKind, which the old-line grid still shows as unquotable.
            old.appendRow({QVariant(), u"K3"_s, 3, u"滤芯"_s, QString(), QString(), QString()});
            RemoteDataSetBuilder solution({{u"LastKind"_s, FieldType::Integer, 0},
                                           {u"LastLkID"_s, FieldType::Text, 36},
                                           {u"SerialNo"_s, FieldType::Integer, 0},
                                           {u"PartName"_s, FieldType::Text, 100},
                                           {u"PartNO"_s, FieldType::Text, 50},
                                           {u"CstQlt"_s, FieldType::Text, 36},
                                           {u"Remark"_s, FieldType::Text, 100},
                                           {u"BrkReson"_s, FieldType::Text, 100}});
            solution.appendRow({-1, u"K3"_s, 1, u"滤芯"_s, QString(), QString(), QString(), QString()});
            solution.appendRow({0, u"K1"_s, 2, u"前保险杠皮"_s, QString(), QString(), QString(), QString()});
            // The only solution line carrying a reason; its kind 4 is the one that shows the
            // reason panel.
            solution.appendRow({4, u"K2"_s, 3, u"大灯"_s, QString(), QString(), QString(), u"已停产"_s});
            // Four data sets in a fixed order: header, old lines, an empty config table, then
            // solution lines.
            return FakeReplies::dataSets(
                {header.finish(), old.finish(), DataSetOf(DistributionTables::configFields()), solution.finish()});
        });
    }

    // A data set with these columns and no rows, for a table the dialog reads but this test leaves
    // empty.
    static RemoteDataSet DataSetOf(const QList<RemoteField> &fields)
    {
        RemoteDataSetBuilder empty(fields);
        return empty.finish();
    }
};

TEST_F(SolutionHistoryTest, TheKindDecidesTheActionAndTheHeaderShowsTheEnquiry)
{
    // Kind 0 asks with action 17 and kind 1 with action 18; all the other request lines stay the
    // same.
    for (const auto &[kind, action] : {std::pair{0, u"DataAction=17"_s}, std::pair{1, u"DataAction=18"_s}}) {
        TFrmEnquirySLShow dialog;
        dialog.EOrderID = u"O13"_s;
        dialog.ELastLkID = u"LK"_s;
        ASSERT_TRUE(dialog.GetInquirySL(kind));
        EXPECT_EQ(server.lastRequest().paramsLines,
                  (QStringList{action, u"DocEntry=O13"_s, u"LastLkID=LK"_s, u"ResultDataset=1"_s}));
        EXPECT_EQ(dialog.lblDocNum->text(), u"XJ-013"_s);
        EXPECT_FALSE(dialog.lblAgent->isHidden());
        EXPECT_EQ(dialog.grdPart->cellText(1, u"Kind"), u"无法报价"_s);
        // Old row 2 has a null kind and still reads as unquotable.
        EXPECT_EQ(dialog.grdPart->cellText(2, u"Kind"), u"无法报价"_s);   // empty kind
        EXPECT_EQ(dialog.grdPartSL->cellText(0, u"Kind"), u"无法报价"_s); // -1
        EXPECT_EQ(dialog.grdPartSL->cellText(1, u"Kind"), u"正常"_s);
    }
}

TEST_F(SolutionHistoryTest, ClickingALineSelectsItsPartnerAndShowsTheReasonOfAnUnquotableOne)
{
    TFrmEnquirySLShow dialog;
    ASSERT_TRUE(dialog.GetInquirySL(1));
    EXPECT_TRUE(dialog.pnlReason->isHidden());

    // Clicking a solution line focuses the old line with the same link key and shows the reason
    // panel only for kind 4.
    dialog.SolutionLineClicked(2); // K2, kind 4
    EXPECT_EQ(dialog.grdPartSL->focusedRow(), 2);
    EXPECT_EQ(dialog.grdPart->focusedRow(), 1);
    EXPECT_FALSE(dialog.pnlReason->isHidden());
    EXPECT_EQ(dialog.mmoReason->toPlainText(), u"已停产"_s);
    dialog.SolutionLineClicked(0); // K3, kind -1
    EXPECT_TRUE(dialog.pnlReason->isHidden());

    // Selecting from the old side works the other way: K2 focuses solution row 2 and shows its
    // reason.
    dialog.OldLineClicked(1); // K2
    EXPECT_EQ(dialog.SeleLinkID(), u"K2"_s);
    EXPECT_EQ(dialog.grdPartSL->focusedRow(), 2);
    EXPECT_FALSE(dialog.pnlReason->isHidden());
    EXPECT_EQ(dialog.mmoReason->toPlainText(), u"已停产"_s);

    dialog.SolutionLineClicked(1); // K1, kind 0
    EXPECT_EQ(dialog.grdPart->focusedRow(), 0);
    EXPECT_TRUE(dialog.pnlReason->isHidden());

    // K3 is the third old line but the first solution line, so the pairing goes by key and not by
    // row.
    dialog.OldLineClicked(2); // K3, whose partner is the first solution line
    EXPECT_EQ(dialog.grdPartSL->focusedRow(), 0);
    EXPECT_TRUE(dialog.pnlReason->isHidden());
}

// When the read fails, the dialog shows the query error and its parts table stays empty.
TEST_F(SolutionHistoryTest, AFailedReadShowsTheMessageAndOpensEmpty)
{
    server.setHandler(FakeRoute::business(u"GetInquiryDocumentsPT"_s),
                      [](const FakeRequest &) { return FakeReplies::result(false); });
    TFrmEnquirySLShow dialog;
    EXPECT_FALSE(dialog.GetInquirySL(1));
    EXPECT_EQ(boxes.texts(), (QStringList{u"数据查询发生错误，请稍后重试或者联系开发中心"_s}));
    EXPECT_EQ(dialog.kbmtblPart->recordCount(), 0);
}

} // namespace
