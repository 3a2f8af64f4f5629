/*
 * Turns RemoteValue trees into CBOR with a QCborStreamWriter and compresses them with zlib, and
 * reverses both steps when decoding. The encoder is recursive: writeValue picks a path by value
 * type, and writeRecord, writeFunction and writeDataSet call back into writeValue for nested
 * values. Protocol-specific types go out as a CBOR tag followed by their payload. Decoding first
 * inflates the body under a byte limit, then hands the CBOR to RemoteCborDecoding::decode, and for
 * requests also checks that the value is a function. Each public decode entry point wraps an
 * unguarded helper in guarded(), so std::bad_alloc becomes an OutOfMemory result instead of an
 * exception.
 */
#include "RemoteCodec.h"
#include "RemoteCborDecoding.h"

#include <QCborStreamWriter>
#include <QtNumeric>

#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

// Maps each error code to a short lowercase phrase for messages and logs.
QString remoteDecodeErrorName(RemoteDecodeError error)
{
    switch (error) {
    case RemoteDecodeError::None:
        return u"none"_s;
    case RemoteDecodeError::EmptyBody:
        return u"empty body"_s;
    case RemoteDecodeError::CorruptCompression:
        return u"corrupt compression"_s;
    case RemoteDecodeError::BodyTruncated:
        return u"body truncated"_s;
    case RemoteDecodeError::InflatedTooLarge:
        return u"inflated body too large"_s;
    case RemoteDecodeError::NestingTooDeep:
        return u"nesting too deep"_s;
    case RemoteDecodeError::InvalidCbor:
        return u"invalid CBOR"_s;
    case RemoteDecodeError::LengthBeyondBody:
        return u"length beyond body"_s;
    case RemoteDecodeError::InvalidUtf8:
        return u"invalid UTF-8"_s;
    case RemoteDecodeError::UnknownTag:
        return u"unknown tag"_s;
    case RemoteDecodeError::UnexpectedType:
        return u"unexpected type"_s;
    case RemoteDecodeError::InvalidDataSet:
        return u"invalid dataset"_s;
    case RemoteDecodeError::DuplicateName:
        return u"duplicate name"_s;
    case RemoteDecodeError::IntegerOutOfRange:
        return u"integer out of range"_s;
    case RemoteDecodeError::TrailingBytes:
        return u"trailing bytes"_s;
    case RemoteDecodeError::NotACall:
        return u"not a call"_s;
    case RemoteDecodeError::DecodedTooLarge:
        return u"decoded value too large"_s;
    case RemoteDecodeError::OutOfMemory:
        return u"out of memory"_s;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an arbitrary
    // number.
    return u"unknown"_s;
}

namespace {

// ---------------------------------------------------------------- encoding

void writeFloat(QCborStreamWriter &w, double v)
{
    // The narrowest IEEE width that holds the value exactly: most prices and quantities are
    // shorter as single or half precision, and the reader widens them back without loss.
    if (!std::isnan(v) && (std::isinf(v) || std::abs(v) <= double(FLT_MAX))) {
        // NaN is kept out by the guard above and written as a double. Infinities pass the guard
        // and narrow exactly. A finite value beyond FLT_MAX skips narrowing and is written as a
        // double.
        const float f = float(v);
        if (double(f) == v) {
            const qfloat16 h(f);
            // The sign test matters because -0.0 == 0.0 compares equal, so equality alone could
            // not catch a lost zero sign. Example: 1.5 is exact in half precision and is written
            // as a half. 1e5 is exact as a float but exceeds the half range, so it is written as a
            // float. 0.1 fails the float test and stays a double.
            if (double(float(h)) == v && std::signbit(float(h)) == std::signbit(v)) {
                w.append(h);
                return;
            }
            w.append(f);
            return;
        }
    }
    w.append(v);
}

void writeText(QCborStreamWriter &w, const QString &text)
{
    w.append(QStringView(text));
}

// Declared ahead because the record, function and dataset writers below recurse into it.
void writeValue(QCborStreamWriter &w, const RemoteValue &v);

void writeRecord(QCborStreamWriter &w, const RemoteRecord &record)
{
    // A definite-length map whose count must equal the pairs written. Keys go out in index order,
    // so record and parameter order survive the trip.
    w.startMap(quint64(record.size()));
    for (qsizetype i = 0; i < record.size(); ++i) {
        writeText(w, record.nameAt(i));
        writeValue(w, record.valueAt(i));
    }
    w.endMap();
}

void writeFunction(QCborStreamWriter &w, const RemoteFunction &function)
{
    // A function is the TagFunction tag over a two-entry map with the fixed keys "name" and
    // "params". The params are written as an ordinary record map.
    w.append(QCborTag(RemoteCodec::TagFunction));
    w.startMap(2);
    w.append("name"_L1);
    writeText(w, function.name());
    w.append("params"_L1);
    writeRecord(w, function.params());
    w.endMap();
}

void writeDataSet(QCborStreamWriter &w, const RemoteDataSet &ds)
{
    // The layout is a tagged map {fields: array of {name, type, size} maps, rows: array of rows}.
    // Each row holds exactly `columns` cells.
    const int columns = ds.fieldCount();
    w.append(QCborTag(RemoteCodec::TagDataSet));
    w.startMap(2);
    w.append("fields"_L1);
    w.startArray(quint64(columns));
    for (const RemoteField &field : ds.fields()) {
        w.startMap(3);
        w.append("name"_L1);
        writeText(w, field.name);
        w.append("type"_L1);
        w.append(quint64(field.type));
        w.append("size"_L1);
        w.append(qint64(field.size));
        w.endMap();
    }
    w.endArray();
    w.append("rows"_L1);
    w.startArray(quint64(ds.rowCount()));
    for (qsizetype row = 0; row < ds.rowCount(); ++row) {
        w.startArray(quint64(columns));
        for (int col = 0; col < columns; ++col) {
            // A null cell becomes CBOR null whatever the column type.
            if (ds.isNull(row, col)) {
                w.appendNull();
                continue;
            }
            // Cells carry no tags: the field's declared type tells the reader how to read each
            // one. So a currency cell is just its units integer and a date-time cell is just its
            // millisecond count, unlike the tagged top-level values in writeValue.
            switch (ds.field(col).type) {
            case FieldType::Boolean:
                w.append(ds.boolean(row, col));
                break;
            case FieldType::Integer:
                w.append(ds.integer(row, col));
                break;
            case FieldType::Float:
                writeFloat(w, ds.floatValue(row, col));
                break;
            case FieldType::Currency:
                w.append(ds.currency(row, col).units());
                break;
            case FieldType::DateTime:
                w.append(ds.dateTimeMSecs(row, col));
                break;
            case FieldType::Text: {
                const QByteArrayView text = ds.textUtf8(row, col);
                // Text and bytes are written straight from the dataset's stored UTF-8 and byte
                // views, with no QString or copy built first.
                w.appendTextString(text.data(), text.size());
                break;
            }
            case FieldType::Bytes: {
                const QByteArrayView bytes = ds.bytesView(row, col);
                w.appendByteString(bytes.data(), bytes.size());
                break;
            }
            // A column of unknown type yields null in every row.
            case FieldType::Unknown:
                w.appendNull();
                break;
            }
        }
        w.endArray();
    }
    w.endArray();
    w.endMap();
}

void writeValue(QCborStreamWriter &w, const RemoteValue &v)
{
    // Variable, Function, Error, DataSet, Currency, DateTime and Bytes get a protocol tag. Null,
    // arrays, records, text, booleans, integers and floats use plain CBOR items, so an untagged
    // byte string is never produced here.
    switch (v.type()) {
    case RemoteValueType::Null:
        w.appendNull();
        break;
    case RemoteValueType::Variable:
        w.append(QCborTag(RemoteCodec::TagVariable));
        writeText(w, v.variableName());
        break;
    case RemoteValueType::Function:
        writeFunction(w, v.toFunction());
        break;
    case RemoteValueType::Error:
        w.append(QCborTag(RemoteCodec::TagError));
        writeText(w, v.errorText());
        break;
    case RemoteValueType::Array: {
        const RemoteArray array = v.toArray();
        // The item count goes out first, then each item recursively. Encoding places no bound on
        // nesting depth; only the decoder enforces maxDepth.
        w.startArray(quint64(array.size()));
        for (const RemoteValue &item : array)
            writeValue(w, item);
        w.endArray();
        break;
    }
    case RemoteValueType::Record:
        writeRecord(w, v.toRecord());
        break;
    case RemoteValueType::DataSet:
        writeDataSet(w, v.toDataSet());
        break;
    case RemoteValueType::Text:
        writeText(w, v.toText());
        break;
    case RemoteValueType::Boolean:
        w.append(v.toBool());
        break;
    case RemoteValueType::Integer:
        w.append(v.toInteger());
        break;
    case RemoteValueType::Float:
        writeFloat(w, v.toFloat());
        break;
    case RemoteValueType::Currency:
        w.append(QCborTag(RemoteCodec::TagCurrency));
        w.append(v.toCurrency().units());
        break;
    case RemoteValueType::DateTime:
        w.append(QCborTag(RemoteCodec::TagDateTime));
        w.append(v.dateTimeMSecs());
        break;
    case RemoteValueType::Bytes: {
        w.append(QCborTag(RemoteCodec::TagBytes));
        const QByteArray bytes = v.toBytes();
        w.appendByteString(bytes.constData(), bytes.size());
        break;
    }
    }
}

} // namespace

namespace RemoteCodec {

QByteArray encodeValueCbor(const RemoteValue &value)
{
    // The writer appends to out, and writeValue emits exactly one top-level item, which is what
    // the decoder expects.
    QByteArray out;
    QCborStreamWriter writer(&out);
    writeValue(writer, value);
    return out;
}

QByteArray encodeValue(const RemoteValue &value)
{
    return compress(encodeValueCbor(value));
}

QByteArray encodeCall(const RemoteFunction &call)
{
    // A request body is therefore a single TagFunction item, compressed.
    return encodeValue(RemoteValue(call));
}

static RemoteDecoded<RemoteValue> decodeValueCborUnguarded(QByteArrayView cbor, const Limits &limits)
{
    // The reader works on a QByteArray; raw data avoids copying the caller's bytes.
    const QByteArray data = QByteArray::fromRawData(cbor.data(), cbor.size());
    // fromRawData avoids a copy, so the bytes must outlive the decode. They do, because the
    // caller's view stays valid for this whole call.
    return RemoteCborDecoding::decode(data, limits);
}

QByteArray compress(QByteArrayView data)
{
    // compressBound gives the worst-case output size, so a single compress2 call fits. The buffer
    // is then trimmed to the bytes actually written.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
                             uLong(data.size()), Z_BEST_SPEED);
    if (rc != Z_OK)
        return {}; // only on memory exhaustion
    out.resize(qsizetype(size));
    return out;
}

static RemoteDecoded<QByteArray> inflateUnguarded(QByteArrayView body, qint64 maxInflatedBytes)
{
    RemoteDecoded<QByteArray> result;
    // Clears any partially inflated output, so a failed result never carries partial data.
    const auto failWith = [&](RemoteDecodeError error, const QString &message) {
        result.value.clear();
        result.error = error;
        result.message = message;
        return result;
    };
    if (body.isEmpty())
        return failWith(RemoteDecodeError::EmptyBody, u"body is empty"_s);
    // Beyond this no buffer could be allocated anyway; the clamp keeps the arithmetic below exact.
    maxInflatedBytes = qBound<qint64>(0, maxInflatedBytes, std::numeric_limits<qsizetype>::max() / 4);

    // Zero-initialising leaves the allocator hooks null, so zlib uses its default allocators.
    // inflateInit expects a zlib header, not raw deflate or gzip.
    z_stream zs = {};
    if (inflateInit(&zs) != Z_OK)
        return failWith(RemoteDecodeError::CorruptCompression, u"cannot start inflating"_s);
    // Runs inflateEnd on every return path, including a bad_alloc thrown by resize that propagates
    // to guarded().
    struct Closer
    {
        z_stream *zs;
        ~Closer() { inflateEnd(zs); }
    } closer{&zs};

    // The output grows in steps, never past the limit plus one byte: producing that byte proves
    // the body too large without ever holding more.
    const qint64 hardCap = maxInflatedBytes + 1;
    // The starting size is four times the body, at least 64 KiB, capped at hardCap. Example: a
    // 10,000-byte body under the default limit starts at max(65536, 40000) = 65536 bytes.
    qint64 capacity = qMin<qint64>(hardCap, qMax<qint64>(64 * 1024, qint64(body.size()) * 4));
    QByteArray &out = result.value;
    out.resize(qsizetype(capacity));
    qint64 produced = 0;
    qint64 consumed = 0;
    // Slices of 2^30 keep avail_in and avail_out within zlib's uInt counters.
    constexpr qint64 Step = qint64(1) << 30; // zlib counts in 32-bit units
    const auto tooLarge = [&] {
        return failWith(RemoteDecodeError::InflatedTooLarge, u"inflated body exceeds %1 bytes"_s.arg(maxInflatedBytes));
    };

    for (;;) {
        // A new input slice is fed only once zlib has consumed the previous one.
        if (zs.avail_in == 0 && consumed < body.size()) {
            const qint64 take = qMin<qint64>(Step, body.size() - consumed);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data() + consumed));
            zs.avail_in = uInt(take);
            consumed += take;
        }
        // Capacity doubles up to hardCap. Example: with a limit of 100000, hardCap is 100001, so
        // 65536 grows to 100001; filling that too means the limit was passed.
        if (produced == capacity) {
            if (capacity >= hardCap)
                return tooLarge();
            capacity = qMin<qint64>(hardCap, capacity * 2);
            out.resize(qsizetype(capacity));
        }
        const qint64 room = qMin<qint64>(Step, capacity - produced);
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(room);
        const int rc = ::inflate(&zs, Z_NO_FLUSH);
        // The bytes written by this call are the room offered minus what zlib left unused.
        produced += room - qint64(zs.avail_out);
        if (produced > maxInflatedBytes)
            return tooLarge();
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR) {
            // No progress possible: more room is needed (the loop grows the output), more input
            // is due (the loop feeds it), or the input ran out before the stream ended.
            if (zs.avail_out == 0 || (zs.avail_in == 0 && consumed < body.size()))
                continue;
            return failWith(RemoteDecodeError::BodyTruncated, u"body truncated: compressed stream ends early"_s);
        }
        if (rc == Z_MEM_ERROR)
            return failWith(RemoteDecodeError::CorruptCompression, u"out of memory while inflating"_s);
        // zs.msg may be null, hence the fallback text.
        return failWith(RemoteDecodeError::CorruptCompression,
                        u"compressed body is corrupt: %1"_s.arg(QLatin1StringView(zs.msg ? zs.msg : "bad data")));
    }
    // Counts bytes left in the current slice plus slices never fed. Any of them means data follows
    // the end of the stream.
    const qint64 unused = qint64(zs.avail_in) + (body.size() - consumed);
    if (unused > 0)
        return failWith(RemoteDecodeError::TrailingBytes,
                        u"%1 trailing bytes after the compressed stream"_s.arg(unused));
    // Trims the spare capacity so the result holds exactly the inflated bytes.
    out.resize(qsizetype(produced));
    return result;
}

