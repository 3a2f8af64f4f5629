#pragma once
// A small, strict HTTP/1.1 request parser and response writer for the fake platform server.
//
// Enough for remote calls and for a person poking the server with curl: request line, headers,
// a body framed by Content-Length, keep-alive, "Expect: 100-continue". Chunked request bodies
// are refused (501), as are oversized headers (431) and bodies (413); anything malformed is a
// 400. The parser never reads past what it was given and never allocates from a length it has
// not checked against its limits.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <utility>

namespace FakeHttp {

struct Limits
{
    qsizetype maxHeaderBytes = 16 * 1024;
    qint64 maxBodyBytes = qint64(64) * 1024 * 1024;
};

struct Request
{
    QByteArray method;
    QByteArray target;                                // as sent, "/$Business" or "/$Business?x=1"
    QByteArray version;                               // "HTTP/1.1" or "HTTP/1.0"
    QList<std::pair<QByteArray, QByteArray>> headers; // names as sent, values trimmed
    QByteArray body;
    bool keepAlive = true;

    // The first header with this name (without regard to case); empty if absent.
    QByteArray header(QByteArrayView name) const;
    // The path of the target without its query, percent-decoded.
    QByteArray path() const;
};

enum class ParseState {
    Incomplete, // need more bytes
    Complete,   // request holds one whole request; consumed says how many bytes it took
    Invalid,    // answer errorStatus and close the connection
};

struct ParseResult
{
    ParseState state = ParseState::Incomplete;
    Request request;
    qsizetype consumed = 0;
    // Incomplete only: the headers are complete and the client waits for "100 Continue".
    bool expectsContinue = false;
    // Invalid only.
    int errorStatus = 0;
    QByteArray errorText;
};

ParseResult parseRequest(QByteArrayView buffer, const Limits &limits = {});

QByteArray reasonPhrase(int status);
// A whole response with Content-Length. keepAlive decides the Connection header.
QByteArray response(int status, QByteArrayView contentType, QByteArrayView body, bool keepAlive,
                    const QList<std::pair<QByteArray, QByteArray>> &extraHeaders = {});

} // namespace FakeHttp
