// Demo area "quotation": the part lines of buyers' enquiries assigned to the demo user for pricing,
// served through "GetEnquiryInputPriceSP": the supplier key (11), the pending list (2), a line's
// prices (6), the check that an assignment is still the user's (14), the count of assignments
// newer than the list (9) and the price writes (4: add, change, delete). One more line is assigned
// a little while after the server starts, so the workbench's new-assignment notice can be seen.
//
// The quoted history (5) lists the lines a quoting person finished or declared impossible to quote
// within a date range; a quoted line's prices and late-entry prices (8) come with it, late-entry
// prices are added, changed and deleted by the same price writes (4) and ended with (1).
//
// "GetEndEnquiryPriceSP" ends the work on lines: finishing one or several (1), declaring one
// impossible to quote (2) and pausing several (3). Ended lines leave the pending list; an enquiry
// whose lines have all ended is reported back, so that the buyer can be told.

#include "DemoKeys.h"
#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"
#include "QuotationTables.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <list>

using namespace Qt::StringLiterals;

namespace {

// Fixed keys that only take part in equality tests and in replies: Assigned is the status of every
// pending row, ValidPrice and VoidPrice mark ordinary prices, the three invoice keys fill an
// enquiry's bill type, and the four choice keys serve both as a line's wish and as a price's
// quality.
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
// States of a quoted line in the history, and of its late-entry prices.
const QString QuotedLine = u"B3E5D7A2-6C14-4F98-A0B1-8E2D4C6F9A13"_s;
const QString NotQuotableLine = u"9A4C2E7B-1D53-4B86-9F20-C7E1A5D3B846"_s;
const QString ClosedLine = u"DF0D4366-84A3-46E3-9FF2-0AD91A957357"_s; // the buyer closed it: no late entry
// OpenLate marks a late-entry price that can still be changed or deleted; FinishedLate marks one
// that finishLateEntry ended, after which writePrice refuses to touch it.
const QString OpenLate = u"42AC2BA1-E924-4DB5-8BBD-84CD9EA64A08"_s;
const QString FinishedLate = u"C81F5A3D-29B7-4E60-8D14-6A0E2F9B7C55"_s;
// Every line's quotedBy defaults to this key, and the history matches "EnqMan" against quotedBy
// exactly, so seeded and newly finished lines appear only when this key is asked for.
const QString DemoUser = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;  // 陈丽, who logs in
const QString OtherUser = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s; // 王芳

// Stable keys made from readable names, so that every start serves the same records.
QString key(const QString &name)
{
    // Every seeded id goes through here with a kind prefix such as "enquiry/", "price/" or
    // "assignment/" before the readable name.
    return DemoKeys::stable(name);
}

// One price offered for a line; the same type holds ordinary prices and late-entry prices, told
// apart by the list that holds them and by status.
struct DemoPrice
{
    QString id;
    QString partNo;
    Currency inPrice;
    Currency discount;
    Currency price;    // the platform price
    // Stays zero in seeded prices; only a write carrying "OutPrice" sets it, and
    // pricesForDistribution falls back to the platform price while it is zero.
    Currency outPrice; // the sale price the buyer sees
    // Seeded prices keep 30; a write replaces it with "EftvTime".
    int validDays = 30;
    // 0 or 1, as readPrice enforces; orderDays is kept only when this is 1 and forced to 0
    // otherwise.
    int ordered = 0;
    int orderDays = 0;
    QString quality;
    QString qualityNote;
    QString remark;
    // One of ValidPrice, VoidPrice, OpenLate or FinishedLate.
    QString status;
    // Set for the prices of quoted lines, for late entries and for new writes; the history sends a
    // null value while it is invalid.
    QDateTime created;
    QDateTime ended; // when its quotation or its late entry was finished
};

// The vehicle, buyer and bill type shared by all part lines of one enquiry; lines point at it
// instead of copying it.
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
    // One of the three invoice keys.
    QString billType;
};

// Where a line stands for the demo user.
enum class LineState { Pending, Finished, NotQuotable, Paused };

// One part line as it travels through a quoting user's hands: pending, then finished, declared not
// quotable or paused; once quoted it also feeds the history.
struct DemoLine
{
    QString owner;      // the user it was distributed to; empty: the demo's own seeded lines
    QString assignment; // "DatarowID"
    // Finished and NotQuotable count as quoted (isQuoted); Paused only takes the line off the list
    // while keeping its enquiry open.
    LineState state = LineState::Pending;
    QString noPriceReason;
    QString partLine; // "DocEntry"
    // Non-owning pointer into QuotationState::enquiries or distributedEnquiries; every use
    // dereferences it unchecked, so each line needs one.
    const DemoEnquiry *enquiry = nullptr;
    QString partName;
    QString platformNo;
    QString customerNo;
    QString description;
    int quantity = 1;
    QString wish;
    // A time still in the future hides the line from the list, the counts and every pending check
    // until it passes; this is how the seeded "late" line is held back.
    QDateTime assigned;
    QString remark;
    // Name and value pairs sent in the configuration dataset under the part line key; an empty
    // value is allowed.
    QList<std::pair<QString, QString>> configuration;
    // True for lines whose old-part pictures are seeded at install; the pictures store is
    // consulted as well.
    bool partPictures = false;
    // Ordinary prices, void ones included, so a deleted price keeps its place.
    QList<DemoPrice> prices;
    // Once quoted: by whom, when, whether the buyer closed it, and the prices added afterwards.
    QString quotedBy = DemoUser;
    // When the line was finished or declared not quotable; the history filters on its date.
    QDateTime quoted;
    bool closed = false;
    QList<DemoPrice> latePrices;
};

