#pragma once
// The quoting person's workbench "报价管理": the part lines assigned to the logged-in user and not yet
// quoted, the prices of the focused line, and (on a second page) the quoted history.
//
// The price area always shows the focused line: every change of the pending list's focused row
// reads that line's prices, except a click that only ticks another line's "选择" box, which shows
// a hint page instead, so a price command can only act on the line whose prices are on screen.

#include "core/TFrmBase.h"
#include "trading/OfferPriceCommands.h"
#include "trading/PartConfigSummary.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class DataGrid;
class MemRow;
class MemTable;
class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QTabWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class RemoteValue;

class TFrmOfferPrice : public TFrmBase
{
    Q_OBJECT

public:
    // The business name of every read of the workbench.
    static constexpr char16_t Business[] = u"GetEnquiryInputPriceSP";
    // A pending line assigned to the user and not yet quoted: only such lines take price commands.
    static constexpr char16_t AssignedStatus[] = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6";
    // A price in this state is never shown and never counts.
    static constexpr char16_t VoidPriceStatus[] = u"63A1E583-7503-4465-947F-1592AA1FA87D";
    // The main window's ribbon tab and its two commands.
    static constexpr char16_t RibbonTab[] = u"进价管理";
    static constexpr char16_t PendingCommand[] = u"待报价配件";
    static constexpr char16_t HistoryCommand[] = u"已报价配件";
    static constexpr int NewPartsInterval = 60000;

    explicit TFrmOfferPrice(QWidget *parent = nullptr);
    ~TFrmOfferPrice() override;

    // --- Ribbon contract with the main window
    // The commands of the ribbon tab, in order.
    static QStringList RibbonCommands();
    // Runs one of them; false for an unknown caption.
    bool RunRibbonCommand(const QString &caption);

    // --- Reads
    // Outcome of the check that an assignment is still the user's.
    enum class DstrState {
        Current, // the server still returns the line
        Changed, // the line is gone: it was finished, paused or given to someone else
        Failed,  // the read failed; the query-error message was shown
    };
    bool LoadSupplierID();
    bool LoadPendingParts();
    bool LoadPrices();
    DstrState CheckDstrState(const QString &key);
    bool CheckNewParts();

    // --- Commands
    // The timer off, the pending list read, the timer on again whatever happened.
    void Refresh();
    // Shows the price page and, when the focused line is not the one shown, reads its prices.
    void UpdateFocusedLine();
    // Counts the ticked lines and enables the batch buttons.
    void UpdateSelection();

    // --- Prices of the line shown in the price area (pending page)
    void AddPrice();
    void EditPrice();
    void DeletePrice();
    // --- Late-entry prices of a quoted line (history page), without the state check. Each works on
    // the current records of the tables it is given and answers true when it sent a write (whatever
    // came of it): the caller then reads that line's prices again.
    bool AddLatePrice(const MemTable &historyLines);
    bool EditLatePrice(const MemTable &historyLines, const MemTable &latePrices);
    bool DeleteLatePrice(const MemTable &latePrices);

    // --- Quoted history page "已报价配件" (TFrmOfferPriceHistory.cpp)
    // Runs the search of the search bar; false when refused, failed or not sent.
    bool SearchHistory();
    bool LoadHistoryPrices(const QString &assignment);
    // Shows the focused history line's prices, late-entry buttons and vehicle.
    void UpdateFocusedHistoryLine();
    // The late-entry commands of the history page: the write, then the line's prices again.
    void AddLateEntryPrice();
    void EditLateEntryPrice();
    void DeleteLateEntryPrice();
    void FinishLateEntry();
    void ChooseEnqMan();
    void ClearHistoryConditions();
    void OpenHistoryChat(int row);
    void HistoryCellDoubleClicked(const QString &column);
    // Puts the vehicle panel beside the prices of the page shown.
    void MoveVehiclePanel(bool toHistory);
    QString HistoryConfigText(const MemRow &line) const;

