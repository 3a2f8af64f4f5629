// The log-in dialog: the company-account rule, the remembered users, the log-in and the start-up
// loads, the links and the registration screen.

#include "LoginTestSupport.h"
#include "StartupReplies.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"

#include "core/CompanyRegisterScreen.h"
#include "core/ProgramError.h"
#include "core/TFrmMenu.h"
#include "core/VehicleTypeCards.h"
#include "core/uConst.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChart>

using namespace Qt::StringLiterals;

namespace {

// The single message for any field that is blank once trimmed and for the reserved company
// account.
const QString Incomplete = u"请完整输入企业账户、个人账户及个人密码后再进行登录。"_s;

// The save-password flag is set exactly when a password is given, so remembered(name, QString())
// stands for a user stored without a password.
TLoginAccountItem remembered(const QString &account, const QString &password)
{
    return {account, password, !password.isEmpty()};
}

// Records where the progress window stood each time it moved, and how many calls the server had
// received by then.
class ProgressWithRequests : public ProgressWindowObserver
{
public:
    // Installs itself as the progress window's observer and removes itself in the destructor, so
    // only one instance should live at a time; the server it reads counts from must outlive it.
    explicit ProgressWithRequests(const FakePlatformServer &server)
        : m_server(server)
    {
        ProgressWindow::setObserver(this);
    }
    ~ProgressWithRequests() override { ProgressWindow::setObserver(nullptr); }
    void progressOpened(const QString &title, int maximum) override
    {
        events << u"open %1 %2"_s.arg(title).arg(maximum);
    }
    void progressPositioned(int position) override
    {
        // Each position is paired with the number of requests the server had received by then; for
        // example "20 after 1" means the bar reached 20 when only the log-in had arrived.
        events << u"%1 after %2"_s.arg(position).arg(m_server.requestCount());
    }
    void progressClosed() override { events << u"close"_s; }
    QStringList events;

private:
    const FakePlatformServer &m_server;
};

// A messaging client whose log-in always throws EProgramError, for checking that the error is
// shown while the start-up loads still go on.
class ThrowingLoginFacade : public RecordingMessagingFacade
{
public:
    bool ThreadLogin(const QString &, const QString &, const QString &, RemoteValue &) override
    {
        throw EProgramError(u"消息服务登录失败。"_s);
    }
};

} // namespace

class LoginDialogTest : public LoginDialogFixture
{
protected:
    // Clears first and then types key by key, so the edit's change handling runs after each
    // character as it would for a user.
    void typeCorp(TFrmLogin &login, const QString &corp)
    {
        login.edtCorpAccount->clear();
        QTest::keyClicks(login.edtCorpAccount, corp);
    }

    void answerStartupReads() { StartupReplies::answer(server); }

    // Sets the texts directly, without key events, and then clicks the log-in button.
    void fillAndLogIn(TFrmLogin &login, const QString &corp, const QString &name, const QString &password)
    {
        login.edtCorpAccount->setText(corp);
        login.cbbUserName->setText(name);
        login.edtPassword->setText(password);
        login.btnLogin->click();
    }
};

// All company accounts are stored before the dialog opens, one for each case, so each typed
// account finds only its own users and its own Lastindex.
TEST_F(LoginDialogTest, TheCompanyAccountRuleFillsTheLastRememberedUser)
{
    struct Case
    {
        const char *name;
        QString corp;
        TLoginAccountList users;
        QString lastIndex; // as stored
        QString typed;     // what the user types
        bool open;         // user and password boxes enabled
        QString shownUser;
        QString shownPassword;
        bool saveTicked;
    };
    const TLoginAccountList three = {remembered(u"wangfang"_s, u"pw-w"_s), remembered(u"liqiang"_s, QString()),
                                     remembered(u"zhaomin"_s, u"pw-z"_s)};
    // For example, with three users and Lastindex "3", one past the end, the rule falls back to
    // the first user and shows wangfang with her password ticked as saved.
    const Case cases[] = {
        {"nine characters", u"1000000001"_s, three, u"2"_s, u"100000000"_s, false, {}, {}, false},
        {"ten, last index 1", u"1000000002"_s, three, u"1"_s, u"1000000002"_s, true, u"liqiang"_s, {}, false},
        {"ten, last index 2", u"1000000003"_s, three, u"2"_s, u"1000000003"_s, true, u"zhaomin"_s, u"pw-z"_s, true},
        {"last index beyond the end", u"1000000004"_s, three, u"3"_s, u"1000000004"_s, true, u"wangfang"_s, u"pw-w"_s,
         true},
        {"negative last index", u"1000000005"_s, three, u"-2"_s, u"1000000005"_s, true, u"wangfang"_s, u"pw-w"_s, true},
        {"last index not a number", u"1000000006"_s, three, u"x1"_s, u"1000000006"_s, true, u"wangfang"_s, u"pw-w"_s,
         true},
        {"no remembered users", u"1000000007"_s, {}, {}, u"1000000007"_s, true, {}, {}, false},
        {"letters are refused", u"1000000008"_s, three, u"0"_s, u"10000ab00008"_s, true, u"wangfang"_s, u"pw-w"_s,
         true},
    };
    SettingsStore store;
    for (const Case &c : cases) {
        // Every list is stored with last index 0, then overwritten with the raw text when the case
        // gives one, so values such as "-2" or "x1" reach the dialog exactly as stored.
        remember(c.corp, c.users, 0);
        if (!c.lastIndex.isEmpty()) {
            ASSERT_TRUE(store.writeValue(userKey(c.corp), u"Lastindex"_s, c.lastIndex));
        }
    }

    TFrmLogin &login = openChecked();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rule unticks what the previous case left ticked.
        login.chkSavePw->setChecked(true);
        typeCorp(login, c.typed);
        EXPECT_EQ(login.cbbUserName->isEnabled(), c.open);
        EXPECT_EQ(login.edtPassword->isEnabled(), c.open);
        EXPECT_EQ(login.cbbUserName->text(), c.shownUser);
        EXPECT_EQ(login.edtPassword->text(), c.shownPassword);
        // The user list and its count are only compared when the boxes open, since a closed rule
        // fills nothing.
        if (c.open) {
            EXPECT_EQ(login.chkSavePw->isChecked(), c.saveTicked);
            QStringList accounts;
            for (const TLoginAccountItem &item : c.users)
                accounts << item.UserAccount;
            EXPECT_EQ(login.UserRowAccounts(), accounts);
            EXPECT_EQ(login.FUserCount, accounts.size());
        }
    }
}