// All data of the area, one instance shared by every handler and changed in place by the writes.
struct QuotationState
{
    QString supplierId;
    QString userId;
    QList<DemoEnquiry> enquiries;
    // Seeded lines first, distributed lines appended after; every lookup returns the first match
    // in this order.
    QList<DemoLine> lines;
    // Enquiry ids whose vehicle pictures are marked, on top of any the pictures store holds.
    QSet<QString> vehiclePictures; // enquiry keys
    std::shared_ptr<FakePictures> pictures;
    // Enquiries of lines handed out by the distribution area (a list: lines point into it).
    std::list<DemoEnquiry> distributedEnquiries;
    // Reached only to call quoteEnded; once the demo state is gone, ending lines simply skips that
    // call.
    std::weak_ptr<DemoState> demo;
};

// Counts ordinary prices that are not void; late-entry prices never count. The seeded pads line
// has three prices, one void, so it gives 2.
int livePrices(const DemoLine &line)
{
    int count = 0;
    for (const DemoPrice &price : line.prices)
        count += price.status != VoidPrice ? 1 : 0;
    return count;
}

// A line is visible when its assignment time has come, it is still pending and it is either seeded
// (no owner) or owned by this user; order follows state.lines.
QList<const DemoLine *> visibleLines(const QuotationState &state, const QDateTime &now, const QString &user)
{
    QList<const DemoLine *> lines;
    for (const DemoLine &line : state.lines) {
        if (line.assigned <= now && line.state == LineState::Pending && (line.owner.isEmpty() || line.owner == user))
            lines << &line;
    }
    return lines;
}

// An empty key never matches, so a missing parameter yields null and the callers refuse.
DemoLine *lineByAssignment(QuotationState &state, const QString &assignment)
{
    for (DemoLine &line : state.lines) {
        if (!assignment.isEmpty() && line.assignment == assignment)
            return &line;
    }
    return nullptr;
}

// Searches both price lists of every line, so ids from the pending price list and from the
// history's late table both reach change and delete.
DemoPrice *priceById(QuotationState &state, const QString &id)
{
    for (DemoLine &line : state.lines) {
        for (QList<DemoPrice> *prices : {&line.prices, &line.latePrices}) {
            for (DemoPrice &price : *prices) {
                if (!id.isEmpty() && price.id == id)
                    return &price;
            }
        }
    }
    return nullptr;
}

// Paused is not quoted: such a line takes neither ordinary nor late-entry prices.
bool isQuoted(const DemoLine &line)
{
    return line.state == LineState::Finished || line.state == LineState::NotQuotable;
}

// Unlike visibleLines, the owner is not checked here; only state and assignment time count.
bool isPending(const DemoLine &line)
{
    return line.state == LineState::Pending && line.assigned <= QDateTime::currentDateTime();
}

// The platform price of a seeded price: the price entered less the discount, to the cent.
Currency discounted(Currency inPrice, Currency discount)
{
    // The discount is taken per 1000000 units; with four-decimal units, as rounding to 100 units
    // for a cent implies, pads-1 at 268 less 5 gives 2680000 × 950000 / 1000000 = 2546000 units,
    // that is 254.60.
    const qint64 units = inPrice.units() * (1000000 - discount.units()) / 1000000;
    // Adding 50 before the integer division rounds a positive amount half up to a multiple of 100
    // units: 2546049 becomes 2546000 and 2546050 becomes 2546100.
    return Currency::fromUnits((units + 50) / 100 * 100);
}

