/*
 * Builds the company profile dialog: a read-only registration grid, an editable page of company
 * fields, and an invoice page bound to a separate invoice-title table. The load sends one line and
 * checks that Dataset0 and Dataset1 carry the listed fields. LoadReply copies Dataset1 into
 * kbmtblBillType. ShowRecord fills the boxes and enables the invoice page only when that table has
 * a row. WriteEntries writes the company fields into the table it is given and, when the invoice
 * page is editable, posts the invoice fields into the bill row. SavedTables hands both tables to
 * the base, each with its own table code and key.
 */
#include "TFrmCompanyWellRegister.h"

#include "RecordWidgets.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The explanation beside each default invoicing choice.
const QStringList &defaultExplanations()
{
    // The order matches the items of cbbDefault: index 0 "无默认", 1 "不开票", 2 "开票". Wire reads it
    // with value(index), so an index of -1 (a cleared combo) yields an empty label instead of
    // failing.
    static const QStringList texts{u"说明：保存询价单前，必须手动选择开票方式"_s,
                                   u"说明：询价单的开票方式默认为不开票"_s,
                                   u"说明：询价单的开票方式默认为当前开票要求的类型(普通发票/增值税发票)"_s};
    return texts;
}

// A form panel's layout (the panels of the invoice page line their labels up together).
QFormLayout *formOf(QWidget *panel)
{
    // Returns null when the panel's layout is not a QFormLayout. The three panels passed in
    // BuildInvoicePage each get one in their builders.
    return qobject_cast<QFormLayout *>(panel->layout());
}

} // namespace

TFrmCompanyWellRegister::TFrmCompanyWellRegister(QWidget *parent)
    : TFrmRecordDetail(RecordKinds::CompanyProfile(), parent)
{
    setObjectName(u"FrmCompanyWellRegister"_s);
    setWindowTitle(u"完善企业信息"_s);
    TableAction = TTableAction::TaEdit;
    kbmtblBillType = new MemTable(this);
    kbmtblBillType->setObjectName(u"kbmtblBillType"_s);
    // Change tracking is on so the row that WriteEntries posts can be sent as a change under the
    // invoice-title key that ShowRecord sets.
    kbmtblBillType->setTrackChanges(true);

    // Order matters here. Each builder creates widgets that later steps use: pgInvoice must exist
    // before it is added as a tab, and Wire connects cbbDefault, grpBillType, btnSave and
    // btnClose, so it runs after all the builders.
    QLayout *registration = BuildRegistration();
    BuildOtherPage();
    BuildInvoicePage();
    pages = new QTabWidget(this);
    pages->setObjectName(u"pages"_s);
    pages->addTab(pgInvoice, u"企业开票信息"_s);
    pages->addTab(pgOther, u"企业其它信息"_s);
    // The invoice tab is added first but the other-information tab is the one shown on opening.
    pages->setCurrentWidget(pgOther);
    QLayout *buttons = BuildButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(registration);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(760, 680);
    Wire();

    // Until a record is loaded there is no invoice row to write into.
    pgInvoice->setEnabled(false);
    lblNoInvoice->setEnabled(true);
    // With no radio button checked yet, this hides the VAT panel (rbVat unchecked) and shows the
    // default panel (rbNone unchecked).
    BillTypeChanged();
    EnterMovesFocus({edtAddress, edtPostCode, edtLegalper, edtWebsite, edtEmail, edtAcctBank, edtAcctSub, edtAcctName,
                     edtAcctNum, edtDefPlatePrf, edtBlName, edtBlAddr, edtBlBank, edtBlBkNum, edtBlTpNum, edtBlPhone});
    // Runs last, once every widget and connection exists.
    FormCreate();
}

