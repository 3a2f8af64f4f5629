/*
 * Sets up the messaging client's polling and upload threads against the fake server. pollReply
 * builds a poll ("VLK_QryMsg") reply of four datasets: a result row, the messages, one row per
 * conversation, and an empty table. ChatThreadTest scripts the conversation, hint and marking
 * calls in SetUp; servePoll sets what each poll returns, pollOnce triggers a single cycle and
 * waits for its cycleFinished signal, and order lists every request by name. PollLog swaps in a
 * process-wide Qt message handler for its lifetime and keeps the polling category's lines under a
 * mutex, since they are written from the polling thread.
 */
#pragma once
// The messaging client with its polling and upload threads against the fake server: polls served
// by the test, one cycle run and waited for, and the polling thread's log kept.

#include "ChatFixture.h"
#include "MessagingClientFixture.h"

#include <QObject>

#include <mutex>

using namespace Qt::StringLiterals;

// The same key as ConversationReply's default chatCorpID, so messages of Chat1 match the
// conversation the fixture serves.
inline const QString Chat1 = u"11111111-2222-3333-4444-555555555555"_s;

// Messages as {id, sender, conversation, content[, picture key]}.
inline RemoteValue pollReply(const QList<QStringList> &messages, const QStringList &chats)
{
    QList<QVariantList> rows;
    for (const QStringList &m : messages)
        rows.append({m[0].toLongLong(), m[1], u"王经理"_s, m[2], m[3], m.value(4)});
    RemoteDataSetBuilder msg({{u"DatarowID"_s, FieldType::Integer, 0},
                              {u"SendManGUID"_s, FieldType::Text, 36},
                              {u"showname"_s, FieldType::Text, 36},
                              {u"ChatCropGUID"_s, FieldType::Text, 36},
                              {u"Content"_s, FieldType::Text, 100},
                              {u"picguid"_s, FieldType::Text, 36}});
    for (const QVariantList &row : rows)
        EXPECT_TRUE(msg.appendRow(row));
    QList<QStringList> chatRows;
    for (const QString &c : chats)
        chatRows << QStringList{c, u"2"_s, u"11"_s, u"CHAT-1"_s, u"CORP-OTHER"_s};
    const RemoteDataSet conv =
        textTable({u"ChatCropGUID"_s, u"Chattype"_s, u"Lever"_s, u"ChatGUID"_s, u"CropGUID"_s}, chatRows);
    // Dataset order matters: result, messages, conversations, then an empty table.
    return replyWith({textTable({u"result"_s}, {{u"0"_s}}), msg.finish(), conv, textTable({u"ChatCropGUID"_s}, {})});
}

class ChatThreadTest : public MessagingClientTest
{
protected:
    void SetUp() override
    {
        MessagingClientTest::SetUp();
        ConversationReply conversation;
        conversation.chatCorpID = Chat1;
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                          [reply = conversation.value()](const FakeRequest &) { return reply; });
        server.setHandler(FakeRoute::business(u"VLK_MsgHint"_s),
                          [](const FakeRequest &) { return FakeReplies::dataSets({}); });
        server.setHandler(FakeRoute::business(u"VLK_SetDataRowState"_s),
                          [](const FakeRequest &) { return FakeReplies::result(true); });
    }
    void servePoll(const RemoteValue &reply)
    {
        server.setHandler(FakeRoute::business(u"VLK_QryMsg"_s), [reply](const FakeRequest &) { return reply; });
    }
    // Runs one polling cycle now and waits (bounded) until it has ended.
    bool pollOnce()
    {
        // The lambda captures this local by reference, which is why the connection is broken
        // before returning.
        int finished = 0;
        const QMetaObject::Connection done = QObject::connect(
            client->FQueryMessageThread(), &TChatThread::cycleFinished, [&finished](int) { ++finished; });
        client->FQueryMessageThread()->PollNow();
        // Waits at most 60 seconds while processing events; false means no cycle ended in time.
        const bool ended = QTest::qWaitFor([&] { return finished > 0; }, 60000);
        // Without this, a later cycle would write to the counter of a returned call.
        QObject::disconnect(done);
        return ended;
    }
    QStringList order() const
    {
        QStringList names;
        for (const FakeRequest &r : server.requests())
            names << (r.businessName.isEmpty() ? r.function : r.businessName);
        return names;
    }
};

// The polling thread's log, kept while a test looks at it (written on that thread).
class PollLog
{
public:
    PollLog()
    {
        // Clears lines kept by any earlier instance, under the same lock the handler takes.
        std::lock_guard lock(mutex());
        lines().clear();
        // Keeps the handler that was installed before, so the destructor can put it back and other
        // messages can still go to it.
        previous() = qInstallMessageHandler(&PollLog::keep);
    }
    ~PollLog() { qInstallMessageHandler(previous()); }
    // Copies are deleted because all state is static; a copy's destructor would restore the
    // handler too early.
    PollLog(const PollLog &) = delete;
    PollLog &operator=(const PollLog &) = delete;
    QStringList taken() const
    {
        std::lock_guard lock(mutex());
        return lines();
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Compared by content, not by pointer; only "varno.messaging.poll" messages are kept,
        // everything else goes to the previous handler and is dropped when there is none.
        if (context.category && QByteArrayView(context.category) == QByteArrayView("varno.messaging.poll")) {
            std::lock_guard lock(mutex());
            lines() << text;
        } else if (previous()) {
            previous()(type, context, text);
        }
    }
    // Function-local statics let the free handler function and every instance share one mutex, one
    // list and one previous handler.
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};
