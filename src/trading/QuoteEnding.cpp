/*
 * Builds the parameter lines of the end-of-quoting commands and the texts of the notices sent to
 * the buyer. LinesOf reads every row of a table into ChosenLine values through LineOf, and the
 * command builders then take either one line or the whole list. CarNamesByEnquiry, the notice
 * texts and SendNotice together tell the buyer about each enquiry. Nothing is kept between calls.
 */
#include "QuoteEnding.h"

#include "core/MessagingFacade.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace QuoteEnding {

ChosenLine LineOf(ReadRow &row)
{
    return {row.key(u"DatarowID"), row.key(u"DocEntry"), row.key(u"InquiryID"), row.text(u"CarName"),
            row.text(u"CustInputMan")};
}

// An inactive table gives an empty list rather than none. Each row is read before its ok() is
// checked, and the first row that fails drops the whole result.
std::optional<QList<ChosenLine>> LinesOf(const MemTable &table)
{
    QList<ChosenLine> lines;
    if (!table.isActive())
        return lines;
    lines.reserve(table.recordCount());
    for (int i = 0; i < table.recordCount(); ++i) {
        ReadRow row(table, i);
        lines.append(LineOf(row));
        if (!row.ok())
            return std::nullopt;
    }
    return lines;
}

QStringList FinishOneLines(const ChosenLine &line)
{
    return {u"DataAction=1"_s,
            u"ResultDataset=1"_s,
            u"Kind=0"_s,
            u"DatarowID="_s + line.DatarowID,
            u"PartID="_s + line.DocEntry,
            u"InquiryID1="_s + line.InquiryID,
            u"DocCount=1"_s};
}

// Enquiry keys are numbered separately from line keys. Lines with enquiries A, A and B send
// InquiryID1=A after the first line and InquiryID2=B after the third, then ItemCount=3 and
// DocCount=2.
QStringList FinishBatchLines(const QList<ChosenLine> &lines)
{
    QStringList params = {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=1"_s};
    QSet<QString> listed;
    int enquiries = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i + 1);
        params << u"DatarowID"_s + n + u'=' + lines[i].DatarowID;
        params << u"PartID"_s + n + u'=' + lines[i].DocEntry;
        if (!listed.contains(lines[i].InquiryID)) {
            listed.insert(lines[i].InquiryID);
            ++enquiries;
            params << u"InquiryID"_s + QString::number(enquiries) + u'=' + lines[i].InquiryID;
        }
    }
    params << u"ItemCount="_s + QString::number(lines.size());
    params << u"DocCount="_s + QString::number(enquiries);
    return params;
}

QStringList CannotQuoteLines(const ChosenLine &line, const QString &reason)
{
    // The server finds the line by its part line and enquiry; the assignment key stays empty.
    return {u"DataAction=2"_s,      u"ResultDataset=1"_s,         u"Kind=0"_s,
            u"DatarowID="_s,        u"PartID="_s + line.DocEntry, u"InquiryID="_s + line.InquiryID,
            u"NoPrcRsn="_s + reason};
}

// Unlike the finish batch, each enquiry key takes its line's own number, and no enquiry count is
// sent.
QStringList PauseBatchLines(const QList<ChosenLine> &lines)
{
    QStringList params = {u"DataAction=3"_s, u"ResultDataset=0"_s, u"Kind=1"_s};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i + 1);
        params << u"DatarowID"_s + n + u'=' + lines[i].DatarowID;
        params << u"PartID"_s + n + u'=' + lines[i].DocEntry;
        params << u"InquiryID"_s + n + u'=' + lines[i].InquiryID;
    }
    params << u"ItemCount="_s + QString::number(lines.size());
    return params;
}

// The first line of an enquiry sets its name; later lines of the same enquiry do not replace it.
QHash<QString, QString> CarNamesByEnquiry(const QList<ChosenLine> &lines)
{
    QHash<QString, QString> names;
    names.reserve(lines.size());
    for (const ChosenLine &line : lines) {
        if (!names.contains(line.InquiryID))
            names.insert(line.InquiryID, line.CarName);
    }
    return names;
}

QString FinishedNotice(const QString &carName)
{
    return u"尊敬的客户，你提交的（"_s + carName + u"）询价单，已整单结束报价，请核对确认后，方可提交采购单。"_s;
}

QString NothingQuotableNotice(const QString &carName)
{
    return u"尊敬的客户，你提交的（"_s + carName + u"）询价单，整单无法完成报价，详情请查看询价单信息。"_s;
}

void SendNotice(const QString &content, const QString &inquiryId, const QString &hintUser)
{
    if (MessagingFacade *client = Messaging::client())
        client->VLKOutSend(QString::fromUtf16(NoticeCaption), content, inquiryId, 1, hintUser, 1);
}

} // namespace QuoteEnding
