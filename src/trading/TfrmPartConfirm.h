#pragma once
// "配件配置确认": how the enquiring repair shop configured one part line and how far that
// configuration has been confirmed. Quality, quantity and every configuration value carry a mark
// (not judged, ticked, crossed); the shop's custom fields are shown by the designer panel and its
// description below. The dialog only shows: marks cannot be changed here.

#include "core/TFrmBase.h"
#include "platform/remote/ReplyNeeds.h"

#include <QList>

class MemTable;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class RemoteValue;
class TDesginPanel;
class TqvDesignCheckBox;

class TfrmPartConfirm : public TFrmBase
{
    Q_OBJECT
public:
    explicit TfrmPartConfirm(QWidget *parent = nullptr);
    ~TfrmPartConfirm() override;

    // Reads the line's configuration and confirmation state and sets the marks (kind 0: view).
    void MyCreateData(int kind, const QString &inquiryId, const QString &lineKey);
    void MyCreateData6();
    void MySetCheck(int kind, MemTable &config);
    // Custom fields of the line: its stored layout, then its values.
    void GreatePnl(const QString &partKey, const QString &lineKey);

    TqvDesignCheckBox *pzBtn = nullptr;
    TqvDesignCheckBox *slBtn = nullptr;
    QList<TqvDesignCheckBox *> ckBtn;
    TDesginPanel *pnl = nullptr;
    QPlainTextEdit *mmo1 = nullptr;
    QLabel *lblNoDescription = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnClose = nullptr;
    QScrollArea *scbConfig = nullptr;
    QWidget *pnlConfig = nullptr;

    bool canCheck = false;
    bool F_FirstCheck = false;
    QString P_DocEntry;
    QString P_InquiryID;

    MemTable *kbmConfig = nullptr;
    MemTable *kbmBase = nullptr;
    MemTable *kbmMemTable1 = nullptr;
    MemTable *kbmtbl1 = nullptr;

private:
    // A read of the business; false (after telling the user) when it failed, also when the reply
    // lacks what the dialog is built from.
    bool Read(const QString &business, const QStringList &lines, RemoteValue &reply, const QList<ReplyNeed> &needs);
    // Shows a read's failure, unless one was shown already.
    void Tell(const QString &text);
    bool m_told = false;
    QGroupBox *grpDescription = nullptr;
};
