// The client module against servers that answer slowly, never, without end or in a form it did
// not ask for: every call ends, within its time limit, with bounded memory.

#include "FakePlatformServer.h"
#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteCallLimits.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Misbehaviour = FakePlatformServer::Misbehaviour;

class HostileServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoteCallGuard::reset();
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    }
    void TearDown() override
    {
        server.stop();
        RemoteCallGuard::reset();
    }

    std::unique_ptr<RemoteClientModule> getData(const QString &business)
    {
        auto m = std::make_unique<RemoteClientModule>(&manager, server.baseUrl(), RemoteModuleKind::Business);
        m->prepare(u"GetData"_s);
        m->setParam(u"BusinessName"_s, business);
        m->setParam(u"Params"_s, u"DataAction=1\r\n"_s);
        m->setParam(u"SessionKey"_s, u"K-1"_s);
        return m;
    }

    FakePlatformServer server;
    QNetworkAccessManager manager;
};

TEST_F(HostileServerTest, SilentAndTricklingServersEndTheCallAtItsTimeLimit)
{
    struct Case
    {
        const char *name;
        Misbehaviour how;
    };
    const Case cases[] = {{"silent", Misbehaviour::Silent}, {"trickle", Misbehaviour::Trickle}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.queueMisbehaviour(FakeRoute::business(u"GetX"_s), c.how);
        auto call = getData(u"GetX"_s);
        // Several trickled bytes arrive within the limit: a limit on silence alone would never end this.
        call->setTimeout(FakePlatformServer::TrickleInterval * 15);
        const RemoteCallResult result = call->execute();
        EXPECT_EQ(result.status, RemoteCallStatus::TransportFailure);
        EXPECT_TRUE(result.mayHaveReachedServer);
        EXPECT_EQ(result.posts, 1);
        EXPECT_TRUE(result.value.isNull());
        EXPECT_TRUE(result.errorText.contains(u"no reply within 300 ms"_s)) << result.errorText.toStdString();
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST_F(HostileServerTest, EveryCallHasATimeLimitFromTheEnvironmentOrTheDefault)
{
    struct Case
    {
        const char *value; // nullptr: not set
        std::chrono::milliseconds expected;
    };
    const Case cases[] = {
        {nullptr, 60s}, {"5", 5s},    {" 120 ", 120s}, {"0", 60s},        {"-3", 60s},
        {"1.5", 60s},   {"abc", 60s}, {"86401", 60s},  {"86400", 86400s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            qputenv("VARNO_CALL_TIMEOUT", c.value);
        else
            qunsetenv("VARNO_CALL_TIMEOUT");
        EXPECT_EQ(RemoteCallLimits::callTimeout(), c.expected);
        RemoteClientModule module(&manager, server.baseUrl(), RemoteModuleKind::System);
        EXPECT_EQ(module.timeout(), c.expected);
        // Taking the limit away is not possible: zero restores the default.
        module.setTimeout(0ms);
        EXPECT_EQ(module.timeout(), c.expected);
    }
    qunsetenv("VARNO_CALL_TIMEOUT");
}

TEST_F(HostileServerTest, AnEndlessReplyIsAbandonedAtTheCapAndTheConnectionClosed)
{
    constexpr qint64 Cap = 2 * 1024 * 1024;
    server.queueMisbehaviour(FakeRoute::business(u"GetX"_s), Misbehaviour::EndlessChunked);
    auto call = getData(u"GetX"_s);
    call->setMaxReplyBytes(Cap);
    // The peak memory of this process (KiB), before and after.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const RemoteCallResult result = call->execute();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(result.status, RemoteCallStatus::BadReply);
    EXPECT_TRUE(result.mayHaveReachedServer);
    EXPECT_EQ(result.posts, 1);
    EXPECT_TRUE(result.errorText.contains(u"passed the limit of 2097152 bytes"_s)) << result.errorText.toStdString();
    // The client went away, and its memory grew by little more than the cap and the network
    // layer's buffers: a reader without a cap keeps taking until its time limit, gigabytes on loopback.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.openStreams() == 0; }, 10000));
    const qint64 peakGrowthKiB = qint64(after.ru_maxrss) - qint64(before.ru_maxrss);
    EXPECT_LT(peakGrowthKiB, 24 * 1024);
}

TEST_F(HostileServerTest, RepliesBeyondTheCapOrInAContentEncodingAreRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(FakePlatformServer &)> script;
        qint64 cap;
        QString expectedText;
    };
    const QByteArray big = RemoteCodec::encodeValue(RemoteValue(QString(40000, u'字')));
    const Case cases[] = {
        {"deflate-encoded reply",
         [](FakePlatformServer &s) {
             s.queueMisbehaviour(FakeRoute::business(u"GetX"_s), Misbehaviour::ContentEncoded);
         },
         RemoteCallLimits::maxBodyForInflatedLimit(RemoteCodec::DefaultMaxInflatedBytes),
         u"HTTP content encoding \"deflate\""_s},
        {"announced length beyond the cap",
         [&big](FakePlatformServer &s) { s.queueRawReply(FakeRoute::business(u"GetX"_s), big); }, big.size() - 1,
         u"announces %1 bytes"_s.arg(big.size())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.script(server);
        auto call = getData(u"GetX"_s);
        call->setMaxReplyBytes(c.cap);
        const RemoteCallResult result = call->execute();
        EXPECT_EQ(result.status, RemoteCallStatus::BadReply);
        EXPECT_TRUE(result.value.isNull());
        EXPECT_EQ(result.posts, 1);
        EXPECT_TRUE(result.errorText.contains(c.expectedText)) << result.errorText.toStdString();
    }
    // A reply exactly at the cap is taken.
    server.queueRawReply(FakeRoute::business(u"GetX"_s), big);
    auto call = getData(u"GetX"_s);
    call->setMaxReplyBytes(big.size());
    EXPECT_EQ(call->execute().status, RemoteCallStatus::Reply);
}

TEST_F(HostileServerTest, WithoutACapOfItsOwnACallTakesTheLargestBodyThatCanInflateWithinTheDecodersLimit)
{
    // A bare server that announces a body and closes: the announcement alone decides.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    qint64 announce = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = listener.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&announce, socket] {
            const QByteArray seen = socket->property("seen").toByteArray() + socket->readAll();
            socket->setProperty("seen", seen);
            if (!seen.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                          + QByteArray::number(announce) + "\r\n\r\nx");
            socket->disconnectFromHost();
        });
    });
    QUrl url = server.baseUrl();
    url.setPort(listener.serverPort());
    constexpr qint64 DefaultCap = 268698624; // docs/protocol.md, "Response size"
    ASSERT_EQ(RemoteCallLimits::maxBodyForInflatedLimit(RemoteCodec::DefaultMaxInflatedBytes), DefaultCap);
    struct Case
    {
        qint64 announced;
        RemoteCallStatus status;
        bool tooLarge;
    };
    const Case cases[] = {
        {DefaultCap, RemoteCallStatus::TransportFailure, false}, // taken in, then cut short by the server
        {DefaultCap + 1, RemoteCallStatus::BadReply, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.announced);
        announce = c.announced;
        RemoteClientModule module(&manager, url, RemoteModuleKind::System);
        module.prepare(u"Login"_s);
        module.setMaxReposts(0);
        const RemoteCallResult result = module.execute();
        EXPECT_EQ(result.status, c.status) << result.errorText.toStdString();
        EXPECT_EQ(result.replyTooLarge, c.tooLarge);
    }
}

