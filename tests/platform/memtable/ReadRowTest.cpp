// A read row's values taken as a write sends them: each accessor answers the value and notes a
// missing row, a missing column or a value that does not read as its type.

#include "MemTableFixtures.h"

#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"

#include <functional>

namespace {

using Read = std::function<QVariant(ReadRow &)>;

// Each reader calls one typed accessor on the column "value" in lower case while the table names
// it "Value", so every case also checks that column names match without regard to case; wrapping
// the answer in a QVariant lets one case list compare answers of different types.
const Read asKey = [](ReadRow &row) { return QVariant(row.key(u"value")); };
const Read asText = [](ReadRow &row) { return QVariant(row.text(u"value")); };
const Read asTick = [](ReadRow &row) { return QVariant(row.tick(u"value")); };
const Read asWhole = [](ReadRow &row) { return QVariant(row.whole(u"value")); };
const Read asMoney = [](ReadRow &row) { return QVariant::fromValue(row.money(u"value")); };
const Read asDate = [](ReadRow &row) { return QVariant(row.date(u"value")); };

// One case: the type of the Value column, the stored cell, the accessor to call, whether the row
// should still be ok after that single read, and the answer expected when it is.
struct Case
{
    const char *name;
    FieldType type;
    QVariant cell; // invalid: null
    Read read;
    // When false the test also expects exactly one recorded failure, so a bad cell must add one
    // message, not one per check.
    bool ok;
    QVariant value; // when ok
};

// Serves both as a stored date-time cell and as the answer expected from parsing the date-as-text
// case, so both paths must give the same local time.
const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));

// The rules shown here: a key must be non-blank, so empty, whitespace and null all fail, while a
// null text reads as empty, a null tick as false and a null date as an invalid QDateTime. A tick
// takes booleans, numbers and padded upper-case "TRUE", but not "yes", "2" or a date. A whole
// number refuses any fraction, even a currency of 12345 units. Money text "1.5" gives 15000 units,
// so one unit is a ten-thousandth and 12345 units is 1.2345.
const Case cases[] = {
    {"a key", FieldType::Text, u"K-1"_s, asKey, true, u"K-1"_s},
    {"an empty key", FieldType::Text, u""_s, asKey, false, {}},
    {"a blank key", FieldType::Text, u"  "_s, asKey, false, {}},
    {"a null key", FieldType::Text, {}, asKey, false, {}},
    {"a text", FieldType::Text, u"天河"_s, asText, true, u"天河"_s},
    {"a null text is empty", FieldType::Text, {}, asText, true, u""_s},
    {"a number as text", FieldType::Integer, 7, asText, true, u"7"_s},
    {"a Boolean tick", FieldType::Boolean, true, asTick, true, true},
    {"a number tick", FieldType::Integer, 0, asTick, true, false},
    {"a text tick", FieldType::Text, u" TRUE "_s, asTick, true, true},
    {"a null tick is unticked", FieldType::Boolean, {}, asTick, true, false},
    {"a text that is no tick", FieldType::Text, u"yes"_s, asTick, false, {}},
    {"a text number that is no tick", FieldType::Text, u"2"_s, asTick, false, {}},
    {"a date is no tick", FieldType::DateTime, noon, asTick, false, {}},
    {"a whole number", FieldType::Integer, 42, asWhole, true, 42},
    {"a whole number as text", FieldType::Text, u" 42 "_s, asWhole, true, 42},
    {"a whole float", FieldType::Float, 3.0, asWhole, true, 3},
    {"a float with a fraction", FieldType::Float, 2.5, asWhole, false, {}},
    {"an amount with a fraction",
     FieldType::Currency,
     QVariant::fromValue(Currency::fromUnits(12345)),
     asWhole,
     false,
     {}},
    {"a text that is no number", FieldType::Text, u"4x"_s, asWhole, false, {}},
    {"money", FieldType::Currency, QVariant::fromValue(Currency::fromUnits(12345)), asMoney, true,
     QVariant::fromValue(Currency::fromUnits(12345))},
    {"money as text", FieldType::Text, u"1.5"_s, asMoney, true, QVariant::fromValue(Currency::fromUnits(15000))},
    {"a text that is no money", FieldType::Text, u"一元"_s, asMoney, false, {}},
    {"a date is no money", FieldType::DateTime, noon, asMoney, false, {}},
    {"a date", FieldType::DateTime, noon, asDate, true, noon},
    {"a date as text", FieldType::Text, u"2024-03-05 12:00:00"_s, asDate, true, noon},
    {"a null date is none", FieldType::DateTime, {}, asDate, true, QDateTime()},
    {"a text that is no date", FieldType::Text, u"明天"_s, asDate, false, {}},
    {"a number is no date", FieldType::Integer, 20240305, asDate, false, {}},
};

// DocEntry is a Text key of size 36; Value takes the case's type, with size 20 only for Text and 0
// for every other type.
QList<MemField> fieldsOf(FieldType type)
{
    return {{u"DocEntry"_s, FieldType::Text, 36}, {u"Value"_s, type, type == FieldType::Text ? 20 : 0}};
}

