/*
 * Reads and writes the description log of one part line through the "GetPartDesLog" business, and
 * loads the configuration an enquiry part was given. Each call builds its parameter lines, sends
 * them through dmRemoteAccess and copies the reply tables into the four MemTables the object owns.
 * SearchKind and pPartID must be set before ReadLog, AddEntry or LoadQVPartConfig, because every
 * call sends them. ReadLog and AddEntry refill kbmtblPartLog from "Dataset0". LoadQVPartConfig
 * fills the three configuration tables from "Dataset0" to "Dataset2", and ConfigRows then joins
 * them by item key into grid rows.
 */
#include "PartDescLogRead.h"

#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

#include <QHash>

using namespace Qt::StringLiterals;

PartDescLogRead::PartDescLogRead(QObject *parent)
    : QObject(parent)
    , kbmtblPartLog(new MemTable(this))
    , kbmtblConfig(new MemTable(this))
    , kbmtblConfigValue(new MemTable(this))
    , kbmtblConfigSet(new MemTable(this))
{
}

QStringList PartDescLogRead::ReadLines(const QString &kind, const QString &partId)
{
    // IsEdit=0 marks a plain read; AddLines sends the same keys plus the remark with IsEdit=1.
    return {u"DataAction="_s + kind, u"ResultDataset=1"_s, u"DocEntry="_s + partId, u"IsEdit=0"_s};
}

QStringList PartDescLogRead::AddLines(const QString &kind, const QString &partId, const QString &remark)
{
    return {u"DataAction="_s + kind, u"ResultDataset=1"_s, u"DocEntry="_s + partId, u"Remark="_s + remark,
            u"IsEdit=1"_s};
}

QStringList PartDescLogRead::ConfigLines(const QString &partId, const QString &kind)
{
    // The part key comes first in this signature and the kind second, the reverse of ReadLines and
    // AddLines.
    return {u"DataAction=5"_s, u"ResultDataset=1"_s, u"DocEntry="_s + partId, u"SearchKind="_s + kind};
}

QString PartDescLogRead::RemarkText(const QString &memoText)
{
    return uTools::ReplaceLineBreaks(memoText.trimmed());
}

PartDescLogRead::KindCaptions PartDescLogRead::CaptionsOf(const QString &kind)
{
    if (kind == u"1"_s)
        return {u"询价配件备注"_s, u"询价配件配置及描述"_s};
    if (kind == u"2"_s)
        return {u"采购配件备注"_s, u"采购配件备注"_s};
    // Kinds 3 and 4 share the return-reason texts; any other kind yields two empty captions.
    if (kind == u"3"_s || kind == u"4"_s)
        return {u"详细退货原因"_s, u"详细退货原因"_s};
    return {};
}

namespace {
bool call(const QStringList &lines, RemoteValue &reply)
{
    // False both when no remote access object exists and when GetData itself fails; the reply is
    // not to be read then.
    return dmRemoteAccess
           && dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                      {RemoteValue(QString::fromUtf16(PartDescLogRead::Business)),
                                       RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                                      reply);
}
} // namespace

