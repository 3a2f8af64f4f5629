#include "ReplyNeeds.h"

using namespace Qt::StringLiterals;

bool replyHas(const RemoteValue &reply, const QList<ReplyNeed> &needs)
{
    for (const ReplyNeed &need : needs) {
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
    if (column < 0)
        return rows.rowCount() == 0;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (rows.textUtf8(row, column).isEmpty())
            return false;
    }
    return true;
}

bool replyTicks(const RemoteValue &reply, const QString &table, const QString &field)
{
    const RemoteDataSet rows = replyTable(reply, table);
    const int column = rows.fieldIndex(field);
    if (column < 0)
        return true;
    switch (rows.field(column).type) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    case FieldType::Text:
        break;
    default:
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            if (!rows.isNull(row, column))
                return false;
        return true;
    }
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (rows.isNull(row, column))
            continue;
        const QString text = rows.text(row, column).trimmed();
        if (!text.isEmpty() && text != u"1"_s && text != u"0"_s && text.compare(u"true"_s, Qt::CaseInsensitive) != 0
            && text.compare(u"false"_s, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}
