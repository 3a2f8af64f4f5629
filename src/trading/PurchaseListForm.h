#pragma once
// What the purchase-line screen and the stock screen share: the search bar, the state label, the
// action bar, the grid over the list's reply tables, and the screens their cells open.

#include "core/TFrmBase.h"
#include "trading/PartConfigSummary.h"
#include "trading/PurchaseRules.h"

#include <QHash>

class DataGrid;
struct DataGridColumn;
class MemRow;
class MemTable;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RemoteValue;

class PurchaseListForm : public TFrmBase
{
    Q_OBJECT

public:
    explicit PurchaseListForm(QWidget *parent = nullptr);
    ~PurchaseListForm() override;

    // Reads the list for the current state and search; false (after the message) when it failed.
    bool ReadList();
    // The search bar as it stands.
    PurchaseRules::Search CurrentSearch() const;
    // "全选".
    void SelectAll(bool checked);
    // "清空查询条件".
    virtual void ClearConditions() = 0;

    DataGrid *Grid() const { return grdList; }
    MemTable *List() const { return kbmtblList; }
    QLabel *StateLabel() const { return lblState; }
    QWidget *ActionBar() const { return pnlAction; }
    QCheckBox *StartTick() const { return chkStart; }
    QDateEdit *StartDate() const { return dtpStart; }
    QDateEdit *EndDate() const { return dtpEnd; }
    QLineEdit *CarNameBox() const { return edtCarName; }
    QLineEdit *PartNameBox() const { return edtPartName; }
    QCheckBox *SelectAllBox() const { return chkAll; }
    // Whether the grid shows the column (by key).
    bool ColumnShown(const QString &key) const;

protected:
    // Lays out the bar and the grid; the subclass gives the captions that differ.
    void BuildLayout(const QString &startCaption, const QString &endCaption, const QString &batchCaption,
                     bool hintVisible);
    // The search bar as the screen opens (start date not ticked), the first state's label, the size.
    void StartWith(int daysBack, const QString &stateLabel);
    // The columns both lists show in the same order: pictures, type, part, configuration, quality.
    QList<DataGridColumn> LineColumns() const;
    virtual QStringList ListLines() const = 0;
    // Runs a write through the read call; false when the server did not agree.
    bool Write(const QStringList &lines);
    void SetColumnShown(const QString &key, bool shown);
    void ShowState(const QString &label, const QColor &colour);
    // The configuration summary of a line (the description from the description table).
    QString ConfigText(const MemRow &row) const;
    QString UserName(const QString &key) const { return m_users.value(key); }
    const QHash<QString, QString> &Users() const { return m_users; }
    // The rows whose "选择" is ticked, in list order (the current edit posted first).
    QList<MemRow> ChosenRows();
    // The ticked rows for a batch; empty (after the message) when there is no row or none is ticked.
    QList<MemRow> BatchRows(const QString &noneTicked);
    // Opens the chat about the line of this row.
    void ChatAbout(int row, int chatKind);
    // Opens what the common columns open; false for any other column.
    bool OpenCommonColumn(const QString &column);
    virtual void BatchClicked() = 0;
    virtual void CellDoubleClicked(const QString &column) = 0;
    virtual void ChatClicked(int row) = 0;
    // After a read: the row to go back to (the purchase screen keeps its place).
    virtual bool KeepsPlace() const { return false; }
    // The stock list reads other figures of its lines than the purchase list.
    virtual bool IsStockList() const { return false; }
    void ClearSearch(bool startTicked, int daysBack);

    DataGrid *grdList = nullptr;
    MemTable *kbmtblList = nullptr;
    MemTable *kbmtblUser = nullptr;
    MemTable *kbmtblQVPConfig = nullptr;
    MemTable *kbmtblQVPDsc = nullptr;
    MemTable *kbmtblTemp = nullptr;

    QCheckBox *chkStart = nullptr;
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QLineEdit *edtCarName = nullptr;
    QLineEdit *edtPartName = nullptr;
    QLabel *lblState = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnClear = nullptr;
    QWidget *pnlAction = nullptr;
    QCheckBox *chkAll = nullptr;
    QPushButton *btnBatch = nullptr;
    QLabel *lblHint = nullptr;

private:
    PartConfigSummary m_config;
    QHash<QString, QString> m_users;
    quint64 m_listReads = 0; // the latest list read asked for
    QHash<QString, QString> m_descriptions;
};
