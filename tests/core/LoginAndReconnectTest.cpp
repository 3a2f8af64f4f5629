/*
 * Tests the gateway's log-in and its network-failure dialog against the fake platform server that
 * the GatewayTest fixture provides. Each test scripts the server with replies, errors, delays,
 * drops or a stop, then drives the gateway through UserLoginOperate, a business read or Reconnect.
 * It then checks the stored identity, the session key, the message boxes shown, the count of modal
 * dialogs and the calls recorded by a messaging facade. Handlers queued with modals.queue run in
 * order, one for each dialog shown. Exits are recorded instead of ending the process, so a handler
 * that leaves must also close its dialog itself.
 */
#include "support/GatewayFixture.h"

#include "core/TFrmReconnect.h"
#include "platform/ui/ProgressWindow.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A successful log-in keeps the three typed values as given and takes every identity field from
// the reply, and the request must carry exactly five parameters in this order.
TEST_F(GatewayTest, LogInFillsTheWholeIdentity)
{
    ASSERT_TRUE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    EXPECT_TRUE(gateway->UserLogin());
    EXPECT_EQ(gateway->SessionKey(), server.lastSessionKey());
    EXPECT_FALSE(gateway->SessionKey().isEmpty());
    EXPECT_EQ(gateway->CorpAccount, user.corp);
    EXPECT_EQ(gateway->UserAccount, user.user);
    EXPECT_EQ(gateway->UserPw, user.password);
    EXPECT_EQ(gateway->CorpGUID, user.corpGUID);
    EXPECT_EQ(gateway->CorpName, user.corpName);
    EXPECT_EQ(gateway->CorpShortName, user.corpShortName);
    EXPECT_EQ(gateway->UserGUID, user.userGUID);
    EXPECT_EQ(gateway->UserName, user.userName);
    EXPECT_EQ(gateway->UserShowName, user.userShowName);
    EXPECT_EQ(gateway->DefImeName, user.defImeName); // installed, in another letter case
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The last request is the log-in itself, because nothing else is sent after it in this test.
    const FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.modulePath, u"/$System"_s);
    EXPECT_EQ(request.function, u"Login"_s);
    EXPECT_EQ(request.params.names(), (QStringList{u"corp"_s, u"user"_s, u"pass"_s, u"appkey"_s, u"code"_s}));
    EXPECT_EQ(request.text(u"appkey"), u"5D0E7C19-2B6A-4E83-A1F4-6C92B07E3D58"_s);
    EXPECT_EQ(request.text(u"code"), u"GS"_s);
}

// The installed list is reduced to one name that the reply's preferred input method does not
// match, so the gateway empties DefImeName instead of keeping a name it cannot use.
TEST_F(GatewayTest, PreferredInputMethodThatIsNotInstalledIsCleared)
{
    inputMethods.names = {u"wubi"_s};
    ASSERT_TRUE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    EXPECT_TRUE(gateway->DefImeName.isEmpty());
}

// One scripted way for the log-in to fail: script prepares the server before the call, and shown
// is the only message box text expected afterwards.
struct LoginFailureCase
{
    const char *name;
    std::function<void(FakePlatformServer &)> script;
    QString shown;
};

