// The fake server's HTTP layer: the parser on its own, then the server over a socket.

#include "FakeHttp.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each input is parsed whole with small limits. A Complete result must consume every byte,
// including leading blank lines. An Invalid result must carry the listed status. Incomplete means
// more bytes are needed, as with a body shorter than its Content-Length.
TEST(FakeHttpParser, FramesRequestsAndRefusesWhatItCannotServe)
{
    struct Case
    {
        const char *name;
        QByteArray input;
        FakeHttp::ParseState state;
        // Checked only for Invalid cases. Other cases leave it at 0.
        int status; // Invalid only
    };
    using S = FakeHttp::ParseState;
    const Case cases[] = {
        {"whole request", "POST /$System HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", S::Complete, 0},
        {"no body", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", S::Complete, 0},
        {"empty lines before the request", "\r\n\r\nPOST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", S::Complete, 0},
        {"header not finished", "POST / HTTP/1.1\r\nContent-Len", S::Incomplete, 0},
        {"request line not finished", "POS", S::Incomplete, 0},
        {"body not finished", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", S::Incomplete, 0},
        {"binary garbage", QByteArray("\x16\x03\x01\x02\x00\x01", 6), S::Invalid, 400},
        {"text garbage", "hello there\r\n\r\n", S::Invalid, 400},
        {"absolute target", "POST http://x/ HTTP/1.1\r\n\r\n", S::Invalid, 400},
        {"two spaces", "POST  / HTTP/1.1\r\n\r\n", S::Invalid, 400},
        {"unknown version", "POST / HTTP/2.0\r\n\r\n", S::Invalid, 505},
        {"folded header", "POST / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", S::Invalid, 400},
        {"header without colon", "POST / HTTP/1.1\r\nAbc\r\n\r\n", S::Invalid, 400},
        {"blank before colon", "POST / HTTP/1.1\r\nContent-Length : 1\r\n\r\nx", S::Invalid, 400},
        {"bare line feed", "POST / HTTP/1.1\r\nA: b\nB: c\r\n\r\n", S::Invalid, 400},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", S::Invalid, 400},
        {"conflicting lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx", S::Invalid, 400},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", S::Invalid, 501},
        {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", S::Invalid, 413},
        {"absurd length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", S::Invalid, 413},
        {"header over the limit", "POST / HTTP/1.1\r\nA: " + QByteArray(600, 'a'), S::Invalid, 431},
    };
    // The limits are small so that a 600-byte header trips the 512-byte header limit (431) and a
    // declared length of 1025 trips the 1024-byte body limit (413) before any body arrives. The
    // 20-digit length, which no 64-bit integer holds, is also expected to give 413, not 400.
    FakeHttp::Limits limits;
    limits.maxHeaderBytes = 512;
    limits.maxBodyBytes = 1024;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeHttp::ParseResult result = FakeHttp::parseRequest(c.input, limits);
        EXPECT_EQ(result.state, c.state);
        if (c.state == S::Invalid) {
            EXPECT_EQ(result.errorStatus, c.status);
        }
        if (c.state == S::Complete) {
            EXPECT_EQ(result.consumed, c.input.size());
        }
    }
}

TEST(FakeHttpParser, ReadsOneRequestOfSeveralAndItsKeepAlive)
{
    // The path is sent percent-encoded with a query string and is expected back decoded and
    // without the query. The header value "  v " is expected trimmed, and the header is looked up
    // by its lower-case name.
    const QByteArray first = "POST /%24Business?x=1 HTTP/1.1\r\ncontent-length: 2\r\nX-A:  v \r\n\r\nab";
    // A partial second request follows the first. consumed must stop at the end of the first,
    // which leaves the rest for the next parse.
    const FakeHttp::ParseResult result = FakeHttp::parseRequest(QByteArray(first + "POST / HTTP/1.1\r\n"));
    ASSERT_EQ(result.state, FakeHttp::ParseState::Complete);
    EXPECT_EQ(result.consumed, first.size());
    EXPECT_EQ(result.request.body, "ab");
    EXPECT_EQ(result.request.path(), "/$Business");
    EXPECT_EQ(result.request.header("x-a"), "v");
    EXPECT_TRUE(result.request.keepAlive);

    struct Case
    {
        QByteArray version;
        QByteArray connection;
        bool keepAlive;
    };
    // Keep-alive rules: HTTP/1.1 keeps the connection unless a Connection token says close, and
    // HTTP/1.0 closes unless it says Keep-Alive. "TE, close" shows the header is read as a token
    // list.
    const Case cases[] = {
        {"HTTP/1.1", "", true},
        {"HTTP/1.1", "Connection: close\r\n", false},
        {"HTTP/1.0", "", false},
        {"HTTP/1.0", "Connection: Keep-Alive\r\n", true},
        {"HTTP/1.1", "Connection: TE, close\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QByteArray(c.version + ' ' + c.connection).toStdString());
        // The request has no Content-Length, so it is Complete right after the blank line.
        const FakeHttp::ParseResult r =
            FakeHttp::parseRequest(QByteArray("POST / " + c.version + "\r\n" + c.connection + "\r\n"));
        ASSERT_EQ(r.state, FakeHttp::ParseState::Complete);
        EXPECT_EQ(r.request.keepAlive, c.keepAlive);
    }
}

class FakeServerHttp : public FakeServerFixture
{
protected:
    // Encodes a GetData call carrying only BusinessName, with no Params or SessionKey, as raw body
    // bytes for hand-built requests.
    QByteArray call(const QString &business)
    {
        RemoteFunction f(u"GetData"_s);
        f.setParam(u"BusinessName"_s, business);
        return RemoteCodec::encodeCall(f);
    }
};

// Non-HTTP bytes get a 400, and then the server closes. closedWithoutAnswer holds because read()
// already took the 400 from the buffer. The frame counts as a bad request and is not recorded as a
// request.
TEST_F(FakeServerHttp, GarbageGets400AndTheConnectionIsClosed)
{
    RawHttpClient client(server().port());
    client.send(QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00", 8));
    const std::optional<RawResponse> response = client.read();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 400);
    EXPECT_TRUE(client.closedWithoutAnswer());
    EXPECT_EQ(server().requestCount(), 0);
    EXPECT_EQ(server().badRequestCount(), 1);
}

// Four refusals are sent in turn on one connection: wrong method 405, unknown module 404, a value
// instead of a call 400, and undecodable bytes 400.
TEST_F(FakeServerHttp, RefusesOtherMethodsPathsAndUndecodableCalls)
{
    struct Case
    {
        const char *name;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"GET", "GET /$Business HTTP/1.1\r\n\r\n", 405},
        {"unknown module", RawHttpClient::post(u"/$Other"_s, call(u"X"_s)), 404},
        {"not a call", RawHttpClient::post(u"/$Business"_s, RemoteCodec::encodeValue(RemoteValue(u"x"_s))), 400},
        {"not encoded", RawHttpClient::post(u"/$Business"_s, "junk"), 400},
    };
    RawHttpClient client(server().port());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client.send(c.request);
        const std::optional<RawResponse> response = client.read();
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, c.status);
    }
    // All on one connection: a refused call does not end it.
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(server().connectionCount(), 1);
    // None of the refused calls reaches the request record.
    EXPECT_EQ(server().requestCount(), 0);
}

