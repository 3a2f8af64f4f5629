#pragma once
// "编辑询价解决方案": turns the ticked old lines of an enquiry into new lines (merge, split,
// replace) picked from the catalogue or entered by hand, or closes them as not quotable with a
// reason. The new lines and their configuration go to the server as table deltas, then the
// solution save links them to the old lines. A failed save keeps the dialog open: once the deltas
// were accepted only the solution save is sent again.

#include "SolutionEditRules.h"
#include "core/TFrmBase.h"
#include "platform/remote/RemoteValue.h"

class DataGrid;
class MemTable;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TFrmSelPart;

class TFrmEditEnquirySolution : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmEditEnquirySolution(QWidget *parent = nullptr);
    ~TFrmEditEnquirySolution() override;

    QString EInquiryID;
    QString ELastLkID;
    int ELastKind = 0;
    int MaxSrlNo = 0;

    MemTable *kbmtblSel = nullptr;
    MemTable *kbmtblSLPartShow = nullptr;
    MemTable *kbmtblSLConfigShow = nullptr;
    MemTable *kbmtblSLPart = nullptr;
    MemTable *kbmtblSLConfig = nullptr;

    // Reads the structures of the new lines and the highest serial number; false on failure
    // (shown), after which nothing can be added or saved.
    bool GetEditDetail();
    bool Loaded() const { return FLoaded; }
    bool DeltasAccepted() const { return FDeltasAccepted; }

    // The operation chosen by the radio buttons.
    SolutionEditRules::Kind ChosenKind() const;
    void ChooseKind(SolutionEditRules::Kind kind);
    // "增加对应方案配件(&A)", "删除方案配件(&D)" and "确定(&S)".
    void AddClicked();
    void DeleteClicked();
    void ConfirmClicked();
    // The new lines a picker returned.
    void AddManualLine(const TFrmSelPart &picker);
    void AddPickedLines(const TFrmSelPart &picker);

    DataGrid *grdSel = nullptr;
    QRadioButton *rbMerge = nullptr;
    QRadioButton *rbSplit = nullptr;
    QRadioButton *rbReplace = nullptr;
    QRadioButton *rbBreak = nullptr;
    QPushButton *btnAdd = nullptr;
    QStackedWidget *pgcEdit = nullptr;
    DataGrid *grdNew = nullptr;
    QRadioButton *rbShortage = nullptr;
    QRadioButton *rbUnclear = nullptr;
    QRadioButton *rbOther = nullptr;
    QLineEdit *edtOther = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnDelete = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ApplyPageRule();
    QStringList OldKeys() const;
    void SaveBreak();
    void SaveSolutionLines();
    bool BuildSaveRows();
    bool SaveDeltas();

    QButtonGroup *m_kinds = nullptr;
    QButtonGroup *m_reasons = nullptr;
    bool FLoaded = false;
    bool FDeltasAccepted = false;
    int FReadMaxSrlNo = 0;
    RemoteDataSet FReadLines;
    RemoteDataSet FReadConfigs;
};
