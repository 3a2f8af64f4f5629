// The client module against the fake platform server over real loopback HTTP.

#include "platform/remote/client/RemoteClientModule.h"
#include "FakePlatformServer.h"
#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A port nobody listens on: bound for a moment, then released.
quint16 unusedPort()
{
    // Port 0 makes the system pick a free port. A failed listen returns 0, which every caller
    // rejects with ASSERT_NE. Once closed, nothing listens on the port, so a connect to it is
    // expected to be refused.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Only scheme, host and port are set, so the URL has no path.
QUrl loopback(quint16 port)
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port);
    return url;
}

class RemoteClientTest : public ::testing::Test
{
protected:
    // RemoteCallGuard state outlives a single test, since some tests call beginQuitting and never
    // undo it. Resetting before start keeps a quit or refusal from an earlier test from cancelling
    // this test's calls.
    void SetUp() override
    {
        RemoteCallGuard::reset();
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    }
    // The server is stopped first, then the guard is reset again, so a test that began quitting
    // leaves nothing behind.
    void TearDown() override
    {
        server.stop();
        RemoteCallGuard::reset();
    }

    // Every module made here shares the fixture's manager, so one call can leave a kept-alive
    // connection that the next call in the same test reuses.
    std::unique_ptr<RemoteClientModule> module(RemoteModuleKind kind)
    {
        return std::make_unique<RemoteClientModule>(&manager, server.baseUrl(), kind);
    }

    // A business read as the screens send it.
    std::unique_ptr<RemoteClientModule> getData(const QString &business, const QString &params)
    {
        // Parameters are set in the order BusinessName, Params, SessionKey, and the round-trip
        // test checks that the server sees this exact order. Params is a list of name=value lines,
        // each ending in CRLF.
        auto m = module(RemoteModuleKind::Business);
        m->prepare(u"GetData"_s);
        m->setParam(u"BusinessName"_s, business);
        m->setParam(u"Params"_s, params);
        m->setParam(u"SessionKey"_s, u"K-1"_s);
        return m;
    }

    // Members are destroyed in reverse order, so the manager goes before the server, which
    // TearDown has already stopped.
    FakePlatformServer server;
    QNetworkAccessManager manager;
};

TEST_F(RemoteClientTest, BusinessCallRoundTripKeepsParameterOrderAndReturnsTheRecord)
{
    // Two columns: a text column of width 20 and an integer column with width 0. Then one row is
    // added, a text cell followed by an integer cell.
    RemoteDataSetBuilder builder({{u"PartNo"_s, FieldType::Text, 20}, {u"Qty"_s, FieldType::Integer, 0}});
    builder.addText(u"刹车片"_s);
    builder.addInteger(4);
    const RemoteDataSet table = builder.finish();
    // The handler returns one data set. The client is expected to expose it as "Dataset0" next to
    // a true "Result".
    server.setHandler(FakeRoute::business(u"GetPartList"_s),
                      [table](const FakeRequest &) { return FakeReplies::dataSets({table}); });

    auto call = getData(u"GetPartList"_s, u"DataAction=1\r\nResultDataset=1\r\nPartNo=BP-01\r\n"_s);
    const RemoteCallResult result = call->execute();

    // A decoded reply on the first post gives status Reply and a posts count of 1.
    ASSERT_EQ(result.status, RemoteCallStatus::Reply) << result.errorText.toStdString();
    EXPECT_EQ(result.posts, 1);
    EXPECT_TRUE(result.value.value(u"Result").toBool());
    EXPECT_EQ(result.value.value(u"Dataset0").toDataSet(), table);

    ASSERT_EQ(server.requestCount(), 1);
    const FakeRequest seen = server.lastRequest();
    EXPECT_EQ(seen.modulePath, u"/$Business"_s);
    EXPECT_EQ(seen.function, u"GetData"_s);
    // names() keeps insertion order, so this also checks that the codec does not sort or regroup
    // parameters.
    EXPECT_EQ(seen.params.names(), (QStringList{u"BusinessName"_s, u"Params"_s, u"SessionKey"_s}));
    // The Params text ends in CRLF, yet only three lines arrive. The trailing separator yields no
    // empty fourth line.
    EXPECT_EQ(seen.paramsLines, (QStringList{u"DataAction=1"_s, u"ResultDataset=1"_s, u"PartNo=BP-01"_s}));
    EXPECT_EQ(seen.sessionKey, u"K-1"_s);
}

