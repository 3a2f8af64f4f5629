#pragma once
// One delivery address of the company: its province, city and county, street address, contact
// and telephones, and whether it is the default address. The record is loaded once, when the
// dialog is first shown, so that a message box or the contact picker never wipes the entries.

#include "TFrmRecordDetail.h"

#include <array>

class DistrictCascade;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFrmCompanyDlvAdressDetail : public TFrmRecordDetail
{
    Q_OBJECT
public:
    static constexpr int MaxLinkmanLength = 25;

    explicit TFrmCompanyDlvAdressDetail(QWidget *parent = nullptr);

    // The default box of a new address.
    bool SetCheck = false;

    // Loads the record and chooses its districts, once: by the opener before showing it, else when
    // it is first shown. Later calls answer as the first did.
    bool LoadRecord();
    bool Loaded() const { return FLoaded; }
    // The staff picker: OK puts the staff member's name, telephone parts and first mobile in.
    void PickContact();

    DistrictCascade *Districts() const { return FDistricts; }

    // The default districts of a new address.
    MemTable *kbmtblTemp = nullptr;
    QComboBox *cbbProvince = nullptr;
    QComboBox *cbbCity = nullptr;
    QComboBox *cbbCounty = nullptr;
    QPlainTextEdit *memStrAddr = nullptr;
    QLineEdit *edtLinkman = nullptr;
    QToolButton *btnLinkman = nullptr;
    QLineEdit *edtAreaCode = nullptr;
    QLineEdit *edtLinkTel = nullptr;
    QLineEdit *edtExtsNum = nullptr;
    QLineEdit *edtLinkPhone = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    QList<ReplyNeed> LoadNeeds() const override;
    void LoadReply(const RemoteValue &reply) override;
    std::optional<EntryProblem> CheckEntries() const override;
    void WriteEntries(MemTable &table) override;
    void ShowRecord(ReadRow &row) override;
    void RecordSaved() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DistrictCascade *FDistricts = nullptr;
    bool FLoaded = false;
    bool FLoadedOk = true;
    // The record's province, city and county keys as read.
    std::array<QString, 3> FRecordDistricts;
};
