// Detail dialogs: loading one record, the checks, and the delta a save sends (bank accounts, and a
// small department dialog for the numbering of new records).

#include "FakeReplyShapes.h"
#include "RecordFormFixture.h"
#include "platform/ui/MessageBoxService.h"

#include "company/TFrmCompanyBankDetail.h"
#include "platform/memtable/MemTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace std::chrono_literals;

namespace {

// The message box text each successful save in these tests shows, for bank accounts and
// departments alike; tests compare the whole list of shown texts against it.
const QString Saved = u"保存成功！"_s;
// The text shown when UpdateData is refused or fails with an error; the dialog stays open and the
// same record can be saved again.
const QString SaveFailed = u"保存失败！请稍后再尝试重新保存或者取消退出!"_s;

// Default entries that pass every required-box check, so fill(dialog, {}) gives a savable record
// and a test only overrides the box it is about; the remark defaults to empty.
struct BankEntries
{
    QString bank = u"中国建设银行"_s;
    QString sub = u"广州番禺支行"_s;
    QString number = u"44050110123400000123"_s;
    QString name = u"恒通汽配"_s;
    QString remark;
};

// Writes all five entry boxes at once, the remark included, so any value left from a load is
// replaced.
void fill(TFrmCompanyBankDetail &dialog, const BankEntries &entries)
{
    dialog.edtAcctBank->setText(entries.bank);
    dialog.edtAcctSub->setText(entries.sub);
    dialog.edtAcctNum->setText(entries.number);
    dialog.edtAcctName->setText(entries.name);
    dialog.memRemark->setPlainText(entries.remark);
}

class BankDetailTest : public RecordFormTest
{
protected:
    // Returns a dialog already loaded for the given action and key, expecting the load to succeed,
    // then clears the server's request log so later checks on requests() or updates() see only
    // what the save sends; key stays empty for TaAppend.
    std::unique_ptr<TFrmCompanyBankDetail> open(TTableAction action, const QString &key = QString())
    {
        auto dialog = std::make_unique<TFrmCompanyBankDetail>();
        dialog->TableAction = action;
        dialog->DocEntry = key;
        EXPECT_TRUE(dialog->GetDetail());
        server.clearRequests();
        return dialog;
    }
};

} // namespace

// ---- loading -------------------------------------------------------------------------------

