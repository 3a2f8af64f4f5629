#pragma once
// "修改配件编码": enters the platform part number of an enquiry's lines one after the other. The
// caller hands over a copy of the lines it shows, in its order, so the position label numbers the
// lines the user sees. A save that fails keeps the dialog on its line with the typed number.

#include "core/TFrmBase.h"

class MemTable;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmEditPartNo : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmEditPartNo(QWidget *parent = nullptr);

    QString ENowPartID;
    int ENowxh = 1;
    QString nextpartid;
    bool HasChange = false;
    MemTable *kbmtblPartEP = nullptr;

    // Fills the boxes from the line ENowPartID (run when shown).
    void FormShow();
    // Sends the number of the current line; true when the server agreed.
    bool SavePartNo();
    void SaveClicked();
    void SaveNextClicked();

    QLineEdit *edtVIN = nullptr;
    QLineEdit *edtPartName = nullptr;
    QLineEdit *edtPartNo = nullptr;
    QLabel *lblPosition = nullptr;
    QPushButton *btnSaveNext = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowLine(int position);
    bool CheckNumber();

    int m_position = -1; // visible row of ENowPartID in the copy
    bool m_shown = false;
    bool m_saving = false; // a save is waiting for the server
};
