// Plain files served to HTTP GET, as the update server serves its manifests.

#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A minimal HTTP/1.1 GET with only a Host header. The blank line ends the headers, and no body
// follows, so no Content-Length is sent.
QByteArray get(const QByteArray &path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

TEST_F(FakeServerFixture, ServesStaticFilesToGetAndKeepsThemApartFromCalls)
{
    server().setStaticFile(u"/update/GS/Update.inf"_s, "[Base]\r\nVersion=2016.10\r\n");
    // The literal is split so that the hex escape stops after 7f instead of taking the hex letters
    // that follow. The explicit length 6 keeps the bytes after the embedded zero byte, which the
    // const char* constructor would drop.
    server().setStaticFile(u"/update/GS/files/varno"_s, QByteArray("\x7f"
                                                                   "ELF\0\1",
                                                                   6));
    struct Case
    {
        const char *name;
        QByteArray path;
        int status;
        QByteArray body;      // when 200
        QByteArray mediaType; // when 200
    };
    // A percent-encoded path resolves to the same file as its plain form. An unknown path gets
    // 404, and a module path such as /$Business is refused to GET with 405 instead of being
    // served.
    const Case cases[] = {
        {"manifest", "/update/GS/Update.inf", 200, "[Base]\r\nVersion=2016.10\r\n", "Content-Type: text/plain"},
        {"binary file", "/update/GS/files/varno", 200,
         QByteArray("\x7f"
                    "ELF\0\1",
                    6),
         "Content-Type: application/octet-stream"},
        {"percent-encoded path", "/update/GS/Update%2Einf", 200, "[Base]\r\nVersion=2016.10\r\n",
         "Content-Type: text/plain"},
        {"missing file", "/update/status/Service.inf", 404, {}, {}},
        {"a module path stays refused", "/$Business", 405, {}, {}},
    };
    // All cases share one connection, so each response must be framed correctly for the next read
    // to line up. The connection is checked to be still open afterwards.
    RawHttpClient client(server().port());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client.send(get(c.path));
        const std::optional<RawResponse> response = client.read();
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(response->body, c.body);
            EXPECT_TRUE(response->hasHeader(c.mediaType)) << response->head.toStdString();
        }
    }
    EXPECT_TRUE(client.isConnected());
    // The log holds decoded paths in arrival order: the percent-encoded request shows up as the
    // plain Update.inf, the 404 is listed, and the refused module path is not.
    EXPECT_EQ(server().staticFileRequests(),
              (QStringList{u"/update/GS/Update.inf"_s, u"/update/GS/files/varno"_s, u"/update/GS/Update.inf"_s,
                           u"/update/status/Service.inf"_s}));
    // GETs for files never reach the call log that the fixture's requests() reads.
    EXPECT_EQ(requests().size(), 0);

    // Files can be removed while the server runs, and the next GET for that path answers 404.
    server().removeStaticFile(u"/update/GS/Update.inf"_s);
    client.send(get("/update/GS/Update.inf"));
    const std::optional<RawResponse> gone = client.read();
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->status, 404);
}

} // namespace
