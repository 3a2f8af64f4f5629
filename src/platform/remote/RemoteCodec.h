#pragma once
// Wire encoding of remote calls and replies: CBOR (RFC 8949) compressed with zlib.
// docs/protocol.md describes every byte.
//
// A request body is one function value (name and ordered parameters); a reply body is one value.
// The decoder treats its input as hostile: inflation is bounded while it streams, nesting is
// bounded, every length and count is checked against the bytes that remain before anything is
// allocated, and every problem comes back as a decode failure (never an exception, never a
// crash). A decode failure means "the body is not a valid message"; an error value sent by the
// server is a successfully decoded RemoteValue whose isError() is true.

#include "RemoteValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class RemoteDecodeError : quint8 {
    None = 0,
    EmptyBody,          // the body holds no bytes
    CorruptCompression, // not a valid zlib stream (bad header, bad data, bad checksum)
    BodyTruncated,      // the compressed stream or the CBOR data ends early
    InflatedTooLarge,   // inflating would pass Limits::maxInflatedBytes
    NestingTooDeep,     // containers nested deeper than Limits::maxDepth
    InvalidCbor,        // not well-formed CBOR, or a CBOR item this protocol never uses
    LengthBeyondBody,   // a string length or container count larger than the bytes that remain
    InvalidUtf8,        // a text string that is not valid UTF-8
    UnknownTag,         // a tag this protocol does not define, or a tag on the wrong item
    UnexpectedType,     // an item of the wrong kind (such as a non-text record key)
    InvalidDataSet,     // bad field definitions, wrong row width, a cell of the wrong type
    DuplicateName,      // two record fields, parameters or dataset fields with the same name
    IntegerOutOfRange,  // an integer outside the signed 64-bit range
    TrailingBytes,      // bytes after the zlib stream or after the top-level value
    NotACall,           // a request body whose value is not a function
    DecodedTooLarge,    // the decoded value would take more memory than Limits::maxDecodedBytes
    OutOfMemory,        // memory ran out while decoding (limits set beyond what the machine has)
};

QString remoteDecodeErrorName(RemoteDecodeError error);

// The outcome of a decode: either ok() with a value, or an error code and a message that says
// what was wrong and where ("body truncated", "inflated body exceeds 268435456 bytes").
template <typename T>
struct RemoteDecoded
{
    T value{};
    RemoteDecodeError error = RemoteDecodeError::None;
    QString message;

    bool ok() const { return error == RemoteDecodeError::None; }
    explicit operator bool() const { return ok(); }
};

namespace RemoteCodec {

// CBOR tags of this protocol (from the first-come-first-served range, not registered):
// 38720 plus the value type number.
constexpr quint64 TagBase = 38720;
constexpr quint64 TagVariable = TagBase + quint64(RemoteValueType::Variable); // 38721, text
constexpr quint64 TagFunction = TagBase + quint64(RemoteValueType::Function); // 38722, map
constexpr quint64 TagError = TagBase + quint64(RemoteValueType::Error);       // 38723, text
constexpr quint64 TagDataSet = TagBase + quint64(RemoteValueType::DataSet);   // 38726, map
constexpr quint64 TagCurrency = TagBase + quint64(RemoteValueType::Currency); // 38731, integer
constexpr quint64 TagDateTime = TagBase + quint64(RemoteValueType::DateTime); // 38732, integer
constexpr quint64 TagBytes = TagBase + quint64(RemoteValueType::Bytes);       // 38733, bytes

constexpr qint64 DefaultMaxInflatedBytes = qint64(256) * 1024 * 1024;
constexpr int DefaultMaxDepth = 64;
constexpr qint64 DefaultMaxDecodedBytes = qint64(1024) * 1024 * 1024;

struct Limits
{
    qint64 maxInflatedBytes = DefaultMaxInflatedBytes;
    // Arrays, records, datasets and functions count one level each; a top-level record holding
    // an array holding a record is depth 3.
    int maxDepth = DefaultMaxDepth;
    // An estimate of the memory the decoded value takes, checked before allocating, so that a
    // body of many tiny items (a megabyte of nulls) cannot blow up into gigabytes of values.
    qint64 maxDecodedBytes = DefaultMaxDecodedBytes;
};

// Compressed bodies (what travels over HTTP).
QByteArray encodeValue(const RemoteValue &value);
QByteArray encodeCall(const RemoteFunction &call);
RemoteDecoded<RemoteValue> decodeValue(QByteArrayView body, const Limits &limits = {});
// A request body: the value must be a function.
RemoteDecoded<RemoteFunction> decodeCall(QByteArrayView body, const Limits &limits = {});

// The CBOR layer alone (no compression), for tests and tools.
QByteArray encodeValueCbor(const RemoteValue &value);
RemoteDecoded<RemoteValue> decodeValueCbor(QByteArrayView cbor, const Limits &limits = {});

// The compression layer alone: zlib format (RFC 1950) at Z_BEST_SPEED, and its bounded inverse.
QByteArray compress(QByteArrayView data);
RemoteDecoded<QByteArray> inflate(QByteArrayView body, qint64 maxInflatedBytes = DefaultMaxInflatedBytes);

} // namespace RemoteCodec
