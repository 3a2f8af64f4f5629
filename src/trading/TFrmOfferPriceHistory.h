#pragma once
// The workbench's second page "已报价配件": the lines a quoting person already quoted within a date
// range, their prices, and the late-entry prices added to them afterwards. The page owns its tables,
// its search and its late-entry commands; the workbench (TFrmOfferPrice) holds it.

#include "trading/PartConfigSummary.h"

#include <QWidget>

class DataGrid;
class MemRow;
class MemTable;
class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TFrmOfferPrice;

class OfferPriceHistoryPage : public QWidget
{
    Q_OBJECT

public:
    // Made by the workbench, which it serves (reads of the supplier, the vehicle panel).
    explicit OfferPriceHistoryPage(TFrmOfferPrice &form);
    // The grids stop following their tables; the workbench calls it first when it goes, while the
    // handlers and the vehicle panel they call are still there.
    void DetachGrids();

    // Runs the search of the search bar; false when refused, failed or not sent.
    bool SearchHistory();
    bool LoadHistoryPrices(const QString &assignment);
    // Shows the focused history line's prices, late-entry buttons and vehicle.
    void UpdateFocusedHistoryLine();
    // The late-entry commands: the write, then the line's prices again.
    void AddLateEntryPrice();
    void EditLateEntryPrice();
    void DeleteLateEntryPrice();
    void FinishLateEntry();
    // The writes of late-entry prices, without the state check. Each works on the current records of
    // the tables it is given and answers true when it sent a write (whatever came of it): the caller
    // then reads that line's prices again (TFrmOfferPricePrices.cpp).
    bool AddLatePrice(const MemTable &historyLines);
    bool EditLatePrice(const MemTable &historyLines, const MemTable &latePrices);
    bool DeleteLatePrice(const MemTable &latePrices);
    void ChooseEnqMan();
    void ClearHistoryConditions();
    void OpenHistoryChat(int row);
    void HistoryCellDoubleClicked(const QString &column);
    QString HistoryConfigText(const MemRow &line) const;
    // Where the vehicle panel sits while this page is shown.
    QHBoxLayout *VehicleRow() const { return m_bottom; }

    // The quoting person whose history is searched; the logged-in user at first.
    QString NowEnqManID() const { return FNowEnqManID; }

    // Tables
    MemTable *kbmtblQVPartHis = nullptr;
    MemTable *kbmtblQVPConfigHis = nullptr;
    MemTable *kbmtblInPriceHis = nullptr;
    MemTable *kbmtblInPriceBL = nullptr;

    // Search bar
    QCheckBox *chkHisStart = nullptr;
    QDateEdit *dtpHisStart = nullptr;
    QDateEdit *dtpHisEnd = nullptr;
    QLineEdit *edtHisVIN = nullptr;
    QLineEdit *edtHisCarName = nullptr;
    QLineEdit *edtHisPartName = nullptr;
    QLineEdit *edtEnqMan = nullptr;
    QPushButton *btnEnqMan = nullptr;
    QPushButton *btnSearchHistory = nullptr;
    QPushButton *btnClearHistory = nullptr;
    // The list and its status line
    DataGrid *grdQVPartHis = nullptr;
    QLabel *lblHisCount = nullptr;
    QLineEdit *edtHisLineVIN = nullptr;
    // Prices "报价历史" and late-entry prices "补录报价"
    QTabWidget *pgcHisPrice = nullptr;
    QWidget *tsHisPrices = nullptr;
    QWidget *tsLateEntry = nullptr;
    DataGrid *grdInPriceHis = nullptr;
    QWidget *pnlLateEntry = nullptr;
    QPushButton *btnAddLatePrice = nullptr;
    QPushButton *btnDeleteLatePrice = nullptr;
    QPushButton *btnEditLatePrice = nullptr;
    QPushButton *btnFinishLate = nullptr;
    DataGrid *grdInPriceBL = nullptr;

private:
    // Layout, one part each.
    void BuildTables();
    void BuildLayout();
    void BuildSearchBar(QVBoxLayout *page);
    QWidget *BuildListArea(QSplitter *splitter);
    QWidget *BuildBottomArea(QSplitter *splitter);
    QWidget *BuildPricesTab();
    QWidget *BuildLateEntryTab();
    void BuildLineColumns();
    void BuildPriceColumns();
    void Wire();

    bool HasHistoryLines() const;
    void CloseHistoryPrices();
    // The focused quoted line's key; empty without one.
    QString FocusedHistoryLine() const;
    // True when the late-entry prices shown were read for the focused quoted line.
    bool ShownHistoryPrices() const;

    TFrmOfferPrice &m_form;
    QString FHisPricesLine; // the quoted line whose prices kbmtblInPriceHis holds
    QString FNowEnqManID;
    PartConfigSummary m_configHis;
    QHBoxLayout *m_bottom = nullptr;
    // Set while the history list is filled: the focused-line update runs once afterwards.
    bool m_holdHistoryUpdates = false;
};
