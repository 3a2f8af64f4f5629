/*
 * Decodes one CBOR body into a RemoteValue and checks shape, size and nesting as it reads. Decoder
 * walks the stream from readValue. That function handles integers, floats, texts, arrays, maps
 * (records), booleans and null itself, and hands tagged items to readTagged for variables, errors,
 * amounts, dates, bytes, functions and datasets. Every refusal goes through fail(), which keeps
 * only the first error, and each reader returns false at once so that the whole walk unwinds.
 * Memory is charged against a byte budget before it is taken, and declared counts are checked
 * against the bytes that remain, so a large declared length cannot force a large allocation.
 */
#include "RemoteCborDecoding.h"
#include "RemoteRecordAccess.h"

#include <QCborStreamReader>
#include <QSet>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rough memory costs of decoded items, charged against Limits::maxDecodedBytes before the
// memory is taken.
constexpr qint64 ValueCost = qint64(sizeof(RemoteValue));
// Shared payload block of a text, record, array or dataset, with the text's own string block.
constexpr qint64 PayloadCost = 104;
// One dataset column: its bookkeeping (a handful of vectors) and the first blocks of its storage.
constexpr qint64 ColumnCost = 192;
// Text and byte cells of a dataset go into a buffer per column that grows by doubling: while it
// grows, the old and the new buffer together hold up to three times the bytes.
constexpr qint64 CellBytesFactor = 3;
// The heap block of a string: its header, terminator, allocator overhead and rounding.
constexpr qint64 StringBlockCost = 40;
// One record entry: the name's QString handle, its RemoteValue and the name's own string block.
constexpr qint64 EntryCost = qint64(sizeof(QString) + sizeof(RemoteValue)) + StringBlockCost;
// One case-folded name in a set of names: the hash slot (tables are kept at most half full, and
// an old table lives on while a growing one is filled) and the folded copy's own block.
constexpr qint64 FoldedEntryCost = 4 * qint64(sizeof(QString)) + 16 + StringBlockCost;
// Names are compared one by one up to this many; beyond, a set of case-folded names keeps the
// check of a long record or field list from growing with the square of its length.
constexpr qsizetype LinearNameLimit = 16;

// Single-use: it holds one reader over one body, plus the running budget and the first error. A
// new Decoder is made for each decode call.
class Decoder
{
public:
    Decoder(const QByteArray &cbor, const RemoteCodec::Limits &limits)
        : m_reader(cbor)
        , m_total(cbor.size())
        , m_limits(limits)
        , m_budget(limits.maxDecodedBytes)
        , m_scratchBuffer(256) // never empty, so that its data() is never null
    {
    }

    RemoteDecoded<RemoteValue> decode()
    {
        RemoteDecoded<RemoteValue> result;
        // An empty body is its own error rather than a reader EndOfFile.
        if (m_total == 0) {
            fail(RemoteDecodeError::EmptyBody, u"body is empty"_s);
        } else if (readValue(result.value, 0)) {
            // Only one top-level value is read. Any bytes after it fail, so "1 2" as two items is
            // refused even though the first item decoded.
            const qint64 end = m_reader.currentOffset();
            if (end < m_total)
                fail(RemoteDecodeError::TrailingBytes,
                     u"%1 trailing bytes after the value at offset %2"_s.arg(m_total - end).arg(end));
        }
        // On any failure the partly built value is dropped, so a caller never sees half a value
        // next to an error.
        if (m_error != RemoteDecodeError::None) {
            result.value = RemoteValue();
            result.error = m_error;
            result.message = m_message;
        }
        return result;
    }

private:
    QCborStreamReader m_reader;
    const qint64 m_total;
    const RemoteCodec::Limits m_limits;
    // The bytes still allowed. charge() sets it to -1 on overflow, and from then on every further
    // charge fails.
    qint64 m_budget;
    RemoteDecodeError m_error = RemoteDecodeError::None;
    QString m_message;
    std::vector<char> m_scratchBuffer; // string bytes, reused
    // Valid only until the next readString, which can overwrite or move the buffer.
    QByteArrayView m_scratch;          // the last string read, inside m_scratchBuffer

    bool fail(RemoteDecodeError error, const QString &message)
    {
        // Later failures are ignored. Callers often return fail(...) while unwinding, and this
        // keeps the innermost, first cause.
        if (m_error == RemoteDecodeError::None) {
            m_error = error;
            m_message = message;
        }
        return false;
    }