TEST_F(RemoteClientTest, TypedParametersArriveIntactOnTheSystemModule)
{
    auto m = module(RemoteModuleKind::System);
    m->prepare(u"Upload"_s);
    m->setParam(u"FileName"_s, u"报价单.xlsx"_s);
    // Five billion is outside the 32-bit range, so the value only survives if the parameter is
    // carried as a 64-bit integer.
    m->setParam(u"Size"_s, qint64(5'000'000'000));
    // The explicit length 3 keeps the embedded zero byte; built from the char pointer alone, the
    // array would stop at that zero.
    m->setParam(u"Blob"_s, QByteArray("\x00\x01\xff", 3));
    m->setParam(u"Price"_s, Currency::fromUnits(123456));
    ASSERT_TRUE(m->execute().isReply());

    const FakeRequest seen = server.lastRequest();
    EXPECT_EQ(seen.modulePath, u"/$System"_s);
    // This compares the whole decoded parameter list with the module's own, so names, order, types
    // and values must all match.
    EXPECT_EQ(seen.params, m->call().params());
}

TEST_F(RemoteClientTest, PrepareClearsEarlierParametersAndSettingAgainReplacesInPlace)
{
    auto m = module(RemoteModuleKind::Business);
    m->prepare(u"GetData"_s);
    m->setParam(u"Stale"_s, u"x"_s);
    // The second prepare drops "Stale", and the server later sees only two names.
    m->prepare(u"GetData"_s);
    m->setParam(u"BusinessName"_s, u"A"_s);
    m->setParam(u"Params"_s, u"DataAction=1\r\n"_s);
    m->setParam(u"businessname"_s, u"B"_s); // same name, other case: replaced where it stands
    EXPECT_EQ(m->param(u"BusinessName").asText(), u"B"_s);
    ASSERT_TRUE(m->execute().isReply());

    const FakeRequest seen = server.lastRequest();
    // The replaced parameter keeps its first spelling and its first position. Only its value
    // changed to "B".
    EXPECT_EQ(seen.params.names(), (QStringList{u"BusinessName"_s, u"Params"_s}));
    EXPECT_EQ(seen.businessName, u"B"_s);
}

TEST_F(RemoteClientTest, ErrorValuesAreRepliesNotFailures)
{
    // Two error codes and one non-ASCII message, to check that any text comes back unchanged.
    const QString texts[] = {u"E0001"_s, u"E9999"_s, u"数据库连接失败"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        server.queueError(FakeRoute::business(u"GetX"_s), text);
        const RemoteCallResult result = getData(u"GetX"_s, u"DataAction=1\r\n"_s)->execute();
        // An error value is still a decoded reply, so status stays Reply, isErrorReply tells it
        // apart, and posts stays at 1 (no repost).
        ASSERT_EQ(result.status, RemoteCallStatus::Reply);
        EXPECT_TRUE(result.isErrorReply());
        EXPECT_EQ(result.value.errorText(), text);
        EXPECT_EQ(result.posts, 1);
    }
}

// A call the server read and then lost the connection on may have run there: reporting it is
// the only safe answer. Over a kept-alive connection the network layer would re-send the request
// on its own if it were allowed to rewind the body; it must not be.
TEST_F(RemoteClientTest, DropAfterTheServerReadTheCallIsReportedAndNeverReposted)
{
    // The same drop is checked first on a fresh connection, then on one a successful call left
    // open.
    for (const bool warmConnection : {false, true}) {
        SCOPED_TRACE(warmConnection ? "over a kept-alive connection" : "over a fresh connection");
        // Clearing per iteration keeps the first pass's requests out of the second pass's counts.
        server.clearRequests();
        if (warmConnection) {
            // This call succeeds and leaves a connection the shared manager can reuse for
            // SaveOrder.
            ASSERT_TRUE(getData(u"Warm"_s, u"DataAction=0\r\n"_s)->execute().isReply());
        }
        const qsizetype before = server.requestCount();

        // The server is scripted to drop the connection on SaveOrder after reading the request.
        server.queueDrop(FakeRoute::business(u"SaveOrder"_s), 3);
        const RemoteCallResult result = getData(u"SaveOrder"_s, u"DataAction=2\r\nResultDataset=0\r\n"_s)->execute();

        // The call reached the server, so the result is a transport failure flagged as possibly
        // run, with exactly one post.
        EXPECT_EQ(result.status, RemoteCallStatus::TransportFailure);
        EXPECT_TRUE(result.mayHaveReachedServer);
        EXPECT_EQ(result.posts, 1);
        // Only one SaveOrder request is at the server, which shows the network layer did not
        // silently send it again either.
        EXPECT_EQ(server.requests(FakeRoute::business(u"SaveOrder"_s)).size(), 1);
        EXPECT_EQ(server.requestCount(), before + 1);
        // Leftover scripting is removed so the next pass's warm call and the final call are not
        // dropped.
        server.clearScript();
    }
    // The manager is still usable afterwards.
    EXPECT_TRUE(getData(u"After"_s, u"DataAction=0\r\n"_s)->execute().isReply());
}

TEST_F(RemoteClientTest, RefusedConnectionIsRepostedAtMostTwice)
{
    const quint16 port = unusedPort();
    ASSERT_NE(port, 0);
    RemoteClientModule m(&manager, loopback(port), RemoteModuleKind::Business);
    m.prepare(u"GetData"_s);
    m.setParam(u"BusinessName"_s, u"GetX"_s);
    int observed = 0;
    // The observer is called before each repost with the failure that caused it. A refusal never
    // reached the server, so mayHaveReachedServer must be false there.
    m.setRepostObserver([&](const RemoteCallResult &failure) {
        ++observed;
        EXPECT_FALSE(failure.mayHaveReachedServer);
    });

    const RemoteCallResult result = m.execute();
    EXPECT_EQ(result.status, RemoteCallStatus::TransportFailure);
    EXPECT_FALSE(result.mayHaveReachedServer);
    // One first post plus two reposts gives 3 posts, and the observer ran twice.
    EXPECT_EQ(result.posts, 3);
    EXPECT_EQ(observed, 2);
    EXPECT_TRUE(result.errorText.contains(u"refused"_s)) << result.errorText.toStdString();

    // With no reposts allowed, only the first post is made.
    m.setMaxReposts(0);
    EXPECT_EQ(m.execute().posts, 1);
}

TEST_F(RemoteClientTest, RepostAfterARefusedConnectionReachesTheServerOnce)
{
    const quint16 port = unusedPort();
    ASSERT_NE(port, 0);
    // The late server is not started yet, so the first post is refused.
    FakePlatformServer late;
    RemoteClientModule m(&manager, loopback(port), RemoteModuleKind::Business);
    m.prepare(u"GetData"_s);
    m.setParam(u"BusinessName"_s, u"GetX"_s);
    // Before the repost, the observer starts the late server on the very port that refused. The
    // second post then lands there.
    m.setRepostObserver([&](const RemoteCallResult &) {
        if (!late.isRunning()) {
            ASSERT_TRUE(late.start(port)) << late.errorString().toStdString();
        }
    });

    const RemoteCallResult result = m.execute();
    ASSERT_EQ(result.status, RemoteCallStatus::Reply) << result.errorText.toStdString();
    EXPECT_EQ(result.posts, 2);
    ASSERT_EQ(late.requestCount(), 1);
    // The repost carries the module's call key, so the server can match it to the same logical
    // call.
    EXPECT_EQ(late.lastRequest().retryKey, m.callKey());
}

// Every attempt of one logical call carries its one retry key, so the server runs it once however
// often the reply is lost; a new call gets a new key and runs again, even with the same body.
TEST_F(RemoteClientTest, OneRetryKeyPerLogicalCall)
{
    int runs = 0;
    // The handler runs on the server's thread, and runs counts how often the server actually
    // executed AddPrice.
    server.setHandler(FakeRoute::business(u"AddPrice"_s), [&runs](const FakeRequest &) {
        ++runs; // the server's thread only
        return FakeReplies::result(true, {{u"Runs"_s, RemoteValue(qint64(runs))}});
    });
    // The server runs the call but the reply is lost, so the client sees a transport failure after
    // the work was done.
    server.queueDropReply(FakeRoute::business(u"AddPrice"_s));
    const auto m = getData(u"AddPrice"_s, u"DataAction=4\r\nResultDataset=0\r\n"_s);
    const QString firstKey = m->callKey();
    EXPECT_FALSE(QUuid::fromString(firstKey).isNull()) << firstKey.toStdString();

    EXPECT_EQ(m->execute().status, RemoteCallStatus::TransportFailure);
    // Executing again without prepare reuses the key. The server answers from the first run
    // instead of running a second time, so Runs stays 1.
    const RemoteCallResult repeat = m->execute();
    ASSERT_TRUE(repeat.isReply()) << repeat.errorText.toStdString();
    EXPECT_EQ(repeat.value.value(u"Runs").toInteger(), 1) << "the stored reply of the first run";
    EXPECT_EQ(m->callKey(), firstKey);

    // A new prepare starts a new logical call with a new key, even though the parameters are the
    // same.
    m->prepare(u"GetData"_s);
    m->setParam(u"BusinessName"_s, u"AddPrice"_s);
    m->setParam(u"Params"_s, u"DataAction=4\r\nResultDataset=0\r\n"_s);
    m->setParam(u"SessionKey"_s, u"K-1"_s);
    EXPECT_NE(m->callKey(), firstKey);
    ASSERT_TRUE(m->execute().isReply());

    const auto sent = server.requests(FakeRoute::business(u"AddPrice"_s));
    // There are three requests: the first post and the repeat share firstKey, and the third has
    // the new key. Only two runs happened, because the repeat was served from the stored reply.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].retryKey, firstKey);
    EXPECT_EQ(sent[1].retryKey, firstKey);
    EXPECT_EQ(sent[2].retryKey, m->callKey());
    EXPECT_EQ(runs, 2);
}

// Servers keep keys for a limited time: past it, a call that may have run is not sent again.
TEST_F(RemoteClientTest, ARepeatPastTheRepeatWindowIsNotSent)
{
    server.queueDropReply(FakeRoute::business(u"AddPrice"_s));
    const auto m = getData(u"AddPrice"_s, u"DataAction=4\r\n"_s);
    ASSERT_EQ(m->execute().status, RemoteCallStatus::TransportFailure);
    // The window is set to zero after a failure that may have run, so any repeat now falls outside
    // it.
    m->setRepeatWindow(0ms);

    // The repeat is refused before posting: status Cancelled, 0 posts, and still one request at
    // the server.
    const RemoteCallResult late = m->execute();
    EXPECT_EQ(late.status, RemoteCallStatus::Cancelled);
    EXPECT_EQ(late.posts, 0);
    EXPECT_EQ(server.requests(FakeRoute::business(u"AddPrice"_s)).size(), 1);

    // A call that never reached the server is not held to the window.
    const quint16 port = unusedPort();
    ASSERT_NE(port, 0);
    // This second module targets a port where nothing listens, and no reposts are allowed, so each
    // execute is exactly one refused post.
    RemoteClientModule refused(&manager, loopback(port), RemoteModuleKind::Business);
    refused.prepare(u"GetData"_s);
    refused.setMaxReposts(0);
    ASSERT_FALSE(refused.execute().mayHaveReachedServer);
    refused.setRepeatWindow(0ms);
    // A refused call never reached the server, so the zero window does not stop it. It is posted
    // once more and fails again.
    const RemoteCallResult again = refused.execute();
    EXPECT_EQ(again.status, RemoteCallStatus::TransportFailure);
    EXPECT_EQ(again.posts, 1);
}

TEST_F(RemoteClientTest, UnreadableRepliesAreBadRepliesNotTransportFailures)
{
    // Each case pairs a reply body and HTTP status with text the error message must contain.
    struct Case
    {
        const char *name;
        QByteArray body;
        int httpStatus;
        QString expectedText;
    };
    // The cases are plain bytes, an empty body, compressed bytes that decode to no value, a valid
    // encoded value missing its last 3 bytes, and a valid value sent with status 500.
    const Case cases[] = {
        {"not compressed", QByteArray("plain text, not a value"), 200, u"could not be read"_s},
        {"empty body", QByteArray(), 200, u"could not be read"_s},
        {"compressed garbage", RemoteCodec::compress("\xff\xfe\x00garbage"), 200, u"could not be read"_s},
        {"truncated value", RemoteCodec::encodeValue(RemoteValue(u"a long enough text value"_s)).chopped(3), 200,
         u"could not be read"_s},
        {"server error status", RemoteCodec::encodeValue(RemoteValue(true)), 500, u"HTTP 500"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.queueRawReply(FakeRoute::business(u"GetX"_s), c.body, c.httpStatus);
        const RemoteCallResult result = getData(u"GetX"_s, u"DataAction=1\r\n"_s)->execute();
        // A reply arrived, so every case is BadReply rather than TransportFailure. The value stays
        // null and nothing is reposted.
        EXPECT_EQ(result.status, RemoteCallStatus::BadReply);
        EXPECT_TRUE(result.value.isNull());
        // The request was read by the server in each case, so it may have run there.
        EXPECT_TRUE(result.mayHaveReachedServer);
        EXPECT_EQ(result.posts, 1);
        EXPECT_TRUE(result.errorText.contains(c.expectedText)) << result.errorText.toStdString();
    }
}

TEST_F(RemoteClientTest, OptionalTimeoutEndsTheWaitAsATransportFailureWithoutRepost)
{
    // The server holds its answer for 30 s, well past the 2000 ms timeout set below.
    server.setDelay(FakeRoute::business(u"Slow"_s), 30s);
    auto call = getData(u"Slow"_s, u"DataAction=1\r\n"_s);
    // Long enough for the request to reach the server on a loaded machine, far shorter than the delay.
    call->setTimeout(2000ms);
    const RemoteCallResult result = call->execute();
    // The timeout counts as a transport failure that may have reached the server, so it is not
    // reposted.
    EXPECT_EQ(result.status, RemoteCallStatus::TransportFailure);
    EXPECT_TRUE(result.mayHaveReachedServer);
    EXPECT_EQ(result.posts, 1);
    // The error text carries the timeout in milliseconds, here 2000.
    EXPECT_TRUE(result.errorText.contains(u"no reply within 2000 ms"_s)) << result.errorText.toStdString();
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RemoteClientTest, NoCallStartsOnceQuittingBegan)
{
    // Quitting is set before any call. TearDown's reset clears it for later tests.
    RemoteCallGuard::beginQuitting();
    const RemoteCallResult result = getData(u"GetX"_s, u"DataAction=1\r\n"_s)->execute();
    EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
    EXPECT_EQ(result.posts, 0);
    EXPECT_FALSE(result.mayHaveReachedServer);
    EXPECT_EQ(server.requestCount(), 0);
    // Not even a connection is opened, so the cancel happens before any network work.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(RemoteClientTest, ARefusalScopeStopsCallsOfItsOwnThreadOnlyAndOnlyWhileItLives)
{
    // The handler returns an empty list of data sets, so an allowed call gets a normal reply.
    server.setHandler(FakeRoute::business(u"GetX"_s), [](const FakeRequest &) { return FakeReplies::dataSets({}); });
    const QUrl url = server.baseUrl();
    RemoteCallResult refused;
    RemoteCallResult elsewhere;
    {
        // A Refusal lasts as long as its scope. The nested one ends first, and outer still
        // refuses.
        const RemoteCallGuard::Refusal outer;
        {
            const RemoteCallGuard::Refusal nested;
        }
        // Still refused after an inner scope ended: the scopes nest.
        refused = getData(u"GetX"_s, u"DataAction=1\r\n"_s)->execute();
        // refusesCalls reports the current thread's state, here true.
        EXPECT_TRUE(RemoteCallGuard::refusesCalls());
        // Another thread's calls go on meanwhile.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            QNetworkAccessManager own;
            RemoteClientModule m(&own, url, RemoteModuleKind::Business);
            m.prepare(u"GetData"_s);
            m.setParam(u"BusinessName"_s, u"GetX"_s);
            elsewhere = m.execute();
        }));
        worker->start();
        // qWaitFor keeps this thread's event loop running while it polls, giving up after 10000
        // ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    }
    // Only the call made under the refusal on this thread was cancelled unsent. The worker's call
    // got a reply.
    EXPECT_EQ(refused.status, RemoteCallStatus::Cancelled);
    EXPECT_EQ(refused.posts, 0);
    EXPECT_FALSE(refused.mayHaveReachedServer);
    EXPECT_EQ(elsewhere.status, RemoteCallStatus::Reply) << elsewhere.errorText.toStdString();
    // With the outer scope gone, this thread's calls are allowed again.
    EXPECT_FALSE(RemoteCallGuard::refusesCalls());
    EXPECT_EQ(getData(u"GetX"_s, u"DataAction=1\r\n"_s)->execute().status, RemoteCallStatus::Reply);
    // The server saw two GetX requests, from the worker and from the call just above. The refused
    // call never arrived.
    EXPECT_EQ(server.requests(FakeRoute::business(u"GetX"_s)).size(), 2);
}

TEST_F(RemoteClientTest, QuittingFromAnotherThreadEndsAWaitingCall)
{
    // The server thread asks to quit as soon as it has the call, and holds its answer back.
    server.setDelay(FakeRoute::business(u"Slow"_s), 30s);
    // beginQuitting runs on the server's thread while the client thread is waiting. The waiting
    // call still ends as Cancelled, even though it may have run.
    server.setHandler(FakeRoute::business(u"Slow"_s), [](const FakeRequest &) {
        RemoteCallGuard::beginQuitting();
        return FakeReplies::result(true);
    });
    const RemoteCallResult result = getData(u"Slow"_s, u"DataAction=1\r\n"_s)->execute();
    // A cancelled wait returns no value, with one post already made.
    EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
    EXPECT_TRUE(result.value.isNull());
    EXPECT_TRUE(result.mayHaveReachedServer);
    EXPECT_EQ(result.posts, 1);
}

TEST_F(RemoteClientTest, EndingTheEventLoopFromOutsideCancelsTheWaitingCall)
{
    server.setDelay(FakeRoute::business(u"Slow"_s), 30s);
    auto call = getData(u"Slow"_s, u"DataAction=1\r\n"_s);
    RemoteCallResult result;
    RemoteCallResult afterExit;
    bool returned = false;
    // A zero-delay timer runs the calls inside the exec() started below, so execute's own wait
    // runs nested in that event loop.
    QTimer::singleShot(0, [&] {
        result = call->execute();
        // This thread was told to exit and has not left exec() yet: a new call is not sent.
        afterExit = call->execute();
        returned = true;
    });
    QTimer poll;
    // Every millisecond the timer checks whether the request has reached the server. Once it has,
    // the event loop is told to exit.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.requestCount() >= 1)
            QCoreApplication::exit(0); // ends the nested wait and this exec() alike
    });
    // The interval is 1 ms, so the exit follows the server's receipt closely.
    poll.start(1);
    QCoreApplication::exec();
    poll.stop();

    // returned is only set after both execute calls in the lambda came back.
    ASSERT_TRUE(returned);
    EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
    EXPECT_TRUE(result.value.isNull());
    EXPECT_EQ(result.posts, 1);
    EXPECT_EQ(afterExit.status, RemoteCallStatus::Cancelled);
    // The second call is cancelled without posting, because the thread already has an exit
    // pending.
    EXPECT_EQ(afterExit.posts, 0);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RemoteClientTest, DeletingTheManagerDuringACallAbandonsIt)
{
    server.setDelay(FakeRoute::business(u"Slow"_s), 30s);
    // The manager is allocated on the heap so the timer can delete it in the middle of the call.
    auto *own = new QNetworkAccessManager;
    RemoteClientModule m(own, server.baseUrl(), RemoteModuleKind::Business);
    m.prepare(u"GetData"_s);
    m.setParam(u"BusinessName"_s, u"Slow"_s);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer fires inside execute's wait and deletes the manager once the server has the
        // request.
        if (own && server.requestCount() >= 1) {
            delete own;
            own = nullptr;
        }
    });
    poll.start(1);
    const RemoteCallResult result = m.execute();
    EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
    EXPECT_EQ(result.posts, 1);
    // This confirms the deletion happened during the call, not after it.
    EXPECT_EQ(own, nullptr);
    // On the normal path own is null and delete does nothing. If the timer never fired, this frees
    // the manager.
    delete own;
}

