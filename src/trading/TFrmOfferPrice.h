#pragma once
// The quoting person's workbench "报价管理": a form of two pages, which the ribbon switches between.
//
//   pending()  "待报价配件"  OfferPricePendingPage (TFrmOfferPricePending.h): the lines assigned to the
//                           logged-in user and not yet quoted, their prices and the ending commands;
//   history()  "已报价配件"  OfferPriceHistoryPage (TFrmOfferPriceHistory.h): the quoted lines, their
//                           prices and late-entry prices.
//
// Each page owns its tables, widgets, reads and commands. The form holds the pages, the vehicle
// panel both pages share (it moves to the page shown), the supplier the prices are written for and
// the ribbon commands. The pages' tables and widgets are reached through the page that owns them
// (form->pending()->grdQVPart, form->history()->btnSearchHistory); the page commands callers run on
// the form stay there as one-line forwarders.

#include "core/TFrmBase.h"
#include "trading/OfferPriceCommands.h"
#include "trading/TFrmOfferPriceHistory.h"
#include "trading/TFrmOfferPricePending.h"

#include <QStringList>

#include <memory>

class MemTable;
class QGroupBox;
class QMdiArea;
class QStackedWidget;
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

    using DstrState = OfferPricePendingPage::DstrState;

    explicit TFrmOfferPrice(QWidget *parent = nullptr);
    ~TFrmOfferPrice() override;

    OfferPricePendingPage *pending() const { return m_pending; }
    OfferPriceHistoryPage *history() const { return m_history; }

    // --- Ribbon contract with the main window
    // The commands of the ribbon tab, in order.
    static QStringList RibbonCommands();
    // Runs one of them; false for an unknown caption.
    bool RunRibbonCommand(const QString &caption);

    // --- What both pages use
    // One read of the workbench's business through the gateway; a failure shows the query-error message.
    static bool Read(const QStringList &lines, RemoteValue &reply);
    // One price write of the workbench's business; false when it failed.
    static bool WritePrice(const QStringList &lines);
    // Reads the supplier key the prices are written for; false, told once, when it cannot be read.
    bool LoadSupplierID();
    // Whether the supplier key is known, read again when its last read failed: a price is never
    // sent without its supplier (the price commands ask before their dialog opens).
    bool SupplierKnown();
    // Puts the vehicle panel beside the prices of the page shown.
    void MoveVehiclePanel(bool toHistory);
    QString NowSupplyID() const { return FNowSupplyID; }
    OfferPriceCommands &Commands() { return *m_commands; }
    void SetCommands(std::unique_ptr<OfferPriceCommands> commands);

    // --- Display rules
    static QString PartNumberText(const QString &customerNo, const QString &platformNo);
    static QString QualityName(const QString &grade);
    static QString OrderText(const QString &value);
    static QString NewPartsMessage(qint64 newnum);
    static QString PendingCountText(int count);
    static QString SelectedCountText(int count);

    // Vehicle panel state, kept for the vehicle panel's commands.
    QString FNowCarTypeID;
    QString FNowCarTypeOrg;
    QString FNowVIN;
    QString FLiYangID;

private:
    void BuildLayout();
    void Wire();

    // Declared in this order: the vehicle panel is made before the pages, which place it, and the
    // pages before the names below that refer to them.
    std::unique_ptr<OfferPriceCommands> m_commands;

public:
    // The vehicle panel "车辆信息", on the page shown (made before the pages, which place it).
    QGroupBox *pnlVehicle = nullptr;

private:
    OfferPricePendingPage *const m_pending;
    OfferPriceHistoryPage *const m_history;
    QString FNowSupplyID;

public:
    // The form's own widgets.
    QStackedWidget *pgcOfferPrice = nullptr; // pending page, history page
    QWidget *tsPending = m_pending;
    QWidget *tsHistory = m_history;

    // --- Forwarded to the page that owns them: the commands and state callers use on the form.
    bool LoadPendingParts() { return m_pending->LoadPendingParts(); }
    DstrState CheckDstrState(const QString &key) { return m_pending->CheckDstrState(key); }
    void Refresh() { m_pending->Refresh(); }
    void UpdateFocusedLine() { m_pending->UpdateFocusedLine(); }
    void FinishQuote() { m_pending->FinishQuote(); }
    void BatchFinish() { m_pending->BatchFinish(); }
    void BatchPause() { m_pending->BatchPause(); }
    void NewPartsTimerTick() { m_pending->NewPartsTimerTick(); }
    void OpenPictures(bool vehicle) { m_pending->OpenPictures(vehicle); }
    void OpenPartDescLog() { m_pending->OpenPartDescLog(); }
    void OpenPartConfirm() { m_pending->OpenPartConfirm(); }
    void OpenChat(int row) { m_pending->OpenChat(row); }
    void ExportCommand() { m_pending->ExportCommand(); }
    bool ExportToExcel(const QString &fileName) { return m_pending->ExportToExcel(fileName); }
    QString NowDstrID() const { return m_pending->NowDstrID(); }
    QString MaxCredate() const { return m_pending->MaxCredate(); }
    QString SearchText() const { return m_pending->SearchText(); }
    bool SearchHistory() { return m_history->SearchHistory(); }
    bool AddLatePrice(const MemTable &historyLines) { return m_history->AddLatePrice(historyLines); }
    bool EditLatePrice(const MemTable &historyLines, const MemTable &latePrices)
    {
        return m_history->EditLatePrice(historyLines, latePrices);
    }
    bool DeleteLatePrice(const MemTable &latePrices) { return m_history->DeleteLatePrice(latePrices); }
    void FinishLateEntry() { m_history->FinishLateEntry(); }
    void OpenHistoryChat(int row) { m_history->OpenHistoryChat(row); }
    QString NowEnqManID() const { return m_history->NowEnqManID(); }
};

// Opens the workbench in the main window's work area (or brings the open one to the front) and
// runs its command "待报价配件". Without an area the workbench opens as a window of its own.
TFrmOfferPrice *OpenOfferPrice(QMdiArea *area);
