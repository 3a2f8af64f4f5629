/*
 * Turns the search bar and the chosen state of the purchase-line and stock screens into the
 * key=value lines their calls send, and maps each state number to what the screen shows. The list
 * builders, the decision and advance builders and ListNeeds each describe one call, and nothing
 * here keeps state between calls. CheckReason checks the accept-or-refuse dialog's input and fills
 * the Decision that DecisionLines then sends.
 */
#include "PurchaseRules.h"

using namespace Qt::StringLiterals;

namespace PurchaseRules {

namespace {

// Dates go out as a four-digit year followed by a zero-padded month and day.
QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

// Dates are sent only while the start date is ticked. The end is sent as the day after the chosen
// end, so a search that ends on the last day of a month sends the first day of the next month.
// Both names are trimmed, and the state goes out under the key Spstatus2.
QStringList PurchaseListLines(const QString &supplyId, const Search &search, int Selstatus)
{
    QStringList lines{u"DataAction=1"_s, u"ResultDataset=1"_s, QString(u"SupplyId="_s + supplyId)};
    if (search.startTicked) {
        lines << QString(u"DtpF="_s + dateText(search.start)) << QString(u"DtpE="_s + dateText(search.end.addDays(1)));
    }
    lines << QString(u"CarName="_s + search.carName.trimmed()) << QString(u"QVPartName="_s + search.partName.trimmed())
          << QString(u"Spstatus2="_s + QString::number(Selstatus));
    return lines;
}

// State 1 gets the action bar and shared column widths, 2 is red and adds the refusal columns, and
// 4 is green. Any other number takes the pending label and the default colour. Even so, a value
// above 1, such as 3, still ticks the start date and shows the reply columns.
PurchaseView PurchaseViewOf(int Selstatus)
{
    PurchaseView view;
    switch (Selstatus) {
    case 2:
        view.label = u"已拒绝"_s;
        view.colour = QColor(Qt::red);
        break;
    case 4:
        view.label = u"已接受"_s;
        view.colour = QColor(0x00, 0x80, 0x00);
        break;
    default:
        view.label = u"待处理"_s;
        break;
    }
    view.actionBar = Selstatus == 1;
    view.autoColumnWidths = Selstatus == 1;
    view.startTicked = Selstatus > 1;
    view.refusalColumns = Selstatus == 2;
    view.replyColumns = Selstatus > 1;
    return view;
}

// The fixed keys come first. Then each line sends its four keys numbered from 1, with DocEntry
// sent as PartID, and the count comes last. Two lines give DatarowID1 to PurchaseID1, then
// DatarowID2 to PurchaseID2, then ItemCount=2.
QStringList DecisionLines(const Decision &decision, const QList<ChosenLine> &lines)
{
    QStringList out{u"DataAction=2"_s,
                    u"ResultDataset=0"_s,
                    QString(u"Sel="_s + (decision.accept ? u"1"_s : u"0"_s)),
                    QString(u"Remark="_s + decision.reason),
                    QString(u"price="_s + decision.price.toString()),
                    QString(u"odday="_s + QString::number(decision.days)),
                    u"IsAbnormal=1"_s};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i + 1);
        out << QString(u"DatarowID"_s + n + u'=' + lines[i].DatarowId)
            << QString(u"DstbID"_s + n + u'=' + lines[i].DstbID) << QString(u"PartID"_s + n + u'=' + lines[i].DocEntry)
            << QString(u"PurchaseID"_s + n + u'=' + lines[i].PurchaseID);
    }
    out << QString(u"ItemCount="_s + QString::number(lines.size()));
    return out;
}

// A blank or whitespace-only key gives empty text. Otherwise the untrimmed key is looked up, and a
// key that no user has falls back to the platform label.
QString ReplyManText(const QString &key, const QHash<QString, QString> &users)
{
    if (key.trimmed().isEmpty())
        return {};
    const auto found = users.constFind(key);
    return found == users.constEnd() ? u"平台代操作"_s : *found;
}

// Only "1", after trimming, counts as needing an order; anything else gives empty text.
QString OrderStatText(const QString &odstat)
{
    return odstat.trimmed() == u"1"_s ? u"需要订货"_s : QString();
}

QString OrderDaysText(const QString &odday)
{
    return odday.isEmpty() ? QString() : QString(odday + u"天"_s);
}

