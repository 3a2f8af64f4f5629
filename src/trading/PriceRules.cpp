/*
 * Computes the sale price shown to the buyer and builds the parameter lines that add, change and
 * delete prices, all with "DataAction=4" and a Kind of 1, 2 or 3. StoredPrice reads a stored price
 * row into the same PriceEntry the dialog returns, so that a change can resend it.
 * StoredPricesUsable runs that read over a whole table to reject a malformed reply before any
 * command uses it.
 */
#include "PriceRules.h"

#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The sale price must round exactly as the platform does, which works in the x87 80-bit format;
// a plain double decides some ties the other way (0.375 with an invoice).
static_assert(std::numeric_limits<long double>::digits >= 64, "the sale price needs 80-bit extended precision");

namespace PriceRules {

namespace {

// Round half to even, whatever the floating-point environment's rounding mode is.
qint64 roundHalfEven(long double value)
{
    // Rounding by comparing the fraction avoids std::nearbyint and its dependence on the rounding
    // mode: 2.5 stays 2 because 2 is even, 3.5 becomes 4, and 2.51 becomes 3.
    const long double whole = std::floor(value);
    const long double fraction = value - whole; // exact for the non-negative amounts priced here
    qint64 result = qint64(whole);
    if (fraction > 0.5L || (fraction == 0.5L && (result % 2) != 0))
        ++result;
    return result;
}

QString text(Currency amount)
{
    // Every amount goes out as Currency's own text, so the lines all share one number format.
    return amount.toString();
}

} // namespace

Currency CalcOutPrice(const QString &billType, Currency price)
{
    // Works on the stored integer units; the factor of 100 over 10000 turns them into cents.
    const long double units = static_cast<long double>(price.units());
    const bool invoiced = billType == QStringView(OrdinaryInvoice) || billType == QStringView(VatInvoice);
    // Left to right: units × 100 (× 1.08) / 10000, each step in extended precision.
    const long double cents = invoiced ? units * 100.0L * 1.08L / 10000.0L : units * 100.0L / 10000.0L;
    // A price worth 234.5 cents without invoice rounds to 234, the even neighbour.
    qint64 rounded = roundHalfEven(cents);
    // The test is strictly above 1.00: exactly 1.00 with an invoice gives 108 cents and stays
    // 1.08.
    if (price.units() > Currency::Scale) {
        // Above 1.00 the buyer sees whole yuan: any cents left raise it to the next one.
        const qint64 yuan = rounded / 100 + (rounded % 100 != 0 ? 1 : 0);
        rounded = yuan * 100;
    }
    // Turns cents back into units, the inverse of the division above.
    return Currency::fromUnits(rounded * (Currency::Scale / 100));
}

QStringList AddLines(const PriceLine &line, const PriceEntry &price, Currency outPrice, const QString &supplyId)
{
    // Kind=1 adds a price to the line named by the three keys; ChangeLines (Kind=2) and
    // DeleteLines (Kind=3) address an existing price by its DatarowID instead.
    return {u"DataAction=4"_s,
            u"Kind=1"_s,
            u"DstrID="_s + line.DstrID,
            u"DocEntry="_s + line.DocEntry,
            u"InquiryID="_s + line.InquiryID,
            u"InPrice="_s + text(price.InPrice),
            u"DsctRate="_s + text(price.DsctRate),
            u"Price="_s + text(price.Price),
            u"OutPrice="_s + text(outPrice),
            u"SDocNum="_s + price.SDocNum,
            u"Remark="_s + price.Remark,
            u"SupplyID="_s + supplyId,
            u"Quality="_s + price.Quality,
            u"QltBak="_s + price.QltBak,
            u"EftvTime="_s + price.EftvTime,
            u"OdStat="_s + price.OdStat,
            u"ODDay="_s + price.ODDay};
}

QStringList ChangeLines(const QString &priceId, const PriceEntry &price, Currency outPrice)
{
    return {u"DataAction=4"_s,
            u"Kind=2"_s,
            u"DatarowID="_s + priceId,
            u"InPrice="_s + text(price.InPrice),
            u"DsctRate="_s + text(price.DsctRate),
            u"Price="_s + text(price.Price),
            u"OutPrice="_s + text(outPrice),
            u"SDocNum="_s + price.SDocNum,
            u"Remark="_s + price.Remark,
            u"Quality="_s + price.Quality,
            u"QltBak="_s + price.QltBak,
            u"EftvTime="_s + price.EftvTime,
            u"OdStat="_s + price.OdStat,
            u"ODDay="_s + price.ODDay};
}

QStringList DeleteLines(const QString &priceId)
{
    return {u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID="_s + priceId};
}

QStringList LateAddLines(const PriceLine &line, const PriceEntry &price, const QString &supplyId)
{
    return {u"DataAction=4"_s,
            u"Kind=1"_s,
            u"DstrID="_s + line.DstrID,
            u"DocEntry="_s + line.DocEntry,
            u"InquiryID="_s + line.InquiryID,
            u"InPrice="_s + text(price.InPrice),
            u"DsctRate="_s + text(price.DsctRate),
            u"Price="_s + text(price.Price),
            u"SDocNum="_s + price.SDocNum,
            u"Remark="_s + price.Remark,
            u"SupplyID="_s + supplyId,
            u"Quality="_s + price.Quality,
            u"QltBak="_s + price.QltBak,
            u"EftvTime="_s + price.EftvTime,
            u"OdStat="_s + price.OdStat,
            u"ODDay="_s + price.ODDay};
}

QStringList LateChangeLines(const QString &priceId, const PriceEntry &price)
{
    return {u"DataAction=4"_s,
            u"Kind=2"_s,
            u"DatarowID="_s + priceId,
            u"InPrice="_s + text(price.InPrice),
            u"DsctRate="_s + text(price.DsctRate),
            u"Price="_s + text(price.Price),
            u"Remark="_s + price.Remark,
            u"SDocNum="_s + price.SDocNum,
            u"Quality="_s + price.Quality,
            u"QltBak="_s + price.QltBak,
            u"EftvTime="_s + price.EftvTime,
            u"OdStat="_s + price.OdStat,
            u"ODDay="_s + price.ODDay};
}

StoredPriceRow StoredPrice(ReadRow &row)
{
    // Every field goes through the row so that a value of the wrong type is noted on it; callers
    // check row.ok() afterwards.
    StoredPriceRow stored;
    stored.DatarowID = row.key(u"DatarowID");
    PriceEntry &price = stored.Entry;
    price.InPrice = row.money(u"InPrice");
    price.DsctRate = row.money(u"DsctRate");
    price.Price = row.money(u"Price");
    price.SDocNum = row.text(u"SDocNum");
    price.Remark = row.text(u"Remark");
    price.Quality = row.text(u"Quality");
    price.QltBak = row.text(u"QltBak");
    // Whole-number fields are sent back as their decimal text, and the OdStat tick becomes "1" or
    // "0".
    price.EftvTime = QString::number(row.whole(u"EftvTime"));
    price.OdStat = row.tick(u"OdStat") ? u"1"_s : u"0"_s;
    price.ODDay = QString::number(row.whole(u"ODDay"));
    return stored;
}

bool StoredPricesUsable(const MemTable &prices)
{
    // The columns are needed also when no row came: a reply without one is a failed read whatever
    // it holds. Each row is then read as the commands read it.
    static constexpr QStringView fields[] = {u"DatarowID", u"InPrice", u"DsctRate", u"Price",  u"SDocNum", u"Remark",
                                             u"Quality",   u"QltBak",  u"EftvTime", u"OdStat", u"ODDay"};
    // A table that never opened holds no reply at all.
    if (!prices.isActive())
        return false;
    for (const QStringView field : fields)
        if (prices.findField(field) < 0)
            return false;
    // The read's result is thrown away: only whether every field of every row could be read
    // counts. An empty table with all columns passes.
    for (int i = 0; i < prices.recordCount(); ++i) {
        ReadRow row(prices, i);
        (void)StoredPrice(row);
        if (!row.ok())
            return false;
    }
    return true;
}

PriceLine LineOf(ReadRow &row)
{
    // The line's own DatarowID becomes the price's DstrID.
    return {row.key(u"DatarowID"), row.key(u"DocEntry"), row.key(u"InquiryID")};
}

} // namespace PriceRules
