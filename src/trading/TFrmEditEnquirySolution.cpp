/*
 * Edits the solution lines for the enquiry parts chosen by the caller: the user picks merge,
 * split, replace or "cannot quote", adds or deletes candidate part lines, then confirms.
 * GetEditDetail reads the editable show tables, the save tables and the highest serial number, and
 * keeps copies of what was read. After every change, ApplyPageRule derives the page, buttons and
 * focus from the chosen kind, the line count and the FLoaded and FDeltasAccepted flags. Confirming
 * rebuilds the save rows from the kept copies, sends their deltas once, then writes the solution
 * lines; "cannot quote" writes only a reason.
 */
#include "TFrmEditEnquirySolution.h"

#include "SolutionCalls.h"
#include "SolutionRules.h"
#include "TFrmSelPart.h"
#include "core/ProgramError.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/MemTableDelta.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using SolutionEditRules::Kind;

namespace {

// Display function for both quality columns: an empty CstQlt shows blank, any other code is turned
// into text by uTools::QualityText.
QString qualityOf(const MemRow &row)
{
    const QString value = row.asString(u"CstQlt");
    return value.isEmpty() ? QString() : uTools::QualityText(value);
}

} // namespace

// OK starts disabled; only ApplyPageRule enables it, and only after a successful read. Page 0 of
// pgcEdit is the new-lines grid and page 1 the cannot-quote reasons, the indexes ApplyPageRule
// switches between.
TFrmEditEnquirySolution::TFrmEditEnquirySolution(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmEditEnquirySolution"_s);
    setWindowTitle(u"编辑询价解决方案"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(760, 560);
    kbmtblSel = new MemTable(this);
    kbmtblSLPartShow = new MemTable(this);
    kbmtblSLConfigShow = new MemTable(this);
    kbmtblSLPart = new MemTable(this);
    kbmtblSLConfig = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    auto *selBox = new QGroupBox(u"已选择配件"_s, this);
    auto *selLayout = new QVBoxLayout(selBox);
    grdSel = new DataGrid(selBox);
    grdSel->setObjectName(u"grdSel"_s);
    grdSel->setColumns({
        DataGridColumn::text(u"PartName"_s, u"PartName"_s, u"配件名称"_s, 180),
        DataGridColumn::text(u"CstPartNO"_s, u"CstPartNO"_s, u"客户配件编码"_s, 130),
        DataGridColumn::text(u"CstQlt"_s, u"CstQlt"_s, u"品质"_s, 90).shows(qualityOf),
        DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 260),
    });
    grdSel->setTable(kbmtblSel);
    selLayout->addWidget(grdSel);
    layout->addWidget(selBox, 1);

    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(u"当前操作选择："_s, this));
    rbMerge = new QRadioButton(u"合并"_s, this);
    rbMerge->setObjectName(u"rbMerge"_s);
    rbSplit = new QRadioButton(u"拆分"_s, this);
    rbSplit->setObjectName(u"rbSplit"_s);
    rbReplace = new QRadioButton(u"替换"_s, this);
    rbReplace->setObjectName(u"rbReplace"_s);
    rbBreak = new QRadioButton(u"无法报价"_s, this);
    rbBreak->setObjectName(u"rbBreak"_s);
    m_kinds = new QButtonGroup(this);
    // The kind buttons' ids are the Kind values, so checkedId converts straight back to a Kind in
    // ChosenKind and button(kind) finds the radio in ChooseKind.
    m_kinds->addButton(rbMerge, Kind::Merge);
    m_kinds->addButton(rbSplit, Kind::Split);
    m_kinds->addButton(rbReplace, Kind::Replace);
    m_kinds->addButton(rbBreak, Kind::CannotQuote);
    for (QRadioButton *b : {rbMerge, rbSplit, rbReplace, rbBreak})
        strip->addWidget(b);
    strip->addStretch();
    btnAdd = new QPushButton(u"增加对应方案配件(&A)"_s, this);
    btnAdd->setObjectName(u"btnAdd"_s);
    strip->addWidget(btnAdd);
    layout->addLayout(strip);

    pgcEdit = new QStackedWidget(this);
    pgcEdit->setObjectName(u"pgcEdit"_s);
    auto *newPage = new QWidget(pgcEdit);
    auto *newLayout = new QVBoxLayout(newPage);
    newLayout->setContentsMargins(0, 0, 0, 0);
    grdNew = new DataGrid(newPage);
    grdNew->setObjectName(u"grdNew"_s);
    grdNew->setColumns({
        DataGridColumn::text(u"Name"_s, u"Name"_s, u"配件名称"_s, 180),
        DataGridColumn::text(u"PartNO"_s, u"PartNO"_s, u"平台配件编码"_s, 130),
        DataGridColumn::text(u"CstQlt"_s, u"CstQlt"_s, u"品质"_s, 90).shows(qualityOf),
        DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 260),
    });
    newLayout->addWidget(grdNew);
    pgcEdit->addWidget(newPage);

    auto *breakPage = new QGroupBox(u"无法报价原因："_s, pgcEdit);
    auto *breakLayout = new QVBoxLayout(breakPage);
    rbShortage = new QRadioButton(u"市场缺货"_s, breakPage);
    rbShortage->setObjectName(u"rbShortage"_s);
    rbUnclear = new QRadioButton(u"项目不明确"_s, breakPage);
    rbUnclear->setObjectName(u"rbUnclear"_s);
    rbOther = new QRadioButton(u"其它"_s, breakPage);
    rbOther->setObjectName(u"rbOther"_s);
    edtOther = new QLineEdit(breakPage);
    edtOther->setObjectName(u"edtOther"_s);
    edtOther->setMaxLength(100);
    edtOther->setVisible(false);
    m_reasons = new QButtonGroup(this);
    // These ids 0 to 2 reach BreakReason through checkedId, which is -1 while no reason is
    // checked.
    m_reasons->addButton(rbShortage, 0);
    m_reasons->addButton(rbUnclear, 1);
    m_reasons->addButton(rbOther, 2);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(rbOther);
    otherRow->addWidget(edtOther, 1);
    breakLayout->addWidget(rbShortage);
    breakLayout->addWidget(rbUnclear);
    breakLayout->addLayout(otherRow);
    breakLayout->addStretch();
    pgcEdit->addWidget(breakPage);
    layout->addWidget(pgcEdit, 1);

    auto *buttons = new QHBoxLayout;
    btnDelete = new QPushButton(u"删除方案配件(&D)"_s, this);
    btnDelete->setObjectName(u"btnDelete"_s);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    btnOK = new QPushButton(u"确定(&S)"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { ApplyPageRule(); });
    // The free-text box is shown only while "其它" is checked.
    connect(rbOther, &QRadioButton::toggled, edtOther, &QLineEdit::setVisible);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmEditEnquirySolution::AddClicked);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmEditEnquirySolution::DeleteClicked);
    connect(btnOK, &QPushButton::clicked, this, &TFrmEditEnquirySolution::ConfirmClicked);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // Lines the server already holds are shown by the caller's reload.
        done(FDeltasAccepted ? 1 : 2);
    });
    FormCreate();
}