    qint64 offset() const { return m_reader.currentOffset(); }
    // Bytes of the body not yet consumed by the reader.
    qint64 remaining() const { return m_total - m_reader.currentOffset(); }

    // Maps the reader's own error (or an invalid item without one) to a decode failure.
    bool readerFail()
    {
        const QCborError error = m_reader.lastError();
        const QString where = u" at offset %1"_s.arg(offset());
        // Example: a body that stops in the middle of an array gives EndOfFile, which maps to
        // BodyTruncated with the offset where reading stopped.
        switch (error.c) {
        case QCborError::EndOfFile:
            return fail(RemoteDecodeError::BodyTruncated, u"body truncated"_s + where);
        case QCborError::InvalidUtf8String:
            return fail(RemoteDecodeError::InvalidUtf8, u"invalid UTF-8 in text"_s + where);
        case QCborError::DataTooLarge:
            return fail(RemoteDecodeError::LengthBeyondBody, u"length exceeds the body"_s + where);
        case QCborError::GarbageAtEnd:
            return fail(RemoteDecodeError::TrailingBytes, u"trailing bytes"_s + where);
        // An item the reader marks invalid without setting an error is still refused as invalid
        // CBOR.
        case QCborError::NoError:
            return fail(RemoteDecodeError::InvalidCbor, u"invalid CBOR item"_s + where);
        default:
            return fail(RemoteDecodeError::InvalidCbor, u"invalid CBOR (%1)"_s.arg(error.toString()) + where);
        }
    }

    // True when the reader stands on a well-formed item.
    bool expectItem()
    {
        if (m_reader.lastError() == QCborError::NoError && m_reader.type() != QCborStreamReader::Invalid)
            return true;
        return readerFail();
    }

    bool charge(qint64 bytes)
    {
        // The budget is checked before the subtraction, so it never goes below zero except for the
        // -1 marker after a failure.
        if (bytes > m_budget) {
            m_budget = -1;
            return fail(RemoteDecodeError::DecodedTooLarge,
                        u"decoded value exceeds %1 bytes"_s.arg(m_limits.maxDecodedBytes));
        }
        m_budget -= bytes;
        return true;
    }

    bool enterLevel(int depth)
    {
        // Depth counts containers: the top value is at 0, each array or map adds one, and a
        // function or dataset tag adds one for its map. A tag by itself adds none.
        if (depth > m_limits.maxDepth)
            return fail(RemoteDecodeError::NestingTooDeep, u"nesting deeper than %1"_s.arg(m_limits.maxDepth));
        return true;
    }

    // A definite count of items, each taking at least bytesPerItem bytes, must fit in what remains.
    bool checkCount(quint64 count, quint64 bytesPerItem, const char *what)
    {
        // Every item takes at least bytesPerItem bytes, so a count that could not fit in the rest
        // of the body is refused before anything is reserved. For example, with 10 bytes left, a
        // map declaring 6 entries at 2 bytes each fails.
        const quint64 left = quint64(qMax<qint64>(0, remaining()));
        if (count > left / bytesPerItem)
            return fail(RemoteDecodeError::LengthBeyondBody,
                        u"%1 of %2 items at offset %3 exceeds the %4 bytes that remain"_s.arg(QLatin1StringView(what))
                            .arg(count)
                            .arg(offset())
                            .arg(left));
        return true;
    }

    bool enterContainer()
    {
        if (!m_reader.enterContainer())
            return readerFail();
        return true;
    }

    bool leaveContainer()
    {
        // A reader error met while walking the last items is reported before leaving is attempted.
        if (m_reader.lastError() != QCborError::NoError)
            return readerFail();
        if (!m_reader.leaveContainer())
            return readerFail();
        return true;
    }

