/*
 * Pure functions behind the part configuration dialog: they build the function items from two
 * tables, turn the user's choices into configuration rows, check required items, filter the part
 * code and size the window. ConfigRows and FirstMissingRequired pair items and choices by
 * position, so the ItemChoice list must follow the order FunctionItems returned.
 */
#include "PartConfigRules.h"

#include <algorithm>

#include "platform/memtable/MemTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace PartConfigRules {

QStringList LoadLines(const QString &partId)
{
    return {u"DataAction=1"_s, u"DocEntry="_s + partId, u"ResultDataset=1"_s};
}

QString FunctionItem::caption() const
{
    return required ? QString(u"*"_s + name + u"："_s) : QString(name + u"："_s);
}

QList<FunctionItem> FunctionItems(const MemTable &items, const MemTable &values)
{
    QList<FunctionItem> list;
    if (items.isEmpty())
        return list;
    const int keyField = items.fieldIndex(u"DatarowID");
    const int nameField = items.fieldIndex(u"name");
    const int requiredField = items.fieldIndex(u"Required");
    const int modelField = items.fieldIndex(u"SelModel");
    // Maps each item's key to its list position. With duplicate keys the later item wins, so the
    // values attach only to it.
    QHash<QString, qsizetype> position;
    for (int i = 0; i < items.recordCount(); ++i) {
        const MemRow row = items.row(i);
        FunctionItem item;
        item.key = row.asString(keyField);
        item.name = row.asString(nameField);
        item.required = row.asBoolean(requiredField);
        // Any SelModel other than 1 counts as single choice.
        item.selModel = int(row.asInteger(modelField)) == 1 ? 1 : 0;
        position.insert(item.key, list.size());
        list << item;
    }
    if (values.isEmpty())
        return list;
    const int ownerField = values.fieldIndex(u"DocEntry");
    const int valueField = values.fieldIndex(u"value");
    const int choiceKeyField = values.fieldIndex(u"DatarowID");
    for (int i = 0; i < values.recordCount(); ++i) {
        const MemRow row = values.row(i);
        const auto found = position.constFind(row.asString(ownerField));
        // Value rows whose DocEntry names no item are dropped.
        if (found != position.constEnd())
            list[*found].choices << Choice{row.asString(valueField), row.asString(choiceKeyField)};
    }
    return list;
}

QString NameOfCaption(const QString &caption, bool required)
{
    // Drops the last character, then the first for a required item: the caption "*Color：" gives
    // "*Color", then "Color".
    QString name = caption.left(caption.size() - 1);
    if (required)
        name = name.mid(1);
    return name;
}

QList<ConfigRow> ConfigRows(const QList<FunctionItem> &items, const QList<ItemChoice> &choices, const QString &lineKey)
{
    QList<ConfigRow> rows;
    // Stops at the shorter list, so items without an ItemChoice add no rows.
    for (qsizetype i = 0; i < items.size() && i < choices.size(); ++i) {
        const FunctionItem &item = items[i];
        const ItemChoice &choice = choices[i];
        const QString name = NameOfCaption(item.caption(), item.required);
        if (item.selModel == 0) {
            // A chosen value of -1 or out of range adds nothing. A single choice gets ShowOrder
            // "0", and a ticked value gets its list position.
            if (choice.chosen >= 0 && choice.chosen < item.choices.size()) {
                const Choice &c = item.choices[choice.chosen];
                rows << ConfigRow{lineKey, name, c.value, item.key, c.key, u"0"_s};
            }
            continue;
        }
        for (qsizetype k = 0; k < item.choices.size(); ++k) {
            if (choice.ticked.contains(int(k))) {
                const Choice &c = item.choices[k];
                rows << ConfigRow{lineKey, name, c.value, item.key, c.key, QString::number(k)};
            }
        }
    }
    return rows;
}

int FirstMissingRequired(const QList<FunctionItem> &items, const QList<ItemChoice> &choices)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A choices list shorter than the items counts as nothing chosen for every item past its
        // end.
        if (items[i].required && (i >= choices.size() || choices[i].empty()))
            return int(i);
    }
    return -1;
}

QString FilterPartCode(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Characters from U+0080 on are dropped, not replaced, so the result can be shorter than
        // the text.
        if (c.unicode() < 128)
            kept += c.toUpper();
    }
    return kept;
}

int WindowHeight(bool customFieldsShown, bool functionsShown, bool linksShown, int customFieldsHeight)
{
    // The design height of the custom section is taken back out, so only extra height counts. With
    // every section shown, a height of 118 gives 607 and 200 gives 689. With functions and links
    // hidden the result is 351, and with the custom section hidden it is 489.
    return FullHeight + (customFieldsShown ? std::max(customFieldsHeight, CustomFieldsHeight) : 0) - CustomFieldsHeight
           - (functionsShown ? 0 : FunctionsHeight) - (linksShown ? 0 : LinksHeight);
}

} // namespace PartConfigRules
