// The table's binary stream format (docs/memtable.md, "Stream format"). The reader treats every
// stream as hostile: each length is checked against the bytes that remain before it is used.

#include "MemTable.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A stream starts with 4 signature bytes, a u16 version and u16 flags. The limits bound what the
// reader accepts, and MaxStreamBytes is 2^31 bytes, the "2 GiB" in the messages.
constexpr char Magic[4] = {'V', 'M', 'T', 'B'};
constexpr quint16 Version = 1;
constexpr quint32 MaxFields = 1024;
constexpr quint16 MaxNameBytes = 1024;
constexpr qint64 MaxStreamBytes = qint64(1) << 31;

// Appends everything to one in-memory buffer. Integers are written little-endian and doubles as
// their 8-byte bit pattern, so the bytes are the same on any host.
class Writer
{
public:
    void raw(const void *data, qsizetype size) { m_out.append(static_cast<const char *>(data), size); }
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        v = qToLittleEndian(v);
        raw(&v, 2);
    }
    void u32(quint32 v)
    {
        v = qToLittleEndian(v);
        raw(&v, 4);
    }
    void i64(qint64 v)
    {
        v = qToLittleEndian(v);
        raw(&v, 8);
    }
    void f64(double v) { i64(std::bit_cast<qint64>(v)); }
    QByteArray &bytes() { return m_out; }

private:
    QByteArray m_out;
};

// A cursor over the whole stream. Every read goes through take, which throws before moving past
// the end, so no read leaves the buffer.
class Reader
{
public:
    explicit Reader(QByteArrayView data)
        : m_data(data)
    {
    }

    qsizetype remaining() const { return m_data.size() - m_at; }
    bool atEnd() const { return m_at == m_data.size(); }

    // A negative n, from a length that was cast, is refused along with one that is too long.
    QByteArrayView take(qsizetype n, const char *what)
    {
        if (n < 0 || n > remaining())
            throw MemTableError(
                u"Table stream truncated: %1 at byte %2 needs %3 bytes, %4 remain"_s.arg(QLatin1StringView(what))
                    .arg(m_at)
                    .arg(n)
                    .arg(remaining()));
        const QByteArrayView v = m_data.sliced(m_at, n);
        m_at += n;
        return v;
    }
    quint8 u8(const char *what) { return quint8(take(1, what)[0]); }
    quint16 u16(const char *what) { return qFromLittleEndian<quint16>(take(2, what).data()); }
    quint32 u32(const char *what) { return qFromLittleEndian<quint32>(take(4, what).data()); }
    qint64 i64(const char *what) { return qFromLittleEndian<qint64>(take(8, what).data()); }
    double f64(const char *what) { return std::bit_cast<double>(i64(what)); }
    qsizetype offset() const { return m_at; }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
};

[[noreturn]] void corrupt(const QString &what)
{
    throw MemTableError(u"Corrupt table stream: "_s + what);
}

// The fewest bytes a present value can take. Text and bytes count only their 4-byte length prefix,
// because the content itself may be empty.
qsizetype valueWidth(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return 1;
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::DateTime:
        return 8;
    default:
        return 4; // length prefix of a text or byte stream
    }
}

} // namespace

// Layout: header, field count, then each field as u16 name length, UTF-8 name, u8 type and u32
// size, then the u32 row count, then for each column a null bitmap followed by its present values
// in m_natural order. The stream is built in memory and written with a single write; a short write
// throws.
void MemTable::saveToDevice(QIODevice *device) const
{
    if (!device || !device->isWritable())
        throw MemTableError(u"Cannot save the table: the device is not open for writing"_s);
    Writer w;
    w.raw(Magic, 4);
    w.u16(Version);
    // The flags are always written as zero, and readHeader refuses any other value.
    w.u16(0);
    w.u32(quint32(m_fields.size()));
    for (const MemField &f : m_fields) {
        const QByteArray name = f.name.toUtf8();
        if (name.size() > MaxNameBytes)
            throw MemTableError(u"Cannot save the table: field name '%1' is too long"_s.arg(f.name));
        w.u16(quint16(name.size()));
        w.raw(name.constData(), name.size());
        w.u8(quint8(f.type));
        w.u32(quint32(f.size));
    }
    const quint32 rows = quint32(m_natural.size());
    w.u32(rows);
    for (const MemColumn &column : m_columns) {
        // Bit r%8 of byte r/8 is set when row r is null. With 10 rows this takes 2 bytes, and a
        // null row 9 sets bit 1 of byte 1. Unused high bits stay zero, which readColumn checks.
        QByteArray bitmap((rows + 7) / 8, '\0');
        for (quint32 r = 0; r < rows; ++r) {
            if (column.isNull(m_natural[r]))
                bitmap[r / 8] = char(quint8(bitmap[r / 8]) | quint8(1u << (r % 8)));
        }
        w.raw(bitmap.constData(), bitmap.size());
        for (quint32 r = 0; r < rows; ++r) {
            const quint32 slot = m_natural[r];
            if (column.isNull(slot))
                continue;
            switch (column.type()) {
            case FieldType::Boolean:
                // Booleans are stored as 0 or 1, whatever nonzero integer the column holds.
                w.u8(column.integer(slot) != 0 ? 1 : 0);
                break;
            case FieldType::Float:
                w.f64(column.real(slot));
                break;
            case FieldType::Text:
            case FieldType::Bytes: {
                const QByteArrayView blob = column.blob(slot);
                w.u32(quint32(blob.size()));
                w.raw(blob.data(), blob.size());
                break;
            }
            // Integer, currency and date-time values are written as 8-byte integers.
            default:
                w.i64(column.integer(slot));
                break;
            }
        }
    }
    const QByteArray &out = w.bytes();
    if (device->write(out) != out.size())
        throw MemTableError(u"Cannot save the table: "_s + device->errorString());
}

