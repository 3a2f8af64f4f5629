/*
 * Builds the wrongly shaped replies that tests serve. variantsOf lists, for each data-set field of
 * a record reply, the changes that fit that table. apply turns one variant into a new record,
 * either by removing the table or by inserting a copy of it made by rebuild. rebuild copies the
 * field list and then every row cell by cell, altering only the chosen column or the number of
 * rows, so the rest of the table stays as it was. describe names a variant for reports.
 */
#include "FakeReplyShapes.h"

using namespace Qt::StringLiterals;

namespace FakeReplyShapes {

namespace {

// Text and byte fields count as textual. A retype turns them into integers, and turns every other
// type into text.
bool isTextual(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Bytes;
}

// The table rebuilt cell by cell: `column` (or none, -1) retyped, nulled or left out, at most
// `rows` rows, and `huge` in the first text field of every row when given.
enum class Change { None, Drop, Rename, Retype, Null, Text, Empty };

// Fields and rows are built in two passes that use the same per-column rules, so every row holds
// one cell per kept field. hugeColumn is chosen in the first pass as the first field whose type is
// Text after any retyping; Bytes fields never qualify.
RemoteDataSet rebuild(const RemoteDataSet &rows, int column, Change change, qsizetype rowLimit, bool huge)
{
    QList<RemoteField> fields;
    int hugeColumn = -1;
    // A table's only field is renamed rather than dropped: a table without fields has no rows, and
    // the rows without the field are what a reader must not trip over.
    if (change == Change::Drop && rows.fieldCount() == 1)
        change = Change::Rename;
    for (int c = 0; c < rows.fieldCount(); ++c) {
        RemoteField field = rows.field(c);
        if (c == column && change == Change::Drop)
            continue;
        if (c == column && change == Change::Rename)
            field.name = u"Not"_s + field.name;
        if (c == column && change == Change::Retype)
            field.type = isTextual(field.type) ? FieldType::Integer : FieldType::Text;
        if (c == column && (change == Change::Text || change == Change::Empty))
            field.type = FieldType::Text;
        if (huge && hugeColumn < 0 && field.type == FieldType::Text)
            hugeColumn = c;
        fields << field;
    }
    const QString hugeText(HugeTextSize, u'x');
    RemoteDataSetBuilder builder(fields);
    // The row limit is 0 for EmptyTable and 1 for HugeText; the other kinds pass the full row
    // count. Example: a 5-row table with a limit of 1 keeps row 0 only, while a table with no rows
    // stays empty.
    const qsizetype count = qMin(rows.rowCount(), rowLimit);
    builder.reserveRows(count);
    for (qsizetype r = 0; r < count; ++r) {
        for (int c = 0; c < rows.fieldCount(); ++c) {
            // A cell of the changed column follows the same change as its field did. Under Rename
            // or None the cell falls through and is copied as it is, since only the field's name
            // differs.
            if (c == column) {
                if (change == Change::Drop)
                    continue;
                if (change == Change::Null) {
                    builder.addNull();
                    continue;
                }
                if (change == Change::Text || change == Change::Empty) {
                    builder.addText(change == Change::Text ? u"x" : u"");
                    continue;
                }
                // The cell takes the kind opposite to the original field type, matching the
                // retyped field: 7 for a textual field and "x" for any other.
                if (change == Change::Retype) {
                    if (isTextual(rows.field(c).type))
                        builder.addInteger(7);
                    else
                        builder.addText(u"x");
                    continue;
                }
            }
            // Each kept row gets the 1 MB text in this column. apply asks for huge only together
            // with a one-row limit.
            if (c == hugeColumn)
                builder.addText(hugeText);
            else
                builder.addValue(rows.value(r, c));
        }
    }
    return builder.finish();
}

} // namespace

QString Variant::describe() const
{
    switch (kind) {
    case Kind::MissingTable:
        return table + u" missing"_s;
    case Kind::MissingField:
        return table + u" without "_s + field;
    case Kind::TextForNumber:
        return table + u"."_s + field + u" as text"_s;
    case Kind::NumberForText:
        return table + u"."_s + field + u" as number"_s;
    case Kind::NullField:
        return table + u"."_s + field + u" null"_s;
    case Kind::EmptyTable:
        return table + u" empty"_s;
    case Kind::HugeText:
        return table + u" one row, 1 MB text"_s;
    case Kind::TextNoValue:
        return table + u"."_s + field + u" as the text x"_s;
    case Kind::EmptyText:
        return table + u"."_s + field + u" empty"_s;
    }
    // Reached only for a kind value outside the listed enumerators.
    return table;
}

QStringList tablesOf(const RemoteValue &reply)
{
    QStringList tables;
    if (!reply.isRecord())
        return tables;
    const RemoteRecord record = reply.toRecord();
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (record.valueAt(i).isDataSet())
            tables << record.nameAt(i);
    }
    return tables;
}

