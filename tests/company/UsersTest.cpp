// Users and passwords: one password rule for every password box (typed or pasted), the own
// password replaced only after the server agreed, the user record's checks and requests, and the
// list's delete refusals.

#include "NameCheckCases.h"
#include "support/GatewayFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "company/TFrmPasswordReset.h"
#include "company/TFrmUserDetail.h"
#include "company/TFrmUserInfoManage.h"
#include "company/TFrmUserManagement.h"
#include "company/UserRules.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every request of the user dialogs goes to this one business route, and the DataAction parameter
// tells them apart: the handler below answers 9 and 10 as name checks, 3 as the list read, and
// anything else as a plain success.
const QString UserBusiness = u"GetUserInfoKH"_s;
const QString StaffKey = u"5F000000-0000-4000-8000-000000000001"_s;
const QString EditedKey = u"E0000000-0000-4000-8000-00000000000E"_s;

class UsersTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // Name checks, the list read and every write all come through this handler unless a reply
        // is queued for the route first; the tests at 244 and 409 show a queued reply being used
        // before it.
        server.setHandler(FakeRoute::business(UserBusiness), [this](const FakeRequest &request) {
            // takenNames and listRows are changed by the tests and read here, so each request
            // reads them under the fixture's mutex.
            QMutexLocker lock(&mutex);
            const QString action = request.paramsValue(u"DataAction"_s);
            // A name-check reply holds one row with the name when that name is taken, and an empty
            // table when it is free. For example, Name=wangfang gives one row and Name=lisi gives
            // none.
            if (action == u"9"_s || action == u"10"_s) {
                QList<QVariantList> rows;
                if (takenNames.contains(request.paramsValue(u"Name"_s)))
                    rows.append({request.paramsValue(u"Name"_s)});
                return FakeReplies::dataSets({FakeReplies::table({{u"Name"_s, FieldType::Text, 50}}, rows)});
            }
            // Each row of listRows holds eight values, and the Credate column is appended here, so
            // each row has the nine columns declared below.
            if (action == u"3"_s) {
                // Every user was created at the same time.
                QList<QVariantList> rows = listRows;
                for (QVariantList &row : rows)
                    row.append(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
                return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                                  {u"DocNum"_s, FieldType::Text, 10},
                                                                  {u"Name"_s, FieldType::Text, 50},
                                                                  {u"StaffName"_s, FieldType::Text, 50},
                                                                  {u"ShowName"_s, FieldType::Text, 50},
                                                                  {u"Enabled"_s, FieldType::Boolean, 0},
                                                                  {u"Remark"_s, FieldType::Text, 500},
                                                                  {u"StaffID"_s, FieldType::Text, 36},
                                                                  {u"Credate"_s, FieldType::DateTime, 0}},
                                                                 rows)});
            }
            // Writes get a plain success. These are DataAction 1 (create), 2 (edit), 5 (delete), 6
            // (own password) and 8 (input method), as the tests below show.
            return FakeReplies::result(true);
        });
        logIn();
        // The own-password dialog compares the typed old password against UserPw, so each test
        // starts with a known value.
        gateway->UserPw = u"old123"_s;
    }

    // Only the data-changing requests: reads 3, 9 and 10 are dropped, so an empty list means
    // nothing was saved and last() is the latest write.
    QList<FakeRequest> writes() const
    {
        QList<FakeRequest> sent;
        for (const FakeRequest &r : server.requests(FakeRoute::business(UserBusiness))) {
            const QString action = r.paramsValue(u"DataAction"_s);
            if (action != u"3"_s && action != u"9"_s && action != u"10"_s)
                sent.append(r);
        }
        return sent;
    }

    // A new-user record filled in validly, but for the passwords.
    static void fillNewUser(TFrmUserDetail &detail, const QString &name)
    {
        QTest::keyClicks(detail.edtName, name);
        // The staff key and the button caption are set directly, so the staff picker is never
        // opened here.
        detail.Frgnkey = StaffKey;
        detail.btndtStaff->setText(u"李强"_s);
        detail.edtShowName->setText(u"李强"_s);
    }

    QMutex mutex;
    // wangfang starts out taken, so a name check for it returns a row and the save is refused.
    QStringList takenNames{u"wangfang"_s};
    // This is empty until a test fills it, so the list read returns no rows by default.
    QList<QVariantList> listRows;
};

