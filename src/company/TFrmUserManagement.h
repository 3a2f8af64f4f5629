#pragma once
// The personal settings of the logged-in user: the preferred input method and the own password,
// one page each (the page tabs are hidden; the caller chooses the page).

#include "core/TFrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFrmUserManagement : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t ImePage[] = u"输入法设置";
    static constexpr char16_t PasswordPage[] = u"登录密码修改";
    static constexpr char16_t SystemDefault[] = u"系统默认输入法";

    explicit TFrmUserManagement(QWidget *parent = nullptr);

    // Shows the page with this caption.
    void ShowPage(const QString &caption);
    QString CurrentPage() const;

    // "修改密码": true when the server took the new password; only then is it the one the
    // program logs in with.
    bool ChangePassword();
    // "保存当前选定的输入法": true when the server took the choice; only then is it the user's.
    bool SaveInputMethod();

    QStackedWidget *pages = nullptr;
    QComboBox *cbbime = nullptr;
    QPushButton *btnSaveIme = nullptr;
    QLineEdit *edtold = nullptr;
    QLineEdit *edtnew = nullptr;
    QLineEdit *edtconfirm = nullptr;
    QPushButton *btnChangePassword = nullptr;
    QPushButton *btnClose = nullptr;
};
