// Retry keys: the store that runs a key at most once, and the server that answers repeats from it.

#include "FakeRetryKeys.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Outcome = FakeRetryKeys::Outcome;

const QByteArray CallA = QByteArrayLiteral("fingerprint of call A");
const QByteArray CallB = QByteArrayLiteral("fingerprint of call B");

FakeRetryKeys::Reply replyOf(const QByteArray &body)
{
    return {200, body};
}

TEST(FakeRetryKeys, AKeyRunsOnceAndItsRepeatsWaitOrGetTheStoredReply)
{
    FakeRetryKeys keys;
    EXPECT_EQ(keys.begin(u"corp/chenli"_s, u"K1"_s, CallA, 0).outcome, Outcome::Execute);
    EXPECT_EQ(keys.begin(u"corp/chenli"_s, u"K1"_s, CallA, 5).outcome, Outcome::Wait);
    EXPECT_EQ(keys.begin(u"corp/chenli"_s, u"K1"_s, CallB, 5).outcome, Outcome::Mismatch);
    // Keys belong to one company user: another one's equal key is another call.
    EXPECT_EQ(keys.begin(u"corp/wangfang"_s, u"K1"_s, CallA, 5).outcome, Outcome::Execute);

    keys.finish(u"corp/chenli"_s, u"K1"_s, replyOf("first"), 10);
    const FakeRetryKeys::Begin repeat = keys.begin(u"corp/chenli"_s, u"K1"_s, CallA, 20);
    EXPECT_EQ(repeat.outcome, Outcome::Replay);
    EXPECT_EQ(repeat.reply.body, "first");
    EXPECT_EQ(repeat.reply.httpStatus, 200);
    EXPECT_EQ(keys.begin(u"corp/chenli"_s, u"K1"_s, CallB, 20).outcome, Outcome::Mismatch);
    // A second finish (a bug in the caller) never replaces the stored reply.
    keys.finish(u"corp/chenli"_s, u"K1"_s, replyOf("second"), 30);
    EXPECT_EQ(keys.begin(u"corp/chenli"_s, u"K1"_s, CallA, 40).reply.body, "first");
}

TEST(FakeRetryKeys, StoredRepliesAreKeptForTheirTime)
{
    FakeRetryKeys::Limits limits;
    limits.keep = 100ms;
    FakeRetryKeys keys(limits);
    for (int i = 0; i < 2; ++i) {
        const QString key = u"K"_s + QString::number(i);
        ASSERT_EQ(keys.begin(u"u"_s, key, CallA, i).outcome, Outcome::Execute);
        keys.finish(u"u"_s, key, replyOf("r"), i);
    }
    EXPECT_EQ(keys.begin(u"u"_s, u"K0"_s, CallA, 99).outcome, Outcome::Replay);
    EXPECT_EQ(keys.begin(u"u"_s, u"K1"_s, CallA, 100).outcome, Outcome::Replay);
    // K0 finished at 0: its time is up at 100, K1's only at 101.
    EXPECT_EQ(keys.begin(u"u"_s, u"K0"_s, CallA, 100).outcome, Outcome::Execute);
    EXPECT_EQ(keys.size(u"u"_s, 101), 1); // K0 runs again, K1 is gone
}