TEST_F(HostileServerTest, TheEncodedReplyIsAValidReplyToAClientThatDecodesHttpEncodings)
{
    // What the refusal above guards against: the network layer's own decoding, left on, turns the
    // encoded body into the reply, whatever size it inflates to.
    server.setHandler(FakeRoute::business(u"GetX"_s), [](const FakeRequest &) { return FakeReplies::result(true); });
    server.queueMisbehaviour(FakeRoute::business(u"GetX"_s), Misbehaviour::ContentEncoded);
    QUrl url = server.baseUrl();
    url.setPath(u"/$Business"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    RemoteFunction call(u"GetData"_s);
    call.setParam(u"BusinessName"_s, u"GetX"_s);
    QNetworkReply *reply = manager.post(request, RemoteCodec::encodeCall(call));
    ASSERT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->rawHeader("Content-Encoding"), QByteArray("deflate"));
    const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(reply->readAll());
    delete reply;
    ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
    EXPECT_TRUE(decoded.value.value(u"Result").toBool());
}

TEST_F(HostileServerTest, TheRequestAsksForNoContentEncoding)
{
    // A bare listener that keeps the request head and closes.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QByteArray head;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = listener.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&head, socket] {
            head += socket->readAll();
            if (head.contains("\r\n\r\n"))
                socket->disconnectFromHost();
        });
    });
    QUrl url = server.baseUrl();
    url.setPort(listener.serverPort());
    RemoteClientModule module(&manager, url, RemoteModuleKind::System);
    module.prepare(u"Login"_s);
    module.setMaxReposts(0);
    module.execute();
    EXPECT_TRUE(head.toLower().contains("\r\naccept-encoding: identity\r\n")) << head.toStdString();
}

