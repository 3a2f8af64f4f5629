#pragma once
// HTTP details shared by the client module and the tools that speak to it.

#include <QByteArray>

namespace RemoteHttp {

// Request and reply bodies are zlib-compressed CBOR: opaque bytes to HTTP.
inline const QByteArray ContentType = QByteArrayLiteral("application/octet-stream");
inline const QByteArray UserAgent = QByteArrayLiteral("Varno");

} // namespace RemoteHttp
