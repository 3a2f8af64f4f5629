#pragma once
// Base of the dialogs that add or edit one company record. The record is loaded into a table whose
// change log is off while loading and on while the user edits; "保存" writes the controls into the
// table and sends the table's changes as one delta through the gateway's delta write. The changes
// are cleared only once the server has confirmed them, so a refused save can be tried again and
// sends the same rows under the same key.
//
// A dialog derives from this, builds its controls, wires its save button with SetSaveButton and
// implements the three hooks: CheckEntries, WriteEntries and ShowRecord.

#include "RecordKinds.h"
#include "core/TFrmBase.h"
#include "core/uConst.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/ReplyNeeds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class MemTable;
class QAbstractButton;
class QPlainTextEdit;
class RemoteValue;

class TFrmRecordDetail : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t SavedText[] = u"保存成功！";
    static constexpr char16_t SaveFailedText[] = u"保存失败！请稍后再尝试重新保存或者取消退出!";
    // The record to edit was read as none: another user deleted it since the list was read.
    static constexpr char16_t GoneText[] = u"该记录已不存在，可能已被其他用户删除！";

    explicit TFrmRecordDetail(const RecordKind &kind, QWidget *parent = nullptr);
    ~TFrmRecordDetail() override;

    // Set by the opener before GetDetail.
    TTableAction TableAction = TTableAction::TaAppend;
    // The record's key; after a new record was saved, its new key.
    QString DocEntry;

    // The one record.
    MemTable *kbmtblResult = nullptr;

    const RecordKind &Kind() const { return FKind; }

    // Loads the record (an empty one with the table's fields for TaAppend) and, for TaEdit, shows
    // it in the controls. A failed read shows the query-failure message and answers false; so does
    // a record that did not read as its dialog reads it (see ShowRecord). A record read as none
    // shows GoneText instead (RecordGone(): the opener's list is out of date).
    // Until a load succeeded, the save button is disabled and SaveRecord refuses.
    bool GetDetail();
    bool RecordGone() const { return FGone; }

    enum class SaveResult {
        Refused, // a check failed (its message was shown), or a save is already running
        Failed,  // the server did not take the changes; the failure message was shown
        Saved,   // "保存成功！" was shown
    };
    // The save command without closing the dialog: checks, writes the controls into the record,
    // sends its changes, numbers a new record when its kind asks for it, shows the outcome.
    SaveResult SaveRecord();
    // Sends the changes of the saved tables as one delta each in one call; true when there was
    // nothing to send or the server confirmed them (the changes are then cleared).
    bool SaveDelta();

protected:
    struct EntryProblem
    {
        QString message;
        QWidget *control = nullptr;
    };
    // The first entry that may not be saved, in the screen's fixed order.
    virtual std::optional<EntryProblem> CheckEntries() const = 0;
    // Writes the edited fields into the record being edited or appended.
    virtual void WriteEntries(MemTable &table) = 0;
    // Puts the loaded record into the controls (TaEdit). Every value shown or kept for the save is
    // taken through the row: whatever it did not hold (a column missing, a value not of its type)
    // fails the load, told once, and the dialog is not shown. The record's key is read by the base.
    virtual void ShowRecord(ReadRow &row) = 0;

    // Run after a refused entry's message was shown and its control focused (a picker may open).
    virtual void EntryRefused(const EntryProblem &problem) { Q_UNUSED(problem); }
    // A check that asks the server, run once the local checks passed and the save button is
    // disabled. Refused: the screen has shown why and nothing is saved; Failed: the check could not
    // be made, the user has been told so, and the save counts as failed.
    enum class ServerCheck { Passed, Refused, Failed };
    virtual ServerCheck CheckOnServer() { return ServerCheck::Passed; }
    // Run after the server confirmed the changes (and numbered a new record), before "保存成功！".
    virtual void RecordSaved() {}

    // The request lines of the load, before "ResultDataset=1".
    virtual QStringList LoadLines() const;
    // Copies the loaded reply into the record's table(s).
    virtual void LoadReply(const RemoteValue &reply);
    // The tables and fields of the loaded reply that the dialog shows or saves: without one, the
    // load failed. By default the record's table with its key, and for a new record the fields a
    // save fills in besides the user's entries.
    virtual QList<ReplyNeed> LoadNeeds() const;
    // Loads a reply table with the change log off, so that loaded rows never become changes.
    static void LoadTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table);

    struct SavedTable
    {
        MemTable *table = nullptr;
        QString tableCode;
        QString keyField;
    };
    // The tables whose changes a save sends, in order; by default the record's table.
    virtual QList<SavedTable> SavedTables() const;

    // The button whose click saves; it is disabled while a save runs and a successful save
    // closes the dialog with the OK result.
    void SetSaveButton(QAbstractButton *button);
    // A check or save message, in the box the kind uses.
    void ShowText(const QString &text) const;

    // Writes a text unless the field already reads the same: a null and "" are the same text,
    // so a box left empty never turns a null into a change.
    static void WriteText(MemTable &table, const QString &field, const QString &text);
    // Caps a memo at a number of characters, as a line edit's maximum length does.
    static void LimitLength(QPlainTextEdit *memo, int maxLength);

private:
    // The load itself: read, checked, copied and shown.
    bool ReadRecord();
    void btnSaveClick();
    void WriteRecord();

    RecordKind FKind;
    QAbstractButton *FSaveButton = nullptr;
    bool FSaving = false;
    // The new record has been appended to the table by an earlier save attempt.
    bool FAppended = false;
    // The server was asked to number the new record.
    bool FNumbered = false;
    // The last load read the edited record as none.
    bool FGone = false;
    // The last load succeeded: there is a record to save.
    bool FLoaded = false;
};
