#pragma once
// Rules of configuring a standard part before it becomes a new line: its function items with their
// choices, the configuration rows the user's choices give, the required-item check, the part code
// filter and the dialog's height.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class MemTable;

namespace PartConfigRules {

inline constexpr char16_t Business[] = u"GetPartConfig";
// Quality wishes.
inline constexpr char16_t NewPart[] = u"D60F2B01-550D-4FD9-B6AC-E944D3546390";
inline constexpr char16_t UsedPart[] = u"67C20AF6-E447-4B46-8D27-CC8D77FD2727";

QStringList LoadLines(const QString &partId);

struct Choice
{
    QString value; // the text shown
    QString key;   // "DatarowID"
};

struct FunctionItem
{
    QString key; // "DatarowID"
    QString name;
    bool required = false;
    int selModel = 0; // 0 one choice, 1 several
    QList<Choice> choices;

    // "*" + name + "：" for a required item, else name + "：".
    QString caption() const;
};

// The items in table order, each with the choices whose "DocEntry" is its key, in table order.
QList<FunctionItem> FunctionItems(const MemTable &items, const MemTable &values);

// What the user chose on one item: the chosen position of a single-choice item (-1: none) or the
// ticked positions of a multiple-choice item.
struct ItemChoice
{
    int chosen = -1;
    QSet<int> ticked;
    bool empty() const { return chosen < 0 && ticked.isEmpty(); }
};

// One configuration row of the result.
struct ConfigRow
{
    QString DocEntry;
    QString name;
    QString Value;
    QString ConfigID;
    QString CfgValueID;
    QString ShowOrder;
};

// The item's name as its caption shows it, without the required mark and the trailing colon.
QString NameOfCaption(const QString &caption, bool required);
// One row per chosen value, items in order, ticked values in their list order.
QList<ConfigRow> ConfigRows(const QList<FunctionItem> &items, const QList<ItemChoice> &choices, const QString &lineKey);
// The first required item without a choice, or -1.
int FirstMissingRequired(const QList<FunctionItem> &items, const QList<ItemChoice> &choices);

// The part code as the box keeps it: upper case, nothing from U+0080 on.
QString FilterPartCode(const QString &text);

// Section heights the dialog loses when a section is hidden.
inline constexpr int FullHeight = 607;
inline constexpr int CustomFieldsHeight = 118;
inline constexpr int FunctionsHeight = 128;
inline constexpr int LinksHeight = 128;
// The designed fields are the server's: a layout lower than this is cut at it.
inline constexpr int MaxCustomLayoutBottom = 480;
// The window's height; a custom-field section sized for a taller layout than its design height
// (`customFieldsHeight`) makes the window taller by the difference.
int WindowHeight(bool customFieldsShown, bool functionsShown, bool linksShown,
                 int customFieldsHeight = CustomFieldsHeight);

} // namespace PartConfigRules
