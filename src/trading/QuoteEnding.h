#pragma once
// Rules of ending the work on pending lines ("GetEndEnquiryPriceSP"): finishing one line or the
// ticked ones, declaring a line impossible to quote, pausing the ticked ones; and the notices the
// buyer gets when a whole enquiry has ended.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class MemTable;
class ReadRow;

namespace QuoteEnding {

inline constexpr char16_t Business[] = u"GetEndEnquiryPriceSP";

// The keys of a pending line that the commands send.
struct ChosenLine
{
    QString DatarowID;
    QString DocEntry; // the part line, sent as "PartID"
    QString InquiryID;
    QString CarName;
    QString CustInputMan;
};

// A line's keys and the texts of its notice, read through the row.
ChosenLine LineOf(ReadRow &row);
// The table's visible rows, in table order; none when a row did not hold what LineOf reads.
std::optional<QList<ChosenLine>> LinesOf(const MemTable &table);

QStringList FinishOneLines(const ChosenLine &line);
// Each line's keys numbered from 1, each enquiry's key numbered from 1 right after the first of its
// lines, then the counts of lines and of enquiries.
QStringList FinishBatchLines(const QList<ChosenLine> &lines);
QStringList CannotQuoteLines(const ChosenLine &line, const QString &reason);
// Every line with its own enquiry key, repeated enquiries included.
QStringList PauseBatchLines(const QList<ChosenLine> &lines);

// Per enquiry, the vehicle name of its first line.
QHash<QString, QString> CarNamesByEnquiry(const QList<ChosenLine> &lines);

// Texts of the notice to the buyer.
inline constexpr char16_t NoticeCaption[] = u"报价提醒";
QString FinishedNotice(const QString &carName);
QString NothingQuotableNotice(const QString &carName);
// Sends a notice through the messaging client; nothing happens while there is no client.
void SendNotice(const QString &content, const QString &inquiryId, const QString &hintUser);

} // namespace QuoteEnding
