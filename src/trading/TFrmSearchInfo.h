#pragma once
// "信息提示": a part search found nothing; offers a new search (Cancel) or manual entry (OK).

#include "core/TFrmBase.h"

class QLabel;
class QPushButton;

class TFrmSearchInfo : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmSearchInfo(QWidget *parent = nullptr);

    QLabel *lblPhone = nullptr;
    QPushButton *btnSearchAgain = nullptr;
    QPushButton *btnManual = nullptr;
};
