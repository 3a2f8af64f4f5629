#pragma once
// HTTP details shared by the client module and the tools that speak to it.

#include <QByteArray>
#include <QString>

namespace RemoteHttp {

// Request and reply bodies are zlib-compressed CBOR: opaque bytes to HTTP.
inline const QByteArray ContentType = QByteArrayLiteral("application/octet-stream");
inline const QByteArray UserAgent = QByteArrayLiteral("Varno");

// One key per logical call, the same on every attempt: the server runs a key at most once.
inline const QByteArray IdempotencyKeyHeader = QByteArrayLiteral("Idempotency-Key");
// The header's value is a structured-field string: the key in double quotes.
inline QByteArray idempotencyKeyValue(const QString &key)
{
    return '"' + key.toLatin1() + '"';
}

} // namespace RemoteHttp
