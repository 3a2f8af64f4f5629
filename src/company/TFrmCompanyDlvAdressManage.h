#pragma once
// The company's delivery addresses; one of them is the default.

#include "TFrmRecordList.h"

class TFrmCompanyDlvAdressManage : public TFrmRecordList
{
    Q_OBJECT
public:
    explicit TFrmCompanyDlvAdressManage(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFrmRecordDetail> NewDetail() const override;
    // A new address is the default when the list is empty; the record is loaded once, here.
    bool PrepareDetail(TFrmRecordDetail &detail) override;
};