TFrmEditEnquirySolution::~TFrmEditEnquirySolution() = default;

// Sets FLoaded only when the read succeeds, the five result sets carry every listed field, the
// serial number is valid and all four copies succeed. Every other outcome leaves FLoaded false, so
// the grid shows no table and ApplyPageRule keeps add, delete and OK disabled. The error text here
// is shown only when ReadOrSay returned true.
bool TFrmEditEnquirySolution::GetEditDetail()
{
    FLoaded = false;
    RemoteValue reply;
    if (SolutionCalls::ReadOrSay(QString::fromUtf16(SolutionRules::Business),
                                 SolutionEditRules::EditDetailLines(EInquiryID), reply)) {
        // Dataset0 and Dataset1 feed the editable show tables, Dataset2 and Dataset3 the save
        // tables and the copies BuildSaveRows restarts from, and Dataset4 the highest serial
        // number.
        const RemoteDataSet shown = replyTable(reply, u"Dataset0"_s);
        const RemoteDataSet configs = replyTable(reply, u"Dataset1"_s);
        const RemoteDataSet lines = replyTable(reply, u"Dataset2"_s);
        const RemoteDataSet saved = replyTable(reply, u"Dataset3"_s);
        const RemoteDataSet serial = replyTable(reply, u"Dataset4"_s);
        const bool complete = shown.hasFields({u"DatarowID", u"QVPartID", u"Name", u"CstQlt", u"Num", u"PartNO",
                                               u"Remark", u"PartType", u"Status"})
                              && configs.hasFields({u"DocEntry", u"DatarowID", u"name", u"value", u"ConfigID",
                                                    u"CfgValueID", u"ShowOrder"})
                              && lines.hasFields({u"InquiryID", u"SerialNo", u"LastLkID", u"LastKind", u"DatarowID",
                                                  u"QVPartID", u"CstQlt", u"Num", u"CstPartNO", u"PartNO", u"Remark",
                                                  u"Status", u"PartType", u"CreMan", u"Credate", u"NCreMan"})
                              && saved.hasFields({u"DocEntry", u"DatarowID", u"InquiryID", u"ConfigID", u"CfgValueID",
                                                  u"CreMan", u"Credate", u"ShowOrder"})
                              && serial.hasFields({u"MaxSrlNo"});
        // The new lines are numbered on from the highest serial number (a number field or a text
        // holding one): one that is no number, or out of all measure, would number them over
        // existing lines or past the integer range.
        int readMax = 0;
        bool serialRead = complete;
        // An empty serial table or a null MaxSrlNo keeps readMax 0 and the read valid. For
        // example, "  42 " trims to 42 and gives readMax 42, while "-3" or "abc" sets serialRead
        // false and rejects the whole read.
        if (complete && !serial.isEmpty() && !serial.isNull(0, serial.fieldIndex(u"MaxSrlNo"))) {
            const qint64 value =
                serial.cell(0, serial.fieldIndex(u"MaxSrlNo")).toString().trimmed().toLongLong(&serialRead);
            serialRead = serialRead && value >= 0 && value <= SolutionEditRules::MaxSerialNo;
            readMax = serialRead ? int(value) : 0;
        }
        // A MemTableError part way through leaves FLoaded false even though earlier tables were
        // already filled.
        if (complete && serialRead) {
            try {
                kbmtblSLPartShow->copyFromDataSet(shown);
                kbmtblSLConfigShow->copyFromDataSet(configs);
                kbmtblSLPart->copyFromDataSet(lines);
                kbmtblSLConfig->copyFromDataSet(saved);
                FReadLines = lines;
                FReadConfigs = saved;
                FReadMaxSrlNo = readMax;
                MaxSrlNo = FReadMaxSrlNo;
                FLoaded = true;
            } catch (const MemTableError &) {
                FLoaded = false;
            }
        }
        if (!FLoaded)
            MessageBoxes::showError(QString::fromUtf16(SolutionRules::ReadFailedText));
    }
    grdNew->setTable(FLoaded ? kbmtblSLPartShow : nullptr);
    ApplyPageRule();
    return FLoaded;
}

