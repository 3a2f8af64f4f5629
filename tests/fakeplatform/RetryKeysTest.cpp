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

TEST(FakeRetryKeys, StoredRepliesAreBoundedInTimeNumberAndBytes)
{
    struct Case
    {
        const char *what;
        FakeRetryKeys::Limits limits;
        QList<QByteArray> replies; // finished in order as keys K0, K1, ... at times 0, 1, ...
        qint64 askAt;
        QList<Outcome> expected; // of asking each key again at askAt
    };
    const auto limits = [](std::chrono::milliseconds keep, qsizetype maxKeys, qint64 maxBytes) {
        FakeRetryKeys::Limits l;
        l.keep = keep;
        l.maxKeys = maxKeys;
        l.maxReplyBytes = maxBytes;
        return l;
    };
    const Case cases[] = {
        {"kept until the time is up", limits(100ms, 10, 1000), {"a", "b"}, 100, {Outcome::Execute, Outcome::Replay}},
        {"every key inside the time", limits(100ms, 10, 1000), {"a", "b"}, 99, {Outcome::Replay, Outcome::Replay}},
        {"the oldest go past the number",
         limits(1h, 2, 1000),
         {"a", "b", "c"},
         5,
         {Outcome::Execute, Outcome::Replay, Outcome::Replay}},
        {"the oldest go past the bytes",
         limits(1h, 10, 10),
         {"123456", "123456"},
         5,
         {Outcome::Execute, Outcome::Replay}},
        {"the newest stays even alone past the bytes",
         limits(1h, 10, 10),
         {"1", "123456789012"},
         5,
         {Outcome::Execute, Outcome::Replay}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeRetryKeys keys(c.limits);
        for (qsizetype i = 0; i < c.replies.size(); ++i) {
            const QString key = u"K"_s + QString::number(i);
            ASSERT_EQ(keys.begin(u"u"_s, key, CallA, i).outcome, Outcome::Execute);
            keys.finish(u"u"_s, key, replyOf(c.replies[i]), i);
        }
        for (qsizetype i = 0; i < c.replies.size(); ++i)
            EXPECT_EQ(keys.begin(u"u"_s, u"K"_s + QString::number(i), CallA, c.askAt).outcome, c.expected[i]) << i;
        EXPECT_LE(keys.storedBytes(), qMax<qint64>(c.limits.maxReplyBytes, c.replies.constLast().size()));
    }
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
    for (const QByteArray &bad : {QByteArray("Idempotency-Key: \"two words\""), QByteArray("Idempotency-Key: \"\"")}) {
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

} // namespace
