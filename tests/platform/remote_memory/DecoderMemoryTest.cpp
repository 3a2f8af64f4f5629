// The decoder's memory estimate against what decoding really allocates, counted by this
// program's own allocator: a reply that passes the estimate limit must not take more than it.

#include "CountingAllocator.h"
#include "platform/remote/RemoteCodec.h"

#include <QCborStreamWriter>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The smallest estimate limit under which the body decodes (the decoder is deterministic).
qint64 smallestPassingLimit(const QByteArray &cbor)
{
    qint64 low = 0;
    qint64 high = qint64(1) << 32;
    while (low + 1 < high) {
        const qint64 middle = low + (high - low) / 2;
        RemoteCodec::Limits limits;
        limits.maxDecodedBytes = middle;
        if (RemoteCodec::decodeValueCbor(cbor, limits).ok())
            high = middle;
        else
            low = middle;
    }
    return high;
}

// A record of many fields; indefinite: without a count up front, as a hostile writer may send it.
QByteArray manyFieldRecord(int fields, bool indefinite)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    if (indefinite)
        w.startMap();
    else
        w.startMap(quint64(fields));
    for (int i = 0; i < fields; ++i) {
        w.append(u"Field%1"_s.arg(i));
        w.append(qint64(i));
    }
    w.endMap();
    return out;
}

QByteArray dataSet(int fieldCount, int rows)
{
    QList<RemoteField> fields;
    for (int i = 0; i < fieldCount; ++i)
        fields.append({u"Col%1"_s.arg(i), i % 2 ? FieldType::Integer : FieldType::Text, 20});
    RemoteDataSetBuilder builder(fields);
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < fieldCount; ++i) {
            if (i % 2)
                builder.addInteger(row * 31 + i);
            else
                builder.addText(u"配件%1"_s.arg(row + i));
        }
    }
    return RemoteCodec::encodeValueCbor(RemoteValue(builder.finish()));
}

QByteArray textArray(int items)
{
    RemoteArray array;
    for (int i = 0; i < items; ++i)
        array.append(RemoteValue(u"零件%1"_s.arg(i)));
    return RemoteCodec::encodeValueCbor(RemoteValue(array));
}

QByteArray nestedRecords(int outer, int inner)
{
    RemoteArray array;
    for (int i = 0; i < outer; ++i) {
        RemoteRecord record;
        for (int j = 0; j < inner; ++j)
            record.insert(u"Key%1"_s.arg(j), RemoteValue(u"v%1"_s.arg(i * inner + j)));
        array.append(RemoteValue(record));
    }
    return RemoteCodec::encodeValueCbor(RemoteValue(array));
}

TEST(DecoderMemory, TheEstimateCoversWhatDecodingAllocates)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray()> body;
    };
    const Case cases[] = {
        {"record of many fields", [] { return manyFieldRecord(20000, false); }},
        {"record of many fields, no count", [] { return manyFieldRecord(20000, true); }},
        {"array of short texts", [] { return textArray(50000); }},
        {"dataset of many rows", [] { return dataSet(6, 10000); }},
        {"dataset of many fields", [] { return dataSet(3000, 2); }},
        {"records in an array", [] { return nestedRecords(1000, 40); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray cbor = c.body();
        const qint64 estimate = smallestPassingLimit(cbor);

        const long long base = CountingAllocator::resetPeak();
        {
            const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValueCbor(cbor);
            ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
        }
        const long long used = CountingAllocator::peakBytes() - base;
        // The reader's own state and the reused string buffer are not part of the value.
        constexpr long long ReaderSlack = 64 * 1024;
        EXPECT_LE(used, estimate + ReaderSlack) << "estimate " << estimate << ", peak " << used;
        // An estimate far above the truth would refuse honest replies.
        EXPECT_LE(estimate, 4 * used) << "estimate " << estimate << ", peak " << used;
    }
}

} // namespace
