#pragma once
// Talks to the fake server over a plain socket, so that its tests do not depend on the client
// module. Blocking waits are fine here: the server runs on its own thread.

#include "FakePlatformServer.h"
#include "platform/remote/RemoteCodec.h"

#include <QByteArray>
#include <QTcpSocket>

#include <optional>

struct RawResponse
{
    int status = 0;
    QByteArray head; // status line and headers
    QByteArray body;

    bool hasHeader(QByteArrayView line) const { return head.contains(line.toByteArray()); }
};

class RawHttpClient
{
public:
    explicit RawHttpClient(quint16 port);
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray &bytes);
    // One response framed by Content-Length; nothing when none arrives within the limit.
    std::optional<RawResponse> read(int waitMs = 5000);
    // True when the server closed the connection (within the limit) without sending more.
    bool closedWithoutAnswer(int waitMs = 5000);

    static QByteArray post(const QString &path, const QByteArray &body, const QByteArray &extraHeaders = {});

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// Posts one call and decodes the reply; a null value with ok false when anything went wrong.
struct CallAnswer
{
    bool ok = false;
    RemoteValue value;
};
CallAnswer callServer(const FakePlatformServer &server, const QString &path, const RemoteFunction &call);
// "GetData" on "/$Business" with "BusinessName", "Params" (lines joined with CR LF) and "SessionKey".
CallAnswer getData(const FakePlatformServer &server, const QString &business, const QStringList &lines,
                   const QString &sessionKey = QStringLiteral("K"));
CallAnswer login(const FakePlatformServer &server, const QString &corp, const QString &user, const QString &pass);