// Types the text into a box as a user would, then pastes it at the end.
void typeAndPaste(QLineEdit *box, const QString &typed, const QString &pasted)
{
    QTest::keyClicks(box, typed);
    // The cursor goes to the end without selecting anything, so the insert below appends instead
    // of replacing typed text.
    box->end(false);
    // The pasted text goes in with one insert rather than key by key, so the box judges it as a
    // single piece.
    box->insert(pasted);
}

} // namespace

TEST_F(UsersTest, EveryPasswordBoxKeepsOneRuleTypedOrPasted)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *pasted;
        // Worked cases follow. "ab 12c" keeps five characters because the blank is not typed, so
        // it is too short. "abc" plus " 1234" refuses the whole paste and keeps only "abc", which
        // is also too short. "abc" plus "1234" gives "abc1234", which is accepted.
        const char16_t *refusal; // empty: accepted
    } cases[] = {
        {u"abcdef", u"", UserRules::KindsText},
        {u"123456", u"", UserRules::KindsText},
        {u"ab12c", u"", UserRules::TooShortText},
        {u"ab 12c", u"", UserRules::TooShortText},   // the blank is not typed: five characters
        {u"abc", u" 1234", UserRules::TooShortText}, // a paste with a blank is refused whole
        {u"abc", u"1234", u""},
        {u"Ab-c12d", u"", u""}, // the hyphen is not typed
    };
    // The three dialogs, each filled validly but for the password typed twice; answers what was
    // said and the password sent (empty when nothing was sent).
    const std::function<std::pair<QStringList, QString>(const QString &, const QString &)> dialogs[] = {
        [this](const QString &typed, const QString &pasted) {
            // The reset dialog needs the key of the user whose password it replaces; the password
            // it sends is read back from the last write.
            TFrmPasswordReset reset;
            reset.docEntry = EditedKey;
            typeAndPaste(reset.edtnew, typed, pasted);
            typeAndPaste(reset.edtconfirm, typed, pasted);
            reset.btnSave->click();
            return std::pair{boxes.texts(),
                             writes().isEmpty() ? QString() : writes().last().paramsValue(u"Password"_s)};
        },
        [this](const QString &typed, const QString &pasted) {
            TFrmUserManagement own;
            // The old password must match UserPw (old123), or nothing is sent and the new-password
            // rule is never reached.
            QTest::keyClicks(own.edtold, u"old123"_s);
            typeAndPaste(own.edtnew, typed, pasted);
            typeAndPaste(own.edtconfirm, typed, pasted);
            own.btnChangePassword->click();
            return std::pair{boxes.texts(),
                             writes().isEmpty() ? QString() : writes().last().paramsValue(u"Password"_s)};
        },
        [this](const QString &typed, const QString &pasted) {
            // The new-user record is filled validly by fillNewUser, so only the password decides
            // whether it saves.
            TFrmUserDetail detail;
            fillNewUser(detail, u"lisi"_s);
            typeAndPaste(detail.edtPassword, typed, pasted);
            typeAndPaste(detail.edtPasswordC, typed, pasted);
            detail.btnSave->click();
            return std::pair{boxes.texts(),
                             writes().isEmpty() ? QString() : writes().last().paramsValue(u"Password"_s)};
        },
    };
    // Indexed by d in the same order as dialogs: reset, own password, new user.
    const QStringList successes{u"已经成功重设密码！"_s, u"密码修改成功！"_s, u"保存成功！"_s};
    for (int d = 0; d < 3; ++d) {
        for (const auto &c : cases) {
            boxes.clear();
            server.clearRequests();
            // A successful own-password change replaces UserPw, so it is set back to old123 before
            // every case; otherwise the next case's old password would be refused.
            gateway->UserPw = u"old123"_s;
            const auto [said, sent] = dialogs[d](QString::fromUtf16(c.typed), QString::fromUtf16(c.pasted));
            const QString refusal = QString::fromUtf16(c.refusal);
            // Labels a failed expectation with the dialog index and the typed text.
            const std::string what = std::to_string(d) + " " + QString::fromUtf16(c.typed).toStdString();
            if (refusal.isEmpty()) {
                EXPECT_EQ(said, QStringList{successes[d]}) << what;
                // The sent password is typed plus pasted with hyphens removed. For example,
                // "Ab-c12d" is sent as "Abc12d" and "abc" plus "1234" as "abc1234".
                EXPECT_EQ(sent, QString(QString::fromUtf16(c.typed) + QString::fromUtf16(c.pasted)).remove(u'-'))
                    << what;
            } else {
                EXPECT_EQ(said, QStringList{refusal}) << what;
                // A refusal shows exactly its one message and sends no write.
                EXPECT_TRUE(sent.isEmpty()) << what;
            }
        }
    }
}

