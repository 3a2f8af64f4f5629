#include "EnqManList.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

using namespace Qt::StringLiterals;

EnqManList::EnqManList(QObject *parent)
    : QObject(parent)
    , kbmtblDataSel(new MemTable(this))
{
}

QStringList EnqManList::ReadLines()
{
    return {u"DataAction=10"_s, u"ResultDataset=1"_s};
}

bool EnqManList::Matches(const QString &name, const QString &showName, const QString &searchUpper)
{
    return searchUpper.isEmpty() || name.toUpper().contains(searchUpper) || showName.toUpper().contains(searchUpper);
}

bool EnqManList::Read()
{
    RemoteValue reply;
    if (!dmRemoteAccess
        || !dmRemoteAccess->GetData(
            u"BusinessName;Params"_s,
            {RemoteValue(QString::fromUtf16(Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(ReadLines()))},
            reply))
        return false;
    const RemoteValue staff = reply.value(u"Dataset0");
    try {
        if (staff.isDataSet())
            kbmtblDataSel->copyFromDataSet(staff.toDataSet());
        else
            kbmtblDataSel->empty();
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

QString EnqManList::ApplyFilter(const QString &text)
{
    const QString search = text.trimmed().toUpper();
    MemTable &table = *kbmtblDataSel;
    if (search.isEmpty() || table.findField(u"Name") < 0 || table.findField(u"ShowName") < 0) {
        table.clearFilter();
    } else {
        table.clearFilter();
        if (table.recordCount() > 0)
            table.setFilter([search](const MemRow &row) {
                return Matches(row.asString(u"Name"), row.asString(u"ShowName"), search);
            });
    }
    table.first();
    return search;
}
