#pragma once
// The boxes of the company profile's two pages, each page a part of its own. The profile dialog
// derives from both parts, as from a form made in a designer, so every box keeps its own name on
// the dialog (dialog->edtAddress).

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// "企业其它信息": the entries of the company row.
struct CompanyRowBoxes
{
    QWidget *pgOther = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtPostCode = nullptr;
    QLineEdit *edtLegalper = nullptr;
    QLineEdit *edtWebsite = nullptr;
    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtAcctBank = nullptr;
    QLineEdit *edtAcctSub = nullptr;
    QLineEdit *edtAcctName = nullptr;
    QLineEdit *edtAcctNum = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QLineEdit *edtDefPlatePrf = nullptr;
};

// "企业开票信息": the entries of the invoice-title row.
struct InvoiceTitleBoxes
{
    QWidget *pgInvoice = nullptr;
    QButtonGroup *grpBillType = nullptr;
    QRadioButton *rbNone = nullptr;
    QRadioButton *rbPlain = nullptr;
    QRadioButton *rbVat = nullptr;
    QLineEdit *edtBlName = nullptr;
    QLineEdit *edtBlAddr = nullptr;
    QWidget *pnlVat = nullptr;
    QLineEdit *edtBlBank = nullptr;
    QLineEdit *edtBlBkNum = nullptr;
    QLineEdit *edtBlTpNum = nullptr;
    QLineEdit *edtBlPhone = nullptr;
    QWidget *pnlDefault = nullptr;
    QComboBox *cbbDefault = nullptr;
    QLabel *lblDefault = nullptr;
    QLabel *lblNoInvoice = nullptr;
};