TEST_F(LoginDialogTest, TheTenthDigitOpensTheBoxesAndDeletingOneClosesThemAgain)
{
    remember(Corp, {remembered(u"wangfang"_s, u"pw-w"_s)}, 0);
    TFrmLogin &login = openChecked();
    // Nine digits are one short of the ten the rule waits for, so the user box stays closed and
    // empty.
    typeCorp(login, Corp.left(9));
    EXPECT_FALSE(login.cbbUserName->isEnabled());
    EXPECT_TRUE(login.cbbUserName->text().isEmpty());

    // Adding the tenth digit opens both boxes and fills them from the remembered user at index 0.
    QTest::keyClicks(login.edtCorpAccount, Corp.right(1));
    EXPECT_TRUE(login.cbbUserName->isEnabled());
    EXPECT_EQ(login.cbbUserName->text(), u"wangfang"_s);
    EXPECT_EQ(login.edtPassword->text(), u"pw-w"_s);

    // Going back to nine digits closes both boxes and empties them again.
    QTest::keyClick(login.edtCorpAccount, Qt::Key_Backspace);
    EXPECT_FALSE(login.cbbUserName->isEnabled());
    EXPECT_FALSE(login.edtPassword->isEnabled());
    EXPECT_TRUE(login.cbbUserName->text().isEmpty());
    EXPECT_TRUE(login.edtPassword->text().isEmpty());

    // A pasted account runs the rule as well.
    login.edtCorpAccount->clear();
    QApplication::clipboard()->setText(Corp);
    // Pasting from the clipboard goes through the same change handling as typing.
    login.edtCorpAccount->paste();
    EXPECT_EQ(login.edtCorpAccount->text(), Corp);
    EXPECT_EQ(login.cbbUserName->text(), u"wangfang"_s);
}

TEST_F(LoginDialogTest, TheLastCompanyAccountAndItsUserAreShownAfterTheCheck)
{
    // The stored last index 1 picks liqiang, who was remembered without a password.
    remember(Corp, {remembered(u"wangfang"_s, u"pw-w"_s), remembered(u"liqiang"_s, QString())}, 1);
    // With a last company account set, the dialog shows the log-in page filled with that account
    // once the version check is over.
    database->LastCorpAccount = Corp;
    TFrmLogin &login = openChecked();
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
    EXPECT_EQ(login.edtCorpAccount->text(), Corp);
    EXPECT_EQ(login.cbbUserName->text(), u"liqiang"_s);
    // Remembered without its password: the box stays empty and the box is unticked.
    EXPECT_TRUE(login.edtPassword->text().isEmpty());
    EXPECT_FALSE(login.chkSavePw->isChecked());
}

