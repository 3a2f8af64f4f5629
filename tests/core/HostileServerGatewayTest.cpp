// The gateway against a server that answers slowly, never, or with replies of the wrong shape.

#include "LoginTestSupport.h"
#include "support/GatewayFixture.h"

#include "core/TFrmReconnect.h"
#include "core/uConst.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Misbehaviour = FakePlatformServer::Misbehaviour;

const QString NoConnection = u"当前未能成功连接到Tollan平台，请检查网络或稍后再试。"_s;

struct SlowServerCase
{
    const char *name;
    Misbehaviour how;
};

void PrintTo(const SlowServerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlowServerTest : public GatewayTest, public ::testing::WithParamInterface<SlowServerCase>
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // Long enough for several trickled bytes: a limit on silence alone would never end those.
        gateway->setCallTimeout(FakePlatformServer::TrickleInterval * 15);
    }
};

TEST_P(SlowServerTest, LogInEndsWithTheConnectionMessage)
{
    server.queueMisbehaviour(FakeRoute::call(u"Login"_s), GetParam().how);
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_TRUE(gateway->SessionKey().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{NoConnection});
    EXPECT_EQ(countOf(u"Login"_s), 1);
}

TEST_P(SlowServerTest, ReadEndsInTheNetworkFailureDialog)
{
    logIn();
    server.queueMisbehaviour(FakeRoute::business(Business), GetParam().how);
    QString shownTitle;
    modals.queue([&shownTitle](QDialog &dialog) {
        shownTitle = dialog.windowTitle();
        dialog.done(0);
    });
    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(shownTitle, u"网络故障"_s);
    EXPECT_FALSE(gateway->UserLogin());
    // Closed without a new log-in: nothing is sent again.
    EXPECT_EQ(countOf(u"GetData"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Gateway, SlowServerTest,
                         ::testing::Values(SlowServerCase{"Silent", Misbehaviour::Silent},
                                           SlowServerCase{"Trickle", Misbehaviour::Trickle}),
                         [](const ::testing::TestParamInfo<SlowServerCase> &caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// ---- log-in replies of the wrong shape ----------------------------------------------------------

struct ShapeCase
{
    const char *name;
    // Makes the reply from a well-formed successful one.
    std::function<RemoteValue(RemoteRecord)> reply;
};

void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

RemoteRecord withField(RemoteRecord record, const QString &name, const RemoteValue &value)
{
    record.insert(name, value);
    return record;
}

class LoginReplyShapeTest : public GatewayTest, public ::testing::WithParamInterface<ShapeCase>
{
protected:
    RemoteRecord goodReply() const
    {
        return FakeReplies::result(true, {{u"SessionKey"_s, u"S-1"_s},
                                          {u"CorpGUID"_s, user.corpGUID},
                                          {u"CorpName"_s, user.corpName},
                                          {u"CorpShortName"_s, user.corpShortName},
                                          {u"UserGUID"_s, user.userGUID},
                                          {u"UserName"_s, user.userName},
                                          {u"UserShowName"_s, user.userShowName},
                                          {u"DefImeName"_s, user.defImeName}})
            .toRecord();
    }
};

// The user is told once that the log-in failed, as after any failed call; nothing of the reply is
// taken.
TEST_P(LoginReplyShapeTest, IsAFailedLogInThatStoresNothing)
{
    const RemoteValue bad = GetParam().reply(goodReply());
    server.queueReply(FakeRoute::call(u"Login"_s), bad);
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_TRUE(gateway->SessionKey().isEmpty());
    EXPECT_TRUE(gateway->CorpGUID.isEmpty());
    EXPECT_TRUE(gateway->CorpAccount.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(countOf(u"Login"_s), 1);
    boxes.clear();

    // The reply-returning log-in answers false too.
    server.queueReply(FakeRoute::call(u"Login"_s), bad);
    RemoteValue reply;
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password, reply));

    // The silent re-login after "E0001" keeps no such session: the network-failure dialog follows,
    // and no message is shown.
    logIn();
    const QString heldKey = gateway->SessionKey();
    server.queueError(FakeRoute::business(Business), u"E0001"_s);
    server.queueReply(FakeRoute::call(u"Login"_s), bad);
    modals.queue([](QDialog &dialog) { dialog.done(0); });
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_EQ(gateway->SessionKey(), heldKey);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, LoginReplyShapeTest,
    ::testing::Values(
        ShapeCase{"IntegerSessionKey",
                  [](RemoteRecord r) { return RemoteValue(withField(r, u"SessionKey"_s, 918273)); }},
        ShapeCase{"EmptySessionKey", [](RemoteRecord r) { return RemoteValue(withField(r, u"SessionKey"_s, u""_s)); }},
        ShapeCase{"NoSessionKey",
                  [](RemoteRecord r) {
                      r.remove(u"SessionKey");
                      return RemoteValue(r);
                  }},
        ShapeCase{"ResultAsText", [](RemoteRecord r) { return RemoteValue(withField(r, u"Result"_s, u"true"_s)); }},
        ShapeCase{"ResultAsNumber", [](RemoteRecord r) { return RemoteValue(withField(r, u"Result"_s, 1)); }},
        ShapeCase{"NoResult",
                  [](RemoteRecord r) {
                      r.remove(u"Result");
                      return RemoteValue(r);
                  }},
        ShapeCase{"UserNameAsArray",
                  [](RemoteRecord r) {
                      return RemoteValue(withField(r, u"UserName"_s, RemoteArray{RemoteValue(u"zhangwei"_s)}));
                  }},
        ShapeCase{"CorpGUIDAsBytes",
                  [](RemoteRecord r) { return RemoteValue(withField(r, u"CorpGUID"_s, QByteArray("\x01\x02", 2))); }},
        ShapeCase{"RefusalWithANumberForMessage",
                  [](RemoteRecord) {
                      return FakeReplies::result(false, {{u"Message"_s, 42}});
                  }},
        ShapeCase{"NotARecord", [](RemoteRecord) { return RemoteValue(u"OK"_s); }},
        // A good log-in reply carrying more than a log-in reply holds is refused as it arrives,
        // before it is decoded: had it been read, the log-in would have succeeded.
        ShapeCase{"GoodButPastTheBound",
                  [](RemoteRecord r) {
                      return RemoteValue(withField(
                          r, u"Notice"_s, QString(qsizetype(TdmRemoteAccess::MaxLoginReplyBytes) + 1024, u'x')));
                  }},
        ShapeCase{"ManyRecords",
                  [](RemoteRecord r) {
                      RemoteArray rows;
                      for (int i = 0; i < 30000; ++i)
                          rows.append(RemoteValue(withField(r, u"Row"_s, i)));
                      return RemoteValue(rows);
                  }}),
    [](const ::testing::TestParamInfo<ShapeCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(GatewayTest, ARefusalWithoutMessageIsStillARefusal)
{
    server.queueReply(FakeRoute::call(u"Login"_s), FakeReplies::result(false));
    EXPECT_FALSE(gateway->UserLoginOperate(user.corp, user.user, user.password));
    // The refusal is shown, with the empty text the server gave.
    EXPECT_EQ(boxes.texts(), QStringList{QString()});
}

// ---- leaving during a hung call -----------------------------------------------------------------

TEST_F(GatewayTest, LeavingTheNetworkFailureDialogDuringAHungLogInEndsTheProcess)
{
    // No time limit in sight: only leaving can end this log-in.
    gateway->setCallTimeout(10min);
    logIn();
    gateway->SetUserLogin(false);
    server.queueMisbehaviour(FakeRoute::call(u"Login"_s), Misbehaviour::Silent);
    bool clickReturned = false;
    modals.queue([this, &clickReturned](QDialog &dialog) {
        auto &reconnect = static_cast<TFrmReconnect &>(dialog);
        // Once the server holds the log-in, the user leaves.
        auto *watch = new QTimer(&reconnect);
        QObject::connect(watch, &QTimer::timeout, &reconnect, [this, watch, &reconnect] {
            if (countOf(u"Login"_s) == 0)
                return;
            watch->stop();
            reconnect.btnClose->click();
        });
        watch->start(5ms);
        reconnect.btnLogin->click();
        clickReturned = true;
        dialog.done(0); // the recorded halt returns; the real one never would
    });
    gateway->Reconnect();
    EXPECT_TRUE(clickReturned);
    ASSERT_EQ(exits.exits().size(), 1);
    EXPECT_EQ(exits.exits()[0].kind, ExitRecorder::Kind::Halt);
    EXPECT_EQ(exits.exits()[0].code, 9999);
    EXPECT_FALSE(gateway->UserLogin());
}

TEST_F(LoginDialogFixture, LeavingDuringAHungLogInEndsTheProgramAndTheLogInNeverCompletes)
{
    // The server would accept the log-in, but only long after the user has left.
    gateway->setCallTimeout(10min);
    server.setDelay(FakeRoute::call(u"Login"_s), 5min, 1);
    TFrmLogin &login = openChecked();
    server.clearRequests();
    auto *watch = new QTimer(&login);
    QObject::connect(watch, &QTimer::timeout, &login, [this, watch, &login] {
        if (countOf(u"Login"_s) == 0)
            return;
        watch->stop();
        login.lblExit->click();
    });
    watch->start(5ms);
    login.edtCorpAccount->setText(Corp);
    login.cbbUserName->setText(user.user);
    login.edtPassword->setText(user.password);
    login.btnLogin->click();

    ASSERT_EQ(exits.exits().size(), 1);
    EXPECT_EQ(exits.exits()[0].kind, ExitRecorder::Kind::Quit);
    EXPECT_EQ(exits.exits()[0].code, 0);
    EXPECT_TRUE(RemoteCallGuard::isQuitting());
    EXPECT_FALSE(gateway->UserLogin());
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(countOf(u"Login"_s), 1);
}

} // namespace