TEST_F(BankDetailTest, LoadsANewRecordsFieldsOrTheEditedRecordIntoTheBoxes)
{
    // An append read sends DataAction=1 with no row id and yields the ten-field table with blank
    // boxes; an edit read sends DataAction=2 with the key and fills every box from KeyA's stored
    // row, the creation time shown read-only; neither shows a message box.
    TFrmCompanyBankDetail added;
    added.TableAction = TTableAction::TaAppend;
    ASSERT_TRUE(added.GetDetail());
    EXPECT_EQ(server.lastRequest().paramsLines, (QStringList{u"DataAction=1"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(added.kbmtblResult->fieldCount(), 10);
    EXPECT_TRUE(added.edtAcctBank->text().isEmpty());

    TFrmCompanyBankDetail edited;
    edited.TableAction = TTableAction::TaEdit;
    edited.DocEntry = KeyA;
    ASSERT_TRUE(edited.GetDetail());
    EXPECT_EQ(server.lastRequest().businessName, u"GetCompanyBank"_s);
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=2"_s, u"DatarowID="_s + KeyA, u"ResultDataset=1"_s}));
    EXPECT_EQ(edited.edtAcctBank->text(), u"中国工商银行"_s);
    EXPECT_EQ(edited.edtAcctSub->text(), u"广州天河支行"_s);
    EXPECT_EQ(edited.edtAcctNum->text(), u"3602000109200345678"_s);
    EXPECT_EQ(edited.edtAcctName->text(), u"恒通汽配"_s);
    EXPECT_EQ(edited.memRemark->toPlainText(), u"基本户"_s);
    // The stored date-time is shown as text with seconds, in year-month-day order.
    EXPECT_EQ(edited.edtCredate->text(), u"2023-03-14 09:20:05"_s);
    EXPECT_TRUE(edited.edtCredate->isReadOnly());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(BankDetailTest, AFailedLoadSaysSoAndLeavesTheDialogEmpty)
{
    // Only the next GetCompanyBank call gets the failed reply; later reads go back to the
    // fixture's handler.
    server.queueReply(FakeRoute::business(u"GetCompanyBank"_s), FakeReplies::result(false));
    TFrmCompanyBankDetail dialog;
    dialog.TableAction = TTableAction::TaEdit;
    dialog.DocEntry = KeyA;
    EXPECT_FALSE(dialog.GetDetail());
    // The query error text is the only message; no save message follows it.
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_TRUE(dialog.edtAcctBank->text().isEmpty());

    // Nothing was loaded, so nothing can be saved as if it had been: the failed read was told, and
    // there is no save to press.
    boxes.clear();
    // Even with valid entries typed in after the failed load, save stays disabled and SaveRecord
    // refuses silently, sending no UpdateData.
    fill(dialog, {});
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(updates().isEmpty());
}

// A new record's reply that lacks its table, or a field a save fills in besides the user's entries
// (the key, the company, the status, the creator), is a failed load: said once as a refused load
// is, and nothing can be saved from it.
struct ShapeCase
{
    const char *name;
    FakeReplyShapes::Variant shape;
};

// Lets gtest print a case by its name instead of the raw bytes of the struct.
void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NewRecordShapeTest : public BankDetailTest, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(NewRecordShapeTest, ANewRecordWithoutWhatASaveFillsInIsAFailedLoad)
{
    const FakeReplyShapes::Variant shape = GetParam().shape;
    // The filter reshapes only the append read (DataAction=1), so the altered reply is the only
    // difference from a good load; it is removed right after GetDetail so nothing later meets it.
    server.setReplyFilter([shape](const FakeRequest &request, const RemoteValue &reply) {
        return request.paramsValue(u"DataAction"_s) == u"1"_s ? FakeReplyShapes::apply(reply, shape) : reply;
    });
    TFrmCompanyBankDetail dialog;
    dialog.TableAction = TTableAction::TaAppend;
    EXPECT_FALSE(dialog.GetDetail());
    server.setReplyFilter(nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});

    boxes.clear();
    // As after a refused load, valid entries cannot make this dialog save or show a message.
    fill(dialog, {});
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(updates().isEmpty());
}

// Five shapes: the whole Dataset0 table dropped, or one of the four fields a save fills in dropped
// from it; the last argument names each instantiation after its case, such as
// Replies/NewRecordShapeTest.no_key.
INSTANTIATE_TEST_SUITE_P(
    Replies, NewRecordShapeTest,
    ::testing::Values(ShapeCase{"no_table", {FakeReplyShapes::Kind::MissingTable, u"Dataset0"_s, {}}},
                      ShapeCase{"no_key", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"DatarowID"_s}},
                      ShapeCase{"no_company", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"DocEntry"_s}},
                      ShapeCase{"no_status", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"Status"_s}},
                      ShapeCase{"no_creator", {FakeReplyShapes::Kind::MissingField, u"Dataset0"_s, u"creMan"_s}}),
    [](const ::testing::TestParamInfo<ShapeCase> &p) { return std::string(p.param.name); });

// ---- checks --------------------------------------------------------------------------------

struct CheckCase
{
    const char *name;
    // Pointer to the dialog member holding the box under test, so one test body can blank any of
    // the four required boxes through (dialog.*box).
    QLineEdit *TFrmCompanyBankDetail::*box;
    QString message;
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class BankChecksTest : public BankDetailTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(BankChecksTest, ABlankRequiredBoxIsRefusedBeforeAnyRequest)
{
    const CheckCase &c = GetParam();
    // The dialog is shown and made active because the failed check moves focus to the offending
    // box, and that focus is awaited below.
    auto dialog = open(TTableAction::TaAppend);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 1000));
    fill(*dialog, {});
    // Blanks only count as empty; the boxes before it in the order are filled.
    ((*dialog).*c.box)->setText(u"   "_s);

    // A refusal shows exactly one box with the case's text and the program caption, puts focus on
    // the blank box, sends no request, writes no row into kbmtblResult and leaves save enabled so
    // the user can correct and retry.
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, c.message);
    EXPECT_EQ(boxes.shown().first().caption, MessageBoxes::programCaption());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ((*dialog).*c.box)->hasFocus(); }, 1000));
    EXPECT_TRUE(server.requests().isEmpty());
    // Zero rows shows the checks run before any entry is written into the result table.
    EXPECT_EQ(dialog->kbmtblResult->recordCount(), 0);
    EXPECT_TRUE(dialog->btnSave->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BankChecksTest,
    ::testing::Values(CheckCase{"bank", &TFrmCompanyBankDetail::edtAcctBank, u"请输入开户银行名称"_s},
                      CheckCase{"branch", &TFrmCompanyBankDetail::edtAcctSub, u"请输入开户支行名称"_s},
                      CheckCase{"number", &TFrmCompanyBankDetail::edtAcctNum, u"请输入银行账户账号"_s},
                      CheckCase{"name", &TFrmCompanyBankDetail::edtAcctName, u"请输入银行账户名称"_s}),
    [](const ::testing::TestParamInfo<CheckCase> &p) { return std::string(p.param.name); });

