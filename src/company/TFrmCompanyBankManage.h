#pragma once
// The company's bank accounts for incoming payments.

#include "TFrmRecordList.h"

class TFrmCompanyBankManage : public TFrmRecordList
{
    Q_OBJECT
public:
    explicit TFrmCompanyBankManage(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFrmRecordDetail> NewDetail() const override;
};

namespace CompanyForms {
// Opens the bank-account list as the main window does: a fresh screen, its list loaded, shown
// modally and freed. Answers the screen's modal result.
int OpenCompanyBankManage(QWidget *parent = nullptr);
} // namespace CompanyForms
