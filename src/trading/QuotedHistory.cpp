#include "QuotedHistory.h"

#include "PartConfigSummary.h"
#include "PriceRules.h"

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/remote/ReplyNeeds.h"

using namespace Qt::StringLiterals;

namespace QuotedHistory {

namespace {

QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

SearchCheck Check(const Search &search)
{
    if (!search.startTicked)
        return SearchCheck::NoStart;
    if (search.end < search.start)
        return SearchCheck::EndBeforeStart;
    return SearchCheck::Ready;
}

QString CheckMessage(SearchCheck check)
{
    switch (check) {
    case SearchCheck::NoStart:
        return u"请输入或者选择您的查询条件!"_s;
    case SearchCheck::EndBeforeStart:
        return u"起始日期不能大于截止日期!"_s;
    case SearchCheck::Ready:
        break;
    }
    return {};
}

QStringList SearchLines(const Search &search)
{
    QStringList lines{u"DataAction=5"_s, QString(u"FromDate="_s + dateText(search.start)),
                      QString(u"ToDate="_s + dateText(search.end.addDays(1))), QString(u"EnqMan="_s + search.enqMan)};
    // Blank boxes add nothing; a box with text is sent as typed, leading blanks included.
    if (!search.partName.trimmed().isEmpty())
        lines << QString(u"QVPartName="_s + search.partName);
    if (!search.vin.trimmed().isEmpty())
        lines << QString(u"VIN="_s + search.vin);
    if (!search.carName.trimmed().isEmpty())
        lines << QString(u"CarName="_s + search.carName);
    lines << u"ResultDataset=1"_s;
    return lines;
}

QStringList PriceLines(const QString &assignment)
{
    return {u"DataAction=8"_s, u"ResultDataset=1"_s, QString(u"DstrID="_s + assignment)};
}

QStringList FinishLines(const QString &partLine)
{
    return {u"DataAction=1"_s, u"ResultDataset=0"_s, QString(u"PartID="_s + partLine)};
}

QString CountText(int count)
{
    return u"分配数："_s + QString::number(count);
}

QString AmountText(const Currency &amount)
{
    // Rounded to cents, half away from zero, without leaving the range of the stored units: the
    // server may send any amount.
    const qint64 units = amount.units();
    qint64 cents = units / 100;
    const qint64 rest = units % 100;
    if (rest >= 50)
        ++cents;
    else if (rest <= -50)
        --cents;
    const qint64 size = cents < 0 ? -cents : cents;
    const QString text = QString::number(size / 100) + u'.' + QString::number(size % 100).rightJustified(2, u'0');
    return cents < 0 ? QString(u'-' + text) : text;
}

bool WithoutPrice(const MemRow &line)
{
    return line.asString(u"PrcNum").trimmed() == u"0"_s;
}

bool FillLines(const RemoteValue &reply, MemTable &lines, MemTable &config, PartConfigSummary &summary)
{
    const RemoteDataSet found = replyTable(reply, u"Dataset0");
    const RemoteDataSet configuration = replyTable(reply, u"Dataset1");
    // Every column the list shows or a command on a line sends: a reply without one would show a
    // line with blanks, or open its vehicle, pictures or chat without their keys.
    const bool complete =
        found.hasFields({u"DatarowID", u"DocEntry", u"InquiryID", u"CarID", u"CarType", u"VIN", u"CarName",
                         u"QVPartName", u"PartNO", u"CstPartNO", u"PartDsc", u"Num", u"CstQlt", u"StatName"})
        && found.hasFields({u"status", u"NoPrcRsn", u"PrcNum", u"CarImg", u"PartImg", u"ChatGUID", u"OrderID",
                            u"DocNum", u"CustInputMan"})
        && reply.value(u"Dataset1").isDataSet()
        && configuration.hasFields({u"DocEntry", u"Name", u"Value"})
        // a line's prices are read and shown by its key
        && replyKeyed(reply, u"Dataset0"_s, u"DatarowID"_s);
    if (!complete)
        return false;
    try {
        // Copied on scratch tables first: a reply whose rows do not fit its fields changes nothing.
        MemTable check;
        check.copyFromDataSet(found);
        check.copyFromDataSet(configuration);
        lines.copyFromDataSet(found);
        config.copyFromDataSet(configuration);
    } catch (const MemTableError &) {
        return false;
    }
    lines.clearFilter();
    summary.load(config);
    return true;
}

bool FillPrices(const RemoteValue &reply, MemTable &prices, MemTable &latePrices)
{
    const RemoteDataSet history = replyTable(reply, u"Dataset0");
    const RemoteDataSet late = replyTable(reply, u"Dataset1");
    // The price history shows every one of its columns; the late-entry prices are checked below.
    const bool complete = history.hasFields({u"SDocNum", u"FshStat", u"InPrice", u"DsctRate", u"Price", u"EftvTime",
                                             u"OdStat", u"ODDay", u"Quality", u"QltBak", u"Remark", u"CreManName"})
                          && history.hasFields({u"Credate", u"EndDate"}) && late.hasFields({u"DatarowID", u"status"});
    if (!complete)
        return false;
    try {
        // Copied on scratch tables first: a reply whose rows do not fit its fields changes nothing,
        // and late-entry prices without a column that changing one reads are no prices to change.
        MemTable check;
        check.copyFromDataSet(history);
        check.copyFromDataSet(late);
        if (!PriceRules::StoredPricesUsable(check))
            return false;
        prices.copyFromDataSet(history);
        latePrices.copyFromDataSet(late);
    } catch (const MemTableError &) {
        return false;
    }
    const QString open = QString::fromUtf16(OpenLateEntry);
    latePrices.setFilter([open](const MemRow &row) { return row.asString(u"status") == open; });
    latePrices.first();
    prices.first();
    return true;
}

} // namespace QuotedHistory
