/*
 * Parses HTTP/1.x requests out of a buffer that may hold only part of one, and writes whole
 * responses. parseRequest skips leading blank lines, checks the request line as soon as its bytes
 * arrive, waits for the blank line that ends the headers, then checks each header while noting
 * Content-Length, Transfer-Encoding, Connection and Expect. An Incomplete result means the caller
 * should append more bytes and parse the same buffer again from its start. A Complete result gives
 * consumed, which counts from the buffer's first byte, so the caller can drop those bytes and
 * parse a following pipelined request. The helpers keep no state between calls.
 */
#include "FakeHttp.h"

#include <QUrl>

namespace FakeHttp {

namespace {

// The check runs before each append, so 100 headers are accepted and the 101st gives 431.
constexpr int MaxHeaderCount = 100;
constexpr QByteArrayView Crlf("\r\n");
constexpr QByteArrayView HeaderEnd("\r\n\r\n");

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Letters, digits and these marks are the HTTP token characters; a method or header name made
    // of anything else is refused.
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Visible ASCII only: a request target or version never holds blanks or control bytes.
bool isVisible(QByteArrayView text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // 0x20 rejects the space as well as control bytes; 0x7f and above reject DEL and every
        // non-ASCII byte.
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ParseResult invalid(int status, QByteArrayView text)
{
    ParseResult result;
    result.state = ParseState::Invalid;
    result.errorStatus = status;
    result.errorText = text.toByteArray();
    return result;
}

// Checks the request line, or as much of it as has arrived; 0 when fine so far.
int checkRequestLine(QByteArrayView line, bool complete, Request *request)
{
    // A partial line may end in the '\r' of a CRLF whose '\n' has not arrived yet, so '\r' is let
    // through here.
    if (!complete) {
        // Binary garbage is refused at once rather than after 16 KiB.
        for (char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\r') || u >= 0x7f)
                return 400;
        }
        return 0;
    }
    // The line needs exactly two single spaces. In "GET /x HTTP/1.1" firstSpace is 3 and
    // secondSpace is 6; a leading space makes firstSpace 0, and a third space anywhere is refused.
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
    if (firstSpace <= 0 || secondSpace < 0 || line.indexOf(' ', secondSpace + 1) >= 0)
        return 400;
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(secondSpace + 1);
    if (!isToken(method) || target.isEmpty() || !target.startsWith('/') || !isVisible(target))
        return 400;
    // "HTTP/x.y" must have exactly 8 bytes with the dot at index 6. A line of the wrong shape is a
    // 400, while a well-formed "HTTP/2.0" gets 505.
    if (version.size() != 8 || !version.startsWith("HTTP/") || version[6] != '.')
        return 400;
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return 505;
    request->method = method.toByteArray();
    request->target = target.toByteArray();
    request->version = version.toByteArray();
    return 0;
}

} // namespace

// A linear search that returns the first match, so an absent header and one with an empty value
// look the same.
QByteArray Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

QByteArray Request::path() const
{
    const qsizetype query = target.indexOf('?');
    // The query is cut off before decoding. That way an encoded "%3F" stays in the path:
    // "/a%20b?x=1" gives "/a b".
    return QByteArray::fromPercentEncoding(query < 0 ? target : target.first(query));
}

ParseResult parseRequest(QByteArrayView buffer, const Limits &limits)
{
    // Empty lines before a request line are allowed and skipped.
    qsizetype start = 0;
    while (buffer.size() - start >= 2 && buffer[start] == '\r' && buffer[start + 1] == '\n')
        start += 2;

    Request request;
    const qsizetype lineEnd = buffer.indexOf(Crlf, start);
    const QByteArrayView firstLine = lineEnd < 0 ? buffer.sliced(start) : buffer.sliced(start, lineEnd - start);
    // The request line is checked even before the headers are complete, so a bad first line is
    // refused without waiting.
    if (const int status = checkRequestLine(firstLine, lineEnd >= 0, &request))
        return invalid(status, status == 505 ? "HTTP version not supported" : "malformed request line");

    // The size counts from the request line, leaving out the skipped blank lines, and includes the
    // closing CRLFCRLF. Until that end arrives, every byte buffered so far counts, so a client
    // that never ends its headers is cut off at the limit.
    const qsizetype headerEnd = buffer.indexOf(HeaderEnd, start);
    if (headerEnd < 0 ? buffer.size() - start > limits.maxHeaderBytes
                      : headerEnd + HeaderEnd.size() - start > limits.maxHeaderBytes)
        return invalid(431, "request header too large");
    if (headerEnd < 0)
        return {};

    qint64 contentLength = 0;
    bool haveLength = false;
    bool transferEncoding = false;
    bool closeRequested = false;
    bool keepAliveRequested = false;
    bool expectsContinue = false;
    qsizetype pos = lineEnd + Crlf.size();
    // When there are no headers, headerEnd equals lineEnd and the loop does not run. Otherwise the
    // last header line ends exactly at headerEnd, so each indexOf here finds a CRLF.
    while (pos < headerEnd + Crlf.size()) {
        const qsizetype end = buffer.indexOf(Crlf, pos);
        const QByteArrayView line = buffer.sliced(pos, end - pos);
        pos = end + Crlf.size();
        if (line.startsWith(' ') || line.startsWith('\t'))
            return invalid(400, "folded header line");
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)))
            return invalid(400, "malformed header line");
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        for (char c : value) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7f)
                return invalid(400, "control character in a header value");
        }
        if (request.headers.size() == MaxHeaderCount)
            return invalid(431, "too many header lines");
        request.headers.append({name.toByteArray(), value.toByteArray()});

        if (equalsIgnoringCase(name, "Content-Length")) {
            // Eighteen digits stay below 10^18, far under the qint64 maximum, so the loop below
            // cannot overflow. A longer value could only be too large, hence 413.
            if (value.isEmpty() || value.size() > 18)
                return invalid(value.size() > 18 ? 413 : 400, "bad Content-Length");
            qint64 length = 0;
            for (char c : value) {
                if (c < '0' || c > '9')
                    return invalid(400, "bad Content-Length");
                length = length * 10 + (c - '0');
            }
            // A repeated Content-Length with the same value is accepted; differing values are
            // refused.
            if (haveLength && length != contentLength)
                return invalid(400, "conflicting Content-Length headers");
            haveLength = true;
            contentLength = length;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            // Any Transfer-Encoding value is noted; the request is refused only after all headers
            // have been read.
            transferEncoding = true;
        } else if (equalsIgnoringCase(name, "Connection")) {
            // Connection is a comma list, as in "keep-alive, Upgrade"; each token is trimmed and
            // compared without regard to case.
            for (const QByteArray &token : value.toByteArray().split(',')) {
                const QByteArrayView t = trimmed(token);
                closeRequested = closeRequested || equalsIgnoringCase(t, "close");
                keepAliveRequested = keepAliveRequested || equalsIgnoringCase(t, "keep-alive");
            }
        } else if (equalsIgnoringCase(name, "Expect")) {
            // A later Expect header overrides an earlier one.
            expectsContinue = equalsIgnoringCase(value, "100-continue");
        }
    }
    if (transferEncoding)
        return invalid(501, "chunked request bodies are not supported");
    // The limit is checked before the body has to arrive, so an oversized body is refused without
    // buffering it.
    if (contentLength > limits.maxBodyBytes)
        return invalid(413, "request body too large");

    // HTTP/1.1 stays open unless "close" is sent. HTTP/1.0 stays open only with "keep-alive", and
    // "close" always wins.
    request.keepAlive = request.version == "HTTP/1.1" ? !closeRequested : keepAliveRequested && !closeRequested;
    const qsizetype bodyStart = headerEnd + HeaderEnd.size();
    // The parsed request is dropped here, and the next call parses the headers again.
    // expectsContinue lets the caller send "100 Continue" meanwhile.
    if (buffer.size() - bodyStart < contentLength) {
        ParseResult result;
        result.expectsContinue = expectsContinue;
        return result;
    }
    request.body = buffer.sliced(bodyStart, qsizetype(contentLength)).toByteArray();

    ParseResult result;
    result.state = ParseState::Complete;
    result.request = std::move(request);
    // bodyStart is an index into the whole buffer, so skipped blank lines are consumed as well.
    // For "\r\nGET / HTTP/1.1\r\n\r\n", start is 2, headerEnd 16, bodyStart 20, and all 20 bytes
    // are consumed.
    result.consumed = bodyStart + qsizetype(contentLength);
    return result;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // Any status not listed gets the generic phrase.
        return "Status";
    }
}

// The status line always says HTTP/1.1 and Content-Length is always written, even for an empty
// body. Content-Type is left out when empty, and extra headers follow Connection in the order
// given.
QByteArray response(int status, QByteArrayView contentType, QByteArrayView body, bool keepAlive,
                    const QList<std::pair<QByteArray, QByteArray>> &extraHeaders)
{
    QByteArray out;
    out.reserve(160 + body.size());
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Server: varno-fakeplatform\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType.toByteArray() + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &[name, value] : extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    return out;
}

} // namespace FakeHttp