TEST_F(BankDetailTest, TheChecksRunInTheirOrder)
{
    auto dialog = open(TTableAction::TaAppend);
    // With all four boxes empty, only the bank message appears: checking stops at the first
    // problem, and bank comes first.
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), QStringList{u"请输入开户银行名称"_s});
}

TEST_F(BankDetailTest, BoxesTakeOnlyWhatTheRecordHolds)
{
    TFrmCompanyBankDetail dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 1000));

    dialog.edtAcctNum->setFocus();
    // Of the typed "62a2-2 0x8" only the digits 6,2,2,2,0,8 stay, giving 622208; letters, the dash
    // and the blank are dropped.
    QTest::keyClicks(dialog.edtAcctNum, u"62a2-2 0x8"_s);
    EXPECT_EQ(dialog.edtAcctNum->text(), u"622208"_s);
    dialog.edtAcctNum->clear();
    // Sixty sevens are typed and fifty kept: the account number box is capped at 50 characters.
    QTest::keyClicks(dialog.edtAcctNum, QString(60, u'7'));
    EXPECT_EQ(dialog.edtAcctNum->text(), QString(50, u'7'));

    // insert() bypasses key events, so the 50-character cap is shown to hold for pasted text as
    // well: 55 in, 50 kept.
    dialog.edtAcctBank->insert(QString(55, u'银')); // as a paste would

    EXPECT_EQ(dialog.edtAcctBank->text().size(), 50);

    // 490 characters with the cursor at 10, then 30 pasted: only 10 fit under the 500 limit, they
    // go in at position 10, and the other 20 pasted characters are dropped.
    dialog.memRemark->setPlainText(QString(490, u'备'));
    QTextCursor cursor = dialog.memRemark->textCursor();
    cursor.setPosition(10);
    dialog.memRemark->setTextCursor(cursor);
    dialog.memRemark->insertPlainText(QString(30, u'x'));
    EXPECT_EQ(dialog.memRemark->toPlainText().size(), 500);
    // What did not fit is what was pasted last; the text after the cursor stays.
    EXPECT_EQ(dialog.memRemark->toPlainText(), QString(10, u'备') + QString(10, u'x') + QString(480, u'备'));
}

// ---- saving: the delta ----------------------------------------------------------------------

