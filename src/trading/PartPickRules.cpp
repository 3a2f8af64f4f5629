/*
 * Window-free rules of the part picker and the manual part entry. It builds the parameter lines of
 * the catalogue calls, merges the two suggestion reply tables into one list, and sizes the tile
 * area. It also checks a typed quantity.
 */
#include "PartPickRules.h"

#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace PartPickRules {

QStringList SearchWords(const QString &text)
{
    // A blank at either end or two blanks in a row would otherwise send an empty word.
    return text.trimmed().split(u' ', Qt::SkipEmptyParts);
}

QStringList SuggestionLines(const QString &text)
{
    return {u"Kind=0"_s, u"SearchName="_s + text, u"DataAction=4"_s, u"ResultDataset=1"_s};
}

QStringList SearchLines(const QString &text)
{
    // KeyName carries the raw text, while the KEYn lines carry its words: "brake  pad" gives
    // KEY1=brake, KEY2=pad and count=2.
    QStringList lines = {u"Type=3"_s, u"Kind=1"_s, u"KeyName="_s + text};
    const QStringList words = SearchWords(text);
    for (qsizetype i = 0; i < words.size(); ++i)
        lines.append(u"KEY"_s + QString::number(i + 1) + u'=' + words[i]);
    lines << (u"count="_s + QString::number(words.size())) << u"DataAction=2"_s << u"ResultDataset=1"_s;
    return lines;
}

QStringList RecordChoiceLines(const QString &partId, const QString &searchKey)
{
    return {u"DataAction=5"_s, u"DocEntry="_s + partId, u"KeyName="_s + searchKey};
}

QStringList StandardNameLines(const QString &name)
{
    return {u"DataAction=6"_s, u"SearchText="_s + name, u"ResultDataset=1"_s};
}

QStringList CustomPartLines(const QString &partId, const QString &custId, const QString &custAdmin, const QString &name,
                            const QString &remark)
{
    return {u"DataAction=3"_s,           u"DocEntry="_s + partId,     u"CustID="_s + custId,
            u"CustAdmin="_s + custAdmin, u"Name="_s + name.trimmed(), u"Remark="_s + remark.trimmed(),
            u"ResultDataset=1"_s};
}

QList<Suggestion> Suggestions(const MemTable &names, const MemTable &preferred)
{
    QList<Suggestion> list;
    QString first;
    // The preferred entry is taken only when that table has rows and both fields; otherwise the
    // list starts with the names.
    if (!preferred.isEmpty() && preferred.findField(u"DocEntry") >= 0 && preferred.findField(u"Name") >= 0) {
        const MemRow row = preferred.row(0);
        first = row.asString(u"DocEntry");
        list.append({first, row.asString(u"Name")});
    }
    const int key = names.findField(u"DocEntry");
    const int name = names.findField(u"Name");
    if (key < 0 || name < 0)
        return list;
    for (int i = 0; i < names.recordCount(); ++i) {
        const MemRow row = names.row(i);
        // Skips the row that repeats the preferred entry's key, so that part is listed once, at
        // the top.
        if (!list.isEmpty() && row.asString(key) == first)
            continue;
        list.append({row.asString(key), row.asString(name)});
    }
    return list;
}

int SuggestionHeight(int rows)
{
    // 5 rows would need 90 pixels and get the minimum of 200; 20 rows get 360.
    return qMax(SuggestionMinHeight, rows * SuggestionRowHeight);
}

int TilesPerRow(int areaWidth)
{
    // An area narrower than one tile still holds one tile per row.
    return qMax(1, areaWidth / TileWidth);
}

int TileAreaHeight(int tiles, int areaWidth)
{
    const int perRow = TilesPerRow(areaWidth);
    // Rounds up: 7 tiles in a 500-pixel area give 2 per row and 4 rows, so the height is 236. Zero
    // tiles give a height of 0.
    const int rows = (tiles + perRow - 1) / perRow;
    return rows * TileRowHeight;
}

QString QuantityRefusal(const QString &quantity)
{
    bool ok = false;
    // Trimmed first, so " 3 " passes; "1.5" is not an integer and is refused, as is "0".
    const int number = quantity.trimmed().toInt(&ok);
    if (!ok)
        return u"请输入正确的数字！"_s;
    if (number < 1)
        return u"数量不能小于1"_s;
    return QString();
}

} // namespace PartPickRules
