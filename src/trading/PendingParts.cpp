#include "PendingParts.h"

#include "PartConfigSummary.h"

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

bool hasFields(const RemoteDataSet &table, std::initializer_list<QStringView> names)
{
    for (QStringView name : names) {
        if (table.fieldIndex(name) < 0)
            return false;
    }
    return true;
}

QSet<QString> keysOf(const MemTable &table, QStringView field)
{
    QSet<QString> keys;
    keys.reserve(table.recordCount());
    for (int i = 0; i < table.recordCount(); ++i)
        keys.insert(table.row(i).asString(field));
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
    const bool complete = hasFields(lines, {u"DatarowID", u"DocEntry", u"InquiryID", u"CarImg", u"PartImg", u"PrcNum"})
                          && hasFields(docImages, {u"DocID"}) && hasFields(partImages, {u"DocID"})
                          && hasFields(priceCounts, {u"DstrID", u"PrcNum"});
    if (!complete)
        return result;

    MemTable &list = tables.lines;
    try {
        tables.priceCounts.copyFromDataSet(priceCounts);
        tables.partImages.copyFromDataSet(partImages);
        tables.docImages.copyFromDataSet(docImages);
        result.maxCredate = MaxCredateText(replyTable(reply, u"Dataset2"));
        tables.config.copyFromDataSet(config);
        tables.configText.load(tables.config);

        // Each lookup is a hash access: the marks cost one pass over each table.
        const QSet<QString> vehiclePictures = keysOf(tables.docImages, u"DocID");
        const QSet<QString> partPictures = keysOf(tables.partImages, u"DocID");
        QHash<QString, qint64> prices;
        prices.reserve(tables.priceCounts.recordCount());
        for (int i = 0; i < tables.priceCounts.recordCount(); ++i) {
            const MemRow row = tables.priceCounts.row(i);
            prices.insert(row.asString(u"DstrID"), row.asInteger(u"PrcNum"));
        }

        list.disableControls();
        auto enable = qScopeGuard([&list] { list.enableControls(); });
        // Every line gets its marks, also those a search hides; walked by bookmarks so that a sort
        // on these columns cannot move a line past the walk.
        list.clearFilter();
        list.copyFromDataSet(lines);
        QList<MemBookmark> rows;
        rows.reserve(list.recordCount());
        for (int i = 0; i < list.recordCount(); ++i)
            rows << list.row(i).bookmark();
        for (const MemBookmark &row : std::as_const(rows)) {
            list.gotoBookmark(row);
            list.edit();
            list.setValue(u"CarImg", vehiclePictures.contains(list.asString(u"InquiryID")));
            list.setValue(u"PartImg", partPictures.contains(list.asString(u"DocEntry")));
            list.setValue(u"PrcNum", prices.value(list.asString(u"DatarowID"), 0));
            list.post();
        }
        result.filled = true;
    } catch (const MemTableError &) {
        if (list.state() != MemTableState::Browse)
            list.cancel();
        result.maxCredate.clear();
    }
    return result;
}
