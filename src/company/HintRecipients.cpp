/*
 * Holds, for one notice kind, the company's users with a tick each, and the set of keys the server
 * holds as recipients. Load fills both from two reply tables, and SetTicked changes the ticks.
 * SaveLines turns the difference between the ticks and the recipients into a request, and Saved
 * folds the ticks into the recipients once the server has taken it.
 */
#include "HintRecipients.h"

#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"

using namespace Qt::StringLiterals;

QStringList HintRecipients::KindNames()
{
    return {u"报价提醒"_s, u"开单提醒"_s, u"备货提醒"_s};
}

QStringList HintRecipients::LoadLines(int kind)
{
    return {u"DataAction=1"_s, u"lever="_s + QString::number(kind), u"ResultDataset=1"_s};
}

bool HintRecipients::Load(const MemTable &users, const MemTable &recipients)
{
    QSet<QString> recipientKeys;
    QList<User> loaded;
    loaded.reserve(users.recordCount());
    // Recipient keys are gathered first so that being a recipient can tick a user; any row ReadRow
    // rejects ends the load before a member changes.
    for (int position = 0; position < recipients.recordCount(); ++position) {
        ReadRow row(recipients, position);
        recipientKeys.insert(row.key(u"UserGUID"));
        if (!row.ok())
            return false;
    }
    for (int position = 0; position < users.recordCount(); ++position) {
        ReadRow row(users, position);
        // A tick is saved as an addition when it is no recipient yet: it must be the one read.
        User user{row.key(u"DocEntry"), row.text(u"LoginName"), row.text(u"ShowName"), row.tick(u"Sele")};
        if (!row.ok())
            return false;
        if (recipientKeys.contains(user.key))
            user.ticked = true;
        loaded.append(user);
    }
    // Members are replaced only after both tables were read without fault, so a failed Load leaves
    // the previous users and recipients in place.
    FRecipients = recipientKeys;
    FUsers = loaded;
    return true;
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
    // Users without a key are skipped. Additions and removals are numbered separately from 1: two
    // new ticks and one cleared tick give AddID1, AddID2 and DelID1, then AddCount=2 and
    // DelCount=1.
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
