#pragma once
// The widgets of the distribution workbench, one small group per part of the screen. The form
// derives from each group (as a form class derives from its designer form), so a widget keeps its
// own name on the form and each part is built by one function of TFrmEnquiryDistributionLayout.cpp.

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

// The card list at the left: the search strip (or the history refresh) and the cards with their pop-up.
struct DistributionListPart
{
    QStackedWidget *pgcSearch = nullptr;
    QLineEdit *edtSearch = nullptr;
    QPushButton *btnRefreshOrder = nullptr;
    QPushButton *btnRefreshHistory = nullptr;
    DataGrid *grdOrder = nullptr;
    QMenu *pmOrder = nullptr;
};

// The two rows of the enquiry's head: its texts, the contact and the picture, origin and
// correction links.
struct DistributionHeaderPart
{
    QLabel *lblBillType = nullptr;
    QLineEdit *edtCarTypeName = nullptr;
    QLineEdit *edtVIN = nullptr;
    QLabel *lblCmplDate = nullptr;
    QLabel *lblAgent = nullptr;
    QLabel *lblState = nullptr;
    QLabel *lblContact = nullptr;
    QToolButton *btnContact = nullptr;
    QLabel *lblCount = nullptr;
    QToolButton *imgCarPicture = nullptr;
    QToolButton *imgOrigin = nullptr;
    QToolButton *imgCorrected = nullptr;
};

// The strip of commands on the enquiry and its lines.
struct DistributionCommandStrip
{
    QPushButton *btnCarImage = nullptr;
    QPushButton *btnCarInfo = nullptr;
    QPushButton *btnSolution = nullptr;
    QPushButton *btnDistribute = nullptr;
    QPushButton *btnCorrect = nullptr;
    QPushButton *btnRefreshPart = nullptr;
    QCheckBox *chkShowQuoted = nullptr;
    QCheckBox *chkAll = nullptr;
};

// The part lines with their pop-up and, below them, the prices or the refusal of the focused line.
struct DistributionLinesPart
{
    DataGrid *grdPart = nullptr;
    QMenu *pmPart = nullptr;
    QStackedWidget *pgcBottom = nullptr;
    QWidget *tsPrice = nullptr;
    QWidget *tsRefusal = nullptr;
    DataGrid *grdPrice = nullptr;
    QLabel *lblBrkReson = nullptr;
};
