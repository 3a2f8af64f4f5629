#pragma once
// The widgets of the enquiry solution workbench, one small group per part of the screen. The form
// derives from each group (as a form class derives from its designer form), so a widget keeps its
// own name on the form and each part is built by one function of TFrmEnquirySolutionLayout.cpp.

class DataGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The enquiry list at the left: search, refresh, the list and its pop-up.
struct SolutionListPart
{
    QLineEdit *edtSearch = nullptr;
    QPushButton *btnRefreshList = nullptr;
    QListWidget *lstOrders = nullptr;
    QLabel *lblNoOrders = nullptr;
    QAction *actCustomer = nullptr;
};

// The head of the enquiry: its texts, the contact and the vehicle picture and correction links.
struct SolutionHeaderPart
{
    QLabel *lblInvoice = nullptr;
    QLineEdit *edtCarTypeName = nullptr;
    QLineEdit *edtVIN = nullptr;
    QLineEdit *edtDocNum = nullptr;
    QLabel *lblCmplDate = nullptr;
    QLabel *lblAgent = nullptr;
    QLabel *lblExpEdDat = nullptr;
    QLabel *lblInqLmTim = nullptr;
    QLabel *lblState = nullptr;
    QToolButton *btnContact = nullptr;
    QLabel *lblCount = nullptr;
    QToolButton *btnCarPicIcon = nullptr;
    QToolButton *btnChkCarType = nullptr;
};

// The strip of commands on the whole enquiry.
struct SolutionCommandStrip
{
    QPushButton *btnCarImage = nullptr;
    QPushButton *btnCarInfo = nullptr;
    QPushButton *btnRelease = nullptr;
    QPushButton *btnRefreshParts = nullptr;
    QPushButton *btnNoSolution = nullptr;
};

// The strip of the lock: who holds the enquiry, the lock command and the tick of all lines.
struct SolutionLockStrip
{
    QLabel *lblHolder = nullptr;
    QLabel *lblWarning = nullptr;
    QPushButton *btnLock = nullptr;
    QCheckBox *chkAll = nullptr;
};

// The lines: the old lines (open and processed), the column of solution kinds between them and the
// solution lines with their pop-up.
struct SolutionLinesPart
{
    DataGrid *grdPart = nullptr;
    DataGrid *grdPart1 = nullptr;
    QPushButton *btnMerge = nullptr;
    QPushButton *btnSplit = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnBreak = nullptr;
    QPushButton *btnNormal = nullptr;
    DataGrid *grdPartSL = nullptr;
    QAction *actDeleteSolution = nullptr;
    QAction *actEditCode = nullptr;
};
