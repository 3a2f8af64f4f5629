#pragma once
// The company profile: what the registration gave, shown read-only, and the entries the company
// completes itself (office address, legal person, web site, bank account, plate prefix) with its
// invoicing data. The company row and the invoice-title row are saved together.

#include "TFrmRecordDetail.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TFrmCompanyWellRegister : public TFrmRecordDetail
{
    Q_OBJECT
public:
    // Invoice kinds ("BillType").
    static constexpr char16_t BillNone[] = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C";
    static constexpr char16_t BillPlain[] = u"692AA887-893F-4F11-9EEF-F43E3C78473F";
    static constexpr char16_t BillVat[] = u"BF90CC6F-1D4D-4713-9442-F41A065B8918";
    static constexpr char16_t NoInvoiceRowText[] =
        u"企业开票信息尚未登记，此页只能查看。如需登记开票信息，请联系Tollan客服人员。";

    explicit TFrmCompanyWellRegister(QWidget *parent = nullptr);

    // The invoice-title row, watched for its own changes.
    MemTable *kbmtblBillType = nullptr;
    // Whether the invoice page can be edited (only with an invoice-title row to write into).
    bool InvoiceEditable() const { return FInvoiceEditable; }

    // Read-only registration data (filled by the opener from the cached company record).
    QLineEdit *edtDocNum = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtShortName = nullptr;
    QLineEdit *edtLinkMan = nullptr;
    QLineEdit *edtAreaCode = nullptr;
    QLineEdit *edtTelephone = nullptr;
    QLineEdit *edtExtsNum = nullptr;
    QLineEdit *edtMobile = nullptr;
    QLineEdit *edtNatinTax = nullptr;
    QLineEdit *edtLandTax = nullptr;
    QLineEdit *edtDistrict2 = nullptr;
    QLineEdit *edtDistrict3 = nullptr;
    QLineEdit *edtDistrict4 = nullptr;
    QLineEdit *edtCorpKind = nullptr;
    QLineEdit *edtSource = nullptr;

    QTabWidget *pages = nullptr;
    QWidget *pgInvoice = nullptr;
    QWidget *pgOther = nullptr;
    // Company row.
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
    // Invoice-title row.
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
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    QStringList LoadLines() const override;
    QList<ReplyNeed> LoadNeeds() const override;
    void LoadReply(const RemoteValue &reply) override;
    QList<SavedTable> SavedTables() const override;
    std::optional<EntryProblem> CheckEntries() const override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(const MemTable &table) override;

private:
    void BillTypeChanged();
    QString ChosenBillType() const;

    QString FBillType;
    bool FInvoiceEditable = false;
};