QLayout *TFrmCompanyWellRegister::BuildRegistration()
{
    // Registration data: the names the opener fills them by.
    const auto shown = [this](const QString &field) { return RecordWidgets::ReadOnlyEdit(this, u"edt"_s + field); };
    QLineEdit *docNum = shown(u"DocNum"_s);
    QLineEdit *name = shown(u"Name"_s);
    QLineEdit *shortName = shown(u"ShortName"_s);
    QLineEdit *linkMan = shown(u"LinkMan"_s);
    QLineEdit *areaCode = shown(u"AreaCode"_s);
    QLineEdit *telephone = shown(u"Telephone"_s);
    QLineEdit *extsNum = shown(u"ExtsNum"_s);
    QLineEdit *mobile = shown(u"Mobile"_s);
    QLineEdit *natinTax = shown(u"NatinTax"_s);
    QLineEdit *landTax = shown(u"LandTax"_s);
    QLineEdit *district2 = shown(u"District2"_s);
    QLineEdit *district3 = shown(u"District3"_s);
    QLineEdit *district4 = shown(u"District4"_s);
    QLineEdit *corpKind = shown(u"CorpKind"_s);
    QLineEdit *source = shown(u"Source"_s);
    auto *registration = new QGridLayout;
    // Each logical column takes two grid columns, the label at column*2 and the box at column*2+1.
    // For example, place(2, 1, ...) puts the mobile label in grid column 2 and its box in column
    // 3.
    const auto place = [registration](int row, int column, const QString &label, QWidget *box) {
        registration->addWidget(new QLabel(label), row, column * 2);
        registration->addWidget(box, row, column * 2 + 1);
    };
    place(0, 0, u"企业编码："_s, docNum);
    place(0, 1, u"企业法定名称："_s, name);
    place(1, 0, u"企业简称："_s, shortName);
    place(1, 1, u"联系人："_s, linkMan);
    // Area code, number and extension share one cell, stretched 1:2:1, in the same spot that
    // place(2, 0, ...) would use.
    auto *phone = new QHBoxLayout;
    phone->addWidget(areaCode, 1);
    phone->addWidget(telephone, 2);
    phone->addWidget(extsNum, 1);
    registration->addWidget(new QLabel(u"电话："_s), 2, 0);
    registration->addLayout(phone, 2, 1);
    place(2, 1, u"手机："_s, mobile);
    place(3, 0, u"国税税务登记号："_s, natinTax);
    place(3, 1, u"地税税务登记号："_s, landTax);
    auto *districts = new QHBoxLayout;
    districts->addWidget(district2);
    districts->addWidget(district3);
    districts->addWidget(district4);
    registration->addWidget(new QLabel(u"所在地区："_s), 4, 0);
    // The three district boxes span grid columns 1 to 3 of row 4.
    registration->addLayout(districts, 4, 1, 1, 3);
    place(5, 0, u"企业性质："_s, corpKind);
    place(5, 1, u"获知来源："_s, source);
    auto *note = new QLabel(u"    以上为提交注册登记信息，如需变更请联系Tollan客服人员。    "_s, this);
    note->setObjectName(u"registrationNote"_s);
    // The note spans all four grid columns under the registration data.
    registration->addWidget(note, 6, 0, 1, 4);
    return registration;
}