TEST_F(RemoteClientTest, WorkerThreadCallsWithItsOwnManager)
{
    // The handler echoes the UserID line from Params, which shows the worker's Params arrived
    // intact.
    server.setHandler(FakeRoute::business(u"VLK_GetMsg"_s), [](const FakeRequest &r) {
        return FakeReplies::result(true, {{u"Echo"_s, r.paramsValue(u"UserID"_s)}});
    });
    const QUrl url = server.baseUrl();
    RemoteCallResult result;
    // The call runs entirely on the worker thread with a manager created there. The result is read
    // only after the thread has finished.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QNetworkAccessManager own;
        RemoteClientModule m(&own, url, RemoteModuleKind::Business);
        m.prepare(u"GetData"_s);
        m.setParam(u"BusinessName"_s, u"VLK_GetMsg"_s);
        m.setParam(u"Params"_s, u"DataAction=1\r\nUserID=U7\r\n"_s);
        result = m.execute();
    }));
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    ASSERT_EQ(result.status, RemoteCallStatus::Reply) << result.errorText.toStdString();
    EXPECT_EQ(result.value.value(u"Echo").asText(), u"U7"_s);
}

TEST_F(RemoteClientTest, QuittingEndsACallWaitingOnAWorkerThread)
{
    server.setDelay(FakeRoute::business(u"Slow"_s), 30s);
    const QUrl url = server.baseUrl();
    RemoteCallResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QNetworkAccessManager own;
        RemoteClientModule m(&own, url, RemoteModuleKind::Business);
        m.prepare(u"GetData"_s);
        m.setParam(u"BusinessName"_s, u"Slow"_s);
        result = m.execute();
    }));
    worker->start();
    // Waiting until the server has the request means quitting hits a call that is already waiting,
    // not one that has not started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() >= 1; }, 10000));
    // beginQuitting on the main thread ends the wait on the worker thread.
    RemoteCallGuard::beginQuitting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    EXPECT_EQ(result.status, RemoteCallStatus::Cancelled);
    EXPECT_EQ(result.posts, 1);
}