void PrintTo(const LoginFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoginFailureTest : public GatewayTest, public ::testing::WithParamInterface<LoginFailureCase>
{
};

// Every case must end the same way: false from the call, no logged-in flag, an empty key and
// exactly one box with the case's text.
TEST_P(LoginFailureTest, ShowsWhyAndKeepsNoSession)
{
    GetParam().script(server);
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_TRUE(gateway->SessionKey().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{GetParam().shown});
}

// A refusal's message and an error value are both shown exactly as the server sent them, while a
// stopped server gives the fixed no-connection text, since no reply exists to take a message from.
INSTANTIATE_TEST_SUITE_P(Gateway, LoginFailureTest,
                         ::testing::Values(LoginFailureCase{"RefusedByTheServer",
                                                            [](FakePlatformServer &s) {
                                                                s.queueReply(
                                                                    FakeRoute::call(u"Login"_s),
                                                                    FakeReplies::refusal(u"密码错误，请重新输入。"_s));
                                                            },
                                                            u"密码错误，请重新输入。"_s},
                                           LoginFailureCase{"ErrorValue",
                                                            [](FakePlatformServer &s) {
                                                                s.queueError(FakeRoute::call(u"Login"_s),
                                                                             u"E0400 帐号已锁定"_s);
                                                            },
                                                            u"E0400 帐号已锁定"_s},
                                           LoginFailureCase{"NoServer", [](FakePlatformServer &s) { s.stop(); },
                                                            u"当前未能成功连接到Tollan平台，请检查网络或稍后再试。"_s}),
                         [](const ::testing::TestParamInfo<LoginFailureCase> &p) { return std::string(p.param.name); });

// The overload with an out parameter hands back the server's record but stores nothing on the
// gateway and shows no box, whether the log-in succeeds, is refused or finds no server.
TEST_F(GatewayTest, LogInReturningTheReplyStoresNothing)
{
    RemoteValue reply;
    ASSERT_TRUE(gateway->UserLoginOperate(user.corp, user.user, user.password, reply));
    EXPECT_EQ(reply.value(u"UserGUID").asText(), user.userGUID);
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_TRUE(gateway->SessionKey().isEmpty());
    EXPECT_TRUE(gateway->CorpAccount.isEmpty());

    server.queueReply(FakeRoute::call(u"Login"_s), FakeReplies::refusal(u"停用"_s));
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password, reply));
    // After a refusal the out parameter still holds a record, the refusal reply, even though the
    // call returned false.
    EXPECT_TRUE(reply.isRecord());
    server.stop();
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password, reply));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The queued E0001 answers only the first read, which starts a silent re-login; the handler then
// answers the retried read, so the read succeeds and the facade records a single relogin call.
TEST_F(GatewayTest, SilentReloginTellsTheMessagingClient)
{
    RecordingMessagingFacade facade;
    Messaging::setClient(&facade);
    logIn();
    server.queueError(FakeRoute::business(Business), u"E0001"_s);
    server.setHandler(FakeRoute::business(Business), [](const FakeRequest &) { return FakeReplies::result(true); });
    RemoteValue reply;
    EXPECT_TRUE(read(reply));
    EXPECT_EQ(facade.calls, QStringList{u"ChatThreadRelogin"_s});
}

// ---- the network-failure dialog ---------------------------------------------------------------

class ReconnectTest : public GatewayTest
{
protected:
    // Logs in for real, then clears only the logged-in flag, so Reconnect has work to do while the
    // stored account values stay available for the relogin.
    void loseSession()
    {
        logIn();
        gateway->SetUserLogin(false);
    }
};