bool PartDescLogRead::FillLog(const RemoteValue &reply)
{
    const RemoteValue entries = reply.value(u"Dataset0");
    // A reply whose "Dataset0" is missing or is not a table leaves kbmtblPartLog as it was.
    if (!entries.isDataSet())
        return false;
    try {
        kbmtblPartLog->copyFromDataSet(entries.toDataSet());
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

bool PartDescLogRead::ReadLog()
{
    RemoteValue reply;
    // The log is refilled only after the call succeeded; a failed call leaves the shown entries
    // untouched.
    return call(ReadLines(SearchKind, pPartID), reply) && FillLog(reply);
}

bool PartDescLogRead::AddEntry(const QString &memoText)
{
    RemoteValue reply;
    if (!call(AddLines(SearchKind, pPartID, RemarkText(memoText)), reply))
        return false;
    // The entry is stored; a reply without a usable list only leaves the old list shown.
    FillLog(reply);
    return true;
}

bool PartDescLogRead::LoadQVPartConfig()
{
    RemoteValue reply;
    if (!call(ConfigLines(pPartID, SearchKind), reply))
        return false;
    try {
        kbmtblConfig->copyFromDataSet(reply.value(u"Dataset0").toDataSet());
        kbmtblConfigValue->copyFromDataSet(reply.value(u"Dataset1").toDataSet());
        kbmtblConfigSet->copyFromDataSet(reply.value(u"Dataset2").toDataSet());
    } catch (const MemTableError &) {
        // Dropping the fields of kbmtblConfig makes ConfigRows return no rows, since it needs
        // "ConfigID" and "name"; the other two tables may already hold parts of the new reply.
        kbmtblConfig->defineFields({});
        return false;
    }
    return true;
}

QList<PartDescLogRead::ConfigRow> PartDescLogRead::ConfigRows() const
{
    QList<ConfigRow> rows;
    const MemTable &items = *kbmtblConfig;
    // Without an item key or a name nothing can be joined, so the grid gets no rows.
    if (items.findField(u"ConfigID") < 0 || items.findField(u"name") < 0)
        return rows;
    // The possible and the chosen values grouped by item once, in table order.
    QHash<QString, QList<int>> valuesOf;
    // Each index list keeps table order, so possible[i] below is the item's i-th value, the
    // position that ShowOrder is compared with.
    if (kbmtblConfigValue->findField(u"DocEntry") >= 0)
        for (int i = 0; i < kbmtblConfigValue->recordCount(); ++i)
            valuesOf[kbmtblConfigValue->row(i).asString(u"DocEntry")] << i;
    QHash<QString, QList<int>> chosenOf;
    if (kbmtblConfigSet->findField(u"ConfigID") >= 0)
        for (int i = 0; i < kbmtblConfigSet->recordCount(); ++i)
            chosenOf[kbmtblConfigSet->row(i).asString(u"ConfigID")] << i;
    const bool hasValue = kbmtblConfigValue->findField(u"value") >= 0;
    const bool hasRowId = kbmtblConfigValue->findField(u"DatarowID") >= 0;
    const bool hasOrder = kbmtblConfigSet->findField(u"ShowOrder") >= 0;
    const bool hasChosenId = kbmtblConfigSet->findField(u"CfgValueID") >= 0;
    for (int r = 0; r < items.recordCount(); ++r) {
        const MemRow item = items.row(r);
        const QString id = item.asString(u"ConfigID");
        ConfigRow row;
        const bool required = items.findField(u"Required") >= 0 && item.asBoolean(u"Required");
        // A required item named X gets the caption "*X："; an optional one gets "X：".
        row.caption = (required ? u"*"_s : QString()) + item.asString(u"name") + u"："_s;
        row.selModel =
            items.findField(u"SelModel") >= 0 && !item.isNull(u"SelModel") ? int(item.asInteger(u"SelModel")) : -1;
        const QList<int> chosen = chosenOf.value(id);
        QStringList orders;
        QString chosenId;
        for (int c : chosen) {
            const MemRow set = kbmtblConfigSet->row(c);
            if (hasOrder)
                orders << set.asString(u"ShowOrder");
            // The first chosen row is the current one after filtering.
            if (hasChosenId && chosenId.isEmpty())
                chosenId = set.asString(u"CfgValueID");
        }
        if (row.selModel == 0)
            row.value = chosenId;
        else if (row.selModel == 1 && !orders.isEmpty())
            for (const QString &order : std::as_const(orders))
                row.value += (row.value.isEmpty() ? u";"_s : QString()) + order + u","_s;
        if (row.selModel == 0 || row.selModel == 1) {
            const QList<int> possible = valuesOf.value(id);
            for (qsizetype i = 0; i < possible.size(); ++i) {
                const MemRow value = kbmtblConfigValue->row(possible[i]);
                ConfigOption option;
                option.caption = hasValue ? value.asString(u"value") : QString();
                option.value = hasRowId ? value.asString(u"DatarowID") : QString();
                // Single choice ticks the option whose DatarowID equals the chosen CfgValueID.
                // Multiple choice ticks each option whose position appears as a ShowOrder, so
                // orders "0" and "2" tick the first and third option.
                option.chosen = row.selModel == 0 ? (!chosenId.isEmpty() && option.value == chosenId)
                                                  : orders.contains(QString::number(i));
                row.options << option;
            }
        }
        rows << row;
    }
    return rows;
}