static RemoteDecoded<RemoteValue> decodeValueUnguarded(QByteArrayView body, const Limits &limits)
{
    // Two stages: a failure in the inflate stage is passed through with its code and message
    // unchanged.
    RemoteDecoded<QByteArray> inflated = inflateUnguarded(body, limits.maxInflatedBytes);
    if (!inflated.ok()) {
        RemoteDecoded<RemoteValue> result;
        result.error = inflated.error;
        result.message = inflated.message;
        return result;
    }
    // The full limits are passed on; the CBOR layer applies depth and decoded size, since
    // inflation is already done.
    return RemoteCborDecoding::decode(inflated.value, limits);
}

static RemoteDecoded<RemoteFunction> decodeCallUnguarded(QByteArrayView body, const Limits &limits)
{
    RemoteDecoded<RemoteFunction> result;
    RemoteDecoded<RemoteValue> decoded = decodeValueUnguarded(body, limits);
    if (!decoded.ok()) {
        result.error = decoded.error;
        result.message = decoded.message;
    } else if (!decoded.value.isFunction()) {
        // The body decoded cleanly but holds another kind of value, so the message names that
        // type.
        result.error = RemoteDecodeError::NotACall;
        result.message = u"request body holds a %1, not a function"_s.arg(remoteValueTypeName(decoded.value.type()));
    } else {
        result.value = decoded.value.toFunction();
    }
    return result;
}

