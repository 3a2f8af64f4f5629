// The binary stream format: round trips and hostile input.

#include "MemTableFixtures.h"

#include "platform/remote/RemoteValue.h"

#include <QBuffer>
#include <QtEndian>

#include <functional>
#include <limits>

namespace {

// Serialises the table into an in-memory buffer and returns its bytes.
QByteArray save(const MemTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    table.saveToDevice(&buffer);
    return buffer.data();
}

// Loads from a read-only buffer over the given bytes.
void load(MemTable &table, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    table.loadFromDevice(&buffer);
}

// A save followed by a load must reproduce fields, rows, nulls versus empty text, extreme values
// and natural order. The saver's sort and filter do not affect what is written.
TEST(MemTableStream, RoundTripKeepsFieldsRowsNullsAndOrder)
{
    MemTable table;
    fillParts(table);
    table.setRecNo(2);
    table.deleteRecord();
    // The edge values include empty but non-null text, the smallest currency, negative zero and a
    // 70,000-byte blob, which is longer than a 16-bit length can express.
    table.appendRecord({u"k6"_s, QString(), 0,
                        QVariant::fromValue(Currency::fromUnits(std::numeric_limits<qint64>::min())), -0.0,
                        QDateTime(QDate(1899, 12, 30), QTime(0, 0)), false, QByteArray(70000, '\0')});
    // Saving writes every row in the order rows were added, whatever the view shows.
    table.sortBy({{u"Qty"_s, Qt::DescendingOrder}});
    table.setFilter([](const MemRow &row) { return row.asBoolean(u"Active"); });

    MemTable copy;
    // The loader already has a filter set. It accepts every row, so all five loaded rows must
    // still be counted.
    copy.setFilter([](const MemRow &) { return true; });
    load(copy, save(table));

    EXPECT_EQ(copy.fields(), partFields());
    // Sort and filter are cleared on the original so its data set compares in natural order.
    table.clearFilter();
    table.clearSort();
    EXPECT_EQ(copy.toDataSet(), table.toDataSet());
    // k2 was deleted before saving and k6 appended, which gives k1, k3, k4, k5, k6.
    EXPECT_EQ(column(copy, u"DocEntry"_s), (QStringList{u"k1"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s}));
    copy.last();
    EXPECT_FALSE(copy.isNull(u"PartNo")) << "an empty text stays an empty text, not a null";
    EXPECT_EQ(copy.value(u"Photo").toByteArray().size(), 70000);
    EXPECT_EQ(copy.recordCount(), 5);

    // A table with fields and no rows round-trips to the same fields and no rows.
    MemTable noRows;
    noRows.defineFields(partFields());
    MemTable fromEmpty;
    load(fromEmpty, save(noRows));
    EXPECT_EQ(fromEmpty.fields(), partFields());
    EXPECT_TRUE(fromEmpty.isEmpty());
}

// Chinese text round-trips intact and can be found by locate through a lowercase field name.
TEST(MemTableStream, DistrictTableRoundTrip)
{
    MemTable provinces;
    provinces.defineFields({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 100}});
    provinces.appendRecord({u"3B9F1A56-0D2C-4E8B-9A51-7C3E2F6D8B10"_s, u"广东省"_s});
    provinces.appendRecord({u"8E4C2D7A-61F5-4B39-A0D2-5F9B1C3E7A24"_s, u"四川省"_s});
    MemTable loaded;
    load(loaded, save(provinces));
    ASSERT_TRUE(loaded.locate(u"name", u"四川省"_s));
    EXPECT_EQ(loaded.asString(u"DocEntry"), u"8E4C2D7A-61F5-4B39-A0D2-5F9B1C3E7A24"_s);
}

// A table whose stream layout the cases below patch byte by byte:
//   0 magic "VMTB" | 4 version u16 | 6 flags u16 | 8 field count u32
//  12 "Id": len u16, name, type u8 (2), size u32          -> ends at 21
//  21 "Name": len u16, name, type u8 (6), size u32        -> ends at 32
//  32 "On": len u16, name, type u8 (1), size u32          -> ends at 41
//  41 row count u32 (2)
//  45 Id bitmap (row 2 null = 0x02), 46 i64 value 7
//  54 Name bitmap, 55 len u32 1, 59 "a", 60 len u32 2, 64 "é"
//  66 On bitmap, 67 u8 1, 68 u8 0                        -> 69 bytes
QByteArray smallStream()
{
    MemTable table;
    table.defineFields(
        {{u"Id"_s, FieldType::Integer, 0}, {u"Name"_s, FieldType::Text, 0}, {u"On"_s, FieldType::Boolean, 0}});
    table.appendRecord({7, u"a"_s, true});
    table.appendRecord({QVariant(), u"é"_s, false});
    return save(table);
}

// Overwrites bytes.size() bytes from offset at in a fresh copy of smallStream, so the length stays
// 69.
QByteArray patched(qsizetype at, QByteArray bytes)
{
    QByteArray s = smallStream();
    s.replace(at, bytes.size(), bytes);
    return s;
}

// Integers in the stream are little-endian, so the patch values are encoded the same way.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Pins offsets from the layout above, which the hostile cases patch.
TEST(MemTableStream, LayoutIsAsDocumented)
{
    const QByteArray s = smallStream();
    ASSERT_EQ(s.size(), 69);
    EXPECT_EQ(s.left(4), QByteArray("VMTB"));
    EXPECT_EQ(s.mid(4, 2), u16(1));
    EXPECT_EQ(s.mid(41, 4), u32(2));
    // The second row's Id is null, so bit 1 of the Id bitmap is set: 0x02.
    EXPECT_EQ(s.at(45), '\x02');
    EXPECT_EQ(s.mid(64, 2), QByteArray("\xc3\xa9"));
}

