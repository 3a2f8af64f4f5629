#pragma once
// The rules of the part picker and the manual part entry that need no window: the words of a
// search, the suggestion list built from its two reply tables, the size of the tile area and the
// parameter lines of the catalogue calls.

#include <QList>
#include <QString>
#include <QStringList>

class MemTable;

namespace PartPickRules {

inline constexpr char16_t PartBusiness[] = u"GetPart";
inline constexpr char16_t CustomBusiness[] = u"GetPartPT";
inline constexpr char16_t NewPart[] = u"D60F2B01-550D-4FD9-B6AC-E944D3546390";
inline constexpr char16_t UsedPart[] = u"67C20AF6-E447-4B46-8D27-CC8D77FD2727";
inline constexpr char16_t StandardNameText[] = u"此为标准配件名称，无需手动录入";
inline constexpr char16_t CustomValuesFailed[] = u"保存配件自定义信息失败，请重新选择配件或者联系开发中心";

inline constexpr int TileWidth = 180;
inline constexpr int TileHeight = 50;
inline constexpr int TileRowHeight = 59;
inline constexpr int SuggestionRowHeight = 18;
inline constexpr int SuggestionMinHeight = 200;

// The words of a search text: blank-separated pieces of the trimmed text, empty pieces skipped.
QStringList SearchWords(const QString &text);

QStringList SuggestionLines(const QString &text);
QStringList SearchLines(const QString &text);
QStringList RecordChoiceLines(const QString &partId, const QString &searchKey);
QStringList StandardNameLines(const QString &name);
QStringList CustomPartLines(const QString &partId, const QString &custId, const QString &custAdmin, const QString &name,
                            const QString &remark);

struct Suggestion
{
    QString key;
    QString caption;
    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};
// The preferred entry (first row of preferred) first, then every row of names with another key.
QList<Suggestion> Suggestions(const MemTable &names, const MemTable &preferred);
// Height of the list for the rows of both tables together.
int SuggestionHeight(int rows);

int TilesPerRow(int areaWidth);
int TileAreaHeight(int tiles, int areaWidth);

// Why a manual entry cannot be saved (empty when it can): a quantity below 1 or not a number.
QString QuantityRefusal(const QString &quantity);

} // namespace PartPickRules
