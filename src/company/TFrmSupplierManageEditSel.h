#pragma once
// Picks vehicle models for the business scope: a search over the platform's models, ticks or a
// double-click, and whether they are main or side business.

#include "BusinessScope.h"
#include "core/TFrmBase.h"

class MemTable;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFrmSupplierManageEditSel : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmSupplierManageEditSel(QWidget *parent = nullptr);

    // In: the kind of item chosen (2, vehicle models) and the supplier's key.
    int pStyle = BusinessScope::VehicleModels;
    QString pDocEntry;
    // Out: the chosen items in table order (empty: nothing chosen) and "40274" or "40275".
    QList<BusinessScope::Item> pSelItems;
    QString SelTypeID;

    // Clears the answer, sets the captions of the kind and loads every candidate.
    void CreateData();
    // Loads the candidates whose name holds the text; false when the read failed.
    bool LoadItems(const QString &searchText);
    // "开始查询".
    void Search();
    // "全选" / "不全选".
    void ToggleAll();
    // "选中": the ticked candidates; false (with a message) when none is ticked.
    bool ChooseTicked();
    // A double-click: just this candidate.
    void ChooseRow(int row);

    MemTable *kbmtblST = nullptr;
    QLineEdit *edtSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnAll = nullptr;
    QTableWidget *grdItems = nullptr;
    QRadioButton *rbMain = nullptr;
    QRadioButton *rbSide = nullptr;
    QPushButton *btnChoose = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void ShowItems();
    BusinessScope::Item ItemAt(int row) const;

    QString FpStyleName;
};
