#include "TFrmRecordDetail.h"

#include "core/ProgramError.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// Turns the change log back on however the load ends.
struct TrackingOff
{
    explicit TrackingOff(MemTable &tracked)
        : table(tracked)
    {
        table.setTrackChanges(false);
    }
    ~TrackingOff() { table.setTrackChanges(true); }
    MemTable &table;
};

} // namespace

TFrmRecordDetail::TFrmRecordDetail(const RecordKind &kind, QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , FKind(kind)
{
    kbmtblResult = new MemTable(this);
    kbmtblResult->setObjectName(u"kbmtblResult"_s);
    kbmtblResult->setTrackChanges(true);
}

TFrmRecordDetail::~TFrmRecordDetail() = default;

QStringList TFrmRecordDetail::LoadLines() const
{
    if (TableAction == TTableAction::TaEdit)
        return {u"DataAction=2"_s, FKind.keyField + u'=' + DocEntry};
    return {u"DataAction=1"_s};
}

QList<ReplyNeed> TFrmRecordDetail::LoadNeeds() const
{
    // The record's table with its key; a new record's blank read also brings what a save fills in
    // besides the user's entries.
    ReplyNeed record{u"Dataset0"_s, {FKind.keyField}};
    if (TableAction == TTableAction::TaAppend) {
        record.fields << u"creMan"_s;
        if (!FKind.companyField.isEmpty())
            record.fields << FKind.companyField;
        if (!FKind.newStatus.isEmpty())
            record.fields << u"Status"_s;
    }
    return {record};
}

void TFrmRecordDetail::LoadTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table)
{
    table.disableControls();
    {
        TrackingOff off(table);
        try {
            uTools::DataSetToMemTable(replyTable(reply, dataSetName), table);
        } catch (...) {
            table.enableControls();
            throw;
        }
    }
    table.enableControls();
    table.first();
}

void TFrmRecordDetail::LoadReply(const RemoteValue &reply)
{
    LoadTable(reply, u"Dataset0"_s, *kbmtblResult);
}

bool TFrmRecordDetail::GetDetail()
{
    // Until a load succeeds there is nothing to save: a dialog shown after a failed load (the main
    // window shows what it opened) offers no save that could only send what was not read.
    FLoaded = false;
    if (FSaveButton)
        FSaveButton->setEnabled(false);
    FGone = false;
    if (!ReadRecord())
        return false;
    FLoaded = true;
    if (FSaveButton)
        FSaveButton->setEnabled(true);
    return true;
}