// While no kind is checked (checkedId -1), falls back to ELastKind taken as a Kind.
Kind TFrmEditEnquirySolution::ChosenKind() const
{
    const int id = m_kinds->checkedId();
    return id < 0 ? Kind(ELastKind) : Kind(id);
}

// When the kind has no button in the group, nothing is checked, but the page rule still runs.
void TFrmEditEnquirySolution::ChooseKind(Kind kind)
{
    if (QAbstractButton *button = m_kinds->button(kind))
        button->setChecked(true);
    ApplyPageRule();
}

// Which kinds may be chosen depends only on how many parts were selected (kbmtblSel). The last
// kind is then restored, and focus goes to Add unless that kind is "cannot quote".
void TFrmEditEnquirySolution::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    const SolutionEditRules::Operations allowed = SolutionEditRules::AllowedOperations(kbmtblSel->recordCount());
    rbMerge->setEnabled(allowed.merge);
    rbSplit->setEnabled(allowed.split);
    rbReplace->setEnabled(allowed.replace);
    rbBreak->setEnabled(allowed.cannotQuote);
    ChooseKind(Kind(ELastKind));
    if (ChosenKind() != Kind::CannotQuote && btnAdd->isEnabled())
        btnAdd->setFocus();
}

// Derives all button and page state and is called after every change. SolutionEditRules::Page
// decides from the kind and line count; add and delete also need a loaded, not yet accepted
// editor. OK needs only FLoaded, so after the deltas are accepted OK stays usable to retry
// SaveSolutionLines.
void TFrmEditEnquirySolution::ApplyPageRule()
{
    const Kind kind = ChosenKind();
    const int n = kbmtblSLPartShow->recordCount();
    const SolutionEditRules::PageState page = SolutionEditRules::Page(kind, n);
    pgcEdit->setCurrentIndex(page.breakPage ? 1 : 0);
    btnAdd->setVisible(page.addVisible);
    btnDelete->setVisible(page.deleteVisible);
    // Without a successful read nothing can be added or saved (the editor shows what the server
    // could not confirm); once the server holds the new lines they can no longer change.
    const bool editable = FLoaded && !FDeltasAccepted;
    btnAdd->setEnabled(page.addEnabled && editable);
    btnDelete->setEnabled(page.deleteEnabled && editable);
    btnOK->setEnabled(page.okEnabled && FLoaded);
    // Once the server holds the new lines the kind can no longer change, because the lines were
    // saved for it.
    if (FDeltasAccepted) {
        for (QAbstractButton *b : m_kinds->buttons())
            b->setEnabled(false);
    }
    if (!page.breakPage && btnOK->isEnabled() && (kind == Kind::Merge || kind == Kind::Replace) && n > 0)
        btnOK->setFocus();
}