// A decoder must not throw: running out of memory (a limit set too high for the machine) is one
// more decode failure.
template <typename T, typename Decode>
static RemoteDecoded<T> guarded(Decode &&decode)
{
    // Only std::bad_alloc is caught; any other exception still propagates.
    try {
        return decode();
    } catch (const std::bad_alloc &) {
        RemoteDecoded<T> result;
        result.error = RemoteDecodeError::OutOfMemory;
        result.message = u"out of memory while decoding"_s;
        return result;
    }
}

RemoteDecoded<RemoteValue> decodeValueCbor(QByteArrayView cbor, const Limits &limits)
{
    return guarded<RemoteValue>([&] { return decodeValueCborUnguarded(cbor, limits); });
}

// Each public function below wraps its unguarded helper the same way, so callers see failures only
// as RemoteDecoded results.
RemoteDecoded<QByteArray> inflate(QByteArrayView body, qint64 maxInflatedBytes)
{
    return guarded<QByteArray>([&] { return inflateUnguarded(body, maxInflatedBytes); });
}

RemoteDecoded<RemoteValue> decodeValue(QByteArrayView body, const Limits &limits)
{
    return guarded<RemoteValue>([&] { return decodeValueUnguarded(body, limits); });
}

RemoteDecoded<RemoteFunction> decodeCall(QByteArrayView body, const Limits &limits)
{
    return guarded<RemoteFunction>([&] { return decodeCallUnguarded(body, limits); });
}

} // namespace RemoteCodec