bool TFrmRecordDetail::ReadRecord()
{
    QStringList lines = LoadLines();
    lines.append(u"ResultDataset=1"_s);
    RemoteValue reply;
    if (!dmRemoteAccess->ReadTable(FKind.businessName, lines, reply))
        return false;
    if (!replyHas(reply, LoadNeeds())) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    FAppended = false;
    FNumbered = false;
    try {
        LoadReply(reply);
        if (TableAction != TTableAction::TaEdit)
            return true;
        // The company's own record is never deleted: read as none, its read failed.
        if (kbmtblResult->isEmpty() && !FKind.single) {
            FGone = true;
            ShowText(QString::fromUtf16(GoneText));
            return false;
        }
        ReadRow row(*kbmtblResult);
        // Every change is sent under it; checked before anything is shown.
        row.key(FKind.keyField);
        if (!row.ok()) {
            TdmRemoteAccess::ShowQueryError();
            return false;
        }
        ShowRecord(row);
        if (!row.ok()) {
            TdmRemoteAccess::ShowQueryError();
            return false;
        }
    } catch (const MemTableError &) {
        // A record the reply cannot show (a field missing or unreadable) is a failed read.
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return true;
}

QList<TFrmRecordDetail::SavedTable> TFrmRecordDetail::SavedTables() const
{
    return {SavedTable{kbmtblResult, FKind.tableCode, FKind.keyField}};
}

void TFrmRecordDetail::WriteRecord()
{
    MemTable &table = *kbmtblResult;
    if (TableAction == TTableAction::TaAppend && !FAppended) {
        const QString key = uTools::NewGUIDText();
        if (key.isEmpty())
            throw MemTableError(u"No key could be made for the new record"_s);
        table.append();
        table.setValue(FKind.keyField, key);
        if (!FKind.companyField.isEmpty())
            table.setValue(FKind.companyField, dmRemoteAccess->CorpGUID);
        if (!FKind.newStatus.isEmpty())
            table.setValue(u"Status"_s, FKind.newStatus);
        table.setValue(u"creMan"_s, dmRemoteAccess->UserGUID);
        WriteEntries(table);
        table.post();
        DocEntry = key;
        FAppended = true;
        return;
    }
    // A new record that an earlier attempt appended is written again in place, so that a retry
    // sends one row under the key it already has.
    if (TableAction == TTableAction::TaAppend) {
        if (!table.locate(FKind.keyField, DocEntry))
            throw MemTableError(u"The new record is no longer in its table"_s);
    } else {
        if (table.isEmpty())
            throw MemTableError(u"No record was loaded"_s);
        table.first();
    }
    table.edit();
    WriteEntries(table);
    table.post();
}

bool TFrmRecordDetail::SaveDelta()
{
    QStringList codes;
    QStringList keys;
    QList<RemoteValue> deltas;
    QList<MemTable *> sent;
    for (const SavedTable &saved : SavedTables()) {
        const MemTableDelta delta = saved.table->delta(saved.keyField);
        if (delta.isEmpty())
            continue;
        codes.append(saved.tableCode);
        keys.append(saved.keyField);
        deltas.append(delta.toRemoteValue());
        sent.append(saved.table);
    }
    if (deltas.isEmpty())
        return true;
    RemoteValue reply;
    if (!dmRemoteAccess->UpdateData(codes.join(u';'), keys.join(u';'), deltas, reply))
        return false;
    // Only now: until the server has the changes, a further save must send them again.
    for (MemTable *table : sent)
        table->clearChanges();
    return true;
}

TFrmRecordDetail::SaveResult TFrmRecordDetail::SaveRecord()
{
    if (FSaving || !FLoaded)
        return SaveResult::Refused;
    if (const std::optional<EntryProblem> problem = CheckEntries()) {
        ShowText(problem->message);
        if (problem->control)
            problem->control->setFocus();
        EntryRefused(*problem);
        return SaveResult::Refused;
    }

    // The gateway keeps the event loop running while it waits: a second click must not start a
    // second save.
    FSaving = true;
    if (FSaveButton)
        FSaveButton->setEnabled(false);
    const auto endSave = [this] {
        FSaving = false;
        if (FSaveButton)
            FSaveButton->setEnabled(FLoaded);
    };
    bool saved = false;
    switch (CheckOnServer()) {
    case ServerCheck::Passed:
        break;
    case ServerCheck::Refused:
        endSave();
        return SaveResult::Refused;
    case ServerCheck::Failed:
        // The check's read failed and said so: one message is enough.
        endSave();
        return SaveResult::Failed;
    }
    try {
        WriteRecord();
        saved = SaveDelta();
    } catch (const MemTableError &) {
        // A record that was not loaded, or a field its table lacks: nothing was sent.
        if (kbmtblResult->state() != MemTableState::Browse)
            kbmtblResult->cancel();
    } catch (const EProgramError &) {
        // The gateway refused the call before sending it; reported as a failed save.
    }

    // The server numbers a new record only once it holds it.
    if (saved && TableAction == TTableAction::TaAppend && !FNumbered && !FKind.numberAction.isEmpty()) {
        FNumbered = true;
        const QStringList lines{u"DataAction="_s + FKind.numberAction, u"DocEntry="_s + DocEntry};
        if (!dmRemoteAccess->UpdateTable(lines, FKind.businessName))
            uTools::ShowInfo(FKind.numberFailedText + QString::fromUtf16(uConst::ServiceTelephone));
    }
    if (saved)
        RecordSaved();
    ShowText(saved ? QString::fromUtf16(SavedText) : QString::fromUtf16(SaveFailedText));

    endSave();
    return saved ? SaveResult::Saved : SaveResult::Failed;
}

void TFrmRecordDetail::SetSaveButton(QAbstractButton *button)
{
    FSaveButton = button;
    button->setEnabled(FLoaded);
    connect(button, &QAbstractButton::clicked, this, &TFrmRecordDetail::btnSaveClick);
}

void TFrmRecordDetail::btnSaveClick()
{
    if (SaveRecord() == SaveResult::Saved)
        accept();
}

void TFrmRecordDetail::ShowText(const QString &text) const
{
    if (FKind.informationBoxes)
        uTools::ShowInfo(text);
    else
        MessageBoxes::showMessage(text);
}

void TFrmRecordDetail::WriteText(MemTable &table, const QString &field, const QString &text)
{
    if (table.asString(field) == text)
        return;
    table.setValue(field, text);
}

void TFrmRecordDetail::LimitLength(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const int excess = int(memo->toPlainText().size()) - maxLength;
        if (excess <= 0)
            return;
        // Drops what was just typed or pasted: the characters before the cursor.
        QTextCursor cursor = memo->textCursor();
        const int end = cursor.position();
        const int start = qMax(0, end - excess);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (end - start < excess) {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess - (end - start));
            cursor.removeSelectedText();
        }
        memo->setTextCursor(cursor);
    });
}
