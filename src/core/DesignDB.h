#pragma once
// The designer panel's reads and writes on the server ("GetDesginInfo"): the layout of a part or
// of one record, a record's values, storing values in a screen's own table or on the server,
// deleting a designed control. They use the gateway, so they live beside it rather than with the
// panel, which the gateway's library builds on.

#include <QString>

class MemTable;
class TDesginPanel;

namespace DesignDB {

inline constexpr char16_t Business[] = u"GetDesginInfo";

// Reads "Dataset0" of the action for the key into the table when the call succeeds and it has at
// least one row; otherwise the table stays as it was. True when rows were copied; *failed (when
// given) says whether the read failed (refused, lost, or a reply without "Dataset0").
bool QueryDesignInfo(MemTable &table, const QString &guid, const QString &action, bool *failed = nullptr);

// What the record loads answer besides 0: no layout (1), or a read that failed (2); the panel is
// emptied in both cases.
inline constexpr int NoRecordDesign = 1;
inline constexpr int DesignReadFailed = 2;

// Layout of the panel's part: builds the controls and answers false; with no layout the panel is
// emptied and the answer is true. The table is closed afterwards. *failed (when given) says
// whether the read failed, which also leaves the panel empty.
bool LoadPartDesign(MemTable &table, TDesginPanel &panel, bool *failed = nullptr);
// Layout stored for the panel's record: 0 when built, NoRecordDesign when there is none,
// DesignReadFailed when its read failed.
int LoadRecordDesign(MemTable &table, TDesginPanel &panel, bool checkEnabled);
// Values of the panel's record from the server: 0, or DesignReadFailed (the values are emptied).
// The table is emptied first, so a record without values never shows another record's.
int LoadRecordValues(MemTable &table, TDesginPanel &panel);
// Values of the panel's record from a screen's own table: false when the record is not there.
bool ShowRecordValues(MemTable &local, TDesginPanel &panel);
// Values into a screen's own table ("RecordGUID", "partGUID", then 30 value fields): the record's
// row is edited or appended. A table that cannot take them raises MemTableError and stays as it
// was.
int StoreRecordValues(MemTable &local, TDesginPanel &panel);
// Values to the server; true only when the server agreed.
bool SaveRecordValues(MemTable *table, TDesginPanel &panel);
// Deletes a designed control on the server; true only when the server agreed.
bool DeleteDesignCtl(MemTable *table, const QString &ctlGuid);

// Lets the panel's design mode delete controls on the server.
void ConnectDelete(TDesginPanel &panel);

} // namespace DesignDB
