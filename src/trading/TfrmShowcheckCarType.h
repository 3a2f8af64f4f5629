#pragma once
// "校正车型信息": the vehicle model an enquiry carries now, after the platform corrected it, beside
// the model the buyer had entered; each side opens its vehicle type details.

#include "core/TFrmBase.h"

class QLineEdit;
class QPushButton;

class TfrmShowcheckCarType : public TFrmBase
{
    Q_OBJECT
public:
    explicit TfrmShowcheckCarType(QWidget *parent = nullptr);

    // Set by the caller, with the six boxes.
    QString pCarTypeID;
    int pCarTpOrg = 0;
    QString pChkCarTypeID;
    int pChkCarTpOrg = 0;

    // "自定义" for a custom type, "Tollan车型库" for a catalogue type.
    static QString OriginText(int origin);

    QLineEdit *edtLVIN = nullptr;
    QLineEdit *edtLCarType = nullptr;
    QLineEdit *edtLCarTpOrg = nullptr;
    QLineEdit *edtNVIN = nullptr;
    QLineEdit *edtNCarType = nullptr;
    QLineEdit *edtNCarTpOrg = nullptr;
    QPushButton *btnLDetails = nullptr;
    QPushButton *btnNDetails = nullptr;
    QPushButton *btnClose = nullptr;
};
