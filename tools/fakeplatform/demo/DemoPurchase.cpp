// Demo area "purchase": purchase lines that buyers ordered from the demo company, in every state
// (pending, refused, accepted), and the accepted ones on their way through stock preparation
// (waiting, being prepared, prepared, completed, cancelled). "GetPurchaseKCPriceSP" reads them,
// accepts or refuses them, and moves them on.

#include "DemoKeys.h"
#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// UUID version 5 under a fixed namespace: the same name always gives the same key, in upper case
// without braces, so the lines, purchases and chats keep their keys from run to run.
QString key(const QString &name)
{
    static const QUuid space(u"8B1D3E55-2C47-4F0A-9D63-1E7A5C2B9F04"_s);
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toUpper();
}

// Quality keys; fill maps a seed's quality text to one of these, and any text it does not
// recognise becomes Domestic.
const QString Original = u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s;
const QString Oem = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
const QString Domestic = u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s;

// One ordered part line. The stock fields only mean something once status is 4 (accepted).
struct PurchaseLine
{
    QString id;
    QString dstb;
    QString partLine; // purchase part key ("DocEntry")
    QString enquiryPart;
    QString purchase;
    QString docNum;
    QString buyerUser;
    QDateTime sent;
    QString carName;
    QString carId;
    QString vin;
    QString partNo;
    QString partName;
    QString wish;
    QString quality;
    QString qualityNote;
    Currency inPrice;
    Currency rate;
    Currency price;
    int num = 1;
    QString remark;
    int odstat = 0;
    int odday = 0;
    int status = 1; // 1 pending, 2 refused, 4 accepted
    Currency counterPrice;
    QString refusal;
    QString replyMan;
    QDateTime replyTime;
    int stock = 0; // 1 waiting .. 5 cancelled, for accepted lines
    QString stockMan;
    QDateTime stockTime;
    QList<std::pair<QString, QString>> configuration;
    QString description;
};

// Shared by all four handlers; each call holds lock through the wrapper in installDemoPurchase.
// pictures is the demo's shared picture store, used for the picture flags.
struct PurchaseState
{
    QMutex lock;
    QString userId;
    QList<PurchaseLine> lines;
    std::shared_ptr<FakePictures> pictures;
};

Currency money(const char16_t *text)
{
    // Text that does not parse gives a default Currency instead of failing.
    return Currency::fromString(text).value_or(Currency());
}

// Each purchase order is numbered by the day it was sent (that of its first line) and its place
// among that day's orders, so that a number reads the date its lines show.
void numberPurchases(QList<PurchaseLine> &lines)
{
    // First pass: the earliest send time of each purchase, since its lines may have been sent at
    // different times.
    QHash<QString, QDateTime> sent;
    for (const PurchaseLine &l : std::as_const(lines)) {
        const auto found = sent.constFind(l.purchase);
        if (found == sent.constEnd() || l.sent < *found)
            sent.insert(l.purchase, l.sent);
    }
    QList<std::pair<QDateTime, QString>> order;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it)
        order.append({it.value(), it.key()});
    // Sorted by time, then by purchase key for equal times, so numbering does not depend on hash
    // order.
    std::sort(order.begin(), order.end());
    QHash<QString, QString> numbers;
    QHash<QDate, int> perDay;
    for (const auto &[when, purchase] : std::as_const(order))
        numbers.insert(purchase, DemoKeys::purchaseNumber(when.date(), ++perDay[when.date()]));
    for (PurchaseLine &l : lines)
        l.docNum = numbers.value(l.purchase);
}

