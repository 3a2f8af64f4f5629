// The bank-account list: loading, opening the detail dialog to add or edit, deleting.

#include "RecordFormFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"

#include "company/TFrmCompanyBankDetail.h"
#include "company/TFrmCompanyBankManage.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

// The confirmation DeleteRecord asks before removing a row; every delete case expects it as the
// first box shown.
const QString DeleteQuestion = u"是否确定删除该银行信息？"_s;

// Collects the captions in the actions' order, so a whole toolbar or menu can be compared against
// one expected list at once.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result.append(action->text());
    return result;
}

// Each test gets a fresh manage form on top of the record-form fixture's fake server, tables, and
// modal and message-box recorders.
class BankListTest : public RecordFormTest
{
protected:
    // The base SetUp runs first so the fake server and tables exist before the form is built;
    // showing the form gives the header widths and cell rectangles real geometry.
    void SetUp() override
    {
        RecordFormTest::SetUp();
        form = std::make_unique<TFrmCompanyBankManage>();
        form->show();
    }
    // The form is destroyed before the base TearDown, while the fake server and recorders it may
    // still use are alive.
    void TearDown() override
    {
        form.reset();
        RecordFormTest::TearDown();
    }

    // The visible rows as their first shown column (the bank).
    QStringList shownBanks() const
    {
        QStringList banks;
        // Counts rows from the grid's model, so a deleted or reloaded row is reflected at once.
        for (int row = 0; row < form->grid->model()->rowCount(); ++row)
            banks.append(form->grid->shownText(row, 0));
        return banks;
    }

    // Finds the bank column by field name in kbmtblManage rather than by a fixed index, so moved
    // or hidden columns don't change which cell is clicked.
    void doubleClickRow(int row)
    {
        const QRect cell =
            form->grid->visualRect(form->grid->model()->index(row, form->kbmtblManage->findField(u"AcctBank")));
        // The single click first makes the row current, so the double click acts on that row
        // rather than on whichever row was current before.
        QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form->grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Owned by the fixture and reset in TearDown.
    std::unique_ptr<TFrmCompanyBankManage> form;
};

} // namespace

// Each visible caption plus 8 pixels of margin must fit both its own section and the viewport: a
// 60 px caption needs 68, so a section starting at 400 in a 450 px viewport fails because 400 + 68
// > 450.
TEST_F(BankListTest, AtItsDefaultSizeEveryHeaderShowsWhole)
{
    form->actRefresh->trigger();
    // Lets layout and column sizing run after the rows arrive, before any widths are measured.
    QApplication::processEvents();
    const QHeaderView *header = form->grid->horizontalHeader();
    const int room = form->grid->viewport()->width();
    QStringList cut;
    for (int section = 0; section < header->count(); ++section) {
        // Hidden sections take no room, so they cannot be cut.
        if (header->isSectionHidden(section))
            continue;
        const QString caption = form->grid->model()->headerData(section, Qt::Horizontal).toString();
        // The caption with a little margin on either side lies inside its section and inside the list.
        const int needed = header->fontMetrics().horizontalAdvance(caption) + 8;
        // Measured relative to the viewport, so a scrolled header would count as cut.
        const int left = header->sectionViewportPosition(section);
        if (header->sectionSize(section) < needed || left + needed > room)
            cut << caption;
    }
    // On failure, the message lists every cut caption.
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u' ').toStdString();
}

// Checks the toolbar and popup orders exactly, then checks that the list read sends its three
// parameter lines in this order and fills the five listed columns.
TEST_F(BankListTest, ShowsTheCompanysAccountsInTheListedColumns)
{
    EXPECT_EQ(form->windowTitle(), u"企业收款银行信息"_s);
    EXPECT_EQ(texts(form->toolBar->actions()),
              (QStringList{u"新增收款银行"_s, u"刷新列表"_s, u"修改收款银行"_s, u"关闭"_s}));
    EXPECT_EQ(texts(form->popupMenu->actions()), (QStringList{u"新增"_s, u"修改"_s, u"刷新列表"_s, u"删除"_s}));

    form->actRefresh->trigger();
    EXPECT_EQ(server.lastRequest().businessName, u"GetCompanyBank"_s);
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=3"_s, u"CorpGUID="_s + user.corpGUID, u"ResultDataset=1"_s}));
    EXPECT_EQ(form->grid->shownCaptions(),
              (QStringList{u"开户银行"_s, u"开户支行"_s, u"银行账户账号"_s, u"银行账户名称"_s, u"备注"_s}));
    // The second bank keeps its trailing space, so the list must show the text without trimming
    // it.
    EXPECT_EQ(shownBanks(), (QStringList{u"中国工商银行"_s, u"招商银行 "_s}));
    EXPECT_EQ(form->grid->shownText(0, 2), u"3602000109200345678"_s);
    EXPECT_EQ(form->grid->shownText(0, 4), u"基本户"_s);
    // A row with no remark shows an empty cell, not a placeholder.
    EXPECT_EQ(form->grid->shownText(1, 4), QString());
    EXPECT_FALSE(form->grid->showsEmptyText());
    // After the load, both refresh actions are enabled again.
    EXPECT_TRUE(form->actRefresh->isEnabled());
    EXPECT_TRUE(form->actPopupRefresh->isEnabled());
}

