// The demo company that varno-demo-server serves.

#include "DemoPlatform.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the demo tests: the base SetUp runs first, then DemoPlatform::install is applied to
// server(), so every test below starts against the demo's users and company data.
class DemoServer : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
    }
};

// Logs in with the demo credentials and checks the company fields against
// DemoPlatform::demoCompany(). answer.ok only means the HTTP call returned 200 and the body
// decoded; whether the log-in was accepted is in the reply's Result field.
TEST_F(DemoServer, TheDemoLogInWorks)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    EXPECT_EQ(demo.corpAccount.size(), 10);

    const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password);
    ASSERT_TRUE(answer.ok);
    const RemoteValue &reply = answer.value;
    // If Result is false, the server's Message is printed so the refusal reason shows in the test
    // output.
    ASSERT_TRUE(reply.value(u"Result").toBool()) << reply.value(u"Message").asText().toStdString();
    const DemoCompany company = DemoPlatform::demoCompany();
    EXPECT_EQ(reply.value(u"CorpGUID").asText(), company.corpGUID);
    EXPECT_EQ(reply.value(u"CorpName").asText(), company.corpName);
    EXPECT_EQ(reply.value(u"CorpShortName").asText(), company.corpShortName);
    // The session key and user fields are only checked for being non-empty, because their values
    // are not fixed by the test.
    EXPECT_FALSE(reply.value(u"SessionKey").asText().isEmpty());
    EXPECT_FALSE(reply.value(u"UserGUID").asText().isEmpty());
    EXPECT_FALSE(reply.value(u"UserShowName").asText().isEmpty());
    // Only the presence of DefImeName is checked, since contains() tests the key and not its
    // value.
    EXPECT_TRUE(reply.toRecord().contains(u"DefImeName"));
}

// Each case sends the user name upper-cased. UserName must then equal the name as written in the
// case, showing that the server matches names without regard to case but answers with its own
// spelling.
TEST_F(DemoServer, UserNameIsTheAccountNameAndUserShowNameTheNamePeopleRead)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    struct Case
    {
        QString user, password, shown;
    };
    const Case cases[] = {{demo.user, demo.password, u"陈丽"_s},
                          {u"wangfang"_s, u"demo123"_s, u"王芳"_s},
                          {u"quelp"_s, u"admin123"_s, u"系统管理员"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // Typed in another case, the account comes back as the server keeps it.
        const CallAnswer answer = login(server(), demo.corpAccount, c.user.toUpper(), c.password);
        ASSERT_TRUE(answer.ok);
        ASSERT_TRUE(answer.value.value(u"Result").toBool());
        EXPECT_EQ(answer.value.value(u"UserName").asText(), c.user);
        EXPECT_EQ(answer.value.value(u"UserShowName").asText(), c.shown);
    }
}

// The same GetCompanyInfo read is sent once with the keys spelled as usual and then twice with
// other spellings.
TEST_F(DemoServer, ParamsKeysAreMatchedWithoutRegardToCase)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    const QString key = login(server(), demo.corpAccount, demo.user, demo.password).value.value(u"SessionKey").asText();
    const CallAnswer asSent = getData(server(), u"GetCompanyInfo"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, key);
    ASSERT_TRUE(asSent.ok);
    ASSERT_TRUE(asSent.value.value(u"Result").toBool());
    for (const QStringList &lines :
         {QStringList{u"dataaction=3"_s, u"resultdataset=1"_s}, QStringList{u"DATAACTION=3"_s, u"ResultDataSet=1"_s}}) {
        SCOPED_TRACE(lines.join(u' ').toStdString());
        const CallAnswer answer = getData(server(), u"GetCompanyInfo"_s, lines, key);
        ASSERT_TRUE(answer.ok);
        EXPECT_TRUE(answer.value.value(u"Result").toBool()) << answer.value.value(u"Message").asText().toStdString();
        // The encoded bytes of the two replies are compared, so the whole reply must match, not
        // just Result.
        EXPECT_EQ(RemoteCodec::encodeValue(answer.value), RemoteCodec::encodeValue(asSent.value));
    }
}

// A wrong password is refused inside a normal reply, with ok true, Result false and a message, not
// as an HTTP failure or an error value.
TEST_F(DemoServer, AWrongPasswordIsRefused)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password + u'x');
    ASSERT_TRUE(answer.ok);
    EXPECT_FALSE(answer.value.value(u"Result").toBool());
    EXPECT_FALSE(answer.value.value(u"Message").asText().isEmpty());
}

// An unknown business name gets a record whose Result is false, not an error value like an unknown
// session does.
TEST_F(DemoServer, UnknownBusinessNamesAnswerResultFalse)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    const QString key = login(server(), demo.corpAccount, demo.user, demo.password).value.value(u"SessionKey").asText();
    const CallAnswer answer = getData(server(), u"GetSomethingNotYetServed"_s, {u"DataAction=1"_s}, key);
    ASSERT_TRUE(answer.ok);
    ASSERT_TRUE(answer.value.isRecord());
    EXPECT_FALSE(answer.value.value(u"Result").toBool());
}

// The demo checks sessions as the platform does: a key it never issued, or one left unused past
// the idle limit, gets "E0001"; a key in use stays alive.
TEST_F(DemoServer, OnlyALiveSessionKeyIsServed)
{
    // This is a fake clock shared with the server. It is atomic because the test thread moves it
    // while the server reads it through the lambda. It is installed before the log-in, so the
    // session's last use is stamped on this clock.
    std::atomic<qint64> now{1000};
    server().setClock([&now] { return now.load(); });
    const DemoLogin demo = DemoPlatform::demoLogin();
    const QString key = login(server(), demo.corpAccount, demo.user, demo.password).value.value(u"SessionKey").asText();
    ASSERT_FALSE(key.isEmpty());
    // The idle limit is taken in the same units the clock counts in, so the advances below are
    // exact.
    const qint64 idle = DemoPlatform::SessionIdleLimit.count();
    const auto read = [&](const QString &sessionKey) {
        return getData(server(), u"GetCompanyInfo"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, sessionKey).value;
    };

    struct Case
    {
        const char *what;
        qint64 advance;
        QString sessionKey;
        bool refused;
    };
    // The cases run in order on one accumulating clock. The log-in happens at 1000. Case 4 moves
    // to 1000+idle-1, which is accepted. Case 5 moves to 1000+2·idle-2, which is well past the
    // log-in, so it passes only because case 4's use renewed the key. Case 6 waits exactly idle
    // and is refused, which puts the boundary at idle. Case 7 adds no time and shows that an
    // expired key stays dead.
    const Case cases[] = {
        {"a key never issued", 0, u"5B0C1D2E-0000-4000-8000-000000000000"_s, true},
        {"no key", 0, QString(), true},
        {"the live key", 0, key, false},
        {"the key used again just inside the idle limit", idle - 1, key, false},
        {"the same key again: each use keeps it alive", idle - 1, key, false},
        {"the key left unused for the idle limit", idle, key, true},
        {"a forgotten key does not come back", 0, key, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // now accumulates across cases, so each advance is measured from the previous case's use.
        now += c.advance;
        const RemoteValue reply = read(c.sessionKey);
        if (c.refused) {
            EXPECT_TRUE(reply.isError());
            EXPECT_EQ(reply.errorText(), u"E0001"_s);
        } else {
            EXPECT_TRUE(reply.value(u"Result").toBool());
        }
    }
}

} // namespace