// Builds the twelve seeded lines and numbers their purchases. userId becomes the reply and stock
// person wherever one is set.
void fill(PurchaseState &state, const QString &userId)
{
    state.userId = userId;
    const QDateTime now = QDateTime::currentDateTime();
    struct Seed
    {
        const char16_t *part, *partNo, *car, *wish, *quality, *note, *inPrice, *rate;
        int num, odstat, odday, status, stock, hoursAgo;
        const char16_t *refusal;
    };
    // Fields in Seed order; status 1 pending, 2 refused, 4 accepted; stock 0 for lines not
    // accepted; refusal text only on refused lines; hoursAgo sets the send time.
    const Seed seeds[] = {
        {u"前保险杠", u"QV-BP-10231", u"大众朗逸 2019款 1.5L 自动舒适版", u"需原厂件，带安装孔", u"原厂", u"原厂包装",
         u"860", u"0.05", 1, 0, 0, 1, 0, 3, u""},
        {u"左前大灯总成", u"QV-HL-20417", u"大众朗逸 2019款 1.5L 自动舒适版", u"LED款", u"OEM", u"品牌件", u"1250",
         u"0.08", 1, 1, 5, 1, 0, 5, u""},
        {u"刹车片(前)", u"QV-BK-33108", u"丰田凯美瑞 2018款 2.5G 豪华版", u"", u"国产", u"陶瓷配方", u"185", u"0", 2, 0,
         0, 1, 0, 20, u""},
        {u"机油滤清器", u"QV-OF-00871", u"丰田凯美瑞 2018款 2.5G 豪华版", u"", u"原厂", u"", u"48", u"0", 4, 0, 0, 1, 0,
         22, u""},
        {u"空调滤芯", u"QV-AF-01233", u"本田雅阁 2020款 260TURBO 精英版", u"活性炭", u"国产", u"", u"65", u"0", 2, 0, 0,
         2, 0, 30, u"没有货"},
        {u"雨刮片", u"QV-WB-00452", u"本田雅阁 2020款 260TURBO 精英版", u"", u"OEM", u"无骨", u"120", u"0.1", 1, 0, 0,
         2, 0, 40, u"价格不合适"},
        {u"水箱", u"QV-RD-05521", u"大众朗逸 2019款 1.5L 自动舒适版", u"", u"原厂", u"", u"980", u"0.05", 1, 0, 0, 4, 1,
         26, u""},
        {u"节温器", u"QV-TS-02210", u"丰田凯美瑞 2018款 2.5G 豪华版", u"", u"原厂", u"", u"260", u"0", 1, 1, 3, 4, 1,
         28, u""},
        {u"火花塞", u"QV-SP-00913", u"本田雅阁 2020款 260TURBO 精英版", u"", u"原厂", u"铱金", u"75", u"0", 4, 0, 0, 4,
         2, 50, u""},
        {u"发电机皮带", u"QV-BT-03374", u"大众朗逸 2019款 1.5L 自动舒适版", u"", u"OEM", u"", u"140", u"0", 1, 0, 0, 4,
         3, 70, u""},
        {u"左后视镜", u"QV-MR-07781", u"丰田凯美瑞 2018款 2.5G 豪华版", u"电动折叠", u"原厂", u"", u"720", u"0.05", 1,
         0, 0, 4, 4, 120, u""},
        {u"减震器(后)", u"QV-SA-04456", u"本田雅阁 2020款 260TURBO 精英版", u"", u"国产", u"", u"430", u"0", 2, 0, 0, 4,
         5, 130, u""},
    };
    int n = 0;
    for (const Seed &s : seeds) {
        ++n;
        PurchaseLine l;
        const QString tag = QString::fromUtf16(s.partNo);
        l.id = key(u"line/"_s + tag);
        l.dstb = key(u"dstb/"_s + tag);
        l.partLine = key(u"part/"_s + tag);
        l.enquiryPart = key(u"enquiry-part/"_s + tag);
        // Two lines in a row share a purchase: n = 1 and 2 give purchase 1, n = 3 and 4 give
        // purchase 2.
        l.purchase = key(u"purchase/"_s + QString::number((n + 1) / 2));
        // The buyer who ordered: a person the conversations know, the same for both lines of a purchase
        // and for two purchases in a row, so that one buyer has two purchase conversations.
        const QList<DemoPeople::Buyer> &buyers = DemoPeople::buyers();
        const int purchase = (n + 1) / 2;
        // Purchases 1 and 2 use buyer index 1, purchases 3 and 4 use index 2, and so on, wrapping
        // at the end of the buyer list.
        l.buyerUser = buyers.at(((purchase + 1) / 2) % buyers.size()).userKey();
        // hoursAgo = 3 puts the line three hours before now.
        l.sent = now.addSecs(-3600 * s.hoursAgo);
        // The buyers' cars the vehicles area knows, by the buyer's words for them.
        for (const DemoVin::BuyerCar &car : DemoVin::BuyerCars()) {
            if (car.description == QStringView(s.car)) {
                const DemoVin::EnquiryVehicle vehicle = DemoVin::VehicleOf(car, 0);
                l.carName = vehicle.carName;
                l.carId = vehicle.carId;
                l.vin = car.vin;
            }
        }
        l.partNo = tag;
        l.partName = QString::fromUtf16(s.part);
        l.wish = QString::fromUtf16(s.wish);
        l.quality = QString::fromUtf16(s.quality) == u"原厂"_s  ? Original
                    : QString::fromUtf16(s.quality) == u"OEM"_s ? Oem
                                                                : Domestic;
        l.qualityNote = QString::fromUtf16(s.note);
        l.inPrice = money(s.inPrice);
        l.rate = money(s.rate);
        // Discounted price: in price 860 with rate 0.05 gives 860 × 0.95 = 817.
        l.price = Currency::fromDouble(l.inPrice.toDouble() * (1 - l.rate.toDouble()));
        l.num = s.num;
        // A line with odstat set is one that can wait; the others ask for quick delivery.
        l.remark = s.odstat ? u"可等几天"_s : u"尽快发货"_s;
        l.odstat = s.odstat;
        l.odday = s.odday;
        l.status = s.status;
        l.stock = s.stock;
        l.refusal = QString::fromUtf16(s.refusal);
        // Only answered lines (refused or accepted) get a reply: odd n names the demo user, even n
        // leaves it empty, and the reply comes 30 minutes after sending.
        if (l.status > 1) {
            l.replyMan = n % 2 ? userId : QString(); // empty: the platform answered for the supplier
            l.replyTime = l.sent.addSecs(1800);
        }
        // Lines past "waiting" get a stock person and a time two hours after sending; waiting
        // lines have neither.
        if (l.stock > 1) {
            l.stockMan = userId;
            l.stockTime = l.sent.addSecs(7200);
        }
        // Position alternates by line, and a description is set on every line whose n is not a
        // multiple of 3.
        l.configuration = {{u"位置"_s, n % 2 ? u"左前"_s : u"右前"_s}};
        l.description = n % 3 ? u"与旧件对比确认"_s : QString();
        state.lines << l;
    }
    // Run after all lines exist, so each purchase is numbered by its earliest line.
    numberPurchases(state.lines);
}