// Returns the DocEntry of each selected part, in table order, or an empty list when kbmtblSel has
// no DocEntry field.
QStringList TFrmEditEnquirySolution::OldKeys() const
{
    QStringList keys;
    const int field = kbmtblSel->findField(u"DocEntry");
    if (field < 0)
        return keys;
    for (int i = 0; i < kbmtblSel->recordCount(); ++i)
        keys.append(kbmtblSel->row(i).asString(field));
    return keys;
}

// The picker must close with 1. Its ISMEnter flag chooses between one hand-entered line and the
// picked parts. A MemTableError shows the failure text, but any picked lines posted before it stay
// in the table.
void TFrmEditEnquirySolution::AddClicked()
{
    if (!FLoaded || FDeltasAccepted)
        return;
    TFrmSelPart picker(this);
    picker.OldRemark = SolutionEditRules::OldRemarks(*kbmtblSel);
    if (ModalDialogs::exec(picker) != 1)
        return;
    try {
        if (picker.ISMEnter)
            AddManualLine(picker);
        else
            AddPickedLines(picker);
    } catch (const MemTableError &) {
        MessageBoxes::showError(QString::fromUtf16(SolutionRules::ReadFailedText));
    }
    ApplyPageRule();
}

// A hand-entered line gets a new GUID as DatarowID and PartType 1. On any exception the half-built
// row is cancelled and the exception goes on to AddClicked.
void TFrmEditEnquirySolution::AddManualLine(const TFrmSelPart &picker)
{
    MemTable &show = *kbmtblSLPartShow;
    show.append();
    try {
        show.setValue(u"DatarowID", uTools::NewGUIDText());
        show.setValue(u"QVPartID", picker.Mcustompartid);
        show.setValue(u"Name", picker.Mpartname);
        show.setValue(u"CstQlt", picker.MCstQlt);
        show.setValue(u"Num", picker.MNum);
        show.setValue(u"PartNO", picker.Mpartno);
        show.setValue(u"Remark", picker.MRemark);
        show.setValue(u"PartType", 1);
        show.setValue(u"Status", QString::fromUtf16(SolutionEditRules::RecordState));
        show.post();
    } catch (...) {
        show.cancel();
        throw;
    }
    ApplyPageRule();
}

// Each picked part's DocEntry becomes its line's DatarowID, and only configs with that same
// DocEntry are copied, each with the key as DocEntry and a new GUID. DeleteClicked removes a
// line's configs through this link. Picked lines get PartType 0.
void TFrmEditEnquirySolution::AddPickedLines(const TFrmSelPart &picker)
{
    const MemTable &parts = *picker.kbmtblTempPartShow;
    const MemTable &configs = *picker.kbmtblTempConfigShow;
    MemTable &show = *kbmtblSLPartShow;
    MemTable &shownConfigs = *kbmtblSLConfigShow;
    for (int i = 0; i < parts.recordCount(); ++i) {
        const MemRow part = parts.row(i);
        const QString key = part.asString(u"DocEntry");
        show.append();
        try {
            show.setValue(u"DatarowID", key);
            for (const char16_t *field : {u"QVPartID", u"Name", u"PartNO", u"Remark", u"CstQlt"})
                show.setValue(field, part.value(field));
            // The picker's quantity field is "num" in lower case, unlike the other fields copied.
            show.setValue(u"Num", part.value(u"num"));
            show.setValue(u"PartType", 0);
            show.setValue(u"Status", QString::fromUtf16(SolutionEditRules::RecordState));
            show.post();
        } catch (...) {
            show.cancel();
            throw;
        }
        for (int c = 0; c < configs.recordCount(); ++c) {
            const MemRow config = configs.row(c);
            if (config.asString(u"DocEntry") != key)
                continue;
            shownConfigs.append();
            try {
                shownConfigs.setValue(u"DocEntry", key);
                shownConfigs.setValue(u"DatarowID", uTools::NewGUIDText());
                for (const char16_t *field : {u"name", u"value", u"ConfigID", u"CfgValueID", u"ShowOrder"})
                    shownConfigs.setValue(field, config.value(field));
                shownConfigs.post();
            } catch (...) {
                shownConfigs.cancel();
                throw;
            }
        }
    }
    ApplyPageRule();
}