TEST(FakeRetryKeys, EachUserHasAQuotaAndAFullOneRefusesNewKeysInsteadOfDroppingKeptOnes)
{
    FakeRetryKeys::Limits limits;
    limits.keep = 10min;
    limits.maxKeys = 3;
    limits.maxReplyBytes = 10;
    limits.maxKeysWithoutSession = 2;
    limits.maxReplyBytesWithoutSession = 1000;
    FakeRetryKeys keys(limits);
    const QString chen = u"corp\nchenli"_s;
    const QString wang = u"corp\nwangfang"_s;
    const QString anyone = FakeRetryKeys::withoutSession();
    const auto run = [&](const QString &scope, const QString &key, const QByteArray &reply, qint64 at) {
        const Outcome outcome = keys.begin(scope, key, CallA, at).outcome;
        if (outcome == Outcome::Execute)
            keys.finish(scope, key, replyOf(reply), at);
        return outcome;
    };

    // chenli's write, then a flood of calls without a session: their own small pool fills and
    // refuses, and never touches hers.
    EXPECT_EQ(run(chen, u"W"_s, "saved", 0), Outcome::Execute);
    EXPECT_EQ(run(anyone, u"L1"_s, "s", 1), Outcome::Execute);
    EXPECT_EQ(run(anyone, u"L2"_s, "s", 2), Outcome::Execute);
    EXPECT_EQ(run(anyone, u"L3"_s, "s", 3), Outcome::Full);
    EXPECT_EQ(keys.begin(anyone, u"L1"_s, CallA, 4).outcome, Outcome::Replay);
    // Her own quota: two more keys, a running one counts, and the next is refused, not made room for.
    EXPECT_EQ(run(chen, u"W2"_s, "s", 5), Outcome::Execute);
    EXPECT_EQ(keys.begin(chen, u"W3"_s, CallA, 6).outcome, Outcome::Execute); // still running
    EXPECT_EQ(run(chen, u"W4"_s, "s", 7), Outcome::Full);
    const FakeRetryKeys::Begin repeat = keys.begin(chen, u"W"_s, CallA, 8);
    EXPECT_EQ(repeat.outcome, Outcome::Replay);
    EXPECT_EQ(repeat.reply.body, "saved");
    // Another user is not held back by hers.
    EXPECT_EQ(run(wang, u"W4"_s, "s", 9), Outcome::Execute);
    // Ten minutes after her first write it may go, and a new key fits again.
    const qint64 later = std::chrono::milliseconds(10min).count();
    EXPECT_EQ(run(chen, u"W4"_s, "s", later), Outcome::Execute);
    EXPECT_EQ(keys.begin(chen, u"W2"_s, CallA, later).outcome, Outcome::Replay);

    // The reply bytes are a quota too: a reply that passes it is still kept, the next key waits.
    EXPECT_EQ(run(wang, u"B1"_s, "12345678901", 10), Outcome::Execute);
    EXPECT_EQ(run(wang, u"B2"_s, "1", 11), Outcome::Full);
    EXPECT_EQ(keys.begin(wang, u"B1"_s, CallA, 12).reply.body, "12345678901");
}

TEST(FakeRetryKeys, KeysAreShortVisibleText)
{
    EXPECT_TRUE(FakeRetryKeys::isValidKey(u"8e03978e-40d5-43e8-bc93-6894a57f9324"));
    EXPECT_TRUE(FakeRetryKeys::isValidKey(QString(128, u'k')));
    for (const QString &bad :
         {QString(), QString(129, u'k'), u"two words"_s, u"quo\"te"_s, u"back\\slash"_s, u"tab\there"_s, u"汉字"_s})
        EXPECT_FALSE(FakeRetryKeys::isValidKey(bad)) << bad.toStdString();
}

// --- the server -----------------------------------------------------------------------------------

class RetryKeyServer : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        FakeUser chen;
        chen.corp = u"8620000001"_s;
        chen.user = u"chenli"_s;
        chen.password = u"pw"_s;
        FakeUser wang = chen;
        wang.user = u"wangfang"_s;
        server().addUser(chen);
        server().addUser(wang);
        server().setSessionCheck(true);
        server().setHandler(FakeRoute::business(u"AddPrice"_s), [this](const FakeRequest &) {
            const int run = ++runs;
            return FakeReplies::result(true, {{u"Run"_s, RemoteValue(qint64(run))}});
        });
    }

    QString logIn(const QString &user)
    {
        return login(server(), u"8620000001"_s, user, u"pw"_s).value.value(u"SessionKey").asText();
    }

    static QByteArray addPrice(const QString &sessionKey, const QString &price = u"12.5"_s)
    {
        RemoteFunction call(u"GetData"_s);
        call.setParam(u"BusinessName"_s, u"AddPrice"_s);
        call.setParam(u"Params"_s, QString(u"DataAction=4\r\nPrice="_s + price + u"\r\n"_s));
        call.setParam(u"SessionKey"_s, sessionKey);
        return RemoteCodec::encodeCall(call);
    }

    static QByteArray post(const QByteArray &body, const QByteArray &keyHeader)
    {
        return RawHttpClient::post(u"/$Business"_s, body, keyHeader.isEmpty() ? QByteArray() : keyHeader + "\r\n");
    }

    // Posts on a connection of its own; the decoded run number, 0 for no 200 reply.
    qint64 send(const QByteArray &body, const QByteArray &keyHeader, int *status = nullptr)
    {
        RawHttpClient client(server().port());
        client.send(post(body, keyHeader));
        return runOf(client.read(), status);
    }

    static qint64 runOf(const std::optional<RawResponse> &response, int *status = nullptr)
    {
        if (status)
            *status = response ? response->status : 0;
        if (!response || response->status != 200)
            return 0;
        const RemoteDecoded<RemoteValue> value = RemoteCodec::decodeValue(response->body);
        return value.ok() ? value.value.value(u"Run").toInteger() : 0;
    }

    std::atomic<int> runs{0};
};

