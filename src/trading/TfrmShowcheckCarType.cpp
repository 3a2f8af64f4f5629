/*
 * Shows two car type records side by side, the corrected one in the L boxes and the original in
 * the N boxes. Each group has VIN, short name and origin boxes, which are read-only and filled by
 * the caller, plus a details button. The L button opens details with pCarTypeID and pCarTpOrg, and
 * the N button with pChkCarTypeID and pChkCarTpOrg; both pass the VIN shown in their own group.
 * Close ends the dialog with result 8.
 */
#include "TfrmShowcheckCarType.h"

#include "TradingScreens.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *readOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

TfrmShowcheckCarType::TfrmShowcheckCarType(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"frmShowcheckCarType"_s);
    setWindowTitle(u"校正车型信息"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);

    // Creates one group and hands back its widgets through the reference parameters. The side
    // letter forms the object names, so "L" gives edtLVIN, edtLCarType, edtLCarTpOrg and
    // btnLDetails.
    const auto group = [this, layout](const QString &caption, const QString &side, QLineEdit *&vin, QLineEdit *&model,
                                      QLineEdit *&origin, QPushButton *&details, const QString &detailsCaption) {
        auto *box = new QGroupBox(caption, this);
        auto *form = new QFormLayout(box);
        vin = readOnlyBox(u"edt"_s + side + u"VIN"_s, box);
        model = readOnlyBox(u"edt"_s + side + u"CarType"_s, box);
        origin = readOnlyBox(u"edt"_s + side + u"CarTpOrg"_s, box);
        form->addRow(u"VIN："_s, vin);
        form->addRow(u"车型简称："_s, model);
        form->addRow(u"车型来源："_s, origin);
        details = new QPushButton(detailsCaption, box);
        details->setObjectName(u"btn"_s + side + u"Details"_s);
        form->addRow(QString(), details);
        layout->addWidget(box);
    };
    group(u"校正车型信息"_s, u"L"_s, edtLVIN, edtLCarType, edtLCarTpOrg, btnLDetails, u"详细信息(&L)"_s);
    group(u"原车型信息"_s, u"N"_s, edtNVIN, edtNCarType, edtNCarTpOrg, btnNDetails, u"详细信息(&N)"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnClose = new QPushButton(u"关闭(&C)"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnLDetails, &QPushButton::clicked, this, [this] {
        // The button is disabled while showCarTypeDetails runs, so a second click cannot start
        // another one meanwhile.
        btnLDetails->setEnabled(false);
        TradingScreens::showCarTypeDetails(this, {pCarTypeID, pCarTpOrg, edtLVIN->text()});
        btnLDetails->setEnabled(true);
    });
    connect(btnNDetails, &QPushButton::clicked, this, [this] {
        btnNDetails->setEnabled(false);
        TradingScreens::showCarTypeDetails(this, {pChkCarTypeID, pChkCarTpOrg, edtNVIN->text()});
        btnNDetails->setEnabled(true);
    });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(8); });
    FormCreate();
}

QString TfrmShowcheckCarType::OriginText(int origin)
{
    // Only 0 means the Tollan library; every other value, 1 or -1 alike, reads as custom.
    return origin != 0 ? u"自定义"_s : u"Tollan车型库"_s;
}