// Column order must match commonValues one for one; both list 20 entries.
QList<RemoteField> commonFields()
{
    return {{u"DatarowId"_s, FieldType::Text, 36},  {u"DocEntry"_s, FieldType::Text, 36},
            {u"InqPartID"_s, FieldType::Text, 36},  {u"PurchaseID"_s, FieldType::Text, 36},
            {u"DocNum"_s, FieldType::Text, 20},     {u"ChatGUID"_s, FieldType::Text, 36},
            {u"CreMan"_s, FieldType::Text, 36},     {u"carname"_s, FieldType::Text, 100},
            {u"CarID"_s, FieldType::Text, 36},      {u"CarType"_s, FieldType::Integer, 0},
            {u"VIN"_s, FieldType::Text, 17},        {u"PartNO"_s, FieldType::Text, 30},
            {u"QVPartName"_s, FieldType::Text, 50}, {u"CGRemark"_s, FieldType::Text, 200},
            {u"Quality"_s, FieldType::Text, 36},    {u"num"_s, FieldType::Integer, 0},
            {u"odday"_s, FieldType::Integer, 0},    {u"carimg"_s, FieldType::Boolean, 0},
            {u"partimg"_s, FieldType::Boolean, 0},  {u"sele"_s, FieldType::Boolean, 0}};
}

