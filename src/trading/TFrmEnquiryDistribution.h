#pragma once
// "报价分配": the buyers' enquiries that reached the company, their part lines, and the handing out
// of lines to quoting staff. Also the solution request, the vehicle model correction, the links to
// pictures, vehicle details and the description log, and the finished enquiries.
//
// Every command acts on the focused enquiry card and the lines shown for it: a right click on a card
// focuses that card (and loads its lines) before its pop-up menu opens.
//
// Layout in TFrmEnquiryDistributionLayout.cpp (its widgets, part by part, in
// TFrmEnquiryDistributionParts.h).

#include "DistributionRules.h"
#include "TFrmEnquiryDistributionParts.h"

#include "core/TFrmBase.h"

#include <QHash>
#include <QStringList>

class MemTable;
class QLayout;
class QTimer;
class QWidget;
class RemoteValue;

class TFrmEnquiryDistribution : public TFrmBase,
                                public DistributionListPart,
                                public DistributionHeaderPart,
                                public DistributionCommandStrip,
                                public DistributionLinesPart
{
    Q_OBJECT

public:
    static constexpr char16_t RibbonTab[] = u"报价分配";
    static constexpr char16_t PendingCommand[] = u"未分配/分配中";
    static constexpr char16_t DistributedCommand[] = u"已完成分配";
    static constexpr char16_t FinishedCommand[] = u"已结束询价单";
    static constexpr char16_t FinishedHint[] = u"已完成报价或者已中止报价的询价单";

    explicit TFrmEnquiryDistribution(QWidget *parent = nullptr);
    ~TFrmEnquiryDistribution() override;

    static QStringList PendingCommands();
    static QStringList HistoryCommands();
    bool RunRibbonCommand(const QString &caption);

    // --- List commands
    void ShowPending();
    void ShowDistributed();
    void ShowFinished();
    // The list read again (with the progress window), keeping the focused enquiry when still listed.
    void RefreshList();
    // --- Reads
    bool LoadOrderList();
    bool LoadOrderDetail();
    bool LoadPartPrices();
    // "刷新配件(&M)".
    void RefreshParts();
    // --- Commands on the focused enquiry
    void SelectAll(bool checked);
    void Distribute();
    void RequestSolution();
    void CorrectModel();
    void OpenCarPictures(QWidget *clicked);
    void OpenCarInfo();
    void OpenContact();
    void OpenSolutionHistory();
    // The pop-up of the card on this 0-based row: focuses it first, then offers its menu.
    void CardMenuRequested(int row);
    void ShowCustomerInfo();
    // A double click on a part line's column (by column key).
    void PartDoubleClicked(int row, const QString &column);
    void LineChatClicked(int row);
    void CopyPartText(const QString &field);
    // The tick of the refresh timer after a dialog changed something.
    void RefreshTimerTick();

    // --- State
    QString NowOrderID;
    QString NowPartID;
    QString DocKind = QStringLiteral("0");
    QString DisStatus;
    int SearchPPCount = 0;
    QStringList SearchPaxParem;
    // The display texts of the shown lines, by line key.
    const QHash<QString, DistributionRules::LineTexts> &LineTexts() const { return m_texts; }

    // --- Tables
    MemTable *kbmtblOrderList = nullptr;
    MemTable *kbmtblPart = nullptr;
    MemTable *kbmtblConfig = nullptr;
    MemTable *kbmtblEnqMan = nullptr;
    MemTable *kbmtblChkCarType = nullptr;
    MemTable *kbmtblBuyPrice = nullptr;
    MemTable *kbmtblCust = nullptr;
    MemTable *kbmtblTemp = nullptr;
    MemTable *kbmtblResult = nullptr;

    // --- Components
    // The right panel: everything about the focused enquiry, hidden while none is listed.
    QWidget *pnlRight = nullptr;
    // Holds the room of the enquiry panel while none is shown, so that the list keeps its width.
    QWidget *pnlNoEnquiry = nullptr;
    QTimer *tmrRfrPart = nullptr;

protected:
private:
    // The layout, part by part (TFrmEnquiryDistributionLayout.cpp), and the signals of every part.
    void BuildLayout();
    QWidget *BuildList(QWidget *parent);
    QWidget *BuildSearch(QWidget *parent);
    QLayout *BuildHeader();
    QLayout *BuildStateRow();
    QLayout *BuildCommandStrip();
    QWidget *BuildLines();
    QWidget *BuildPrices(QWidget *parent);
    QWidget *BuildRefusal(QWidget *parent);
    void BuildPartColumns();
    void Wire();
    void SetListMode(const QString &docKind, const QString &disStatus, bool finished);
    void RefreshOrderList();
    void OrderFocused();
    void PartFocused();
    void ApplyQuotedFilter();
    void DistributeParts(const QString &orderId, const QString &enqMan);
    // The read call with this screen's business; shows the failure (or the server's error text).
    bool Read(const QStringList &lines, RemoteValue &reply, const QString &business = {});
    bool HasOrder() const;
    bool HasParts() const;
    QString Order(QStringView field) const;
    QString Part(QStringView field) const;
    void StartRefreshTimer();
    // Empties the lines shown (and what hangs on them).
    void ClearParts();

    QHash<QString, DistributionRules::LineTexts> m_texts;
    QString m_partsOrderID;    // the enquiry whose lines kbmtblPart holds
    quint64 m_listRequest = 0; // the latest list read asked for; older replies are dropped
    bool m_loadingOrders = false;
    bool m_loadingParts = false;
    bool m_distributing = false; // a distribution is under way
};