TEST_F(LoginDialogTest, TheDropDownPicksAUserWithItsRememberedPassword)
{
    remember(Corp, {remembered(u"wangfang"_s, u"pw-w"_s), remembered(u"LiQiang"_s, u"pw-l"_s)}, 0);
    TFrmLogin &login = openChecked();
    typeCorp(login, Corp);

    login.actUserList->trigger();
    ASSERT_TRUE(login.pnl3->isVisible());
    // Labels are named by row from zero, so ULB1 is the second remembered user.
    QLabel *second = login.pnl3->findChild<QLabel *>(u"ULB1"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), u"LiQiang"_s);
    QTest::mouseClick(second, Qt::LeftButton);
    // Picking a row hides the panel and fills both boxes; the box is ticked because this user was
    // stored with a password.
    EXPECT_FALSE(login.pnl3->isVisible());
    EXPECT_EQ(login.cbbUserName->text(), u"LiQiang"_s);
    EXPECT_EQ(login.edtPassword->text(), u"pw-l"_s);
    EXPECT_TRUE(login.chkSavePw->isChecked());

    // A blank user box takes the password with it.
    login.cbbUserName->clear();
    EXPECT_TRUE(login.edtPassword->text().isEmpty());

    // An account without users: the drop-down button does nothing.
    typeCorp(login, u"1999999999"_s);
    login.actUserList->trigger();
    EXPECT_FALSE(login.pnl3->isVisible());
    EXPECT_EQ(login.FUserCount, 0);
}

TEST_F(LoginDialogTest, TheDropDownButtonOpensAndClosesThePanelWhichHidesWhenTheFocusGoes)
{
    remember(Corp, {remembered(u"wangfang"_s, u"pw-w"_s), remembered(u"liqiang"_s, u"pw-l"_s)}, 0);
    TFrmLogin &login = openChecked();
    // The window must be active for the focus checks that follow to hold.
    login.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login, 2000));
    typeCorp(login, Corp);
    QToolButton *arrow = nullptr;
    // The arrow is the tool button inside the user box whose default action is actUserList.
    for (QToolButton *button : login.cbbUserName->findChildren<QToolButton *>()) {
        if (button->defaultAction() == login.actUserList)
            arrow = button;
    }
    ASSERT_NE(arrow, nullptr);

    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_TRUE(login.pnl3->isVisible());
    // Opening the panel gives it the focus, which is why clicking into the password box hides it
    // again.
    EXPECT_EQ(QApplication::focusWidget(), login.pnl3);
    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_FALSE(login.pnl3->isVisible());

    QTest::mouseClick(arrow, Qt::LeftButton);
    ASSERT_TRUE(login.pnl3->isVisible());
    QTest::mouseClick(login.edtPassword, Qt::LeftButton);
    EXPECT_FALSE(login.pnl3->isVisible());
}

TEST_F(LoginDialogTest, EachXRemovesTheUserOfItsOwnRow)
{
    // The last used is the third user: removing any row saves the list anew with the first as last used.
    remember(Corp,
             {remembered(u"wangfang"_s, u"pw-w"_s), remembered(u"liqiang"_s, u"pw-l"_s),
              remembered(u"zhaomin"_s, u"pw-z"_s)},
             2);
    TFrmLogin &login = openChecked();
    typeCorp(login, Corp);
    login.actUserList->trigger();
    ASSERT_EQ(login.cbbUserName->text(), u"zhaomin"_s);
    const auto accountsStored = [&] {
        QStringList accounts;
        for (const TLoginAccountItem &item : rememberedUsers(Corp))
            accounts << item.UserAccount;
        return accounts;
    };
    // Reads the settings directly, to see what each removal saved.
    SettingsStore store;

    // Another user than the one shown: the boxes keep what they show.
    login.pnl3->findChild<QToolButton *>(u"UBTN1"_s)->click();
    EXPECT_EQ(login.UserRowAccounts(), (QStringList{u"wangfang"_s, u"zhaomin"_s}));
    EXPECT_EQ(login.cbbUserName->text(), u"zhaomin"_s);
    EXPECT_EQ(login.edtPassword->text(), u"pw-z"_s);
    EXPECT_EQ(accountsStored(), (QStringList{u"wangfang"_s, u"zhaomin"_s}));
    EXPECT_EQ(store.readValue(userKey(Corp), u"Lastindex"_s), u"0"_s);

    // The user shown, whose button is named past the rows left: both boxes are emptied.
    login.pnl3->findChild<QToolButton *>(u"UBTN2"_s)->click();
    EXPECT_TRUE(login.cbbUserName->text().isEmpty());
    EXPECT_TRUE(login.edtPassword->text().isEmpty());
    EXPECT_EQ(login.UserRowAccounts(), QStringList{u"wangfang"_s});

    // Removing the last row empties both the panel and the stored list, and the panel hides.
    login.pnl3->findChild<QToolButton *>(u"UBTN0"_s)->click();
    EXPECT_TRUE(login.UserRowAccounts().isEmpty());
    EXPECT_FALSE(login.pnl3->isVisible());
    EXPECT_TRUE(accountsStored().isEmpty());

    EXPECT_EQ(store.readValue(userKey(Corp), u"Lastindex"_s), u"0"_s);
    // The company account stays recorded as the last one used even when all of its users are gone.
    EXPECT_EQ(store.readValue(u"Software\\ZOVTA\\Varno"_s, u"LastCorpAccount"_s), Corp);
    EXPECT_EQ(server.requestCount(), 1); // the version record only: nothing of this reaches the server
}

