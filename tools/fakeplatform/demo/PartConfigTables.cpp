/*
 * Lays out the five tables of a part's function-item reply and fills that reply from a list of
 * items. Item keys come from DemoKeys::stable over the text "cfgitem/<part>/<name>". Choice keys
 * come from the text "cfgchoice/<item key>/<value>", so the text behind a choice's key contains
 * its item's key. functionsReply fills only the item and choice tables. The link, part and
 * configuration tables go out with their fields and no rows.
 */
#include "PartConfigTables.h"

#include "DemoKeys.h"
#include "FakeRequest.h"

using namespace Qt::StringLiterals;

namespace PartConfigTables {

QList<RemoteField> itemFields()
{
    return {{u"DatarowID"_s, FieldType::Text, 36},
            {u"name"_s, FieldType::Text, 50},
            {u"Required"_s, FieldType::Boolean, 0},
            {u"SelModel"_s, FieldType::Integer, 0}};
}

QList<RemoteField> linkFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}};
}

QList<RemoteField> choiceFields()
{
    return {
        {u"DocEntry"_s, FieldType::Text, 36}, {u"value"_s, FieldType::Text, 50}, {u"DatarowID"_s, FieldType::Text, 36}};
}

QList<RemoteField> partFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36}, {u"QVPartID"_s, FieldType::Text, 36},
            {u"Name"_s, FieldType::Text, 50},     {u"Num"_s, FieldType::Text, 10},
            {u"PartNO"_s, FieldType::Text, 50},   {u"Remark"_s, FieldType::Text, 500},
            {u"CstQlt"_s, FieldType::Text, 36}};
}

QList<RemoteField> configFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36},   {u"name"_s, FieldType::Text, 50},
            {u"Value"_s, FieldType::Text, 50},      {u"ConfigID"_s, FieldType::Text, 36},
            {u"CfgValueID"_s, FieldType::Text, 36}, {u"ShowOrder"_s, FieldType::Text, 10}};
}

QString itemKey(const QString &part, const QString &name)
{
    return DemoKeys::stable(u"cfgitem/"_s + part + u'/' + name);
}

QString choiceKey(const QString &itemKey, const QString &value)
{
    return DemoKeys::stable(u"cfgchoice/"_s + itemKey + u'/' + value);
}

RemoteValue functionsReply(const QString &part, const QList<Item> &items)
{
    RemoteDataSetBuilder itemRows(itemFields());
    RemoteDataSetBuilder links(linkFields());
    RemoteDataSetBuilder choices(choiceFields());
    RemoteDataSetBuilder partRows(partFields());
    RemoteDataSetBuilder configRows(configFields());
    for (const Item &item : items) {
        const QString key = itemKey(part, item.name);
        // Row values are positional and follow itemFields' order: key, name, required, selModel.
        itemRows.appendRow({key, item.name, item.required, item.selModel});
        // Each choice row holds its item's key in "DocEntry" and its own key in "DatarowID". An
        // item with no choices adds no rows.
        for (const QString &choice : item.choices)
            choices.appendRow({key, choice, choiceKey(key, choice)});
    }
    return FakeReplies::dataSets(
        {itemRows.finish(), links.finish(), choices.finish(), partRows.finish(), configRows.finish()});
}

} // namespace PartConfigTables
