#pragma once
// "车型基本信息": one vehicle type of an enquiry, a purchase line or a VIN lookup. A standard
// catalogue type shows its sale names as cards beside a grid of base and extended attributes; a
// custom type shows what the customer described.

#include "CarTypeDetailsRead.h"
#include "core/TFrmBase.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TFrmCarTypeExpand : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCarTypeExpand(QWidget *parent = nullptr);

    // The caller contract: set these, call getcartype, show modally.
    QString cartypeid;
    int IDSign = 0;
    QString SVIN;
    QString LiYangID;

    void getcartype();
    void SearchVINHis();
    void ShowBaseAttributes();
    void ShowExtendedAttributes();

    CarTypeDetailsRead *read() const { return m_read; }

    QStackedWidget *pgcCarType = nullptr;
    QWidget *tsStandard = nullptr;
    QWidget *tsCustom = nullptr;
    QListWidget *cardList = nullptr;
    QLabel *lblNoCards = nullptr;
    QTableWidget *grdAttributes = nullptr;
    QPushButton *btnClose = nullptr;
    // The custom page's values, in the order of its captions.
    QList<QLabel *> customValues;

private:
    QWidget *BuildStandardPage();
    QWidget *BuildCustomPage();
    void FillCards();
    void FillCustom();
    void CardClicked(int row);
    void SetPair(int row, int column, const CarBrowserRules::Attribute &attribute);

    CarTypeDetailsRead *m_read;
};
