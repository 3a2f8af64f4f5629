/*
 * Dialog that adds or edits one bank account on the TFrmRecordDetail base for the BankAccount
 * kind. The constructor builds the boxes, hands the save button to the base, links the four
 * account boxes for Enter, and only then calls FormCreate. Its overrides check the entries, write
 * them to a table row, and show a read row's values. CheckEntries refuses on the first required
 * box that is empty. WriteEntries writes the four account texts and the remark. ShowRecord also
 * fills the read-only creation time.
 */
#include "TFrmCompanyBankDetail.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/ReadOnlyField.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyBankDetail::TFrmCompanyBankDetail(QWidget *parent)
    : TFrmRecordDetail(RecordKinds::BankAccount(), parent)
{
    setObjectName(u"FrmCompanyBankDetail"_s);
    setWindowTitle(u"企业银行收款信息"_s);

    // All four account boxes share the same 50-character limit.
    auto lineEdit = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(MaxAccountLength);
        return edit;
    };
    edtAcctBank = lineEdit(u"acctBankEdit"_s);
    edtAcctSub = lineEdit(u"acctSubEdit"_s);
    edtAcctNum = lineEdit(u"acctNumEdit"_s);
    // Account numbers are digits only, typed or pasted.
    edtAcctNum->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edtAcctNum));
    edtAcctName = lineEdit(u"acctNameEdit"_s);
    memRemark = new QPlainTextEdit(this);
    memRemark->setObjectName(u"remarkMemo"_s);
    // With this setting, Tab moves the focus instead of typing a tab into the remark.
    memRemark->setTabChangesFocus(true);
    LimitLength(memRemark, MaxRemarkLength);
    edtCredate = new QLineEdit(this);
    edtCredate->setObjectName(u"credateEdit"_s);
    // The creation time is only shown. ShowRecord fills it, and WriteEntries never writes it back.
    ReadOnlyField::apply(edtCredate);

    btnSave = new QPushButton(u"保存"_s, this);
    btnSave->setObjectName(u"saveButton"_s);
    btnSave->setAutoDefault(false);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"cancelButton"_s);
    btnCancel->setAutoDefault(false);
    SetSaveButton(btnSave);
    // Cancel closes the dialog as rejected.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(u"开户银行："_s, edtAcctBank);
    form->addRow(u"开户支行："_s, edtAcctSub);
    form->addRow(u"银行账户账号："_s, edtAcctNum);
    form->addRow(u"银行账户名称："_s, edtAcctName);
    form->addRow(u"备注："_s, memRemark);
    form->addRow(u"创建时间："_s, edtCredate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 360);

    // Only the four account boxes are in the Enter chain; the remark and the creation time are
    // left out.
    EnterMovesFocus({edtAcctBank, edtAcctSub, edtAcctNum, edtAcctName});
    FormCreate();
}

std::optional<TFrmRecordDetail::EntryProblem> TFrmCompanyBankDetail::CheckEntries() const
{
    // The boxes are checked in this order, and the first one that is empty after trimming is
    // answered with its message. Example: with both bank and account number empty, only the bank
    // message is shown.
    const std::pair<QLineEdit *, QString> required[] = {
        {edtAcctBank, u"请输入开户银行名称"_s},
        {edtAcctSub, u"请输入开户支行名称"_s},
        {edtAcctNum, u"请输入银行账户账号"_s},
        {edtAcctName, u"请输入银行账户名称"_s},
    };
    for (const auto &[edit, message] : required) {
        if (edit->text().trimmed().isEmpty())
            return EntryProblem{message, edit};
    }
    return std::nullopt;
}

void TFrmCompanyBankDetail::WriteEntries(MemTable &table)
{
    // The account texts are kept as typed; only the remark is trimmed.
    WriteText(table, u"AcctBank"_s, edtAcctBank->text());
    WriteText(table, u"AcctSub"_s, edtAcctSub->text());
    WriteText(table, u"AcctNum"_s, edtAcctNum->text());
    WriteText(table, u"AcctName"_s, edtAcctName->text());
    WriteText(table, u"Remark"_s, memRemark->toPlainText().trimmed());
}

void TFrmCompanyBankDetail::ShowRecord(ReadRow &row)
{
    edtAcctBank->setText(row.text(u"AcctBank"));
    edtAcctSub->setText(row.text(u"AcctSub"));
    edtAcctNum->setText(row.text(u"AcctNum"));
    edtAcctName->setText(row.text(u"AcctName"));
    memRemark->setPlainText(row.text(u"Remark"));
    // Credate is shown but never written back.
    edtCredate->setText(row.text(u"Credate"));
}
