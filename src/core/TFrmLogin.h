#pragma once
// The log-in dialog: company account, user and password, checked by the platform server.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *parent = nullptr);

    QLineEdit *corpAccountEdit = nullptr;
    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *loginButton = nullptr;

private slots:
    void loginClick();
};
