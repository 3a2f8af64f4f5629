// The update check against a hostile update or platform server: manifests, status files, version
// records and downloads that are too large or never end are read no further than their limits
// (and a few MiB the network holds on the way), while the window stays responsive.

#include "LoginTestSupport.h"

#include "core/uConst.h"
#include "platform/remote/client/NetworkReadAhead.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include "UpdateSigning.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What the network may hold beyond a reader's limit, as the machine's buffer bounds say, not as
// fast as it happens to run: the reader's read-ahead, the largest receive buffer the kernel may
// grow a TCP connection to (it grows with the pace of the transfer, so a loaded machine fills more
// of it), and the sender's socket buffer with the server's next piece.
qint64 networkSlack()
{
    qint64 receiveBuffer = 6 * 1024 * 1024; // Linux's default bound, where the setting cannot be read
    QFile setting(u"/proc/sys/net/ipv4/tcp_rmem"_s);
    if (setting.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> values = setting.readAll().simplified().split(' ');
        bool ok = false;
        const qint64 largest = values.size() == 3 ? values[2].toLongLong(&ok) : 0;
        if (ok && largest > 0)
            receiveBuffer = largest;
    }
    constexpr qint64 sender = 1024 * 1024;
    return NetworkReadAhead::DefaultBytes + receiveBuffer + sender;
}

QByteArray signedManifest(const QString &version, const QString &url, const QByteArray &stated)
{
    const QString text =
        u"[Base]\r\nVersion=%1\r\n[Url]\r\nCount=1\r\nU0=%2\r\nF0=varno\r\nS0=%3\r\nH0=%4\r\n"_s.arg(version, url)
            .arg(stated.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(stated, QCryptographicHash::Sha256).toHex()));
    return UpdateSigning::sign(text.toUtf8(), LoginDialogFixture::signingSeed());
}

// An unsigned manifest of about this many bytes that names a newer version.
QString largeManifest(qint64 bytes)
{
    QString text = u"[Base]\r\nVersion=2017.1\r\n[Message]\r\nCount=1\r\nM0="_s;
    text += QString(bytes - text.size() - 2, u'x');
    text += u"\r\n"_s;
    return text;
}

class UpdateBoundsTest : public LoginDialogFixture
{
protected:
    // Once a reply without end has begun, keeps this thread busy (no events) until the server has
    // sent far more than any limit, or a while has passed: a busy window leaves only the network
    // layer's own read buffer to stop it taking in what the server sends.
    void holdWhileStreaming()
    {
        m_hold.setInterval(1ms);
        QObject::disconnect(&m_hold, nullptr, nullptr, nullptr);
        QObject::connect(&m_hold, &QTimer::timeout, [this] {
            ++m_turns;
            if (server.openStreams() == 0)
                return;
            m_hold.stop();
            // Far past what the network may hold: a reader without a bound shows up as passing it.
            server.waitForStreamed(server.streamedBytes() + networkSlack() + 32 * 1024 * 1024, 1s);
        });
        m_hold.start();
    }

    QTimer m_hold;
    int m_turns = 0;
};

const QString TooLarge = u"新版本的更新清单超过1024 KB，本次未进行更新。"_s;
const QString ManifestCut = u"更新服务器没有在限定时间内完整应答"_s;
const QString DownloadFailed = u"新版本文件“varno”下载失败"_s;
const QString NoPlatform = u"连接不到Tollan平台"_s;

TEST_F(UpdateBoundsTest, RepliesWithoutEndAreReadNoFurtherThanTheirLimits)
{
    // Larger than what one read brings: the reader sees it come in several pieces.
    const QByteArray program(2 * 1024 * 1024, 'p');
    const QString fileUrl = server.baseUrl().toString() + u"/update/GS/files/varno"_s;
    struct Case
    {
        const char *name;
        std::function<void()> script;
        qint64 limit;
        QString message;
        bool loginPage; // else the dialog closes (no platform)
    };
    const Case cases[] = {
        {"endless manifest", [&] { server.setStaticEndless(u"/update/GS/Update.inf"_s, true); },
         uUpdate::MaxManifestBytes, ManifestCut, true},
        {"endless download against a stated size, no Content-Length",
         [&] {
             server.setStaticFile(u"/update/GS/Update.inf"_s, signedManifest(u"2017.1"_s, fileUrl, program));
             server.setStaticFile(u"/update/GS/files/varno"_s, program);
             server.setStaticEndless(u"/update/GS/files/varno"_s, true);
         },
         program.size(), DownloadFailed, true},
        {"endless status file",
         [&] {
             server.queueDrop(FakeRoute::call(u"CheckUpdate"_s));
             server.setStaticEndless(u"/update/status/Service.inf"_s, true);
         },
         uUpdate::MaxManifestBytes, NoPlatform, false},
        {"endless version record (\"Info\")",
         [&] {
             server.queueMisbehaviour(FakeRoute::call(u"CheckUpdate"_s),
                                      FakePlatformServer::Misbehaviour::EndlessChunked);
         },
         uUpdate::MaxVersionRecordBytes, TooLarge, true},
    };
    uUpdate::environment().downloadAttempts = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoteCallGuard::reset();
        for (const QString &path :
             {u"/update/GS/Update.inf"_s, u"/update/GS/files/varno"_s, u"/update/status/Service.inf"_s}) {
            server.setStaticEndless(path, false);
            server.removeStaticFile(path);
        }
        c.script();
        boxes.clear();
        m_turns = 0;
        const qint64 before = server.streamedBytes();
        holdWhileStreaming();

        TFrmLogin &login = openChecked();
        m_hold.stop();
        const qint64 streamed = server.streamedBytes() - before;
        EXPECT_GT(streamed, c.limit) << "the reply never came";
        EXPECT_LT(streamed, c.limit + networkSlack());
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(c.message)) << boxes.texts()[0].toStdString();
        if (c.loginPage) {
            EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        } else {
            EXPECT_FALSE(login.isVisible());
        }
        EXPECT_EQ(replacementsStarted, 0);
        // The window's loop went on turning while the bytes came.
        EXPECT_GT(m_turns, 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return server.openStreams() == 0; }, 10000));
    }
}

