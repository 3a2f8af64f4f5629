#pragma once
// "已结束询价单 高级查询": collects the search lines with which the distribution workbench lists
// its finished enquiries. The caller reads spaxparem after an OK (1).

#include "core/TFrmBase.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TFrmAccessoriesEnquiryAdvancedQuery : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmAccessoriesEnquiryAdvancedQuery(QWidget *parent = nullptr);

    // The query lines, built by "确定".
    QStringList spaxparem;

    void OkClicked();

    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QLineEdit *edtPartName = nullptr;
    QLineEdit *edtVIN = nullptr;
    QLineEdit *edtCarName = nullptr;
    QLineEdit *edtDocNum = nullptr;
    QComboBox *cmbBill = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
