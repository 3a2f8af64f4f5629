#pragma once
// One staff member of the company: name, sex, department, telephone and mobiles, and more
// contact data. New staff members are numbered by the server once saved.

#include "TFrmRecordDetail.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFrmCompanyStaff : public TFrmRecordDetail
{
    Q_OBJECT
public:
    explicit TFrmCompanyStaff(QWidget *parent = nullptr);

    // The staff member's department.
    QString DepID;
    void SetDepartment(const QString &key, const QString &name);
    void ShowMorePanel(bool shown);
    // The department picker as created (quick buttons by right): OK sets the department, anything
    // else changes nothing.
    void ChooseDepartment();

    QLineEdit *edtDocNum = nullptr;
    QLineEdit *edtName = nullptr;
    QComboBox *cbbSex = nullptr;
    QLineEdit *edtDepart = nullptr;
    QToolButton *btnDepart = nullptr;
    QLineEdit *edtAreaCode = nullptr;
    QLineEdit *edtTelephone = nullptr;
    QLineEdit *edtExtsNum = nullptr;
    QLineEdit *edtMobile1 = nullptr;
    QCheckBox *chkMore = nullptr;
    QWidget *pnlMore = nullptr;
    QLineEdit *edtCDocNum = nullptr;
    QToolButton *btnCodeInfo = nullptr;
    QLineEdit *edtQQ = nullptr;
    QLineEdit *edtMobile2 = nullptr;
    QLineEdit *edtMobile3 = nullptr;
    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtPostCode = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtCredate = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    QStringList LoadLines() const override;
    QList<ReplyNeed> LoadNeeds() const override;
    void LoadReply(const RemoteValue &reply) override;
    std::optional<EntryProblem> CheckEntries() const override;
    void EntryRefused(const EntryProblem &problem) override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(ReadRow &row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The department row of a loaded record.
    MemTable *FDepartment = nullptr;
};
