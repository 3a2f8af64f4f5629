#pragma once
// One log-in user of the company, new or edited: name, linked staff member, nickname, whether it
// may log in, remark, and for a new user its password.

#include "core/TFrmBase.h"
#include "core/uConst.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TFrmUserDetail : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmUserDetail(QWidget *parent = nullptr);

    QString DocEntry;
    QString Frgnkey;
    TTableAction TableAction = TTableAction::TaAppend;

    // Shows or hides the password panel (new users only).
    void SetPasswordPanelVisible(bool visible);
    // Locks the name box when it holds the administrator account.
    void LockAdministratorName();
    // The staff picker: on OK the staff member and the nickname are taken from it.
    bool ChooseStaff();
    // The server's answer whether the name is free; false also when it could not be asked or its
    // answer could not be read (said once, by the read).
    bool CheckNameFree();
    // "保存": true when the server took the user (the dialog then closes with OK).
    bool SaveUser();

    QLineEdit *edtName = nullptr;
    QLineEdit *btndtStaff = nullptr;
    QPushButton *btnStaff = nullptr;
    QLineEdit *edtShowName = nullptr;
    QCheckBox *chkEnabled = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QLineEdit *edtDocNum = nullptr;
    QLineEdit *edtCredate = nullptr;
    QWidget *pnlpassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLineEdit *edtPasswordC = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Refuse(const QString &text, QWidget *focus);
};
