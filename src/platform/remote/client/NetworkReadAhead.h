#pragma once
// How far the network layer may read a reply ahead of its reader.
//
// Qt's HTTP layer reads on a thread of its own and, by default, keeps whatever arrives until the
// reader takes it: a reader that stops at its limit only once the bytes reach it has let the
// network take in as much as the server could send meanwhile (hundreds of megabytes on a fast
// link while the window is busy). With a read buffer, the network stops reading from the socket
// once that much waits, and the server's sends stall in TCP flow control.

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <QtGlobal>

namespace NetworkReadAhead {

// What a reply may hold unread: enough to keep a fast transfer going, small beside any limit.
inline constexpr qint64 DefaultBytes = 1024 * 1024;

// Sets the reply's read buffer. The network thread learns it only once its side of the request
// exists, which the reply sets up in an event of its own: posted after that one, the limit arrives
// before any byte of the answer. Call it right after the manager made the reply.
inline void limit(QNetworkReply *reply, qint64 bytes = DefaultBytes)
{
    reply->setReadBufferSize(bytes);
    QMetaObject::invokeMethod(
        reply,
        [guarded = QPointer<QNetworkReply>(reply), bytes] {
            if (guarded)
                guarded->setReadBufferSize(bytes);
        },
        Qt::QueuedConnection);
}

} // namespace NetworkReadAhead