TEST_F(ReconnectTest, ReloginTakesTheNewSessionAndWakesTheMessagingClient)
{
    RecordingMessagingFacade facade;
    Messaging::setClient(&facade);
    loseSession();
    // Clearing two identity fields first shows that the relogin fills them again from the new
    // reply instead of keeping the old values.
    gateway->UserGUID.clear();
    gateway->CorpName.clear();
    modals.queue([](QDialog &dialog) {
        auto &reconnect = static_cast<TFrmReconnect &>(dialog);
        EXPECT_EQ(reconnect.windowTitle(), u"网络故障"_s);
        // Without a close button the dialog can only be left through its own buttons.
        EXPECT_FALSE(reconnect.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        reconnect.btnLogin->click();
    });

    gateway->Reconnect();

    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(gateway->UserLogin());
    EXPECT_EQ(gateway->SessionKey(), server.lastSessionKey());
    EXPECT_EQ(gateway->UserGUID, user.userGUID);
    EXPECT_EQ(gateway->CorpName, user.corpName);
    // The messaging client gets the account as corp|user|password, and its threads are suspended
    // before both log-ins and resumed after them.
    const QString account = user.corp + u'|' + user.user + u'|' + user.password;
    EXPECT_EQ(facade.calls, (QStringList{u"SuspendThreads"_s, u"ThreadLogin|"_s + account, u"ChatLogin|"_s + account,
                                         u"ResumeThreads"_s}));
}

TEST_F(ReconnectTest, AProgressWindowHidesWhileTheDialogIsUp)
{
    loseSession();
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    // The progress window belongs to a shown owner, so it is visible before the dialog opens and
    // can be seen to hide and return.
    ProgressWindow progress(u"初始化系统数据："_s, 100, &owner);
    ASSERT_TRUE(progress.window()->isVisible());
    bool hiddenMeanwhile = false;
    modals.queue([&](QDialog &dialog) {
        hiddenMeanwhile = !progress.window()->isVisible();
        static_cast<TFrmReconnect &>(dialog).btnLogin->click();
    });
    gateway->Reconnect();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(hiddenMeanwhile);
    // The read goes on after the dialog: its window is back.
    EXPECT_TRUE(progress.window()->isVisible());
}

TEST_F(ReconnectTest, TwoQuickClicksSendOneLogIn)
{
    loseSession();
    // The first log-in is held for 300 ms, so the click made at 50 ms finds the button disabled,
    // and only one Login request reaches the server.
    server.setDelay(FakeRoute::call(u"Login"_s), 300ms, 1);
    modals.queue([](QDialog &dialog) {
        auto &reconnect = static_cast<TFrmReconnect &>(dialog);
        // The second click lands while the first log-in is still waiting.
        QTimer::singleShot(50ms, &reconnect, [&reconnect] {
            EXPECT_FALSE(reconnect.btnLogin->isEnabled());
            QTest::mouseClick(reconnect.btnLogin, Qt::LeftButton);
        });
        QTest::mouseClick(reconnect.btnLogin, Qt::LeftButton);
    });
    gateway->Reconnect();
    EXPECT_EQ(countOf(u"Login"_s), 1);
    EXPECT_TRUE(gateway->UserLogin());
}

TEST_F(ReconnectTest, FailedReloginKeepsTheDialogOpenAndSaysSo)
{
    loseSession();
    // With the server stopped the first click fails: the dialog stays up, its button is enabled
    // again and one box titled as the dialog reports it.
    server.stop();
    modals.queue([this](QDialog &dialog) {
        auto &reconnect = static_cast<TFrmReconnect &>(dialog);
        reconnect.btnLogin->click();
        EXPECT_TRUE(reconnect.isVisible());
        EXPECT_TRUE(reconnect.btnLogin->isEnabled());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption, u"网络故障"_s);
        // Escape and the window's close request do not close it.
        QTest::keyClick(&reconnect, Qt::Key_Escape);
        reconnect.close();
        EXPECT_TRUE(reconnect.isVisible());
        // The gateway is pointed at the restarted server's base URL before the second click, which
        // then succeeds and closes the dialog.
        ASSERT_TRUE(server.start());
        gateway->setServerUrl(server.baseUrl());
        reconnect.btnLogin->click();
    });
    gateway->Reconnect();
    EXPECT_TRUE(gateway->UserLogin());
}

// The facade throws when the chat thread is closed; the halt with code 9999 is still recorded
// once, and the threads are never resumed.
TEST_F(ReconnectTest, LeavingEndsWith9999EvenWhenTheMessagingClientFails)
{
    RecordingMessagingFacade facade;
    facade.throwOnClose = true;
    Messaging::setClient(&facade);
    loseSession();
    modals.queue([](QDialog &dialog) {
        static_cast<TFrmReconnect &>(dialog).btnClose->click();
        dialog.done(0); // the recorded halt returns; the real one never would
    });
    gateway->Reconnect();
    ASSERT_EQ(exits.exits().size(), 1);
    EXPECT_EQ(exits.exits()[0].kind, ExitRecorder::Kind::Halt);
    EXPECT_EQ(exits.exits()[0].code, 9999);
    EXPECT_TRUE(facade.calls.contains(u"ChatThreadClose"_s));
    EXPECT_FALSE(facade.calls.contains(u"ResumeThreads"_s));
}