// Builds six datasets in one pass over the visible lines: the lines, their configurations, the
// newest assignment time, the enquiries with vehicle pictures, the lines with part pictures and
// the live price counts.
RemoteValue pendingList(const QuotationState &state, const QString &user)
{
    // One snapshot of the visible lines feeds all six datasets, so they agree with each other.
    const QList<const DemoLine *> lines = visibleLines(state, QDateTime::currentDateTime(), user);
    RemoteDataSetBuilder list(QuotationTables::lineFields());
    RemoteDataSetBuilder config(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    RemoteDataSetBuilder newest({{u"MaxCredate"_s, FieldType::DateTime, 0}});
    RemoteDataSetBuilder vehiclePictures({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder partPictures({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder prices({{u"DstrID"_s, FieldType::Text, 36}, {u"PrcNum"_s, FieldType::Integer, 0}});
    QDateTime latest;
    // Lines of one enquiry share its vehicle picture, so this set lets each enquiry's row appear
    // only once.
    QSet<QString> enquiries;
    for (const DemoLine *line : lines) {
        const DemoEnquiry &e = *line->enquiry;
        // The chat key comes from the enquiry id and the part key from the platform number; the
        // trailing constants are the same for every row.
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
        // The newest assignment among visible lines: with the seeded data it is the wipers line
        // (28 minutes before start) until "late" appears 90 seconds after start, and any
        // distributed line, stamped a second before now, beats both.
        if (!latest.isValid() || line->assigned > latest)
            latest = line->assigned;
        if ((state.vehiclePictures.contains(e.id) || state.pictures->hasAny(e.id)) && !enquiries.contains(e.id)) {
            enquiries.insert(e.id);
            vehiclePictures.appendRow({e.id});
        }
        // No deduplication here: each visible line adds at most one row under its own part line
        // key.
        if (line->partPictures || state.pictures->hasAny(line->partLine))
            partPictures.appendRow({line->partLine});
        // Only lines with live prices get a row: pads with 2, oilFilter with 1.
        if (const int count = livePrices(*line))
            prices.appendRow({line->assignment, count});
    }
    // Always exactly one row, null when nothing is visible; its field has the same name as the
    // parameter newAssignments reads.
    newest.appendRow({latest.isValid() ? QVariant(latest) : QVariant()});
    return FakeReplies::dataSets({list.finish(), config.finish(), newest.finish(), vehiclePictures.finish(),
                                  partPictures.finish(), prices.finish()});
}

// Every ordinary price of the matching line, void ones included with their status; late-entry
// prices are not listed, and an unknown key gives an empty table.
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

// One row while the line is still visible to this user; a paused, finished, not-yet-assigned or
// other owner's line gives an empty table.
RemoteValue stillAssigned(const QuotationState &state, const QString &assignment, const QString &user)
{
    RemoteDataSetBuilder table({{u"DatarowID"_s, FieldType::Text, 36}, {u"Status"_s, FieldType::Text, 36}});
    for (const DemoLine *line : visibleLines(state, QDateTime::currentDateTime(), user)) {
        if (line->assignment == assignment)
            table.appendRow({line->assignment, Assigned});
    }
    return FakeReplies::dataSets({table.finish()});
}

// Counts visible lines assigned strictly after "since"; a line stamped exactly at that time is not
// new.
RemoteValue newAssignments(const QuotationState &state, const QString &since, const QString &user)
{
    QDateTime after = QDateTime::fromString(since, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    // Tries the form with milliseconds first, then without; when both fail, after stays invalid
    // and every visible line counts as new.
    if (!after.isValid())
        after = QDateTime::fromString(since, u"yyyy-MM-dd HH:mm:ss"_s);
    int count = 0;
    for (const DemoLine *line : visibleLines(state, QDateTime::currentDateTime(), user)) {
        // With "since" equal to the wipers line's time, nothing counts until the seeded "late"
        // line's time passes, then the count is 1.
        if (!after.isValid() || line->assigned > after)
            ++count;
    }
    // The first dataset is always empty; only its column is declared.
    RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder counts({{u"newnum"_s, FieldType::Integer, 0}});
    counts.appendRow({count});
    return FakeReplies::dataSets({none.finish(), counts.finish()});
}

// Seeded price: the id comes from the name so it is the same on every start, amounts are parsed
// from text with a zero Currency when unparsable, and the platform price is derived by discounted
// rather than given.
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

// Seeds six enquiries and their lines, pending and quoted, with every time counted back from the
// server's start.
void fill(QuotationState &state, const QString &corpGUID)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The start time with milliseconds dropped; every seeded time is an offset from it.
    const QDateTime today(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    state.supplierId = key(u"supplier/"_s + corpGUID);

    // The buyers' cars, as the vehicles area knows them.
    const QList<DemoVin::BuyerCar> &cars = DemoVin::BuyerCars();
    // The buyer is looked up by name; an unknown name leaves both buyer keys empty.
    auto enquiry = [](const QString &docNum, const DemoVin::BuyerCar &car, int origin, const QString &buyer,
                      const QString &billType) {
        const DemoVin::EnquiryVehicle vehicle = DemoVin::VehicleOf(car, origin);
        const DemoPeople::Buyer *from = DemoPeople::buyerNamed(buyer);
        DemoEnquiry e;
        e.id = key(u"enquiry/"_s + docNum);
        e.docNum = docNum;
        e.carId = vehicle.carId;
        e.carOrigin = origin;
        e.vin = car.vin;
        e.carName = vehicle.carName;
        e.buyerCorp = from ? from->corpKey() : QString();
        e.buyerUser = from ? from->userKey() : QString();
        e.billType = billType;
        return e;
    };
    // Lines refer to these by index: 0 to 2 carry pending lines, 3 to 5 the quoted ones.
    state.enquiries = {
        enquiry(DemoKeys::quotationEnquiryNumber(0), cars[0], 0, u"佛山市顺德区金盛汽车维修服务有限公司"_s,
                OrdinaryInvoice),
        enquiry(DemoKeys::quotationEnquiryNumber(1), cars[1], 0, u"广州市白云区鸿运汽车修理厂"_s, VatInvoice),
        enquiry(DemoKeys::quotationEnquiryNumber(2), cars[2], 1, u"东莞市长安镇顺通汽车服务中心"_s, NoInvoice),
        // Earlier enquiries, already quoted: the history page's lines. Each was issued before its
        // first line was quoted (2, 4 and 10 days ago).
        enquiry(DemoKeys::quotationEnquiryNumber(3), cars[0], 0, u"佛山市南海区大沥顺达汽修厂"_s, OrdinaryInvoice),
        enquiry(DemoKeys::quotationEnquiryNumber(4), cars[1], 0, u"广州市番禺区永盛汽车维修中心"_s, NoInvoice),
        enquiry(DemoKeys::quotationEnquiryNumber(5), cars[2], 1, u"东莞市长安镇顺通汽车服务中心"_s, NoInvoice),
    };
    // Enquiries 0 and 2 get vehicle pictures, seeded at install.
    state.vehiclePictures = {state.enquiries[0].id, state.enquiries[2].id};

    // Lines keep a pointer into state.enquiries, so that list must not grow or be replaced once
    // lines are made. Keys come from the enquiry number and the part name; assigned lies
    // minutesAgo minutes before start, 185 giving 3 h 05 min.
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
    // One void price among three: the list shows 2 live prices, and a batch finish accepts the
    // line.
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
    // Ninety seconds after start: until then visibleLines and isPending skip it, after that the
    // new-assignment count includes it.
    late.assigned = today.addSecs(90);

    // Quoted lines, some days ago: prices, late-entry prices in every state, a line that could not
    // be quoted, one the buyer closed, one another colleague quoted and one older than a week.
    auto quoted = [&](int enquiryIndex, const QString &name, const QString &platformNo, const QString &customerNo,
                      const QString &description, const QString &wish, int daysAgo, QList<DemoPrice> prices) {
        DemoLine l = line(enquiryIndex, name, platformNo, customerNo, description, 1, wish, 60 * 24 * daysAgo + 90);
        l.state = LineState::Finished;
        l.quoted = today.addDays(-daysAgo);
        for (DemoPrice &p : prices) {
            p.created = l.quoted.addSecs(-1800);
            p.ended = l.quoted;
        }
        l.prices = prices;
        return l;
    };
    // The late price is created the given hours after quoting; only a FinishedLate one gets an
    // end, 10 minutes after creation.
    auto lateEntry = [](DemoPrice p, const DemoLine &of, int hoursAfter) {
        p.created = of.quoted.addSecs(3600 * hoursAfter);
        if (p.status == FinishedLate)
            p.ended = p.created.addSecs(600);
        return p;
    };
    DemoLine shock = quoted(3, u"前减震器"_s, u"5Q0413031FN"_s, u"JZQ-F"_s, u"左右各一，带顶胶"_s, Original, 2,
                            {price(u"shock-1"_s, u"5Q0413031FN"_s, u"420", u"5", Original, u"原厂拆车件"_s, u"现货"_s),
                             price(u"shock-2"_s, u"KYB-339"_s, u"260", u"0", Oem, u"KYB"_s, u"两天到货"_s)});
    shock.configuration = {{u"位置"_s, u"前"_s}, {u"数量"_s, u"一对"_s}};
    // One late price in each state: open at 20 h, finished at 22 h and void at 23 h after the
    // quotation.
    shock.latePrices = {
        lateEntry(
            price(u"shock-late-1"_s, u"SACHS-31"_s, u"1285.5", u"0", Oem, u"萨克斯"_s, u"补录：整套含顶胶"_s, OpenLate),
            shock, 20),
        lateEntry(price(u"shock-late-2"_s, u"5Q0413031FN"_s, u"398", u"0", Original, QString(), u"补录：已完成"_s,
                        FinishedLate),
                  shock, 22),
        lateEntry(
            price(u"shock-late-3"_s, u"TRW-08"_s, u"199", u"0", Domestic, QString(), u"补录：已删除"_s, VoidPrice),
            shock, 23),
    };
    DemoLine taillight = quoted(3, u"左后尾灯总成"_s, u"18G945095"_s, QString(), u"外侧"_s, Oem, 2,
                                {price(u"tail-1"_s, u"18G945095"_s, u"356", u"0", Oem, u"海拉"_s, u"现货"_s)});
    DemoLine thermostat = quoted(4, u"节温器"_s, u"16031-0V010"_s, u"JWQ-2"_s, QString(), Original, 4, {});
    // Set after the quoted lambda, which always marks Finished; this line has no prices.
    thermostat.state = LineState::NotQuotable;
    thermostat.noPriceReason = u"厂家停产，暂无货源"_s;
    DemoLine compressor =
        quoted(4, u"空调压缩机"_s, u"88310-06560"_s, QString(), u"带电磁离合器"_s, Original, 4,
               {price(u"comp-1"_s, u"88310-06560"_s, u"2680", u"3", Original, u"电装"_s, u"需订货"_s)});
    // Closed: writePrice refuses late prices for it and the history reports it with ClosedLine.
    compressor.closed = true;
    compressor.latePrices = {lateEntry(
        price(u"comp-late-1"_s, u"DENSO-447"_s, u"2350", u"0", Oem, u"电装"_s, u"补录：客户已关闭询价"_s, OpenLate),
        compressor, 5)};
    DemoLine alternator = quoted(5, u"发电机"_s, u"31100-5PA-A01"_s, QString(), u"150A"_s, Oem, 3,
                                 {price(u"alt-1"_s, u"31100-5PA-A01"_s, u"1580", u"0", Oem, u"法雷奥"_s, u"现货"_s)});
    // Quoted by the other user, so a history asked for DemoUser leaves it out.
    alternator.quotedBy = OtherUser;
    DemoLine plugs = quoted(5, u"火花塞"_s, u"12290-5PA-004"_s, u"HHS-4"_s, u"一套四支"_s, Original, 10,
                            {price(u"plug-1"_s, u"12290-5PA-004"_s, u"168", u"0", Original, u"NGK"_s, u"现货"_s)});
    DemoLine wiperMotor = quoted(5, u"前雨刮电机"_s, u"76505-TVA-A01"_s, QString(), QString(), Oem, 6,
                                 {price(u"wm-1"_s, u"76505-TVA-A01"_s, u"620", u"0", Oem, u"博世"_s, u"两天到货"_s)});
    wiperMotor.latePrices = {
        lateEntry(price(u"wm-late-1"_s, u"BOSCH-390"_s, u"455", u"0", Oem, u"博世"_s, u"补录：副厂更便宜"_s, OpenLate),
                  wiperMotor, 30)};

    // Pending lines come before quoted ones; lists and the history keep this order.
    state.lines = {bumper, lamp, filter, pads,      oilFilter,  mirror,     glass,      radiator, guard,     fender,
                   wipers, late, shock,  taillight, thermostat, compressor, alternator, plugs,    wiperMotor};
}

// --- Price writes ("GetEnquiryInputPriceSP", "DataAction=4") ------------------------------------

// Reads the price fields of a write; false when an amount or a choice is not one the dialog sends.
bool readPrice(const FakeRequest &request, DemoPrice &price)
{
    // Yields nullopt when a parameter is missing or unparsable, which the check below refuses.
    const auto amount = [&request](const QString &key) { return Currency::fromString(request.paramsValue(key)); };
    const std::optional<Currency> inPrice = amount(u"InPrice"_s);
    const std::optional<Currency> discount = amount(u"DsctRate"_s);
    const std::optional<Currency> platformPrice = amount(u"Price"_s);
    bool daysOk = false, orderedOk = false, orderDaysOk = false;
    const int days = request.paramsValue(u"EftvTime"_s).toInt(&daysOk);
    const int ordered = request.paramsValue(u"OdStat"_s).toInt(&orderedOk);
    const int orderDays = request.paramsValue(u"ODDay"_s).toInt(&orderDaysOk);
    // Refused when any amount fails to parse, the entered price is not above zero, the platform
    // price is negative, a day count is not an integer, the ordered flag is not 0 or 1 or the
    // quality is empty; the discount is not range-checked.
    if (!inPrice || !discount || !platformPrice || inPrice->units() <= 0 || platformPrice->units() < 0 || !daysOk
        || !orderedOk || (ordered != 0 && ordered != 1) || !orderDaysOk || request.paramsValue(u"Quality"_s).isEmpty())
        return false;
    // Nothing is written before every check passes, so a refused write leaves the price as it was.
    price.inPrice = *inPrice;
    price.discount = *discount;
    // The platform price is taken as sent, not recomputed from the discount.
    price.price = *platformPrice;
    // Optional: when absent, the previous sale price (or zero) stays.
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

// "Kind" 1 adds a price to a line, 2 changes and 3 deletes an existing price found by its id; any
// other kind is refused.
RemoteValue writePrice(QuotationState &state, const FakeRequest &request)
{
    const QString kind = request.paramsValue(u"Kind"_s);
    if (kind == u"1"_s) {
        DemoLine *line = lineByAssignment(state, request.paramsValue(u"DstrID"_s));
        // Both the assignment key and the part line key must name the same line.
        if (!line || line->partLine != request.paramsValue(u"DocEntry"_s))
            return FakeReplies::refusal(u"询价配件不存在"_s);
        // A quoted line takes late-entry prices, unless the buyer closed it; a line still waiting
        // for its quotation takes ordinary ones.
        if (isQuoted(*line) && line->closed)
            return FakeReplies::refusal(u"该询价已关闭，不能补录报价"_s);
        // A line not yet assigned, paused or otherwise not pending and not quoted takes no price.
        if (!isQuoted(*line) && !isPending(*line))
            return FakeReplies::refusal(u"询价配件不存在"_s);
        DemoPrice price;
        // A fresh upper-case id without braces, never one of the seeded keys.
        price.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Set before readPrice, which never touches status, id or created.
        price.status = isQuoted(*line) ? OpenLate : ValidPrice;
        price.created = QDateTime::currentDateTime();
        if (!readPrice(request, price))
            return FakeReplies::refusal(u"价格信息不完整"_s);
        (isQuoted(*line) ? line->latePrices : line->prices) << price;
        return FakeReplies::result(true);
    }
    // Kinds other than 1 look up the price first, so an unknown kind with a missing price is
    // refused as a missing price.
    DemoPrice *price = priceById(state, request.paramsValue(u"DatarowID"_s));
    if (!price || price->status == VoidPrice)
        return FakeReplies::refusal(u"报价不存在"_s);
    // Ordinary and open late prices can be changed and deleted; finished late ones cannot.
    if (price->status == FinishedLate)
        return FakeReplies::refusal(u"该补录报价已完成，不能修改"_s);
    if (kind == u"2"_s) {
        // Working on a copy keeps id, status and created, and leaves the stored price untouched
        // when readPrice refuses.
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
    // Compares enquiry pointers, not ids: a distributed enquiry and a seeded one with the same id
    // count as separate.
    for (const DemoLine &line : state.lines) {
        if (line.enquiry == enquiry && (line.state == LineState::Pending || line.state == LineState::Paused))
            return true;
    }
    return false;
}

// "Dataset0" of a finish: the enquiries that ended as a whole, with the buyer's user to tell.
RemoteValue endedEnquiries(const QuotationState &state, const QList<const DemoEnquiry *> &enquiries)
{
    // One row per given enquiry that has no pending or paused line left.
    RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}, {u"CustInputMan"_s, FieldType::Text, 36}});
    for (const DemoEnquiry *enquiry : enquiries) {
        if (!enquiryOpen(state, enquiry))
            table.appendRow({enquiry->id, enquiry->buyerUser});
    }
    return FakeReplies::dataSets({table.finish()});
}

// The live prices of a line as the distribution area shows them once it is quoted.
QList<DemoQuotedPrice> pricesForDistribution(const DemoLine &line, const QString &account)
{
    // An unknown account leaves the quoting person's name empty.
    const DemoPeople::User *user = DemoPeople::userByAccount(account);
    QList<DemoQuotedPrice> prices;
    for (const DemoPrice &p : line.prices) {
        if (p.status == VoidPrice)
            continue;
        DemoQuotedPrice q;
        q.partNo = p.partNo;
        q.inPrice = p.inPrice;
        q.discount = p.discount;
        q.price = p.price;
        // A zero sale price falls back to the platform price.
        q.outPrice = p.outPrice.units() > 0 ? p.outPrice : p.price;
        q.quality = p.quality;
        q.qualityNote = p.qualityNote;
        q.remark = p.remark;
        q.ordered = p.ordered;
        q.orderDays = p.orderDays;
        q.by = user ? user->showName : QString();
        // Every price is stamped with the moment of this call.
        q.ended = QDateTime::currentDateTime();
        prices << q;
    }
    return prices;
}

// "Kind" 0 finishes the line named by "DatarowID", 1 the "ItemCount" lines named "DatarowID1"
// onward; the reply lists the enquiries that ended as a whole.
RemoteValue finishLines(QuotationState &state, const FakeRequest &request)
{
    QList<DemoLine *> lines;
    if (request.paramsValue(u"Kind"_s) == u"0"_s) {
        // A missing or unknown key appends null, which the check below refuses.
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
        // Every line is checked before any is changed, so one bad line refuses the whole request
        // and leaves all lines as they were.
        if (!line || !isPending(*line) || (batch && livePrices(*line) == 0))
            return FakeReplies::refusal(u"配件状态已发生改变"_s);
    }
    QList<const DemoEnquiry *> enquiries;
    const std::shared_ptr<DemoState> demo = state.demo.lock();
    // quotedBy is not changed here, so finished lines keep DemoUser as their quoting person.
    for (DemoLine *line : std::as_const(lines)) {
        line->state = LineState::Finished;
        line->quoted = QDateTime::currentDateTime();
        // Tells the distribution area, when it listens, that the part line ended with these
        // prices.
        if (demo && demo->quoteEnded)
            demo->quoteEnded(line->partLine, true, QString(), pricesForDistribution(*line, request.userAccount));
        // Several lines of one enquiry report it once.
        if (!enquiries.contains(line->enquiry))
            enquiries << line->enquiry;
    }
    return endedEnquiries(state, enquiries);
}

// Declares the line named by "PartID" and "InquiryID" impossible to quote and answers a one-row
// "Msg" table.
RemoteValue notQuotable(QuotationState &state, const FakeRequest &request)
{
    // Trimmed first, so a reason of spaces only is refused.
    const QString reason = request.paramsValue(u"NoPrcRsn"_s).trimmed();
    if (reason.isEmpty())
        return FakeReplies::refusal(u"请输入无法报价原因"_s);
    RemoteDataSetBuilder table({{u"Msg"_s, FieldType::Text, 10}});
    DemoLine *found = nullptr;
    // The loop does not stop early, so the last line matching both keys wins.
    for (DemoLine &line : state.lines) {
        if (line.partLine == request.paramsValue(u"PartID"_s)
            && line.enquiry->id == request.paramsValue(u"InquiryID"_s))
            found = &line;
    }
    // A missing or no longer pending line gets "-1" rather than a refusal.
    if (!found || !isPending(*found)) {
        table.appendRow({u"-1"_s});
        return FakeReplies::dataSets({table.finish()});
    }
    found->state = LineState::NotQuotable;
    found->quoted = QDateTime::currentDateTime();
    found->noPriceReason = reason;
    if (const std::shared_ptr<DemoState> demo = state.demo.lock(); demo && demo->quoteEnded)
        demo->quoteEnded(found->partLine, false, reason, {});
    // "1": the enquiry ended with prices on some line; "2": nothing in it could be quoted.
    QString message = u"0"_s;
    if (!enquiryOpen(state, found->enquiry)) {
        message = u"2"_s;
        // Seeded enquiry 2: finishing guard and fender, then declaring wipers and late not
        // quotable, gives "1" on the last; had none been finished it would be "2". A paused line
        // keeps it open and gives "0".
        for (const DemoLine &line : state.lines) {
            if (line.enquiry == found->enquiry && line.state == LineState::Finished)
                message = u"1"_s;
        }
    }
    table.appendRow({message});
    return FakeReplies::dataSets({table.finish()});
}

// Pauses the "ItemCount" lines named "DatarowID1" onward; only "Kind" 1 is accepted.
RemoteValue pauseLines(QuotationState &state, const FakeRequest &request)
{
    bool ok = false;
    const int count = request.paramsValue(u"ItemCount"_s).toInt(&ok);
    if (!ok || count < 1 || request.paramsValue(u"Kind"_s) != u"1"_s)
        return FakeReplies::refusal(u"没有选择配件"_s);
    QList<DemoLine *> lines;
    for (int i = 1; i <= count; ++i) {
        DemoLine *line = lineByAssignment(state, request.paramsValue(u"DatarowID"_s + QString::number(i)));
        // The first line that is missing or not pending refuses the whole request before any line
        // changes.
        if (!line || !isPending(*line))
            return FakeReplies::refusal(u"配件状态已发生改变"_s);
        lines << line;
    }
    // Back to the unassigned pool: gone from the user's list.
    for (DemoLine *line : std::as_const(lines))
        line->state = LineState::Paused;
    return FakeReplies::result(true);
}

// --- Quoted history ("GetEnquiryInputPriceSP", "DataAction=5", "8" and "1") ------------------------

QString staffName(const QString &key)
{
    // An unknown key gives an empty name.
    const DemoPeople::User *user = DemoPeople::userByKey(key);
    return user ? user->showName : QString();
}

bool matches(const QString &value, const FakeRequest &request, const QString &key)
{
    // An empty or blank filter matches everything; otherwise a case-insensitive substring test:
    // "tva" matches a VIN holding "TVA".
    const QString wanted = request.paramsValue(key).trimmed();
    return wanted.isEmpty() || value.contains(wanted, Qt::CaseInsensitive);
}

// The lines the quoting person ("EnqMan") finished or declared impossible to quote from "FromDate"
// up to, not including, "ToDate", narrowed by the optional texts.
RemoteValue quotedHistory(const QuotationState &state, const FakeRequest &request)
{
    // Both dates in yyyy-MM-dd; from is included, to is excluded.
    const QDate from = QDate::fromString(request.paramsValue(u"FromDate"_s), u"yyyy-MM-dd"_s);
    const QDate to = QDate::fromString(request.paramsValue(u"ToDate"_s), u"yyyy-MM-dd"_s);
    // To must be after from, so one day is the shortest range, and at most 3700 days apart; from
    // two days ago up to tomorrow covers a line quoted two days ago.
    if (!from.isValid() || !to.isValid() || to <= from || from.daysTo(to) > 3700)
        return FakeReplies::refusal(u"查询日期不正确"_s);
    const QString man = request.paramsValue(u"EnqMan"_s);
    RemoteDataSetBuilder list(QuotationTables::historyFields());
    RemoteDataSetBuilder config(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    for (const DemoLine &line : state.lines) {
        const DemoEnquiry &e = *line.enquiry;
        // Only quoted lines of this quoting person, within the range and matching every given text
        // filter.
        if (!isQuoted(line) || line.quotedBy != man || line.quoted.date() < from || line.quoted.date() >= to
            || !matches(line.partName, request, u"QVPartName"_s) || !matches(e.vin, request, u"VIN"_s)
            || !matches(e.carName, request, u"CarName"_s))
            continue;
        QString status = QuotedLine;
        QString statusName = u"已报价"_s;
        // A closed line is reported as closed even when it was declared not quotable.
        if (line.closed) {
            status = ClosedLine;
            statusName = u"询价已关闭"_s;
        } else if (line.state == LineState::NotQuotable) {
            status = NotQuotableLine;
            statusName = u"无法报价"_s;
        }
        list.appendRow({line.assignment,
                        line.partLine,
                        e.id,
                        e.carId,
                        e.carOrigin,
                        e.vin,
                        e.carName,
                        line.partName,
                        line.platformNo,
                        line.customerNo,
                        line.description,
                        line.quantity,
                        line.wish,
                        statusName,
                        status,
                        line.noPriceReason,
                        livePrices(line),
                        state.vehiclePictures.contains(e.id) || state.pictures->hasAny(e.id),
                        line.partPictures || state.pictures->hasAny(line.partLine),
                        key(u"chat/"_s + e.id),
                        e.id,
                        e.docNum,
                        e.buyerUser,
                        e.buyerCorp});
        for (const auto &[name, value] : line.configuration)
            config.appendRow({line.partLine, name, value});
    }
    return FakeReplies::dataSets({list.finish(), config.finish()});
}

// A quoted line's prices, with its finished late-entry prices, and every late-entry price it has.
RemoteValue quotedPrices(const QuotationState &state, const QString &assignment)
{
    // Two datasets for a quoted line: its live ordinary prices plus its finished late prices, and
    // every late price with its status.
    RemoteDataSetBuilder prices(QuotationTables::historyPriceFields());
    RemoteDataSetBuilder late(QuotationTables::latePriceFields());
    auto addPrice = [&prices](const DemoPrice &p, const QString &by, int finished) {
        prices.appendRow({p.partNo, finished, QVariant::fromValue(p.inPrice), QVariant::fromValue(p.discount),
                          QVariant::fromValue(p.price), p.validDays, p.ordered, p.orderDays, p.quality, p.qualityNote,
                          p.remark, by, p.created.isValid() ? QVariant(p.created) : QVariant(),
                          p.ended.isValid() ? QVariant(p.ended) : QVariant()});
    };
    for (const DemoLine &line : state.lines) {
        // An unquoted line gives two empty tables.
        if (line.assignment != assignment || !isQuoted(line))
            continue;
        const QString by = staffName(line.quotedBy);
        // Void ordinary prices are left out; every listed price is marked finished and shows the
        // line's quoting person.
        for (const DemoPrice &p : line.prices) {
            if (p.status != VoidPrice)
                addPrice(p, by, 1);
        }
        // For the seeded shock line: the first table holds shock-1, shock-2 and shock-late-2, the
        // second all three late prices, the void one included.
        for (const DemoPrice &p : line.latePrices) {
            if (p.status == FinishedLate)
                addPrice(p, by, 1);
            late.appendRow({p.id, p.partNo, QVariant::fromValue(p.inPrice), QVariant::fromValue(p.discount),
                            QVariant::fromValue(p.price), p.validDays, p.ordered, p.orderDays, p.quality, p.qualityNote,
                            p.remark, p.status, p.created.isValid() ? QVariant(p.created) : QVariant()});
        }
    }
    return FakeReplies::dataSets({prices.finish(), late.finish()});
}

// Ends the late entry of the quoted line with this part line key: its open late-entry prices
// become part of its quotation. Sent again, it finds nothing left to end and agrees again.
RemoteValue finishLateEntry(QuotationState &state, const FakeRequest &request)
{
    // Ends the first quoted line with this part line key; closed lines are not treated apart here.
    const QString partLine = request.paramsValue(u"PartID"_s);
    for (DemoLine &line : state.lines) {
        if (partLine.isEmpty() || line.partLine != partLine || !isQuoted(line))
            continue;
        // One time stamp for every price ended in this call.
        const QDateTime now = QDateTime::currentDateTime();
        for (DemoPrice &p : line.latePrices) {
            if (p.status == OpenLate) {
                p.status = FinishedLate;
                p.ended = now;
            }
        }
        // Agrees even when no open late price was left.
        return FakeReplies::result(true);
    }
    return FakeReplies::refusal(u"询价配件不存在"_s);
}

} // namespace

// Creates the area's state, links it both ways with the shared demo state, seeds the pictures its
// lists mark and routes every DataAction of both procedures to it.
void installDemoQuotation(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    // Each handler captures this pointer, so the state lives as long as the server keeps the
    // handlers.
    auto state = std::make_shared<QuotationState>();
    // Seeds before the records below read the lines and enquiries.
    fill(*state, demo->company.corpGUID);
    state->pictures = demo->pictures;
    state->demo = demo;
    // Lines handed out by the distribution area join the person's workbench at once.
    demo->assignLine = [weak = std::weak_ptr<QuotationState>(state)](const DemoAssignedLine &assigned) {
        const std::shared_ptr<QuotationState> quotation = weak.lock();
        if (!quotation)
            return;
        const DemoEnquiry *enquiry = nullptr;
        // An enquiry already received is reused, so lines of one enquiry share one record and
        // finish it together.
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
            // std::list keeps earlier elements in place on push_back, so pointers from older lines
            // stay valid.
            quotation->distributedEnquiries.push_back(e);
            enquiry = &quotation->distributedEnquiries.back();
        }
        DemoLine line;
        // Compared with request.userAccount by visibleLines, so only this account sees the line.
        line.owner = assigned.userAccount;
        // A fresh assignment key each time, even for a part line assigned before.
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
        // A second in the past makes the line visible at once and new to any count asked with an
        // earlier time.
        line.assigned = QDateTime::currentDateTime().addSecs(-1);
        quotation->lines << line;
    };
    // What the other areas read of these enquiries: their vehicles, buyers and the buyers' choices.
    for (const DemoEnquiry &e : state->enquiries)
        demo->enquiries << DemoEnquiryRecord{e.id, e.docNum, e.vin, e.carId, e.carName, e.buyerCorp, e.carOrigin};
    for (const DemoLine &l : state->lines) {
        // Every seeded line's buyer is recorded, configurations only for lines that have one.
        demo->lineBuyers.insert(l.partLine, l.enquiry->buyerCorp);
        if (!l.configuration.isEmpty())
            demo->lineConfigurations.insert(l.partLine, l.configuration);
    }
    // The pictures the list marks, as customers sent them.
    for (const DemoEnquiry &e : state->enquiries) {
        // Vehicle pictures for enquiries 0 and 2, the ones in vehiclePictures.
        if (state->vehiclePictures.contains(e.id))
            seedDemoPicture(*demo->pictures, e.id, u"A7B00017-BD2A-41D6-B2A6-64C97727B89C"_s, u"车辆外观"_s,
                            u"车主拍摄"_s, 0, e.buyerCorp, 200);
    }
    // Grows by 50 before each call, so the pictured lines bumper, oilFilter and guard get 50, 100
    // and 150.
    int hue = 0;
    for (const DemoLine &l : state->lines) {
        if (l.partPictures)
            seedDemoPicture(*demo->pictures, l.partLine, u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, l.partName,
                            u"旧件照片"_s, 0, l.enquiry->buyerCorp, hue += 50);
    }
    const FakeRoute business = FakeRoute::business(u"GetEnquiryInputPriceSP"_s);

    // DataAction 11 returns a single row: the supplier key made from the company's corpGUID.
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
    server.setHandler(business.where(u"DataAction"_s, u"5"_s),
                      [state](const FakeRequest &request) { return quotedHistory(*state, request); });
    server.setHandler(business.where(u"DataAction"_s, u"8"_s), [state](const FakeRequest &request) {
        return quotedPrices(*state, request.paramsValue(u"DstrID"_s));
    });
    server.setHandler(business.where(u"DataAction"_s, u"1"_s),
                      [state](const FakeRequest &request) { return finishLateEntry(*state, request); });

    // Ending lines: 1 finishes, 2 declares a line not quotable, 3 pauses.
    const FakeRoute ending = FakeRoute::business(u"GetEndEnquiryPriceSP"_s);
    server.setHandler(ending.where(u"DataAction"_s, u"1"_s),
                      [state](const FakeRequest &request) { return finishLines(*state, request); });
    server.setHandler(ending.where(u"DataAction"_s, u"2"_s),
                      [state](const FakeRequest &request) { return notQuotable(*state, request); });
    server.setHandler(ending.where(u"DataAction"_s, u"3"_s),
                      [state](const FakeRequest &request) { return pauseLines(*state, request); });
}
