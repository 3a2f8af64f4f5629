/*
 * Reads one row as checked, typed values, from either a MemTable row or a row of a RemoteDataSet
 * reply. cellOf finds the column by name and turns the stored value into a field plus a MemCell,
 * so that both sources then go through the same MemValue conversions. Each typed accessor accepts
 * only some field types, catches any MemTableError from the conversion, and on any refusal appends
 * a "field: reason" entry to m_failures and returns the type's empty value. Failures only ever
 * accumulate, through fail() and join(), and ok() reports whether none were noted.
 */
#include "ReadRow.h"

#include "MemCell.h"
#include "MemTable.h"

#include "platform/remote/RemoteValue.h"

#include <cmath>

using namespace Qt::StringLiterals;

// The column's definition and its value as a MemCell, filled by cellOf for one accessor call.
struct ReadRow::Cell
{
    MemField field;
    MemCell cell;
};

namespace {

// A reply cell as the table would hold it, so that both are read by the same rules.
MemCell replyCell(const RemoteDataSet &rows, qsizetype row, int column)
{
    // Null maps to the default MemCell for every type; the switch below only sees non-null cells.
    if (rows.isNull(row, column))
        return {};
    switch (rows.field(column).type) {
    case FieldType::Boolean:
        // Ticks, amounts and dates are stored as integers: 1/0, the currency's raw units and
        // milliseconds. This mirrors how the typed accessors read a table cell.
        return MemCell::ofInteger(rows.boolean(row, column) ? 1 : 0);
    case FieldType::Integer:
        return MemCell::ofInteger(rows.integer(row, column));
    case FieldType::Float:
        return MemCell::ofFloat(rows.floatValue(row, column));
    case FieldType::Currency:
        return MemCell::ofInteger(rows.currency(row, column).units());
    case FieldType::DateTime:
        return MemCell::ofInteger(rows.dateTimeMSecs(row, column));
    case FieldType::Text:
        // Text is kept as its UTF-8 bytes in a blob cell, the same way as a byte field.
        return MemCell::ofBlob(rows.textUtf8(row, column).toByteArray());
    case FieldType::Bytes:
        return MemCell::ofBlob(rows.bytesView(row, column).toByteArray());
    // An unknown type falls through to the null cell below.
    case FieldType::Unknown:
        break;
    }
    return {};
}

QString typeName(int as)
{
    // Indexed by int(As). The six entries follow the order Key, Text, Tick, Whole, Money, Date of
    // the enum, so adding an enumerator needs a name here at the same position.
    static const QString names[] = {u"a key"_s,          u"a text"_s,    u"a tick"_s,
                                    u"a whole number"_s, u"an amount"_s, u"a date"_s};
    return names[as];
}

} // namespace

// Delegates with recNo() - 1 as the position. Whether a row exists is then decided by the range
// check of the next constructor.
ReadRow::ReadRow(const MemTable &table)
    : ReadRow(table, table.recNo() - 1)
{
}

ReadRow::ReadRow(const MemTable &table, int position)
    : m_table(&table)
    , m_position(position)
    , m_hasRow(table.isActive() && position >= 0 && position < table.recordCount())
{
}

// A reply row: m_table stays null, and that is how cellOf chooses the reply path.
ReadRow::ReadRow(const RemoteDataSet &rows, qsizetype row)
    : m_rows(&rows)
    , m_row(row)
    , m_hasRow(row >= 0 && row < rows.rowCount())
{
}

void ReadRow::fail(QStringView field, const QString &why)
{
    // Entries read like "Enabled: not a tick"; there is one per failed read, so reading the same
    // field twice can add two.
    m_failures.append(field.toString() + u": "_s + why);
}

