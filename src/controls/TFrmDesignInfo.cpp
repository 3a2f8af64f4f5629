/*
 * Lays out a fixed property dialog and moves values between it and one design control. ShowInfo
 * copies the control's caption, entries, editability and geometry into the widgets and shows only
 * the group that kind of control uses. Save writes the values back, refits the overlay and closes.
 * The caption group and the drop-down group share the top row, and only one of them is visible at
 * a time.
 */
#include "TFrmDesignInfo.h"

#include "DesignControls.h"
#include "TGlass.h"
#include "TqvDesignCheckBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFrmDesignInfo::TFrmDesignInfo(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"frmDesignInfo"_s);
    setWindowTitle(u"属性"_s);
    resize(260, 118);
    lblEditable = new QLabel(u"下拉框可编辑:"_s, this);
    lblEditable->setGeometry(10, 12, 90, 20);
    cbbEditable = new QComboBox(this);
    cbbEditable->setObjectName(u"editableCombo"_s);
    cbbEditable->addItems({u"是"_s, u"否"_s});
    cbbEditable->setGeometry(100, 12, 140, 22);
    lblEntries = new QLabel(u"下拉框内容:"_s, this);
    lblEntries->setGeometry(10, 42, 90, 20);
    mmoEntries = new QPlainTextEdit(this);
    mmoEntries->setObjectName(u"entriesMemo"_s);
    mmoEntries->setGeometry(100, 42, 140, 140);
    lblCaption = new QLabel(u"显示文本:"_s, this);
    // This sits in the same place as the editable row; ShowInfo shows only one of the two.
    lblCaption->setGeometry(10, 12, 90, 20);
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(u"captionEdit"_s);
    edtCaption->setGeometry(100, 12, 140, 22);

    cbbInfo = new QComboBox(this);
    cbbInfo->setObjectName(u"infoCombo"_s);
    // The entries run from info1 to info30 without info26, 29 in all.
    for (int i = 1; i <= 30; ++i) {
        if (i != 26)
            cbbInfo->addItem(u"info"_s + QString::number(i));
    }
    cbbInfo->setCurrentIndex(-1);
    auto spin = [this](const QString &name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        // This is the same bound as the panel's layout reader, so any loaded position fits.
        box->setRange(-8000, 8000);
        box->hide();
        return box;
    };
    spnLeft = spin(u"leftBox"_s);
    spnTop = spin(u"topBox"_s);
    spnHeight = spin(u"heightBox"_s);
    spnWidth = spin(u"widthBox"_s);
    cbbType = new QComboBox(this);
    cbbType->setObjectName(u"typeCombo"_s);
    cbbType->addItems({u"编辑框"_s, u"下拉框"_s, u"标签"_s, u"文本框"_s});
    cbbInfo->hide();
    cbbType->hide();

    btnSave = new QPushButton(u"保存"_s, this);
    btnSave->setObjectName(u"saveButton"_s);
    connect(btnSave, &QPushButton::clicked, this, &TFrmDesignInfo::Save);
}

int TFrmDesignInfo::ShowInfo(int CtlType, QWidget *ctl, QWidget *_Glass, const QString &)
{
    // An edit box or a null control leaves the dialog unshown and returns 0.
    if (CtlType == CtlEdit || !ctl)
        return 0;
    FOperateCtrl = ctl;
    FGLASS = qobject_cast<TGlass *>(_Glass);
    FCtlType = CtlType;
    const bool combo = CtlType == CtlComboBox;
    const bool captioned = CtlType == CtlLabel || CtlType == CtlCheckBox;
    if (combo) {
        auto *box = static_cast<TqvDesignComboBox *>(ctl);
        // The dialog grows to 233 pixels to fit the entries memo; other kinds use 118.
        resize(width(), 233);
        // A cbbType of 1 selects "是" and 2 selects "否"; Save writes back the index + 1.
        cbbEditable->setCurrentIndex(box->cbbType() - 1);
        mmoEntries->setPlainText(box->entries().join(u'\n'));
    } else if (captioned) {
        resize(width(), 118);
        if (auto *label = qobject_cast<TqvDesignLable *>(ctl))
            edtCaption->setText(label->text());
        else if (auto *check = qobject_cast<TqvDesignCheckBox *>(ctl))
            edtCaption->setText(check->Caption());
    }
    lblEditable->setVisible(combo);
    cbbEditable->setVisible(combo);
    lblEntries->setVisible(combo);
    mmoEntries->setVisible(combo);
    lblCaption->setVisible(captioned);
    edtCaption->setVisible(captioned);
    cbbInfo->setCurrentIndex(-1);
    spnLeft->setValue(ctl->x());
    spnTop->setValue(ctl->y());
    spnHeight->setValue(ctl->height());
    spnWidth->setValue(ctl->width());
    // Type codes outside 1 to 4 are clamped into the four entries.
    cbbType->setCurrentIndex(qBound(0, CtlType - 1, 3));
    // The button follows the final size, so 260 by 233 puts it at 170,201.
    btnSave->setGeometry(width() - 90, height() - 32, 80, 26);
    if (FPlaceAbove)
        move(FPlaceAbove->x(), FPlaceAbove->y() - height());
    show();
    return 0;
}

void TFrmDesignInfo::Save()
{
    QWidget *ctl = FOperateCtrl;
    // The control may be gone since the dialog opened; then nothing is written.
    if (!ctl) {
        close();
        return;
    }
    DesignCtl *designed = DesignCtl::of(ctl);
    // The list is hidden and starts without a choice: only a picked entry replaces info.
    if (designed && cbbInfo->currentIndex() >= 0)
        designed->info = cbbInfo->currentText();
    if (FCtlType == CtlComboBox) {
        auto *box = static_cast<TqvDesignComboBox *>(ctl);
        box->clear();
        // Each memo line becomes one entry, and blank lines are dropped.
        box->addItems(mmoEntries->toPlainText().split(u'\n', Qt::SkipEmptyParts));
        box->SetCbbType(cbbEditable->currentIndex() + 1);
    } else if (auto *label = qobject_cast<TqvDesignLable *>(ctl)) {
        label->setText(edtCaption->text());
    } else if (auto *check = qobject_cast<TqvDesignCheckBox *>(ctl)) {
        check->SetCaption(edtCaption->text());
    }
    // Position and size come from the hidden spin boxes, which ShowInfo filled from the control
    // itself.
    ctl->setGeometry(spnLeft->value(), spnTop->value(), spnWidth->value(), spnHeight->value());
    if (FGLASS)
        FGLASS->followControl();
    close();
}
