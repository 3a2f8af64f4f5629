/*
 * Asks how purchase lines are answered. They can be accepted from stock or by ordering with a
 * number of days, or refused for no stock, for a wrong price with a new quote, or for another
 * reason. Five radio buttons in one exclusive group give the choice, and UpdateBoxes shows only
 * the input that belongs to it. ShowLine fills the details of a single line; ShowBatch disables
 * the two options that need values per line. ConfirmClicked runs PurchaseRules::CheckReason, asks
 * any question it returns, then stores accepted, strreason, jg and odday and closes with 1.
 */
#include "TFrmSpReason.h"

#include "platform/ui/MessageBoxService.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PurchaseRules::ReasonChoice;

TFrmSpReason::TFrmSpReason(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmSpReason"_s);
    setWindowTitle(u"设置是否接受"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QHBoxLayout(this);

    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(u"pnlLeft"_s);
    auto *left = new QFormLayout(pnlLeft);
    const QString captions[] = {u"车型简称："_s, u"配件名称："_s, u"价格："_s,    u"数量："_s,
                                u"品质："_s,     u"品质说明："_s, u"开单备注："_s};
    // Seven plain-text value labels, in caption order; ShowLine fills them in the same order.
    for (int i = 0; i < 7; ++i) {
        m_values[i] = new QLabel(pnlLeft);
        m_values[i]->setTextFormat(Qt::PlainText);
        m_values[i]->setObjectName(u"lblValue"_s + QString::number(i));
        left->addRow(captions[i], m_values[i]);
    }
    layout->addWidget(pnlLeft);

    auto *right = new QVBoxLayout;
    auto *acceptBox = new QGroupBox(u"接受"_s, this);
    auto *acceptLayout = new QVBoxLayout(acceptBox);
    rbInStock = new QRadioButton(u"有现货"_s, acceptBox);
    rbOrder = new QRadioButton(u"需要订货(不支持多条记录操作)"_s, acceptBox);
    auto *daysRow = new QHBoxLayout;
    lblDays = new QLabel(u"订货天数"_s, acceptBox);
    edtDays = new QLineEdit(acceptBox);
    edtDays->setObjectName(u"edtDays"_s);
    // Up to five digits; an empty field also passes the validator.
    edtDays->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), edtDays));
    daysRow->addWidget(lblDays);
    daysRow->addWidget(edtDays);
    acceptLayout->addWidget(rbInStock);
    acceptLayout->addWidget(rbOrder);
    acceptLayout->addLayout(daysRow);
    right->addWidget(acceptBox);

    auto *refuseBox = new QGroupBox(u"拒绝"_s, this);
    auto *refuseLayout = new QVBoxLayout(refuseBox);
    rbNoStock = new QRadioButton(u"没有货"_s, refuseBox);
    rbPrice = new QRadioButton(u"开单价不合适(不支持多条记录操作)"_s, refuseBox);
    auto *priceRow = new QHBoxLayout;
    lblPrice = new QLabel(u"重新报价"_s, refuseBox);
    // The price field is only limited in length; its content is judged by CheckReason in
    // ConfirmClicked.
    edtPrice = new QLineEdit(u"0.00"_s, refuseBox);
    edtPrice->setObjectName(u"edtPrice"_s);
    edtPrice->setMaxLength(20);
    priceRow->addWidget(lblPrice);
    priceRow->addWidget(edtPrice);
    rbOther = new QRadioButton(u"其它原因"_s, refuseBox);
    auto *reasonRow = new QHBoxLayout;
    lblReason = new QLabel(u"填写原因"_s, refuseBox);
    edtReason = new QLineEdit(refuseBox);
    edtReason->setObjectName(u"edtReason"_s);
    edtReason->setMaxLength(40);
    reasonRow->addWidget(lblReason);
    reasonRow->addWidget(edtReason);
    refuseLayout->addWidget(rbNoStock);
    refuseLayout->addWidget(rbPrice);
    refuseLayout->addLayout(priceRow);
    refuseLayout->addWidget(rbOther);
    refuseLayout->addLayout(reasonRow);
    right->addWidget(refuseBox);

    // A single button group makes the five options exclusive across both group boxes. Every click
    // updates the visible inputs and the focus.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *option : {rbInStock, rbOrder, rbNoStock, rbPrice, rbOther}) {
        group->addButton(option);
        connect(option, &QRadioButton::clicked, this, [this] { UpdateBoxes(true); });
    }
    rbInStock->setObjectName(u"rbInStock"_s);
    rbOrder->setObjectName(u"rbOrder"_s);
    rbNoStock->setObjectName(u"rbNoStock"_s);
    rbPrice->setObjectName(u"rbPrice"_s);
    rbOther->setObjectName(u"rbOther"_s);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(u"确定(&S)"_s, this);
    ok->setObjectName(u"btnOk"_s);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right);
    connect(ok, &QPushButton::clicked, this, &TFrmSpReason::ConfirmClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No option is checked yet, so all three input rows start hidden.
    UpdateBoxes(false);
}

