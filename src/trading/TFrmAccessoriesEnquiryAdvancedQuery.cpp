/*
 * Builds a fixed-size dialog with a date range, four text boxes and an invoice-requirement list,
 * and turns their values into query lines when "确定" is pressed. OkClicked copies every widget into
 * a DistributionRules::Query, stores the lines that DistributionRules::QueryLines builds from it
 * in spaxparem, and closes with result 1. "取消" closes with result 2 and leaves spaxparem
 * untouched, so a caller reads the lines only after a result of 1.
 */
#include "TFrmAccessoriesEnquiryAdvancedQuery.h"

#include "DistributionRules.h"

#include "platform/ui/TitleRoom.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmAccessoriesEnquiryAdvancedQuery::TFrmAccessoriesEnquiryAdvancedQuery(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmAccessoriesEnquiryAdvancedQuery"_s);
    setWindowTitle(u"已结束询价单 高级查询"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Both date edits start at today's date.
    const auto date = [this](const QString &name) {
        auto *edit = new QDateEdit(QDate::currentDate(), this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"yyyy'年'M'月'd'日'"_s);
        return edit;
    };
    const auto box = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        // Every text condition is cut to 50 characters.
        edit->setMaxLength(50);
        return edit;
    };
    dtpFrom = date(u"dtpFrom"_s);
    dtpTo = date(u"dtpTo"_s);
    edtPartName = box(u"edtPartName"_s);
    edtVIN = box(u"edtVIN"_s);
    edtCarName = box(u"edtCarName"_s);
    edtDocNum = box(u"edtDocNum"_s);
    cmbBill = new QComboBox(this);
    cmbBill->setObjectName(u"cmbBill"_s);
    // OkClicked sends the current index, not the text. Index 0 is "-任意-" and 1 to 3 are the
    // invoice kinds, so reordering or inserting items changes the values sent.
    cmbBill->addItems({u"-任意-"_s, u"不开票"_s, u"普通发票"_s, u"增值税发票"_s});
    form->addRow(u"日期范围 始："_s, dtpFrom);
    form->addRow(u"止："_s, dtpTo);
    form->addRow(u"配件名称："_s, edtPartName);
    form->addRow(u"VIN码："_s, edtVIN);
    form->addRow(u"车型名称："_s, edtCarName);
    form->addRow(u"单据单号："_s, edtDocNum);
    form->addRow(u"开票要求："_s, cmbBill);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(u"确定"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    EnterMovesFocus({edtPartName, edtVIN, edtCarName, edtDocNum});
    connect(btnOK, &QPushButton::clicked, this, &TFrmAccessoriesEnquiryAdvancedQuery::OkClicked);
    // The result 2 lets the caller tell Cancel apart from OK (1).
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    FormCreate();
    TitleRoom::keep(this);
}

void TFrmAccessoriesEnquiryAdvancedQuery::OkClicked()
{
    DistributionRules::Query query;
    query.from = dtpFrom->date();
    query.to = dtpTo->date();
    query.partName = edtPartName->text();
    query.vin = edtVIN->text();
    query.carName = edtCarName->text();
    query.docNum = edtDocNum->text();
    query.invoice = cmbBill->currentIndex();
    spaxparem = DistributionRules::QueryLines(query);
    done(1);
}
