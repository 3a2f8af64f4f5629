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