TEST_F(BankListTest, RefreshIsDisabledWhileTheListLoads)
{
    // Only the first list reply is delayed by 200 ms; later ones answer at once.
    server.setDelay(FakeRoute::business(u"GetCompanyBank"_s), std::chrono::milliseconds(200), 1);
    // The flags start true, so the test passes only if the timer really ran and saw both actions
    // disabled.
    bool toolbarMeanwhile = true;
    bool popupMeanwhile = true;
    // The timer can fire only while RefreshList processes events as it waits for the delayed
    // reply; if it did not, the flags would stay true.
    QTimer::singleShot(0, form.get(), [&] {
        toolbarMeanwhile = form->actRefresh->isEnabled();
        popupMeanwhile = form->actPopupRefresh->isEnabled();
    });
    form->RefreshList();
    EXPECT_FALSE(toolbarMeanwhile);
    EXPECT_FALSE(popupMeanwhile);
    EXPECT_TRUE(form->actRefresh->isEnabled());
}

TEST_F(BankListTest, AnEmptyListShowsItsEmptyText)
{
    // Redefining the table without adding rows leaves the list read with no rows to return.
    tables->define(BankCode, u"DatarowID"_s, bankFields());
    form->RefreshList();
    EXPECT_EQ(form->grid->model()->rowCount(), 0);
    EXPECT_TRUE(form->grid->showsEmptyText());
    EXPECT_EQ(form->grid->emptyText(), u"没有企业收款银行信息"_s);

    // Edit and delete need a row: nothing opens, nothing is asked or sent.
    server.clearRequests();
    EXPECT_FALSE(form->EditRecord());
    form->actPopupDelete->trigger();
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

// The first refresh fills two rows; the queued failing reply answers only the second refresh.
TEST_F(BankListTest, AFailedLoadSaysSoAndKeepsTheRowsShown)
{
    form->RefreshList();
    server.queueReply(FakeRoute::business(u"GetCompanyBank"_s), FakeReplies::result(false));
    form->RefreshList();
    // Exactly one query-error box is shown, and the rows from the first load stay in the grid.
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(shownBanks().size(), 2);
}

// One add scenario: name labels the test, save picks the dialog button, listReads counts list
// reloads after the cleared first load, and banks is the expected list afterwards.
struct AddCase
{
    const char *name;
    bool save;
    qsizetype listReads; // after the first
    QStringList banks;
};

// Lets gtest print a case by its name.
void PrintTo(const AddCase &c, std::ostream *os)
{
    *os << c.name;
}

class BankListAddTest : public BankListTest, public ::testing::WithParamInterface<AddCase>
{
};

// The dialog handler fills all four boxes, then saves or cancels depending on the case.
TEST_P(BankListAddTest, OnlyASavedDialogReloadsTheList)
{
    const AddCase &c = GetParam();
    form->RefreshList();
    // Drops the first load's request, so the read counts below cover only the add.
    server.clearRequests();
    // Starts as TaEdit, so the TaAppend check proves the handler ran and saw the dialog in append
    // mode.
    TTableAction action = TTableAction::TaEdit;
    modals.queue([&](QDialog &dialog) {
        auto *detail = qobject_cast<TFrmCompanyBankDetail *>(&dialog);
        ASSERT_NE(detail, nullptr);
        action = detail->TableAction;
        detail->edtAcctBank->setText(u"中国建设银行"_s);
        detail->edtAcctSub->setText(u"番禺支行"_s);
        detail->edtAcctNum->setText(u"4405"_s);
        detail->edtAcctName->setText(u"恒通汽配"_s);
        (c.save ? detail->btnSave : detail->btnCancel)->click();
    });

    form->actAdd->trigger();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(action, TTableAction::TaAppend);
    // The action-1 read happens once whether the dialog is saved or cancelled; an action-3 list
    // reload follows only a save.
    EXPECT_EQ(reads(u"1"_s).size(), 1);
    EXPECT_EQ(reads(u"3"_s).size(), c.listReads);
    // After a save, the new account is listed last, after the two existing ones.
    EXPECT_EQ(shownBanks(), c.banks);
}

// The lambda turns each case's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Answers, BankListAddTest,
    ::testing::Values(AddCase{"saved", true, 1, {u"中国工商银行"_s, u"招商银行 "_s, u"中国建设银行"_s}},
                      AddCase{"cancelled", false, 0, {u"中国工商银行"_s, u"招商银行 "_s}}),
    [](const ::testing::TestParamInfo<AddCase> &p) { return std::string(p.param.name); });