TEST_F(UpdateBoundsTest, AVersionRecordWhoseManifestPassesTheLimitIsReportedAndTheLogInFollows)
{
    struct Case
    {
        const char *name;
        QString info;
        QString message; // empty: no box
    };
    const Case cases[] = {
        {"a manifest at the limit is read", largeManifest(uUpdate::MaxManifestBytes), u"新版本的更新清单未通过校验"_s},
        {"a byte more is too large", largeManifest(uUpdate::MaxManifestBytes + 1), TooLarge},
        {"a record past its own limit", largeManifest(3 * 1024 * 1024), TooLarge},
        {"a record far past it", largeManifest(40 * 1024 * 1024), TooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerVersion(c.info);
        boxes.clear();
        server.clearRequests();
        TFrmLogin &login = openChecked();
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().value(0).startsWith(c.message)) << boxes.texts().value(0).toStdString();
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        EXPECT_EQ(server.requests(FakeRoute::call(u"CheckUpdate"_s)).size(), 1);
        EXPECT_TRUE(server.staticFileRequests().filter(u"/files/"_s).isEmpty());
    }
}

TEST_F(UpdateBoundsTest, TheManifestAndTheStatusFileAreAskedForWithoutContentEncoding)
{
    // A bare update server that keeps each request head and has no files.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QByteArrayList heads;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = listener.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&heads, socket] {
            const QByteArray seen = socket->property("seen").toByteArray() + socket->readAll();
            socket->setProperty("seen", seen);
            if (!seen.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            heads.append(seen);
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    QUrl updateServer = server.baseUrl();
    updateServer.setPort(listener.serverPort());
    uUpdate::environment().updateServer = updateServer;
    server.queueDrop(FakeRoute::call(u"CheckUpdate"_s)); // so that the status file is asked for too

    openChecked();
    ASSERT_EQ(heads.size(), 2);
    EXPECT_TRUE(heads[0].startsWith("GET /update/GS/Update.inf ")) << heads[0].toStdString();
    EXPECT_TRUE(heads[1].startsWith("GET /update/status/Service.inf ")) << heads[1].toStdString();
    for (const QByteArray &head : std::as_const(heads))
        EXPECT_TRUE(head.toLower().contains("\r\naccept-encoding: identity\r\n")) << head.toStdString();
}

TEST_F(UpdateBoundsTest, ADownloadIsKeptOnlyWithItsWholeHash)
{
    const QByteArray content = "#!/bin/sh\necho new\n";
    server.setStaticFile(u"/update/GS/files/varno"_s, content);
    const QUrl address(server.baseUrl().toString() + u"/update/GS/files/varno"_s);
    const QByteArray right = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    QByteArray lastByteWrong = right;
    lastByteWrong[31] = char(lastByteWrong[31] ^ 0x01);
    QByteArray firstByteWrong = right;
    firstByteWrong[0] = char(firstByteWrong[0] ^ 0x80);
    struct Case
    {
        const char *name;
        QByteArray hash;
        bool kept;
    };
    const Case cases[] = {
        {"the right hash", right, true},
        {"wrong only in its last byte", lastByteWrong, false},
        {"wrong only in its first byte", firstByteWrong, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(u"varno"_s);
        QFile::remove(target);
        QString why;
        EXPECT_EQ(uUpdate::DownloadFile(address, target, content.size(), c.hash, {}, &why), c.kept)
            << why.toStdString();
        EXPECT_EQ(QFile::exists(target), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(why.contains(u"SHA-256"_s)) << why.toStdString();
        }
    }
}

} // namespace
