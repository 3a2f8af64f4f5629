#pragma once
// The home page "主界面": a greeting, the company's figures that the log-in loaded, a pie chart of
// the deal rate, the vehicle types the supplier is certified for, and tiles that open the daily
// work screens and the service conversation.

#include "TFrmBase.h"

#include <QString>

class QLabel;
class QScrollArea;
class QToolButton;
class TFrmMain;
class VehicleTypeCards;

class QChart;
class QChartView;
class QPieSeries;

class TFrmMenu : public TFrmBase
{
    Q_OBJECT

public:
    // The built-in administrator account, greeted as "管理员".
    static constexpr char16_t AdministratorAccount[] = u"quelp";

    // mainForm opens what the tiles ask for (nullptr: the tiles do nothing).
    explicit TFrmMenu(TFrmMain *mainForm, QWidget *parent = nullptr);

    // --- Rules
    // The name in the greeting: "管理员" for the administrator account (any case), else the user's name.
    static QString GreetingName(const QString &userAccount, const QString &userName);
    static QString GreetingText(const QString &name);

    // The pie of the deal rate from the shown counts "累计报价" and "累计成交".
    struct DealRate
    {
        QString title;
        double done = 0;       // "成交数"
        double notDone = 0;    // "未成交数"
        bool computed = false; // false: the "成交率 0%" pie
    };
    // A count that is zero, negative, empty or not a number gives the "成交率 0%" pie: there is no
    // rate to divide out.
    static DealRate ComputeDealRate(const QString &totalPri, const QString &totalPart);

    // Fills the figures, their units and the pie chart from the first row of the home-page values.
    void ShowMainValues();

    // --- Layout
    // The page inside its scroll area.
    QScrollArea *scrHome = nullptr;
    QWidget *pnlHome = nullptr;
    QLabel *lbTitle1 = nullptr;
    QLabel *lbTitle2 = nullptr;
    QLabel *lbTitle3 = nullptr;
    QLabel *imgCompany = nullptr;
    QLabel *imgCertificate = nullptr;
    QLabel *lbTotalMoney = nullptr;
    QLabel *lbBalance = nullptr;
    QLabel *lbInputCar = nullptr;
    QLabel *lbInCar = nullptr;
    QLabel *lbDVSH = nullptr;
    QLabel *lbTotalPri = nullptr;
    QLabel *lbTotalPart = nullptr;
    QLabel *lbCar1 = nullptr;
    QLabel *lbCar2 = nullptr;
    QLabel *lbCar3 = nullptr;
    QLabel *lbCarTypeCount = nullptr;
    QLabel *lbServicePhone = nullptr;
    QChartView *chartView = nullptr;
    QChart *chtDealRate = nullptr;
    QPieSeries *serDealRate = nullptr;
    VehicleTypeCards *grdCarType = nullptr;
    QToolButton *btnPending = nullptr;    // quotation workbench, "待报价配件"
    QToolButton *btnQuoted = nullptr;     // quotation workbench, "已报价配件"
    QToolButton *btnPurchase = nullptr;   // purchase lines, "待处理"
    QToolButton *btnStock = nullptr;      // stock preparation, "待备货"
    QToolButton *imgCarBrowser = nullptr; // vehicle model browser
    QToolButton *imgService = nullptr;    // "联系专属客服"

    // The slices as shown: "成交数" and "未成交数".
    double doneSlice() const;
    double notDoneSlice() const;

private:
    QWidget *BuildHeader();
    QWidget *BuildFigures();
    QWidget *BuildTiles();
    // A tile: the theme icon of iconName in white on a disc (its first character without the theme).
    QToolButton *tile(const QString &caption, const QString &objectName, const QColor &color, const QString &iconName);

    TFrmMain *m_main;
};
