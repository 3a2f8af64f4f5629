/*
 * Wraps the gateway reads of the company screens so that a bad reply is refused before the caller
 * uses it. ReadOrSay is the base; ReadKeyedOrSay adds a key check on the first need, and
 * CheckOrSay builds on that to count rows.
 */
#include "CompanyReads.h"

#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace CompanyReads {

bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply, const QList<ReplyNeed> &needs)
{
    // With no gateway at all, the query error is shown and nothing is read.
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    if (!dmRemoteAccess->ReadTable(business, lines, reply))
        return false;
    if (!replyHas(reply, needs)) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return true;
}

bool ReadKeyedOrSay(const QString &business, const QStringList &lines, RemoteValue &reply,
                    const QList<ReplyNeed> &needs)
{
    if (!ReadOrSay(business, lines, reply, needs))
        return false;
    // Callers must pass at least one need. Only the first need's table is key-checked, on its
    // first field, and a need with no fields skips the key check.
    const ReplyNeed &keyed = needs.first();
    if (!keyed.fields.isEmpty() && !replyKeyed(reply, keyed.table, keyed.fields.first())) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return true;
}

std::optional<qsizetype> CheckOrSay(const QString &business, const QStringList &lines, const ReplyNeed &need)
{
    RemoteValue reply;
    if (!ReadKeyedOrSay(business, lines, reply, {need}))
        return std::nullopt;
    // The count is taken only after every row proved keyed, so zero means the server sent no rows
    // in that table.
    return replyTable(reply, need.table).rowCount();
}

void CopyTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table)
{
    const RemoteDataSet rows = replyTable(reply, dataSetName);
    // The copy runs between disableControls and enableControls; first() then moves to the first
    // row.
    table.disableControls();
    if (rows.fieldCount() > 0)
        uTools::DataSetToMemTable(rows, table);
    else
        table.empty();
    table.enableControls();
    table.first();
}

bool Granted(const QString &right)
{
    // With no application database the right is refused.
    return dmApplicationDatabase && dmApplicationDatabase->CheckOperateRights(right);
}

} // namespace CompanyReads
