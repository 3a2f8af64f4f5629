/*
 * Fake server for the offer-price screen tests. The OfferPriceData builders turn a Served
 * description into the datasets that replies carry, and SetUp installs one handler per business
 * DataAction that reads served under lock and, for price writes and finishes, changes it. Tests
 * call serve() before openAndLoad or a refresh so the next reply comes from new data. sent,
 * sentEnding and priceReads read back the recorded requests, while the ending route gets defaults
 * that a test can override with queued replies.
 */
#include "OfferPriceFixture.h"

#include "QuotationTables.h"

#include <QMutexLocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace OfferPriceData {

// One row per Line, in the column order of QuotationTables::lineFields; the other columns come
// from the enquiry or part id, so each enquiry gets its own CAR-, CHAT-, ORDER-, XJ-, CORP- and
// MAN- values.
RemoteDataSet linesTable(const QList<Line> &lines)
{
    RemoteDataSetBuilder table(QuotationTables::lineFields());
    // Gives each row a later time, so the first row is stamped 10:00 and the second 10:01.
    int minute = 0;
    for (const Line &l : lines) {
        // The marks the server sends are wrong on purpose: the screen works them out itself.
        table.appendRow({l.dstr,
                         l.part,
                         l.inquiry,
                         QString(u"CAR-"_s + l.inquiry),
                         0,
                         l.vin,
                         l.carName,
                         l.name,
                         l.partNo,
                         l.customerNo,
                         l.description,
                         l.num,
                         l.wish,
                         QDateTime(QDate(2024, 6, 15), QTime(10, minute++, 0)),
                         l.status,
                         l.remark,
                         l.billType,
                         1.0,
                         QString(u"CHAT-"_s + l.inquiry),
                         QString(u"ORDER-"_s + l.inquiry),
                         QString(u"XJ-"_s + l.inquiry),
                         QString(u"CORP-"_s + l.inquiry),
                         QString(u"MAN-"_s + l.inquiry),
                         QString(u"QV-"_s + l.part),
                         true,
                         true,
                         9,
                         false});
    }
    return table.finish();
}

// Six datasets in a fixed order: lines, configuration, newest date, vehicle pictures, part
// pictures, and price counts per DstrID, which tell the screen which lines have prices.
RemoteValue pendingReply(const Served &served)
{
    RemoteDataSetBuilder config(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    for (const auto &[part, entry] : served.config)
        config.appendRow({part, entry.first, entry.second});
    RemoteDataSetBuilder newest(served.maxCredateField);
    newest.appendRow({served.maxCredate});
    RemoteDataSetBuilder vehicles({{u"DocID"_s, FieldType::Text, 36}});
    for (const QString &id : served.vehiclePictures)
        vehicles.appendRow({id});
    RemoteDataSetBuilder parts({{u"DocID"_s, FieldType::Text, 36}});
    for (const QString &id : served.partPictures)
        parts.appendRow({id});
    RemoteDataSetBuilder counts({{u"DstrID"_s, FieldType::Text, 36}, {u"PrcNum"_s, FieldType::Integer, 0}});
    for (const auto &[id, count] : served.priceCounts)
        counts.appendRow({id, count});
    return FakeReplies::dataSets({linesTable(served.lines), config.finish(), newest.finish(), vehicles.finish(),
                                  parts.finish(), counts.finish()});
}

// The second column is the part number; an ordered price gets 3 in its count column and any other
// gets 0.
RemoteValue pricesReply(const QList<Price> &prices)
{
    RemoteDataSetBuilder table(QuotationTables::priceFields());
    for (const Price &p : prices)
        table.appendRow({p.id, p.partNo, p.inPrice, u"0"_s, p.inPrice, 30, p.ordered, p.ordered ? 3 : 0, p.quality,
                         QString(), QString(), p.status});
    return FakeReplies::dataSets({table.finish()});
}

// A ClosedLine gets the closed text in its display column, and any other status gets the quoted
// text; the raw status follows it.
RemoteDataSet historyTable(const QList<HistoryLine> &lines)
{
    RemoteDataSetBuilder table(QuotationTables::historyFields());
    for (const HistoryLine &l : lines) {
        table.appendRow({l.dstr,
                         l.part,
                         l.inquiry,
                         QString(u"CAR-"_s + l.inquiry),
                         0,
                         l.vin,
                         l.carName,
                         l.name,
                         QString(u"NO-"_s + l.part),
                         QString(u"C-"_s + l.part),
                         QString(),
                         1,
                         Original,
                         l.status == ClosedLine ? u"已关闭"_s : u"已报价"_s,
                         l.status,
                         QString(),
                         l.prcNum,
                         false,
                         true,
                         QString(u"CHAT-"_s + l.inquiry),
                         QString(u"ORDER-"_s + l.inquiry),
                         QString(u"XJ-"_s + l.inquiry),
                         QString(u"MAN-"_s + l.inquiry),
                         l.corp});
    }
    return table.finish();
}

// Two datasets: quoted history prices with a fixed person and fixed times, then late entries that
// keep their own id and status.
RemoteValue historyPricesReply(const QList<Price> &prices, const QList<Price> &late)
{
    RemoteDataSetBuilder quoted(QuotationTables::historyPriceFields());
    for (const Price &p : prices)
        quoted.appendRow({p.partNo, 1, p.inPrice, u"0"_s, p.inPrice, 30, p.ordered, p.ordered ? 3 : 0, p.quality,
                          QString(), QString(), u"陈丽"_s, QDateTime(QDate(2024, 6, 10), QTime(9, 0)),
                          QDateTime(QDate(2024, 6, 10), QTime(9, 30))});
    RemoteDataSetBuilder entries(QuotationTables::latePriceFields());
    for (const Price &p : late)
        entries.appendRow({p.id, p.partNo, p.inPrice, u"0"_s, p.inPrice, 30, p.ordered, p.ordered ? 3 : 0, p.quality,
                           QString(), QString(), p.status, QDateTime(QDate(2024, 6, 11), QTime(8, 0))});
    return FakeReplies::dataSets({quoted.finish(), entries.finish()});
}

} // namespace OfferPriceData

