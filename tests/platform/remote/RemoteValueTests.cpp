/*
 * Checks remote values, records that ignore case, ordered function parameters and typed column
 * datasets against expected results. Table-driven tests loop over arrays of cases under
 * SCOPED_TRACE, so a failure names its row. Values are built through constructors, makeError,
 * makeVariable and fromVariant. They are then read back through asText, toBool, the numeric
 * conversions and toVariant. Dataset tests fill a RemoteDataSetBuilder cell by cell or row by row,
 * call finish, and then read cells through typed accessors. Those accessors answer empty values
 * for wrong types, nulls and positions outside the table.
 */
#include "RemoteTestPrinting.h"

#include "platform/remote/RemoteDateTime.h"
#include "platform/remote/RemoteValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Builds a date-time in the local zone from its parts. The millisecond defaults to zero, so most
// cases can leave it out.
QDateTime localDateTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

TEST(RemoteValue, AsTextGivesTheTextFormOfEveryScalar)
{
    struct Case
    {
        const char *name;
        RemoteValue value;
        QString expected;
    };
    // Currency cases show a scale of 10000 units to one whole: 123455000 units reads as 12345.5,
    // 30000 as 3 and -1 as -0.0001. Floats read in their shortest exact form, so 0.1 + 0.2 shows
    // its binary error and 1e20 switches to exponent form. Null, record and variable values have
    // no text form and give an empty string.
    const Case cases[] = {
        {"true", RemoteValue(true), u"True"_s},
        {"false", RemoteValue(false), u"False"_s},
        {"negative integer", RemoteValue(qint64(-42)), u"-42"_s},
        {"largest integer", RemoteValue(std::numeric_limits<qint64>::max()), u"9223372036854775807"_s},
        {"smallest integer", RemoteValue(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_s},
        {"float needing shortest form", RemoteValue(0.1), u"0.1"_s},
        {"float sum that is not 0.3", RemoteValue(0.1 + 0.2), u"0.30000000000000004"_s},
        {"whole float", RemoteValue(100.0), u"100"_s},
        {"large whole float without grouping", RemoteValue(1234567.0), u"1234567"_s},
        {"huge float", RemoteValue(1e20), u"1e+20"_s},
        {"negative fraction", RemoteValue(-2.5), u"-2.5"_s},
        {"currency fraction", RemoteValue(Currency::fromUnits(123455000)), u"12345.5"_s},
        {"currency smallest step", RemoteValue(Currency::fromUnits(-1)), u"-0.0001"_s},
        {"currency whole", RemoteValue(Currency::fromUnits(30000)), u"3"_s},
        {"date-time drops milliseconds", RemoteValue(localDateTime(2024, 3, 5, 7, 8, 9, 999)),
         u"2024-03-05 07:08:09"_s},
        {"text", RemoteValue(u"配件 PartNo"_s), u"配件 PartNo"_s},
        {"empty text", RemoteValue(QString()), QString()},
        {"error text", RemoteValue::makeError(u"E0001"_s), u"E0001"_s},
        {"bytes as UTF-8", RemoteValue(QByteArray("\xe4\xb8\xad", 3)), u"中"_s},
        {"null", RemoteValue(), QString()},
        {"record", RemoteValue(RemoteRecord()), QString()},
        {"variable", RemoteValue::makeVariable(u"x"_s), QString()},
    };
    for (const Case &c : cases) {
        // All cases share one EXPECT line, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asText(), c.expected);
    }
}

TEST(RemoteValue, FloatTextReadsBackExactly)
{
    // The set reaches the smallest subnormal, the largest finite double and negative zero. Each
    // text must parse back to the same double and must hold no comma, which would mean locale
    // grouping or a decimal comma had crept in.
    for (double v : {0.1, 1.0 / 3.0, 123456.789, 5e-324, 1.7976931348623157e308, -0.0, 2.0 / 7.0 * 1e-10}) {
        const QString text = RemoteValue(v).asText();
        EXPECT_FALSE(text.contains(u',')) << text.toStdString();
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), v) << text.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(RemoteValue, TypesAndAccessorsAnswerForTheirOwnKindOnly)
{
    // An error and a text with the same characters stay distinct. Each accessor answers only for
    // its own kind and gives an empty string for the other.
    const RemoteValue error = RemoteValue::makeError(u"E9999"_s);
    EXPECT_TRUE(error.isError());
    EXPECT_FALSE(error.isText());
    EXPECT_EQ(error.errorText(), u"E9999"_s);
    EXPECT_EQ(error.toText(), QString());

    const RemoteValue text(u"E9999"_s);
    EXPECT_FALSE(text.isError());
    EXPECT_EQ(text.errorText(), QString());
    EXPECT_NE(text, error);

    const RemoteValue variable = RemoteValue::makeVariable(u"Total"_s);
    EXPECT_TRUE(variable.isVariable());
    EXPECT_EQ(variable.variableName(), u"Total"_s);

    // An invalid date-time carries no value at all.
    EXPECT_TRUE(RemoteValue(QDateTime()).isNull());
    // nullptr has its own constructor that gives the null kind rather than converting to some
    // other type.
    EXPECT_TRUE(RemoteValue(nullptr).isNull());

    EXPECT_TRUE(RemoteValue(RemoteArray{RemoteValue(1)}).isArray());
    EXPECT_EQ(RemoteValue(RemoteArray{RemoteValue(1), RemoteValue(2)}).at(1), RemoteValue(2));
    // Indexing past the end of an array gives a null value instead of failing, so callers can
    // probe positions.
    EXPECT_TRUE(RemoteValue(RemoteArray{}).at(0).isNull());
    // Asking a non-record for its record gives an empty one rather than an error.
    EXPECT_TRUE(RemoteValue(7).toRecord().isEmpty());
    // Sizes, counts and unsigned numbers are integers too.
    EXPECT_EQ(RemoteValue(QStringList{u"a"_s, u"b"_s}.size()), RemoteValue(qint64(2)));
    // 4000000000 does not fit a 32-bit int, so this checks that the unsigned constructor keeps the
    // whole value as a 64-bit integer.
    EXPECT_EQ(RemoteValue(4000000000u).toInteger(), 4000000000);
}

TEST(RemoteValue, ToBoolReadsTheResultFieldsServersSend)
{
    struct Case
    {
        const char *name;
        RemoteValue value;
        bool expected;
    };
    // Only true, a nonzero integer and the texts True and 1 read as true. Other words such as yes,
    // null, and an error whose text is True all read as false.
    const Case cases[] = {
        {"true", RemoteValue(true), true},
        {"false", RemoteValue(false), false},
        {"integer 1", RemoteValue(1), true},
        {"integer 0", RemoteValue(0), false},
        {"text True", RemoteValue(u"True"_s), true},
        {"text 1", RemoteValue(u"1"_s), true},
        {"text yes", RemoteValue(u"yes"_s), false},
        {"null", RemoteValue(), false},
        {"error", RemoteValue::makeError(u"True"_s), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toBool(), c.expected);
    }
}

TEST(RemoteValue, NumericConversionsReportFailure)
{
    // ok starts true, so each failing call is seen to clear it and each good call to set it.
    bool ok = true;
    EXPECT_EQ(RemoteValue(u"12x"_s).toInteger(&ok), 0);
    EXPECT_FALSE(ok);
    // Surrounding spaces are trimmed before parsing, unlike a trailing letter, which fails the
    // whole text.
    EXPECT_EQ(RemoteValue(u" 12 "_s).toInteger(&ok), 12);
    EXPECT_TRUE(ok);
    // 1e300 lies outside the qint64 range, so the conversion fails and gives 0. By contrast, -7.9
    // truncates toward zero, giving -7.
    EXPECT_EQ(RemoteValue(1e300).toInteger(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(RemoteValue(-7.9).toInteger(&ok), -7);
    EXPECT_TRUE(ok);
    // Text with four decimals maps exactly onto currency units: 12.3456 gives 123456.
    EXPECT_EQ(RemoteValue(u"12.3456"_s).toCurrency(&ok), Currency::fromUnits(123456));
    EXPECT_TRUE(ok);
    // The largest qint64 cannot be held as currency units at the 10000 scale, so the conversion
    // reports failure.
    RemoteValue(std::numeric_limits<qint64>::max()).toCurrency(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(RemoteValue(Currency::fromUnits(25000)).toFloat(&ok), 2.5);
    EXPECT_TRUE(ok);
    // A null value has no number to give, so even a float conversion fails.
    RemoteValue().toFloat(&ok);
    EXPECT_FALSE(ok);
}

TEST(RemoteValue, DateTimeKeepsTheWallClockAndMilliseconds)
{
    // This is one second before the 1970 epoch, plus 7 ms. dateTimeMSecs counts wall-clock
    // milliseconds from the epoch, so it gives -1000 + 7 = -993 in any local zone.
    const QDateTime dt = localDateTime(1969, 12, 31, 23, 59, 59, 7);
    const RemoteValue value(dt);
    EXPECT_EQ(value.toDateTime(), dt);
    EXPECT_EQ(value.dateTimeMSecs(), -1000 + 7);
    // A UTC date-time is taken as the local time of the same instant.
    const QDateTime utc = QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(RemoteValue(utc).toDateTime(), utc.toLocalTime());
    EXPECT_EQ(RemoteValue(u"2024-06-01 08:30:00"_s).toDateTime(), localDateTime(2024, 6, 1, 8, 30, 0));
    // A wall-clock count one millisecond before minus one day must survive the round trip, which
    // covers negative values that do not fall on a day boundary.
    EXPECT_EQ(RemoteDateTime::toWallMSecs(RemoteDateTime::fromWallMSecs(-86400001)), -86400001);
}

TEST(RemoteValue, VariantConversionsKeepTypes)
{
    // An invalid QVariant maps to the null kind. Each other case maps to the remote kind of the
    // same type, and a string list becomes an array of texts.
    EXPECT_EQ(RemoteValue::fromVariant(QVariant()).type(), RemoteValueType::Null);
    EXPECT_EQ(RemoteValue::fromVariant(QVariant(3)), RemoteValue(3));
    EXPECT_EQ(RemoteValue::fromVariant(QVariant(2.5)), RemoteValue(2.5));
    EXPECT_EQ(RemoteValue::fromVariant(QVariant::fromValue(Currency::fromUnits(5))),
              RemoteValue(Currency::fromUnits(5)));
    EXPECT_EQ(RemoteValue::fromVariant(QVariant(u"配件"_s)), RemoteValue(u"配件"_s));
    EXPECT_EQ(RemoteValue::fromVariant(QVariant(QStringList{u"a"_s, u"b"_s})),
              RemoteValue(RemoteArray{RemoteValue(u"a"_s), RemoteValue(u"b"_s)}));

    EXPECT_FALSE(RemoteValue().toVariant().isValid());
    EXPECT_EQ(RemoteValue(Currency::fromUnits(5)).toVariant().value<Currency>(), Currency::fromUnits(5));
    // 1 << 40 does not fit 32 bits, so toVariant must give a qlonglong.
    EXPECT_EQ(RemoteValue(qint64(1) << 40).toVariant(), QVariant(qlonglong(1) << 40));
    RemoteRecord record;
    record.insert(u"A"_s, RemoteValue(1));
    // A record turns into a variant map keyed by field name, and its integers become qlonglong.
    EXPECT_EQ(RemoteValue(record).toVariant().toMap().value(u"A"_s), QVariant(qlonglong(1)));
    // A RemoteValue stored inside a QVariant is unwrapped as it stands, keeping the error kind
    // rather than becoming text.
    const RemoteValue wrapped = RemoteValue::fromVariant(QVariant::fromValue(RemoteValue::makeError(u"E1"_s)));
    EXPECT_EQ(wrapped, RemoteValue::makeError(u"E1"_s));
}

TEST(RemoteRecord, LooksUpNamesWithoutRegardToCase)
{
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"PartNo"_s, RemoteValue(u"A-100"_s));
    record.insert(u"Qty"_s, RemoteValue(3));

    EXPECT_EQ(record.value(u"PartNO"), RemoteValue(u"A-100"_s));
    EXPECT_EQ(record.value(u"partno"), RemoteValue(u"A-100"_s));
    EXPECT_TRUE(record.contains(u"RESULT"));
    EXPECT_TRUE(record.value(u"Missing").isNull());
    EXPECT_TRUE(RemoteValue(record).value(u"result").toBool());

    // Another spelling replaces the value in place and keeps the first spelling.
    record.insert(u"PARTNO"_s, RemoteValue(u"B-200"_s));
    EXPECT_EQ(record.size(), 3);
    EXPECT_EQ(record.names(), (QStringList{u"Result"_s, u"PartNo"_s, u"Qty"_s}));
    EXPECT_EQ(record.value(u"PartNo"), RemoteValue(u"B-200"_s));

    // remove reports whether anything went, and it ignores case like the lookups. The remaining
    // names keep their order.
    EXPECT_TRUE(record.remove(u"qty"));
    EXPECT_FALSE(record.remove(u"qty"));
    EXPECT_EQ(record.names(), (QStringList{u"Result"_s, u"PartNo"_s}));
}

TEST(RemoteRecord, AReplysTableIsFoundByNameOrComesBackEmpty)
{
    // A single text field of size 36 and one row is enough to tell a real table apart from the
    // empty results below.
    RemoteDataSetBuilder builder({{u"DatarowID"_s, FieldType::Text, 36}});
    ASSERT_TRUE(builder.addText(u"DSTR-1"));
    const RemoteDataSet lines = builder.finish();
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"Dataset0"_s, RemoteValue(lines));
    record.insert(u"Dataset1"_s, RemoteValue(u"not a table"_s));
    const RemoteValue reply(record);

    // The table name is looked up without regard to case, like any other record field.
    EXPECT_EQ(replyTable(reply, u"dataset0"), lines);
    const struct
    {
        const char *name;
        RemoteValue reply;
        QStringView table;
    } empty[] = {
        {"no such table", reply, u"Dataset2"},
        {"a text under the name", reply, u"Dataset1"},
        {"an error value", RemoteValue::makeError(u"E1234"_s), u"Dataset0"},
        {"no reply", RemoteValue(), u"Dataset0"},
        {"a bare dataset", RemoteValue(lines), u"Dataset0"},
    };
    // Every case gives a dataset with no fields and no rows rather than an error. A bare dataset
    // is not a record, so it holds no named tables.
    for (const auto &c : empty) {
        SCOPED_TRACE(c.name);
        const RemoteDataSet table = replyTable(c.reply, c.table);
        EXPECT_EQ(table.fieldCount(), 0);
        EXPECT_EQ(table.rowCount(), 0);
    }
}

TEST(RemoteRecord, CopiesAreIndependent)
{
    RemoteRecord a;
    a.insert(u"X"_s, RemoteValue(1));
    RemoteRecord b = a;
    // The record is also held inside a value, so changes made through the copy b must not reach
    // that value either.
    const RemoteValue held(a);
    b.insert(u"X"_s, RemoteValue(2));
    b.insert(u"Y"_s, RemoteValue(3));
    EXPECT_EQ(a.value(u"X"), RemoteValue(1));
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(held.value(u"X"), RemoteValue(1));
    EXPECT_NE(a, b);
}

TEST(RemoteFunction, KeepsParametersInOrder)
{
    RemoteFunction call(u"GetData"_s);
    call.setParam(u"BusinessName"_s, RemoteValue(u"GetCompanyInfo"_s));
    call.setParam(u"Params"_s, RemoteValue(u"DataAction=1\r\n"_s));
    call.setParam(u"SessionKey"_s, RemoteValue(u"k"_s));
    EXPECT_EQ(call.params().names(), (QStringList{u"BusinessName"_s, u"Params"_s, u"SessionKey"_s}));
    // The parameters come back in insertion order, not sorted, and single lookups ignore case.
    EXPECT_EQ(call.param(u"businessname"), RemoteValue(u"GetCompanyInfo"_s));
}

// ---------------------------------------------------------------- datasets

namespace {

// Gives one field for each concrete type, in the order the dataset tests add cells. Only the text
// field has a size, 40.
QList<RemoteField> allTypeFields()
{
    return {
        {u"Flag"_s, FieldType::Boolean, 0},   {u"Qty"_s, FieldType::Integer, 0},   {u"Weight"_s, FieldType::Float, 0},
        {u"Price"_s, FieldType::Currency, 0}, {u"Made"_s, FieldType::DateTime, 0}, {u"PartName"_s, FieldType::Text, 40},
        {u"Picture"_s, FieldType::Bytes, 0},
    };
}

} // namespace

TEST(RemoteDataSet, TypedAccessorsReadWhatTheBuilderAdded)
{
    RemoteDataSetBuilder builder(allTypeFields());
    ASSERT_TRUE(builder.isValid());
    const QDateTime made = localDateTime(2023, 11, 2, 14, 5, 6, 789);
    ASSERT_TRUE(builder.addBoolean(true));
    ASSERT_TRUE(builder.addInteger(-5));
    ASSERT_TRUE(builder.addFloat(2.25));
    ASSERT_TRUE(builder.addCurrency(Currency::fromUnits(99999)));
    ASSERT_TRUE(builder.addDateTime(made));
    ASSERT_TRUE(builder.addText(u"刹车片"));
    ASSERT_TRUE(builder.addBytes(QByteArrayView("\0\1\2", 3)));
    // Seven nulls fill the second row, one for each column, so every column holds exactly one
    // null.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(builder.addNull());
    const RemoteDataSet ds = builder.finish();

    ASSERT_EQ(ds.rowCount(), 2);
    ASSERT_EQ(ds.fieldCount(), 7);
    // Field lookup ignores case and gives -1 for a missing name. hasFields needs every listed
    // name, is true for an empty list, and is false for a dataset with no fields.
    EXPECT_EQ(ds.fieldIndex(u"partname"), 5);
    EXPECT_EQ(ds.fieldIndex(u"Nope"), -1);
    EXPECT_TRUE(ds.hasFields({u"partname", u"FLAG", u"Picture"}));
    EXPECT_FALSE(ds.hasFields({u"PartName", u"Nope"}));
    EXPECT_TRUE(ds.hasFields({}));
    EXPECT_FALSE(RemoteDataSet().hasFields({u"PartName"}));
    EXPECT_EQ(ds.field(5).size, 40);

    EXPECT_TRUE(ds.boolean(0, 0));
    EXPECT_EQ(ds.integer(0, 1), -5);
    EXPECT_EQ(ds.floatValue(0, 2), 2.25);
    EXPECT_EQ(ds.currency(0, 3), Currency::fromUnits(99999));
    EXPECT_EQ(ds.dateTime(0, 4), made);
    EXPECT_EQ(ds.text(0, 5), u"刹车片"_s);
    // textUtf8 gives the stored UTF-8 bytes of the three characters without converting them to a
    // QString.
    EXPECT_EQ(ds.textUtf8(0, 5), QByteArrayView("\xe5\x88\xb9\xe8\xbd\xa6\xe7\x89\x87"));
    EXPECT_EQ(ds.bytes(0, 6), QByteArray("\0\1\2", 3));
    // cell gives a QVariant, and a currency cell keeps its own type inside it rather than becoming
    // a double.
    EXPECT_EQ(ds.cell(0, 3).value<Currency>(), Currency::fromUnits(99999));
    EXPECT_EQ(ds.cell(0, 5), QVariant(u"刹车片"_s));

    for (int col = 0; col < 7; ++col) {
        SCOPED_TRACE(col);
        EXPECT_FALSE(ds.isNull(0, col));
        EXPECT_TRUE(ds.isNull(1, col));
        EXPECT_FALSE(ds.cell(1, col).isValid());
        EXPECT_TRUE(ds.value(1, col).isNull());
    }
    // Wrong type, null and outside the table answer empty values instead of garbage.
    EXPECT_EQ(ds.integer(0, 0), 0);
    // Reading text from an integer column gives an empty string, not the number in text form.
    EXPECT_EQ(ds.text(0, 1), QString());
    EXPECT_EQ(ds.integer(1, 1), 0);
    EXPECT_EQ(ds.integer(2, 1), 0);
    EXPECT_EQ(ds.integer(-1, 1), 0);
    EXPECT_EQ(ds.integer(0, 99), 0);
    // Row 5 lies past the two rows, and is reported as null rather than failing.
    EXPECT_TRUE(ds.isNull(5, 0));
}

TEST(RemoteDataSet, BuilderRefusesCellsOfAnotherType)
{
    RemoteDataSetBuilder builder({{u"Qty"_s, FieldType::Integer, 0}, {u"Name"_s, FieldType::Text, 10}});
    // The builder fills cells left to right, so the first cell must match the Integer type of
    // column 0. Refused cells do not move to the next column.
    EXPECT_FALSE(builder.addText(u"x"));
    EXPECT_FALSE(builder.addFloat(1.0));
    EXPECT_TRUE(builder.addInteger(1));
    // The second integer would land in the Text column, so it is refused and nextColumn stays at
    // 1.
    EXPECT_FALSE(builder.addInteger(2));
    EXPECT_EQ(builder.nextColumn(), 1);
    EXPECT_TRUE(builder.addText(u"a"));
    EXPECT_EQ(builder.rowCount(), 1);
    // A half-filled row is dropped by finish().
    EXPECT_TRUE(builder.addInteger(3));
    const RemoteDataSet ds = builder.finish();
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text(0, 1), u"a"_s);
}

TEST(RemoteDataSet, BuilderRefusesBadFieldDefinitions)
{
    // The four bad definitions are an unknown type, an empty name, two names that differ only in
    // case (lookups would not tell them apart), and a negative size.
    const QList<QList<RemoteField>> bad = {
        {{u"A"_s, FieldType::Unknown, 0}},
        {{QString(), FieldType::Integer, 0}},
        {{u"Part"_s, FieldType::Integer, 0}, {u"PART"_s, FieldType::Text, 0}},
        {{u"A"_s, FieldType::Text, -1}},
    };
    for (const auto &fields : bad) {
        RemoteDataSetBuilder builder(fields);
        EXPECT_FALSE(builder.isValid());
        EXPECT_FALSE(builder.errorString().isEmpty());
        // An invalid builder refuses every cell, even a null.
        EXPECT_FALSE(builder.addNull());
    }
}

TEST(RemoteDataSet, AppendRowConvertsVariantsOrAddsNothing)
{
    RemoteDataSetBuilder builder(allTypeFields());
    const QDateTime made = localDateTime(2020, 1, 2, 3, 4, 5);
    // Cells are converted to the column type: the double 12.34 becomes 123400 currency units.
    ASSERT_TRUE(builder.appendRow({true, 7, 1.5, 12.34, made, u"名"_s, QByteArray("b")}));
    // The second row shows conversions across kinds: the integer 3 into Float, the text 0.5 into
    // Currency (5000 units), a date text into DateTime, and the integer 12 into Text as 12.
    ASSERT_TRUE(builder.appendRow({QVariant(), QVariant(), 3, u"0.5"_s, u"2020-01-02 03:04:05"_s, 12, QVariant()}));
    // Wrong count, or a text that is no number: refused whole.
    EXPECT_FALSE(builder.appendRow({true}));
    // The text seven cannot fill the Integer column, so the whole row is refused. No partial cells
    // stay behind, and nextColumn remains 0.
    EXPECT_FALSE(builder.appendRow({true, u"seven"_s, 1.5, 1, made, u"x"_s, QByteArray()}));
    EXPECT_EQ(builder.rowCount(), 2);
    EXPECT_EQ(builder.nextColumn(), 0);

    const RemoteDataSet ds = builder.finish();
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.currency(0, 3), Currency::fromUnits(123400));
    EXPECT_EQ(ds.integer(0, 1), 7);
    EXPECT_TRUE(ds.isNull(1, 0));
    EXPECT_EQ(ds.floatValue(1, 2), 3.0);
    EXPECT_EQ(ds.currency(1, 3), Currency::fromUnits(5000));
    EXPECT_EQ(ds.dateTime(1, 4), made);
    EXPECT_EQ(ds.text(1, 5), u"12"_s);
}

