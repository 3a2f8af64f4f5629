#pragma once
// The workbench's first page "待报价配件": the part lines assigned to the logged-in user and not yet
// quoted, the prices of the focused line and the commands that end the work on lines. The page owns
// its tables, its reads and its commands; the workbench (TFrmOfferPrice) holds it and the vehicle
// panel it shares with the history page.
//
// The price area always shows the focused line: every change of the pending list's focused row
// reads that line's prices, except a click that only ticks another line's "选择" box, which shows
// a hint page instead, so a price command can only act on the line whose prices are on screen.

#include "trading/PartConfigSummary.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

class DataGrid;
class MemRow;
class MemTable;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class RemoteValue;
class TFrmOfferPrice;

class OfferPricePendingPage : public QWidget
{
    Q_OBJECT

public:
    // Outcome of the check that an assignment is still the user's.
    enum class DstrState {
        Current, // the server still returns the line
        Changed, // the line is gone: it was finished, paused or given to someone else
        Failed,  // the read failed; the query-error message was shown
    };

    // Made by the workbench, which it serves (reads of the supplier, the vehicle panel); the vehicle
    // panel starts on this page.
    OfferPricePendingPage(TFrmOfferPrice &form, QGroupBox *vehiclePanel);
    // The new-parts timer stops and the grids stop following their tables; the workbench calls it
    // first when it goes, while the handlers and the vehicle panel they call are still there.
    void DetachGrids();

    // --- Reads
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
    // Prices of the line shown in the price area.
    void AddPrice();
    void EditPrice();
    void DeletePrice();
    // Ending the work on lines.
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

    QString ConfigText(const MemRow &line) const;
    bool HasPendingLines() const;
    // Where the vehicle panel sits while this page is shown.
    QHBoxLayout *VehicleRow() const { return m_bottom; }

    // --- State the commands work on
    QString NowDstrID() const { return FNowDstrID; }
    QString MaxCredate() const { return FMaxCredate; }
    QString SearchText() const { return FSearchQVPart; }

    // Guard of the two select-all boxes: 0 idle, 1 and 2 while one of them is handled, -1 loading.
    int ChkAllState = 0;

    // Tables
    MemTable *kbmtblQVPart = nullptr;
    MemTable *kbmtblQVPConfig = nullptr;
    MemTable *kbmtblDocImgNum = nullptr;
    MemTable *kbmtblPartImgNum = nullptr;
    MemTable *kbmtblPrcNum = nullptr;
    MemTable *kbmtblInPrice = nullptr;
    MemTable *kbmtblTemp = nullptr;
    MemTable *kbmtblResult = nullptr; // enquiries a batch finish ended as a whole

    // Title and tool bar
    QLabel *lblPollMessage = nullptr;
    QLineEdit *edtSearchQVP = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnBatchFinish = nullptr;
    QPushButton *btnCarImage = nullptr;
    QPushButton *btnPartImage = nullptr;
    QPushButton *btnConfig = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnBatchPause = nullptr;
    // The list and its status line
    DataGrid *grdQVPart = nullptr;
    QMenu *pmQVPart = nullptr;
    QLabel *lblSelected = nullptr;
    QLabel *lblCount = nullptr;
    QLineEdit *edtVIN = nullptr;
    QLineEdit *edtCredate = nullptr;
    QCheckBox *chkAllQuote = nullptr;
    QCheckBox *chkAllPause = nullptr;
    // The price area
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
    QTimer *tmrNewParts = nullptr;

private:
    // Layout (TFrmOfferPriceLayout.cpp), one part each.
    void BuildTables();
    void BuildLayout(QGroupBox *vehiclePanel);
    QWidget *BuildTitleBar();
    QHBoxLayout *BuildToolBar();
    QWidget *BuildListArea(QSplitter *splitter);
    QHBoxLayout *BuildStatusLine(QWidget *listArea);
    QWidget *BuildBottomArea(QSplitter *splitter, QGroupBox *vehiclePanel);
    QWidget *BuildPricePage();
    QGroupBox *BuildOperatePanel(QWidget *pricePage);
    QWidget *BuildHintPage();
    void BuildMenu();
    void BuildPendingColumns();
    void BuildPriceColumns();
    void Wire();

    void SetOperationButtonsVisible(bool visible);
    void ClosePrices();
    void ShowCurrentLineFields();
    void FocusedRowChanged(bool byCheckClick);
    // A press on a cell outside the tick column: the focused line is updated (unless the press
    // already did so as it moved the focus).
    void LineClicked(const QString &column);
    void PendingCellDoubleClicked(const QString &column);
    // Runs a command with a button disabled, and gives the button back its state afterwards.
    void WhileDisabled(QPushButton *button, const std::function<void()> &command);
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
    // One call of the ending business; a failure shows the query-error message.
    bool ReadEnding(const QStringList &lines, RemoteValue &reply);
    // The list as shown, copied into the scratch table and filtered to the rows the predicate takes.
    void CopyChosenLines(const std::function<bool(const MemRow &)> &chosen);
    // Ticks the rows the predicate takes and unticks the others; answers the number ticked and
    // whether a ticked one has no price.
    std::pair<int, bool> TickLines(const std::function<bool(const MemRow &)> &tick);
    void ShowQuoteSubmitted();

    TFrmOfferPrice &m_form;
    QString FNowDstrID;
    QString FPricesLine; // the line whose prices kbmtblInPrice holds; empty when none are shown
    QString FMaxCredate;
    QString FSearchQVPart;
    PartConfigSummary m_config;
    QHBoxLayout *m_bottom = nullptr;
    // Set while the list is filled or moved on purpose: the focused-line update runs once afterwards.
    bool m_holdFocusUpdates = false;
    // The press under way moved the focus to its line, which was updated then: the click that
    // follows on the same press does not update it again (a failed price read is told once).
    bool m_focusMovedByPress = false;
    // The search box's filter is on (the configuration command takes it off until the next search).
    bool m_searchFiltered = false;
};