TFrmSpReason::~TFrmSpReason() = default;

void TFrmSpReason::ShowLine(const QString &carname, const QString &partName, const QString &price, const QString &num,
                            const QString &quality, const QString &qualityNote, const QString &remark,
                            const QString &odstat, const QString &days)
{
    const QString values[] = {carname, partName, price, num, quality, qualityNote, remark};
    for (int i = 0; i < 7; ++i)
        m_values[i]->setText(values[i].left(200));
    // A line already marked as ordered (odstat "1") starts on the order option, with its days
    // filled in.
    if (odstat.trimmed() == u"1"_s) {
        rbOrder->setChecked(true);
        edtDays->setText(days);
    }
    // Without focus: the dialog is not shown yet, and showEvent repeats the update with focus.
    UpdateBoxes(false);
}

void TFrmSpReason::ShowBatch()
{
    // Disabled options no longer count in Choice even when checked, so a batch can never return
    // Order or PriceWrong.
    rbOrder->setEnabled(false);
    rbPrice->setEnabled(false);
    pnlLeft->setVisible(false);
    setWindowTitle(u"批量接受或拒绝"_s);
    // Resizes the dialog to fit once the detail panel is hidden.
    adjustSize();
}

QRadioButton *TFrmSpReason::OptionOf(ReasonChoice choice) const
{
    switch (choice) {
    case ReasonChoice::InStock:
        return rbInStock;
    case ReasonChoice::Order:
        return rbOrder;
    case ReasonChoice::NoStock:
        return rbNoStock;
    case ReasonChoice::PriceWrong:
        return rbPrice;
    case ReasonChoice::Other:
        return rbOther;
    case ReasonChoice::None:
        break;
    }
    // None gives a null button, so Choose(None) changes nothing; Choice never asks for None.
    return nullptr;
}

ReasonChoice TFrmSpReason::Choice() const
{
    for (ReasonChoice c : {ReasonChoice::InStock, ReasonChoice::Order, ReasonChoice::NoStock, ReasonChoice::PriceWrong,
                           ReasonChoice::Other}) {
        // The option must be both checked and enabled; with none such, the result is None.
        if (OptionOf(c)->isChecked() && OptionOf(c)->isEnabled())
            return c;
    }
    return ReasonChoice::None;
}

void TFrmSpReason::Choose(ReasonChoice choice)
{
    if (QRadioButton *option = OptionOf(choice)) {
        option->setChecked(true);
        UpdateBoxes(true);
    }
}

void TFrmSpReason::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateBoxes(true);
}

void TFrmSpReason::UpdateBoxes(bool focus)
{
    const ReasonChoice choice = Choice();
    lblDays->setVisible(choice == ReasonChoice::Order);
    edtDays->setVisible(choice == ReasonChoice::Order);
    lblPrice->setVisible(choice == ReasonChoice::PriceWrong);
    edtPrice->setVisible(choice == ReasonChoice::PriceWrong);
    lblReason->setVisible(choice == ReasonChoice::Other);
    edtReason->setVisible(choice == ReasonChoice::Other);
    if (!focus)
        return;
    // The days field takes focus only once the dialog is visible; the price and reason fields take
    // it at any time.
    if (choice == ReasonChoice::Order && isVisible())
        edtDays->setFocus();
    else if (choice == ReasonChoice::PriceWrong)
        edtPrice->setFocus();
    else if (choice == ReasonChoice::Other)
        edtReason->setFocus();
}

void TFrmSpReason::ConfirmClicked()
{
    // The results are reset first, so a failed check or a No leaves them empty while the dialog
    // stays open.
    strreason.clear();
    jg = Currency();
    odday = 0;
    const PurchaseRules::ReasonCheck check =
        PurchaseRules::CheckReason(Choice(), edtDays->text(), edtPrice->text(), edtReason->text());
    if (!check.ok()) {
        MessageBoxes::showMessage(check.message);
        return;
    }
    // Any question from the check needs Yes. No is the default, and any other answer keeps the
    // dialog open.
    if (!check.question.isEmpty()
        && MessageBoxes::show(u"信息"_s, check.question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // The caller reads these four members after exec returns 1.
    accepted = check.decision.accept;
    strreason = check.decision.reason;
    jg = check.decision.price;
    odday = check.decision.days;
    done(1);
}