// A name for the trace, the stream to load, and text the error message must contain.
struct CorruptCase
{
    const char *name;
    QByteArray stream;
    const char16_t *message;
};

// Each malformed stream is loaded into a filled table with record 2 current. The load must throw a
// MemTableError with a recognisable message and leave the data, the cursor and the controls state
// as they were.
TEST(MemTableStream, HostileStreamsAreRefusedClearlyAndChangeNothing)
{
    // Patches use the layout offsets. "ID" at 34 renames the third field to a case-insensitive
    // duplicate of Id. 0x06 at 45 sets a bit beyond the two rows. 0x7fffffff at 41 claims far more
    // rows than bytes remain. Hand-built streams claim 8000 values with only 1000 bytes following,
    // and three rows with no fields.
    const QList<CorruptCase> cases = {
        {"empty", QByteArray(), u"truncated"},
        {"bad magic", patched(0, "VMTX"), u"Not a table stream"},
        {"newer version", patched(4, u16(2)), u"Unsupported table stream version 2"},
        {"version 0", patched(4, u16(0)), u"Unsupported table stream version 0"},
        {"unknown flags", patched(6, u16(1)), u"unknown flags"},
        {"too many fields", patched(8, u32(100000)), u"100000 fields"},
        // The fourth field is read from the row count and values; what is left over then trails.
        {"more fields than written", patched(8, u32(4)), u"after the last row"},
        {"empty field name", patched(12, u16(0)), u"name of 0 bytes"},
        {"name longer than the stream", patched(12, u16(1000)), u"truncated"},
        {"unknown type 0", patched(16, QByteArray(1, '\0')), u"unknown type 0"},
        {"unknown type 9", patched(16, QByteArray(1, '\x09')), u"unknown type 9"},
        {"negative size", patched(17, u32(0x80000000u)), u"size"},
        {"name not UTF-8", patched(14, "\xff\xfe"), u"not UTF-8"},
        {"duplicate field", patched(34, "ID"), u"defined twice"},
        {"huge row count", patched(41, u32(0x7fffffffu)), u"truncated"},
        {"values claimed beyond the stream",
         QByteArray("VMTB") + u16(1) + u16(0) + u32(1) + u16(2) + "Id" + '\x02' + u32(0) + u32(8000)
             + QByteArray(1000, '\0'),
         u"claims 8000 values, more than the stream holds"},
        {"row count beyond int", patched(41, u32(0xffffffffu)), u"rows"},
        {"stray bitmap bits", patched(45, QByteArray(1, '\x06')), u"stray bits"},
        {"boolean 2", patched(67, QByteArray(1, '\x02')), u"boolean 2"},
        {"text not UTF-8", patched(64, "\xc3\x28"), u"not UTF-8"},
        {"text longer than the stream", patched(60, u32(0x7ffffff0u)), u"truncated"},
        {"trailing byte", smallStream() + 'x', u"1 bytes after the last row"},
        {"date out of range",
         [] {
             MemTable t;
             t.defineFields({{u"D"_s, FieldType::DateTime, 0}});
             t.appendRecord({QDateTime(QDate(2016, 1, 1), QTime(0, 0))});
             QByteArray s = save(t);
             // Replaces the last eight bytes, which hold the single row's date-time value, with
             // 0x7f bytes.
             s.replace(s.size() - 8, 8, QByteArray(8, '\x7f'));
             return s;
         }(),
         u"impossible date-time"},
        {"rows without fields", QByteArray("VMTB") + u16(1) + u16(0) + u32(0) + u32(3), u"rows without fields"},
    };
    for (const CorruptCase &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable table;
        fillParts(table);
        table.setRecNo(2);
        // A snapshot taken before the attempt, compared afterwards to show that a refused load
        // changes nothing.
        const RemoteDataSet before = table.toDataSet();
        try {
            load(table, c.stream);
            ADD_FAILURE() << "loaded";
        } catch (const MemTableError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(table.toDataSet(), before);
        EXPECT_EQ(table.recNo(), 2);
        // Controls must be enabled again after the failure, whatever the load did in between.
        EXPECT_FALSE(table.controlsDisabled());
    }
}

// Every proper prefix of the 69-byte stream, the empty one included, must be refused and leave the
// table inactive. The full stream loads two rows with the cursor on the first.
TEST(MemTableStream, EveryTruncationIsRefused)
{
    const QByteArray s = smallStream();
    for (qsizetype n = 0; n < s.size(); ++n) {
        MemTable table;
        EXPECT_THROW(load(table, s.left(n)), MemTableError) << n << " bytes";
        EXPECT_FALSE(table.isActive());
    }
    MemTable table;
    EXPECT_NO_THROW(load(table, s));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_TRUE(table.bof());
    // Lookup stays case-insensitive after a load, and the first row's Id is 7.
    EXPECT_EQ(table.asInteger(u"id"), 7);
}

// Saving and loading need an open device, so a closed buffer and a null device are both refused
// with a MemTableError.
TEST(MemTableStream, DevicesMustBeOpen)
{
    MemTable table;
    fillParts(table);
    QBuffer closed;
    EXPECT_THROW(table.saveToDevice(&closed), MemTableError);
    EXPECT_THROW(table.loadFromDevice(&closed), MemTableError);
    EXPECT_THROW(table.loadFromDevice(nullptr), MemTableError);
}

} // namespace