void TFrmCompanyWellRegister::BuildOtherPage()
{
    using RecordWidgets::LineEdit;
    pgOther = new QWidget(this);
    edtAddress = LineEdit(pgOther, u"addressEdit"_s, 100);
    edtPostCode = LineEdit(pgOther, u"postCodeEdit"_s, 6, true);
    edtLegalper = LineEdit(pgOther, u"legalPersonEdit"_s, 100);
    edtWebsite = LineEdit(pgOther, u"websiteEdit"_s, 100);
    edtEmail = LineEdit(pgOther, u"emailEdit"_s, 100);
    edtAcctBank = LineEdit(pgOther, u"acctBankEdit"_s, 100);
    edtAcctBank->setPlaceholderText(u"例如：中国农业银行"_s);
    edtAcctSub = LineEdit(pgOther, u"acctSubEdit"_s, 100);
    edtAcctSub->setPlaceholderText(u"例如：广州天河支行"_s);
    edtAcctName = LineEdit(pgOther, u"acctNameEdit"_s, 100);
    edtAcctNum = LineEdit(pgOther, u"acctNumEdit"_s, 50, true);
    memRemark = new QPlainTextEdit(pgOther);
    memRemark->setObjectName(u"remarkMemo"_s);
    // Lets Tab move to the next box instead of inserting a tab character into the remark.
    memRemark->setTabChangesFocus(true);
    memRemark->setMaximumHeight(70);
    LimitLength(memRemark, 500);
    edtDefPlatePrf = LineEdit(pgOther, u"platePrefixEdit"_s, 2);
    auto *plate = new QHBoxLayout;
    plate->addWidget(edtDefPlatePrf);
    plate->addWidget(new QLabel(u"(例如：粤A)"_s, pgOther));
    plate->addStretch(1);
    auto *other = new QFormLayout(pgOther);
    other->addRow(u"办公地址："_s, edtAddress);
    other->addRow(u"邮政编码："_s, edtPostCode);
    other->addRow(u"法人名称："_s, edtLegalper);
    other->addRow(u"网址："_s, edtWebsite);
    other->addRow(u"电子邮箱："_s, edtEmail);
    other->addRow(u"开户银行："_s, edtAcctBank);
    other->addRow(u"开户支行："_s, edtAcctSub);
    other->addRow(u"银行帐户名称："_s, edtAcctName);
    other->addRow(u"银行账户账号："_s, edtAcctNum);
    other->addRow(u"备注："_s, memRemark);
    other->addRow(u"默认车牌前缀："_s, plate);
}

QWidget *TFrmCompanyWellRegister::BuildBillKinds()
{
    auto *kinds = new QGroupBox(u"开票类型要求"_s, pgInvoice);
    rbNone = new QRadioButton(u"无"_s, kinds);
    rbNone->setObjectName(u"billNoneRadio"_s);
    rbPlain = new QRadioButton(u"普通发票"_s, kinds);
    rbPlain->setObjectName(u"billPlainRadio"_s);
    rbVat = new QRadioButton(u"增值税发票"_s, kinds);
    rbVat->setObjectName(u"billVatRadio"_s);
    // The group is exclusive by default, so clicking one kind unchecks the others. ShowRecord
    // turns this off briefly so it can uncheck all three.
    grpBillType = new QButtonGroup(this);
    grpBillType->addButton(rbNone);
    grpBillType->addButton(rbPlain);
    grpBillType->addButton(rbVat);
    auto *kindRow = new QHBoxLayout(kinds);
    kindRow->addWidget(rbNone);
    kindRow->addWidget(rbPlain);
    kindRow->addWidget(rbVat);
    kindRow->addStretch(1);
    return kinds;
}

void TFrmCompanyWellRegister::BuildVatPanel()
{
    using RecordWidgets::LineEdit;
    pnlVat = new QWidget(pgInvoice);
    pnlVat->setObjectName(u"vatPanel"_s);
    edtBlBank = LineEdit(pnlVat, u"billBankEdit"_s, 100);
    edtBlBkNum = LineEdit(pnlVat, u"billAccountEdit"_s, 50);
    edtBlTpNum = LineEdit(pnlVat, u"taxpayerEdit"_s, 50);
    edtBlPhone = LineEdit(pnlVat, u"billPhoneEdit"_s, 50);
    auto *vat = new QFormLayout(pnlVat);
    vat->setContentsMargins(0, 0, 0, 0);
    vat->addRow(u"开户行："_s, edtBlBank);
    vat->addRow(u"帐号："_s, edtBlBkNum);
    vat->addRow(u"纳税人识别号："_s, edtBlTpNum);
    vat->addRow(u"电话："_s, edtBlPhone);
}