TEST_F(RetryKeyServer, ARepeatAfterANewLogInGetsTheFirstReplyAndAnotherUsersKeyRuns)
{
    const QByteArray key = "Idempotency-Key: \"3F2A-1\"";
    server().queueDropReply(FakeRoute::business(u"AddPrice"_s));
    {
        RawHttpClient client(server().port());
        client.send(post(addPrice(logIn(u"chenli"_s)), key));
        EXPECT_TRUE(client.closedWithoutAnswer());
    }
    EXPECT_EQ(runs, 1) << "the dropped call ran";

    // Logged in again: another session, the same user.
    EXPECT_EQ(send(addPrice(logIn(u"chenli"_s)), key), 1);
    EXPECT_EQ(runs, 1);
    // The bare form a person types works the same.
    EXPECT_EQ(send(addPrice(logIn(u"chenli"_s)), "Idempotency-Key: 3F2A-1"), 1);
    EXPECT_EQ(send(addPrice(logIn(u"wangfang"_s)), key), 2);
    // Without a key every call runs.
    EXPECT_EQ(send(addPrice(logIn(u"chenli"_s)), {}), 3);
    EXPECT_EQ(send(addPrice(logIn(u"chenli"_s)), {}), 4);
    EXPECT_EQ(runs, 4);
}

TEST_F(RetryKeyServer, ASessionRefusalRunsAndStoresNothing)
{
    const QByteArray key = "Idempotency-Key: \"K-E0001\"";
    RawHttpClient client(server().port());
    client.send(post(addPrice(u"NOT-A-SESSION"_s), key));
    const std::optional<RawResponse> refused = client.read();
    ASSERT_TRUE(refused.has_value());
    const RemoteDecoded<RemoteValue> value = RemoteCodec::decodeValue(refused->body);
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value.value.errorText(), u"E0001"_s);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(server().retryKeyCount(), 0);

    EXPECT_EQ(send(addPrice(logIn(u"chenli"_s)), key), 1);
    EXPECT_EQ(runs, 1);
}

TEST_F(RetryKeyServer, AKeyUsedForAnotherCallOrNotAKeyIsRefusedUnrun)
{
    const QString session = logIn(u"chenli"_s);
    ASSERT_EQ(send(addPrice(session), "Idempotency-Key: \"K-1\""), 1);
    int status = 0;
    EXPECT_EQ(send(addPrice(session, u"13"_s), "Idempotency-Key: \"K-1\"", &status), 0);
    EXPECT_EQ(status, 422);
    // An empty header or two of them is not one key: refused, never taken for a call without a key.
    for (const QByteArray &bad :
         {QByteArray("Idempotency-Key: \"two words\""), QByteArray("Idempotency-Key: \"\""),
          QByteArray("Idempotency-Key:"), QByteArray("Idempotency-Key: \"K-2\"\r\nIdempotency-Key: \"K-3\""),
          QByteArray("Idempotency-Key: \"K-2\", \"K-3\""), QByteArray("Idempotency-Key: a,b")}) {
        EXPECT_EQ(send(addPrice(session), bad, &status), 0) << bad.toStdString();
        EXPECT_EQ(status, 400);
    }
    EXPECT_EQ(runs, 1);
}

