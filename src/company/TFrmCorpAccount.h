#pragma once
// The company's account with the platform, read-only: the balances and the movements over a date
// range, with the sums of the money columns under them.

#include "core/TFrmBase.h"

class DataGrid;
class MemTable;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

class TFrmCorpAccount : public TFrmBase
{
    Q_OBJECT
public:
    // Sets the range to the last 7 days and reads the supplier key.
    explicit TFrmCorpAccount(QWidget *parent = nullptr);

    // What showing the statement does: the balances, then the movements.
    void FormShow();
    // Reads the supplier key; false (with the message shown) when the read failed.
    bool ReadSupplier();
    // Reads the balances into the four labels; on failure they keep what they show.
    bool ReadBalances();
    // "查询": the movements of the chosen range replace the grid's rows; on failure they stay.
    bool Query();

    QString SupplierKey() const { return FNowSupplyID; }
    // What the footer shows under a column ("合计" under "业务类型", the sums).
    QString FooterText(const QString &field) const;

    QLabel *lblNowBalance = nullptr;
    QLabel *lblVirBalance = nullptr;
    QLabel *lblGwhMny = nullptr;
    QLabel *lblCountBalance = nullptr;
    QTabWidget *pages = nullptr;
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnClose = nullptr;
    DataGrid *grdMovements = nullptr;
    MemTable *kbmtblBCPL12 = nullptr;

private:
    void SetColumns();
    void UpdateFooter();
    quint64 FQueries = 0; // the latest movement query asked for

    QString FNowSupplyID;
};