TEST_F(UsersTest, OwnPasswordIsReplacedOnlyAfterTheServerAgreed)
{
    // Each call builds a fresh dialog on the password page, types the given old password with
    // new456 twice, and returns what ChangePassword reports.
    const auto change = [this](const QString &old) {
        boxes.clear();
        TFrmUserManagement own;
        own.ShowPage(u"登录密码修改"_s);
        EXPECT_EQ(own.CurrentPage(), u"登录密码修改"_s);
        QTest::keyClicks(own.edtold, old);
        QTest::keyClicks(own.edtnew, u"new456"_s);
        QTest::keyClicks(own.edtconfirm, u"new456"_s);
        return own.ChangePassword();
    };
    // A wrong old password asks the server nothing.
    EXPECT_FALSE(change(u"old124"_s));
    // The wrong old password is told once in a message box, and no write is sent.
    EXPECT_EQ(boxes.texts(), QStringList{u"原密码输入错误。"_s});
    EXPECT_TRUE(writes().isEmpty());

    // The server refuses this change, so ChangePassword fails and UserPw keeps old123.
    server.queueReply(FakeRoute::business(UserBusiness), FakeReplies::result(false));
    EXPECT_FALSE(change(u"old123"_s));
    EXPECT_EQ(boxes.texts(), QStringList{u"密码修改失败，请稍后重试或者联系Tollan：400-830-6688"_s});
    EXPECT_EQ(gateway->UserPw, u"old123"_s);

    // With the handler's default success, UserPw becomes new456. The write carries exactly four
    // lines, keyed by the logged-in user's GUID.
    EXPECT_TRUE(change(u"old123"_s));
    EXPECT_EQ(gateway->UserPw, u"new456"_s);
    EXPECT_EQ(writes().last().paramsLines, (QStringList{u"DataAction=6"_s, u"DocEntry="_s + user.userGUID,
                                                        u"Password=new456"_s, u"ResultDataset=0"_s}));
}