TEST_F(BankDetailTest, ANewAccountSendsOneInsertWithEveryFieldAndTheNewKey)
{
    auto dialog = open(TTableAction::TaAppend);
    // Blanks around the bank and account name and a remark with leading blanks and a trailing
    // newline show which fields are trimmed on save.
    fill(*dialog,
         {u" 中国建设银行"_s, u"广州番禺支行"_s, u"44050110123400000123"_s, u"恒通汽配 "_s, u"  月结货款专用\n"_s});
    dialog->show();
    // Clicking the button rather than calling SaveRecord also covers the dialog accepting itself
    // after a successful save.
    dialog->btnSave->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts(), QStringList{Saved});
    const QString key = dialog->DocEntry;
    // The key is made on save, in the same 36-character upper-case shape as KeyA, and kept in
    // DocEntry.
    EXPECT_EQ(key.size(), 36);
    EXPECT_EQ(key, key.toUpper());

    ASSERT_EQ(updates().size(), 1);
    const FakeRequest request = updates().first();
    // The request names exactly one table's delta (suffix 0), its key field, the table count and
    // the session key, in that order.
    EXPECT_EQ(request.params.names(),
              (QStringList{u"TableName0"_s, u"KeyField0"_s, u"Delta0"_s, u"UpdateCount"_s, u"SessionKey"_s}));
    EXPECT_EQ(request.text(u"TableName0"), BankCode);
    EXPECT_EQ(request.text(u"KeyField0"), u"DatarowID"_s);
    EXPECT_EQ(request.params.value(u"UpdateCount").toInteger(), 1);

    const MemTableDelta delta = deltaOf(request);
    EXPECT_EQ(delta.keyField, u"DatarowID"_s);
    EXPECT_TRUE(delta.modified.isEmpty());
    EXPECT_TRUE(delta.deleted.isEmpty());
    ASSERT_EQ(delta.inserted.size(), 1);
    const QVariantMap row = insertedRow(delta);
    // All ten fields are in the inserted row, including the four the save fills itself: key,
    // company, status and creator.
    EXPECT_EQ(row.keys().size(), 10);
    EXPECT_EQ(row.value(u"DatarowID"_s).toString(), key);
    EXPECT_EQ(row.value(u"DocEntry"_s).toString(), user.corpGUID);
    EXPECT_EQ(row.value(u"Status"_s).toString(), NewStatus);
    EXPECT_EQ(row.value(u"creMan"_s).toString(), user.userGUID);
    // Account texts as typed, the remark trimmed.
    EXPECT_EQ(row.value(u"AcctBank"_s).toString(), u" 中国建设银行"_s);
    EXPECT_EQ(row.value(u"AcctName"_s).toString(), u"恒通汽配 "_s);
    EXPECT_EQ(row.value(u"Remark"_s).toString(), u"月结货款专用"_s);
    // Credate is left unset in the insert; the dialog sends no creation time of its own.
    EXPECT_FALSE(row.value(u"Credate"_s).isValid());

    // The fake server applied the insert: the fixture's three rows plus the new one, its account
    // number stored under the new key.
    EXPECT_EQ(tables->rowCount(BankCode), 4);
    EXPECT_EQ(tables->value(BankCode, key, u"AcctNum"_s).toString(), u"44050110123400000123"_s);
}

TEST_F(BankDetailTest, AnEditSendsTheKeyAndTheOldAndNewValuesOfTheChangedFieldsOnly)
{
    auto dialog = open(TTableAction::TaEdit, KeyA);
    dialog->edtAcctSub->setText(u"广州珠江新城支行"_s);
    dialog->memRemark->clear();
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);

    ASSERT_EQ(updates().size(), 1);
    const MemTableDelta delta = deltaOf(updates().first());
    EXPECT_TRUE(delta.inserted.isEmpty());
    EXPECT_TRUE(delta.deleted.isEmpty());
    ASSERT_EQ(delta.modified.size(), 1);
    EXPECT_EQ(delta.modified.first().key.toString(), KeyA);
    // Each change holds field, old value and new value; only the two edited fields appear, and
    // clearing the remark sends an empty string with the stored value as the old one.
    const QList<MemTableDelta::FieldChange> expected{
        {u"AcctSub"_s, u"广州天河支行"_s, u"广州珠江新城支行"_s},
        {u"Remark"_s, u"基本户"_s, u""_s},
    };
    EXPECT_EQ(delta.modified.first().changes, expected);
    EXPECT_EQ(tables->value(BankCode, KeyA, u"AcctSub"_s).toString(), u"广州珠江新城支行"_s);
    EXPECT_EQ(tables->value(BankCode, KeyA, u"Remark"_s).toString(), QString());
    EXPECT_EQ(boxes.texts(), QStringList{Saved});
}

