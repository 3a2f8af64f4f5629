/*
 * Builds the vehicle browser's read lines and the arithmetic it applies to their replies. A
 * reply's total becomes a page count bounded by MaxPages, and a page's "rowid" values are mapped
 * onto tile rows, each placed on a fixed pixel grid. Step turns a pager button into a new page
 * index or a refusal message. BaseAttributes and ExtendedAttributes turn a table's current row
 * into the attribute grid's caption and value pairs.
 */
#include "CarBrowserRules.h"

#include "platform/memtable/MemTable.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CarBrowserRules {

QStringList OriginLines()
{
    return {u"DataAction=3"_s, u"ResultDataset=1"_s};
}

// The page size sent is always BrandsPerPage, so any rowid arithmetic on the reply must use that
// same size.
QStringList BrandPageLines(const QString &origin, int page)
{
    return {u"DataAction=6"_s, u"ResultDataset=1"_s, u"Origin="_s + origin,
            u"PageNum="_s + QString::number(BrandsPerPage), u"PageNo="_s + QString::number(page)};
}

QStringList ModelPageLines(const QString &origin, const QString &brand, int page)
{
    return {u"DataAction=7"_s,
            u"ResultDataset=1"_s,
            u"Origin="_s + origin,
            u"Brand="_s + brand,
            u"PageNum="_s + QString::number(ModelsPerPage),
            u"PageNo="_s + QString::number(page)};
}

// Ceiling division: 250 rows at 100 per page gives 2 + 1 = 3 pages; a total or size of zero or
// less gives 0 rather than dividing by zero.
int PageCount(int total, int pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 0;
    return total / pageSize + (total % pageSize ? 1 : 0);
}

// The bound is in rows: at 30 per page a cut of 50000 becomes 1000 * 30 = 30000, which PageCount
// turns back into exactly MaxPages pages; qint64 keeps the product from overflowing before the
// comparison.
int CountFromCut(qint64 cut, int pageSize)
{
    if (cut <= 0 || pageSize <= 0)
        return 0;
    return int(std::min<qint64>(cut, qint64(MaxPages) * pageSize));
}

// Rowids start at 1 and continue across zero-based pages: at 4 per row and 100 per page, row 2 of
// page 1 spans 2*4 + 1*100 + 1 = 109 to 112.
std::pair<int, int> TileRowIds(int row, int page, int perRow, int perPage)
{
    const int first = row * perRow + page * perPage + 1;
    return {first, first + perRow - 1};
}

int TileRows(int rows, int perRow)
{
    // Ceiling division; perRow must be positive.
    return rows <= 0 ? 0 : (rows + perRow - 1) / perRow;
}

QList<QStringList> TileRowNames(const MemTable &table, QStringView nameField, int page, int perRow, int perPage)
{
    // One slot per tile row the record count needs, so a rowid lying past that many tile rows
    // finds no slot.
    QList<QStringList> names(TileRows(table.recordCount(), perRow));
    const qint64 pageStart = TileRowIds(0, page, perRow, perPage).first;
    for (int r = 0; r < table.recordCount(); ++r) {
        const MemRow row = table.row(r);
        // A row of another page gives a negative or too-large offset and is skipped, not wrapped.
        const qint64 offset = row.asInteger(u"rowid") - pageStart;
        if (offset < 0 || offset / perRow >= names.size())
            continue;
        QStringList &tileRow = names[offset / perRow];
        // Rows landing on a full tile row are dropped; the first perRow in table order are kept.
        if (tileRow.size() < perRow)
            tileRow << row.asString(nameField).trimmed();
    }
    return names;
}

QRect BrandTile(int row, int column)
{
    // Brand tiles are 206 by 128 on a 252 by 139 pitch with a 24 margin: column 1, row 0 sits at
    // (276, 24).
    return {column * 252 + 24, row * 139 + 24, 206, 128};
}

QRect ModelTile(int row, int column)
{
    return {column * 332 + 12, row * 137 + 24, 315, 125};
}

PagerStep Step(PagerButton button, int index, int count)
{
    // With count 0, last is -1, so Next and Last always refuse; an index out of range is not
    // clamped.
    const int last = count - 1;
    switch (button) {
    case PagerButton::First:
        return index > 0 ? PagerStep{0, {}} : PagerStep{-1, QString::fromUtf16(FirstPageText)};
    case PagerButton::Prior:
        return index > 0 ? PagerStep{index - 1, {}} : PagerStep{-1, QString::fromUtf16(FirstPageText)};
    case PagerButton::Next:
        return index < last ? PagerStep{index + 1, {}} : PagerStep{-1, QString::fromUtf16(LastPageText)};
    case PagerButton::Last:
        return index < last ? PagerStep{last, {}} : PagerStep{-1, QString::fromUtf16(LastPageText)};
    }
    // Reached only for a value outside the enum: index -1 with an empty message.
    return {};
}

namespace {
QString text(const MemTable &table, QStringView field)
{
    // Empty when the field is absent or there is no current record, so a missing column shows a
    // blank cell.
    return table.findField(field) >= 0 && table.recNo() > 0 ? table.asString(field).trimmed() : QString();
}
} // namespace

QList<Attribute> BaseAttributes(const MemTable &table)
{
    // Taken two at a time these fill the four base rows; the empty eighth pair pads the last row.
    return {{u"车型"_s, text(table, u"CarType")},      {u"变速箱种类"_s, text(table, u"GboxTyp")},
            {u"年款"_s, text(table, u"ModlYear")},     {u"发动机型号"_s, text(table, u"EnginTyp")},
            {u"生产年份"_s, text(table, u"ProdYear")}, {u"品牌生产厂"_s, text(table, u"BrandVed")},
            {u"排量"_s, text(table, u"OutpVolu")},     {QString(), QString()}};
}

QList<Attribute> ExtendedAttributes(const MemTable &table, const MemTable *captions, const QString &excluded,
                                    YesNoOf yesNo)
{
    QList<Attribute> result;
    if (table.recNo() <= 0)
        return result;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString name = table.fields().at(i).name;
        const QString lower = name.toLower().trimmed();
        // A substring test: a name is skipped when it occurs anywhere in the text, not only as a
        // whole comma-separated entry.
        if (excluded.contains(lower))
            continue;
        const QString value = table.asString(i);
        // "-1" counts as no value after trimming; a value of blanks only is not empty and passes.
        if (value.isEmpty() || value.trimmed() == u"-1"_s)
            continue;
        QString caption = name;
        // Captions are searched linearly and case-insensitively for each column; with either
        // caption column missing or no row matching, the column's own name is the caption.
        if (captions && captions->findField(u"name") >= 0 && captions->findField(u"cndesc") >= 0) {
            for (int r = 0; r < captions->recordCount(); ++r) {
                const MemRow row = captions->row(r);
                if (row.asString(u"name").compare(name, Qt::CaseInsensitive) == 0) {
                    caption = row.asString(u"cndesc").trimmed();
                    break;
                }
            }
        }
        const QString trimmed = value.trimmed();
        // With SentValue, " 1" does not match "1", so it is shown trimmed as "1"; TrimmedValue
        // turns it into "有".
        const QString &tested = yesNo == YesNoOf::TrimmedValue ? trimmed : value;
        const QString shown = tested == u"1"_s ? u"有"_s : tested == u"0"_s ? u"无"_s : trimmed;
        result << Attribute{caption, shown};
    }
    return result;
}

} // namespace CarBrowserRules