bool ReadRow::cellOf(QStringView name, As as, Cell &cell)
{
    // A missing row is noted under the requested field's name, so each read of a missing row adds
    // its own failure.
    if (!m_hasRow) {
        fail(name, u"no row"_s);
        return false;
    }
    // Table path: the column is found by name, and the stored variant is converted to the field's
    // cell form. The conversion throws when the value does not fit the field's type.
    if (m_table) {
        const int column = m_table->findField(name);
        if (column < 0) {
            fail(name, u"no such column"_s);
            return false;
        }
        cell.field = m_table->field(column);
        try {
            cell.cell = MemValue::fromVariant(cell.field, m_table->row(m_position).value(column));
        } catch (const MemTableError &) {
            // The failure names the type the caller asked for, not the field's declared type.
            fail(name, u"not "_s + typeName(int(as)));
            return false;
        }
        return true;
    }
    // Reply path: the cell is built directly by replyCell, which never throws; type mismatches are
    // left to the accessor.
    const int column = m_rows->fieldIndex(name);
    if (column < 0) {
        fail(name, u"no such column"_s);
        return false;
    }
    const RemoteField &field = m_rows->field(column);
    // Copies name, type and size into a MemField so that the accessors see the same field shape on
    // both paths.
    cell.field = MemField{field.name, field.type, field.size};
    cell.cell = replyCell(*m_rows, m_row, column);
    return true;
}

QString ReadRow::key(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Key, cell))
        return {};
    const QString value = MemValue::asString(cell.field.type, cell.cell);
    // A byte field never serves as a key, and a value that is blank after trimming is refused. So
    // "  " fails while " A1 " is returned untrimmed.
    if (cell.field.type == FieldType::Bytes || value.trimmed().isEmpty()) {
        fail(field, typeName(int(As::Key)) + u" that is empty"_s);
        return {};
    }
    return value;
}

QString ReadRow::text(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Text, cell))
        return {};
    // Bytes are refused; every other type is rendered as text by MemValue::asString.
    if (cell.field.type == FieldType::Bytes) {
        fail(field, u"not "_s + typeName(int(As::Text)));
        return {};
    }
    return MemValue::asString(cell.field.type, cell.cell);
}

bool ReadRow::tick(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Tick, cell))
        return false;
    // A date or an amount is no tick, though it has a number inside.
    if (cell.field.type == FieldType::Boolean || cell.field.type == FieldType::Integer
        || cell.field.type == FieldType::Text) {
        try {
            return MemValue::asBoolean(cell.field, cell.cell);
        } catch (const MemTableError &) {
        }
    }
    fail(field, u"not "_s + typeName(int(As::Tick)));
    return false;
}

qint64 ReadRow::whole(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Whole, cell))
        return 0;
    const MemCell &value = cell.cell;
    switch (cell.field.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Text:
        try {
            return MemValue::asInteger(cell.field, value);
        } catch (const MemTableError &) {
        }
        break;
    // A number with a fraction would be rounded: not the whole number that was read.
    case FieldType::Float:
        if (value.null)
            return 0;
        // The 9.0e15 bound keeps the value below 2^53 (about 9.007e15), where every whole number
        // is exact in a double, so the cast cannot lose digits. For example 42.0 gives 42, while
        // 42.5 or 1e16 fail.
        if (std::isfinite(value.f) && std::fabs(value.f) < 9.0e15 && value.f == std::trunc(value.f))
            return qint64(value.f);
        break;
    case FieldType::Currency:
        // Raw units divided by Currency::Scale: the amount counts as whole only when the units
        // divide evenly. Any remainder means a fraction, and the read fails.
        if (value.i % Currency::Scale == 0)
            return value.i / Currency::Scale;
        break;
    default:
        break;
    }
    fail(field, u"not "_s + typeName(int(As::Whole)));
    return 0;
}

Currency ReadRow::money(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Money, cell))
        return {};
    // Boolean, DateTime and Bytes fields are never read as money; the other four types are passed
    // to asCurrency.
    if (cell.field.type == FieldType::Integer || cell.field.type == FieldType::Float
        || cell.field.type == FieldType::Currency || cell.field.type == FieldType::Text) {
        try {
            return MemValue::asCurrency(cell.field, cell.cell);
        } catch (const MemTableError &) {
        }
    }
    fail(field, u"not "_s + typeName(int(As::Money)));
    return {};
}

QDateTime ReadRow::date(QStringView field)
{
    Cell cell;
    if (!cellOf(field, As::Date, cell))
        return {};
    try {
        // Every field type is passed to asDateTime, which alone decides whether it reads as a
        // date.
        return MemValue::asDateTime(cell.field, cell.cell);
    } catch (const MemTableError &) {
    }
    fail(field, u"not "_s + typeName(int(As::Date)));
    return {};
}

void ReadRow::join(const ReadRow &other)
{
    // Only the failures are merged; the other row's source and position are not taken over.
    m_failures.append(other.m_failures);
}
