#pragma once
// The rules of the company's account statement, apart from its window: the request lines, how the
// movement columns are shown, and the sums, all in exact decimals.

#include "platform/remote/RemoteTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class MemRow;
class MemTable;

namespace CorpAccount {

inline constexpr char16_t BusinessName[] = u"GetAcountForSupply";

// Key of the company's supplier record.
QStringList SupplierLines();
QStringList BalanceLines(const QString &supplierKey);
// The end day is sent as the following day, so that the whole end day is included.
QStringList MovementLines(const QDate &from, const QDate &to, const QString &supplierKey);

// The range the statement opens with: the last 7 days up to and including today.
struct DateRange
{
    QDate from;
    QDate to;
};
DateRange DefaultRange(const QDate &today);

// How the coded movement columns read.
QString EventKindText(const QString &value);
QString CDKindText(const QString &value);
QString LnkDocKdText(const QString &value);
QString AprManText(const QString &value);
QString IsCloseText(const QString &value);

// "￥" and the value as the server sent it (a balance text is cut to a sane length).
QString BalanceText(const QString &value);

// A balance read from the first row of a reply table: its text as sent, and its amount when it is
// one (a missing row or field counts as nothing sent and zero).
struct Balance
{
    QString text;
    std::optional<Currency> amount;
};
Balance FirstBalance(const MemTable &table, QStringView field);

// "￥" and the sum in the general number format ("120.5"); "￥0.00" when a value is no amount or
// the sum does not fit.
QString TotalText(const QList<Balance> &balances);

// Sum of a money column over the table's rows, exact; nothing when the field is missing or the
// sum overflows.
std::optional<Currency> Sum(const MemTable &table, QStringView field);
// Adds without overflow; nothing when the sum does not fit.
std::optional<Currency> Add(Currency a, Currency b);

} // namespace CorpAccount
