#pragma once
// The member card: a conversation member's company account, name, telephone, fax, company and
// address, from the reply of "VLK_GetUserInfo". At most one exists at a time.

#include "FramelessDrag.h"
#include "platform/remote/RemoteValue.h"

#include <QDialog>
#include <QPointer>

class MemTable;
class QLabel;
class QPushButton;

class TfrmShowUserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmShowUserInfo(QWidget *parent = nullptr);

    // Fills the card from the reply's "Dataset0" (made when there is none) and shows it; nothing
    // when the reply holds no member.
    static TfrmShowUserInfo *ShowFromReply(const RemoteValue &reply, QWidget *parent = nullptr);
    static TfrmShowUserInfo *Current() { return FInstance.data(); }
    // What the company-account row shows for an account.
    static QString AccountText(const QString &docNum);

    bool Fill(const RemoteValue &reply);

    MemTable *kbmMemTable1 = nullptr;
    QLabel *lbl1 = nullptr;
    QLabel *dblb1 = nullptr;
    QLabel *dblb2 = nullptr;
    QLabel *dblb3 = nullptr;
    QLabel *dblb4 = nullptr;
    QLabel *dblb5 = nullptr;
    QLabel *dblb6 = nullptr;
    QLabel *dblb7 = nullptr;
    QPushButton *btnClose = nullptr;
    QWidget *Banner = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QPointer<TfrmShowUserInfo> FInstance;
    FramelessDrag m_drag;
};
