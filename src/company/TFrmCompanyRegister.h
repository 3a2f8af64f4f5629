#pragma once
// A parts supplier without a company account applies for one before it logs in: its entries,
// three JPEG pictures, uploaded and submitted without a session.

#include "RegisterRules.h"

#include <QDialog>

#include <functional>

class MemTable;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmCompanyRegister : public QDialog
{
    Q_OBJECT
public:
    // Shows the success window. Tests answer it.
    using SuccessWindow = std::function<void(QWidget *parent)>;
    static void SetSuccessWindow(SuccessWindow show);

    explicit TFrmCompanyRegister(QWidget *parent = nullptr);

    // The district lists from the district files in this folder, then the preselection of
    // 广东, 广州市 and 天河区 (run half a second after the form is made, unless they were loaded
    // before). Files that cannot be read leave the lists empty and disabled, and say so once.
    void LoadDistricts(const QString &folder);
    // The three pictures: 0 licence, 1 tax certificate, 2 shop front. True when one was taken.
    bool ChoosePicture(int slot);
    // The submit button: true when the platform took the application (the form then closes).
    bool Submit();

    QString District2() const { return FDistrict2; }
    QString District3() const { return FDistrict3; }
    QString District4() const { return FDistrict4; }
    // The validation labels shown now, in the order of the form.
    QStringList ShownRefusals() const;

    QLineEdit *edtName = nullptr;
    QLineEdit *edtLicense = nullptr;
    QLineEdit *edtNatinTax = nullptr;
    QLineEdit *edtLandTax = nullptr;
    QLineEdit *edtLinkMan = nullptr;
    QLineEdit *edtAreaCode = nullptr;
    QLineEdit *edtTelephone = nullptr;
    QLineEdit *edtExtsNum = nullptr;
    QLineEdit *edtMobile = nullptr;
    QComboBox *cbbSource = nullptr;
    QLineEdit *edtOthSourc = nullptr;
    QLineEdit *edtLicenseImg = nullptr;
    QLineEdit *edtNatinTaxImg = nullptr;
    QLineEdit *edtCompanyImg = nullptr;
    QComboBox *cbbDistrict2 = nullptr;
    QComboBox *cbbDistrict3 = nullptr;
    QComboBox *cbbDistrict4 = nullptr;
    QPushButton *btnSubmit = nullptr;
    QList<QPushButton *> btnPictures;
    QList<QLabel *> lblRefusals;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter moves on to the next control, as Tab does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void District2Change();
    void District3Change();
    void District4Change();
    void SourceChange();
    bool SubmitLocked();
    void ShowNotice();
    QLabel *Refusal(const QString &text);
    void BuildEntries();
    void BuildPictureBoxes();
    QList<QAction *> AddNoticeButtons();
    QGridLayout *BuildForm();
    void Wire(const QList<QAction *> &notices);
    RegisterRules::Entries CurrentEntries() const;

    MemTable *kbmtbl1 = nullptr;
    MemTable *kbmtbl2 = nullptr;
    MemTable *kbmtbl3 = nullptr;
    QString FDistrict2, FDistrict3, FDistrict4;
    // The district files were loaded (at all / with every table and its fields).
    bool FDistrictsLoaded = false;
    bool FDistrictsRead = false;
    QString FFullNames[3];
    bool FShownOnce = false;
    bool FSubmitting = false;
    bool FFilling = false;
};
