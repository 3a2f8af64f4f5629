#pragma once
// The tables of a standard part's function items ("GetPartConfig" "DataAction=1"), shared by the
// demo's areas and by the tests that script the same replies.

#include "platform/remote/RemoteValue.h"

#include <QStringList>

namespace PartConfigTables {

// The five data sets of the reply, in order: the items, their links, the items' choices, and the
// part and configuration rows a line already has (empty for a new part).
QList<RemoteField> itemFields();
QList<RemoteField> linkFields();
QList<RemoteField> choiceFields();
QList<RemoteField> partFields();
QList<RemoteField> configFields();

struct Item
{
    QString name;
    bool required = false;
    int selModel = 0; // 0 one choice, 1 several
    QStringList choices;
};

// The keys an item and a choice of it get: a choice sent back names the item and value it came from.
QString itemKey(const QString &part, const QString &name);
QString choiceKey(const QString &itemKey, const QString &value);

// The whole reply for one part's items, keyed as above.
RemoteValue functionsReply(const QString &part, const QList<Item> &items);

} // namespace PartConfigTables