TEST_F(RetryKeyServer, ARepeatArrivingWhileTheFirstRunsWaitsForItsReply)
{
    const QString session = logIn(u"chenli"_s);
    const QByteArray key = "Idempotency-Key: \"K-slow\"";
    server().queueHold(FakeRoute::business(u"AddPrice"_s));
    RawHttpClient first(server().port());
    first.send(post(addPrice(session), key));
    RawHttpClient repeat(server().port());
    repeat.send(post(addPrice(session), key));
    // Both reached the server; neither has run or been answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().requests(FakeRoute::business(u"AddPrice"_s)).size() == 2; }));
    EXPECT_FALSE(repeat.read(50).has_value());
    EXPECT_EQ(runs, 0);

    server().releaseHeld();
    EXPECT_EQ(runOf(first.read()), 1);
    EXPECT_EQ(runOf(repeat.read()), 1);
    EXPECT_EQ(runs, 1);
    // The connections go on serving.
    repeat.send(post(addPrice(session), "Idempotency-Key: \"K-next\""));
    EXPECT_EQ(runOf(repeat.read()), 2);
}

TEST_F(RetryKeyServer, StoredRepliesExpire)
{
    std::atomic<qint64> now{0};
    server().setClock([&now] { return now.load(); });
    FakeRetryKeys::Limits limits;
    limits.keep = 10min;
    server().setRetryKeyLimits(limits);
    const QString session = logIn(u"chenli"_s);
    const QByteArray key = "Idempotency-Key: \"K-old\"";
    ASSERT_EQ(send(addPrice(session), key), 1);
    EXPECT_EQ(server().retryKeyCount(), 1);
    now += std::chrono::milliseconds(10min).count();
    EXPECT_EQ(server().retryKeyCount(), 0);
    EXPECT_EQ(send(addPrice(session), key), 2);
}

TEST_F(RetryKeyServer, AFloodOfKeysWithoutASessionNeverDropsAUsersStoredWrite)
{
    FakeRetryKeys::Limits limits;
    limits.maxKeys = 2;
    limits.maxKeysWithoutSession = 3;
    server().setRetryKeyLimits(limits);
    const QString session = logIn(u"chenli"_s);
    ASSERT_EQ(send(addPrice(session), "Idempotency-Key: \"K-write\""), 1);

    // Calls with keys of their own, more than their pool holds: the pool refuses, nothing else moves.
    // The version check and the log-in still run once the pool is full, with their keys not kept: a
    // full pool must not keep anyone from starting the client and logging in.
    const auto sendWithoutSession = [this](const QString &function, const QByteArray &key) {
        RemoteFunction call(function);
        call.setParam(u"corp"_s, u"8620000001"_s);
        call.setParam(u"user"_s, u"chenli"_s);
        call.setParam(u"pass"_s, u"pw"_s);
        call.setParam(u"Code"_s, u"GS"_s);
        RawHttpClient client(server().port());
        client.send(
            RawHttpClient::post(u"/$System"_s, RemoteCodec::encodeCall(call), "Idempotency-Key: \"" + key + "\"\r\n"));
        const std::optional<RawResponse> response = client.read();
        return response ? response->status : 0;
    };
    QList<int> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.append(sendWithoutSession(u"Login"_s, "L-" + QByteArray::number(i)));
    EXPECT_EQ(statuses, (QList<int>{200, 200, 200, 200, 200}));
    EXPECT_EQ(server().retryKeyCount(), 4); // chenli's write and the pool's three
    EXPECT_EQ(sendWithoutSession(u"CheckUpdate"_s, "U-1"), 200);
    EXPECT_EQ(sendWithoutSession(u"CheckUpdate"_s, "U-2"), 200);
    EXPECT_EQ(server().retryKeyCount(), 4);
    // A registration's upload is a write: its key must be kept, so a full pool refuses it.
    EXPECT_EQ(sendWithoutSession(u"Upload"_s, "R-1"), 503);
    EXPECT_EQ(sendWithoutSession(u"Login"_s, "L-0"), 200); // a kept key's repeat, answered as before

    // The user's repeat still gets the first reply; her quota refuses a third key rather than
    // dropping one, and the refused call never ran.
    EXPECT_EQ(send(addPrice(session), "Idempotency-Key: \"K-write\""), 1);
    ASSERT_EQ(send(addPrice(session), "Idempotency-Key: \"K-second\""), 2);
    int status = 0;
    EXPECT_EQ(send(addPrice(session), "Idempotency-Key: \"K-third\"", &status), 0);
    EXPECT_EQ(status, 503);
    EXPECT_EQ(send(addPrice(session), "Idempotency-Key: \"K-write\""), 1);
    EXPECT_EQ(runs, 2);
    // Another user has a quota of her own.
    EXPECT_EQ(send(addPrice(logIn(u"wangfang"_s)), "Idempotency-Key: \"K-third\""), 3);
}