TEST_F(LoginDialogTest, IncompleteOrReservedInputIsRefusedWithoutARequest)
{
    struct Case
    {
        const char *name;
        QString corp, user, password;
    };
    // The blank cases use spaces only, so they fail the trimmed emptiness check; the last case is
    // a well-formed ten-digit account that is refused all the same.
    const Case cases[] = {
        {"blank company account", u"          "_s, u"zhangwei"_s, u"pw-123"_s},
        {"blank user", Corp, u"  "_s, u"pw-123"_s},
        {"blank password", Corp, u"zhangwei"_s, u" "_s},
        {"the platform's own account", u"7359284613"_s, u"zhangwei"_s, u"pw-123"_s},
    };
    TFrmLogin &login = openChecked();
    // Clearing drops the version check made on opening, so the final count of zero covers only the
    // log-in clicks.
    server.clearRequests();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        fillAndLogIn(login, c.corp, c.user, c.password);
        EXPECT_EQ(boxes.texts(), QStringList{Incomplete});
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(progress.events(), QStringList{});
    EXPECT_TRUE(login.isVisible());
}

TEST_F(LoginDialogTest, ARefusedLogInSendsOneRequestAsTypedAndStaysOnThePage)
{
    TFrmLogin &login = openChecked();
    server.clearRequests();
    // Only the emptiness check trims: the trailing blank goes to the server, which refuses it.
    fillAndLogIn(login, Corp, u"zhangwei "_s, u"pw-123"_s);

    const QList<FakeRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].function, u"Login"_s);
    EXPECT_EQ(sent[0].text(u"corp"), Corp);
    EXPECT_EQ(sent[0].text(u"user"), u"zhangwei "_s);
    // The refusal text comes from the fixture's server, which does not accept the user name with
    // its trailing blank.
    EXPECT_EQ(boxes.texts(), QStringList{u"用户名或密码错误。"_s});
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
    // After a refusal the button is enabled again and no progress window or messaging call has
    // happened.
    EXPECT_TRUE(login.btnLogin->isEnabled());
    EXPECT_TRUE(progress.events().isEmpty());
    EXPECT_TRUE(messaging.calls.isEmpty());
    // The password is ready to be typed again.
    EXPECT_EQ(login.focusWidget(), login.edtPassword);
    EXPECT_EQ(login.edtPassword->selectedText(), u"pw-123"_s);
}

// A log-in reply the client cannot read is a failed log-in: told once, the page stays as it was.
TEST_F(LoginDialogTest, ALogInReplyOfTheWrongShapeIsToldOnceAndThePageStays)
{
    // A minimal successful reply; each case below changes one thing about it or replaces it
    // outright.
    const RemoteRecord good =
        FakeReplies::result(true, {{u"SessionKey"_s, u"S-1"_s}, {u"UserName"_s, user.userName}}).toRecord();
    RemoteRecord textResult = good;
    textResult.insert(u"Result"_s, u"true"_s);
    RemoteRecord numberKey = good;
    numberKey.insert(u"SessionKey"_s, 4711);
    RemoteArray many;
    // 20000 copies of the good record in one array, for a reply of far more records than a log-in
    // reply holds.
    for (int i = 0; i < 20000; ++i)
        many.append(RemoteValue(good));
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {{"not a log-in reply", FakeReplies::dataSets({StartupReplies::rights()})},
                 {"Result as text", RemoteValue(textResult)},
                 {"the session key as a number", RemoteValue(numberKey)},
                 {"many records", RemoteValue(many)}};
    // The dialog is opened once and reused, so each case also checks that the page is left as it
    // was for the next attempt.
    TFrmLogin &login = openChecked();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Requests are cleared in each case, so exactly one request per case means the bad reply
        // caused no retry.
        server.clearRequests();
        server.queueReply(FakeRoute::call(u"Login"_s), c.reply);
        typeCorp(login, Corp);
        login.cbbUserName->clear();
        QTest::keyClicks(login.cbbUserName, user.user);
        login.edtPassword->clear();
        QTest::keyClicks(login.edtPassword, u"pw-123"_s);
        RealInput::click(login.btnLogin);
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        EXPECT_TRUE(login.btnLogin->isEnabled());
        EXPECT_FALSE(dmRemoteAccess->UserLogin());
        // The password stays selected, ready to be typed again, as after a refusal.
        EXPECT_EQ(login.edtPassword->selectedText(), u"pw-123"_s);
        EXPECT_TRUE(messaging.calls.isEmpty());
    }
}