    // --- Ending the work on lines
    void FinishQuote();
    void BatchFinish();
    void CannotQuote();
    void BatchPause();
    // The select-all boxes "报价全选" and "暂停全选", after the user clicked them.
    void SelectAllQuote();
    void SelectAllPause();
    // One tick of the new-assignment timer (only while logged in).
    void NewPartsTimerTick();
    void SearchChanged(const QString &text);
    void OpenCarTypeDetails();
    // vehicle: the enquiry's vehicle pictures; otherwise the line's part pictures.
    void OpenPictures(bool vehicle);
    void OpenPartDescLog();
    void OpenPartConfirm();
    void OpenChat(int row);
    void ExportCommand();
    // Writes the current enquiry's lines to the file (".xlsx" appended when missing), asking before
    // it replaces an existing file; true when written.
    bool ExportToExcel(const QString &fileName);
    // Puts the focused line's text of a pending-list column on the clipboard.
    void CopyFocusedText(const QString &column);

    // --- Display rules
    static QString PartNumberText(const QString &customerNo, const QString &platformNo);
    static QString QualityName(const QString &grade);
    static QString OrderText(const QString &value);
    static QString NewPartsMessage(qint64 newnum);
    static QString PendingCountText(int count);
    static QString SelectedCountText(int count);
    QString ConfigText(const MemRow &line) const;

    // --- State the commands work on
    QString NowDstrID() const { return FNowDstrID; }
    QString NowSupplyID() const { return FNowSupplyID; }
    QString MaxCredate() const { return FMaxCredate; }
    QString SearchText() const { return FSearchQVPart; }
    QString NowEnqManID() const { return FNowEnqManID; }
    OfferPriceCommands &Commands() { return *m_commands; }
    void SetCommands(std::unique_ptr<OfferPriceCommands> commands);

    // Guard of the two select-all boxes: 0 idle, 1 and 2 while one of them is handled, -1 loading.
    int ChkAllState = 0;

    // Vehicle panel state, kept for the vehicle panel's commands.
    QString FNowCarTypeID;
    QString FNowCarTypeOrg;
    QString FNowVIN;
    QString FLiYangID;

    // Tables
    MemTable *kbmtblQVPart = nullptr;
    MemTable *kbmtblQVPConfig = nullptr;
    MemTable *kbmtblDocImgNum = nullptr;
    MemTable *kbmtblPartImgNum = nullptr;
    MemTable *kbmtblPrcNum = nullptr;
    MemTable *kbmtblInPrice = nullptr;
    MemTable *kbmtblTemp = nullptr;
    MemTable *kbmtblResult = nullptr; // enquiries a batch finish ended as a whole
    MemTable *kbmtblQVPartHis = nullptr;
    MemTable *kbmtblQVPConfigHis = nullptr;
    MemTable *kbmtblInPriceHis = nullptr;
    MemTable *kbmtblInPriceBL = nullptr;