// A recNo of 0 means there is no current line. The current line's key is read before the config
// loop moves through kbmtblSLConfigShow, and the line is found again by that key before it is
// deleted.
void TFrmEditEnquirySolution::DeleteClicked()
{
    MemTable &show = *kbmtblSLPartShow;
    if (!FLoaded || FDeltasAccepted || show.isEmpty() || show.recNo() == 0)
        return;
    const QString name = show.asString(u"Name");
    if (MessageBoxes::show(u"提示"_s, u"是否确定删除 "_s + name + u" 的信息？"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString key = show.asString(u"DatarowID");
    MemTable &configs = *kbmtblSLConfigShow;
    // Walks backwards so deleting a record does not shift rows still to be checked; setRecNo
    // counts from 1, hence i + 1.
    for (int i = configs.recordCount() - 1; i >= 0; --i) {
        configs.setRecNo(i + 1);
        if (configs.asString(u"DocEntry") == key)
            configs.deleteRecord();
    }
    if (show.locate(u"DatarowID", key))
        show.deleteRecord();
    ApplyPageRule();
}

// "Cannot quote" skips the line checks entirely. Otherwise a non-empty SaveRefusal text stops the
// save, and focus goes to Add when there are no lines or the kind is split, else to the grid. The
// deltas are sent only once: if SaveSolutionLines fails afterwards, the next OK goes straight to
// it.
void TFrmEditEnquirySolution::ConfirmClicked()
{
    if (!FLoaded)
        return;
    const Kind kind = ChosenKind();
    if (kind == Kind::CannotQuote) {
        SaveBreak();
        return;
    }
    const int n = kbmtblSLPartShow->recordCount();
    const QString refusal = SolutionEditRules::SaveRefusal(kind, n);
    if (!refusal.isEmpty()) {
        MessageBoxes::showMessage(refusal);
        if (n == 0 || kind == Kind::Split)
            btnAdd->setFocus();
        else
            grdNew->setFocus();
        return;
    }
    // Stores the kind as 1, 2 or 3 for merge, split or replace; for example, split gives 2.
    ELastKind = kind == Kind::Merge ? 1 : kind == Kind::Split ? 2 : 3;
    btnOK->setEnabled(false);
    if (!FDeltasAccepted) {
        if (!BuildSaveRows() || !SaveDeltas()) {
            ApplyPageRule();
            return;
        }
        FDeltasAccepted = true;
    }
    SaveSolutionLines();
    ApplyPageRule();
}

// Change tracking is off while the read copies are loaded, so those rows do not appear as changes.
// The delta then holds only rows added by CopyLinesToSave and CopyConfigsToSave. Filters are
// cleared so every shown line and config is copied. The serial number restarts at the read
// maximum, and the value CopyLinesToSave returns becomes MaxSrlNo for SaveSolutionLines.
bool TFrmEditEnquirySolution::BuildSaveRows()
{
    // Each attempt starts again from what was read, so a repeat never adds the rows twice.
    try {
        for (auto [table, read] : {std::pair{kbmtblSLPart, &FReadLines}, std::pair{kbmtblSLConfig, &FReadConfigs}}) {
            table->setTrackChanges(false);
            table->copyFromDataSet(*read);
            table->clearChanges();
            table->setTrackChanges(true);
        }
        MaxSrlNo = FReadMaxSrlNo;
        const SolutionEditRules::SaveContext context{EInquiryID, ELastLkID, ELastKind,
                                                     dmRemoteAccess ? dmRemoteAccess->UserGUID : QString()};
        kbmtblSLPartShow->clearFilter();
        kbmtblSLConfigShow->clearFilter();
        MaxSrlNo = SolutionEditRules::CopyLinesToSave(*kbmtblSLPartShow, *kbmtblSel, *kbmtblSLPart, context, MaxSrlNo);
        SolutionEditRules::CopyConfigsToSave(*kbmtblSLConfigShow, *kbmtblSel, *kbmtblSLConfig, EInquiryID);
    } catch (const MemTableError &) {
        MessageBoxes::showError(QString::fromUtf16(SolutionRules::SaveFailedText));
        return false;
    }
    return true;
}

// Sends the delta of each save table that changed, keyed by KeyField, in a single UpdateData call.
// Codes and keys are joined with ';' in the same order as the deltas, so with both tables changed
// the call carries two of each. With no changes it returns true without a call. On success, only
// the tables actually sent have their change logs cleared.
bool TFrmEditEnquirySolution::SaveDeltas()
{
    QStringList codes;
    QStringList keys;
    QList<RemoteValue> deltas;
    QList<MemTable *> sent;
    const std::pair<MemTable *, const char16_t *> tables[] = {{kbmtblSLPart, SolutionEditRules::LineTable},
                                                              {kbmtblSLConfig, SolutionEditRules::ConfigTable}};
    for (const auto &[table, code] : tables) {
        const MemTableDelta delta = table->delta(QString::fromUtf16(SolutionEditRules::KeyField));
        if (delta.isEmpty())
            continue;
        codes.append(QString::fromUtf16(code));
        keys.append(QString::fromUtf16(SolutionEditRules::KeyField));
        deltas.append(delta.toRemoteValue());
        sent.append(table);
    }
    if (deltas.isEmpty())
        return true;
    RemoteValue reply;
    bool saved = false;
    try {
        // A missing dmRemoteAccess or an EProgramError counts as a failed save.
        saved = dmRemoteAccess && dmRemoteAccess->UpdateData(codes.join(u';'), keys.join(u';'), deltas, reply);
    } catch (const EProgramError &) {
        saved = false;
    }
    if (saved) {
        for (MemTable *table : sent)
            table->clearChanges();
        return true;
    }
    // Only a record with "Result" true is a success; anything else is shown as a failure.
    QString text;
    // The error texts E0001 and E9999 are never shown. Such a reply, or any reply without usable
    // text, ends with the record's Message if it is a record, otherwise the generic save-failed
    // text.
    if (reply.isError() && reply.errorText() != u"E0001"_s && reply.errorText() != u"E9999"_s)
        text = reply.errorText();
    else if (reply.isRecord())
        text = reply.toRecord().value(u"Message").asText();
    MessageBoxes::showError(text.trimmed().isEmpty() ? QString::fromUtf16(SolutionRules::SaveFailedText) : text);
    return false;
}

// On failure the dialog stays open with FDeltasAccepted already true, so OK retries only this
// write; on success it closes with 1.
void TFrmEditEnquirySolution::SaveSolutionLines()
{
    if (!SolutionCalls::Write(
            QString::fromUtf16(SolutionRules::Business),
            SolutionEditRules::SaveSolutionLines(OldKeys(), ELastLkID, ELastKind, EInquiryID, MaxSrlNo))) {
        MessageBoxes::showError(QString::fromUtf16(SolutionRules::SaveFailedText));
        return;
    }
    done(1);
}

// BreakReason turns the chosen reason id and the free text into the reason, or fills refusal when
// the choice is incomplete; focus then goes to the text box if "其它" is checked. OK is disabled
// during the write, so a second click cannot send it twice. Only a successful write records
// CannotQuote as the last kind and closes with 1.
void TFrmEditEnquirySolution::SaveBreak()
{
    QString refusal;
    const QString reason = SolutionEditRules::BreakReason(m_reasons->checkedId(), edtOther->text(), refusal);
    if (!refusal.isEmpty()) {
        MessageBoxes::showMessage(refusal);
        if (rbOther->isChecked())
            edtOther->setFocus();
        return;
    }
    btnOK->setEnabled(false);
    const bool saved = SolutionCalls::Write(QString::fromUtf16(SolutionRules::Business),
                                            SolutionEditRules::SaveBreakLines(OldKeys(), reason));
    btnOK->setEnabled(true);
    if (!saved) {
        // Stays open: the user may try again or cancel.
        MessageBoxes::showError(QString::fromUtf16(SolutionRules::SaveFailedText));
        return;
    }
    ELastKind = Kind::CannotQuote;
    done(1);
}