    // Reads the current text or byte string (all chunks) into m_scratch; lengths are checked
    // against the bytes that remain before the buffer grows.
    bool readString(bool text)
    {
        // Chunks of an indefinite-length string are appended one after another; a definite string
        // is one chunk.
        qsizetype size = 0;
        for (;;) {
            const qsizetype chunk = m_reader.currentStringChunkSize();
            if (chunk < 0)
                return readerFail();
            // Each chunk's declared size is checked against the bytes that remain before the
            // buffer is grown, so the buffer never grows past the size of the body.
            if (chunk > remaining())
                return fail(
                    RemoteDecodeError::LengthBeyondBody,
                    u"string of %1 bytes at offset %2 exceeds the %3 bytes that remain"_s.arg(chunk).arg(offset()).arg(
                        remaining()));
            // The buffer only grows and is reused for later strings, so a long string keeps its
            // capacity for the rest of the decode.
            if (size + chunk > qsizetype(m_scratchBuffer.size()))
                m_scratchBuffer.resize(size_t(size + chunk));
            const auto result = m_reader.readStringChunk(m_scratchBuffer.data() + size, chunk);
            // The loop ends when the reader reports the end of the string rather than another
            // chunk.
            if (result.status == QCborStreamReader::EndOfString)
                break;
            if (result.status != QCborStreamReader::Ok || result.data != chunk)
                return readerFail();
            // Each chunk of a text on its own (RFC 8949 3.2.3): a character split between two
            // chunks is refused, though the joined bytes would read.
            if (text && !QByteArrayView(m_scratchBuffer.data() + size, chunk).isValidUtf8())
                return fail(RemoteDecodeError::InvalidUtf8, u"invalid UTF-8 in text before offset %1"_s.arg(offset()));
            size += chunk;
        }
        m_scratch = QByteArrayView(m_scratchBuffer.data(), size);
        return true;
    }

    bool readText(QString &out)
    {
        if (!readString(true))
            return false;
        // The text is charged by the caller after conversion, at 2 bytes per UTF-16 unit.
        out = QString::fromUtf8(m_scratch);
        return true;
    }

    // The current item as a signed 64-bit integer; false (without failing) when it is no integer.
    bool isInteger() const { return m_reader.isUnsignedInteger() || m_reader.isNegativeInteger(); }

    bool readInteger(qint64 &out)
    {
        if (m_reader.isUnsignedInteger()) {
            const quint64 u = m_reader.toUnsignedInteger();
            // CBOR unsigned integers reach 2^64-1. Anything above 2^63-1 cannot be held and fails.
            if (u > quint64(std::numeric_limits<qint64>::max()))
                return fail(RemoteDecodeError::IntegerOutOfRange,
                            u"integer %1 at offset %2 exceeds 64-bit range"_s.arg(u).arg(offset()));
            out = qint64(u);
        } else {
            // The absolute value; 0 stands for 2^64.
            const quint64 a = quint64(m_reader.toNegativeInteger());
            // The absolute value a must lie in 1..2^63. Computing -(a-1)-1 avoids negating 2^63: a
            // = 2^63 gives the minimum qint64, and a = 5 gives -5.
            if (a == 0 || a > quint64(1) << 63)
                return fail(RemoteDecodeError::IntegerOutOfRange,
                            u"negative integer at offset %1 exceeds 64-bit range"_s.arg(offset()));
            out = -qint64(a - 1) - 1;
        }
        // The reader advances only after a successful read, so a failed item is left where the
        // error offset points.
        m_reader.next();
        return true;
    }

    bool isFloat() const { return m_reader.isDouble() || m_reader.isFloat() || m_reader.isFloat16(); }

    double readFloat()
    {
        double v;
        if (m_reader.isDouble())
            v = m_reader.toDouble();
        else if (m_reader.isFloat())
            v = double(m_reader.toFloat());
        else
            v = double(float(m_reader.toFloat16()));
        m_reader.next();
        return v;
    }