TEST_F(LoginDialogTest, ALogInRunsTheSixLoadsInOrderAndRemembersTheUser)
{
    // Runs twice, with and without saving the password; each pass opens the dialog afresh and
    // clears what the previous pass left behind.
    for (const bool savePassword : {true, false}) {
        SCOPED_TRACE(savePassword ? "password saved" : "password not saved");
        answerStartupReads();
        TFrmLogin &login = openChecked();
        server.clearRequests();
        messaging.calls.clear();
        // The observer is made after the requests are cleared, so its counts cover only this
        // log-in.
        ProgressWithRequests positions(server);
        login.edtCorpAccount->setText(Corp);
        login.chkSavePw->setChecked(savePassword);
        login.cbbUserName->setText(user.user);
        login.edtPassword->setText(user.password);
        login.btnLogin->click();

        // 20 company, 30 rights, 40 remember, 50 messaging, 60 home-page figures, 90 news.
        EXPECT_EQ(positions.events,
                  (QStringList{u"open 初始化系统数据： 100"_s, u"20 after 1"_s, u"30 after 2"_s, u"40 after 3"_s,
                               u"50 after 3"_s, u"60 after 3"_s, u"90 after 4"_s, u"close"_s}));
        // Five requests: Login, the company information, the rights, then the two GetDataForMainUI
        // reads with DataAction 2 and 11; the last count recorded is 4, so the fifth request is
        // received after the bar reaches 90.
        const QList<FakeRequest> sent = server.requests();
        ASSERT_EQ(sent.size(), 5);
        EXPECT_EQ(sent[0].function, u"Login"_s);
        EXPECT_EQ(sent[1].businessName, u"GetCompanyInfo"_s);
        EXPECT_EQ(sent[1].paramsLines, (QStringList{u"DataAction=3"_s, u"ResultDataset=1"_s}));
        EXPECT_EQ(sent[2].businessName, u"GetRightsList"_s);
        EXPECT_EQ(sent[3].businessName, u"GetDataForMainUI"_s);
        EXPECT_EQ(sent[3].paramsLines, (QStringList{u"DataAction=2"_s, u"ResultDataset=1"_s}));
        EXPECT_EQ(sent[4].businessName, u"GetDataForMainUI"_s);
        EXPECT_EQ(sent[4].paramsValue(u"DataAction"_s), u"11"_s);
        EXPECT_EQ(messaging.calls, QStringList{u"ThreadLogin|%1|%2|%3"_s.arg(Corp, user.user, user.password)});

        const TLoginAccountList users = rememberedUsers(Corp);
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users[0].UserAccount, user.user);
        // The remembered entry keeps the password only when the box was ticked.
        EXPECT_EQ(users[0].SavePassword, savePassword);
        EXPECT_EQ(users[0].UserPassword, savePassword ? user.password : QString());
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_FALSE(login.isVisible());
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(gateway->CorpAccount, Corp);
    }
}

TEST_F(LoginDialogTest, FailingLoadsAreReportedAndTheOthersStillRun)
{
    answerStartupReads();
    // The company read fails with an error while the messaging log-in throws; both messages are
    // shown, in that order, and every other load still runs.
    server.queueError(FakeRoute::business(u"GetCompanyInfo"_s), u"数据库连接失败"_s);
    ThrowingLoginFacade throwing;
    Messaging::setClient(&throwing);
    TFrmLogin &login = openChecked();
    server.clearRequests();
    fillAndLogIn(login, Corp, user.user, user.password);

    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText(), u"消息服务登录失败。"_s}));
    // Both GetDataForMainUI reads go out even though an earlier load failed.
    EXPECT_EQ(server.requests(FakeRoute::business(u"GetDataForMainUI"_s)).size(), 2);
    // No progress window is left open, and the last event is its closing.
    EXPECT_EQ(progress.openCount(), 0);
    EXPECT_EQ(progress.events().constLast(), u"close"_s);
    EXPECT_EQ(rememberedUsers(Corp).size(), 1);
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