TEST_F(RetryKeyServer, AnUncheckedSessionKeyHasAScopeOfItsOwnNotThePoolOfCallsWithoutOne)
{
    // Tests turn session checking off and call with keys the server never issued.
    server().setSessionCheck(false);
    FakeRetryKeys::Limits limits;
    limits.maxKeysWithoutSession = 1;
    server().setRetryKeyLimits(limits);
    EXPECT_EQ(send(addPrice(u"NOT-ISSUED"_s), "Idempotency-Key: \"K-1\""), 1);
    EXPECT_EQ(send(addPrice(u"NOT-ISSUED"_s), "Idempotency-Key: \"K-2\""), 2);
    EXPECT_EQ(send(addPrice(u"NOT-ISSUED"_s), "Idempotency-Key: \"K-1\""), 1);
    EXPECT_EQ(send(addPrice(u"ANOTHER"_s), "Idempotency-Key: \"K-1\""), 3);
}

// A log-in may name any "SessionKey"; one the server never issued opens no scope of its own, or
// made-up keys would each be kept apart from the shared pool without bound.
TEST_F(RetryKeyServer, LogInsNamingAKeyNeverIssuedShareThePoolOfCallsWithoutASession)
{
    FakeRetryKeys::Limits limits;
    limits.maxKeysWithoutSession = 3;
    server().setRetryKeyLimits(limits);
    QList<int> statuses;
    for (int i = 0; i < 6; ++i) {
        RemoteFunction call(u"Login"_s);
        call.setParam(u"corp"_s, u"8620000001"_s);
        call.setParam(u"user"_s, u"chenli"_s);
        call.setParam(u"pass"_s, u"pw"_s);
        call.setParam(u"SessionKey"_s, QString(u"NEVER-ISSUED-"_s + QString::number(i)));
        RawHttpClient client(server().port());
        client.send(RawHttpClient::post(u"/$System"_s, RemoteCodec::encodeCall(call),
                                        "Idempotency-Key: \"L-" + QByteArray::number(i) + "\"\r\n"));
        const std::optional<RawResponse> response = client.read();
        statuses.append(response ? response->status : 0);
    }
    EXPECT_EQ(statuses, (QList<int>{200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(server().retryKeyCount(), 3);
}

TEST_F(RetryKeyServer, ARepeatedLogInWithTheSameKeyGetsTheStoredSession)
{
    RemoteFunction call(u"Login"_s);
    call.setParam(u"corp"_s, u"8620000001"_s);
    call.setParam(u"user"_s, u"chenli"_s);
    call.setParam(u"pass"_s, u"pw"_s);
    const auto sessionOf = [&] {
        RawHttpClient client(server().port());
        client.send(RawHttpClient::post(u"/$System"_s, RemoteCodec::encodeCall(call), "Idempotency-Key: \"L-1\"\r\n"));
        const std::optional<RawResponse> response = client.read();
        return response ? RemoteCodec::decodeValue(response->body).value.value(u"SessionKey").asText() : QString();
    };
    const QString first = sessionOf();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(sessionOf(), first);
    EXPECT_NE(logIn(u"chenli"_s), first); // a log-in without that key is a new session
}

} // namespace
