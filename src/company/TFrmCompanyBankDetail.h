#pragma once
// One bank account of the company: added or edited, saved as a delta of table "BCPL2".

#include "TFrmRecordDetail.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmCompanyBankDetail : public TFrmRecordDetail
{
    Q_OBJECT
public:
    static constexpr int MaxAccountLength = 50;
    static constexpr int MaxRemarkLength = 500;

    explicit TFrmCompanyBankDetail(QWidget *parent = nullptr);

    QLineEdit *edtAcctBank = nullptr;
    QLineEdit *edtAcctSub = nullptr;
    QLineEdit *edtAcctNum = nullptr;
    QLineEdit *edtAcctName = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QLineEdit *edtCredate = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    std::optional<EntryProblem> CheckEntries() const override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(ReadRow &row) override;
};
