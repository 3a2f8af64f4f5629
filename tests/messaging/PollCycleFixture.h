#pragma once
// A polling cycle against a scripted server: every read is recorded as "business|line|line", the
// messages are answered from an inbox that keeps what is not marked, and what the cycle hands on,
// logs and tells is kept.

#include "messaging/PollRules.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>

using namespace Qt::StringLiterals;

inline const QString Me = u"U-ME"_s;
inline const QString MyCorp = u"C-ME"_s;

inline RemoteDataSet dataset(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
{
    RemoteDataSetBuilder builder(fields);
    for (const auto &row : rows)
        for (const RemoteValue &cell : row)
            EXPECT_TRUE(builder.addValue(cell));
    return builder.finish();
}

// "Result" true and one table as "Dataset0".
inline RemoteValue FakeLikeReply(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
{
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"Dataset0"_s, RemoteValue(dataset(fields, rows)));
    return RemoteValue(record);
}

// "Result" true with the unread count as "Dataset0" and the notices as "Dataset1".
inline RemoteValue NoticesReply(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
{
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"Dataset0"_s,
                  RemoteValue(dataset({{u"CountNum"_s, FieldType::Integer, 0}}, {{RemoteValue(qint64(rows.size()))}})));
    record.insert(u"Dataset1"_s, RemoteValue(dataset(fields, rows)));
    return RemoteValue(record);
}

struct Message
{
    qint64 id;
    QString sender;
    QString chat;
    QString content;
};

inline RemoteValue pollReply(const QList<Message> &messages, const QStringList &knownChats, int result = 0)
{
    QList<QList<RemoteValue>> rows;
    for (const Message &m : messages)
        rows.append({RemoteValue(m.id), RemoteValue(m.sender), RemoteValue(u"名"_s + m.sender), RemoteValue(m.chat),
                     RemoteValue(m.content)});
    QList<QList<RemoteValue>> chats;
    for (const QString &chat : knownChats)
        chats.append({RemoteValue(chat), RemoteValue(u"2"_s), RemoteValue(u"11"_s), RemoteValue(u"G-"_s + chat),
                      RemoteValue(u"CORP-"_s + chat)});
    const QList<RemoteField> chatFields{{u"ChatCropGUID"_s, FieldType::Text, 36},
                                        {u"Chattype"_s, FieldType::Text, 4},
                                        {u"Lever"_s, FieldType::Text, 4},
                                        {u"ChatGUID"_s, FieldType::Text, 36},
                                        {u"CropGUID"_s, FieldType::Text, 36}};
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"Dataset0"_s,
                  RemoteValue(dataset({{u"result"_s, FieldType::Integer, 0}}, {{RemoteValue(qint64(result))}})));
    record.insert(u"Dataset1"_s, RemoteValue(dataset({{u"DatarowID"_s, FieldType::Integer, 0},
                                                      {u"SendManGUID"_s, FieldType::Text, 36},
                                                      {u"showname"_s, FieldType::Text, 36},
                                                      {u"ChatCropGUID"_s, FieldType::Text, 36},
                                                      {u"Content"_s, FieldType::Text, 100}},
                                                     rows)));
    // The conversations come in the second table only; the third stays empty.
    record.insert(u"Dataset2"_s, RemoteValue(dataset(chatFields, {})));
    record.insert(u"Dataset3"_s, RemoteValue(dataset(chatFields, chats)));
    return RemoteValue(record);
}

// A cycle against a scripted server: every read is recorded as "business|line|line".
class PollCycleTest : public ::testing::Test
{
protected:
    QStringList sent;
    QMap<QString, RemoteValue> replies; // by business (and "VLK_MsgHint/3" for its data action)
    QMap<QString, bool> fails;
    QList<TMsgData> placed;
    PollCycle::Placement placement = PollCycle::Placement::Placed;
    // Decides per message when set (instead of placement).
    std::function<PollCycle::Placement(const TMsgData &)> placeBy;
    // A server that keeps its messages: it answers the unmarked ones, oldest first, at most
    // inboxLimit of them, and marks a conversation received up to an id as the platform does.
    QList<Message> inbox;
    QStringList inboxChats;
    int inboxLimit = 500;
    QHash<QString, qint64> received;
    void serveInbox()
    {
        QList<Message> unmarked;
        for (const Message &m : std::as_const(inbox))
            if (m.id > received.value(m.chat, 0) && unmarked.size() < inboxLimit)
                unmarked << m;
        replies[u"VLK_QryMsg"_s] = pollReply(unmarked, inboxChats);
    }
    void takeMarks(const QStringList &lines)
    {
        const qint64 id = lines.value(0).section(u'=', 1).toLongLong();
        const QString chat = lines.value(2).section(u'=', 1);
        received[chat] = std::max(received.value(chat, 0), id);
    }
    QStringList placedContents() const
    {
        QStringList contents;
        for (const TMsgData &m : placed)
            contents << m.Content;
        return contents;
    }
    QStringList documents;
    QStringList logged;
    int noticeBatches = 0;
    QStringList noticeIds;   // the "GID"s of the last notices handed to the notice window
    QStringList noticeTexts; // their captions ("HintCaption", when listed) and texts, in turn

    PollCycle cycle{PollCycle::Io{
        [this](const QString &business, const QStringList &lines, RemoteValue &reply) {
            sent << business + u'|' + lines.join(u'|');
            if (business == u"VLK_SetDataRowState"_s)
                takeMarks(lines);
            else if (business == u"VLK_QryMsg"_s && !inbox.isEmpty())
                serveInbox();
            QString key = business;
            if (business == u"VLK_MsgHint"_s)
                key += u'/' + lines.first().section(u'=', 1);
            reply = replies.value(key);
            return !fails.value(key) && reply.isRecord();
        },
        [this](const TMsgData &m) {
            placed << m;
            return placeBy ? placeBy(m) : placement;
        },
        [this](const RemoteDataSet &, const RemoteDataSet &rows) {
            ++noticeBatches;
            noticeIds.clear();
            noticeTexts.clear();
            const int gid = rows.fieldIndex(u"GID");
            for (qsizetype row = 0; gid >= 0 && row < rows.rowCount(); ++row)
                noticeIds << rows.value(row, gid).asText();
            for (qsizetype row = 0; row < rows.rowCount(); ++row)
                for (const QStringView field : {u"HintCaption", u"Content"})
                    if (rows.fieldIndex(field) >= 0)
                        noticeTexts << rows.value(row, rows.fieldIndex(field)).asText();
        },
        [this](const QString &text) { documents << text; },
        [this](qint64) { return lateAnswer; },
        [this](const QString &text) { logged << text; },
        [this](const TMsgData &m) { told << m.ChatCorpID; },
    }};
    QStringList told; // conversations the user was told could not be shown
    PollCycle::Placement lateAnswer = PollCycle::Placement::Unconfirmed;

    void SetUp() override
    {
        PollCycle::NoticePending().store(false);
        cycle.UserGUID = Me;
        cycle.CorpGUID = MyCorp;
        cycle.UserLogin = true;
        RemoteRecord empty;
        empty.insert(u"Result"_s, RemoteValue(true));
        for (const QString &key : {u"VLK_QryMsg"_s, u"VLK_MsgHint/1"_s, u"VLK_MsgHint/3"_s, u"VLK_MsgHint/2"_s,
                                   u"VLK_SetDataRowState"_s, u"UpdateBuli"_s})
            replies[key] = RemoteValue(empty);
    }
    void TearDown() override { PollCycle::NoticePending().store(false); }

    QStringList marks() const { return sent.filter(u"VLK_SetDataRowState"_s); }
};
