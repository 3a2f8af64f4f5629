// Demo area "distribution": a day's worth of buyers' enquiries to hand out to quoting staff, served
// through "GetEnquiryDistributionSP": the enquiry list (1), an enquiry's lines (2), distribution (4),
// a custom part's new name (6), a line's prices (7), the buyer's contact (8), a part number (10) and
// the solution request (16). "GetEnquiryApprove" (4) corrects an enquiry's vehicle, and
// "GetInquiryDocumentsPT" (17, 18) shows how an enquiry made from a solution came about. An enquiry
// the solutions area released joins the list as a new enquiry made from a solution.
//
// A distributed line joins the quoting person's workbench (the quotation area); when that person
// finishes or refuses it, the line shows here as quoted or as impossible to quote.

#include "DemoKeys.h"
#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"
#include "DistributionTables.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;
using FakeReplies::table;

namespace {

// Undistributed, Distributing and Distributed are distribution states. Quoted, Unquotable,
// Confirming and Open are quote states. Assignment status reuses Undistributed for a person still
// holding the line and Distributed for one who has answered.
const QString Undistributed = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s;
const QString Distributing = u"A952486D-BE5E-4003-AD8C-8D722EE73DD4"_s;
const QString Distributed = u"FDA1D8C3-FA47-464B-9F74-DA0418987556"_s;
const QString Quoted = u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64"_s;
const QString Unquotable = u"01E723C1-5B2D-46D7-ACD2-A811DEB43A14"_s;
const QString Confirming = u"F1087F12-3098-4AC1-BB8D-35BF50659EE7"_s;
const QString Open = u"7D3B1C44-2E8A-4F0B-9A61-0C5E8D2F7B19"_s; // an enquiry line still to be quoted
// Bill types of an enquiry. A seeded enquiry may also carry an empty bill type, which the
// finished-list filter treats as NoInvoice.
const QString OrdinaryInvoice = u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s;
const QString VatInvoice = u"BF90CC6F-1D4D-4713-9442-F41A065B8918"_s;
const QString NoInvoice = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C"_s;
// Quality wishes of a line. fill rotates through all four.
const QString Original = u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s;
const QString Oem = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
const QString Domestic = u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s;
const QString NewWish = u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s;

// Derives ids as a name-based UUID in one fixed namespace, upper case and without braces. The same
// name always gives the same id, so seeded ids stay stable from run to run.
QString key(const QString &name)
{
    static const QUuid space(u"0B6F3E2A-8C41-4D97-B5A2-6E1D9C3F7A48"_s);
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toUpper();
}

// The quoting staff of the picker: the company's users who quote.
const DemoPeople::User *quotingUser(const QString &key)
{
    // An unknown key and a user who does not quote both give null. distribute refuses either one.
    const DemoPeople::User *user = DemoPeople::userByKey(key);
    return user && user->quotes ? user : nullptr;
}

QString shownName(const QString &account)
{
    // An unknown account is shown as the account text itself.
    const DemoPeople::User *user = DemoPeople::userByAccount(account);
    return user ? user->showName : account;
}

// One hand-out of a line to a person. status is Undistributed while the person still holds the
// line and Distributed once they quoted or refused. reason holds the refusal, and distKind is 2
// for a line given again.
struct Assignment
{
    QString name, status, reason;
    int distKind = 1;
    QDateTime credate;
};

// A new line starts undistributed and open. prices holds rows in priceRow's layout, and config
// holds name/value pairs in display order.
struct Line
{
    QString id, dstbStat = Undistributed, inqStats = Open;
    int partType = 0;
    bool picture = false;
    QString wish;
    QVariant lastKind; // null unless the enquiry came from a solution
    int serialNo = 1;
    QString partName, customerNo, partNo, remark, qvPartId, brkReson;
    QList<std::pair<QString, QString>> config;
    QList<Assignment> assignments;
    QList<QVariantList> prices;
};

// dstbStat and inqStats are derived from the lines by updateEnquiryState. solutionAsked removes
// the enquiry from every list.
struct Enquiry
{
    QString id, docNum, custName, carName, carId, carType = u"0"_s, vin, corpId, chatGuid, creMan, qvOwnId;
    QString dstbStat = Undistributed, inqStats = Open, lastLkId, billType;
    int inputKind = 0;
    QDateTime cmplDate;
    QString linkman, phone;
    bool corrected = false;
    bool solutionAsked = false;
    int carPictures = 0;
    QList<Line> lines;
};

// Shared by all handlers through one shared_ptr. The quoteEnded callback holds it only weakly.
struct DistributionData
{
    QList<Enquiry> enquiries;
    // Solution history: the old lines and the solution lines of an enquiry made from a solution.
    QHash<QString, std::pair<QList<QVariantList>, QList<QVariantList>>> history;
    QString ownCorp;
    QSet<QString> released; // enquiries taken over from the solutions area
};

// An empty id never matches. The pointer refers into the list, so it is only good until the next
// enquiry is appended.
Enquiry *enquiryById(DistributionData &data, const QString &id)
{
    for (Enquiry &e : data.enquiries) {
        if (!id.isEmpty() && e.id == id)
            return &e;
    }
    return nullptr;
}

// Example: lines A (Distributed, Open), B (Undistributed, Unquotable) and C (Undistributed, Open)
// give assigned 1, handled 2 of 3, so the enquiry is Distributing; two open lines keep it Open.
// Confirming counts as open.
void updateEnquiryState(Enquiry &e)
{
    int open = 0, quoted = 0, assigned = 0, handled = 0;
    for (const Line &l : std::as_const(e.lines)) {
        const bool finished = l.inqStats == Quoted || l.inqStats == Unquotable;
        quoted += l.inqStats == Quoted ? 1 : 0;
        open += finished ? 0 : 1;
        assigned += l.dstbStat != Undistributed ? 1 : 0;
        // A line is dealt with once it has a person or needs none any more.
        handled += l.dstbStat != Undistributed || finished ? 1 : 0;
    }
    const int count = int(e.lines.size());
    // An enquiry with no line given out stays Undistributed even if all its lines are already
    // finished, as with solution lines that could not be quoted.
    e.dstbStat = assigned == 0 ? Undistributed : (handled >= count ? Distributed : Distributing);
    // Finished means every line is Quoted or Unquotable. One quoted line is enough to mark the
    // whole enquiry Quoted.
    if (open == 0)
        e.inqStats = quoted > 0 ? Quoted : Unquotable;
    else
        e.inqStats = Open;
}

struct Part
{
    const char16_t *name;
    const char16_t *number;
    const char16_t *remark;
};

// A price row of a quoted line ("DataAction=7"): the price a quoting person gave it.
QVariantList priceRow(const DemoQuotedPrice &p)
{
    return {p.partNo,
            QVariant::fromValue(p.inPrice),
            QVariant::fromValue(p.discount),
            QVariant::fromValue(p.price),
            QVariant::fromValue(p.outPrice),
            p.quality,
            p.qualityNote,
            p.ordered,
            p.orderDays,
            p.remark,
            p.by,
            p.ended.toString(u"yyyy-MM-dd HH:mm:ss"_s),
            1};
}

// The price a seeded finished line was quoted at: its own part number in the wished quality.
QVariantList quotedPrice(const Line &l, const QString &by, const QDateTime &ended)
{
    DemoQuotedPrice p;
    p.partNo = l.partNo;
    // Depends only on the serial number, between 80 and 290. Serial number 3 gives 80 + 35 × 3 =
    // 185, and serial number 7 gives 80. A failed parse falls back to an empty Currency.
    p.inPrice = Currency::fromString(QString::number(80 + 35 * (l.serialNo % 7))).value_or(Currency());
    p.price = p.inPrice;
    // Adds a tenth with integer division done first, so a units value of 1855 gives 185 × 11 =
    // 2035 and the last digit is lost.
    p.outPrice = Currency::fromUnits(p.inPrice.units() / 10 * 11);
    p.quality = l.wish;
    p.remark = u"现货"_s;
    p.by = by;
    p.ended = ended;
    return priceRow(p);
}

// Seeds 40 enquiries the same way on every run. Only their times depend on the current day.
void fill(DistributionData &data, const DemoCompany &company)
{
    static const Part parts[] = {
        {u"前保险杠皮", u"5GD807221GRU", u"原车喷漆件"},
        {u"左前大灯总成", u"5GD941005C", u"LED，带随动转向"},
        {u"右前大灯总成", u"5GD941006C", u""},
        {u"空气滤清器滤芯", u"04E129620A", u""},
        {u"机油滤清器", u"04E115561H", u"整箱可要"},
        {u"前刹车片", u"5QD698151B", u"一套四片"},
        {u"后刹车片", u"5QD698451", u"一套四片"},
        {u"左后视镜总成", u"5GG857507", u"电动折叠"},
        {u"水箱散热器", u"5Q0121251GD", u"自动挡"},
        {u"冷凝器", u"5Q0816411BA", u""},
        {u"前挡风玻璃", u"5GD845011E", u"带雨量感应"},
        {u"中网格栅", u"5GD853651", u"带镀铬条"},
        {u"发动机下护板", u"5Q0825236A", u""},
        {u"左前叶子板", u"5GD821021", u"不带转向灯孔"},
        {u"雨刮片", u"5GD955427", u"一对，无骨"},
        {u"火花塞", u"04E905612C", u"四支"},
        {u"点火线圈", u"04E905110K", u""},
        {u"前减震器", u"5QD413031M", u"单支"},
        {u"后尾灯总成", u"5GD945207", u"外侧"},
        {u"节温器", u"04E121113G", u""},
    };
    // The indexing below needs at least six buyers and eight buyer cars.
    const QList<DemoPeople::Buyer> buyers = DemoPeople::buyers().mid(0, 6);
    const QList<DemoVin::BuyerCar> &cars = DemoVin::BuyerCars();
    static const QString bills[] = {OrdinaryInvoice, VatInvoice, NoInvoice, QString()};
    static const QString wishes[] = {Original, Oem, Domestic, NewWish};

    const QDateTime now = QDateTime::currentDateTime();
    // Seeded times count from 08:00 of the current day.
    const QDateTime today(now.date(), QTime(8, 0));
    data.ownCorp = company.corpGUID;
    for (int i = 0; i < 40; ++i) {
        Enquiry e;
        // A few enquiries of the last days are finished, for the query; each was issued the day
        // it was finished, the others today.
        const int finishedDaysAgo = i >= 34 ? i - 33 : 0;
        e.docNum = DemoKeys::distributionEnquiryNumber(i, finishedDaysAgo);
        e.id = key(u"enquiry/"_s + QString::number(i));
        // Each buyer asks for each of its cars once, and never for the car it already waits a
        // quotation for on the workbench (buyer n's car n): one vehicle, one open enquiry.
        const DemoPeople::Buyer &buyer = buyers[i % 6];
        // Buyer b gets cars (b + k + 1) % 8 for k = 0 to 6, so car b is skipped. Buyer 0 gets cars
        // 1 to 7 through enquiries 0, 6, … 36.
        const DemoVin::BuyerCar &car = cars[(i % 6 + i / 6 + 1) % 8];
        e.custName = buyer.name;
        e.linkman = buyer.linkman;
        e.phone = buyer.mobile;
        // Enquiries 4, 13, 22 and 31 carry car type 1.
        e.carType = i % 9 == 4 ? u"1"_s : u"0"_s;
        const DemoVin::EnquiryVehicle vehicle = DemoVin::VehicleOf(car, e.carType.toInt());
        e.carName = vehicle.carName;
        e.vin = car.vin;
        e.carId = vehicle.carId;
        // Enquiry 7 is made out under the demo company's own identifier.
        e.corpId = i == 7 ? company.corpGUID : buyer.corpKey();
        e.chatGuid = key(u"chat/"_s + e.id);
        e.creMan = buyer.userKey();
        e.qvOwnId = key(u"owner/"_s + e.id);
        e.billType = bills[i % 4];
        // Enquiries 3, 13, 23 and 33 have input kind 1.
        e.inputKind = i % 10 == 3 ? 1 : 0;
        e.carPictures = i % 4 == 0 ? 2 : 0;
        // Enquiries are spaced seven minutes apart, so enquiry 10 is at 09:10. A finished enquiry
        // moves to 08:00 on its day.
        e.cmplDate = today.addSecs(60 * (7 * i));
        if (finishedDaysAgo > 0)
            e.cmplDate = today.addDays(-finishedDaysAgo);
        // Gives between 1 and 12 lines: enquiry 0 has 1, enquiry 1 has 8, enquiry 2 has 3.
        const int lineCount = 1 + (i * 7) % 12;
        for (int n = 0; n < lineCount; ++n) {
            // Steps of 3 modulo 20 do not repeat within 12 lines, so no part appears twice in one
            // enquiry.
            const Part &p = parts[(i * 5 + n * 3) % 20];
            Line l;
            l.id = key(u"line/"_s + QString::number(i) + u'/' + QString::number(n));
            l.serialNo = n + 1;
            l.partName = QString::fromUtf16(p.name);
            l.partNo = QString::fromUtf16(p.number);
            l.customerNo = n % 3 == 0 ? u"KH-"_s + QString::number(1000 + i * 12 + n) : QString();
            l.remark = QString::fromUtf16(p.remark);
            l.qvPartId = key(u"qvpart/"_s + l.id);
            l.wish = wishes[(i + n) % 4];
            l.picture = (i + n) % 5 == 0;
            if (n == 0)
                l.config = {{u"颜色"_s, u"珍珠白"_s}, {u"位置"_s, u"左"_s}};
            // A custom part a buyer described, still being confirmed: it may be renamed.
            if ((i + n) % 11 == 5) {
                l.partType = 1;
                l.inqStats = Confirming;
                l.partName = l.partName + u"（客户自定义）"_s;
            }
            e.lines << l;
        }
        // Distribution under way: some lines already with a person, one quoted, one refused.
        if (i % 5 == 1 && e.lines.size() > 2) {
            Line &a = e.lines[0];
            a.dstbStat = Distributed;
            a.assignments << Assignment{shownName(u"liqiang"_s), Undistributed, QString(), 1, today.addSecs(3600)};
            Line &b = e.lines[1];
            b.dstbStat = Distributed;
            b.inqStats = Quoted;
            b.assignments << Assignment{shownName(u"zhaomin"_s), Distributed, QString(), 1, today.addSecs(1800)};
            b.prices << QVariantList{u"JX-2201"_s,
                                     QVariant::fromValue(Currency::fromString(u"320").value_or(Currency())),
                                     QVariant::fromValue(Currency::fromString(u"5").value_or(Currency())),
                                     QVariant::fromValue(Currency::fromString(u"304").value_or(Currency())),
                                     QVariant::fromValue(Currency::fromString(u"334.4").value_or(Currency())),
                                     Original,
                                     u"原厂盒装"_s,
                                     0,
                                     0,
                                     u"现货"_s,
                                     shownName(u"zhaomin"_s),
                                     today.addSecs(2400).toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                     1};
            if (e.lines.size() > 3) {
                Line &c = e.lines[2];
                c.dstbStat = Distributed;
                c.inqStats = Unquotable;
                c.brkReson = u"该配件已停产，无货源"_s;
                c.assignments << Assignment{shownName(u"wangfang"_s), Distributed, u"已停产"_s, 1, today.addSecs(1200)};
            }
        }
        // Wholly distributed, with one assignment that timed out and was given again.
        if (i % 7 == 2) {
            for (Line &l : e.lines) {
                l.dstbStat = Distributed;
                l.assignments << Assignment{shownName(u"chenli"_s), u"9A0E5C77-1B4D-4E2A-8F36-2D7C1B9E0A55"_s,
                                            QString(), 1, today.addSecs(600)};
                l.assignments << Assignment{shownName(u"wangfang"_s), Undistributed, QString(), 2, today.addSecs(7200)};
            }
        }
        // Finished: every line quoted (one could not be).
        if (i >= 34) {
            for (Line &l : e.lines) {
                l.dstbStat = Distributed;
                l.inqStats = Quoted;
                l.assignments << Assignment{shownName(u"chenli"_s), Distributed, QString(), 1,
                                            e.cmplDate.addSecs(1800)};
                if (l.prices.isEmpty())
                    l.prices << quotedPrice(l, shownName(u"chenli"_s), e.cmplDate.addSecs(3600));
            }
            // The last line is refused and loses its price, unless it is the only line.
            if (e.lines.size() > 1) {
                e.lines.last().inqStats = Unquotable;
                e.lines.last().brkReson = u"规格不明确，无法报价"_s;
                e.lines.last().prices.clear();
            }
        }
        // Made from a solution: the kinds of its lines and the enquiry it came from.
        if (i == 12 || i == 23) {
            e.lastLkId = key(u"solution/"_s + e.id);
            QList<QVariantList> oldLines, solutionLines;
            for (int n = 0; n < e.lines.size(); ++n) {
                Line &l = e.lines[n];
                const int kind = n % 5;
                l.lastKind = kind;
                const QString link = key(u"link/"_s + l.id);
                oldLines << QVariantList{
                    kind,         link,   n + 1,   QString(l.partName + (kind == 3 ? u"（旧款）"_s : QString())),
                    l.customerNo, l.wish, l.remark};
                solutionLines << QVariantList{
                    kind,     link,   n + 1,    l.partName,
                    l.partNo, l.wish, l.remark, kind == 4 ? u"原厂已停产，无替代件"_s : QString()};
                if (kind == 4) {
                    l.inqStats = Unquotable;
                    l.brkReson = u"原厂已停产，无替代件"_s;
                }
            }
            // History is stored under the enquiry id, where the GetInquiryDocumentsPT handler
            // looks it up.
            data.history.insert(e.id, {oldLines, solutionLines});
        }
        if (i == 9)
            e.corrected = true;
        // Must come after every line change above, or the listed states would not match the lines.
        updateEnquiryState(e);
        data.enquiries << e;
    }
}

// The rows of a shared table that belong to one released enquiry (at most 200), each as its values in
// the order of the names (a missing field reads as null).
QList<QVariantList> releasedRows(const FakeTables &tables, const QString &table, const QString &enquiry,
                                 const QStringList &names)
{
    // Rows are matched on InquiryID, so the caller passes the original enquiry's id.
    const RemoteDataSet rows = tables.rows(table, u"InquiryID"_s, enquiry);
    QList<int> columns;
    for (const QString &name : names)
        columns << rows.fieldIndex(name);
    QList<QVariantList> result;
    // Stops at 200 rows even if more match.
    for (qsizetype r = 0; r < rows.rowCount() && result.size() < 200; ++r) {
        QVariantList values;
        for (const int column : std::as_const(columns))
            values << (column < 0 ? QVariant() : rows.cell(r, column));
        result << values;
    }
    return result;
}

// Takes over the enquiries the solutions area released since the last look: each becomes a new
// enquiry, not yet distributed, whose lines are the quotable solution lines, with the old lines and
// the solution lines as its history.
void takeReleased(DistributionData &data, const FakeTables &tables)
{
    // Reads the whole release table on every call. The released set stops an enquiry already taken
    // from being added again by the next list or detail request.
    const RemoteDataSet released = tables.rows(u"SLRELEASE"_s);
    const auto text = [&released](qsizetype row, QStringView name) -> QString {
        const int column = released.fieldIndex(name);
        return column < 0 ? QString() : released.cell(row, column).toString();
    };
    for (qsizetype r = 0; r < released.rowCount(); ++r) {
        const QString id = text(r, u"NewOrderID");
        const QString old = text(r, u"DocEntry");
        // Skips a row without a new id or an original id, since its lines are looked up through
        // the original id.
        if (id.isEmpty() || old.isEmpty() || data.released.contains(id))
            continue;
        data.released.insert(id);
        Enquiry e;
        e.id = id;
        e.docNum = text(r, u"DocNum");
        e.custName = text(r, u"CustName");
        e.carName = text(r, u"CarTypeName");
        e.vin = text(r, u"VIN");
        e.corpId = text(r, u"CorpID");
        e.carId = text(r, u"CarID");
        e.carType = text(r, u"CarType").isEmpty() ? u"0"_s : text(r, u"CarType");
        e.billType = text(r, u"BillType");
        e.lastLkId = text(r, u"LinkID");
        e.chatGuid = key(u"chat/"_s + e.id);
        // The buyer user is derived from the customer name, so releases for the same customer
        // share it.
        e.creMan = key(u"buyer-user/"_s + e.custName);
        e.qvOwnId = key(u"owner/"_s + e.id);
        const int made = released.fieldIndex(u"Credate");
        // Uses the release time, or the current time when the column or its value is missing.
        e.cmplDate = made < 0 || released.isNull(r, made) ? QDateTime::currentDateTime() : released.dateTime(r, made);
        QList<QVariantList> lines =
            releasedRows(tables, u"SLRELEASELINE"_s, old,
                         {u"DatarowID"_s, u"SerialNo"_s, u"PartName"_s, u"PartNO"_s, u"CstQlt"_s, u"Remark"_s,
                          u"LastKind"_s, u"CstPartNO"_s, u"QVPartID"_s, u"PartType"_s});
        // Sorts by SerialNo; the stable sort keeps the table order for equal serial numbers.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const QVariantList &a, const QVariantList &b) { return a[1].toInt() < b[1].toInt(); });
        for (const QVariantList &row : std::as_const(lines)) {
            Line l;
            l.id = row[0].toString();
            l.serialNo = row[1].toInt();
            l.partName = row[2].toString();
            l.partNo = row[3].toString();
            l.wish = row[4].toString();
            l.remark = row[5].toString();
            // A missing LastKind stays null, as on seeded lines that did not come from a solution.
            l.lastKind = row[6].isValid() ? QVariant(row[6].toInt()) : QVariant();
            l.customerNo = row[7].toString();
            // Falls back to the same derived part id fill uses when the row gives none.
            l.qvPartId = row[8].toString().isEmpty() ? key(u"qvpart/"_s + l.id) : row[8].toString();
            l.partType = row[9].toInt();
            // Drops a line without a DatarowID, since config and distribution find lines by that
            // id.
            if (!l.id.isEmpty())
                e.lines << l;
        }
        QList<QVariantList> config =
            releasedRows(tables, u"SLRELEASECONFIG"_s, old, {u"DocEntry"_s, u"ShowOrder"_s, u"Name"_s, u"Value"_s});
        std::stable_sort(config.begin(), config.end(), [](const QVariantList &a, const QVariantList &b) {
            // ShowOrder is compared as a number read from its text, so "10" sorts after "9".
            return a[1].toString().toInt() < b[1].toString().toInt();
        });
        QHash<QString, Line *> byId;
        for (Line &l : e.lines)
            byId.insert(l.id, &l);
        for (const QVariantList &row : std::as_const(config)) {
            // Attaches each config row to the line whose id equals its DocEntry. Rows that match
            // no line are dropped.
            if (Line *l = byId.value(row[0].toString()))
                l->config.append({row[2].toString(), row[3].toString()});
        }
        const QList<QVariantList> oldLines = releasedRows(
            tables, u"SLRELEASEOLD"_s, old,
            {u"NextKind"_s, u"NextLkID"_s, u"SerialNo"_s, u"PartName"_s, u"CstPartNO"_s, u"CstQlt"_s, u"Remark"_s});
        const QList<QVariantList> solutionLines =
            releasedRows(tables, u"SLRELEASESL"_s, old,
                         {u"LastKind"_s, u"LastLkID"_s, u"SerialNo"_s, u"PartName"_s, u"PartNO"_s, u"CstQlt"_s,
                          u"Remark"_s, u"BrkReson"_s});
        data.history.insert(e.id, {oldLines, solutionLines});
        updateEnquiryState(e);
        data.enquiries << e;
    }
}

// Copies the enquiry head and its lines in list order. The empty line list in the brace is filled
// by the loop.
DemoSolutionRequest solutionRequest(const Enquiry &e)
{
    DemoSolutionRequest asked{e.id,      e.docNum, e.custName, e.corpId,          e.linkman, e.phone,
                              e.carName, e.carId,  e.vin,      e.carType.toInt(), {}};
    for (const Line &l : e.lines)
        asked.lines << DemoSolutionRequest::Line{l.id, l.partName, l.customerNo, l.remark, l.serialNo};
    return asked;
}

bool listed(const Enquiry &e, const FakeRequest &request)
{
    // An enquiry sent to the solutions area leaves both lists.
    if (e.solutionAsked)
        return false;
    const bool finished = e.inqStats == Quoted || e.inqStats == Unquotable;
    // DocKind 1 asks for finished enquiries; any other value asks for the work list of unfinished
    // ones.
    if (request.paramsValue(u"DocKind"_s) == u"1"_s) {
        if (!finished)
            return false;
        const QDate from = QDate::fromString(request.paramsValue(u"FromDate"_s), u"yyyy-MM-dd"_s);
        const QDate to = QDate::fromString(request.paramsValue(u"ToDate"_s), u"yyyy-MM-dd"_s);
        // FromDate is inclusive and ToDate exclusive, so FromDate D with ToDate the day after
        // lists only day D. An unreadable date imposes no limit.
        if ((from.isValid() && e.cmplDate.date() < from) || (to.isValid() && e.cmplDate.date() >= to))
            return false;
        const auto has = [&request](const QString &name, const QString &value) {
            const QString wanted = request.paramsValue(name).trimmed();
            return wanted.isEmpty() || value.contains(wanted, Qt::CaseInsensitive);
        };
        bool partFound = request.paramsValue(u"QVPartName"_s).trimmed().isEmpty();
        // An empty part-name filter passes. Otherwise any one matching line is enough.
        for (const Line &l : e.lines)
            partFound = partFound || has(u"QVPartName"_s, l.partName);
        const QString bill = request.paramsValue(u"billType"_s);
        return partFound && has(u"VIN"_s, e.vin) && has(u"CarName"_s, e.carName) && has(u"DocNum"_s, e.docNum)
               && (bill.isEmpty() || bill == e.billType || (bill == NoInvoice && e.billType.isEmpty()));
    }
    if (finished)
        return false;
    const QString wanted = request.paramsValue(u"DstbStat"_s);
    const bool pending = e.dstbStat == Undistributed || e.dstbStat == Distributing;
    // Asking for Undistributed lists Distributing enquiries too. Any other value must match
    // exactly, and since an enquiry's state is always set, an empty DstbStat lists nothing.
    if (wanted == Undistributed ? !pending : e.dstbStat != wanted)
        return false;
    const QString search = request.paramsValue(u"SearchKey"_s).trimmed();
    // The search matches the document number or the car name, ignoring case.
    return search.isEmpty() || e.docNum.contains(search, Qt::CaseInsensitive)
           || e.carName.contains(search, Qt::CaseInsensitive);
}

RemoteValue orderList(const DistributionData &data, const FakeRequest &request)
{
    QList<QVariantList> rows;
    // Rows keep list order: seeded enquiries first, then released ones in the order they were
    // taken.
    for (const Enquiry &e : data.enquiries) {
        if (listed(e, request))
            rows << QVariantList{e.id,
                                 e.docNum,
                                 e.custName,
                                 e.carName,
                                 e.carId,
                                 e.carType,
                                 e.vin,
                                 e.corpId,
                                 e.chatGuid,
                                 e.creMan,
                                 e.qvOwnId,
                                 e.dstbStat,
                                 e.inqStats,
                                 e.inputKind,
                                 e.lastLkId,
                                 e.billType,
                                 e.cmplDate.toString(u"yyyy-MM-dd HH:mm"_s)};
    }
    return FakeReplies::dataSets({table(DistributionTables::orderFields(), rows)});
}

RemoteValue orderDetail(const DistributionData &data, const QString &id)
{
    // Answers five tables: lines, their config, their assignments, the car picture count (a row
    // only when non-zero) and a row for a corrected vehicle. An unknown id gives all five empty.
    QList<QVariantList> lines, config, enqMan, pictures, corrected;
    for (const Enquiry &e : data.enquiries) {
        if (e.id != id)
            continue;
        for (const Line &l : e.lines) {
            lines << QVariantList{l.id,       l.dstbStat, l.partType, false,        l.inqStats, l.picture, l.wish,
                                  l.lastKind, l.serialNo, l.partName, l.customerNo, l.partNo,   QString(), QString(),
                                  l.remark,   l.qvPartId, e.chatGuid, e.creMan,     l.brkReson};
            for (const auto &[name, value] : l.config)
                config << QVariantList{l.id, name, value};
            for (const Assignment &a : l.assignments)
                enqMan << QVariantList{l.id, a.name, a.status, a.reason, a.distKind, a.credate};
        }
        if (e.carPictures > 0)
            pictures << QVariantList{e.carPictures};
        if (e.corrected)
            corrected << QVariantList{e.id};
    }
    return FakeReplies::dataSets(
        {table(DistributionTables::lineFields(), lines), table(DistributionTables::configFields(), config),
         table(DistributionTables::enqManFields(), enqMan), table({{u"CarImgNum"_s, FieldType::Integer, 0}}, pictures),
         table({{u"DocEntry"_s, FieldType::Text, 36}}, corrected)});
}

// Puts a line into the quoting person's workbench.
void handOut(DemoState &demo, const Enquiry &e, const Line &line, const QString &account)
{
    // Does nothing while no workbench has registered a callback.
    if (!demo.assignLine)
        return;
    DemoAssignedLine assigned;
    assigned.userAccount = account;
    assigned.enquiryId = e.id;
    assigned.docNum = e.docNum;
    assigned.carId = e.carId;
    assigned.carOrigin = e.carType.toInt();
    assigned.vin = e.vin;
    assigned.carName = e.carName;
    assigned.buyerCorp = e.corpId;
    assigned.buyerUser = e.creMan;
    assigned.billType = e.billType;
    assigned.partLine = line.id;
    assigned.partName = line.partName;
    assigned.platformNo = line.partNo;
    assigned.customerNo = line.customerNo;
    assigned.description = line.remark;
    assigned.wish = line.wish;
    assigned.configuration = line.config;
    demo.assignLine(assigned);
}

RemoteValue distribute(DistributionData &data, DemoState &demo, const FakeRequest &request)
{
    Enquiry *e = enquiryById(data, request.paramsValue(u"DocEntry"_s));
    const DemoPeople::User *person = quotingUser(request.paramsValue(u"EnqMan"_s));
    bool ok = false;
    const int count = request.paramsValue(u"PartCount"_s).toInt(&ok);
    // Refuses when the enquiry or quoting person is unknown, or PartCount is not a number from 1
    // to 200.
    if (!e || !person || !ok || count < 1 || count > 200)
        return FakeReplies::refusal(u"分配信息不完整"_s);
    QList<QVariantList> refused;
    // Reads parts PartID1 … PartIDn. An id that matches no line of this enquiry is skipped without
    // a row in the reply.
    for (int i = 1; i <= count; ++i) {
        const QString partId = request.paramsValue(u"PartID"_s + QString::number(i));
        Line *line = nullptr;
        for (Line &l : e->lines) {
            if (l.id == partId)
                line = &l;
        }
        if (!line)
            continue;
        // Already finished lines are reported back with an empty name.
        if (line->inqStats == Quoted || line->inqStats == Unquotable) {
            refused << QVariantList{line->id, line->inqStats, QString()};
            continue;
        }
        // Lines already held by someone are reported with the last assignee, or "?" if none. The
        // same id given twice is handed out once and then refused here.
        if (line->dstbStat != Undistributed) {
            refused << QVariantList{line->id, line->inqStats,
                                    line->assignments.isEmpty() ? u"?"_s : line->assignments.last().name};
            continue;
        }
        line->dstbStat = Distributed;
        line->assignments << Assignment{person->showName, Undistributed, QString(), 1, QDateTime::currentDateTime()};
        handOut(demo, *e, *line, person->account);
    }
    // Recomputes the enquiry state even when no line changed.
    updateEnquiryState(*e);
    // The reply lists only the refused lines. An empty table means every found line was handed
    // out.
    return FakeReplies::dataSets({table(DistributionTables::refusalFields(), refused)});
}

// Collects the prices of every line with that id. An unknown id gives an empty table.
RemoteValue linePrices(const DistributionData &data, const QString &partId)
{
    QList<QVariantList> rows;
    for (const Enquiry &e : data.enquiries) {
        for (const Line &l : e.lines) {
            if (l.id == partId)
                rows << l.prices;
        }
    }
    return FakeReplies::dataSets({table(DistributionTables::priceFields(), rows)});
}

Line *lineById(DistributionData &data, const QString &id)
{
    for (Enquiry &e : data.enquiries) {
        for (Line &l : e.lines) {
            // As with enquiries, an empty id never matches.
            if (!id.isEmpty() && l.id == id)
                return &l;
        }
    }
    return nullptr;
}

} // namespace

