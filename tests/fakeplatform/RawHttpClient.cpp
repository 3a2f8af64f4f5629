/*
 * A small blocking HTTP/1.1 client over a localhost socket, used to send hand-built bytes to the
 * fake server and frame its answers. send() writes the bytes as given. read() collects incoming
 * data in m_buffer and cuts one response at a time by the header end and Content-Length, keeping
 * any leftover bytes for the next read, so pipelined answers come out one per call.
 * closedWithoutAnswer drains the socket until the peer closes. The free helpers callServer,
 * getData and login each open a new connection for one call and turn any failure into a default
 * CallAnswer whose ok is false.
 */
#include "RawHttpClient.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

// Waits up to 5 s for the connection. A failure is not reported here; callers check isConnected()
// or get no response from read().
RawHttpClient::RawHttpClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    m_socket.waitForConnected(5000);
}

void RawHttpClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(5000);
}

// The status is the second space-separated token of the head. Content-Length is found
// case-insensitively, and a missing one means an empty body. For example, "HTTP/1.1 200
// OK\r\nContent-Length: 5\r\n\r\nhello" returns 200 with body "hello" once headEnd+4+5 bytes are
// buffered. A 100 answer is returned with no body. Buffered data is parsed before the socket state
// is checked, so a response that arrived just before a close is still returned.
std::optional<RawResponse> RawHttpClient::read(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            RawResponse response;
            response.head = m_buffer.first(headEnd);
            const QList<QByteArray> parts = response.head.split(' ');
            response.status = parts.size() > 1 ? parts.at(1).toInt() : 0;
            qsizetype length = 0;
            for (const QByteArray &line : response.head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (response.status == 100) {
                // An interim answer: hand it out on its own.
                m_buffer.remove(0, headEnd + 4);
                return response;
            }
            if (m_buffer.size() >= headEnd + 4 + length) {
                response.body = m_buffer.mid(headEnd + 4, length);
                m_buffer.remove(0, headEnd + 4 + length);
                return response;
            }
        }
        if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        // The wait is clamped to at least 1 ms, so a deadline at or past its end never passes 0 or
        // a negative time to waitForReadyRead.
        if (m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_buffer += m_socket.readAll();
    }
}

// Returns true only if the socket is no longer connected by the deadline and no unread byte is
// left. Bytes already buffered from earlier also count as an answer.
bool RawHttpClient::closedWithoutAnswer(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_buffer += m_socket.readAll();
    }
    m_buffer += m_socket.readAll();
    return m_socket.state() != QAbstractSocket::ConnectedState && m_buffer.isEmpty();
}

QByteArray RawHttpClient::post(const QString &path, const QByteArray &body, const QByteArray &extraHeaders)
{
    // Each line in extraHeaders must end in CRLF, because it is inserted as is before the blank
    // line that ends the head.
    return "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

CallAnswer callServer(const FakePlatformServer &server, const QString &path, const RemoteFunction &call)
{
    RawHttpClient client(server.port());
    client.send(RawHttpClient::post(path, RemoteCodec::encodeCall(call)));
    const std::optional<RawResponse> response = client.read();
    // A non-200 status or a body that does not decode gives the default CallAnswer with ok false,
    // so callers cannot tell the failure kinds apart.
    if (!response || response->status != 200)
        return {};
    RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(response->body);
    if (!decoded.ok())
        return {};
    return {true, decoded.value};
}

CallAnswer getData(const FakePlatformServer &server, const QString &business, const QStringList &lines,
                   const QString &sessionKey)
{
    RemoteFunction call(u"GetData"_s);
    call.setParam(u"BusinessName"_s, business);
    // Lines are joined with CRLF plus a final CRLF, so {"A=1","B=2"} becomes "A=1\r\nB=2\r\n". An
    // empty list sends an empty string, not a lone CRLF.
    call.setParam(u"Params"_s, lines.isEmpty() ? QString() : lines.join(u"\r\n"_s) + u"\r\n"_s);
    call.setParam(u"SessionKey"_s, sessionKey);
    return callServer(server, QString::fromUtf16(FakePlatformServer::BusinessPath), call);
}

CallAnswer login(const FakePlatformServer &server, const QString &corp, const QString &user, const QString &pass)
{
    RemoteFunction call(u"Login"_s);
    call.setParam(u"corp"_s, corp);
    call.setParam(u"user"_s, user);
    call.setParam(u"pass"_s, pass);
    // Every log-in sends the same fixed appkey and code alongside the credentials.
    call.setParam(u"appkey"_s, u"5D0E7C19-2B6A-4E83-A1F4-6C92B07E3D58"_s);
    call.setParam(u"code"_s, u"GS"_s);
    return callServer(server, QString::fromUtf16(FakePlatformServer::SystemPath), call);
}
