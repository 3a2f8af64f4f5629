#pragma once
// The rules of the purchase-line screen ("开单管理") and the stock screen ("备货管理") without any
// window: what their list reads and writes send, what each state shows, and the checks of the
// accept-or-refuse dialog.

#include "platform/remote/RemoteTypes.h"
#include "platform/remote/ReplyNeeds.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace PurchaseRules {

// The business name of every call of both screens.
inline constexpr char16_t Business[] = u"GetPurchaseKCPriceSP";
// What a purchase list (stock: the stock list) reads of its reply.
QList<ReplyNeed> ListNeeds(bool stock);
// The platform's own company: the other side of the purchase and stock conversations.
inline constexpr char16_t PlatformCorp[] = u"F92E806A-EE5D-40ED-AABA-343031C95E28";

// The search bar of both screens.
struct Search
{
    bool startTicked = false;
    QDate start;
    QDate end;
    QString carName;
    QString partName;
};

// --- Purchase lines: states 1 pending, 2 refused, 4 accepted.
QStringList PurchaseListLines(const QString &supplyId, const Search &search, int Selstatus);

struct PurchaseView
{
    QString label;
    QColor colour; // invalid: the default colour
    bool actionBar = false;
    bool autoColumnWidths = false; // the columns share the list's width
    bool startTicked = false;
    bool refusalColumns = false; // "重新\r\n报价" and "拒绝理由"
    bool replyColumns = false;   // "回复人" and "回复时间"
};
PurchaseView PurchaseViewOf(int Selstatus);

// What the accept-or-refuse dialog decided.
struct Decision
{
    bool accept = false;
    QString reason;
    Currency price;
    int days = 0;
};
// The keys of one chosen line.
struct ChosenLine
{
    QString DatarowId;
    QString DstbID;
    QString DocEntry;
    QString PurchaseID;
};
QStringList DecisionLines(const Decision &decision, const QList<ChosenLine> &lines);

// "回复人": the user's name, "平台代操作" for a key no user has, empty for no key.
QString ReplyManText(const QString &key, const QHash<QString, QString> &users);
// "是否\r\n订货" and "订货\r\n天数".
QString OrderStatText(const QString &odstat);
QString OrderDaysText(const QString &odday);

// --- The accept-or-refuse dialog's checks.
enum class ReasonChoice { None, InStock, Order, NoStock, PriceWrong, Other };
struct ReasonCheck
{
    // Shown when the choice cannot be taken; the dialog stays open.
    QString message;
    // Asked (Yes/No) before the choice is taken; No keeps the dialog open.
    QString question;
    Decision decision;
    bool ok() const { return message.isEmpty(); }
};
ReasonCheck CheckReason(ReasonChoice choice, const QString &days, const QString &price, const QString &reason);

// --- Stock preparation: states 1 "待备货" to 5 "交易取消".
QStringList StockListLines(const Search &search, int SelStatus);
// Moves the lines on from the state they are in.
QStringList StockAdvanceLines(const QStringList &rowIds, int SelStatus);
// "备货中" in state 1, "完成备货" otherwise.
QString AdvanceTarget(int SelStatus);

struct StockView
{
    QString label;
    QColor colour;
    bool actionBar = false; // also the "选择" column
    bool startTicked = false;
    bool stockColumns = false; // "备货人" and "备货时间"
    QString stockTimeCaption;
    bool advanceOnDoubleClick = false;
};
StockView StockViewOf(int SelStatus);

} // namespace PurchaseRules