void TFrmCompanyWellRegister::BuildDefaultPanel()
{
    pnlDefault = new QWidget(pgInvoice);
    pnlDefault->setObjectName(u"defaultModePanel"_s);
    cbbDefault = new QComboBox(pnlDefault);
    cbbDefault->setObjectName(u"defaultModeCombo"_s);
    // These items line up index by index with defaultExplanations(), which the connection in Wire
    // relies on.
    cbbDefault->addItems({u"无默认"_s, u"不开票"_s, u"开票"_s});
    cbbDefault->setCurrentIndex(0);
    // No field holds the default choice: shown, not changeable.
    cbbDefault->setEnabled(false);
    // Starts with the first explanation because the combo starts at index 0.
    lblDefault = new QLabel(defaultExplanations().first(), pnlDefault);
    lblDefault->setObjectName(u"defaultModeLabel"_s);
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addWidget(cbbDefault);
    defaultRow->addWidget(lblDefault, 1);
    auto *defaults = new QFormLayout(pnlDefault);
    defaults->setContentsMargins(0, 0, 0, 0);
    defaults->addRow(u"默认开票方式："_s, defaultRow);
}

QWidget *TFrmCompanyWellRegister::BuildTitlePanel()
{
    // On a panel of its own like the others, so that all its boxes line up.
    auto *pnlTitle = new QWidget(pgInvoice);
    // edtBlName and edtBlAddr were created on pgInvoice in BuildInvoicePage. Adding them to this
    // form reparents them into pnlTitle, so BuildInvoicePage must create them before calling this.
    auto *invoiceForm = new QFormLayout(pnlTitle);
    invoiceForm->setContentsMargins(0, 0, 0, 0);
    invoiceForm->addRow(u"开票名称："_s, edtBlName);
    invoiceForm->addRow(u"开票地址："_s, edtBlAddr);
    return pnlTitle;
}

void TFrmCompanyWellRegister::BuildInvoicePage()
{
    pgInvoice = new QWidget(this);
    QWidget *kinds = BuildBillKinds();
    edtBlName = RecordWidgets::LineEdit(pgInvoice, u"billNameEdit"_s, 100);
    edtBlAddr = RecordWidgets::LineEdit(pgInvoice, u"billAddressEdit"_s, 100);
    BuildVatPanel();
    BuildDefaultPanel();
    // Placed first on the page so it sits above the invoice boxes when no invoice-title row
    // exists.
    lblNoInvoice = new QLabel(QString::fromUtf16(NoInvoiceRowText), pgInvoice);
    lblNoInvoice->setObjectName(u"noInvoiceLabel"_s);
    lblNoInvoice->setWordWrap(true);
    lblNoInvoice->setStyleSheet(u"color: #b03030;"_s);
    QWidget *pnlTitle = BuildTitlePanel();
    auto *invoice = new QVBoxLayout(pgInvoice);
    invoice->addWidget(lblNoInvoice);
    invoice->addWidget(kinds);
    invoice->addWidget(pnlTitle);
    invoice->addWidget(pnlVat);
    invoice->addWidget(pnlDefault);
    invoice->addStretch(1);
    // Only the three form panels take part. The kind group box uses a horizontal row, not a form.
    RecordWidgets::AlignLabelColumns({formOf(pnlTitle), formOf(pnlVat), formOf(pnlDefault)});
}

QLayout *TFrmCompanyWellRegister::BuildButtons()
{
    btnSave = RecordWidgets::Button(this, u"保存"_s, u"saveButton"_s);
    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"closeButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    return buttons;
}

