#pragma once
// Which of the company's users receive the platform's notices of each kind.

#include "HintRecipients.h"
#include "core/TFrmBase.h"

class QComboBox;
class QPushButton;
class QTableWidget;

class TFrmSetHintUser : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmSetHintUser(QWidget *parent = nullptr);

    // A new kind was chosen (also run once before the dialog shows): load its recipients.
    void cbbKindChange();
    // Reads the users and recipients of the chosen kind; unsaved ticks are dropped. When the read
    // fails, the kind read last (with its ticks) stays chosen.
    bool LoadRecipients();
    // Sends the changed ticks of the kind shown; true when the server took them (or there were none),
    // false also when no kind could be loaded.
    bool SaveRecipients();
    // Ticks a user as a click in "是否提醒" does.
    void SetTicked(int row, bool ticked);

    const HintRecipients &Recipients() const { return FRecipients; }

    QComboBox *cbbKind = nullptr;
    QTableWidget *grdUser = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void ShowUsers();
    void SetEditing(bool editing);

    HintRecipients FRecipients;
    // The kind whose users and recipients are shown; -1 while none is (its load failed).
    int FLoadedKind = -1;
    bool FShowing = false;
};