// The first check that fails sets message, which turns ok() false, and any fields set before it
// stay in the decision. For Order, "12" gives 12 days, "45" gives 45 days plus the over-30
// question, and "0", "-3" or "abc" give the correct-days message. For PriceWrong a negative price
// fails, while zero passes with a confirm question. NoStock refuses with its fixed reason, and
// Other needs a reason that is not blank after trimming.
ReasonCheck CheckReason(ReasonChoice choice, const QString &days, const QString &price, const QString &reason)
{
    ReasonCheck check;
    Decision &d = check.decision;
    switch (choice) {
    case ReasonChoice::None:
        check.message = u"请选择是否接受"_s;
        break;
    case ReasonChoice::InStock:
        d.accept = true;
        break;
    case ReasonChoice::Order: {
        d.accept = true;
        const QString text = days.trimmed();
        bool number = false;
        const int value = text.toInt(&number);
        if (text.isEmpty())
            check.message = u"请输入订货天数"_s;
        else if (!number || value <= 0)
            check.message = u"请输入正确订货天数"_s;
        else {
            d.days = value;
            if (value > 30)
                check.question = u"您确定订货天数超过30天吗？"_s;
        }
        break;
    }
    case ReasonChoice::NoStock:
        d.reason = u"没有货"_s;
        break;
    case ReasonChoice::PriceWrong: {
        const QString text = price.trimmed();
        const std::optional<Currency> value = Currency::fromString(text);
        if (text.isEmpty())
            check.message = u"请输入价格"_s;
        else if (!value || *value < Currency())
            check.message = u"请输入正确的价格"_s;
        else {
            d.price = *value;
            d.reason = u"价格不合适"_s;
            if (*value == Currency())
                check.question = u"您确定价格为【0】吗？"_s;
        }
        break;
    }
    case ReasonChoice::Other:
        d.reason = reason.trimmed();
        if (d.reason.isEmpty())
            check.message = u"请输入原因"_s;
        break;
    }
    return check;
}

QStringList StockListLines(const Search &search, int SelStatus)
{
    // The dates go also when the start date is not ticked.
    return {u"DataAction=4"_s,
            u"ResultDataset=1"_s,
            QString(u"DtpF="_s + dateText(search.start)),
            QString(u"DtpE="_s + dateText(search.end.addDays(1))),
            QString(u"spstatus="_s + QString::number(SelStatus)),
            QString(u"CarName="_s + search.carName.trimmed()),
            QString(u"QVPartName="_s + search.partName.trimmed())};
}

// Row ids are numbered from 1 and listed before the count. Two ids send DatarowId1, DatarowId2 and
// count=2, with the current state sent as spstock.
QStringList StockAdvanceLines(const QStringList &rowIds, int SelStatus)
{
    QStringList lines;
    for (qsizetype i = 0; i < rowIds.size(); ++i)
        lines << QString(u"DatarowId"_s + QString::number(i + 1) + u'=' + rowIds[i]);
    lines << QString(u"count="_s + QString::number(rowIds.size())) << u"DataAction=3"_s << u"ResultDataset=0"_s
          << QString(u"spstock="_s + QString::number(SelStatus));
    return lines;
}

QString AdvanceTarget(int SelStatus)
{
    return SelStatus == 1 ? u"备货中"_s : u"完成备货"_s;
}

// States 1 and 2 show the action bar and advance on double click, and 4 and 5 tick the start date.
// Any state above 1 shows the stock columns, whose time column is titled with the start time in
// state 2 and the finish time in every other state.
StockView StockViewOf(int SelStatus)
{
    StockView view;
    switch (SelStatus) {
    case 2:
        view.label = u"备货中"_s;
        view.colour = QColor(Qt::red);
        break;
    case 3:
        view.label = u"备货完成"_s;
        view.colour = QColor(Qt::black);
        break;
    case 4:
        view.label = u"交易完成"_s;
        view.colour = QColor(0x00, 0x80, 0x00);
        break;
    case 5:
        view.label = u"交易取消"_s;
        view.colour = QColor(0x80, 0x80, 0x80);
        break;
    default:
        view.label = u"待备货"_s;
        break;
    }
    view.actionBar = SelStatus == 1 || SelStatus == 2;
    view.advanceOnDoubleClick = view.actionBar;
    view.startTicked = SelStatus == 4 || SelStatus == 5;
    view.stockColumns = SelStatus > 1;
    view.stockTimeCaption = SelStatus == 2 ? u"开始备货时间"_s : u"完成备货时间"_s;
    return view;
}

// Dataset0 carries eight columns that both lists share, followed by either the stock figures or
// the purchase figures. The other three reply tables are the same for both lists.
QList<ReplyNeed> ListNeeds(bool stock)
{
    QStringList lines{u"DatarowId"_s,  u"InqPartID"_s, u"carname"_s, u"PartNO"_s,
                      u"QVPartName"_s, u"Quality"_s,   u"num"_s,     u"odday"_s};
    if (stock)
        lines << u"kadate"_s << u"KPrice"_s << u"KRate"_s << u"KRtPric"_s << u"KRtMny"_s << u"KPriceBak"_s;
    else
        lines << u"CGRemark"_s << u"SendTime"_s << u"QltBak"_s << u"InPrice"_s << u"DsctRate"_s << u"Price"_s
              << u"remark"_s << u"odstat"_s << u"spprice"_s;
    return {{u"Dataset0"_s, lines},
            {u"Dataset1"_s, {u"DocEntry"_s, u"ShowName"_s}},
            {u"Dataset2"_s, {u"DocEntry"_s, u"Name"_s, u"Value"_s}},
            {u"Dataset3"_s, {u"InqPartID"_s, u"Remark"_s}}};
}

} // namespace PurchaseRules
