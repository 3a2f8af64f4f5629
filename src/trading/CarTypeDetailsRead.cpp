/*
 * Runs the remote reads behind a vehicle type's details and keeps their results in four owned
 * tables, which the attribute helpers then read. Callers set cartypeid, IDSign and SVIN, then call
 * getcartype, then read BaseAttributes and ExtendedAttributes. For a standard type getcartype
 * first takes LiYangID from the VIN history's first row, then reads the type itself.
 */
#include "CarTypeDetailsRead.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

using namespace Qt::StringLiterals;

// The tables are children of this object and are freed with it.
CarTypeDetailsRead::CarTypeDetailsRead(QObject *parent)
    : QObject(parent)
    , kbmtblCarType(new MemTable(this))
    , kbmtblCarTypeExpand(new MemTable(this))
    , kbmFLDCH(new MemTable(this))
    , kbmtblVINHis(new MemTable(this))
{
}

QStringList CarTypeDetailsRead::VinHistoryLines(const QString &vin)
{
    return {u"DataAction=8"_s, u"VIN="_s + vin, u"ResultDataset=1"_s};
}

QStringList CarTypeDetailsRead::DetailLines(const QString &carTypeId, const QString &liYangId, int idSign)
{
    return {u"DataAction=6"_s, u"CarTypeID="_s + carTypeId, u"LiYangID="_s + liYangId,
            u"CarTpOrg="_s + QString::number(idSign), u"ResultDataset=1"_s};
}

bool CarTypeDetailsRead::Read(const QStringList &lines, RemoteValue &reply) const
{
    // Fails when no remote access object is set; the lines travel joined as one Params value under
    // the fixed business name.
    return dmRemoteAccess
           && dmRemoteAccess->GetData(
               u"BusinessName;Params"_s,
               {RemoteValue(QString::fromUtf16(Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply);
}

bool CarTypeDetailsRead::SearchVINHis()
{
    RemoteValue reply;
    if (!Read(VinHistoryLines(SVIN), reply))
        return false;
    const RemoteValue history = reply.value(u"Dataset0");
    try {
        // An absent or empty history empties the table, so an earlier VIN's history is not kept.
        if (history.isDataSet() && history.toDataSet().rowCount() > 0)
            kbmtblVINHis->copyFromDataSet(history.toDataSet());
        else
            kbmtblVINHis->empty();
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

CarTypeDetailsRead::Page CarTypeDetailsRead::getcartype()
{
    // Cleared first, so every early return below except the empty reply leaves lastReadSucceeded
    // false.
    m_lastOk = false;
    if (IDSign == 0) {
        // The result is not checked: on failure the table keeps what it held and LiYangID comes
        // from that, or stays as it was when the table is empty.
        SearchVINHis();
        if (kbmtblVINHis->isActive() && kbmtblVINHis->recordCount() > 0 && kbmtblVINHis->findField(u"CarTypeID") >= 0)
            LiYangID = kbmtblVINHis->row(0).asString(u"CarTypeID").trimmed();
    }
    RemoteValue reply;
    if (!Read(DetailLines(cartypeid, LiYangID, IDSign), reply))
        return Page::Unchanged;
    const RemoteValue types = reply.value(u"Dataset0");
    try {
        if (!types.isDataSet() || types.toDataSet().rowCount() == 0) {
            kbmtblCarType->empty();
            // An empty type reply counts as a successful read, yet the page stays unchanged.
            m_lastOk = true;
            return Page::Unchanged;
        }
        kbmtblCarType->copyFromDataSet(types.toDataSet());
        kbmtblCarType->first();
        // A reply without the attribute tables leaves those held: they are found by the type's
        // "DocEntry", so the attributes of another type never show beside this one.
        bool counted = false;
        // The attribute tables are replaced only when ResultCount reads as a whole number above 1;
        // a throw while copying them leaves the type table already replaced.
        if (reply.value(u"ResultCount").toInteger(&counted) > 1 && counted) {
            kbmtblCarTypeExpand->copyFromDataSet(reply.value(u"Dataset1").toDataSet());
            kbmFLDCH->copyFromDataSet(reply.value(u"Dataset2").toDataSet());
        }
    } catch (const MemTableError &) {
        return Page::Unchanged;
    }
    m_lastOk = true;
    // Any IDSign other than 0 or 1 reads normally but answers Unchanged.
    if (IDSign == 0)
        return Page::Standard;
    if (IDSign == 1)
        return Page::Custom;
    return Page::Unchanged;
}

QList<CarBrowserRules::Attribute> CarTypeDetailsRead::BaseAttributes() const
{
    return CarBrowserRules::BaseAttributes(*kbmtblCarType);
}

QList<CarBrowserRules::Attribute> CarTypeDetailsRead::ExtendedAttributes() const
{
    // The type needs a current row, and both tables need DocEntry.
    if (kbmtblCarType->recNo() <= 0 || kbmtblCarType->findField(u"DocEntry") < 0 || !kbmtblCarTypeExpand->isActive()
        || kbmtblCarTypeExpand->findField(u"DocEntry") < 0)
        return {};
    const QString key = kbmtblCarType->asString(u"DocEntry");
    // Only the extended row whose DocEntry matches the type's is read; no match gives an empty
    // list.
    if (!kbmtblCarTypeExpand->locate(u"DocEntry", key))
        return {};
    // Inside a member, ExcludedColumns names the class's shorter list, not the namespace's longer
    // one.
    return CarBrowserRules::ExtendedAttributes(*kbmtblCarTypeExpand, kbmFLDCH, QString::fromUtf16(ExcludedColumns));
}
