#include "ReplyNeeds.h"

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