QVariantList commonValues(const PurchaseLine &l, const FakePictures &pictures)
{
    // CarType is always 0. The car picture flag looks at the purchase document, the part picture
    // flag at the purchase part or the enquiry part, and sele always starts false.
    return {l.id,
            l.partLine,
            l.enquiryPart,
            l.purchase,
            l.docNum,
            key(u"chat/"_s + l.purchase),
            l.buyerUser,
            l.carName,
            l.carId,
            0,
            l.vin,
            l.partNo,
            l.partName,
            l.wish,
            l.quality,
            l.num,
            l.odday,
            pictures.hasAny(l.purchase),
            pictures.hasAny(l.partLine) || pictures.hasAny(l.enquiryPart),
            false};
}

bool matches(const PurchaseLine &l, const FakeRequest &request, const QDateTime &when)
{
    // Car and part filters are substring matches; an empty filter lets every line through.
    const QString car = request.paramsValue(u"CarName"_s);
    const QString part = request.paramsValue(u"QVPartName"_s);
    if (!car.isEmpty() && !l.carName.contains(car))
        return false;
    if (!part.isEmpty() && !l.partName.contains(part))
        return false;
    // From is inclusive and to is exclusive; an absent or unparseable date drops that bound, and
    // equal from and to match nothing.
    const QDate from = QDate::fromString(request.paramsValue(u"DtpF"_s), u"yyyy-MM-dd"_s);
    const QDate to = QDate::fromString(request.paramsValue(u"DtpE"_s), u"yyyy-MM-dd"_s);
    if (from.isValid() && when.date() < from)
        return false;
    if (to.isValid() && when.date() >= to)
        return false;
    return true;
}

// Reply of four tables: the lines, a fixed list of two people, the configuration of the shown
// lines, and their non-empty descriptions. The last two are keyed by enquiry part.
RemoteValue sideTables(const RemoteDataSet &lines, const QList<const PurchaseLine *> &shown, const QString &userId)
{
    QList<QVariantList> users{{userId, u"陈丽"_s}, {key(u"staff/wang"_s), u"王强"_s}};
    QList<QVariantList> config, descriptions;
    for (const PurchaseLine *l : shown) {
        for (const auto &[name, value] : l->configuration)
            config.append({l->enquiryPart, name, value});
        if (!l->description.isEmpty())
            descriptions.append({l->enquiryPart, l->description});
    }
    return FakeReplies::dataSets(
        {lines, FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}, {u"ShowName"_s, FieldType::Text, 20}}, users),
         FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                             {u"Name"_s, FieldType::Text, 20},
                             {u"Value"_s, FieldType::Text, 50}},
                            config),
         FakeReplies::table({{u"InqPartID"_s, FieldType::Text, 36}, {u"Remark"_s, FieldType::Text, 200}},
                            descriptions)});
}