void installDemoDistribution(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    auto data = std::make_shared<DistributionData>();
    // The seeded lines are complete before any are handed out or registered below.
    fill(*data, demo->company);
    for (const Enquiry &e : data->enquiries) {
        // The seeded lines still waiting for their quoting person are in that person's workbench.
        for (const Line &l : e.lines) {
            const bool open = l.inqStats != Quoted && l.inqStats != Unquotable;
            if (open && !l.assignments.isEmpty() && l.assignments.last().status == Undistributed) {
                for (const DemoPeople::User &u : DemoPeople::users()) {
                    // The assignment holds a display name, so the person is found by display name
                    // among quoting users. Every quoting user with that name gets the line.
                    if (u.quotes && u.showName == l.assignments.last().name)
                        handOut(*demo, e, l, u.account);
                }
            }
        }
        // Registers the seeded enquiries, their lines' buyer companies and any configurations in
        // the shared state. takeReleased does not add to these.
        demo->enquiries << DemoEnquiryRecord{e.id, e.docNum, e.vin, e.carId, e.carName, e.corpId, e.carType.toInt()};
        for (const Line &l : e.lines) {
            demo->lineBuyers.insert(l.id, e.corpId);
            if (!l.config.isEmpty())
                demo->lineConfigurations.insert(l.id, l.config);
        }
    }
    const std::shared_ptr<FakeTables> tables = demo->tables;
    const std::weak_ptr<DemoState> weakDemo = demo;
    // Runs when a quoting person finishes or refuses a line. Once the distribution data is gone it
    // does nothing, and an unknown line id changes nothing.
    demo->quoteEnded = [weak = std::weak_ptr<DistributionData>(data)](const QString &partLine, bool quoted,
                                                                      const QString &reason,
                                                                      const QList<DemoQuotedPrice> &prices) {
        const std::shared_ptr<DistributionData> d = weak.lock();
        if (!d)
            return;
        for (Enquiry &e : d->enquiries) {
            for (Line &l : e.lines) {
                if (l.id != partLine)
                    continue;
                l.inqStats = quoted ? Quoted : Unquotable;
                l.brkReson = reason;
                // Replaces the line's prices rather than adding to them, so a repeated report
                // leaves only the latest prices.
                l.prices.clear();
                for (const DemoQuotedPrice &p : prices)
                    l.prices << priceRow(p);
                // Marks the last hand-out as answered and keeps the reason only on a refusal. A
                // line with no assignment still gets its new state.
                if (!l.assignments.isEmpty()) {
                    l.assignments.last().status = Distributed;
                    l.assignments.last().reason = quoted ? QString() : reason;
                }
                updateEnquiryState(e);
            }
        }
    };
    const FakeRoute business = FakeRoute::business(u"GetEnquiryDistributionSP"_s);
    // Takes in newly released enquiries before building the list, so they appear at once.
    server.setHandler(business.where(u"DataAction"_s, u"1"_s), [data, tables](const FakeRequest &request) {
        takeReleased(*data, *tables);
        return orderList(*data, request);
    });
    server.setHandler(business.where(u"DataAction"_s, u"2"_s), [data, tables](const FakeRequest &request) {
        takeReleased(*data, *tables);
        return orderDetail(*data, request.paramsValue(u"DocEntry"_s));
    });
    server.setHandler(business.where(u"DataAction"_s, u"4"_s), [data, weakDemo](const FakeRequest &request) {
        const std::shared_ptr<DemoState> state = weakDemo.lock();
        // Answers false once the shared state is gone.
        return state ? distribute(*data, *state, request) : FakeReplies::result(false);
    });
    server.setHandler(business.where(u"DataAction"_s, u"6"_s), [data](const FakeRequest &request) {
        const QString name = request.paramsValue(u"PartName"_s).trimmed();
        // The new name must be 1 to 100 characters after trimming.
        if (name.isEmpty() || name.size() > 100)
            return FakeReplies::result(false);
        bool found = false;
        for (Enquiry &e : data->enquiries) {
            for (Line &l : e.lines) {
                // Only a custom part still being confirmed can be renamed. Every such line with
                // that part id is renamed, and false means none matched.
                if (l.qvPartId == request.paramsValue(u"QVPartID"_s) && l.partType != 0 && l.inqStats == Confirming) {
                    l.partName = name;
                    found = true;
                }
            }
        }
        return FakeReplies::result(found);
    });
    server.setHandler(business.where(u"DataAction"_s, u"7"_s), [data](const FakeRequest &request) {
        return linePrices(*data, request.paramsValue(u"PartID"_s));
    });
    server.setHandler(business.where(u"DataAction"_s, u"8"_s), [data](const FakeRequest &request) {
        QList<QVariantList> rows;
        // An unknown enquiry gives the table with no row. The owner name is the first word of the
        // car name plus a suffix, and the landline fields are fixed.
        if (const Enquiry *e = enquiryById(*data, request.paramsValue(u"DocEntry"_s)))
            rows << QVariantList{e->custName, QString(e->carName.section(u' ', 0, 0) + u"车主"_s),
                                 e->linkman,  e->phone,
                                 u"0757"_s,   u"22334455"_s,
                                 QString()};
        return FakeReplies::dataSets({table({{u"CustName"_s, FieldType::Text, 100},
                                             {u"QVOwnName"_s, FieldType::Text, 50},
                                             {u"Linkman"_s, FieldType::Text, 30},
                                             {u"LinkPhone"_s, FieldType::Text, 20},
                                             {u"AreaCode"_s, FieldType::Text, 6},
                                             {u"LinkTel"_s, FieldType::Text, 20},
                                             {u"ExtsNum"_s, FieldType::Text, 10}},
                                            rows)});
    });
    server.setHandler(business.where(u"DataAction"_s, u"10"_s), [data](const FakeRequest &request) {
        // Here DocEntry names a line, not an enquiry. The part number must be 1 to 50 characters
        // after trimming.
        Line *line = lineById(*data, request.paramsValue(u"DocEntry"_s));
        const QString number = request.paramsValue(u"PartNO"_s).trimmed();
        if (!line || number.isEmpty() || number.size() > 50)
            return FakeReplies::result(false);
        line->partNo = number;
        return FakeReplies::result(true);
    });
    server.setHandler(business.where(u"DataAction"_s, u"16"_s), [data, demo](const FakeRequest &request) {
        Enquiry *e = enquiryById(*data, request.paramsValue(u"DocEntry"_s));
        // Only an enquiry not yet sent and with no line given out may go. An enquiry with no lines
        // passes, and the reply is "1" or "0".
        bool free = e && !e->solutionAsked;
        for (const Line &l : e ? e->lines : QList<Line>())
            free = free && l.dstbStat == Undistributed;
        if (free) {
            e->solutionAsked = true;
            // It leaves the distribution list for the solutions list.
            if (demo->solutionAsked)
                demo->solutionAsked(solutionRequest(*e));
        }
        return FakeReplies::dataSets({table({{u"Msg"_s, FieldType::Text, 4}}, {{free ? u"1"_s : u"0"_s}})});
    });
    server.setHandler(FakeRoute::business(u"GetEnquiryApprove"_s).where(u"DataAction"_s, u"4"_s),
                      [data, demo](const FakeRequest &request) {
                          Enquiry *e = enquiryById(*data, request.paramsValue(u"InquiryID"_s));
                          const QString vin = request.paramsValue(u"vin"_s).trimmed();
                          const QString type = request.paramsValue(u"CarTypeID"_s).trimmed();
                          const QString origin = request.paramsValue(u"CarTpOrg"_s).trimmed();
                          // The enquiry is listed under the name of the type it now carries: a type
                          // the platform does not know is refused.
                          const QString name = DemoVin::ListedName(demo->customTypeNames, type, origin);
                          // The vehicle can only be changed while no line is given out. The VIN
                          // may be at most 17 characters, and an empty one is accepted.
                          if (!e || name.isEmpty() || vin.size() > 17 || e->dstbStat != Undistributed)
                              return FakeReplies::result(false);
                          e->vin = vin;
                          e->carId = type;
                          e->carType = origin;
                          e->carName = name;
                          e->corrected = true;
                          return FakeReplies::result(true);
                      });
    // Both actions share one handler and give the same answer.
    for (const QString &action : {u"17"_s, u"18"_s}) {
        server.setHandler(
            FakeRoute::business(u"GetInquiryDocumentsPT"_s).where(u"DataAction"_s, action),
            [data, tables](const FakeRequest &request) {
                takeReleased(*data, *tables);
                const Enquiry *e = enquiryById(*data, request.paramsValue(u"DocEntry"_s));
                // LastLkID is optional, but when given it must match the enquiry's solution link.
                if (!e
                    || (!request.paramsValue(u"LastLkID"_s).isEmpty()
                        && request.paramsValue(u"LastLkID"_s) != e->lastLkId))
                    return FakeReplies::result(false);
                // An enquiry without history gets both line tables empty. The config table is
                // always empty.
                const auto history = data->history.value(e->id);
                return FakeReplies::dataSets(
                    {table({{u"DocNum"_s, FieldType::Text, 30},
                            {u"CmplDate"_s, FieldType::Text, 20},
                            {u"VIN"_s, FieldType::Text, 17},
                            {u"InputKind"_s, FieldType::Integer, 0}},
                           {{e->docNum, e->cmplDate.toString(u"yyyy-MM-dd HH:mm"_s), e->vin, e->inputKind}}),
                     table({{u"NextKind"_s, FieldType::Integer, 0},
                            {u"NextLkID"_s, FieldType::Text, 36},
                            {u"SerialNo"_s, FieldType::Integer, 0},
                            {u"PartName"_s, FieldType::Text, 100},
                            {u"CstPartNO"_s, FieldType::Text, 50},
                            {u"CstQlt"_s, FieldType::Text, 36},
                            {u"Remark"_s, FieldType::Text, 500}},
                           history.first),
                     table(DistributionTables::configFields(), {}),
                     table({{u"LastKind"_s, FieldType::Integer, 0},
                            {u"LastLkID"_s, FieldType::Text, 36},
                            {u"SerialNo"_s, FieldType::Integer, 0},
                            {u"PartName"_s, FieldType::Text, 100},
                            {u"PartNO"_s, FieldType::Text, 50},
                            {u"CstQlt"_s, FieldType::Text, 36},
                            {u"Remark"_s, FieldType::Text, 500},
                            {u"BrkReson"_s, FieldType::Text, 500}},
                           history.second)});
            });
    }
}