// For each table the list holds MissingTable, then three variants per field, then EmptyTable and
// HugeText. Example: a table with rows and two fields, one of them Text, gives 1 + 6 + 2 = 9
// variants. TextNoValue and EmptyText are never produced here.
QList<Variant> variantsOf(const RemoteValue &reply)
{
    QList<Variant> variants;
    for (const QString &table : tablesOf(reply)) {
        const RemoteDataSet rows = reply.value(table).toDataSet();
        variants << Variant{Kind::MissingTable, table, {}};
        for (const RemoteField &field : rows.fields()) {
            variants << Variant{Kind::MissingField, table, field.name};
            variants << Variant{isTextual(field.type) ? Kind::NumberForText : Kind::TextForNumber, table, field.name};
            variants << Variant{Kind::NullField, table, field.name};
        }
        // An empty table gets neither EmptyTable nor HugeText, because there is no row to remove
        // or fill. HugeText also needs a Text field, since Bytes do not count, just as in rebuild.
        if (rows.rowCount() > 0) {
            variants << Variant{Kind::EmptyTable, table, {}};
            bool hasText = false;
            for (const RemoteField &field : rows.fields())
                hasText = hasText || field.type == FieldType::Text;
            if (hasText)
                variants << Variant{Kind::HugeText, table, {}};
        }
    }
    return variants;
}

RemoteValue apply(const RemoteValue &reply, const Variant &variant)
{
    // A reply that is not a record, or a variant naming a field that is not a data set, gives the
    // reply back unchanged.
    if (!reply.isRecord() || !reply.value(variant.table).isDataSet())
        return reply;
    RemoteRecord record = reply.toRecord();
    const RemoteDataSet rows = reply.value(variant.table).toDataSet();
    // Whole-table kinds carry an empty field name and use column -1, so rebuild alters no column.
    const int column = variant.field.isEmpty() ? -1 : rows.fieldIndex(variant.field);
    const qsizetype all = rows.rowCount();
    switch (variant.kind) {
    case Kind::MissingTable:
        record.remove(variant.table);
        break;
    case Kind::MissingField:
        record.insert(variant.table, rebuild(rows, column, Change::Drop, all, false));
        break;
    case Kind::TextForNumber:
    case Kind::NumberForText:
        record.insert(variant.table, rebuild(rows, column, Change::Retype, all, false));
        break;
    case Kind::NullField:
        record.insert(variant.table, rebuild(rows, column, Change::Null, all, false));
        break;
    case Kind::EmptyTable:
        record.insert(variant.table, rebuild(rows, -1, Change::None, 0, false));
        break;
    case Kind::HugeText:
        record.insert(variant.table, rebuild(rows, -1, Change::None, 1, true));
        break;
    case Kind::TextNoValue:
        record.insert(variant.table, rebuild(rows, column, Change::Text, all, false));
        break;
    case Kind::EmptyText:
        record.insert(variant.table, rebuild(rows, column, Change::Empty, all, false));
        break;
    }
    return RemoteValue(record);
}

} // namespace FakeReplyShapes
