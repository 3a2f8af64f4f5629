#pragma once
// The vehicle models the company deals in, as main or side business, with the platform's audit of
// each line: lines are added through the model picker and removed when ticked.

#include "BusinessScope.h"
#include "core/TFrmBase.h"

class MemTable;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFrmCompanyBusiness : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCompanyBusiness(QWidget *parent = nullptr);

    // Reads the supplier row of the company; without it nothing can be added or deleted.
    bool LoadSupplier();
    // Reads the scope lines.
    bool GetSupplierBusiness();
    // "新增车型": the picker, then one request with its items; true when lines were added.
    bool AddScopeLines();
    // "删除车型": the ticked lines after a confirmation; true when they were deleted.
    bool DeleteScopeLines();
    // "全选".
    void SelectAll(bool ticked);
    // Ticks one line (as a click in "选择" does).
    void SetTicked(int row, bool ticked);
    int TickedCount() const;
    QString SupplierKey() const { return FNowSupplyID; }

    MemTable *kbmtblSupplier = nullptr;
    MemTable *kbmtblCar = nullptr;
    QTableWidget *grdCar = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QCheckBox *chkAll = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *btnClose = nullptr;

private:
    // Sends a change and shows the lines the reply carries; false keeps the lines shown.
    bool SendScopeChange(const QStringList &lines);
    void ShowLines();
    void UpdateCount();
    void UpdateCommands();

    QString FNowSupplyID;
    // The supplier's number and name as read with its key.
    QString FSupplierItemID;
    QString FSupplierName;
    bool FShowing = false;
};
