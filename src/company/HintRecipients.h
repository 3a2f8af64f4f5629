#pragma once
// Who receives the platform's notices of one kind: the company's users, the ticks the user set,
// the recipients as the server holds them, and the request that brings the server in line.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class MemTable;

class HintRecipients
{
public:
    static constexpr char16_t BusinessName[] = u"GetHintUserForSP";
    // The notice kinds in the order of the list; a kind's position is what is sent.
    static QStringList KindNames();

    struct User
    {
        QString key;
        QString loginName;
        QString showName;
        bool ticked = false;
    };

    static QStringList LoadLines(int kind);

    // Takes the users and the recipients of a load: a user is ticked when the server marked it or
    // holds it as a recipient (keys compared exactly). False, and nothing changed, when a row does
    // not hold what a save would send (a key, a tick): a failed read.
    bool Load(const MemTable &users, const MemTable &recipients);
    // No users and no recipients.
    void Clear();

    const QList<User> &Users() const { return FUsers; }
    int Count() const { return int(FUsers.size()); }
    void SetTicked(int row, bool ticked);
    bool IsRecipient(const QString &key) const { return FRecipients.contains(key); }

    // The lines of the save request; empty when the ticks match the recipients.
    QStringList SaveLines(int kind) const;
    // The server took the save: the ticked users are the recipients from now on.
    void Saved();

private:
    QList<User> FUsers;
    QSet<QString> FRecipients;
};
