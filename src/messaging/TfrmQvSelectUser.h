#pragma once
// The member picker: the colleagues to add to a conversation, or the members of a new group made
// from a one-to-one conversation. Closing it without "添加" cancels: nothing is sent.

#include "FramelessDrag.h"
#include "MessagingRecords.h"

#include <QDialog>
#include <QPointer>

class MemTable;
class QLabel;
class QLineEdit;
class QPushButton;
class TqvBand;
class TqvPanelGrid;
class TqvScrollBox;
class Trztabsheet;

class TfrmQvSelectUser : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQvSelectUser(QWidget *parent = nullptr);

    // The one picker of the program, made on first use.
    static TfrmQvSelectUser *Instance();
    // "邀请成员" of a conversation page: asks, shows the picker and, only when the user pressed
    // "添加", reloads the members of the conversation or opens the new group.
    static void InviteMembers(Trztabsheet *page);

    // Takes the conversation record and prepares the window for addtype.
    void GetUser(const TChatData &_NewChat);
    // Builds the list from the two tables (groups and contacts).
    void ShowUsers();

    TChatData NewChat;
    int addtype = 0; // 0: add to the current conversation; 1: make a new group
    QString ordercaption;
    // Set by "添加"; a close by any other way leaves it false.
    bool Added() const { return FAdded; }

    MemTable *kbmtbl3 = nullptr; // groups
    MemTable *kbmtbl4 = nullptr; // contacts
    QLabel *lblHint = nullptr;
    QLabel *lblCaption = nullptr;
    QLineEdit *edtCaption = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button2 = nullptr;
    TqvScrollBox *boxUsers = nullptr;
    TqvPanelGrid *grdUsers = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnClose = nullptr;
    QWidget *Toppanel = nullptr;

    void Button2Click();
    void Edit2KeyUp();
    void AddClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BandMade(TqvBand *band);
    bool FAdded = false;
    FramelessDrag m_drag;
};