// Lines of one answer status, filtered on their send time.
RemoteValue purchaseList(PurchaseState &state, const FakeRequest &request)
{
    QList<RemoteField> fields = commonFields();
    // These extra columns must stay in the order of the values appended below.
    fields << RemoteField{u"DstbID"_s, FieldType::Text, 36} << RemoteField{u"SendTime"_s, FieldType::DateTime, 0}
           << RemoteField{u"QltBak"_s, FieldType::Text, 50} << RemoteField{u"InPrice"_s, FieldType::Currency, 0}
           << RemoteField{u"DsctRate"_s, FieldType::Currency, 0} << RemoteField{u"Price"_s, FieldType::Currency, 0}
           << RemoteField{u"remark"_s, FieldType::Text, 100} << RemoteField{u"odstat"_s, FieldType::Text, 2}
           << RemoteField{u"spprice"_s, FieldType::Currency, 0} << RemoteField{u"SpRemark"_s, FieldType::Text, 50}
           << RemoteField{u"SPReplyMan"_s, FieldType::Text, 36}
           << RemoteField{u"SpReplyTime"_s, FieldType::DateTime, 0};
    // A missing or non-numeric Spstatus2 gives 0, which no line has, so the list comes back empty.
    const int status = request.paramsValue(u"Spstatus2"_s).toInt();
    QList<QVariantList> rows;
    QList<const PurchaseLine *> shown;
    for (const PurchaseLine &l : std::as_const(state.lines)) {
        if (l.status != status || !matches(l, request, l.sent))
            continue;
        QVariantList row = commonValues(l, *state.pictures);
        row << l.dstb << l.sent << l.qualityNote << QVariant::fromValue(l.inPrice) << QVariant::fromValue(l.rate)
            << QVariant::fromValue(l.price) << l.remark << QString::number(l.odstat)
            << QVariant::fromValue(l.counterPrice) << l.refusal << l.replyMan
            << (l.replyTime.isValid() ? QVariant(l.replyTime) : QVariant());
        rows << row;
        shown << &l;
    }
    return sideTables(FakeReplies::table(fields, rows), shown, state.userId);
}

// Accepted lines of one stock state, filtered on their reply time rather than their send time.
RemoteValue stockList(PurchaseState &state, const FakeRequest &request)
{
    QList<RemoteField> fields = commonFields();
    fields << RemoteField{u"kadate"_s, FieldType::DateTime, 0} << RemoteField{u"qltbak"_s, FieldType::Text, 50}
           << RemoteField{u"KPrice"_s, FieldType::Currency, 0} << RemoteField{u"KRate"_s, FieldType::Currency, 0}
           << RemoteField{u"KRtPric"_s, FieldType::Currency, 0} << RemoteField{u"KRtMny"_s, FieldType::Currency, 0}
           << RemoteField{u"KPriceBak"_s, FieldType::Text, 100} << RemoteField{u"StockMan"_s, FieldType::Text, 36}
           << RemoteField{u"StockDate"_s, FieldType::DateTime, 0};
    const int stock = request.paramsValue(u"spstatus"_s).toInt();
    QList<QVariantList> rows;
    QList<const PurchaseLine *> shown;
    for (const PurchaseLine &l : std::as_const(state.lines)) {
        if (l.status != 4 || l.stock != stock || !matches(l, request, l.replyTime))
            continue;
        QVariantList row = commonValues(l, *state.pictures);
        row << l.replyTime << l.qualityNote << QVariant::fromValue(l.inPrice) << QVariant::fromValue(l.rate)
            << QVariant::fromValue(l.price) << QVariant::fromValue(Currency::fromDouble(l.price.toDouble() * l.num))
            << l.remark << l.stockMan << (l.stockTime.isValid() ? QVariant(l.stockTime) : QVariant());
        rows << row;
        shown << &l;
    }
    return sideTables(FakeReplies::table(fields, rows), shown, state.userId);
}

// Accepts or refuses pending lines named by DatarowID1 up to DatarowID<ItemCount>; Sel "1" accepts
// and any other value refuses.
RemoteValue decide(PurchaseState &state, const FakeRequest &request)
{
    const bool accept = request.paramsValue(u"Sel"_s) == u"1"_s;
    const int count = request.paramsValue(u"ItemCount"_s).toInt();
    if (count <= 0)
        return FakeReplies::refusal(u"没有选择配件"_s);
    // At most 1000 line keys are read, however large ItemCount is.
    for (int i = 1; i <= count && i <= 1000; ++i) {
        const QString id = request.paramsValue(u"DatarowID"_s + QString::number(i));
        for (PurchaseLine &l : state.lines) {
            // A decision sent twice changes nothing the second time.
            if (l.id != id || l.status != 1)
                continue;
            // An accepted line enters stock state 1 (waiting); a refused one gets stock 0 and the
            // request's remark as its refusal.
            l.status = accept ? 4 : 2;
            l.stock = accept ? 1 : 0;
            l.refusal = accept ? QString() : request.paramsValue(u"Remark"_s);
            // A missing or unparseable price leaves a default Currency as the counter price.
            l.counterPrice = Currency::fromString(request.paramsValue(u"price"_s)).value_or(Currency());
            // The order days change only on acceptance with a positive day count; otherwise the
            // seeded values stay.
            if (accept && request.paramsValue(u"odday"_s).toInt() > 0) {
                l.odstat = 1;
                l.odday = request.paramsValue(u"odday"_s).toInt();
            }
            l.replyMan = state.userId;
            l.replyTime = QDateTime::currentDateTime();
        }
    }
    // Reports success even when none of the keys matched a pending line.
    return FakeReplies::result(true);
}