TEST_F(RemoteClientTest, ModulePathsFollowTheKind)
{
    EXPECT_EQ(remoteModulePath(RemoteModuleKind::System), u"/$System"_s);
    EXPECT_EQ(remoteModulePath(RemoteModuleKind::Business), u"/$Business"_s);
    // The numeric values of the kinds are pinned to 0 and 1.
    EXPECT_EQ(int(RemoteModuleKind::System), 0);
    EXPECT_EQ(int(RemoteModuleKind::Business), 1);
    // A module's URL gets its path from the kind, while the base URL's host and port stay as
    // given.
    EXPECT_EQ(module(RemoteModuleKind::Business)->url().path(), u"/$Business"_s);
}

} // namespace

namespace {

// What the wait hook saw: the calls waiting now, and how many waits began and on which thread.
struct WaitLog
{
    // waiting is the number of waits begun and not yet ended, and it must be back to 0 afterwards.
    int waiting = 0;
    int begun = 0;
    int ended = 0;
    // thread records the thread on which the last wait began.
    QThread *thread = nullptr;
    // requestsAtBegin is -1 until a wait begins.
    qsizetype requestsAtBegin = -1;
    // The hook lambdas capture nothing, so they reach the server through this pointer.
    const FakePlatformServer *server = nullptr;
};
// This is global so the captureless hook lambdas can write to it.
WaitLog waitLog;

} // namespace