void OfferPriceTest::SetUp()
{
    SupplierLoginTest::SetUp();
    // Skips the rest if login setup failed fatally, so no handler is installed on a broken base.
    if (HasFatalFailure())
        return;
    // Notices go to the recording client, so tests read them from messaging.calls.
    Messaging::setClient(&messaging);

    served = OfferPriceData::threeLines();
    const FakeRoute business = FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business));
    server.setHandler(business.where(u"DataAction"_s, u"11"_s), [this](const FakeRequest &) {
        QMutexLocker locked(&lock);
        RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}});
        table.appendRow({served.supplierId});
        return FakeReplies::dataSets({table.finish()});
    });
    // The reply is built from served at request time, so a serve() before Refresh changes what the
    // next load shows.
    server.setHandler(business.where(u"DataAction"_s, u"2"_s), [this](const FakeRequest &) {
        QMutexLocker locked(&lock);
        return OfferPriceData::pendingReply(served);
    });
    server.setHandler(business.where(u"DataAction"_s, u"6"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        // value() gives an empty list for a line with no prices, so the reply is then an empty
        // table.
        return OfferPriceData::pricesReply(served.prices.value(request.paramsValue(u"DstrID"_s)));
    });
    server.setHandler(business.where(u"DataAction"_s, u"14"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        RemoteDataSetBuilder table({{u"DatarowID"_s, FieldType::Text, 36}});
        const QString id = request.paramsValue(u"DatarowID"_s);
        // Answers with the row only while its line is listed in stillAssigned; otherwise the table
        // comes back empty.
        if (served.stillAssigned.contains(id))
            table.appendRow({id});
        return FakeReplies::dataSets({table.finish()});
    });
    server.setHandler(business.where(u"DataAction"_s, u"9"_s), [this](const FakeRequest &) {
        QMutexLocker locked(&lock);
        RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}});
        RemoteDataSetBuilder counts({{u"newnum"_s, FieldType::Integer, 0}});
        counts.appendRow({served.newnum});
        return FakeReplies::dataSets({none.finish(), counts.finish()});
    });
    // Kind 1 on a line found in history adds a late price whose id counts on from the current
    // total, so the third becomes NEW-BL-3; Kind 1 elsewhere adds NEW-n to prices. Kind 3 deletes
    // by DatarowID from both maps, and any other kind changes nothing but still succeeds.
    server.setHandler(business.where(u"DataAction"_s, u"4"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        if (!served.acceptPriceWrites)
            return FakeReplies::result(false);
        const QString kind = request.paramsValue(u"Kind"_s);
        const QString line = request.paramsValue(u"DstrID"_s);
        const bool quoted = std::any_of(served.history.cbegin(), served.history.cend(),
                                        [&](const OfferPriceData::HistoryLine &h) { return h.dstr == line; });
        if (kind == u"1"_s && quoted) {
            QList<OfferPriceData::Price> &late = served.latePrices[line];
            late.append({u"NEW-BL-%1"_s.arg(late.size() + 1), request.paramsValue(u"SDocNum"_s),
                         request.paramsValue(u"InPrice"_s), OfferPriceData::OpenLate});
        } else if (kind == u"1"_s) {
            QList<OfferPriceData::Price> &prices = served.prices[request.paramsValue(u"DstrID"_s)];
            prices.append({u"NEW-%1"_s.arg(prices.size() + 1), request.paramsValue(u"SDocNum"_s),
                           request.paramsValue(u"InPrice"_s)});
        } else if (kind == u"3"_s) {
            // A price is found by its key alone: a delete without one finds none.
            if (request.paramsValue(u"DatarowID"_s).isEmpty())
                return FakeReplies::refusal(u"报价不存在"_s);
            for (auto *table : {&served.prices, &served.latePrices}) {
                for (QList<OfferPriceData::Price> &prices : *table)
                    prices.removeIf(
                        [&](const OfferPriceData::Price &p) { return p.id == request.paramsValue(u"DatarowID"_s); });
            }
        }
        return FakeReplies::result(true);
    });
    server.setHandler(business.where(u"DataAction"_s, u"5"_s), [this](const FakeRequest &) {
        QMutexLocker locked(&lock);
        RemoteDataSetBuilder config({{u"DocEntry"_s, FieldType::Text, 36},
                                     {u"Name"_s, FieldType::Text, 50},
                                     {u"Value"_s, FieldType::Text, 100}});
        config.appendRow({u"PART-H1"_s, u"位置"_s, u"右"_s});
        return FakeReplies::dataSets({OfferPriceData::historyTable(served.history), config.finish()});
    });
    server.setHandler(business.where(u"DataAction"_s, u"8"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        const QString line = request.paramsValue(u"DstrID"_s);
        return OfferPriceData::historyPricesReply(served.historyPrices.value(line), served.latePrices.value(line));
    });
    // Unless acceptFinish is off, every OpenLate price on the history lines with this PartID
    // becomes FinishedLate, which later history reads then show.
    server.setHandler(business.where(u"DataAction"_s, u"1"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        if (!served.acceptFinish)
            return FakeReplies::result(false);
        for (const OfferPriceData::HistoryLine &h : std::as_const(served.history)) {
            if (h.part != request.paramsValue(u"PartID"_s))
                continue;
            for (OfferPriceData::Price &p : served.latePrices[h.dstr]) {
                if (p.status == OfferPriceData::OpenLate)
                    p.status = OfferPriceData::FinishedLate;
            }
        }
        return FakeReplies::result(true);
    });
    // Ending lines: by default nothing ends a whole enquiry and a refused line is just refused.
    const FakeRoute ending = FakeRoute::business(u"GetEndEnquiryPriceSP"_s);
    // The ending defaults read nothing from served, so they take no lock.
    server.setHandler(ending.where(u"DataAction"_s, u"1"_s), [](const FakeRequest &) {
        RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}, {u"CustInputMan"_s, FieldType::Text, 36}});
        return FakeReplies::dataSets({none.finish()});
    });
    server.setHandler(ending.where(u"DataAction"_s, u"2"_s), [](const FakeRequest &) {
        RemoteDataSetBuilder msg({{u"Msg"_s, FieldType::Text, 10}});
        msg.appendRow({u"0"_s});
        return FakeReplies::dataSets({msg.finish()});
    });
    server.setHandler(ending.where(u"DataAction"_s, u"3"_s),
                      [](const FakeRequest &) { return FakeReplies::result(true); });
    // Cleared so tests count only requests made after setup.
    server.clearRequests();
}