TEST_F(UsersTest, InputMethodChoiceIsKeptOnlyAfterTheServerAgreed)
{
    // The dialog preselects the stored input method, so the combo box starts on wubi.
    gateway->DefImeName = u"wubi"_s;
    TFrmUserManagement own;
    EXPECT_EQ(own.cbbime->currentText(), u"wubi"_s);
    own.cbbime->setCurrentIndex(0);
    server.queueReply(FakeRoute::business(UserBusiness), FakeReplies::result(false));
    // A refused save leaves DefImeName as it was.
    EXPECT_FALSE(own.SaveInputMethod());
    EXPECT_EQ(gateway->DefImeName, u"wubi"_s);
    EXPECT_TRUE(own.SaveInputMethod());
    // The entry at index 0 is saved as an empty DefImeName, which the write's DefImeName= line
    // shows as well.
    EXPECT_EQ(gateway->DefImeName, QString());
    EXPECT_EQ(writes().last().paramsLines, (QStringList{u"DataAction=8"_s, u"DefImeName="_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(boxes.texts().last(), u"输入设置成功！"_s);
}

TEST_F(UsersTest, NewUserRecordChecksAndSends)
{
    const struct
    {
        const char16_t *name;
        const char16_t *said;
    } refused[] = {{u"QUELP", u"用户名不能为“quelp”"}, {u"wangfang", u"名称不能重复，请重新输入！"}};
    for (const auto &c : refused) {
        boxes.clear();
        server.clearRequests();
        TFrmUserDetail detail;
        fillNewUser(detail, QString::fromUtf16(c.name));
        QTest::keyClicks(detail.edtPassword, u"abc123"_s);
        QTest::keyClicks(detail.edtPasswordC, u"abc123"_s);
        EXPECT_FALSE(detail.SaveUser());
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(c.said)});
        EXPECT_TRUE(writes().isEmpty());
    }

    boxes.clear();
    TFrmUserDetail detail;
    fillNewUser(detail, u"lisi"_s);
    detail.mmoRemark->setPlainText(u"  仓库 "_s);
    QTest::keyClicks(detail.edtPassword, u"abc123"_s);
    QTest::keyClicks(detail.edtPasswordC, u"abc123"_s);
    ASSERT_TRUE(detail.SaveUser());
    const QStringList lines = writes().last().paramsLines;
    // There are nine lines in this fixed order. DocEntry is a new 36-character key made by the
    // dialog itself.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], u"DataAction=1"_s);
    EXPECT_EQ(lines[1], u"DocEntry="_s + detail.DocEntry);
    EXPECT_EQ(detail.DocEntry.size(), 36);
    EXPECT_EQ(lines.mid(2),
              (QStringList{u"Name=lisi"_s, u"ShowName=李强"_s, u"StaffID="_s + StaffKey, u"Password=abc123"_s,
                           u"Enabled=1"_s, u"Remark=仓库"_s, u"ResultDataset=0"_s}));
    // A new user's name check (9) sends no DocEntry, unlike the edit check (10) at 372.
    EXPECT_EQ(server.requests(FakeRoute::business(UserBusiness).where(u"DataAction"_s, u"9"_s)).last().paramsLines,
              (QStringList{u"DataAction=9"_s, u"Name=lisi"_s, u"ResultDataset=1"_s}));
}

// The name check's reply says whether a user of that name exists: a reply without its table, or with
// a row that names no name, is a failed check, told once (the read's own message, no second "save
// failed"), and nothing is saved; an empty table is a free name.
TEST_F(UsersTest, ANameCheckWhoseReplyCannotBeReadSavesNothing)
{
    using Outcome = NameCheckCase::Outcome;
    // Each case carries a name, an optional read failure and the outcome expected.
    const QList<NameCheckCase> cases = NameCheckCases(u"lisi"_s, u"lisi"_s, u"lisi"_s, u"wangfang"_s);
    const FakeRoute check = FakeRoute::business(UserBusiness).where(u"DataAction"_s, u"9"_s);
    // The network-failure dialog logs in again with the password the user logged in with.
    gateway->UserPw = user.password;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + ", " + (c.failure ? c.failure->name.toStdString() : "as sent"));
        TFrmUserDetail detail;
        detail.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
        RealInput::click(detail.edtName);
        RealInput::type(detail.edtName, c.name);
        detail.Frgnkey = StaffKey;
        detail.btndtStaff->setText(u"李强"_s);
        RealInput::click(detail.edtShowName);
        CommitText(detail.edtShowName, u"李强"_s);
        RealInput::click(detail.edtPassword);
        RealInput::type(detail.edtPassword, u"abc123"_s);
        RealInput::click(detail.edtPasswordC);
        RealInput::type(detail.edtPasswordC, u"abc123"_s);
        boxes.clear();
        server.clearRequests();
        {
            // The failure is served only while `served` lives, and that ends with this block,
            // right after the Save click.
            std::optional<ServedFailure> served;
            if (c.failure)
                served.emplace(server, modals, check, *c.failure);
            RealInput::click(detail.btnSave);
        }
        // A dropped reply leads to three check requests; any other case leads to one.
        ASSERT_EQ(server.requests(check).size(), c.failure && c.failure->how == ReadFailure::How::Drop ? 3 : 1);
        switch (c.outcome) {
        case Outcome::Saved:
            EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
            EXPECT_EQ(writes().size(), 1);
            break;
        case Outcome::Taken:
            EXPECT_EQ(boxes.texts(), QStringList{u"名称不能重复，请重新输入！"_s});
            EXPECT_TRUE(writes().isEmpty());
            break;
        case Outcome::Failed:
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_TRUE(writes().isEmpty());
            // After a failed check the record stays open with Save enabled, so the user can try
            // again.
            EXPECT_TRUE(detail.isVisible());
            EXPECT_TRUE(detail.btnSave->isEnabled());
            break;
        }
    }
}

