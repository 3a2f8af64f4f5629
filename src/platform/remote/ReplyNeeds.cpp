/*
 * Checks a decoded reply, without changing it, against what a screen needs from it: tables present
 * as datasets with their fields, a key text in every row, and columns whose cells read as ticks or
 * whole numbers. The two column reads share columnReads, which asks cellReads about each cell.
 * Each check stops at its first failing table, field or cell.
 */
#include "ReplyNeeds.h"

using namespace Qt::StringLiterals;

bool replyHas(const RemoteValue &reply, const QList<ReplyNeed> &needs)
{
    for (const ReplyNeed &need : needs) {
        // A table that is absent or not a dataset fails the whole check, even when its need lists
        // no fields; an empty needs list passes.
        const RemoteValue table = reply.value(need.table);
        if (!table.isDataSet())
            return false;
        const RemoteDataSet rows = table.toDataSet();
        for (const QString &field : need.fields) {
            if (rows.fieldIndex(field) < 0)
                return false;
        }
    }
    return true;
}

bool replyKeyed(const RemoteValue &reply, const QString &table, const QString &field)
{
    const RemoteDataSet rows = replyTable(reply, table);
    const int column = rows.fieldIndex(field);
    // Without the key field, only a table with no rows passes, since existing rows would then
    // carry no key at all.
    if (column < 0)
        return rows.rowCount() == 0;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (rows.textUtf8(row, column).isEmpty())
            return false;
    }
    return true;
}

namespace {

enum class Reads { Tick, WholeNumber };

// Whether a cell reads as the column is read: a number field, or a text that holds one (a tick
// also as "true"/"false"); a null or blank cell reads as none.
bool cellReads(const RemoteDataSet &rows, qsizetype row, int column, Reads as)
{
    if (rows.isNull(row, column))
        return true;
    switch (rows.field(column).type) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    case FieldType::Text: {
        // Surrounding spaces are dropped first, so " 7 " reads as 7 and a cell of only spaces
        // counts as blank.
        const QString text = rows.text(row, column).trimmed();
        if (text.isEmpty())
            return true;
        if (as == Reads::Tick)
            return text == u"0"_s || text == u"1"_s || text.compare(u"true"_s, Qt::CaseInsensitive) == 0
                   || text.compare(u"false"_s, Qt::CaseInsensitive) == 0;
        // Whole-number mode: "42" or "-3" passes, while "4.5" or "12abc" fails, because toLongLong
        // must consume the whole text.
        bool ok = false;
        static_cast<void>(text.toLongLong(&ok));
        return ok;
    }
    default:
        return false;
    }
}

bool columnReads(const RemoteValue &reply, const QString &table, const QString &field, Reads as)
{
    const RemoteDataSet rows = replyTable(reply, table);
    const int column = rows.fieldIndex(field);
    // A field the table lacks leaves the column at -1, so the loop never runs and the column
    // passes, unlike in replyKeyed.
    for (qsizetype row = 0; column >= 0 && row < rows.rowCount(); ++row) {
        if (!cellReads(rows, row, column, as))
            return false;
    }
    return true;
}

} // namespace

bool replyTicks(const RemoteValue &reply, const QString &table, const QString &field)
{
    return columnReads(reply, table, field, Reads::Tick);
}

bool replyWholeNumbers(const RemoteValue &reply, const QString &table, const QString &field)
{
    return columnReads(reply, table, field, Reads::WholeNumber);
}
