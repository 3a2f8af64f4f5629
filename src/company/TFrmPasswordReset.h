#pragma once
// An administrator sets another user's password.

#include "core/TFrmBase.h"

class QLineEdit;
class QPushButton;

class TFrmPasswordReset : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPasswordReset(QWidget *parent = nullptr);

    // Key of the user whose password is set.
    QString docEntry;

    // "保存": true when the server took the new password (the dialog then closes with OK).
    bool SavePassword();

    QLineEdit *edtnew = nullptr;
    QLineEdit *edtconfirm = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};