TEST_F(UsersTest, EditingSendsNoPasswordAndTheNameCheckExcludesTheUser)
{
    TFrmUserDetail detail;
    // An edit with the password panel hidden must send no Password line at all.
    detail.TableAction = TTableAction::TaEdit;
    detail.DocEntry = EditedKey;
    detail.Frgnkey = StaffKey;
    detail.SetPasswordPanelVisible(false);
    detail.edtName->setText(u"zhaolei"_s);
    detail.edtShowName->setText(u"赵磊"_s);
    detail.chkEnabled->setChecked(false);
    ASSERT_TRUE(detail.SaveUser());
    // The edit check (10) sends the user's own DocEntry, so the name the user already holds is not
    // counted as taken.
    EXPECT_EQ(server.requests(FakeRoute::business(UserBusiness).where(u"DataAction"_s, u"10"_s)).last().paramsLines,
              (QStringList{u"DataAction=10"_s, u"DocEntry="_s + EditedKey, u"Name=zhaolei"_s, u"ResultDataset=1"_s}));
    // The unticked box is sent as Enabled=0 and the empty remark as Remark=, and the key stays
    // EditedKey.
    EXPECT_EQ(writes().last().paramsLines,
              (QStringList{u"DataAction=2"_s, u"DocEntry="_s + EditedKey, u"Name=zhaolei"_s, u"ShowName=赵磊"_s,
                           u"StaffID="_s + StaffKey, u"Enabled=0"_s, u"Remark="_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(detail.DocEntry, EditedKey);

    // The administrator keeps its name.
    TFrmUserDetail admin;
    admin.edtName->setText(u"Quelp"_s);
    // Once locked, the administrator's name box is disabled, so its name cannot be changed.
    admin.LockAdministratorName();
    EXPECT_FALSE(admin.edtName->isEnabled());
}

TEST_F(UsersTest, ListDeleteRefusesTheAdministratorAndKeepsARowTheServerKept)
{
    // The first row is the administrator quelp, and the second is an ordinary user keyed by
    // EditedKey.
    listRows = {{u"A0000000-0000-4000-8000-00000000000A"_s, u"U001"_s, u"quelp"_s, QString(), u"管理员"_s, true,
                 QString(), QString()},
                {EditedKey, u"U002"_s, u"zhaolei"_s, u"赵磊"_s, u"赵磊"_s, true, QString(), StaffKey}};
    TFrmUserInfoManage list;
    ASSERT_TRUE(list.RefreshList());
    // The list read sends the company's CorpGUID and asks for a dataset back.
    EXPECT_EQ(server.requests(FakeRoute::business(UserBusiness)).last().paramsLines,
              (QStringList{u"DataAction=3"_s, u"CorpGUID="_s + user.corpGUID, u"ResultDataset=1"_s}));
    ASSERT_EQ(list.kbmtblManage->recordCount(), 2);
    server.clearRequests();

    // The first row is the administrator: the delete is refused with a message before any
    // confirmation or request.
    list.kbmtblManage->first();
    EXPECT_FALSE(list.DeleteUser());
    EXPECT_EQ(boxes.texts(), QStringList{u"不能删除管理员帐号！"_s});

    // setRecNo is 1-based here, and 2 selects zhaolei.
    list.kbmtblManage->setRecNo(2);
    boxes.clear();
    // Answering No to the confirmation sends nothing.
    boxes.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(list.DeleteUser());
    EXPECT_TRUE(writes().isEmpty());

    boxes.queueAnswer(QMessageBox::Yes);
    // A refused delete shows the failure message and keeps both rows.
    server.queueReply(FakeRoute::business(UserBusiness), FakeReplies::result(false));
    EXPECT_FALSE(list.DeleteUser());
    EXPECT_EQ(boxes.texts().last(), u"删除用户信息失败，请稍后重试或者联系Tollan：400-830-6688"_s);
    EXPECT_EQ(list.kbmtblManage->recordCount(), 2);

    boxes.queueAnswer(QMessageBox::Yes);
    // A delete the server agrees to sends DataAction 5 with the row's key and removes that row,
    // leaving one.
    EXPECT_TRUE(list.DeleteUser());
    EXPECT_EQ(writes().last().paramsLines,
              (QStringList{u"DataAction=5"_s, u"DocEntry="_s + EditedKey, u"ResultDataset=0"_s}));
    EXPECT_EQ(list.kbmtblManage->recordCount(), 1);
}

TEST_F(UsersTest, EnabledColumnSaysYesOrNoAsTheOtherListsDo)
{
    listRows = {{EditedKey, u"U002"_s, u"zhaolei"_s, u"赵磊"_s, u"赵磊"_s, true, QString(), StaffKey},
                {u"B0000000-0000-4000-8000-00000000000B"_s, u"U003"_s, u"liqiang"_s, u"李强"_s, u"李强"_s, false,
                 QString(), StaffKey}};
    TFrmUserInfoManage list;
    ASSERT_TRUE(list.RefreshList());
    // A true Enabled value shows as "✔ 是" and a false one as "否".
    EXPECT_EQ(list.grid->cellText(0, u"Enabled"), u"✔ 是"_s);
    EXPECT_EQ(list.grid->cellText(1, u"Enabled"), u"否"_s);
}

// 修改用户, 重设密码 and 删除 send the row's key, and the user record's save its tick and staff key
// again: a list row that does not hold them as they read opens nothing, sends nothing and is told
// once as a failed read.
TEST_F(UsersTest, AListRowWithoutWhatItsWritesSendOpensNothing)
{
    listRows = {{EditedKey, u"U002"_s, u"zhaolei"_s, u"赵磊"_s, u"赵磊"_s, true, QString(), StaffKey}};
    TFrmUserInfoManage list;
    list.show();
    using Kind = FakeReplyShapes::Kind;
    const struct
    {
        ReadFailure failure;
        // A bad Enabled or StaffID still leaves the key readable, so only editing is refused. A
        // missing or null DocEntry also blocks the password reset and the delete.
        bool keyed; // the row's key reads: a delete and a password reset may go out
    } cases[] = {
        {ReadFailure::Shape(Kind::TextForNumber, u"Dataset0"_s, u"Enabled"_s), true},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"StaffID"_s), true},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"DocEntry"_s), false},
        {ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s), false},
    };
    const FakeRoute listRead = FakeRoute::business(UserBusiness).where(u"DataAction"_s, u"3"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.name.toStdString());
        {
            // Only this refresh gets the malformed list reply; `served` ends with the block.
            const ServedFailure served(server, modals, listRead, c.failure);
            RealInput::click(list.btnRefresh);
        }
        // The row stays listed even though part of it could not be read.
        ASSERT_EQ(list.kbmtblManage->recordCount(), 1);
        server.clearRequests();
        // An unchanged shown count after a click means no dialog was opened.
        const int shown = modals.shownCount();
        boxes.clear();
        RealInput::click(list.btnEdit);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(modals.shownCount(), shown);
        if (!c.keyed) {
            boxes.clear();
            RealInput::click(list.btnReset);
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(modals.shownCount(), shown);
            boxes.clear();
            // A Yes is queued for a delete confirmation, yet the only text expected is the read
            // error.
            boxes.queueAnswer(QMessageBox::Yes);
            list.actPopupDelete->trigger();
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        }
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(list.kbmtblManage->recordCount(), 1);
    }

    // Read whole, the record opens with the user's tick and saves it as read.
    RealInput::click(list.btnRefresh);
    // The next modal dialog is handled here: it must be the user record, with its tick read as
    // set, and it saves at once.
    modals.queue([](QDialog &dialog) {
        auto *detail = qobject_cast<TFrmUserDetail *>(&dialog);
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->chkEnabled->isChecked());
        RealInput::click(detail->btnSave);
    });
    server.clearRequests();
    boxes.clear();
    RealInput::click(list.btnEdit);
    ASSERT_EQ(writes().size(), 1);
    // The record saves exactly what was read, including Enabled=1, in one edit write.
    EXPECT_EQ(writes()[0].paramsLines,
              (QStringList{u"DataAction=2"_s, u"DocEntry="_s + EditedKey, u"Name=zhaolei"_s, u"ShowName=赵磊"_s,
                           u"StaffID="_s + StaffKey, u"Enabled=1"_s, u"Remark="_s, u"ResultDataset=0"_s}));
}

