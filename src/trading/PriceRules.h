#pragma once
// Rules of a quotation price: the sale price the buyer sees, and the parameter lines that add,
// change and delete prices ("GetEnquiryInputPriceSP", "DataAction=4").

#include "platform/remote/RemoteTypes.h"

class MemTable;
class ReadRow;

#include <QString>
#include <QStringList>

namespace PriceRules {

// Invoice types of a pending line's "BillType"; any other value means no invoice.
inline constexpr char16_t OrdinaryInvoice[] = u"692AA887-893F-4F11-9EEF-F43E3C78473F";
inline constexpr char16_t VatInvoice[] = u"BF90CC6F-1D4D-4713-9442-F41A065B8918";

// The sale price of a platform price: 8 % more with an invoice, rounded half to even to the cent,
// and a price above 1.00 raised to the next whole number. Worked in 80-bit extended precision, in
// the order the platform works it, so that ties come out as they do there.
Currency CalcOutPrice(const QString &billType, Currency price);

// What the price dialog gives back.
struct PriceEntry
{
    Currency InPrice;
    Currency DsctRate;
    Currency Price;
    QString SDocNum;  // trimmed
    QString Remark;   // trimmed
    QString Quality;  // grade GUID
    QString QltBak;   // trimmed
    QString EftvTime; // "5", "10" or "30"
    QString OdStat;   // "0" or "1"
    QString ODDay;    // the order days when ordered, else "0"
};

// A stored price (a pending line's, or a quoted line's late-entry price) as the change dialog shows
// it and the commands send it: its key and every value, each read as its type through the row, which
// notes what the read did not hold.
struct StoredPriceRow
{
    QString DatarowID;
    PriceEntry Entry;
};
StoredPriceRow StoredPrice(ReadRow &row);
// Whether a table of stored prices has the columns a stored price is read from and every row reads
// as one: a table that does not is a failed read, not a price to change.
bool StoredPricesUsable(const MemTable &prices);

// The keys of the pending line a price belongs to.
struct PriceLine
{
    QString DstrID; // the line's "DatarowID"
    QString DocEntry;
    QString InquiryID;
};
// The keys of a line (pending or quoted), read through the row.
PriceLine LineOf(ReadRow &row);

QStringList AddLines(const PriceLine &line, const PriceEntry &price, Currency outPrice, const QString &supplyId);
QStringList ChangeLines(const QString &priceId, const PriceEntry &price, Currency outPrice);
QStringList DeleteLines(const QString &priceId);
// Late entry on an already quoted line: no sale price, and the change sends "Remark" before "SDocNum".
QStringList LateAddLines(const PriceLine &line, const PriceEntry &price, const QString &supplyId);
QStringList LateChangeLines(const QString &priceId, const PriceEntry &price);

} // namespace PriceRules
