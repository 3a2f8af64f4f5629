#pragma once
// Rules of the vehicle model browser that hold without a window: the reads, the paging of brands
// and models, which rows a tile row shows, where tiles go, the pager's steps, and the rows of the
// attribute grid.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class MemRow;
class MemTable;

namespace CarBrowserRules {

inline constexpr char16_t Business[] = u"GetDataForMainUI";
inline constexpr int BrandsPerPage = 100;
inline constexpr int BrandsPerRow = 4;
inline constexpr int ModelsPerPage = 30;
inline constexpr int ModelsPerRow = 3;
inline constexpr int SaleModelsPerTile = 4;
inline constexpr char16_t FirstPageText[] = u"已经是第一页了";
inline constexpr char16_t LastPageText[] = u"已经是尾页了";
inline constexpr char16_t ExcludedColumns[] =
    u"cartypename,salename,cartype,modlyear,prodyear,outpvolu,gboxtyp,engintyp,brandved,objectid,docentry,datarowid,"
    u"creman,credate,liyangid";

QStringList OriginLines();
QStringList BrandPageLines(const QString &origin, int page);
QStringList ModelPageLines(const QString &origin, const QString &brand, int page);

// Pages for a total: total div size, plus one for a remainder.
int PageCount(int total, int pageSize);
// The page box never offers more pages than this, whatever total a server names.
inline constexpr int MaxPages = 1000;
// The total a server's "cut" names, bounded to what the page box can offer: 0 to MaxPages pages.
int CountFromCut(qint64 cut, int pageSize);
// The "rowid" range of tile row `row` of page `page`: [first, last].
std::pair<int, int> TileRowIds(int row, int page, int perRow, int perPage);
// Tile rows for this many rows on the page.
int TileRows(int rows, int perRow);
// The names shown by each tile row of a page: row i holds, in table order, at most `perRow` names
// of the rows whose "rowid" lies in TileRowIds(i, ...). One pass over the table.
QList<QStringList> TileRowNames(const MemTable &table, QStringView nameField, int page, int perRow, int perPage);

QRect BrandTile(int row, int column);
QRect ModelTile(int row, int column);
inline constexpr int SaleLabelTops[SaleModelsPerTile] = {37, 58, 78, 99};

// A pager step from `index` among `count` pages: the new index, or -1 with the message to show.
enum class PagerButton { First, Prior, Next, Last };
struct PagerStep
{
    int index = -1;
    QString message;
};
PagerStep Step(PagerButton button, int index, int count);

// One attribute of the grid: caption and value.
struct Attribute
{
    QString caption;
    QString value;
};
// The four fixed rows, two attributes each (the last one's second half empty).
QList<Attribute> BaseAttributes(const MemTable &table);
// The extended attributes of the current row: every column whose lower-case trimmed name does not
// occur in `excluded`, whose value is neither empty nor "-1"; captions from the caption table
// ("name", "cndesc"), "1" shown as "有", "0" as "无" (the value as sent, or trimmed first).
enum class YesNoOf { SentValue, TrimmedValue };
QList<Attribute> ExtendedAttributes(const MemTable &table, const MemTable *captions, const QString &excluded,
                                    YesNoOf yesNo = YesNoOf::SentValue);

} // namespace CarBrowserRules