// The staff picker of the user record opens only on a list it could read with its keys: a failed
// read is told once by the read, and the record keeps no staff member.
TEST_F(UsersTest, TheStaffPickerDoesNotOpenAfterItsReadFailed)
{
    const FakeRoute staffRead = FakeRoute::business(u"GetCompanyStaffKH"_s).where(u"DataAction"_s, u"4"_s);
    // A well-formed staff read returns one row with key, name and mobile; each failure below
    // replaces that answer while it is served.
    server.setHandler(staffRead, [](const FakeRequest &) {
        return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                          {u"Name"_s, FieldType::Text, 50},
                                                          {u"Mobile1"_s, FieldType::Text, 11}},
                                                         {{StaffKey, u"李强"_s, u"13800000001"_s}})});
    });
    TFrmUserDetail detail;
    detail.TableAction = TTableAction::TaAppend;
    detail.show();
    using Kind = FakeReplyShapes::Kind;
    // The cases are a refusal, a missing table, a missing or null DocEntry, and a missing Name;
    // every one must end the same way.
    const ReadFailure failures[] = {
        ReadFailure::Refusal(),
        ReadFailure::Shape(Kind::MissingTable, u"Dataset0"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"DocEntry"_s),
        ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"Name"_s),
    };
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        boxes.clear();
        const int shown = modals.shownCount();
        {
            const ServedFailure served(server, modals, staffRead, failure);
            RealInput::click(detail.btnStaff);
        }
        // Each failure is told once as the read error, no picker opens, and the record keeps no
        // staff key and no caption.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(modals.shownCount(), shown);
        EXPECT_TRUE(detail.Frgnkey.isEmpty());
        EXPECT_TRUE(detail.btndtStaff->text().isEmpty());
    }
}