TEST(RemoteDataSet, EqualityComparesCellsAndNulls)
{
    // Each call builds a new two-column dataset holding the one given row.
    const auto build = [](const QVariantList &row) {
        RemoteDataSetBuilder builder({{u"A"_s, FieldType::Integer, 0}, {u"B"_s, FieldType::Text, 0}});
        builder.appendRow(row);
        return builder.finish();
    };
    EXPECT_EQ(build({1, u"x"_s}), build({1, u"x"_s}));
    EXPECT_NE(build({1, u"x"_s}), build({1, u"y"_s}));
    // Zero and null differ, as do an empty text and a null text, so equality compares the null
    // marks as well as the cells.
    EXPECT_NE(build({0, u"x"_s}), build({QVariant(), u"x"_s}));
    EXPECT_NE(build({1, QString()}), build({1, QVariant()}));
    // A dataset with the same fields but no rows also compares unequal.
    EXPECT_NE(build({1, u"x"_s}), RemoteDataSet({{u"A"_s, FieldType::Integer, 0}, {u"B"_s, FieldType::Text, 0}}));
}

TEST(RemoteDataSet, LargeColumnsStayCompact)
{
    // For 100000 rows the expected usage is 100000 × (8 + 8 + 4) = 2,000,000 bytes.
    constexpr qsizetype rows = 100000;
    RemoteDataSetBuilder builder({{u"Id"_s, FieldType::Integer, 0}, {u"Code"_s, FieldType::Text, 8}});
    // Reserving the rows up front keeps growth slack out of the memory figure checked at the end.
    builder.reserveRows(rows);
    for (qsizetype i = 0; i < rows; ++i) {
        builder.addInteger(i);
        builder.addTextUtf8("ABCDEFGH");
    }
    const RemoteDataSet ds = builder.finish();
    ASSERT_EQ(ds.rowCount(), rows);
    EXPECT_EQ(ds.text(rows - 1, 1), u"ABCDEFGH"_s);
    // 8 bytes per integer, 8 text bytes and a 4-byte offset per text, no bitmap without nulls.
    EXPECT_EQ(ds.memoryUsage(), rows * (8 + 8 + 4));
}
