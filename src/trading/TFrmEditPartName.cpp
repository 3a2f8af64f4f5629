/*
 * Dialog that renames one custom enquiry part. The constructor builds a read-only box for the old
 * name and an editable box for the new one. SaveClicked sends the new name for EQVPartID as a
 * table update. A successful update closes the dialog with 1, and Cancel closes it with 2, so
 * callers count only 1 as a save.
 */
#include "TFrmEditPartName.h"

#include "DistributionRules.h"

#include "core/TdmRemoteAccess.h"
#include "platform/ui/MessageBoxService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmEditPartName::TFrmEditPartName(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmEditPartName"_s);
    setWindowTitle(u"修改自定义配件名称"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtOldName = new QLineEdit(this);
    edtOldName->setObjectName(u"edtOldName"_s);
    edtOldName->setReadOnly(true);
    edtNewName = new QLineEdit(this);
    edtNewName->setObjectName(u"edtNewName"_s);
    edtNewName->setMaxLength(100);
    form->addRow(u"原配件名称："_s, edtOldName);
    form->addRow(u"新配件名称："_s, edtNewName);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(u"确定(&S)"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TFrmEditPartName::SaveClicked);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    resize(380, 140);
    FormCreate();
}

void TFrmEditPartName::SaveClicked()
{
    // The check trims the text, but the name is sent exactly as typed. A blank or whitespace-only
    // entry is refused before any call is made.
    if (edtNewName->text().trimmed().isEmpty()) {
        MessageBoxes::showMessage(u"请输入新的配件名称"_s);
        edtNewName->setFocus();
        return;
    }
    // If there is no remote access object, or the update is refused, the code falls through to the
    // failure message and the dialog stays open for another try.
    if (dmRemoteAccess
        && dmRemoteAccess->UpdateTable(DistributionRules::RenameLines(EQVPartID, edtNewName->text()),
                                       QString::fromUtf16(DistributionRules::Business))) {
        done(1);
        return;
    }
    MessageBoxes::showMessage(QString::fromUtf16(DistributionRules::SaveFailure));
}