// The dialog opens in edit mode for KeyB with the stored bank text, trailing space included. The
// saved branch change is read back and reaches the grid through one list reload.
TEST_F(BankListTest, ADoubleClickEditsThatRowAndTheListShowsTheChange)
{
    form->RefreshList();
    server.clearRequests();
    QString key;
    QString shownBank;
    modals.queue([&](QDialog &dialog) {
        auto *detail = qobject_cast<TFrmCompanyBankDetail *>(&dialog);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->TableAction, TTableAction::TaEdit);
        key = detail->DocEntry;
        shownBank = detail->edtAcctBank->text();
        detail->edtAcctSub->setText(u"体育西路支行"_s);
        detail->btnSave->click();
    });

    doubleClickRow(1);
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(key, KeyB);
    EXPECT_EQ(shownBank, u"招商银行 "_s);
    ASSERT_EQ(reads(u"2"_s).size(), 1);
    // The edit read names the clicked row's key in its DatarowID parameter.
    EXPECT_EQ(reads(u"2"_s).first().paramsValue(u"DatarowID"_s), KeyB);
    EXPECT_EQ(reads(u"3"_s).size(), 1);
    EXPECT_EQ(form->grid->shownText(1, 1), u"体育西路支行"_s);
}

// Each queued handler answers one dialog, in order, recording its key and rejecting it; the
// current row decides the key.
TEST_F(BankListTest, ThePopupAndToolbarEditTheCurrentRow)
{
    form->RefreshList();
    form->grid->selectRow(0);
    QStringList keys;
    auto answer = [&](QDialog &dialog) {
        // The cast relies on the dialog being a TFrmRecordDetail, which both edit paths open.
        keys.append(static_cast<TFrmRecordDetail &>(dialog).DocEntry);
        dialog.reject();
    };
    modals.queue(answer);
    modals.queue(answer);
    form->actEdit->trigger();
    form->grid->selectRow(1);
    form->actPopupEdit->trigger();
    EXPECT_EQ(keys, (QStringList{KeyA, KeyB}));
}

// answer is queued for the question box, script prepares the server before the delete, deleted is
// the expected return value, and boxes lists the expected texts in order.
struct DeleteCase
{
    const char *name;
    QMessageBox::StandardButton answer;
    std::function<void(FakePlatformServer &)> script;
    bool deleted;
    QStringList boxes;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class BankListDeleteTest : public BankListTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// A delete removes the row locally without reloading the list: a Yes sends exactly one request.
TEST_P(BankListDeleteTest, DeletesAfterYesWithoutReloading)
{
    const DeleteCase &c = GetParam();
    form->RefreshList();
    form->grid->selectRow(0);
    // Clears the list read, so only what the delete sends is counted.
    server.clearRequests();
    c.script(server);
    boxes.queueAnswer(c.answer);

    EXPECT_EQ(form->DeleteRecord(), c.deleted);

    // The question is always the first box, with Yes and No buttons.
    ASSERT_GE(boxes.shown().size(), 1);
    const MessageBoxRequest question = boxes.shown().first();
    EXPECT_EQ(question.caption, u"信息"_s);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.texts(), c.boxes);
    const QList<FakeRequest> sent = server.requests();
    if (c.answer == QMessageBox::Yes) {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().businessName, u"GetCompanyBank"_s);
        EXPECT_EQ(sent.first().paramsLines,
                  (QStringList{u"DataAction=5"_s, u"DatarowID="_s + KeyA, u"ResultDataset=0"_s}));
    } else {
        EXPECT_TRUE(sent.isEmpty());
    }
    // A successful delete drops only the selected first row.
    EXPECT_EQ(shownBanks(), c.deleted ? QStringList{u"招商银行 "_s} : (QStringList{u"中国工商银行"_s, u"招商银行 "_s}));
    // The table holds three rows, one of them another company's account that the list never shows;
    // a delete leaves two.
    EXPECT_EQ(tables->rowCount(BankCode), c.deleted ? 2 : 3);
    // The delete action stays enabled afterwards, whether the delete was refused or not.
    EXPECT_TRUE(form->actPopupDelete->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BankListDeleteTest,
    ::testing::Values(DeleteCase{"no", QMessageBox::No, [](FakePlatformServer &) {}, false, {DeleteQuestion}},
                      DeleteCase{"yes", QMessageBox::Yes, [](FakePlatformServer &) {}, true, {DeleteQuestion}},
                      DeleteCase{
                          "refused",
                          QMessageBox::Yes,
                          [](FakePlatformServer &server) {
                              // The queued failure is taken by the next bank request, which is the
                              // delete itself, because the list was already read before the script
                              // runs.
                              server.queueReply(FakeRoute::business(u"GetCompanyBank"_s), FakeReplies::result(false));
                          },
                          false,
                          {DeleteQuestion, u"删除银行信息失败，请稍后重试或者联系Tollan客服（400-830-6688）。"_s}}),
    [](const ::testing::TestParamInfo<DeleteCase> &p) { return std::string(p.param.name); });

