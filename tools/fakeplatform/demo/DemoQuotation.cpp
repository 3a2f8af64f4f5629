// Demo area "quotation": the part lines of buyers' enquiries assigned to the demo user for pricing,
// served through "GetEnquiryInputPriceSP": the supplier key (11), the pending list (2), a line's
// prices (6), the check that an assignment is still the user's (14), the count of assignments
// newer than the list (9) and the price writes (4: add, change, delete). One more line is assigned
// a little while after the server starts, so the workbench's new-assignment notice can be seen.
//
// "GetEndEnquiryPriceSP" ends the work on lines: finishing one or several (1), declaring one
// impossible to quote (2) and pausing several (3). Ended lines leave the pending list; an enquiry
// whose lines have all ended is reported back, so that the buyer can be told.

#include "DemoPlatform.h"
#include "QuotationTables.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <list>

using namespace Qt::StringLiterals;

namespace {

const QString Assigned = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s;
const QString VoidPrice = u"63A1E583-7503-4465-947F-1592AA1FA87D"_s;
const QString ValidPrice = u"1C6B0E59-8F3A-4D27-9B45-6E2D8A7C0F13"_s;
const QString OrdinaryInvoice = u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s;
const QString VatInvoice = u"BF90CC6F-1D4D-4713-9442-F41A065B8918"_s;
const QString NoInvoice = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C"_s;
const QString Original = u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s;
const QString Oem = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
const QString Domestic = u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s;
const QString Used = u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s;

// Stable keys made from readable names, so that every start serves the same records.
QString key(const QString &name)
{
    static const QUuid space(u"5E0C2A71-9B3D-4C86-A1F4-7D2B9E6C0A35"_s);
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toUpper();
}

struct DemoPrice
{
    QString id;
    QString partNo;
    Currency inPrice;
    Currency discount;
    Currency price;    // the platform price
    Currency outPrice; // the sale price the buyer sees
    int validDays = 30;
    int ordered = 0;
    int orderDays = 0;
    QString quality;
    QString qualityNote;
    QString remark;
    QString status;
};

struct DemoEnquiry
{
    QString id;
    QString docNum;
    QString carId;
    int carOrigin = 0; // 0: a type of the platform's catalogue
    QString vin;
    QString carName;
    QString buyerCorp;
    QString buyerUser;
    QString billType;
};

// Where a line stands for the demo user.
enum class LineState { Pending, Finished, NotQuotable, Paused };

struct DemoLine
{
    QString owner;      // the user it was distributed to; empty: the demo's own seeded lines
    QString assignment; // "DatarowID"
    LineState state = LineState::Pending;
    QString noPriceReason;
    QString partLine; // "DocEntry"
    const DemoEnquiry *enquiry = nullptr;
    QString partName;
    QString platformNo;
    QString customerNo;
    QString description;
    int quantity = 1;
    QString wish;
    QDateTime assigned;
    QString remark;
    QList<std::pair<QString, QString>> configuration;
    bool partPictures = false;
    QList<DemoPrice> prices;
};

struct QuotationState
{
    QString supplierId;
    QString userId;
    QList<DemoEnquiry> enquiries;
    QList<DemoLine> lines;
    QSet<QString> vehiclePictures; // enquiry keys
    std::shared_ptr<FakePictures> pictures;
    // Enquiries of lines handed out by the distribution area (a list: lines point into it).
    std::list<DemoEnquiry> distributedEnquiries;
    std::weak_ptr<DemoState> demo;
};

int livePrices(const DemoLine &line)
{
    int count = 0;
    for (const DemoPrice &price : line.prices)
        count += price.status != VoidPrice ? 1 : 0;
    return count;
}

QList<const DemoLine *> visibleLines(const QuotationState &state, const QDateTime &now, const QString &user)
{
    QList<const DemoLine *> lines;
    for (const DemoLine &line : state.lines) {
        if (line.assigned <= now && line.state == LineState::Pending && (line.owner.isEmpty() || line.owner == user))
            lines << &line;
    }
    return lines;
}

DemoLine *lineByAssignment(QuotationState &state, const QString &assignment)
{
    for (DemoLine &line : state.lines) {
        if (!assignment.isEmpty() && line.assignment == assignment)
            return &line;
    }
    return nullptr;
}

DemoPrice *priceById(QuotationState &state, const QString &id)
{
    for (DemoLine &line : state.lines) {
        for (DemoPrice &price : line.prices) {
            if (!id.isEmpty() && price.id == id)
                return &price;
        }
    }
    return nullptr;
}

bool isPending(const DemoLine &line)
{
    return line.state == LineState::Pending && line.assigned <= QDateTime::currentDateTime();
}

// The platform price of a seeded price: the price entered less the discount, to the cent.
Currency discounted(Currency inPrice, Currency discount)
{
    const qint64 units = inPrice.units() * (1000000 - discount.units()) / 1000000;
    return Currency::fromUnits((units + 50) / 100 * 100);
}

RemoteValue pendingList(const QuotationState &state, const QString &user)
{
    const QList<const DemoLine *> lines = visibleLines(state, QDateTime::currentDateTime(), user);
    RemoteDataSetBuilder list(QuotationTables::lineFields());
    RemoteDataSetBuilder config(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    RemoteDataSetBuilder newest({{u"MaxCredate"_s, FieldType::DateTime, 0}});
    RemoteDataSetBuilder vehiclePictures({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder partPictures({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder prices({{u"DstrID"_s, FieldType::Text, 36}, {u"PrcNum"_s, FieldType::Integer, 0}});
    QDateTime latest;
    QSet<QString> enquiries;
    for (const DemoLine *line : lines) {
        const DemoEnquiry &e = *line->enquiry;
        list.appendRow({line->assignment,
                        line->partLine,
                        e.id,
                        e.carId,
                        e.carOrigin,
                        e.vin,
                        e.carName,
                        line->partName,
                        line->platformNo,
                        line->customerNo,
                        line->description,
                        line->quantity,
                        line->wish,
                        line->assigned,
                        Assigned,
                        line->remark,
                        e.billType,
                        1.0,
                        key(u"chat/"_s + e.id),
                        e.id,
                        e.docNum,
                        e.buyerCorp,
                        e.buyerUser,
                        key(u"qvpart/"_s + line->platformNo),
                        false,
                        false,
                        0,
                        false});
        for (const auto &[name, value] : line->configuration)
            config.appendRow({line->partLine, name, value});
        if (!latest.isValid() || line->assigned > latest)
            latest = line->assigned;
        if ((state.vehiclePictures.contains(e.id) || state.pictures->hasAny(e.id)) && !enquiries.contains(e.id)) {
            enquiries.insert(e.id);
            vehiclePictures.appendRow({e.id});
        }
        if (line->partPictures || state.pictures->hasAny(line->partLine))
            partPictures.appendRow({line->partLine});
        if (const int count = livePrices(*line))
            prices.appendRow({line->assignment, count});
    }
    newest.appendRow({latest.isValid() ? QVariant(latest) : QVariant()});
    return FakeReplies::dataSets({list.finish(), config.finish(), newest.finish(), vehiclePictures.finish(),
                                  partPictures.finish(), prices.finish()});
}

RemoteValue linePrices(const QuotationState &state, const QString &assignment)
{
    RemoteDataSetBuilder table(QuotationTables::priceFields());
    for (const DemoLine &line : state.lines) {
        if (line.assignment != assignment)
            continue;
        for (const DemoPrice &p : line.prices) {
            table.appendRow({p.id, p.partNo, QVariant::fromValue(p.inPrice), QVariant::fromValue(p.discount),
                             QVariant::fromValue(p.price), p.validDays, p.ordered, p.orderDays, p.quality,
                             p.qualityNote, p.remark, p.status});
        }
    }
    return FakeReplies::dataSets({table.finish()});
}

RemoteValue stillAssigned(const QuotationState &state, const QString &assignment, const QString &user)
{
    RemoteDataSetBuilder table({{u"DatarowID"_s, FieldType::Text, 36}, {u"Status"_s, FieldType::Text, 36}});
    for (const DemoLine *line : visibleLines(state, QDateTime::currentDateTime(), user)) {
        if (line->assignment == assignment)
            table.appendRow({line->assignment, Assigned});
    }
    return FakeReplies::dataSets({table.finish()});
}

RemoteValue newAssignments(const QuotationState &state, const QString &since, const QString &user)
{
    QDateTime after = QDateTime::fromString(since, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    if (!after.isValid())
        after = QDateTime::fromString(since, u"yyyy-MM-dd HH:mm:ss"_s);
    int count = 0;
    for (const DemoLine *line : visibleLines(state, QDateTime::currentDateTime(), user)) {
        if (!after.isValid() || line->assigned > after)
            ++count;
    }
    RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder counts({{u"newnum"_s, FieldType::Integer, 0}});
    counts.appendRow({count});
    return FakeReplies::dataSets({none.finish(), counts.finish()});
}

DemoPrice price(const QString &name, const QString &partNo, const char16_t *inPrice, const char16_t *discount,
                const QString &quality, const QString &note, const QString &remark, const QString &status = ValidPrice)
{
    DemoPrice p;
    p.id = key(u"price/"_s + name);
    p.partNo = partNo;
    p.inPrice = Currency::fromString(inPrice).value_or(Currency());
    p.discount = Currency::fromString(discount).value_or(Currency());
    p.price = discounted(p.inPrice, p.discount);
    p.quality = quality;
    p.qualityNote = note;
    p.remark = remark;
    p.status = status;
    return p;
}

void fill(QuotationState &state, const QString &corpGUID)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    state.supplierId = key(u"supplier/"_s + corpGUID);

    auto enquiry = [](const QString &docNum, const QString &vin, const QString &carName, int origin,
                      const QString &buyer, const QString &billType) {
        DemoEnquiry e;
        e.id = key(u"enquiry/"_s + docNum);
        e.docNum = docNum;
        e.carId = key(u"cartype/"_s + carName);
        e.carOrigin = origin;
        e.vin = vin;
        e.carName = carName;
        e.buyerCorp = key(u"buyer/"_s + buyer);
        e.buyerUser = key(u"buyer-user/"_s + buyer);
        e.billType = billType;
        return e;
    };
    state.enquiries = {
        enquiry(u"XJ20240615-0012"_s, u"LSVNV2182K2123456"_s, u"大众朗逸 2019款 1.5L 自动舒适版"_s, 0,
                u"佛山市顺德区金盛汽车维修服务有限公司"_s, OrdinaryInvoice),
        enquiry(u"XJ20240615-0019"_s, u"LVGBV51E6JG012345"_s, u"丰田凯美瑞 2018款 2.5G 豪华版"_s, 0,
                u"广州市白云区鸿运汽车修理厂"_s, VatInvoice),
        enquiry(u"XJ20240616-0003"_s, u"LHGCV1658L8034567"_s, u"本田雅阁 2020款 260TURBO 精英版"_s, 1,
                u"东莞市长安镇顺通汽车服务中心"_s, NoInvoice),
    };
    state.vehiclePictures = {state.enquiries[0].id, state.enquiries[2].id};

    auto line = [&](int enquiryIndex, const QString &name, const QString &platformNo, const QString &customerNo,
                    const QString &description, int quantity, const QString &wish, int minutesAgo) {
        DemoLine l;
        l.enquiry = &state.enquiries[enquiryIndex];
        l.partLine = key(u"partline/"_s + l.enquiry->docNum + u'/' + name);
        l.assignment = key(u"assignment/"_s + l.enquiry->docNum + u'/' + name);
        l.partName = name;
        l.platformNo = platformNo;
        l.customerNo = customerNo;
        l.description = description;
        l.quantity = quantity;
        l.wish = wish;
        l.assigned = today.addSecs(-60 * minutesAgo);
        return l;
    };

    DemoLine bumper =
        line(0, u"前保险杠皮"_s, u"18G807217GRU"_s, u"QBXG-01"_s, u"原车喷漆件，需带雷达孔"_s, 1, Original, 185);
    bumper.partPictures = true;
    bumper.configuration = {{u"雷达孔"_s, u"带4孔"_s}, {u"颜色"_s, u"糖果白"_s}, {u"拖车钩盖"_s, u""_s}};
    DemoLine lamp = line(0, u"左前大灯总成"_s, u"18G941005B"_s, QString(), u"卤素大灯，不带随动转向"_s, 1, Oem, 184);
    lamp.configuration = {{u"灯光类型"_s, u"卤素"_s}, {u"随动转向"_s, u" "_s}, {u"带透镜"_s, u"否"_s}};
    lamp.remark = u"客户急用，请优先报价"_s;
    DemoLine filter = line(0, u"空气滤清器滤芯"_s, u"04E129620"_s, u"KL-2201"_s, QString(), 2, Domestic, 183);
    DemoLine pads = line(0, u"前刹车片"_s, u"5QD698151"_s, u"SCP-F"_s, u"一套四片"_s, 1, Oem, 182);
    pads.prices = {
        price(u"pads-1"_s, u"5QD698151"_s, u"268", u"5", Original, u"原厂盒装"_s, u"现货"_s),
        price(u"pads-2"_s, u"FDB4891"_s, u"128", u"0", Oem, u"菲罗多"_s, u"现货，次日送达"_s),
        price(u"pads-3"_s, u"5QD698151"_s, u"245", u"0", Original, QString(), u"已作废报价"_s, VoidPrice),
    };

    DemoLine oilFilter = line(1, u"机油滤清器"_s, u"90915-YZZE1"_s, u"JL-07"_s, QString(), 4, Original, 96);
    oilFilter.prices = {price(u"oil-1"_s, u"90915-YZZE1"_s, u"38.5", u"0", Original, QString(), u"整箱可优惠"_s)};
    oilFilter.partPictures = true;
    DemoLine mirror = line(1, u"右后视镜总成"_s, u"87910-06C11"_s, QString(), u"带转向灯，电动折叠"_s, 1, Original, 95);
    mirror.configuration = {{u"电动折叠"_s, u"带"_s}, {u"加热功能"_s, u"带"_s}, {u"颜色"_s, u"珍珠白"_s}};
    DemoLine glass = line(1, u"前挡风玻璃"_s, u"56101-06A30"_s, u"DFBL-1"_s, u"带雨量感应器支架"_s, 1, Domestic, 94);
    glass.configuration = {{u"颜色"_s, u"绿色"_s}, {u"雨量感应"_s, u"带"_s}};
    DemoLine radiator = line(1, u"水箱散热器"_s, u"16400-0V120"_s, QString(), u"铝制，自动挡"_s, 1, Oem, 93);

    DemoLine guard = line(2, u"发动机下护板"_s, u"74111-TVA-A00"_s, QString(), QString(), 1, Used, 30);
    guard.partPictures = true;
    DemoLine fender = line(2, u"左前叶子板"_s, u"60261-TVA-A00ZZ"_s, u"YZB-L"_s, u"不带转向灯孔"_s, 1, Oem, 29);
    DemoLine wipers = line(2, u"雨刮片"_s, u"76620-TVA-A01"_s, u"YGP"_s, u"一对，无骨"_s, 2, Domestic, 28);
    // Assigned a minute and a half after the server starts: the workbench's poll announces it.
    DemoLine late = line(2, u"后刹车片"_s, u"43022-TVA-A01"_s, QString(), u"一套四片"_s, 1, Oem, 0);
    late.assigned = today.addSecs(90);

    state.lines = {bumper, lamp, filter, pads, oilFilter, mirror, glass, radiator, guard, fender, wipers, late};
}

// --- Price writes ("GetEnquiryInputPriceSP", "DataAction=4") ------------------------------------

// Reads the price fields of a write; false when an amount or a choice is not one the dialog sends.
bool readPrice(const FakeRequest &request, DemoPrice &price)
{
    const auto amount = [&request](const QString &key) { return Currency::fromString(request.paramsValue(key)); };
    const std::optional<Currency> inPrice = amount(u"InPrice"_s);
    const std::optional<Currency> discount = amount(u"DsctRate"_s);
    const std::optional<Currency> platformPrice = amount(u"Price"_s);
    bool daysOk = false, orderedOk = false, orderDaysOk = false;
    const int days = request.paramsValue(u"EftvTime"_s).toInt(&daysOk);
    const int ordered = request.paramsValue(u"OdStat"_s).toInt(&orderedOk);
    const int orderDays = request.paramsValue(u"ODDay"_s).toInt(&orderDaysOk);
    if (!inPrice || !discount || !platformPrice || inPrice->units() <= 0 || platformPrice->units() < 0 || !daysOk
        || !orderedOk || (ordered != 0 && ordered != 1) || !orderDaysOk || request.paramsValue(u"Quality"_s).isEmpty())
        return false;
    price.inPrice = *inPrice;
    price.discount = *discount;
    price.price = *platformPrice;
    if (const std::optional<Currency> sale = amount(u"OutPrice"_s))
        price.outPrice = *sale;
    price.partNo = request.paramsValue(u"SDocNum"_s);
    price.remark = request.paramsValue(u"Remark"_s);
    price.quality = request.paramsValue(u"Quality"_s);
    price.qualityNote = request.paramsValue(u"QltBak"_s);
    price.validDays = days;
    price.ordered = ordered;
    price.orderDays = ordered ? orderDays : 0;
    return true;
}

RemoteValue writePrice(QuotationState &state, const FakeRequest &request)
{
    const QString kind = request.paramsValue(u"Kind"_s);
    if (kind == u"1"_s) {
        DemoLine *line = lineByAssignment(state, request.paramsValue(u"DstrID"_s));
        if (!line || line->partLine != request.paramsValue(u"DocEntry"_s))
            return FakeReplies::refusal(u"询价配件不存在"_s);
        DemoPrice price;
        price.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        price.status = ValidPrice;
        if (!readPrice(request, price))
            return FakeReplies::refusal(u"价格信息不完整"_s);
        line->prices << price;
        return FakeReplies::result(true);
    }
    DemoPrice *price = priceById(state, request.paramsValue(u"DatarowID"_s));
    if (!price || price->status == VoidPrice)
        return FakeReplies::refusal(u"报价不存在"_s);
    if (kind == u"2"_s) {
        DemoPrice changed = *price;
        if (!readPrice(request, changed))
            return FakeReplies::refusal(u"价格信息不完整"_s);
        *price = changed;
        return FakeReplies::result(true);
    }
    if (kind == u"3"_s) {
        // A deleted price stays on record as void: the workbench never shows or counts it.
        price->status = VoidPrice;
        return FakeReplies::result(true);
    }
    return FakeReplies::refusal(u"未知操作"_s);
}

// --- Ending lines ("GetEndEnquiryPriceSP") ----------------------------------------------------------

// An enquiry is open while a line of it is still to be quoted, by the user or, once paused, by
// whoever gets it next.
bool enquiryOpen(const QuotationState &state, const DemoEnquiry *enquiry)
{
    for (const DemoLine &line : state.lines) {
        if (line.enquiry == enquiry && (line.state == LineState::Pending || line.state == LineState::Paused))
            return true;
    }
    return false;
}

// "Dataset0" of a finish: the enquiries that ended as a whole, with the buyer's user to tell.
RemoteValue endedEnquiries(const QuotationState &state, const QList<const DemoEnquiry *> &enquiries)
{
    RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}, {u"CustInputMan"_s, FieldType::Text, 36}});
    for (const DemoEnquiry *enquiry : enquiries) {
        if (!enquiryOpen(state, enquiry))
            table.appendRow({enquiry->id, enquiry->buyerUser});
    }
    return FakeReplies::dataSets({table.finish()});
}

RemoteValue finishLines(QuotationState &state, const FakeRequest &request)
{
    QList<DemoLine *> lines;
    if (request.paramsValue(u"Kind"_s) == u"0"_s) {
        lines << lineByAssignment(state, request.paramsValue(u"DatarowID"_s));
    } else if (request.paramsValue(u"Kind"_s) == u"1"_s) {
        bool ok = false;
        const int count = request.paramsValue(u"ItemCount"_s).toInt(&ok);
        if (!ok || count < 1)
            return FakeReplies::refusal(u"没有选择配件"_s);
        for (int i = 1; i <= count; ++i)
            lines << lineByAssignment(state, request.paramsValue(u"DatarowID"_s + QString::number(i)));
    } else {
        return FakeReplies::refusal(u"未知操作"_s);
    }
    // All or nothing: every line must still be the user's, and a batch only takes priced lines.
    const bool batch = lines.size() > 1 || request.paramsValue(u"Kind"_s) == u"1"_s;
    for (const DemoLine *line : std::as_const(lines)) {
        if (!line || !isPending(*line) || (batch && livePrices(*line) == 0))
            return FakeReplies::refusal(u"配件状态已发生改变"_s);
    }
    QList<const DemoEnquiry *> enquiries;
    const std::shared_ptr<DemoState> demo = state.demo.lock();
    for (DemoLine *line : std::as_const(lines)) {
        line->state = LineState::Finished;
        if (demo && demo->quoteEnded)
            demo->quoteEnded(line->partLine, true, QString());
        if (!enquiries.contains(line->enquiry))
            enquiries << line->enquiry;
    }
    return endedEnquiries(state, enquiries);
}

RemoteValue notQuotable(QuotationState &state, const FakeRequest &request)
{
    const QString reason = request.paramsValue(u"NoPrcRsn"_s).trimmed();
    if (reason.isEmpty())
        return FakeReplies::refusal(u"请输入无法报价原因"_s);
    RemoteDataSetBuilder table({{u"Msg"_s, FieldType::Text, 10}});
    DemoLine *found = nullptr;
    for (DemoLine &line : state.lines) {
        if (line.partLine == request.paramsValue(u"PartID"_s)
            && line.enquiry->id == request.paramsValue(u"InquiryID"_s))
            found = &line;
    }
    if (!found || !isPending(*found)) {
        table.appendRow({u"-1"_s});
        return FakeReplies::dataSets({table.finish()});
    }
    found->state = LineState::NotQuotable;
    found->noPriceReason = reason;
    if (const std::shared_ptr<DemoState> demo = state.demo.lock(); demo && demo->quoteEnded)
        demo->quoteEnded(found->partLine, false, reason);
    // "1": the enquiry ended with prices on some line; "2": nothing in it could be quoted.
    QString message = u"0"_s;
    if (!enquiryOpen(state, found->enquiry)) {
        message = u"2"_s;
        for (const DemoLine &line : state.lines) {
            if (line.enquiry == found->enquiry && line.state == LineState::Finished)
                message = u"1"_s;
        }
    }
    table.appendRow({message});
    return FakeReplies::dataSets({table.finish()});
}

RemoteValue pauseLines(QuotationState &state, const FakeRequest &request)
{
    bool ok = false;
    const int count = request.paramsValue(u"ItemCount"_s).toInt(&ok);
    if (!ok || count < 1 || request.paramsValue(u"Kind"_s) != u"1"_s)
        return FakeReplies::refusal(u"没有选择配件"_s);
    QList<DemoLine *> lines;
    for (int i = 1; i <= count; ++i) {
        DemoLine *line = lineByAssignment(state, request.paramsValue(u"DatarowID"_s + QString::number(i)));
        if (!line || !isPending(*line))
            return FakeReplies::refusal(u"配件状态已发生改变"_s);
        lines << line;
    }
    // Back to the unassigned pool: gone from the user's list.
    for (DemoLine *line : std::as_const(lines))
        line->state = LineState::Paused;
    return FakeReplies::result(true);
}

} // namespace

void installDemoQuotation(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    auto state = std::make_shared<QuotationState>();
    fill(*state, demo->company.corpGUID);
    state->pictures = demo->pictures;
    state->demo = demo;
    // Lines handed out by the distribution area join the person's workbench at once.
    demo->assignLine = [weak = std::weak_ptr<QuotationState>(state)](const DemoAssignedLine &assigned) {
        const std::shared_ptr<QuotationState> quotation = weak.lock();
        if (!quotation)
            return;
        const DemoEnquiry *enquiry = nullptr;
        for (const DemoEnquiry &e : quotation->distributedEnquiries) {
            if (e.id == assigned.enquiryId)
                enquiry = &e;
        }
        if (!enquiry) {
            DemoEnquiry e;
            e.id = assigned.enquiryId;
            e.docNum = assigned.docNum;
            e.carId = assigned.carId;
            e.carOrigin = assigned.carOrigin;
            e.vin = assigned.vin;
            e.carName = assigned.carName;
            e.buyerCorp = assigned.buyerCorp;
            e.buyerUser = assigned.buyerUser;
            e.billType = assigned.billType;
            quotation->distributedEnquiries.push_back(e);
            enquiry = &quotation->distributedEnquiries.back();
        }
        DemoLine line;
        line.owner = assigned.userAccount;
        line.assignment = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        line.enquiry = enquiry;
        line.partLine = assigned.partLine;
        line.partName = assigned.partName;
        line.platformNo = assigned.platformNo;
        line.customerNo = assigned.customerNo;
        line.description = assigned.description;
        line.quantity = assigned.quantity;
        line.wish = assigned.wish;
        line.configuration = assigned.configuration;
        line.assigned = QDateTime::currentDateTime().addSecs(-1);
        quotation->lines << line;
    };
    // The pictures the list marks, as customers sent them.
    for (const DemoEnquiry &e : state->enquiries) {
        if (state->vehiclePictures.contains(e.id))
            seedDemoPicture(*demo->pictures, e.id, u"A7B00017-BD2A-41D6-B2A6-64C97727B89C"_s, u"车辆外观"_s,
                            u"车主拍摄"_s, 0, e.buyerCorp, 200);
    }
    int hue = 0;
    for (const DemoLine &l : state->lines) {
        if (l.partPictures)
            seedDemoPicture(*demo->pictures, l.partLine, u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, l.partName,
                            u"旧件照片"_s, 0, l.enquiry->buyerCorp, hue += 50);
    }
    const FakeRoute business = FakeRoute::business(u"GetEnquiryInputPriceSP"_s);

    server.setHandler(business.where(u"DataAction"_s, u"11"_s), [state](const FakeRequest &) {
        RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}});
        table.appendRow({state->supplierId});
        return FakeReplies::dataSets({table.finish()});
    });
    server.setHandler(business.where(u"DataAction"_s, u"2"_s),
                      [state](const FakeRequest &request) { return pendingList(*state, request.userAccount); });
    server.setHandler(business.where(u"DataAction"_s, u"6"_s), [state](const FakeRequest &request) {
        return linePrices(*state, request.paramsValue(u"DstrID"_s));
    });
    server.setHandler(business.where(u"DataAction"_s, u"14"_s), [state](const FakeRequest &request) {
        return stillAssigned(*state, request.paramsValue(u"DatarowID"_s), request.userAccount);
    });
    server.setHandler(business.where(u"DataAction"_s, u"9"_s), [state](const FakeRequest &request) {
        return newAssignments(*state, request.paramsValue(u"MaxCredate"_s), request.userAccount);
    });
    server.setHandler(business.where(u"DataAction"_s, u"4"_s),
                      [state](const FakeRequest &request) { return writePrice(*state, request); });

    const FakeRoute ending = FakeRoute::business(u"GetEndEnquiryPriceSP"_s);
    server.setHandler(ending.where(u"DataAction"_s, u"1"_s),
                      [state](const FakeRequest &request) { return finishLines(*state, request); });
    server.setHandler(ending.where(u"DataAction"_s, u"2"_s),
                      [state](const FakeRequest &request) { return notQuotable(*state, request); });
    server.setHandler(ending.where(u"DataAction"_s, u"3"_s),
                      [state](const FakeRequest &request) { return pauseLines(*state, request); });
}