    bool readValue(RemoteValue &out, int depth)
    {
        // Every value starts with a check that the reader stands on a valid item, so reader errors
        // surface here with their offset.
        if (!expectItem())
            return false;
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger: {
            qint64 v = 0;
            if (!readInteger(v))
                return false;
            out = RemoteValue(v);
            return true;
        }
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double:
            out = RemoteValue(readFloat());
            return true;
        case QCborStreamReader::String: {
            QString text;
            if (!readText(text) || !charge(PayloadCost + 2 * text.size()))
                return false;
            out = RemoteValue(text);
            return true;
        }
        case QCborStreamReader::ByteArray:
            // Byte strings are accepted only inside TagBytes; a bare one is refused.
            return fail(RemoteDecodeError::UnexpectedType,
                        u"byte string at offset %1 without tag %2"_s.arg(offset()).arg(RemoteCodec::TagBytes));
        case QCborStreamReader::Array:
            return readArray(out, depth + 1);
        case QCborStreamReader::Map: {
            RemoteRecord record;
            // The map itself is one level deeper, and its values are read at that same depth.
            if (!enterLevel(depth + 1) || !charge(PayloadCost) || !readRecordMap(record, depth + 1))
                return false;
            out = RemoteValue(record);
            return true;
        }
        case QCborStreamReader::Tag:
            return readTagged(out, depth);
        case QCborStreamReader::SimpleType:
            // Only true, false and null are accepted among the simple values; undefined and any
            // other simple value are refused.
            if (m_reader.isBool()) {
                out = RemoteValue(m_reader.toBool());
                m_reader.next();
                return true;
            }
            if (m_reader.isNull()) {
                out = RemoteValue();
                m_reader.next();
                return true;
            }
            return fail(RemoteDecodeError::InvalidCbor,
                        u"simple value %1 at offset %2 is not used"_s.arg(int(m_reader.toSimpleType())).arg(offset()));
        case QCborStreamReader::Invalid:
            break;
        }
        return readerFail();
    }

    bool readArray(RemoteValue &out, int depth)
    {
        // The array's own level and its shared payload block are charged before any item is read.
        if (!enterLevel(depth) || !charge(PayloadCost))
            return false;
        RemoteArray array;
        if (m_reader.isLengthKnown()) {
            const quint64 count = m_reader.length();
            // Each item takes at least one byte. The whole count is charged once, to fail early
            // when it cannot fit, and then refunded because the items are charged one by one
            // below.
            if (!checkCount(count, 1, "array") || !charge(qint64(count) * ValueCost))
                return false;
            m_budget += qint64(count) * ValueCost; // charged again item by item below
            // Reserving is safe once count has passed both the body check and the budget check.
            array.reserve(qsizetype(count));
        }
        if (!enterContainer())
            return false;
        // Indefinite-length arrays take this loop directly; the loop is bounded by the budget and
        // the body.
        while (m_reader.hasNext()) {
            RemoteValue item;
            if (!charge(ValueCost) || !readValue(item, depth))
                return false;
            array.append(std::move(item));
        }
        if (!leaveContainer())
            return false;
        out = RemoteValue(array);
        return true;
    }

    // Fields of a map whose values sit at childDepth; names are unique without regard to case.
    bool readRecordMap(RemoteRecord &record, int childDepth)
    {
        if (m_reader.isLengthKnown()) {
            const quint64 count = m_reader.length();
            // Each entry needs at least a one-byte key and a one-byte value, hence 2 bytes per
            // entry.
            if (!checkCount(count, 2, "map") || !charge(qint64(count) * EntryCost))
                return false;
            m_budget += qint64(count) * EntryCost;
            record.reserve(qsizetype(count));
        }
        if (!enterContainer())
            return false;
        QSet<QString> folded;  // used once the record grows past a few fields
        qint64 foldedCost = 0; // charged while the set lives
        while (m_reader.hasNext()) {
            if (!expectItem())
                return false;
            // Record keys must be texts; integer or other keys are refused.
            if (!m_reader.isString())
                return fail(RemoteDecodeError::UnexpectedType,
                            u"field name at offset %1 is not a text"_s.arg(offset()));
            QString name;
            // The name is charged with its entry cost before the value is read, so a long run of
            // entries runs out of budget early.
            if (!readText(name) || !charge(EntryCost + 2 * name.size()))
                return false;
            if (!checkNewName(
                    "field name", record.size(), [&record](qsizetype i) -> const QString & { return record.nameAt(i); },
                    name, folded, foldedCost))
                return false;
            RemoteValue value;
            if (!readValue(value, childDepth))
                return false;
            // The name was checked for duplicates just above, so the record appends it without
            // searching again.
            RemoteRecordAccess::appendUnchecked(record, std::move(name), std::move(value));
        }
        // The set's memory is refunded when the function leaves; the refund happens only on the
        // success path, which is the one that goes on decoding.
        m_budget += foldedCost; // the set goes with this function
        return leaveContainer();
    }

    // Adds the case-folded name to the set, charging its memory; duplicate tells whether it was there.
    bool addFolded(QSet<QString> &folded, qint64 &foldedCost, const QString &name, bool &duplicate)
    {
        // Example: a 5-character name costs FoldedEntryCost + 10 bytes, charged before insertion.
        const qint64 cost = FoldedEntryCost + 2 * qint64(name.size());
        if (!charge(cost))
            return false;
        foldedCost += cost;
        const qsizetype before = folded.size();
        folded.insert(name.toCaseFolded());
        // The set ignores an insert of a name it already holds, so an unchanged size marks a
        // case-insensitive duplicate.
        duplicate = folded.size() == before;
        return true;
    }

    // Fails when name equals one of the count names before it (nameAt(i)) without regard to case.
    template <typename NameAt>
    bool checkNewName(const char *what, qsizetype count, NameAt nameAt, const QString &name, QSet<QString> &folded,
                      qint64 &foldedCost)
    {
        bool duplicate = false;
        // Below 16 names, a linear case-insensitive scan costs at most 15 comparisons per name.
        if (count < LinearNameLimit) {
            for (qsizetype i = 0; i < count && !duplicate; ++i)
                duplicate = nameAt(i).compare(name, Qt::CaseInsensitive) == 0;
        } else {
            // The set is built once, at the 17th name, from the 16 names before it. Those are
            // already known to be distinct, so their duplicate flag is ignored. After that, each
            // new name costs one insert.
            if (folded.isEmpty()) {
                bool ignored = false; // the names so far were checked as they came
                for (qsizetype i = 0; i < count; ++i) {
                    if (!addFolded(folded, foldedCost, nameAt(i), ignored))
                        return false;
                }
            }
            if (!addFolded(folded, foldedCost, name, duplicate))
                return false;
        }
        if (duplicate)
            return fail(RemoteDecodeError::DuplicateName,
                        u"duplicate %1 \"%2\" before offset %3"_s.arg(QLatin1StringView(what), name).arg(offset()));
        return true;
    }

    bool readTagged(RemoteValue &out, int depth)
    {
        const quint64 tag = quint64(m_reader.toTag());
        const qint64 tagOffset = offset();
        // The reader moves from the tag to its content, and the tag's own offset is kept for
        // messages.
        m_reader.next();
        if (!expectItem())
            return false;
        const auto wrongContent = [&](const char *expected) {
            return fail(RemoteDecodeError::UnexpectedType,
                        u"tag %1 at offset %2 must hold %3"_s.arg(tag).arg(tagOffset).arg(QLatin1StringView(expected)));
        };
        switch (tag) {
        // Variables and errors both carry a single text and differ only in the RemoteValue they
        // make.
        case RemoteCodec::TagVariable:
        case RemoteCodec::TagError: {
            if (!m_reader.isString())
                return wrongContent("a text");
            QString text;
            if (!readText(text) || !charge(PayloadCost + 2 * text.size()))
                return false;
            out = tag == RemoteCodec::TagError ? RemoteValue::makeError(text) : RemoteValue::makeVariable(text);
            return true;
        }
        // Amounts hold raw currency units and dates hold milliseconds, each as a signed 64-bit
        // integer with the same range check as a plain integer.
        case RemoteCodec::TagCurrency:
        case RemoteCodec::TagDateTime: {
            if (!isInteger())
                return wrongContent("an integer");
            qint64 v = 0;
            if (!readInteger(v))
                return false;
            out = tag == RemoteCodec::TagCurrency ? RemoteValue(Currency::fromUnits(v))
                                                  : RemoteValue::fromDateTimeMSecs(v);
            return true;
        }
        case RemoteCodec::TagBytes: {
            if (!m_reader.isByteArray())
                return wrongContent("a byte string");
            // Bytes are charged one for one, with no UTF-8 check.
            if (!readString(false) || !charge(PayloadCost + m_scratch.size()))
                return false;
            out = RemoteValue(m_scratch.toByteArray());
            return true;
        }
        case RemoteCodec::TagFunction: {
            if (!m_reader.isMap())
                return wrongContent("a map");
            RemoteFunction function;
            if (!enterLevel(depth + 1) || !charge(PayloadCost) || !readFunction(function, depth + 1))
                return false;
            out = RemoteValue(function);
            return true;
        }
        case RemoteCodec::TagDataSet: {
            if (!m_reader.isMap())
                return wrongContent("a map");
            RemoteDataSet dataSet;
            // The dataset's columns and rows are flat cells, so readDataSet takes no depth:
            // nothing inside a dataset nests further.
            if (!enterLevel(depth + 1) || !charge(PayloadCost) || !readDataSet(dataSet))
                return false;
            out = RemoteValue(dataSet);
            return true;
        }
        default:
            break;
        }
        // Any tag not listed above is refused, whatever its content; the message gives the tag's
        // own offset.
        return fail(RemoteDecodeError::UnknownTag, u"unknown tag %1 at offset %2"_s.arg(tag).arg(tagOffset));
    }

    // Reads a map key that must be one of a few ASCII names.
    bool readKey(QByteArray &key, const char *where)
    {
        if (!expectItem())
            return false;
        if (!m_reader.isString())
            return fail(RemoteDecodeError::UnexpectedType,
                        u"%1 key at offset %2 is not a text"_s.arg(QLatin1StringView(where)).arg(offset()));
        // The key is checked as UTF-8 and kept as raw bytes, for comparison with ASCII literals.
        if (!readString(true))
            return false;
        key = m_scratch.toByteArray();
        return true;
    }

    bool readFunction(RemoteFunction &function, int depth)
    {
        if (!enterContainer())
            return false;
        bool haveName = false;
        bool haveParams = false;
        // "name" and "params" may come in either order, but each exactly once. Any other key is
        // refused.
        while (m_reader.hasNext()) {
            QByteArray key;
            if (!readKey(key, "function"))
                return false;
            if (!expectItem())
                return false;
            if (key == "name") {
                if (haveName)
                    return fail(RemoteDecodeError::DuplicateName, u"function has two \"name\" entries"_s);
                if (!m_reader.isString())
                    return fail(RemoteDecodeError::UnexpectedType,
                                u"function name at offset %1 is not a text"_s.arg(offset()));
                QString name;
                if (!readText(name))
                    return false;
                function.setName(name);
                haveName = true;
            } else if (key == "params") {
                if (haveParams)
                    return fail(RemoteDecodeError::DuplicateName, u"function has two \"params\" entries"_s);
                if (!m_reader.isMap())
                    return fail(RemoteDecodeError::UnexpectedType,
                                u"function params at offset %1 are not a map"_s.arg(offset()));
                // The parameters are read straight into the function's record, with the same
                // duplicate and budget rules as a plain map.
                if (!readRecordMap(function.params(), depth))
                    return false;
                haveParams = true;
            } else {
                return fail(RemoteDecodeError::UnexpectedType,
                            u"unknown function entry \"%1\""_s.arg(QString::fromUtf8(key)));
            }
        }
        if (!leaveContainer())
            return false;
        // Both entries are required. When both are missing, the message names "name".
        if (!haveName || !haveParams)
            return fail(RemoteDecodeError::UnexpectedType,
                        haveName ? u"function without \"params\""_s : u"function without \"name\""_s);
        return true;
    }

    bool readFieldDefinition(RemoteField &field, int index)
    {
        if (!expectItem())
            return false;
        if (!m_reader.isMap())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset field %1 is not a map"_s.arg(index));
        if (!enterContainer())
            return false;
        bool haveName = false, haveType = false, haveSize = false;
        while (m_reader.hasNext()) {
            QByteArray key;
            if (!readKey(key, "field definition") || !expectItem())
                return false;
            // seen points at the flag for the key, which lets one test catch both unknown keys and
            // repeated keys.
            bool *seen = key == "name" ? &haveName : key == "type" ? &haveType : key == "size" ? &haveSize : nullptr;
            if (!seen)
                return fail(RemoteDecodeError::InvalidDataSet,
                            u"dataset field %1 has unknown entry \"%2\""_s.arg(index).arg(QString::fromUtf8(key)));
            if (*seen)
                return fail(RemoteDecodeError::DuplicateName,
                            u"dataset field %1 has two \"%2\" entries"_s.arg(index).arg(QString::fromUtf8(key)));
            *seen = true;
            if (key == "name") {
                if (!m_reader.isString())
                    return fail(RemoteDecodeError::InvalidDataSet, u"dataset field %1 name is not a text"_s.arg(index));
                // A column's name is charged along with the column's bookkeeping, so every field
                // definition pays ColumnCost once.
                if (!readText(field.name) || !charge(EntryCost + ColumnCost + 2 * field.name.size()))
                    return false;
                continue;
            }
            if (!m_reader.isUnsignedInteger())
                return fail(RemoteDecodeError::InvalidDataSet,
                            u"dataset field %1 %2 is not an unsigned integer"_s.arg(index).arg(QString::fromUtf8(key)));
            // "type" and "size" both must be unsigned integers, read here before the key decides
            // which one is set.
            const quint64 number = m_reader.toUnsignedInteger();
            m_reader.next();
            if (key == "type") {
                // Only the numbers from FieldType::Boolean to FieldType::Bytes inclusive are
                // accepted.
                if (number < quint64(FieldType::Boolean) || number > quint64(FieldType::Bytes))
                    return fail(RemoteDecodeError::InvalidDataSet,
                                u"dataset field %1 has unknown type %2"_s.arg(index).arg(number));
                field.type = FieldType(number);
            } else {
                // Sizes above the qint32 maximum are refused, because MemField and RemoteField
                // keep size as qint32.
                if (number > quint64(std::numeric_limits<qint32>::max()))
                    return fail(RemoteDecodeError::InvalidDataSet,
                                u"dataset field %1 size %2 is out of range"_s.arg(index).arg(number));
                field.size = qint32(number);
            }
        }
        if (!leaveContainer())
            return false;
        // All three entries are required. The message names the first missing one, in the order
        // name, type, size.
        if (!haveName || !haveType || !haveSize)
            return fail(RemoteDecodeError::InvalidDataSet,
                        u"dataset field %1 lacks \"%2\""_s.arg(index).arg(!haveName   ? u"name"_s
                                                                          : !haveType ? u"type"_s
                                                                                      : u"size"_s));
        if (field.name.isEmpty())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset field %1 has an empty name"_s.arg(index));
        return true;
    }

    bool cellFailure(qsizetype row, int col, const RemoteField &field)
    {
        return fail(RemoteDecodeError::InvalidDataSet,
                    u"dataset row %1 column %2 (\"%3\"): expected %4 at offset %5"_s.arg(row)
                        .arg(col)
                        .arg(field.name, fieldTypeName(field.type))
                        .arg(offset()));
    }

    bool readCell(RemoteDataSetBuilder &builder, qsizetype row, int col, const RemoteField &field)
    {
        if (!expectItem())
            return false;
        // Null is accepted in a column of any type and recorded as a null cell.
        if (m_reader.isNull()) {
            m_reader.next();
            return builder.addNull();
        }
        bool added = false;
        switch (field.type) {
        case FieldType::Boolean:
            if (!m_reader.isBool())
                return cellFailure(row, col, field);
            added = builder.addBoolean(m_reader.toBool());
            m_reader.next();
            break;
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::DateTime: {
            if (!isInteger())
                return cellFailure(row, col, field);
            qint64 v = 0;
            if (!readInteger(v))
                return false;
            if (field.type == FieldType::Integer)
                added = builder.addInteger(v);
            else if (field.type == FieldType::Currency)
                added = builder.addCurrency(Currency::fromUnits(v));
            else
                added = builder.addDateTimeMSecs(v);
            break;
        }
        case FieldType::Float:
            if (!isFloat())
                return cellFailure(row, col, field);
            added = builder.addFloat(readFloat());
            break;
        case FieldType::Text:
            if (!m_reader.isString())
                return cellFailure(row, col, field);
            // Text and byte cells are charged three times their length, to cover the doubling
            // column buffer.
            if (!readString(true) || !charge(CellBytesFactor * m_scratch.size()))
                return false;
            added = builder.addTextUtf8(m_scratch);
            break;
        case FieldType::Bytes:
            if (!m_reader.isByteArray())
                return cellFailure(row, col, field);
            if (!readString(false) || !charge(CellBytesFactor * m_scratch.size()))
                return false;
            added = builder.addBytes(m_scratch);
            break;
        case FieldType::Unknown:
            break;
        }
        // A false return from the builder is reported as the column outgrowing 4 GiB.
        if (!added)
            return fail(RemoteDecodeError::InvalidDataSet,
                        u"dataset column %1 (\"%2\") holds more than 4 GiB"_s.arg(col).arg(field.name));
        return true;
    }

    static qint64 rowCost(const QList<RemoteField> &fields)
    {
        // Estimated bytes per row. For example, fields Boolean, Text and Integer give 1 + 1 + 4 +
        // 8 = 14.
        qint64 cost = 1; // null bitmap, rounded up
        for (const RemoteField &field : fields) {
            switch (field.type) {
            case FieldType::Boolean:
                cost += 1;
                break;
            case FieldType::Text:
            case FieldType::Bytes:
                cost += 4;
                break;
            default:
                cost += 8;
                break;
            }
        }
        return cost;
    }

    bool readDataSet(RemoteDataSet &out)
    {
        const bool lengthKnown = m_reader.isLengthKnown();
        // A definite-length dataset map must have exactly two entries. An indefinite one is
        // checked by the last test of this function.
        if (lengthKnown && m_reader.length() != 2)
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset map must hold \"fields\" and \"rows\" only"_s);
        if (!enterContainer())
            return false;

        QByteArray key;
        if (!m_reader.hasNext())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset without \"fields\""_s);
        if (!readKey(key, "dataset"))
            return false;
        // The order is fixed: "fields" first, then "rows".
        if (key != "fields")
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset must start with \"fields\""_s);
        if (!expectItem())
            return false;
        if (!m_reader.isArray())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset \"fields\" is not an array"_s);
        // A declared field count must fit both the remaining bytes and an int, because columns are
        // indexed by int.
        if (m_reader.isLengthKnown()
            && (!checkCount(m_reader.length(), 1, "field list")
                || m_reader.length() > quint64(std::numeric_limits<int>::max())))
            return false;
        QList<RemoteField> fields;
        if (!enterContainer())
            return false;
        QSet<QString> folded;
        qint64 foldedCost = 0;
        while (m_reader.hasNext()) {
            if (fields.size() >= std::numeric_limits<int>::max())
                return fail(RemoteDecodeError::InvalidDataSet, u"too many dataset fields"_s);
            RemoteField field;
            if (!readFieldDefinition(field, int(fields.size())))
                return false;
            // Column names must be unique without regard to case, checked the same way as record
            // keys.
            if (!checkNewName(
                    "dataset field name", fields.size(),
                    [&fields](qsizetype i) -> const QString & { return fields.at(i).name; }, field.name, folded,
                    foldedCost))
                return false;
            fields.append(field);
        }
        // The set is refunded and freed before the rows are read, so it holds no memory while the
        // rows take their share of the budget.
        m_budget += foldedCost;
        folded.clear();
        if (!leaveContainer())
            return false;

        if (!m_reader.hasNext())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset without \"rows\""_s);
        if (!readKey(key, "dataset"))
            return false;
        if (key != "rows")
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset \"fields\" must be followed by \"rows\""_s);
        if (!expectItem())
            return false;
        if (!m_reader.isArray())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset \"rows\" is not an array"_s);

        RemoteDataSetBuilder builder(fields);
        // The builder validates the field list, and its own error text becomes the decode message.
        if (!builder.isValid())
            return fail(RemoteDecodeError::InvalidDataSet, builder.errorString());
        const int columns = int(fields.size());
        const qint64 perRow = rowCost(fields);
        if (m_reader.isLengthKnown()) {
            const quint64 rows = m_reader.length();
            // Every row is an array header plus one byte per cell at the least.
            if (!checkCount(rows, quint64(columns) + 1, "row list") || !charge(qint64(rows) * perRow))
                return false;
            // The whole row count is charged once, to fail early when it cannot fit, then
            // refunded, because each row is charged as it is read.
            m_budget += qint64(rows) * perRow; // charged again row by row
            builder.reserveRows(qsizetype(rows));
        }
        if (!enterContainer())
            return false;
        qsizetype row = 0;
        while (m_reader.hasNext()) {
            if (!expectItem())
                return false;
            // With no columns, any row is refused. This also keeps the per-row minimum from being
            // a single byte.
            if (columns == 0)
                return fail(RemoteDecodeError::InvalidDataSet, u"dataset without fields has rows"_s);
            if (!m_reader.isArray())
                return fail(RemoteDecodeError::InvalidDataSet,
                            u"dataset row %1 at offset %2 is not an array"_s.arg(row).arg(offset()));
            // A definite row length is checked up front. Indefinite rows are checked by the cell
            // loop and by the extra-cell test after it.
            if (m_reader.isLengthKnown() && m_reader.length() != quint64(columns))
                return fail(RemoteDecodeError::InvalidDataSet,
                            u"dataset row %1 has %2 cells, expected %3"_s.arg(row).arg(m_reader.length()).arg(columns));
            if (!charge(perRow) || !enterContainer())
                return false;
            for (int col = 0; col < columns; ++col) {
                if (!m_reader.hasNext())
                    return fail(RemoteDecodeError::InvalidDataSet,
                                u"dataset row %1 has %2 cells, expected %3"_s.arg(row).arg(col).arg(columns));
                if (!readCell(builder, row, col, fields.at(col)))
                    return false;
            }
            if (m_reader.hasNext())
                return fail(RemoteDecodeError::InvalidDataSet,
                            u"dataset row %1 has more than %2 cells"_s.arg(row).arg(columns));
            if (!leaveContainer())
                return false;
            ++row;
        }
        if (!leaveContainer())
            return false;

        // Covers an indefinite-length dataset map that carries entries after "rows".
        if (m_reader.hasNext())
            return fail(RemoteDecodeError::InvalidDataSet, u"dataset map must hold \"fields\" and \"rows\" only"_s);
        if (!leaveContainer())
            return false;
        // The dataset is made only after every row and both map entries have passed.
        out = builder.finish();
        return true;
    }
};

} // namespace

namespace RemoteCborDecoding {

RemoteDecoded<RemoteValue> decode(const QByteArray &cbor, const RemoteCodec::Limits &limits)
{
    // A fresh Decoder per call, so no budget, error or scratch buffer carries over between bodies.
    Decoder decoder(cbor, limits);
    return decoder.decode();
}

} // namespace RemoteCborDecoding
