#pragma once
// "询价解决方案": enquiries whose part lines cannot be quoted as the buyer wrote them. A handler
// locks an enquiry, marks lines normal, builds solutions (merge, split, replace, cannot quote) in
// the solution editor, and releases the enquiry for distribution or declares that it needs none.
// Layout in TFrmEnquirySolutionLayout.cpp (its widgets, part by part, in TFrmEnquirySolutionParts.h);
// lines and lock in TFrmEnquirySolution.cpp.

#include "SolutionRules.h"
#include "TFrmEnquirySolutionParts.h"
#include "core/TFrmBase.h"

class DataGrid;
class MemTable;
class QLayout;
class QWidget;

class TFrmEnquirySolution : public TFrmBase,
                            public SolutionListPart,
                            public SolutionHeaderPart,
                            public SolutionCommandStrip,
                            public SolutionLockStrip,
                            public SolutionLinesPart
{
    Q_OBJECT
public:
    static constexpr char16_t RibbonTab[] = u"询价解决方案";
    static constexpr char16_t RibbonGroup[] = u"清单";
    static constexpr char16_t PendingCommand[] = u"未完成解决方案";

    explicit TFrmEnquirySolution(QWidget *parent = nullptr);
    ~TFrmEnquirySolution() override;

    bool RunRibbonCommand(const QString &caption);

    QString NowOrderID;
    QString SeleLinkID;
    int pNrlNum = 0;
    int pMrgNum = 0;
    int pSptNum = 0;
    int pRplNum = 0;
    int pBrkNum = 0;
    int NowSelCount = 0;

    MemTable *kbmtblOrderList = nullptr;
    MemTable *kbmtblOrder = nullptr;
    MemTable *kbmtblPart = nullptr;
    MemTable *kbmtblConfig = nullptr;
    MemTable *kbmtblPartSL = nullptr;
    MemTable *kbmtblPart1 = nullptr;
    MemTable *kbmtblChkCarType = nullptr;

    // "未完成解决方案": clears the search box and refreshes.
    void ShowPending();
    void RefreshList();
    void LoadOrderList();
    void FocusOrder(int row);
    void LoadOrderDetail();
    void LockClicked();
    void NormalClicked();
    void NoSolutionClicked();
    void ReleaseClicked();
    void DeleteSolutionClicked();
    void OpenSolutionEditor(int kind);
    void SelectAllClicked(bool checked);
    void ShowCustomer();
    void ShowCorrectedModel();
    void OpenContact();
    // Linked highlighting after a click on a solution line or a processed old line.
    void SolutionLineClicked(int row);
    void ProcessedLineClicked(int row);
    // The holder's key kept with the holder label.
    QString HolderKey() const { return FHolderKey; }

    // The right panel: everything about the focused enquiry, hidden while none is listed.
    QWidget *pnlRight = nullptr;

protected:
private:
    // The layout, part by part (TFrmEnquirySolutionLayout.cpp), and the signals of every part.
    void BuildLayout();
    void BuildList(QWidget *parent);
    QLayout *BuildHeader();
    QLayout *BuildContactRow();
    QLayout *BuildCommandStrip();
    QLayout *BuildLockStrip();
    QLayout *BuildLines();
    QWidget *BuildOldLines();
    QLayout *BuildKindColumn();
    QWidget *BuildSolutionLines();
    void Wire();
    void ShowOrderList();
    void SetHolder(const QString &name, const QString &key);
    void ShowNoDetail();
    void ApplyLockState(const QString &holderKey);
    void TickChanged(int row);
    void Recount();
    void PaintLinks();
    bool TakeLockFirst();
    // After a command that may end the enquiry: nothing of it to act on, then the list read again.
    void RefreshAfterEnding();
    void ShowSaveFailed();
    void OpenCarPictures();
    void OpenPartPictures(DataGrid *grid, int row);
    void OpenCarInfo();
    QString HeaderText(QStringView field) const;
    // Disables every command that acts on the enquiry until its details are shown.
    void DisableOrderCommands();
    // True when the details shown were read for the focused enquiry.
    bool DetailShown() const;

    QString FHolderKey;
    QString FDetailOrderID; // the enquiry whose details and lock state are shown
    bool FColumnEnabled = false;
    bool FSelfHolds = false;
    bool FReverting = false;
    bool FBusy = false;
    quint64 FDetailReads = 0;
    quint64 FListReads = 0;
};
