#include "CompanyReads.h"

#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"

using namespace Qt::StringLiterals;

namespace CompanyReads {

bool Read(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    if (!dmRemoteAccess)
        return false;
    return dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                   {RemoteValue(business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply);
}

bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    if (Read(business, lines, reply))
        return true;
    MessageBoxes::showMessage(uConst::QueryErrorText());
    return false;
}

void CopyTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table)
{
    const RemoteDataSet rows = reply.value(dataSetName).toDataSet();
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
    return dmApplicationDatabase && dmApplicationDatabase->CheckOperateRights(right);
}

} // namespace CompanyReads