// No row is selected explicitly, so the test relies on the refresh leaving a current row, as
// DeletingTheLastRowLeavesTheEmptyText does.
TEST_F(BankListTest, ARefusedDeleteIsReportedInTheInformationBox)
{
    form->RefreshList();
    server.queueReply(FakeRoute::business(u"GetCompanyBank"_s), FakeReplies::result(false));
    form->DeleteRecord();
    // Without a queued answer, the question lets the delete go ahead; the refusal adds a second
    // box.
    ASSERT_EQ(boxes.shown().size(), 2);
    // Its caption and Information icon set it apart from the question box.
    EXPECT_EQ(boxes.shown().last().caption, u"提示"_s);
    EXPECT_EQ(boxes.shown().last().icon, QMessageBox::Information);
}

TEST_F(BankListTest, DeletingTheLastRowLeavesTheEmptyText)
{
    form->RefreshList();
    // Two deletes empty the two-row list; a third finds no row and returns false.
    EXPECT_TRUE(form->DeleteRecord());
    EXPECT_TRUE(form->DeleteRecord());
    EXPECT_TRUE(form->grid->showsEmptyText());
    EXPECT_FALSE(form->DeleteRecord());
    // Deletes never reload the list: only the first read happened.
    EXPECT_EQ(reads(u"3"_s).size(), 1);
    EXPECT_EQ(tables->rowCount(BankCode), 1); // the other company's account
}

// A record whose read failed is not offered for editing, nor a new one whose blank record could not
// be read: the read says so once, and no dialog opens with boxes that hold nothing of the record.
TEST_F(BankListTest, NoDialogOpensForARecordWhoseReadFailed)
{
    form->RefreshList();
    ASSERT_EQ(form->grid->model()->rowCount(), 2);
    auto *toolBar = form->findChild<QToolBar *>();
    ASSERT_NE(toolBar, nullptr);
    // Each opener is paired with the action value of the read it makes, so the failure hits only
    // that read.
    const struct
    {
        const char *name;
        QString action;
        std::function<void()> open;
    } opens[] = {
        {"a double click on a row", u"2"_s, [this] { doubleClickRow(1); }},
        {"新增", u"1"_s, [&] { RealInput::click(toolBar->widgetForAction(form->actAdd)); }},
    };
    for (const auto &o : opens) {
        // Both a refused reply and a reply missing Dataset0 must be told the same way.
        for (const ReadFailure &failure :
             {ReadFailure::Refusal(), ReadFailure::Shape(FakeReplyShapes::Kind::MissingTable, u"Dataset0"_s)}) {
            SCOPED_TRACE(std::string(o.name) + ", " + failure.name.toStdString());
            boxes.clear();
            // Records the dialog count before the open, since dialogs from earlier iterations are
            // counted too.
            const int shown = modals.shownCount();
            {
                // The failure lasts only for this block, so it applies only to the open call and
                // is gone before the checks.
                const ServedFailure served(
                    server, modals, FakeRoute::business(u"GetCompanyBank"_s).where(u"DataAction"_s, o.action), failure);
                o.open();
            }
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(modals.shownCount(), shown);
        }
    }
}

// An account another user deleted since the list was read: its edit read answers the table without
// a row. The user is told that once, no dialog opens, nothing is sent, and the list is read again.
TEST_F(BankListTest, AnAccountAnotherUserDeletedIsToldAndTheListIsReadAgain)
{
    form->RefreshList();
    ASSERT_EQ(shownBanks().size(), 2);
    // Removes KeyB from the table after the list was read, so its edit read answers with a table
    // but no row.
    ASSERT_TRUE(tables->deleteRow(BankCode, KeyB));
    server.clearRequests();
    doubleClickRow(1);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmRecordDetail::GoneText)});
    EXPECT_EQ(modals.shownCount(), 0);
    // One edit read, then one list reload, and no update is sent.
    EXPECT_EQ(reads(u"2"_s).size(), 1);
    EXPECT_EQ(reads(u"3"_s).size(), 1);
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(shownBanks(), QStringList{u"中国工商银行"_s});
}