// A start-up read that fails or cannot be read is said once, in the program's words; nothing of
// it is taken: the home page shows no figures or vehicle types as if they were real, and no right is
// granted.
TEST_F(LoginDialogTest, AStartupReadThatCannotBeReadIsSaidOnceAndNothingOfItIsTaken)
{
    using FakeReplyShapes::Kind;
    // The two GetDataForMainUI routes are told apart only by their DataAction parameter.
    const FakeRoute figures = FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"2"_s);
    const FakeRoute news = FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"11"_s);
    const FakeRoute rights = FakeRoute::business(u"GetRightsList"_s);
    const QString Staff = u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s;
    struct Case
    {
        FakeRoute route;
        ReadFailure failure;
    };
    QList<Case> cases;
    // The common failures aimed at the rights table's Enabled field, then shape failures on both
    // of its tables and null fields in the user's own settings.
    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset0"_s, {u"Enabled"_s}))
        cases.append({rights, failure});
    for (const QString &table : {u"Dataset0"_s, u"Dataset1"_s}) {
        cases.append({rights, ReadFailure::Shape(Kind::MissingTable, table)});
        cases.append({rights, ReadFailure::Shape(Kind::TextForNumber, table, u"Enabled"_s)});
    }
    // The user's own setting that names no right, or says neither yes nor no.
    cases.append({rights, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"RightID"_s)});
    cases.append({rights, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"Enabled"_s)});

    // Figures and news follow the same pattern on their own tables and fields, so each load is
    // failed in several different ways.
    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset0"_s, {u"TotalMoney"_s, u"Balance"_s}))
        cases.append({figures, failure});
    cases.append({figures, ReadFailure::Shape(Kind::TextForNumber, u"Dataset0"_s, u"Balance"_s)});
    cases.append({figures, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"TotalMoney"_s)});
    cases.append({figures, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"TotalPri"_s)});
    cases.append({figures, ReadFailure::Shape(Kind::TextForNumber, u"Dataset0"_s, u"AStartDate"_s)});
    cases.append({figures, ReadFailure::Shape(Kind::TextForNumber, u"Dataset0"_s, u"InputCar"_s)});

    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset2"_s, {u"FBrand"_s, u"Flag"_s, u"FEndDate"_s}))
        cases.append({news, failure});
    cases.append({news, ReadFailure::Shape(Kind::NullField, u"Dataset2"_s, u"CarType"_s)});
    cases.append({news, ReadFailure::Shape(Kind::NullField, u"Dataset2"_s, u"Flag"_s)});
    cases.append({news, ReadFailure::Shape(Kind::TextForNumber, u"Dataset2"_s, u"FStartDate"_s)});
    // Each case gets a fresh database and dialog, so nothing taken in one case can show up in the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.route.businessName + u": "_s + c.failure.name).toStdString());
        answerStartupReads();
        // The user's own settings grant the right the list of all rights has off.
        server.setHandler(rights, [Staff](const FakeRequest &) {
            const RemoteDataSet own = FakeReplies::table(
                {RemoteField{u"RightID"_s, FieldType::Text, 36}, RemoteField{u"Enabled"_s, FieldType::Boolean, 0}},
                {{Staff, true}});
            return FakeReplies::dataSets({own, StartupReplies::rights()});
        });
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        TFrmLogin &login = openChecked();
        boxes.clear();
        {
            // The braces bound the lifetime of served, so the typing and the click all happen
            // while the failure is in place.
            const ServedFailure served(server, modals, c.route, c.failure);
            typeCorp(login, Corp);
            login.cbbUserName->clear();
            QTest::keyClicks(login.cbbUserName, user.user);
            login.edtPassword->clear();
            QTest::keyClicks(login.edtPassword, user.password);
            RealInput::click(login.btnLogin);
        }
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(login.result(), QDialog::Accepted);
        // A route's first condition holds its DataAction, "2" for the figures and "11" for the
        // news; the rights route has none, so action stays empty.
        const QString action = c.route.conditions.isEmpty() ? QString() : c.route.conditions.first().second;
        const bool figuresFailed = action == u"2"_s;
        const bool newsFailed = action == u"11"_s;
        EXPECT_EQ(database->CheckOperateRights(Staff), c.route.businessName != u"GetRightsList"_s);
        TFrmMenu home(nullptr);
        if (figuresFailed) {
            EXPECT_EQ(home.lbTotalMoney->text(), QString());
            EXPECT_EQ(home.lbBalance->text(), QString());
            EXPECT_EQ(home.lbTotalPri->text(), QString());
            EXPECT_EQ(home.lbInputCar->text(), QString());
            EXPECT_EQ(home.chtDealRate->title(), QString());
        } else {
            // These values come from the good figures in StartupReplies, which the page shows when
            // the figures read is taken.
            EXPECT_EQ(home.lbTotalMoney->text(), u"1234.50"_s);
            EXPECT_EQ(home.lbInputCar->text(), u"3"_s);
            EXPECT_EQ(home.chtDealRate->title(), u"成交率 40.00%"_s);
        }
        // Types that could not be read are neither shown nor counted as none.
        EXPECT_EQ(home.grdCarType->cardCount(), newsFailed ? 0 : 1);
        EXPECT_EQ(home.lbCarTypeCount->text(), newsFailed ? QString() : u"共计：1款车型"_s);
        if (!newsFailed) {
            EXPECT_EQ(home.grdCarType->cardText(0, u"品牌"_s), u"大众"_s);
        }
        // The dialog is destroyed and the global pointer cleared before the next case replaces
        // database, so no pointer outlives the object it names.
        dialog.reset();
        dmApplicationDatabase = nullptr;
    }
}

namespace {

// The home page's figures with one of them sent as this text.
RemoteDataSet figuresWithText(const QString &name, const QString &text)
{
    // Copies the good figures, retypes the named column as text of size 20 and puts the given text
    // into its single row, keeping every other cell from row 0.
    const RemoteDataSet good = StartupReplies::figures();
    QList<RemoteField> fields = good.fields();
    const int column = good.fieldIndex(name);
    fields[column].type = FieldType::Text;
    fields[column].size = 20;
    QVariantList row;
    for (int c = 0; c < good.fieldCount(); ++c)
        row << (c == column ? QVariant(text) : good.cell(0, c));
    return FakeReplies::table(fields, {row});
}

} // namespace

