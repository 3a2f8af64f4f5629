#include "PendingParts.h"

#include "PartConfigSummary.h"

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/remote/ReplyNeeds.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The texts of one field of every row (a field the caller checked exists).
QSet<QString> keysOf(const RemoteDataSet &table, QStringView field)
{
    const int column = table.fieldIndex(field);
    QSet<QString> keys;
    keys.reserve(table.rowCount());
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        keys.insert(table.value(row, column).asText());
    return keys;
}

} // namespace

QStringList PendingParts::ReadLines()
{
    return {u"DataAction=2"_s, u"ResultDataset=1"_s};
}

QString PendingParts::MaxCredateText(const RemoteDataSet &table)
{
    const int column = table.fieldIndex(u"MaxCredate");
    if (column < 0 || table.rowCount() == 0 || table.isNull(0, column))
        return {};
    if (table.field(column).type == FieldType::DateTime)
        return table.dateTime(0, column).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    return table.value(0, column).asText();
}

PendingParts::Result PendingParts::Fill(const RemoteValue &reply, const Tables &tables)
{
    Result result;
    const RemoteDataSet lines = replyTable(reply, u"Dataset0");
    const RemoteDataSet config = replyTable(reply, u"Dataset1");
    const RemoteDataSet docImages = replyTable(reply, u"Dataset3");
    const RemoteDataSet partImages = replyTable(reply, u"Dataset4");
    const RemoteDataSet priceCounts = replyTable(reply, u"Dataset5");
    // A reply without what the list is built from is a failed read: the tables stay as they were.
    const bool complete = lines.hasFields({u"DatarowID", u"DocEntry", u"InquiryID", u"CarImg", u"PartImg", u"PrcNum"})
                          && lines.hasFields({u"VIN", u"CarName", u"QVPartName", u"PartNo", u"CstPartNO", u"PartDsc",
                                              u"Num", u"CstQlt", u"Credate"})
                          // what the focused line and the commands on it read
                          && lines.hasFields({u"Status", u"Remark", u"BillType", u"CarID", u"CarType", u"qvpartid",
                                              u"ChatGUID", u"CorpID", u"CustInputMan", u"OrderID", u"DocNum"})
                          && reply.value(u"Dataset1").isDataSet() && config.hasFields({u"DocEntry", u"Name", u"Value"})
                          && docImages.hasFields({u"DocID"}) && partImages.hasFields({u"DocID"})
                          && priceCounts.hasFields({u"DstrID", u"PrcNum"})
                          // the ticks are counted and sent
                          && replyTicks(reply, u"Dataset0"_s, u"sele"_s)
                          // a line is focused, priced and counted by its key
                          && replyKeyed(reply, u"Dataset0"_s, u"DatarowID"_s);
    if (!complete)
        return result;

    // The lines are marked on a table of their own first: a reply whose marks do not fit its fields
    // fails here, before any of the caller's tables changed.
    RemoteDataSet markedLines;
    try {
        const QSet<QString> vehiclePictures = keysOf(docImages, u"DocID");
        const QSet<QString> partPictures = keysOf(partImages, u"DocID");
        QHash<QString, qint64> prices;
        prices.reserve(priceCounts.rowCount());
        const int dstrColumn = priceCounts.fieldIndex(u"DstrID");
        const int countColumn = priceCounts.fieldIndex(u"PrcNum");
        for (qsizetype row = 0; row < priceCounts.rowCount(); ++row)
            prices.insert(priceCounts.value(row, dstrColumn).asText(), priceCounts.value(row, countColumn).toInteger());

        MemTable marked;
        marked.copyFromDataSet(lines);
        for (marked.first(); !marked.eof(); marked.next()) {
            marked.edit();
            marked.setValue(u"CarImg", vehiclePictures.contains(marked.asString(u"InquiryID")));
            marked.setValue(u"PartImg", partPictures.contains(marked.asString(u"DocEntry")));
            marked.setValue(u"PrcNum", prices.value(marked.asString(u"DatarowID"), 0));
            marked.post();
        }
        markedLines = marked.toDataSet();
    } catch (const MemTableError &) {
        return result;
    }

    try {
        tables.priceCounts.copyFromDataSet(priceCounts);
        tables.partImages.copyFromDataSet(partImages);
        tables.docImages.copyFromDataSet(docImages);
        tables.config.copyFromDataSet(config);
        tables.configText.load(tables.config);
        // Every line is shown again, also those a search hid before; a sorted list is sorted once.
        MemBulkUpdate bulk(tables.lines);
        tables.lines.clearFilter();
        tables.lines.copyFromDataSet(markedLines);
    } catch (const MemTableError &) {
        return result; // only a table too large to hold gets here
    }
    result.filled = true;
    result.maxCredate = MaxCredateText(replyTable(reply, u"Dataset2"));
    return result;
}
