#pragma once
// "车型选择": settles the vehicle type of an enquiry by decoding its VIN, by choosing a catalogue
// type through a cascade of attribute lists, or by describing a custom type, which is saved.

#include "CarModelRules.h"
#include "core/TFrmBase.h"

class MemTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class RemoteDataSet;
class VinSuggestionList;

class TFrmCarModelSelection : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCarModelSelection(QWidget *parent = nullptr);

    // The result, read by the caller after a modal result of 1.
    QString CTid;
    int org = 0;
    QString vin;
    int VOrg = 0;
    QString QVName, CarType, ProdYear, OutpVolu, GboxTyp, EnginTyp, ModlYear, Brand;
    QString carid1;
    QString carid2;

    int SearchCount() const { return m_typeCount; }
    QString SelName() const { return m_selName; }

    // Tabs: 0 VIN page, 1 selection page, 2 manual page.
    void SelectTab(int tab);
    // "搜索" of the VIN page.
    void Search();
    // Reads cascade level 1 to 6 with the choices made so far.
    void getcartype(int level);
    // "选定车型".
    void Choose();

    QTabBar *tabs = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *tsVIN = nullptr;
    QWidget *tsSelect = nullptr;
    QWidget *tsManual = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;

    // VIN page.
    QLineEdit *edtVIN = nullptr;
    QLabel *lblLength = nullptr;
    QLabel *lblNotice = nullptr;
    QPushButton *btnSearch = nullptr;
    QList<QLabel *> resultLabels; // VIN, QV short name, type, displacement, gearbox, model year, brand
    VinSuggestionList *suggestions = nullptr;

    // Selection page: gearbox, type name with its list, then the lists of levels 2 to 6.
    QComboBox *cmbGbox = nullptr;
    QLineEdit *edtCarType = nullptr;
    QListWidget *lstCarType = nullptr;
    QLabel *lblTypeError = nullptr;
    QList<QComboBox *> levelLists; // levels 2..6 at 0..4
    QLineEdit *edtSelVIN = nullptr;

    // Manual page.
    QLineEdit *edtBrand = nullptr;
    QLineEdit *edtType = nullptr;
    QComboBox *cmbProdYear = nullptr;
    QLineEdit *edtVolume = nullptr;
    QComboBox *cmbManualGbox = nullptr;
    QLineEdit *edtEngine = nullptr;
    QComboBox *cmbModlYear = nullptr;
    QComboBox *cmbOrigin = nullptr;
    QLineEdit *edtManualVIN = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *BuildVinPage();
    QWidget *BuildSelectPage();
    QWidget *BuildManualPage();
    bool Read(const QStringList &lines, RemoteDataSet &rows);
    bool ReadSuggestions(const QString &text, RemoteDataSet &rows);
    void VinTextChanged();
    // Empties and disables every level from this one on (1: the type name box too).
    void ClearFrom(int level);
    void TypeTextChanged();
    void TakeType(int row);
    void LevelChosen(int level);
    void ManualChanged();
    CarModelRules::Cascade Choices() const;
    CarModelRules::CustomType ManualType() const;
    void PlaceTypeList();

    MemTable *kbmtbl1;
    int m_typeCount = 0;
    QString m_selName;
    bool m_filling = false;
};
