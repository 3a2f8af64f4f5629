#pragma once
// The quoted history of the quotation workbench ("已报价配件"): the search over the lines a quoting
// person already quoted ("GetEnquiryInputPriceSP" "DataAction=5"), the prices and late-entry prices
// of one of them ("DataAction=8") and the end of its late entry ("DataAction=1").
//
// What is sent and how a reply fills the page's tables is decided here, without a window; the form
// reads the search bar into a Search, sends the lines and shows what Fill left in the tables.

#include <QDate>
#include <QString>
#include <QStringList>

class Currency;
class MemRow;
class MemTable;
class PartConfigSummary;
class RemoteValue;

namespace QuotedHistory {

// A late-entry price still open: the only late-entry rows shown.
inline constexpr char16_t OpenLateEntry[] = u"42AC2BA1-E924-4DB5-8BBD-84CD9EA64A08";
// A quoted line in this state takes no late-entry prices.
inline constexpr char16_t ClosedLine[] = u"DF0D4366-84A3-46E3-9FF2-0AD91A957357";

// What the search bar holds.
struct Search
{
    bool startTicked = false;
    QDate start;
    QDate end;
    QString enqMan; // the quoting person's key
    QString partName;
    QString vin;
    QString carName;
};

enum class SearchCheck {
    Ready,
    NoStart,        // the start date is not ticked
    EndBeforeStart, // the end date is earlier than the start date
};

SearchCheck Check(const Search &search);
// The message of a refused search (empty for Ready).
QString CheckMessage(SearchCheck check);

// The search's lines: the range ends with the day after the end date; a text box adds its line only
// when it holds more than blanks, and then as typed.
QStringList SearchLines(const Search &search);
QStringList PriceLines(const QString &assignment);
QStringList FinishLines(const QString &partLine);

// "分配数：" and the number of lines found.
QString CountText(int count);
// An amount of the late-entry list: two decimals, and like every amount in a grid without a
// currency sign or digit grouping ("1234.50", "-0.05").
QString AmountText(const Currency &amount);
// Lines without a price are drawn in their own colour.
bool WithoutPrice(const MemRow &line);

// Fills the history lines ("Dataset0") and their configuration ("Dataset1", indexed into the
// summary). False, with nothing changed, when a table or a field the page shows or sends is missing.
bool FillLines(const RemoteValue &reply, MemTable &lines, MemTable &config, PartConfigSummary &summary);

// Fills a line's prices ("Dataset0") and its late-entry prices ("Dataset1"), the latter filtered
// to the open ones. False, with nothing changed, when a table or a field the page uses is missing.
bool FillPrices(const RemoteValue &reply, MemTable &prices, MemTable &latePrices);

} // namespace QuotedHistory