TEST_F(BankDetailTest, AnEditThatChangesNothingSendsNothing)
{
    // KeyB has no remark at all (the empty memo is no change) and a bank name with a blank
    // that is kept as typed.
    auto dialog = open(TTableAction::TaEdit, KeyB);
    // With no changes SaveRecord still reports Saved and shows the success message, but sends no
    // request at all.
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{Saved});

    // Typing a change and taking it back is no change either.
    boxes.clear();
    auto again = open(TTableAction::TaEdit, KeyB);
    // The delta compares the boxes with the loaded values at save time, so an edit that is undone
    // leaves nothing to send.
    again->edtAcctName->setText(u"别的名称"_s);
    again->edtAcctName->setText(u"恒通汽配"_s);
    EXPECT_EQ(again->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(BankDetailTest, FieldNamesAreMatchedWithoutRegardToCase)
{
    QStringList names;
    for (const QString &name : defaultNames())
        names.append(name.toLower());
    // Index 2 is AcctBank in defaultNames; it gets an upper-case spelling while the rest are lower
    // case.
    names[2] = u"ACCTBANK"_s;
    // A fresh store and handlers replace the fixture's so the table can be redefined with these
    // spellings, the company field given in lower case too.
    tables = std::make_shared<FakeTables>();
    server.setHandler(FakeRoute::call(u"UpdateData"_s), FakeTables::updateData(tables));
    FakeRecordBusiness bank{BankCode, u"docentry"_s, u"3"_s};
    server.setHandler(FakeRoute::business(u"GetCompanyBank"_s), FakeTables::recordBusiness(tables, bank));
    defineBankTable(names);

    auto edited = open(TTableAction::TaEdit, KeyA);
    // Loading finds AcctBank although the table spells it ACCTBANK.
    EXPECT_EQ(edited->edtAcctBank->text(), u"中国工商银行"_s);
    edited->edtAcctBank->setText(u"中国农业银行"_s);
    EXPECT_EQ(edited->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    ASSERT_EQ(updates().size(), 1);
    const MemTableDelta edit = deltaOf(updates().first());
    ASSERT_EQ(edit.modified.size(), 1);
    ASSERT_EQ(edit.modified.first().changes.size(), 1);
    // The delta names fields as the table spells them.
    EXPECT_EQ(edit.modified.first().changes.first().field, u"ACCTBANK"_s);
    // The fake table also resolves the field regardless of case when reading back the stored
    // value.
    EXPECT_EQ(tables->value(BankCode, KeyA, u"AcctBank"_s).toString(), u"中国农业银行"_s);

    server.clearRequests();
    auto added = open(TTableAction::TaAppend);
    fill(*added, {});
    EXPECT_EQ(added->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    // The inserted row is keyed by the table's lower-case spellings, yet the key and creator are
    // still filled.
    const QVariantMap row = insertedRow(deltaOf(updates().first()));
    EXPECT_EQ(row.value(u"datarowid"_s).toString(), added->DocEntry);
    EXPECT_EQ(row.value(u"creman"_s).toString(), user.userGUID);
    EXPECT_EQ(tables->value(BankCode, added->DocEntry, u"AcctSub"_s).toString(), u"广州番禺支行"_s);
}

// ---- saving: refusal and retry ---------------------------------------------------------------

TEST_F(BankDetailTest, ARefusedNewRecordIsStoredOnceUnderOneKeyWhenTriedAgain)
{
    auto dialog = open(TTableAction::TaAppend);
    dialog->show();
    fill(*dialog, {});
    // Only the first UpdateData is refused; the retry goes to the normal handler.
    server.queueReply(FakeRoute::call(u"UpdateData"_s), FakeReplies::result(false));

    dialog->btnSave->click();
    // After the refusal the dialog stays open and unaccepted, and the table still holds its three
    // rows.
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList{SaveFailed});
    EXPECT_EQ(tables->rowCount(BankCode), 3);
    // The key made on the first attempt, which the retry must reuse.
    const QString key = dialog->DocEntry;

    // The user corrects a name and tries again.
    dialog->edtAcctName->setText(u"广州市恒通汽车配件有限公司"_s);
    dialog->btnSave->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts(), (QStringList{SaveFailed, Saved}));

    // Both attempts insert under the same key, so the retry cannot create a second row; the second
    // one carries the corrected name.
    ASSERT_EQ(updates().size(), 2);
    for (const FakeRequest &request : updates()) {
        const MemTableDelta delta = deltaOf(request);
        ASSERT_EQ(delta.inserted.size(), 1);
        EXPECT_EQ(insertedRow(delta).value(u"DatarowID"_s).toString(), key);
    }
    EXPECT_EQ(insertedRow(deltaOf(updates().last())).value(u"AcctName"_s).toString(), u"广州市恒通汽车配件有限公司"_s);
    EXPECT_EQ(dialog->DocEntry, key);
    EXPECT_EQ(tables->rowCount(BankCode), 4);
    EXPECT_EQ(tables->value(BankCode, key, u"AcctName"_s).toString(), u"广州市恒通汽车配件有限公司"_s);
}

TEST_F(BankDetailTest, ARefusedEditSendsTheSameDeltaAgain)
{
    auto dialog = open(TTableAction::TaEdit, KeyA);
    dialog->edtAcctNum->setText(u"3602000109200999999"_s);
    // queueError fails the next UpdateData with an error code instead of a false result;
    // SaveRecord reports Failed either way.
    server.queueError(FakeRoute::call(u"UpdateData"_s), u"E2001"_s);

    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Failed);
    // The failed update left the stored account number unchanged.
    EXPECT_EQ(tables->value(BankCode, KeyA, u"AcctNum"_s).toString(), u"3602000109200345678"_s);
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);

    ASSERT_EQ(updates().size(), 2);
    // The retry sends a Delta0 equal to the first, old value included: the delta is kept until a
    // save is confirmed.
    EXPECT_EQ(updates().at(0).params.value(u"Delta0"), updates().at(1).params.value(u"Delta0"));
    EXPECT_EQ(tables->value(BankCode, KeyA, u"AcctNum"_s).toString(), u"3602000109200999999"_s);
    EXPECT_EQ(boxes.texts(), (QStringList{SaveFailed, Saved}));

    // Once confirmed, the change is not sent again.
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    // Still two updates: after confirmation nothing is left to send.
    EXPECT_EQ(updates().size(), 2);
}

