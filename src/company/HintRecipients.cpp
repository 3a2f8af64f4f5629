#include "HintRecipients.h"

#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace {

QString Text(const MemRow &row, int field)
{
    return field >= 0 ? row.asString(field) : QString();
}

bool Flag(const MemRow &row, int field)
{
    if (field < 0)
        return false;
    try {
        return row.asBoolean(field);
    } catch (const MemTableError &) {
        return false;
    }
}

} // namespace

QStringList HintRecipients::KindNames()
{
    return {u"报价提醒"_s, u"开单提醒"_s, u"备货提醒"_s};
}

QStringList HintRecipients::LoadLines(int kind)
{
    return {u"DataAction=1"_s, u"lever="_s + QString::number(kind), u"ResultDataset=1"_s};
}

void HintRecipients::Load(const MemTable &users, const MemTable &recipients)
{
    FRecipients.clear();
    const int guid = recipients.findField(u"UserGUID");
    for (int row = 0; row < recipients.recordCount() && guid >= 0; ++row)
        FRecipients.insert(recipients.row(row).asString(guid));

    FUsers.clear();
    FUsers.reserve(users.recordCount());
    const int key = users.findField(u"DocEntry");
    const int sele = users.findField(u"Sele");
    const int login = users.findField(u"LoginName");
    const int shown = users.findField(u"ShowName");
    for (int position = 0; position < users.recordCount(); ++position) {
        const MemRow row = users.row(position);
        User user{Text(row, key), Text(row, login), Text(row, shown), Flag(row, sele)};
        if (FRecipients.contains(user.key))
            user.ticked = true;
        FUsers.append(user);
    }
}

void HintRecipients::Clear()
{
    FUsers.clear();
    FRecipients.clear();
}

void HintRecipients::SetTicked(int row, bool ticked)
{
    if (row >= 0 && row < FUsers.size())
        FUsers[row].ticked = ticked;
}

QStringList HintRecipients::SaveLines(int kind) const
{
    QStringList lines;
    int added = 0;
    int removed = 0;
    for (const User &user : FUsers) {
        if (user.key.isEmpty())
            continue;
        const bool recipient = FRecipients.contains(user.key);
        if (user.ticked && !recipient)
            lines.append(u"AddID"_s + QString::number(++added) + u'=' + user.key);
        else if (!user.ticked && recipient)
            lines.append(u"DelID"_s + QString::number(++removed) + u'=' + user.key);
    }
    if (lines.isEmpty())
        return {};
    lines << u"AddCount="_s + QString::number(added) << u"DelCount="_s + QString::number(removed) << u"DataAction=2"_s
          << u"lever="_s + QString::number(kind) << u"ResultDataset=0"_s << u"Kind=1"_s;
    return lines;
}

void HintRecipients::Saved()
{
    // Only the listed users change: a recipient the list does not show stays one.
    for (const User &user : FUsers) {
        if (user.ticked)
            FRecipients.insert(user.key);
        else
            FRecipients.remove(user.key);
    }
}