// The handler echoes the business name, so reply order can be matched to send order.
TEST_F(FakeServerHttp, KeepsConnectionsAliveAndAnswersPipelinedCallsInOrder)
{
    server().setHandler(FakeRoute::call(u"GetData"_s), [](const FakeRequest &r) {
        return FakeReplies::result(true, {{u"Name"_s, r.businessName}});
    });
    RawHttpClient client(server().port());
    // Both requests go out in one write, so the server must split them from one read and answer
    // each in turn.
    client.send(RawHttpClient::post(u"/$Business"_s, call(u"A"_s))
                + RawHttpClient::post(u"/$Business"_s, call(u"B"_s)));
    for (const QString &name : {u"A"_s, u"B"_s}) {
        const std::optional<RawResponse> response = client.read();
        ASSERT_TRUE(response.has_value());
        ASSERT_EQ(response->status, 200);
        EXPECT_TRUE(response->hasHeader("Connection: keep-alive"));
        EXPECT_EQ(RemoteCodec::decodeValue(response->body).value.value(u"Name").asText(), name);
    }
    // The third call asks for close. The server must answer it with "Connection: close" and then
    // drop the socket.
    client.send(RawHttpClient::post(u"/$Business"_s, call(u"C"_s), "Connection: close\r\n"));
    const std::optional<RawResponse> last = client.read();
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->hasHeader("Connection: close"));
    EXPECT_TRUE(client.closedWithoutAnswer());

    const QList<FakeRequest> seen = server().requests();
    ASSERT_EQ(seen.size(), 3);
    // All three recorded calls carry the same connection id, which shows one connection served
    // them all.
    EXPECT_EQ(seen.at(0).connectionId, seen.at(2).connectionId);
    EXPECT_EQ(server().connectionCount(), 1);
}

TEST_F(FakeServerHttp, AnswersExpectContinueBeforeTheBody)
{
    const QByteArray body = call(u"A"_s);
    RawHttpClient client(server().port());
    // Only the head is sent. The server must answer 100 before any body bytes arrive, and read()
    // returns that interim answer on its own.
    client.send("POST /$Business HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n\r\n");
    const std::optional<RawResponse> interim = client.read();
    ASSERT_TRUE(interim.has_value());
    EXPECT_EQ(interim->status, 100);
    client.send(body);
    const std::optional<RawResponse> response = client.read();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 200);
}

// stop() must return and close the connection even while a client holds it open idle. The freed
// port must then be reusable by start(port). A second server on a port already in use must fail
// and give a non-empty errorString.
TEST(FakeServerLifetime, StopJoinsAndFreesThePortAndRestartWorks)
{
    FakePlatformServer server;
    ASSERT_TRUE(server.start());
    const quint16 port = server.port();
    RawHttpClient open(port); // a live connection must not hold up stop()
    ASSERT_TRUE(open.isConnected());
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(open.closedWithoutAnswer());
    ASSERT_TRUE(server.start(port)) << server.errorString().toStdString();
    EXPECT_EQ(server.port(), port);
    FakePlatformServer other;
    EXPECT_FALSE(other.start(port));
    EXPECT_FALSE(other.errorString().isEmpty());
}

} // namespace