// "nan" and "inf" read as numbers but are no amount: the figures are a failed read, as blank ones are.
TEST_F(LoginDialogTest, AFigureThatIsNoFiniteNumberIsAFailedRead)
{
    const FakeRoute figures = FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"2"_s);
    const struct
    {
        const char *field;
        const char *text;
    } cases[] = {{"Balance", "nan"},  {"Balance", " inf "},      {"TotalMoney", "-inf"},
                 {"TotalPri", "NaN"}, {"TotalPart", "infinity"}, {"Balance", "1e999"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        answerStartupReads();
        // The handler replaces only the figures read, so the other start-up reads are answered as
        // usual.
        const RemoteDataSet sent = figuresWithText(QString::fromLatin1(c.field), QString::fromLatin1(c.text));
        server.setHandler(figures, [sent](const FakeRequest &) { return FakeReplies::dataSets({sent}); });
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        TFrmLogin &login = openChecked();
        boxes.clear();
        typeCorp(login, Corp);
        login.cbbUserName->clear();
        QTest::keyClicks(login.cbbUserName, user.user);
        login.edtPassword->clear();
        QTest::keyClicks(login.edtPassword, user.password);
        RealInput::click(login.btnLogin);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(login.result(), QDialog::Accepted);
        TFrmMenu home(nullptr);
        EXPECT_EQ(home.lbBalance->text(), QString());
        EXPECT_EQ(home.lbTotalMoney->text(), QString());
        EXPECT_EQ(home.lbTotalPri->text(), QString());
        EXPECT_EQ(home.chtDealRate->title(), QString());
        dialog.reset();
        dmApplicationDatabase = nullptr;
    }
}

TEST_F(LoginDialogTest, WithoutAMessagingClientTheLogInMakesTheStandIn)
{
    answerStartupReads();
    Messaging::setClient(nullptr);
    TFrmLogin &login = openChecked();
    fillAndLogIn(login, Corp, user.user, user.password);

    auto *client = dynamic_cast<RecordingMessagingFacade *>(Messaging::client());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->calls, QStringList{u"ThreadLogin|%1|%2|%3"_s.arg(Corp, user.user, user.password)});
    // It belongs to the application, not to the dialog.
    dialog.reset();
    EXPECT_EQ(Messaging::client(), client);
    EXPECT_NE(qApp->findChild<QObject *>(u"messagingStandIn"_s), nullptr);
}

TEST_F(LoginDialogTest, LinksShowTheirMessagesAndExitCloses)
{
    TFrmLogin &login = openChecked();
    login.lblForgetPw->click();
    login.ShowHelp();
    ASSERT_EQ(boxes.texts().size(), 2);
    // The forgotten-password text ends with the service telephone from uConst, after the blank
    // lines.
    EXPECT_EQ(boxes.texts()[0], u"请联系您所在单位的系统管理员重设密码或者\n\n联系Tollan客服人员恢复原始密码。\n\n"_s
                                    + QString::fromUtf16(uConst::ServiceTelephone));
    EXPECT_TRUE(boxes.texts()[1].startsWith(u"请输入Tollan系统提供的企业账号、用户名和密码，"_s));
    // The help picture stays hidden until shown, and its icon is only checked once it shows.
    EXPECT_FALSE(login.imgHelp->isVisible());
    // The hidden help picture gets its picture when it shows.
    login.imgHelp->show();
    EXPECT_FALSE(login.imgHelp->icon().isNull());
    login.imgHelp->hide();
    // The user box's drop-down button has its arrow.
    EXPECT_FALSE(login.actUserList->icon().pixmap(16, 16).isNull());

    login.pcLogin->setCurrentWidget(login.cxtbsht1);
    // The registered button leads from the other page back to the log-in page.
    login.btnRegistered->click();
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);

    // Escape does not close the dialog; only the exit link does, and it rejects the dialog.
    QTest::keyClick(&login, Qt::Key_Escape);
    EXPECT_TRUE(login.isVisible());
    login.lblExit->click();
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

