#pragma once
// "修改自定义配件名称": gives a custom part of an enquiry a new name. OK (1) means it was saved.

#include "core/TFrmBase.h"

class QLineEdit;
class QPushButton;

class TFrmEditPartName : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmEditPartName(QWidget *parent = nullptr);

    QString EDocEntry;
    QString EQVPartID;

    void SaveClicked();

    QLineEdit *edtOldName = nullptr;
    QLineEdit *edtNewName = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};
