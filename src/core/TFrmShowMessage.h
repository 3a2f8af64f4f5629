#pragma once
// The confirmation shown when a quotation has been finished.

#include "TFrmBase.h"

class QLabel;
class QPushButton;

class TFrmShowMessage : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmShowMessage(QWidget *parent = nullptr);

    QLabel *lblMessage = nullptr;
    QPushButton *btnOk = nullptr;
};
