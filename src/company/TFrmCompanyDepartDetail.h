#pragma once
// One department of the company: its name (unique in the company), own code, parent department
// and remark. New departments are numbered by the server once saved.

#include "TFrmRecordDetail.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TFrmCompanyDepartDetail : public TFrmRecordDetail
{
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 100;
    static constexpr int MaxCodeLength = 100;
    static constexpr int MaxRemarkLength = 500;

    explicit TFrmCompanyDepartDetail(QWidget *parent = nullptr);

    // The department's key (the record key of the base).
    QString &pDocEntry = DocEntry;

    // The parent's name as the opener knows it (the record holds only its key).
    void SetParentName(const QString &name);
    QString ParentID() const { return Fparentid; }
    // Shows or hides the panel with own code, parent and remark ("更多部门信息").
    void ShowMorePanel(bool shown);
    // Opens the department picker for the parent: OK takes its choice, anything else clears the
    // parent (the department becomes a top-level one). When the picker's list cannot be read, the
    // read says so, the picker does not open and the parent stays (false).
    bool ChooseParent();

    QCheckBox *chkMore = nullptr;
    QWidget *pnlMore = nullptr;
    QLineEdit *edtDocNum = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtCDocNum = nullptr;
    QLineEdit *edtParent = nullptr;
    QToolButton *btnParent = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QLineEdit *edtCredate = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    std::optional<EntryProblem> CheckEntries() const override;
    ServerCheck CheckOnServer() override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(ReadRow &row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString Fparentid;
};