TEST_F(LoginDialogTest, EnterMovesOnLikeTab)
{
    TFrmLogin &login = openChecked();
    login.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login, 2000));
    typeCorp(login, Corp);
    login.edtCorpAccount->setFocus();
    // Return moves the focus like Tab through the user box, the password, the save box and the
    // button, and shows no message on the way.
    QTest::keyClick(login.edtCorpAccount, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), login.cbbUserName);
    QTest::keyClick(login.cbbUserName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), login.edtPassword);
    QTest::keyClick(login.edtPassword, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), login.chkSavePw);
    QTest::keyClick(login.chkSavePw, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), login.btnLogin);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(LoginDialogTest, TheRegistrationScreenHidesTheDialogWhichComesBackAndChecksAgain)
{
    bool hiddenMeanwhile = false;
    bool closedByUs = false;
    // Two handlers in order: the first runs when the log-in dialog shows, the second when the
    // registration screen opens from its link.
    modals.queue([&](QDialog &shown) {
        auto &login = static_cast<TFrmLogin &>(shown);
        // The first tick runs the version check and leaves the check page; returning from the
        // screen puts the dialog back on that page with the timer running again.
        login.tmrCheckUpdateTimer();
        login.lblRegister->click();
        // Back from the screen: visible, on the check page, the check due again.
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtCheckVersion);
        EXPECT_TRUE(login.tmrCheckUpdate->isActive());
        login.tmrCheckUpdateTimer();
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        // Still inside its modal loop: it ends only when closed.
        QTimer::singleShot(0, &login, [&] {
            closedByUs = true;
            login.close();
        });
    });
    modals.queue([&](QDialog &screen) {
        EXPECT_EQ(screen.objectName(), u"companyRegisterStandIn"_s);
        EXPECT_TRUE(screen.findChild<QLabel *>(u"notAvailableLabel"_s)->text().startsWith(u"此功能尚未完成"_s));
        // Looks the log-in dialog up among the top-level widgets to see that it is hidden while
        // the screen is up.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmLogin *>(top))
                hiddenMeanwhile = !top->isVisible();
        }
        screen.reject();
    });
    TFrmLogin login;
    EXPECT_EQ(ModalDialogs::exec(login), QDialog::Rejected);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(closedByUs);
    EXPECT_EQ(modals.shownCount(), 2);
    // Two CheckUpdate requests: one from each tick, before and after the screen.
    EXPECT_EQ(server.requests(FakeRoute::call(u"CheckUpdate"_s)).size(), 2);
}

TEST_F(LoginDialogTest, AScreenThatRaisesStillBringsTheDialogBack)
{
    // The factory throws, so the screen never opens; the error is shown and the dialog returns
    // with its check due again.
    CompanyRegisterScreen::setFactory(
        []() -> std::unique_ptr<QDialog> { throw EProgramError(u"注册界面加载失败。"_s); });
    TFrmLogin &login = openChecked();
    login.btnNewCompany->click();
    // The factory is set back to empty, so later tests get the usual screen.
    CompanyRegisterScreen::setFactory({});
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(boxes.texts(), QStringList{u"注册界面加载失败。"_s});
    EXPECT_TRUE(login.tmrCheckUpdate->isActive());
}

TEST_F(LoginDialogTest, TheCheckRunsOnceWhenShownNotAtEveryActivation)
{
    dialog = std::make_unique<TFrmLogin>();
    EXPECT_FALSE(dialog->tmrCheckUpdate->isActive());
    // The check timer starts on the first show, with a 1000 ms interval, and the dialog opens on
    // the check page.
    dialog->show();
    EXPECT_TRUE(dialog->tmrCheckUpdate->isActive());
    EXPECT_EQ(dialog->tmrCheckUpdate->interval(), 1000);
    EXPECT_EQ(dialog->pcLogin->currentWidget(), dialog->cxtbshtCheckVersion);
    dialog->tmrCheckUpdateTimer();
    EXPECT_FALSE(dialog->tmrCheckUpdate->isActive());
    dialog->edtCorpAccount->setText(Corp);
    dialog->cbbUserName->setText(u"half-typed"_s);

    QEvent activate(QEvent::WindowActivate);
    // An activation and a second show after the check start no new check, and the page and the
    // half-typed text stay as they were.
    QApplication::sendEvent(dialog.get(), &activate);
    dialog->hide();
    dialog->show();
    EXPECT_FALSE(dialog->tmrCheckUpdate->isActive());
    EXPECT_EQ(dialog->pcLogin->currentWidget(), dialog->cxtbshtLogin);
    EXPECT_EQ(dialog->cbbUserName->text(), u"half-typed"_s);
}

TEST_F(LoginDialogTest, TheSplashTurnsEveryThreeSeconds)
{
    dialog = std::make_unique<TFrmLogin>();
    EXPECT_TRUE(dialog->tmrAutoAdv->isActive());
    // The splash moves on every 3000 ms; one tick sets the index to 1 and shows a picture of the
    // same size but different content.
    EXPECT_EQ(dialog->tmrAutoAdv->interval(), 3000);
    const QPixmap first = dialog->imgSplash->pixmap();
    dialog->tmrAutoAdvTimer();
    EXPECT_EQ(dialog->SplashIndex(), 1);
    const QPixmap second = dialog->imgSplash->pixmap();
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(second.size(), first.size());
    EXPECT_NE(second.toImage(), first.toImage());
    // The turn goes round: the same two pictures, each drawn once.
    for (const QPixmap &expected : {first, second, first}) {
        dialog->tmrAutoAdvTimer();
        EXPECT_EQ(dialog->imgSplash->pixmap().cacheKey(), expected.cacheKey());
    }
    EXPECT_EQ(dialog->SplashIndex(), 0);
}