    // Components
    QStackedWidget *pgcOfferPrice = nullptr; // pending page, history page
    QWidget *tsPending = nullptr;
    QWidget *tsHistory = nullptr;
    QLabel *lblPollMessage = nullptr;
    QLineEdit *edtSearchQVP = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnBatchFinish = nullptr;
    QPushButton *btnCarImage = nullptr;
    QPushButton *btnPartImage = nullptr;
    QPushButton *btnConfig = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnBatchPause = nullptr;
    DataGrid *grdQVPart = nullptr;
    QMenu *pmQVPart = nullptr;
    QLabel *lblSelected = nullptr;
    QLabel *lblCount = nullptr;
    QLineEdit *edtVIN = nullptr;
    QLineEdit *edtCredate = nullptr;
    QCheckBox *chkAllQuote = nullptr;
    QCheckBox *chkAllPause = nullptr;
    QStackedWidget *pgcPrice = nullptr; // price list page, hint page
    DataGrid *grdInPrice = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QGroupBox *pnlOperate = nullptr;
    QCheckBox *chkAutoNext = nullptr;
    QPushButton *btnAddPrice = nullptr;
    QPushButton *btnDeletePrice = nullptr;
    QPushButton *btnEditPrice = nullptr;
    QPushButton *btnFinishQuote = nullptr;
    QPushButton *btnCannotQuote = nullptr;
    QGroupBox *pnlVehicle = nullptr;
    QTimer *tmrNewParts = nullptr;
    // History page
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
    DataGrid *grdQVPartHis = nullptr;
    QLabel *lblHisCount = nullptr;
    QLineEdit *edtHisLineVIN = nullptr;
    QTabWidget *pgcHisPrice = nullptr; // "报价历史", "补录报价"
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
    void BuildLayout();
    void BuildPendingColumns();
    void BuildPriceColumns();
    void BuildHistoryPage();
    void WireHistory();
    void Wire();
    bool HasHistoryLines() const;
    void CloseHistoryPrices();
    // The focused quoted line's key; empty without one.
    QString FocusedHistoryLine() const;
    // True when the late-entry prices shown were read for the focused quoted line.
    bool ShownHistoryPrices() const;
    // One read of the workbench's business through the gateway; a failure shows the query-error message.
    bool Read(const QStringList &lines, RemoteValue &reply);
    void SetOperationButtonsVisible(bool visible);
    void ClosePrices();
    void ShowCurrentLineFields();
    void FocusedRowChanged(bool byCheckClick);
    void PendingCellDoubleClicked(const QString &column);
    // Runs a command with a button disabled, and gives the button back its state afterwards.
    void WhileDisabled(QPushButton *button, const std::function<void()> &command);
    bool HasPendingLines() const;
    void ApplySearchFilter();

    // Price and ending commands (TFrmOfferPricePrices.cpp, TFrmOfferPriceEnding.cpp).
    // Makes the line whose prices are shown the current one; false when there is none.
    bool FocusShownLine();
    // True when the price list holds prices read for the line shown.
    bool ShownPrices() const;
    // Asks the server whether the shown line is still the user's; a changed line is reported with
    // the message and the list reloaded.
    bool ShownLineStillAssigned(const QString &changedMessage);
    // After a price was added or changed: on to the next line, or the same line's prices again.
    void MoveOnAfterPriceWrite();
    void SetCurrentPriceCount(qint64 count);
    bool WritePrice(const QStringList &lines);
    // One call of the ending business; a failure shows the query-error message.
    bool ReadEnding(const QStringList &lines, RemoteValue &reply);
    // The list as shown, copied into the scratch table and filtered to the rows the predicate takes.
    void CopyChosenLines(const std::function<bool(const MemRow &)> &chosen);
    // Ticks the rows the predicate takes and unticks the others; answers the number ticked and
    // whether a ticked one has no price.
    std::pair<int, bool> TickLines(const std::function<bool(const MemRow &)> &tick);
    void ShowQuoteSubmitted();

    QString FNowDstrID;
    QString FHisPricesLine; // the quoted line whose prices kbmtblInPriceHis holds
    QString FPricesLine;    // the line whose prices kbmtblInPrice holds; empty when none are shown
    QString FNowSupplyID;
    QString FMaxCredate;
    QString FSearchQVPart;
    QString FNowEnqManID;
    PartConfigSummary m_config;
    PartConfigSummary m_configHis;
    // Where the vehicle panel sits on each page.
    QHBoxLayout *m_pendingBottom = nullptr;
    QHBoxLayout *m_historyBottom = nullptr;
    // Set while the history list is filled: the focused-line update runs once afterwards.
    bool m_holdHistoryUpdates = false;
    std::unique_ptr<OfferPriceCommands> m_commands;
    // Set while the list is filled or moved on purpose: the focused-line update runs once afterwards.
    bool m_holdFocusUpdates = false;
    // The search box's filter is on (the configuration command takes it off until the next search).
    bool m_searchFiltered = false;
};

// Opens the workbench in the main window's work area (or brings the open one to the front) and
// runs its command "待报价配件". Without an area the workbench opens as a window of its own.
TFrmOfferPrice *OpenOfferPrice(QMdiArea *area);