TEST_F(RemoteClientTest, TheWaitHookIsToldAroundEveryWaitOfEveryPost)
{
    // The log is reset at the start so counts from anything earlier do not leak into the test.
    waitLog = WaitLog{};
    waitLog.server = &server;
    // The begin hook returns a token, and the end hook receives that same token back, as the check
    // inside it confirms.
    RemoteClientModule::setWaitHook({[]() -> void * {
                                         ++waitLog.waiting;
                                         ++waitLog.begun;
                                         waitLog.thread = QThread::currentThread();
                                         waitLog.requestsAtBegin = waitLog.server->requestCount();
                                         return &waitLog;
                                     },
                                     [](void *token) {
                                         // The token passed to the end hook must be the one the
                                         // begin hook returned.
                                         EXPECT_EQ(token, &waitLog);
                                         --waitLog.waiting;
                                         ++waitLog.ended;
                                     }});
    // The connection drops once the request was read: one post (never repeated), one wait.
    server.queueDrop(FakeRoute::business(u"ReadOrder"_s), 1);
    auto call = getData(u"ReadOrder"_s, u"DataAction=2\r\n"_s);
    const RemoteCallResult result = call->execute();
    // The hook is cleared right after the call, so later calls here and in other tests leave
    // waitLog alone.
    RemoteClientModule::setWaitHook({});

    EXPECT_EQ(result.status, RemoteCallStatus::TransportFailure);
    EXPECT_EQ(result.posts, 1);
    EXPECT_EQ(waitLog.begun, 1);
    EXPECT_EQ(waitLog.ended, 1);
    EXPECT_EQ(waitLog.waiting, 0);
    // The hook runs on the calling thread.
    EXPECT_EQ(waitLog.thread, QThread::currentThread());
    // Told before the request went out: the post happens inside the wait.
    EXPECT_EQ(waitLog.requestsAtBegin, 0);

    // With no hook nothing is told, and the call is the same.
    waitLog.begun = 0;
    // This call gets a reply, so the scripted drop did not apply to it, and with the hook cleared
    // no wait is logged.
    ASSERT_TRUE(getData(u"ReadOrder"_s, u"DataAction=2\r\n"_s)->execute().isReply());
    EXPECT_EQ(waitLog.begun, 0);
}