void TFrmCompanyWellRegister::Wire()
{
    connect(cbbDefault, &QComboBox::currentIndexChanged, this,
            [this](int index) { lblDefault->setText(defaultExplanations().value(index)); });
    // buttonToggled fires for the button being unchecked as well as the one being checked, so one
    // click can run BillTypeChanged twice. It only reads the checked states, so the repeat leaves
    // the same result.
    connect(grpBillType, &QButtonGroup::buttonToggled, this, &TFrmCompanyWellRegister::BillTypeChanged);
    SetSaveButton(btnSave);
    // Close rejects the dialog without writing anything.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TFrmCompanyWellRegister::LoadLines() const
{
    return {u"DataAction=2"_s};
}

QList<ReplyNeed> TFrmCompanyWellRegister::LoadNeeds() const
{
    // Checked before anything is shown, so that a reload that lacks one leaves the boxes as they
    // were; each value is read again as its type when it is shown (ShowRecord).
    return {{u"Dataset0"_s,
             {Kind().keyField, u"DefPlatePrf"_s, u"Address"_s, u"PostCode"_s, u"Legalper"_s, u"Website"_s, u"Email"_s,
              u"AcctBank"_s, u"AcctSub"_s, u"AcctName"_s, u"AcctNum"_s, u"Remark"_s}},
            {u"Dataset1"_s,
             {RecordKinds::InvoiceTitle().keyField, u"BillType"_s, u"BlName"_s, u"BlAddr"_s, u"BlBank"_s, u"BlBkNum"_s,
              u"BlTpNum"_s, u"BlPhone"_s}}};
}

void TFrmCompanyWellRegister::LoadReply(const RemoteValue &reply)
{
    // After the base handles the reply, Dataset1 (the invoice-title rows) is copied into
    // kbmtblBillType, the table that ShowRecord and WriteEntries read and write.
    TFrmRecordDetail::LoadReply(reply);
    LoadTable(reply, u"Dataset1"_s, *kbmtblBillType);
}

QList<TFrmRecordDetail::SavedTable> TFrmCompanyWellRegister::SavedTables() const
{
    const RecordKind invoice = RecordKinds::InvoiceTitle();
    // kbmtblResult is saved under the company-profile kind's table code and key, and the bill
    // table under the invoice-title kind's.
    return {SavedTable{kbmtblResult, Kind().tableCode, Kind().keyField},
            SavedTable{kbmtblBillType, invoice.tableCode, invoice.keyField}};
}

void TFrmCompanyWellRegister::BillTypeChanged()
{
    // For example, rbPlain checked hides the VAT panel and shows the default panel, rbVat checked
    // shows both, and rbNone checked hides both.
    pnlVat->setVisible(rbVat->isChecked());
    pnlDefault->setVisible(!rbNone->isChecked());
}

QString TFrmCompanyWellRegister::ChosenBillType() const
{
    // Returns the constant of whichever radio button is checked. When none is checked, for example
    // after loading a BillType that matches none of the three, the loaded value is returned
    // unchanged so a save does not overwrite it.
    if (rbNone->isChecked())
        return QString::fromUtf16(BillNone);
    if (rbPlain->isChecked())
        return QString::fromUtf16(BillPlain);
    if (rbVat->isChecked())
        return QString::fromUtf16(BillVat);
    return FBillType;
}

void TFrmCompanyWellRegister::ShowRecord(ReadRow &row)
{
    edtDefPlatePrf->setText(row.text(u"DefPlatePrf"));
    edtAddress->setText(row.text(u"Address"));
    edtPostCode->setText(row.text(u"PostCode"));
    edtLegalper->setText(row.text(u"Legalper"));
    edtWebsite->setText(row.text(u"Website"));
    edtEmail->setText(row.text(u"Email"));
    edtAcctBank->setText(row.text(u"AcctBank"));
    edtAcctSub->setText(row.text(u"AcctSub"));
    edtAcctName->setText(row.text(u"AcctName"));
    edtAcctNum->setText(row.text(u"AcctNum"));
    memRemark->setPlainText(row.text(u"Remark"));

    // Invoice data is saved into the invoice-title row; without one there is nowhere to save it.
    const MemTable &billTable = *kbmtblBillType;
    // An empty table disables the invoice page here and makes WriteEntries skip the bill row.
    FInvoiceEditable = !billTable.isEmpty();
    // Cleared first so that a reload without an invoice row leaves all three radio buttons
    // unchecked.
    FBillType.clear();
    if (FInvoiceEditable) {
        ReadRow bill(billTable);
        // Its changes are sent under its key.
        bill.key(RecordKinds::InvoiceTitle().keyField);
        edtBlName->setText(bill.text(u"BlName"));
        edtBlAddr->setText(bill.text(u"BlAddr"));
        edtBlPhone->setText(bill.text(u"BlPhone"));
        edtBlBank->setText(bill.text(u"BlBank"));
        edtBlTpNum->setText(bill.text(u"BlTpNum"));
        edtBlBkNum->setText(bill.text(u"BlBkNum"));
        FBillType = bill.text(u"BillType");
        row.join(bill);
    }
    // An exclusive group cannot have every button unchecked, so exclusivity is off while the three
    // states are set. An empty or unknown FBillType then unchecks all three. The comparison
    // ignores case, so a lower-case key still checks its button.
    grpBillType->setExclusive(false);
    rbNone->setChecked(FBillType.compare(QStringView(BillNone), Qt::CaseInsensitive) == 0);
    rbPlain->setChecked(FBillType.compare(QStringView(BillPlain), Qt::CaseInsensitive) == 0);
    rbVat->setChecked(FBillType.compare(QStringView(BillVat), Qt::CaseInsensitive) == 0);
    grpBillType->setExclusive(true);
    BillTypeChanged();
    pgInvoice->setEnabled(FInvoiceEditable);
    lblNoInvoice->setVisible(!FInvoiceEditable);
}

std::optional<TFrmRecordDetail::EntryProblem> TFrmCompanyWellRegister::CheckEntries() const
{
    const QString postCode = edtPostCode->text().trimmed();
    // Only a non-empty post code is checked. After trimming, "51000" (5 characters) is rejected,
    // while an empty box passes.
    if (!postCode.isEmpty() && postCode.size() < 6)
        return EntryProblem{u"请输入正确的邮政编码！"_s, edtPostCode};
    const QString email = edtEmail->text().trimmed();
    // The email is checked only when something was entered.
    if (!email.isEmpty() && !uTools::IsEmail(email))
        return EntryProblem{u"请输入正确的电子邮箱！"_s, edtEmail};
    return std::nullopt;
}

void TFrmCompanyWellRegister::WriteEntries(MemTable &table)
{
    // Every value is trimmed before it is written into the company row the base passes in.
    WriteText(table, u"DefPlatePrf"_s, edtDefPlatePrf->text().trimmed());
    WriteText(table, u"Address"_s, edtAddress->text().trimmed());
    WriteText(table, u"PostCode"_s, edtPostCode->text().trimmed());
    WriteText(table, u"Legalper"_s, edtLegalper->text().trimmed());
    WriteText(table, u"Website"_s, edtWebsite->text().trimmed());
    WriteText(table, u"Email"_s, edtEmail->text().trimmed());
    WriteText(table, u"AcctBank"_s, edtAcctBank->text().trimmed());
    WriteText(table, u"AcctSub"_s, edtAcctSub->text().trimmed());
    WriteText(table, u"AcctName"_s, edtAcctName->text().trimmed());
    WriteText(table, u"AcctNum"_s, edtAcctNum->text().trimmed());
    WriteText(table, u"Remark"_s, memRemark->toPlainText().trimmed());

    // Without an invoice-title row only the company fields are written.
    if (!FInvoiceEditable)
        return;
    MemTable &bill = *kbmtblBillType;
    // Moves to the bill table's first row and opens it for editing, then post() commits all seven
    // fields together.
    bill.first();
    bill.edit();
    try {
        WriteText(bill, u"BillType"_s, ChosenBillType());
        WriteText(bill, u"BlName"_s, edtBlName->text().trimmed());
        WriteText(bill, u"BlAddr"_s, edtBlAddr->text().trimmed());
        WriteText(bill, u"BlBank"_s, edtBlBank->text().trimmed());
        WriteText(bill, u"BlBkNum"_s, edtBlBkNum->text().trimmed());
        WriteText(bill, u"BlTpNum"_s, edtBlTpNum->text().trimmed());
        WriteText(bill, u"BlPhone"_s, edtBlPhone->text().trimmed());
        bill.post();
    } catch (...) {
        // If any write or the post throws, the edit is cancelled so the bill table is not left in
        // edit mode. The exception is then rethrown so the caller sees the failure.
        bill.cancel();
        throw;
    }
}