TEST_F(BankDetailTest, SaveIsDisabledWhileItRunsSoASecondClickSavesNothing)
{
    auto dialog = open(TTableAction::TaAppend);
    dialog->show();
    fill(*dialog, {});
    // Only the first UpdateData reply is held back 300 ms, giving the event loop time to run the
    // timer below while the save waits.
    server.setDelay(FakeRoute::call(u"UpdateData"_s), 300ms, 1);

    bool enabledMeanwhile = true;
    bool clickedAgain = false;
    // Fires during the first click's wait: records whether save is enabled, clicks again and calls
    // SaveRecord directly, both of which must be refused.
    QTimer::singleShot(0, dialog.get(), [&] {
        enabledMeanwhile = dialog->btnSave->isEnabled();
        dialog->btnSave->click();
        EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
        clickedAgain = true;
    });
    dialog->btnSave->click();

    // clickedAgain proves the timer ran during the save rather than after it.
    EXPECT_TRUE(clickedAgain);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(dialog->btnSave->isEnabled());
    // One update, one new row and one success message: the second click and call saved nothing.
    EXPECT_EQ(updates().size(), 1);
    EXPECT_EQ(tables->rowCount(BankCode), 4);
    EXPECT_EQ(boxes.texts(), QStringList{Saved});
}

TEST_F(BankDetailTest, CancelClosesWithoutSaving)
{
    auto dialog = open(TTableAction::TaEdit, KeyA);
    dialog->show();
    dialog->edtAcctBank->setText(u"交通银行"_s);
    // Cancel rejects and hides the dialog with an unsent edit, sending no request and showing no
    // message.
    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// ---- numbering of new records ----------------------------------------------------------------

namespace {

// A department dialog with one box, enough to drive the record-form rules of departments.
class DepartmentDialog : public TFrmRecordDetail
{
public:
    DepartmentDialog()
        : TFrmRecordDetail(RecordKinds::Department())
    {
        // The box and save button are created and the button handed to the base before FormCreate
        // runs.
        name = new QLineEdit(this);
        save = new QPushButton(u"保存"_s, this);
        SetSaveButton(save);
        FormCreate();
    }
    QLineEdit *name;
    QPushButton *save;

protected:
    std::optional<EntryProblem> CheckEntries() const override
    {
        // A name of only blanks counts as empty and puts focus on the name box.
        if (name->text().trimmed().isEmpty())
            return EntryProblem{u"请输入部门名称"_s, name};
        return std::nullopt;
    }
    // Only the trimmed name is written; the key, company, status and creator in the saved row come
    // from the base.
    void WriteEntries(MemTable &table) override { WriteText(table, u"DepName"_s, name->text().trimmed()); }
    void ShowRecord(ReadRow &row) override { name->setText(row.text(u"DepName")); }
};

class NumberingTest : public RecordFormTest
{
protected:
    void SetUp() override
    {
        RecordFormTest::SetUp();
        // DocEntry is both the key and the id the numbering call is given; CorpID is the company
        // field.
        tables->define(u"BCRL"_s, u"DocEntry"_s,
                       {{u"DocEntry"_s, FieldType::Text, 36},
                        {u"CorpID"_s, FieldType::Text, 36},
                        {u"DepName"_s, FieldType::Text, 50},
                        {u"DocNum"_s, FieldType::Text, 20},
                        {u"Status"_s, FieldType::Text, 36},
                        {u"creMan"_s, FieldType::Text, 36}});
        FakeRecordBusiness departments{u"BCRL"_s, u"CorpID"_s, QString(), QString()};
        server.setHandler(FakeRoute::business(u"GetCompanyDepartMent"_s),
                          FakeTables::recordBusiness(tables, departments));
        // DataAction=8 requests get their own handler answering success, so numbering can be
        // queued or counted apart from loads and saves.
        server.setHandler(FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"8"_s),
                          [](const FakeRequest &) { return FakeReplies::result(true); });
        dialog.TableAction = TTableAction::TaAppend;
        ASSERT_TRUE(dialog.GetDetail());
        // Clears the append load's request so each test sees only save traffic.
        server.clearRequests();
        // A valid name, so SaveRecord passes the check in each test.
        dialog.name->setText(u"销售部"_s);
    }

    QList<FakeRequest> numberings() const
    {
        return server.requests(FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"8"_s));
    }

    // Built with the fixture, before SetUp loads it as a new record.
    DepartmentDialog dialog;
};

} // namespace

