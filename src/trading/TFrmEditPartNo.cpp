/*
 * Dialog that steps through a copy of an enquiry's lines so the user can type a part number for
 * each. showEvent runs FormShow once; FormShow finds ENowPartID in kbmtblPartEP and shows that row
 * through ShowLine. Save sends the number and closes with 1. Save-and-continue sends the number,
 * advances ENowxh and shows the next row. HasChange records that at least one save succeeded, and
 * m_saving turns away a second press while a save waits.
 */
#include "TFrmEditPartNo.h"

#include "DistributionRules.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmEditPartNo::TFrmEditPartNo(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmEditPartNo"_s);
    setWindowTitle(u"修改配件编码"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kbmtblPartEP = new MemTable(this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtVIN = new QLineEdit(this);
    edtVIN->setObjectName(u"edtVIN"_s);
    edtVIN->setReadOnly(true);
    edtPartName = new QLineEdit(this);
    edtPartName->setObjectName(u"edtPartName"_s);
    edtPartName->setReadOnly(true);
    edtPartNo = new QLineEdit(this);
    edtPartNo->setObjectName(u"edtPartNo"_s);
    edtPartNo->setMaxLength(50);
    // Input methods are off, so composed text cannot enter the box. The event filter also refuses
    // typed characters from code point 0x20AC upward.
    edtPartNo->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtPartNo->installEventFilter(this);
    lblPosition = new QLabel(this);
    lblPosition->setObjectName(u"lblPosition"_s);
    form->addRow(u"车架号码："_s, edtVIN);
    form->addRow(u"配件名称："_s, edtPartName);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(lblPosition);
    numberRow->addWidget(edtPartNo, 1);
    form->addRow(u"配件编码："_s, numberRow);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnSaveNext = new QPushButton(u"保存并继续(&J)"_s, this);
    btnSaveNext->setObjectName(u"btnSaveNext"_s);
    btnSaveNext->hide();
    btnSave = new QPushButton(u"保存(&S)"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->hide();
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addStretch(1);
    buttons->addWidget(btnSaveNext);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Pasted or programmatically set text is cut down by PartNoText. The text is rewritten only
    // when it differs, which stops the setText from firing this handler in a loop, and the cursor
    // moves to the end.
    connect(edtPartNo, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString kept = DistributionRules::PartNoText(text);
        if (kept != text) {
            edtPartNo->setText(kept);
            edtPartNo->setCursorPosition(int(kept.size()));
        }
    });
    connect(btnSaveNext, &QPushButton::clicked, this, &TFrmEditPartNo::SaveNextClicked);
    connect(btnSave, &QPushButton::clicked, this, &TFrmEditPartNo::SaveClicked);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    resize(420, 160);
    FormCreate();
}

void TFrmEditPartNo::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again does not jump back to the
    // starting line.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TFrmEditPartNo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPartNo && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter is consumed and only moves the focus on, so typing a number never presses a save
        // button by itself.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        const QString text = key->text();
        // Keys whose first character is at or above code point 0x20AC are swallowed with a beep.
        // Pasted text is still screened by PartNoText.
        if (!text.isEmpty() && text.at(0).unicode() >= 0x20AC) {
            QApplication::beep();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmEditPartNo::FormShow()
{
    // If there is no DocEntry field or no matching row, m_position stays -1. The save buttons then
    // stay hidden and both save handlers return at once.
    m_position = -1;
    const int key = kbmtblPartEP->findField(u"DocEntry");
    for (int i = 0, n = kbmtblPartEP->recordCount(); key >= 0 && i < n; ++i) {
        if (kbmtblPartEP->row(i).asString(key) == ENowPartID) {
            m_position = i;
            break;
        }
    }
    if (m_position < 0)
        return;
    ShowLine(m_position);
}

void TFrmEditPartNo::ShowLine(int position)
{
    m_position = position;
    const MemRow row = kbmtblPartEP->row(position);
    ENowPartID = row.asString(u"DocEntry");
    edtPartName->setText(kbmtblPartEP->findField(u"PartName") >= 0 ? row.asString(u"PartName") : QString());
    edtPartNo->setText(kbmtblPartEP->findField(u"PartNO") >= 0 ? row.asString(u"PartNO") : QString());
    // ENowxh comes from the caller and is only incremented when moving on. For example, a caller
    // passing 5 shows "5.".
    lblPosition->setText(QString::number(ENowxh) + u'.');
    btnSave->show();
    const bool hasNext = position + 1 < kbmtblPartEP->recordCount();
    // On the last row nextpartid equals the current key, which hides Save-and-continue. With 3
    // rows, for example, position 2 has no next row.
    nextpartid = hasNext ? kbmtblPartEP->row(position + 1).asString(u"DocEntry") : ENowPartID;
    btnSaveNext->setVisible(nextpartid != ENowPartID);
    edtPartNo->setFocus();
}

bool TFrmEditPartNo::CheckNumber()
{
    if (!edtPartNo->text().trimmed().isEmpty())
        return true;
    MessageBoxes::showMessage(u"请输入配件编码"_s);
    edtPartNo->setFocus();
    return false;
}

bool TFrmEditPartNo::SavePartNo()
{
    // The dialog stays live while the call waits; a second press meanwhile must not save again
    // nor move on a second line.
    QScopedValueRollback saving(m_saving, true);
    if (dmRemoteAccess
        && dmRemoteAccess->UpdateTable(DistributionRules::PartNoLines(ENowPartID, edtPartNo->text()),
                                       QString::fromUtf16(DistributionRules::Business))) {
        // HasChange tells the caller to reload its lines even if the user cancels on a later line.
        HasChange = true;
        return true;
    }
    MessageBoxes::showMessage(QString::fromUtf16(DistributionRules::SaveFailure));
    return false;
}

void TFrmEditPartNo::SaveClicked()
{
    if (m_saving || m_position < 0 || !CheckNumber())
        return;
    // A failed save keeps the dialog open with the number typed, so it can be sent again.
    if (SavePartNo())
        done(1);
}

void TFrmEditPartNo::SaveNextClicked()
{
    if (m_saving || m_position < 0 || !CheckNumber())
        return;
    if (!SavePartNo()) {
        edtPartNo->setFocus();
        return;
    }
    // At the last row the saved line stays shown and nothing advances.
    if (m_position + 1 >= kbmtblPartEP->recordCount())
        return;
    // The number advances with the row, so the label keeps matching the grid's numbering.
    ++ENowxh;
    ShowLine(m_position + 1);
}
