/*
 * Builds the request lines of the corporate account statement and turns its reply fields into
 * texts and amounts. Amounts are added with an overflow check, so a sum that would not fit in
 * Currency's units gives no result rather than a wrapped value. FirstBalance keeps a balance text
 * even when its amount cannot be read; TotalText and Sum then refuse to total it.
 */
#include "CorpAccount.h"

#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace CorpAccount {

namespace {

QString DateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Longer balance texts are not amounts; they are cut, not laid out.
constexpr qsizetype MaxBalanceText = 32;

} // namespace

QStringList SupplierLines()
{
    return {u"DataAction=3"_s, u"ResultDataset=1"_s};
}

QStringList BalanceLines(const QString &supplierKey)
{
    return {u"DataAction=1"_s, u"ResultDataset=1"_s, u"DocKind=1"_s, u"NowSupplyID="_s + supplierKey};
}

QStringList MovementLines(const QDate &from, const QDate &to, const QString &supplierKey)
{
    return {u"DataAction=2"_s,
            u"ResultDataset=1"_s,
            u"DocKind=1"_s,
            u"FromDate="_s + DateText(from),
            u"ToDate="_s + DateText(to.addDays(1)),
            u"NowSupplyID="_s + supplierKey};
}

DateRange DefaultRange(const QDate &today)
{
    return {today.addDays(-7), today};
}

QString EventKindText(const QString &value)
{
    // An empty event kind marks the opening-balance row.
    return value.isEmpty() ? u"期初余额"_s : value;
}

QString CDKindText(const QString &value)
{
    if (value.isEmpty())
        return u"-"_s;
    // Any value that is not empty and not "0" reads as 贷.
    return value == u"0"_s ? u"借"_s : u"贷"_s;
}

QString LnkDocKdText(const QString &value)
{
    if (value.isEmpty())
        return {};
    if (value == u"ORDB"_s)
        return u"退货单"_s;
    if (value == u"OSID"_s)
        return u"出库单"_s;
    if (value == u"BCPL8"_s)
        return u"收/付款单"_s;
    // A code that is not empty and not one of the three known ones shows as 其它单据.
    return u"其它单据"_s;
}

QString AprManText(const QString &value)
{
    return value.isEmpty() ? QString() : u"已审核"_s;
}

QString IsCloseText(const QString &value)
{
    if (value.isEmpty())
        return {};
    // Only the exact text "True" is 已结; "true" or "1" show as 未结.
    return value == u"True"_s ? u"已结"_s : u"未结"_s;
}

QString BalanceText(const QString &value)
{
    // A value of 40 characters keeps its first 32 after the ￥ sign.
    return u"￥"_s + value.left(MaxBalanceText);
}

std::optional<Currency> Add(Currency a, Currency b)
{
    qint64 units = 0;
    // The add works on raw units, and an overflow gives no result.
    if (__builtin_add_overflow(a.units(), b.units(), &units))
        return std::nullopt;
    return Currency::fromUnits(units);
}

Balance FirstBalance(const MemTable &table, QStringView field)
{
    const int index = table.findField(field);
    // A missing field or an empty table gives an empty text with a zero amount, which TotalText
    // still counts. Only a failed conversion leaves the amount empty.
    if (index < 0 || table.isEmpty())
        return {QString(), Currency()};
    const MemRow row = table.row(0);
    Balance balance{row.asString(index), std::nullopt};
    try {
        balance.amount = row.asCurrency(index);
    } catch (const MemTableError &) {
        // Shown as sent, but not counted.
    }
    return balance;
}

QString TotalText(const QList<Balance> &balances)
{
    Currency total;
    for (const Balance &balance : balances) {
        // One balance without an amount, or a sum that overflows, turns the whole total into ￥0.00
        // rather than a partial sum.
        if (!balance.amount)
            return u"￥0.00"_s;
        const std::optional<Currency> next = Add(total, *balance.amount);
        if (!next)
            return u"￥0.00"_s;
        total = *next;
    }
    return u"￥"_s + total.toString();
}

std::optional<Currency> Sum(const MemTable &table, QStringView field)
{
    const int index = table.findField(field);
    // A missing field gives no result, while an empty table sums to zero.
    if (index < 0)
        return std::nullopt;
    Currency total;
    for (int row = 0; row < table.recordCount(); ++row) {
        std::optional<Currency> next;
        try {
            next = Add(total, table.row(row).asCurrency(index));
        } catch (const MemTableError &) {
            // A cell that is no amount: a sum without it would be wrong, so there is none.
        }
        // The catch leaves next empty, so an unreadable cell and an overflow both end the sum with
        // no result.
        if (!next)
            return std::nullopt;
        total = *next;
    }
    return total;
}

} // namespace CorpAccount