TEST_F(HostileServerTest, ALargeBodyIsDecodedOnAWorkerWhileTheCallingThreadKeepsTurning)
{
    QStringList parts;
    for (int i = 0; i < 20000; ++i)
        parts << u"零件%1"_s.arg(i * 7919);
    const RemoteValue large(parts.join(u';'));
    server.queueReply(FakeRoute::business(u"GetX"_s), large);
    ASSERT_GT(RemoteCodec::encodeValue(large).size(), RemoteClientModule::InPlaceDecodeBytes);

    auto call = getData(u"GetX"_s);
    // The decoder holds its work until the calling thread has turned its loop once more: decoding
    // on the calling thread would never see that happen.
    QSemaphore loopTurned;
    std::atomic<bool> sawTurn = false;
    std::atomic<bool> onCallingThread = false;
    QThread *const caller = QThread::currentThread();
    call->setDecodeObserver([&] {
        onCallingThread = QThread::currentThread() == caller;
        if (onCallingThread)
            return;
        QMetaObject::invokeMethod(
            &manager, [&] { loopTurned.release(); }, Qt::QueuedConnection);
        sawTurn = loopTurned.tryAcquire(1, 10000);
    });
    const RemoteCallResult result = call->execute();
    ASSERT_EQ(result.status, RemoteCallStatus::Reply) << result.errorText.toStdString();
    EXPECT_EQ(result.value.toText(), large.toText());
    EXPECT_FALSE(onCallingThread);
    EXPECT_TRUE(sawTurn);

    // A small reply is decoded where it arrives: no thread for every call.
    server.queueReply(FakeRoute::business(u"GetX"_s), RemoteValue(u"short"_s));
    auto small = getData(u"GetX"_s);
    small->setDecodeObserver([&] { onCallingThread = QThread::currentThread() == caller; });
    EXPECT_EQ(small->execute().value.toText(), u"short"_s);
    EXPECT_TRUE(onCallingThread);
}

TEST_F(HostileServerTest, QuittingWhileTheReplyIsTakenAbandonsTheCall)
{
    // Quitting begins once the reply is in, as it is decoded: a large one on a worker while the
    // loop turns, a small one in place; either way the reply is not taken.
    QStringList parts;
    for (int i = 0; i < 20000; ++i)
        parts << u"零件%1"_s.arg(i);
    const struct
    {
        const char *name;
        QString body;
    } cases[]{{"large body", parts.join(u';')}, {"small body", u"short"_s}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        RemoteCallGuard::reset();
        server.queueReply(FakeRoute::business(u"GetX"_s), RemoteValue(row.body));
        auto call = getData(u"GetX"_s);
        call->setDecodeObserver([] { RemoteCallGuard::beginQuitting(); });
        const RemoteCallResult result = call->execute();
        EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
        EXPECT_TRUE(result.value.isNull());
        EXPECT_TRUE(result.mayHaveReachedServer);
        EXPECT_EQ(result.posts, 1);
    }
}

} // namespace