void OfferPriceTest::TearDown()
{
    delete form.data();
    TradingScreens::setCarTypeDetailsOpener({});
    TradingScreens::setImageManageOpener({});
    TradingScreens::setPartDescLogOpener({});
    TradingScreens::setPartConfirmOpener({});
    SupplierLoginTest::TearDown();
}

void OfferPriceTest::serve(const OfferPriceData::Served &data)
{
    // Takes the same lock as the handlers, so a reply never sees a half-copied served.
    QMutexLocker locked(&lock);
    served = data;
}

TFrmOfferPrice &OfferPriceTest::open()
{
    form = new TFrmOfferPrice();
    form->resize(1180, 720);
    form->show();
    // Requests and progress are cleared after show, so counts start from the empty screen.
    server.clearRequests();
    progress.clear();
    return *form;
}

TFrmOfferPrice &OfferPriceTest::openAndLoad()
{
    TFrmOfferPrice &f = open();
    // EXPECT rather than ASSERT, so the form is still returned if the command reports failure.
    EXPECT_TRUE(f.RunRibbonCommand(u"待报价配件"_s));
    return f;
}

QList<QStringList> OfferPriceTest::sent(const QString &action) const
{
    QList<QStringList> result;
    for (const FakeRequest &request :
         server.requests(FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)))) {
        // An empty action matches every request; results keep the order the requests arrived in.
        if (action.isEmpty() || request.paramsValue(u"DataAction"_s) == action)
            result << request.paramsLines;
    }
    return result;
}

QList<QStringList> OfferPriceTest::sentEnding() const
{
    QList<QStringList> result;
    // Takes every ending request whatever its DataAction; tests compare whole parameter lists.
    for (const FakeRequest &request : server.requests(FakeRoute::business(u"GetEndEnquiryPriceSP"_s)))
        result << request.paramsLines;
    return result;
}

QStringList OfferPriceTest::priceReads() const
{
    QStringList ids;
    for (const QStringList &lines : sent(u"6"_s))
        ids << lines.value(2).section(u'=', 1);
    return ids;
}