namespace {

// The whole stream, read in chunks: a device of unknown length never makes us allocate more than
// it delivers.
QByteArray readStream(QIODevice *device)
{
    // For random-access devices, the remaining size is checked up front. Reading then proceeds in
    // 1 MiB chunks until read returns nothing, and the running total is checked after each chunk.
    if (!device || !device->isReadable())
        throw MemTableError(u"Cannot load the table: the device is not open for reading"_s);
    if (!device->isSequential() && device->size() - device->pos() > MaxStreamBytes)
        throw MemTableError(u"Cannot load the table: the stream is larger than 2 GiB"_s);
    QByteArray data;
    // Only a random-access device has a known size worth reserving.
    if (!device->isSequential())
        data.reserve(qsizetype(std::max<qint64>(0, device->size() - device->pos())));
    for (;;) {
        const QByteArray chunk = device->read(qint64(1) << 20);
        if (chunk.isEmpty())
            break;
        if (data.size() + chunk.size() > MaxStreamBytes)
            throw MemTableError(u"Cannot load the table: the stream is larger than 2 GiB"_s);
        data += chunk;
    }
    return data;
}

// A wrong signature or an unsupported version gets its own message rather than a "Corrupt" one.
void readHeader(Reader &r)
{
    if (std::memcmp(r.take(4, "magic").data(), Magic, 4) != 0)
        throw MemTableError(u"Not a table stream (unknown signature)"_s);
    const quint16 version = r.u16("version");
    if (version != Version)
        throw MemTableError(
            u"Unsupported table stream version %1 (this program reads version %2)"_s.arg(version).arg(Version));
    if (r.u16("flags") != 0)
        corrupt(u"unknown flags"_s);
}

QList<MemField> readFields(Reader &r)
{
    const quint32 fieldCount = r.u32("field count");
    if (fieldCount > MaxFields)
        corrupt(u"%1 fields (at most %2)"_s.arg(fieldCount).arg(MaxFields));
    QList<MemField> fields;
    for (quint32 i = 0; i < fieldCount; ++i) {
        const quint16 nameBytes = r.u16("field name length");
        // An empty name is refused, as is one longer than the writer allows.
        if (nameBytes == 0 || nameBytes > MaxNameBytes)
            corrupt(u"field %1 has a name of %2 bytes"_s.arg(i + 1).arg(nameBytes));
        const QByteArrayView name = r.take(nameBytes, "field name");
        if (!MemValue::isValidUtf8(name))
            corrupt(u"field %1 has a name that is not UTF-8"_s.arg(i + 1));
        const quint8 type = r.u8("field type");
        // The type's number must be above Unknown and at most Bytes.
        if (type == quint8(FieldType::Unknown) || type > quint8(FieldType::Bytes))
            corrupt(u"field %1 has unknown type %2"_s.arg(i + 1).arg(type));
        const quint32 size = r.u32("field size");
        if (size > quint32(std::numeric_limits<qint32>::max()))
            corrupt(u"field %1 has size %2"_s.arg(i + 1).arg(size));
        fields.append(MemField{QString::fromUtf8(name), FieldType(type), qint32(size)});
    }
    return fields;
}

quint32 readRowCount(Reader &r, bool withoutFields)
{
    const quint32 rows = r.u32("row count");
    // The row count must fit in an int. With no fields there are no columns to hold rows, so any
    // nonzero row count is refused.
    if (rows > quint32(std::numeric_limits<int>::max()))
        corrupt(u"%1 rows"_s.arg(rows));
    if (withoutFields && rows != 0)
        corrupt(u"rows without fields"_s);
    return rows;
}

// One present value of a row (1-based in the messages).
void readValue(Reader &r, const MemField &field, quint32 row, MemColumn &column)
{
    switch (field.type) {
    case FieldType::Boolean: {
        const quint8 b = r.u8("boolean");
        if (b > 1)
            corrupt(u"field '%1' row %2 holds boolean %3"_s.arg(field.name).arg(row + 1).arg(b));
        column.appendInteger(b);
        break;
    }
    case FieldType::Integer:
    case FieldType::Currency:
        column.appendInteger(r.i64("integer"));
        break;
    case FieldType::DateTime: {
        const qint64 ms = r.i64("date-time");
        if (!MemValue::wallClockInRange(ms))
            corrupt(u"field '%1' row %2 holds an impossible date-time"_s.arg(field.name).arg(row + 1));
        column.appendInteger(ms);
        break;
    }
    case FieldType::Float:
        column.appendReal(r.f64("float"));
        break;
    case FieldType::Text:
    case FieldType::Bytes: {
        const quint32 length = r.u32("value length");
        const QByteArrayView bytes = r.take(qsizetype(length), "value");
        if (field.type == FieldType::Text && !MemValue::isValidUtf8(bytes))
            corrupt(u"field '%1' row %2 holds a text that is not UTF-8"_s.arg(field.name).arg(row + 1));
        column.appendBlob(bytes);
        break;
    }
    case FieldType::Unknown:
        break;
    }
}

// One field's null bitmap and its present values.
MemColumn readColumn(Reader &r, const MemField &field, quint32 rows)
{
    // The bitmap takes ceil(rows/8) bytes, and bits above the last row must be clear. With 10
    // rows, byte 1 shifted right by 2 must be zero.
    const qsizetype bitmapBytes = qsizetype((quint64(rows) + 7) / 8);
    const QByteArrayView bitmap = r.take(bitmapBytes, "null bitmap");
    if (rows % 8 != 0 && (quint8(bitmap[bitmapBytes - 1]) >> (rows % 8)) != 0)
        corrupt(u"null bitmap of field '%1' has stray bits"_s.arg(field.name));
    quint64 nulls = 0;
    for (qsizetype b = 0; b < bitmapBytes; ++b)
        nulls += quint64(std::popcount(quint8(bitmap[b])));
    // For example, 1000 present integers need at least 8000 bytes; if only 500 remain, the stream
    // is refused. rows is already bounded by the bitmap bytes just taken, so the reserve below
    // stays in proportion to the stream.
    const quint64 present = quint64(rows) - nulls;
    // Every present value takes at least its width: refuse counts the stream cannot hold
    // before reserving anything for them.
    if (present * quint64(valueWidth(field.type)) > quint64(r.remaining()))
        corrupt(u"field '%1' claims %2 values, more than the stream holds"_s.arg(field.name).arg(present));

    MemColumn column(field.type);
    column.reserve(rows);
    for (quint32 row = 0; row < rows; ++row) {
        // A set bit means the row is null.
        if ((quint8(bitmap[row / 8]) >> (row % 8)) & 1u)
            column.appendNull();
        else
            readValue(r, field, row, column);
    }
    return column;
}

} // namespace

// The stream is read and fully checked into fresh columns before the table is touched, so any
// error throws with the table unchanged. Errors from checkFields are reported as corruption.
void MemTable::loadFromDevice(QIODevice *device)
{
    const QByteArray data = readStream(device);
    Reader r(data);
    readHeader(r);
    const QList<MemField> fields = readFields(r);
    try {
        checkFields(fields);
    } catch (const MemTableError &e) {
        corrupt(e.message());
    }
    const quint32 rows = readRowCount(r, fields.isEmpty());

    std::vector<MemColumn> columns;
    columns.reserve(fields.size());
    for (const MemField &field : fields)
        columns.push_back(readColumn(r, field, rows));
    // Bytes left after the last column mean a corrupt stream.
    if (!r.atEnd())
        corrupt(u"%1 bytes after the last row"_s.arg(r.remaining()));

    // Nothing has changed so far; now the stream replaces the contents, like a dataset copy.
    disableControls();
    // The guard runs even if installColumns throws, so the controls are always enabled again and
    // the table moves to its first row.
    const auto restore = qScopeGuard([this] {
        enableControls();
        first();
    });
    installColumns(fields, std::move(columns), rows);
}
