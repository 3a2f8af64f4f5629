#pragma once
// The company profile: what the registration gave, shown read-only, and the entries the company
// completes itself (office address, legal person, web site, bank account, plate prefix) with its
// invoicing data. The company row and the invoice-title row are saved together.

#include "CompanyProfileParts.h"
#include "TFrmRecordDetail.h"

class QButtonGroup;
class QLayout;
class QPushButton;
class QTabWidget;
class QWidget;

class TFrmCompanyWellRegister : public TFrmRecordDetail, public CompanyRowBoxes, public InvoiceTitleBoxes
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

    // The registration data is shown read-only in boxes named "edt" + field ("edtDocNum",
    // "edtName", ...), which the opener fills from the cached company record.
    QTabWidget *pages = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    QStringList LoadLines() const override;
    QList<ReplyNeed> LoadNeeds() const override;
    void LoadReply(const RemoteValue &reply) override;
    QList<SavedTable> SavedTables() const override;
    std::optional<EntryProblem> CheckEntries() const override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(ReadRow &row) override;

private:
    QLayout *BuildRegistration();
    void BuildOtherPage();
    QWidget *BuildBillKinds();
    void BuildVatPanel();
    void BuildDefaultPanel();
    QWidget *BuildTitlePanel();
    void BuildInvoicePage();
    QLayout *BuildButtons();
    void Wire();
    void BillTypeChanged();
    QString ChosenBillType() const;

    QString FBillType;
    bool FInvoiceEditable = false;
};
