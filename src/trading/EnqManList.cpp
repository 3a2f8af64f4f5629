/*
 * Loads the staff who can be chosen to quote into an in-memory table and narrows that table by a
 * search text. Read fetches the table from the remote service under the Business name with
 * ReadLines as parameters. ApplyFilter then works on that same table, so it relies on Read having
 * filled it, and Matches is the test each row goes through.
 */
#include "EnqManList.h"

#include "platform/remote/ReplyNeeds.h"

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
    // A reply without the staff table, or without a column the list shows or the choice takes, is
    // a failed read, not "nobody to choose".
    if (!replyHas(reply, {{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s, u"ShowName"_s}}}))
        return false;
    try {
        kbmtblDataSel->copyFromDataSet(replyTable(reply, u"Dataset0"));
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

QString EnqManList::ApplyFilter(const QString &text)
{
    const QString search = text.trimmed().toUpper();
    MemTable &table = *kbmtblDataSel;
    // With no search text, or when no read has given the table both columns, every row is shown
    // again.
    if (search.isEmpty() || table.findField(u"Name") < 0 || table.findField(u"ShowName") < 0) {
        table.clearFilter();
    } else {
        // The earlier filter is always cleared first, so filters never stack, and an empty table
        // gets no new filter.
        table.clearFilter();
        if (table.recordCount() > 0)
            table.setFilter([search](const MemRow &row) {
                return Matches(row.asString(u"Name"), row.asString(u"ShowName"), search);
            });
    }
    table.first();
    return search;
}