// Mirrors fieldsOf column for column, so a case reads the same cell from a MemTable and from a
// RemoteDataSet. An empty row list leaves the reply with columns and no rows, which the
// missing-row test uses.
RemoteDataSet replyOf(FieldType type, const QVariantList &row)
{
    QList<RemoteField> fields;
    for (const MemField &field : fieldsOf(type))
        fields << RemoteField{field.name, field.type, field.size};
    RemoteDataSetBuilder rows(fields);
    if (!row.isEmpty()) {
        // appendRow must accept every case's row, including a null cell given as an invalid
        // QVariant.
        EXPECT_TRUE(rows.appendRow(row));
    }
    return rows.finish();
}

// The same rules for a row of a table and a row of a reply.
TEST(ReadRowTest, EachValueReadsAsItsType)
{
    // A fresh table and reply per case, so failures recorded by one read never carry into the next
    // case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable table;
        table.defineFields(fieldsOf(c.type));
        table.appendRecord({u"K"_s, c.cell});
        // Makes the only record current; ReadRow(table) without an index reads the current row.
        table.first();
        const RemoteDataSet reply = replyOf(c.type, {u"K"_s, c.cell});
        // Both sources must answer the same value and the same ok state for each case.
        ReadRow rows[] = {ReadRow(table), ReadRow(reply, 0)};
        for (ReadRow &row : rows) {
            const QVariant value = c.read(row);
            // Joins the recorded failures into the message, so a mismatch shows what the row
            // reported.
            EXPECT_EQ(row.ok(), c.ok) << row.failures().join(u"; "_s).toStdString();
            if (c.ok)
                EXPECT_EQ(value, c.value);
            else
                EXPECT_EQ(row.failures().size(), 1);
        }
    }
}

// A read without the column or without a row held nothing that could be sent.
TEST(ReadRowTest, AMissingColumnOrRowIsNotHeld)
{
    // Two records, so reading by index 1 can be told apart from reading index 0.
    MemTable table;
    table.defineFields(fieldsOf(FieldType::Boolean));
    table.appendRecord({u"K"_s, true});
    table.appendRecord({u"L"_s, false});
    const RemoteDataSet reply = replyOf(FieldType::Boolean, {u"K"_s, true});

    // An index picks a record regardless of the table's current row.
    for (ReadRow row : {ReadRow(table, 0), ReadRow(reply, 0)}) {
        EXPECT_TRUE(row.hasRow());
        // Column names match without regard to case.
        EXPECT_EQ(row.key(u"docentry"), u"K"_s);
        EXPECT_TRUE(row.tick(u"VALUE"));
        EXPECT_TRUE(row.ok());
        // An unknown column answers a null QString and records "Remark: no such column". ok()
        // turns false even though the earlier reads succeeded, because failures gather on the row.
        EXPECT_EQ(row.text(u"Remark"), QString());
        EXPECT_FALSE(row.ok());
        EXPECT_EQ(row.failures(), QStringList{u"Remark: no such column"_s});
    }
    EXPECT_EQ(ReadRow(table, 1).key(u"DocEntry"), u"L"_s);

    MemTable empty;
    empty.defineFields(fieldsOf(FieldType::Boolean));
    const RemoteDataSet noRows = replyOf(FieldType::Boolean, {});
    const MemTable undefined;
    // None of these has a row: an empty table, index 2 past the last record, a negative index, a
    // reply with no rows, and a table whose fields were never defined. Each must answer hasRow()
    // false, an unticked tick and a failed row.
    for (ReadRow row :
         {ReadRow(empty), ReadRow(table, 2), ReadRow(table, -1), ReadRow(noRows, 0), ReadRow(undefined)}) {
        EXPECT_FALSE(row.hasRow());
        EXPECT_FALSE(row.tick(u"Value"));
        EXPECT_FALSE(row.ok());
    }

    // A second table read for the same write fails it too.
    ReadRow first(table, 0);
    first.key(u"DocEntry");
    ReadRow second(empty);
    second.text(u"DocEntry");
    // join takes the failure that second recorded on its empty table into first, so first fails
    // although its own read succeeded.
    first.join(second);
    EXPECT_FALSE(first.ok());
}

// The current row of a table that is being walked.
TEST(ReadRowTest, ReadsTheCurrentRow)
{
    MemTable table;
    table.defineFields(fieldsOf(FieldType::Text));
    table.appendRecord({u"K"_s, u"one"_s});
    table.appendRecord({u"L"_s, u"two"_s});
    // Moves the current row to the second record; ReadRow(table) follows it, not the first record.
    table.last();
    ReadRow row(table);
    EXPECT_EQ(row.text(u"Value"), u"two"_s);
    EXPECT_EQ(row.key(u"DocEntry"), u"L"_s);
    EXPECT_TRUE(row.ok());
}

} // namespace