// Moves accepted lines one stock state on, from 1 to 2 or from 2 to 3, reading keys DatarowId1 up
// to DatarowId<count>.
RemoteValue advance(PurchaseState &state, const FakeRequest &request)
{
    const int from = request.paramsValue(u"spstock"_s).toInt();
    const int count = request.paramsValue(u"count"_s).toInt();
    // Any other starting state is refused, so this call never moves a line into states 4 or 5.
    if ((from != 1 && from != 2) || count <= 0)
        return FakeReplies::refusal(u"状态不能变更"_s);
    for (int i = 1; i <= count && i <= 1000; ++i) {
        const QString id = request.paramsValue(u"DatarowId"_s + QString::number(i));
        for (PurchaseLine &l : state.lines) {
            // Only a line still in the state the client saw moves on: a repeated call moves nothing.
            if (l.id != id || l.status != 4 || l.stock != from)
                continue;
            // Records who moved the line and when, and the stock list shows both.
            l.stock = from + 1;
            l.stockMan = state.userId;
            l.stockTime = QDateTime::currentDateTime();
        }
    }
    return FakeReplies::result(true);
}

} // namespace

void installDemoPurchase(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    auto state = std::make_shared<PurchaseState>();
    state->pictures = demo->pictures;
    fill(*state, u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s); // the demo user
    // A purchase document and a purchase line with pictures of the buyer.
    const PurchaseLine &first = state->lines.first();
    seedDemoPicture(*demo->pictures, first.purchase, u"CDC5F116-B5DA-4678-90D2-3211E4CB7A3F"_s, u"采购单"_s,
                    u"采购单据照片"_s, 0, key(u"buyer"_s), 30);
    seedDemoPicture(*demo->pictures, first.partLine, u"75F5D7F9-5094-4406-BB0A-FC49E898666D"_s, u"破损部位"_s,
                    u"请按此图发货"_s, 0, key(u"buyer"_s), 300);
    seedDemoPicture(*demo->pictures, first.enquiryPart, u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"询价旧件"_s,
                    QString(), 0, key(u"buyer"_s), 120);

    const FakeRoute business = FakeRoute::business(u"GetPurchaseKCPriceSP"_s);
    // Wraps a handler so that each call holds the state's lock; each handler keeps a reference to
    // the state, so the state lives as long as the handlers do.
    const auto locked = [state](RemoteValue (*handler)(PurchaseState &, const FakeRequest &)) {
        return [state, handler](const FakeRequest &request) {
            QMutexLocker lock(&state->lock);
            return handler(*state, request);
        };
    };
    // DataAction 1 lists by answer status, 2 accepts or refuses, 4 lists by stock state, and 3
    // moves lines on.
    server.setHandler(business.where(u"DataAction"_s, u"1"_s), locked(&purchaseList));
    server.setHandler(business.where(u"DataAction"_s, u"2"_s), locked(&decide));
    server.setHandler(business.where(u"DataAction"_s, u"4"_s), locked(&stockList));
    server.setHandler(business.where(u"DataAction"_s, u"3"_s), locked(&advance));
}