TEST_F(ReconnectTest, ASecondRequestFromInsideTheDialogOpensNoSecondDialog)
{
    loseSession();
    modals.queue([this](QDialog &dialog) {
        // This nested Reconnect returns without opening a second dialog while the first is still
        // up.
        gateway->Reconnect(); // e.g. a timer's read while the dialog is open
        static_cast<TFrmReconnect &>(dialog).btnLogin->click();
    });
    // Stands ready to close a second dialog if one opened, so that mistake fails the count check
    // instead of hanging the test.
    modals.queue([](QDialog &dialog) { dialog.done(0); });
    gateway->Reconnect();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(gateway->UserLogin());
}

TEST_F(ReconnectTest, NothingOpensWhileASessionIsHeld)
{
    logIn();
    // With a session held, Reconnect returns at once and opens nothing.
    gateway->Reconnect();
    EXPECT_EQ(modals.shownCount(), 0);
}

TEST_F(ReconnectTest, AWorkerThreadWaitsForTheDialogOnTheMainThread)
{
    loseSession();
    modals.queue([](QDialog &dialog) { static_cast<TFrmReconnect &>(dialog).btnLogin->click(); });
    bool loggedInAfter = false;
    QThread *worker = QThread::create([this, &loggedInAfter] {
        gateway->Reconnect();
        loggedInAfter = gateway->UserLogin();
    });
    worker->start();
    // qWaitFor keeps the main event loop running so the dialog can show there while the worker's
    // Reconnect waits, for up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([worker] { return worker->isFinished(); }, 10000));
    delete worker;
    EXPECT_TRUE(loggedInAfter);
    EXPECT_EQ(modals.shownCount(), 1);
}

// The connection of a read was lost, and another caller (the messaging client's thread) met the
// outage first: its network-failure dialog logged in again before the read's failure came back.
// The read only needs the new session; the user is not asked a second time.
TEST_F(ReconnectTest, ACallThatFailedWhileAnotherRenewedTheSessionAsksNoSecondTime)
{
    logIn();
    const QString firstKey = gateway->SessionKey();
    const FakeRoute route = FakeRoute::business(Business);
    server.setHandler(route, [](const FakeRequest &) { return FakeReplies::result(true); });
    // The first business request is dropped so the read fails with a lost connection; the handler
    // answers the retry.
    server.queueDrop(route);
    modals.queue([](QDialog &dialog) { static_cast<TFrmReconnect &>(dialog).btnLogin->click(); });
    // A second handler is queued so that asking the user again would show a second dialog, which
    // the count of one would catch.
    modals.queue([](QDialog &dialog) { static_cast<TFrmReconnect &>(dialog).btnLogin->click(); });
    // Runs inside the read's wait: whenever the lost connection is noticed, the read sees it only
    // once this has returned.
    QTimer::singleShot(0, [&] {
        // Waits until the dropped request has arrived, then ends the session and runs Reconnect
        // here, so the relogin is done before the read learns of its failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(route).size() == 1; }, 10000));
        gateway->SetUserLogin(false);
        gateway->Reconnect();
    });
    RemoteValue reply;
    EXPECT_TRUE(read(reply));
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(countOf(u"Login"_s), 1);
    const QList<FakeRequest> sent = server.requests(route);
    // Two requests: the dropped one under the first key and the retry, which must carry the new
    // session key.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_NE(sent[1].sessionKey, firstKey);
    EXPECT_EQ(sent[1].sessionKey, gateway->SessionKey());
    EXPECT_TRUE(gateway->UserLogin());
}
