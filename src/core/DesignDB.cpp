/*
 * Sends the designer panel's requests to the "GetDesginInfo" business through the shared remote
 * access object and moves their results between MemTable objects and a TDesginPanel. Every request
 * is a list of "Name=Value" lines passed as one joined parameter; reads ask for one result table,
 * "Dataset0", and writes ask for none. The loaders empty the working table before each read, so a
 * panel never builds from rows left by an earlier key, while the store path edits a screen's own
 * table in place.
 */
#include "DesignDB.h"

#include "TdmRemoteAccess.h"
#include "controls/TDesginPanel.h"
#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace {

// Fields of a screen's value table: the record key, the part key, then the values.
constexpr int FirstValueField = 2;
// Value fields run from index 2 to 31, so StoreRecordValues refuses a table with fewer than 32
// fields.
constexpr int ValueFieldCount = 30;

bool Call(const QStringList &lines, RemoteValue &reply)
{
    // Without the remote access object no request is sent and the call counts as failed.
    if (!dmRemoteAccess)
        return false;
    return dmRemoteAccess->GetData(
        u"BusinessName;Params"_s,
        {RemoteValue(QString::fromUtf16(DesignDB::Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
        reply);
}

void Close(MemTable &table)
{
    // Defining no fields empties the table; the loaders rely on isEmpty after this to tell that
    // nothing was read.
    table.defineFields({});
}

} // namespace

namespace DesignDB {

bool QueryDesignInfo(MemTable &table, const QString &guid, const QString &action, bool *failed)
{
    RemoteValue reply;
    // A reply counts as read only when the call succeeded and "Dataset0" is a data set.
    const bool read = Call({u"DataAction="_s + action, u"PartGuid="_s + guid, u"ResultDataset=1"_s}, reply)
                      && reply.value(u"Dataset0").isDataSet();
    if (failed)
        *failed = !read;
    if (!read)
        return false;
    const RemoteDataSet rows = replyTable(reply, u"Dataset0"_s);
    // A read with zero rows is no failure: the answer is false while *failed stays false.
    if (rows.rowCount() < 1)
        return false;
    table.copyFromDataSet(rows);
    return true;
}

bool LoadPartDesign(MemTable &table, TDesginPanel &panel, bool *failed)
{
    Close(table);
    // The query's answer is not used; whether the table has rows decides, which holds because the
    // table was emptied just before.
    QueryDesignInfo(table, panel.PartGUID, u"1"_s, failed);
    bool none = true;
    if (!table.isEmpty()) {
        panel.LoadCtl(table, false);
        panel.SetShowLine(false);
        none = false;
    } else {
        panel.FreeAll();
    }
    // Closed in both branches, after LoadCtl has taken the layout.
    Close(table);
    return none;
}

int LoadRecordDesign(MemTable &table, TDesginPanel &panel, bool checkEnabled)
{
    Close(table);
    bool failed = false;
    QueryDesignInfo(table, panel.RecordGUID, u"17"_s, &failed);
    if (table.isEmpty()) {
        panel.FreeAll();
        // A failed read and a missing layout both leave an empty table; the flag tells them apart,
        // so a refused call gives 2 and an empty "Dataset0" gives 1.
        return failed ? DesignReadFailed : NoRecordDesign;
    }
    panel.LoadCtl(table, checkEnabled);
    Close(table);
    panel.SetShowLine(false);
    return 0;
}

int LoadRecordValues(MemTable &table, TDesginPanel &panel)
{
    Close(table);
    bool failed = false;
    QueryDesignInfo(table, panel.RecordGUID, u"2"_s, &failed);
    // UpdateData runs in every case, with the emptied table when the read copied nothing.
    panel.UpdateData(table);
    return failed ? DesignReadFailed : 0;
}

bool ShowRecordValues(MemTable &local, TDesginPanel &panel)
{
    // Short-circuit order: locate is tried only on an active table that has the field, and
    // UpdateData follows only when locate found the record.
    if (!local.isActive() || local.findField(u"RecordGUID") < 0 || !local.locate(u"RecordGUID", panel.RecordGUID))
        return false;
    panel.UpdateData(local);
    return true;
}

int StoreRecordValues(MemTable &local, TDesginPanel &panel)
{
    // CommitUserData(true) gives "Field=Value" lines; fieldIndex is called below only so that a
    // table lacking a named field fails before edit or append.
    const QStringList lines = panel.CommitUserData(true);
    // Everything is checked before the table changes, so a refused store leaves it as it was.
    if (local.fieldCount() < FirstValueField + ValueFieldCount)
        throw MemTableError(u"The value table has %1 fields; %2 are needed"_s.arg(local.fieldCount())
                                .arg(FirstValueField + ValueFieldCount));
    local.fieldIndex(u"RecordGUID");
    local.fieldIndex(u"partGUID");
    for (const QString &line : lines)
        local.fieldIndex(line.section(u'=', 0, 0));

    const bool found = local.locate(u"RecordGUID", panel.RecordGUID);
    try {
        if (found) {
            local.edit();
        } else {
            local.append();
            local.setValue(u"RecordGUID", panel.RecordGUID);
            local.setValue(u"partGUID", panel.PartGUID);
        }
        // All 30 value fields are cleared first, so a value the panel no longer gives does not
        // survive from the earlier row.
        for (int i = FirstValueField; i < FirstValueField + ValueFieldCount; ++i)
            local.setValue(i, QString());
        for (const QString &line : lines) {
            // For "Width=12" the field "Width" gets "12"; only the first "=" splits, so later ones
            // stay in the value.
            const qsizetype equals = line.indexOf(u'=');
            // The full text is kept, whatever the field's declared size.
            local.setValue(line.left(equals), line.mid(equals + 1));
        }
        local.post();
    } catch (...) {
        // cancel drops the half-made edit or appended row before the error goes on to the caller.
        local.cancel();
        throw;
    }
    return 0;
}

bool SaveRecordValues(MemTable *, TDesginPanel &panel)
{
    RemoteValue reply;
    // The values travel as one "pstr" line, the committed lines joined by commas.
    return Call({u"DataAction=4"_s, u"pstr="_s + panel.CommitUserData(false).join(u','),
                 u"PartGuid="_s + panel.RecordGUID, u"ResultDataset=0"_s},
                reply);
}

bool DeleteDesignCtl(MemTable *, const QString &ctlGuid)
{
    RemoteValue reply;
    return Call({u"DataAction=5"_s, u"CtlID="_s + ctlGuid, u"ResultDataset=0"_s}, reply);
}

void ConnectDelete(TDesginPanel &panel)
{
    // The handler captures nothing; each deletion is one server call with action 5.
    panel.DeleteHandler = [](const QString &guid) { return DeleteDesignCtl(nullptr, guid); };
}

} // namespace DesignDB
