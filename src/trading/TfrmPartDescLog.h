#pragma once
// "配件描述日志": the running log of remarks on one part line, the text of the chosen entry, adding
// an entry when the caller allows it, and for an enquiry part the configuration the buyer chose.

#include "PartDescLogRead.h"
#include "core/TFrmBase.h"

class QAbstractButton;
class QLabel;
class RowNumberHeader;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TfrmPartDescLog : public TFrmBase
{
    Q_OBJECT
public:
    // Closed after an entry was added during this showing, so that the caller reloads.
    static constexpr int ResultAdded = 1;
    static constexpr int ResultNothingAdded = 8;

    explicit TfrmPartDescLog(QWidget *parent = nullptr);

    // The caller contract.
    QString SearchKind;
    QString pPartID;
    QString pPartName;
    bool CanAdd = false;
    bool HasAppend = false;

    // Runs when the dialog is shown (once): captions, configuration, entries.
    void FormShow();
    void AddClicked();
    void CancelClicked();
    void CloseClicked();
    bool InEditMode() const;

    PartDescLogRead *read() const { return m_read; }

    QTableWidget *grdLog = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;
    QWidget *pnlConfig = nullptr;
    QTableWidget *grdConfig = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FillLog();
    void ShowCurrentRemark();
    void ShowConfig();
    // Lays the option buttons of one configuration row out in its cell.
    void PlaceOptions(QWidget *cell, const QList<QAbstractButton *> &buttons) const;
    void LeaveEditMode();

    PartDescLogRead *m_read;
    RowNumberHeader *m_rowNumbers = nullptr;
    bool m_shown = false;
};