TEST_F(NumberingTest, ANewDepartmentIsNumberedRightAfterItsDeltaIsTaken)
{
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);

    const QList<FakeRequest> sent = server.requests();
    // Exactly two requests, in order: the UpdateData insert, then the numbering call with
    // DataAction=8, the new record's DocEntry and ResultDataset=0.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).function, u"UpdateData"_s);
    EXPECT_EQ(sent.at(0).text(u"TableName0"), u"BCRL"_s);
    EXPECT_EQ(sent.at(0).text(u"KeyField0"), u"DocEntry"_s);
    const QVariantMap row = insertedRow(deltaOf(sent.at(0)));
    EXPECT_EQ(row.value(u"CorpID"_s).toString(), user.corpGUID);
    // The department kind supplies its own status id, not the bank's NewStatus.
    EXPECT_EQ(row.value(u"Status"_s).toString(), u"C15925ED-E4ED-4A64-A4A7-5BAF233BEA9D"_s);
    EXPECT_EQ(row.value(u"creMan"_s).toString(), user.userGUID);
    EXPECT_EQ(sent.at(1).businessName, u"GetCompanyDepartMent"_s);
    EXPECT_EQ(sent.at(1).paramsLines,
              (QStringList{u"DataAction=8"_s, u"DocEntry="_s + dialog.DocEntry, u"ResultDataset=0"_s}));
    // The department dialog answers in the information box.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, u"提示"_s);
    EXPECT_EQ(boxes.shown().first().text, Saved);
}

TEST_F(NumberingTest, ARefusedSaveIsNotNumberedUntilItSucceeds)
{
    server.queueReply(FakeRoute::call(u"UpdateData"_s), FakeReplies::result(false));
    // A refused insert reports Failed and sends no numbering request.
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Failed);
    EXPECT_TRUE(numberings().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{SaveFailed});

    // The retry saves, is numbered exactly once with the same key and stores one row.
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    ASSERT_EQ(numberings().size(), 1);
    EXPECT_EQ(numberings().first().paramsValue(u"DocEntry"_s), dialog.DocEntry);
    EXPECT_EQ(tables->rowCount(u"BCRL"_s), 1);
    EXPECT_EQ(boxes.texts(), (QStringList{SaveFailed, Saved}));
}

TEST_F(NumberingTest, AFailedNumberingIsReportedBeforeTheSaveResult)
{
    server.queueReply(FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"8"_s),
                      FakeReplies::result(false));
    // The record is already stored when numbering fails, so SaveRecord still reports Saved; the
    // numbering failure, naming the service telephone, is shown before the success message, both
    // with the same caption.
    EXPECT_EQ(dialog.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_EQ(
        boxes.texts(),
        (QStringList{u"生成部门编码失败，请联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone), Saved}));
    for (const MessageBoxRequest &box : boxes.shown())
        EXPECT_EQ(box.caption, u"提示"_s);
    EXPECT_EQ(tables->rowCount(u"BCRL"_s), 1);
}
