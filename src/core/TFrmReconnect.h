#pragma once
// The network-failure dialog: holds the program until the user logs in again or leaves.

#include <QDialog>

class QPushButton;

class TFrmReconnect : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmReconnect(QWidget *parent = nullptr);
    ~TFrmReconnect() override;

    QPushButton *btnLogin = nullptr;
    QPushButton *btnClose = nullptr;

    // Logs in again with the stored account; on success takes over the new session.
    void DoRelogin();

public slots:
    // No way out but a successful re-login or leaving the program.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void btnLoginClick();
    void btnCloseClick();

private:
    bool m_closing = false;
};
