// The polling thread's decisions without a thread: the pause between cycles, the window of
// messages handed on, one cycle over a scripted server, document notices and the id lists.

#include "messaging/PollRules.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString Me = u"U-ME"_s;
const QString MyCorp = u"C-ME"_s;

RemoteDataSet dataset(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
{
    RemoteDataSetBuilder builder(fields);
    for (const auto &row : rows)
        for (const RemoteValue &cell : row)
            EXPECT_TRUE(builder.addValue(cell));
    return builder.finish();
}

// "Result" true and one table as "Dataset0".
RemoteValue FakeLikeReply(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
{
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(true));
    record.insert(u"Dataset0"_s, RemoteValue(dataset(fields, rows)));
    return RemoteValue(record);
}

// "Result" true with the unread count as "Dataset0" and the notices as "Dataset1".
RemoteValue NoticesReply(const QList<RemoteField> &fields, const QList<QList<RemoteValue>> &rows)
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

RemoteValue pollReply(const QList<Message> &messages, const QStringList &knownChats, int result = 0)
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
    QStringList noticeIds; // the "GID"s of the last notices handed to the notice window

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
            const int gid = rows.fieldIndex(u"GID");
            for (qsizetype row = 0; gid >= 0 && row < rows.rowCount(); ++row)
                noticeIds << rows.value(row, gid).asText();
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

TEST(PollIntervalTest, SettlesBetweenFiveAndThirtySeconds)
{
    // Each cycle has three queries; the table lists their outcomes and the pauses after 1..n cycles.
    const struct
    {
        const char *name;
        std::array<bool, 3> outcome;
        QList<int> pauses;
    } cases[] = {
        {"all succeed", {true, true, true}, {5, 5, 5}},
        {"all fail", {false, false, false}, {8, 11, 14, 17, 20, 23, 26, 29, 30, 30}},
        {"messages succeed, notices held back", {true, false, false}, {7, 7, 7}},
        {"only document notices succeed", {false, false, true}, {5, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int interval = 5;
        QList<int> pauses;
        for (int i = 0; i < c.pauses.size(); ++i) {
            for (bool ok : c.outcome)
                interval = PollRules::NextInterval(interval, ok);
            pauses << interval;
        }
        EXPECT_EQ(pauses, c.pauses);
    }
    // Due only when more whole seconds than the pause have passed.
    EXPECT_FALSE(PollRules::CycleDue(5, 5999));
    EXPECT_TRUE(PollRules::CycleDue(5, 6000));
}

TEST(PollIntervalTest, DedupWindowForgetsTheOldestAfterAThousand)
{
    DedupWindow window;
    for (qint64 id = 1; id <= 1001; ++id)
        window.add(id);
    EXPECT_EQ(window.size(), 1000u);
    EXPECT_FALSE(window.contains(1));
    EXPECT_TRUE(window.contains(2));
    EXPECT_TRUE(window.contains(1001));
    window.remove(500);
    EXPECT_FALSE(window.contains(500));
    EXPECT_EQ(window.size(), 999u);
}

TEST(PollIntervalTest, DocumentNoticeTextsAndIdLists)
{
    const struct
    {
        QString notice;
        QString text;
        int orderType;
    } cases[] = {
        {u"新询价单||1"_s, u"新询价单"_s, 1},
        {u"新询价单||x"_s, u"新询价单"_s, -1},
        {u"没有分隔"_s, u"没有分隔"_s, -1},
        {u"尾部||"_s, u"尾部"_s, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        const PollRules::DocumentNotice parsed = PollRules::ParseDocumentNotice(c.notice);
        EXPECT_EQ(parsed.text, c.text);
        EXPECT_EQ(parsed.orderType, c.orderType);
    }
    // Only GUID-form ids go back; an empty one or one with a quote is left out.
    EXPECT_EQ(PollRules::QuotedIdList({QString(), u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s, u"x','y"_s,
                                       u"{0D6F2A91-4C37-4E58-9B1A-7E3C5D2F8A40}"_s}),
              u"'5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693','{0D6F2A91-4C37-4E58-9B1A-7E3C5D2F8A40}'"_s);
}

TEST_F(PollCycleTest, TwoConversationsAreHandedOnInOrderAndMarkedAsReceived)
{
    replies[u"VLK_QryMsg"_s] = pollReply(
        {{11, u"U-A"_s, u"CH1"_s, u"a"_s}, {12, u"U-A"_s, u"CH1"_s, u"b"_s}, {15, u"U-B"_s, u"CH2"_s, u"c"_s}},
        {u"CH1"_s, u"CH2"_s});
    EXPECT_TRUE(cycle.QueryMessages());
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[2].Content, u"c"_s);
    EXPECT_EQ(placed[2].ChatData.ChatID, u"G-CH2"_s);
    EXPECT_EQ(placed[2].ChatData.DestCorpID, u"CORP-CH2"_s);
    EXPECT_EQ(placed[2].ChatData.AddUserCorpID, MyCorp);
    EXPECT_EQ(placed[2].ChatData.DestUserIDs, QStringList{Me});
    // The first conversation up to the second one's first message, the second up to its last.
    EXPECT_EQ(
        marks(),
        (QStringList{u"VLK_SetDataRowState|LastDatarowID=15|MyUserGuid=U-ME|ChatCropGUID=CH1|ResultDataset=0"_s,
                     u"VLK_SetDataRowState|LastDatarowID=15|MyUserGuid=U-ME|ChatCropGUID=CH2|ResultDataset=0"_s}));
    EXPECT_EQ(sent.first(), u"VLK_QryMsg|MyUserGUID=U-ME|MyCropGUID=C-ME|ResultDataset=1"_s);
}

TEST_F(PollCycleTest, RepeatsOwnMessagesAndNothingNewAreNotHandedOn)
{
    replies[u"VLK_QryMsg"_s] =
        pollReply({{11, u"U-A"_s, u"CH1"_s, u"a"_s}, {11, u"U-A"_s, u"CH1"_s, u"a"_s}, {12, Me, u"CH1"_s, u"mine"_s}},
                  {u"CH1"_s});
    EXPECT_TRUE(cycle.QueryMessages());
    EXPECT_EQ(placed.size(), 1);
    EXPECT_EQ(marks(),
              QStringList{u"VLK_SetDataRowState|LastDatarowID=12|MyUserGuid=U-ME|ChatCropGUID=CH1|ResultDataset=0"_s});
    // The next poll brings the same message again: not handed on a second time.
    EXPECT_TRUE(cycle.QueryMessages());
    EXPECT_EQ(placed.size(), 1);

    sent.clear();
    replies[u"VLK_QryMsg"_s] = pollReply({{20, u"U-A"_s, u"CH1"_s, u"x"_s}}, {u"CH1"_s}, 1);
    EXPECT_TRUE(cycle.QueryMessages()) << "nothing new still counts as success";
    EXPECT_EQ(placed.size(), 1);
    EXPECT_TRUE(marks().isEmpty());
}

TEST_F(PollCycleTest, AMessageOfAnUnknownConversationCarriesNoOtherConversationsData)
{
    replies[u"VLK_QryMsg"_s] =
        pollReply({{11, u"U-A"_s, u"CH1"_s, u"a"_s}, {12, u"U-B"_s, u"LOST"_s, u"b"_s}}, {u"CH1"_s});
    cycle.QueryMessages();
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[1].ChatCorpID, u"LOST"_s);
    EXPECT_TRUE(placed[1].ChatData.ChatID.isEmpty());
    EXPECT_TRUE(placed[1].ChatData.DestUserIDs.isEmpty());
}

TEST_F(PollCycleTest, OnlyPlacedMessagesAreMarkedReceived)
{
    replies[u"VLK_QryMsg"_s] = pollReply({{11, u"U-A"_s, u"CH1"_s, u"a"_s}}, {u"CH1"_s});
    placement = PollCycle::Placement::NotPlaced;
    cycle.QueryMessages();
    EXPECT_TRUE(marks().isEmpty());
    // Not placed: handed on again with the next poll, and marked once it is placed.
    placement = PollCycle::Placement::Placed;
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), 2);
    EXPECT_EQ(marks().size(), 1);

    // No answer in time: not marked, and not handed on again (it may still be placed).
    replies[u"VLK_QryMsg"_s] = pollReply({{30, u"U-A"_s, u"CH1"_s, u"late"_s}}, {u"CH1"_s});
    placement = PollCycle::Placement::Unconfirmed;
    sent.clear();
    cycle.QueryMessages();
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), 3);
    EXPECT_TRUE(marks().isEmpty());
    // Its late answer arrives: the next poll marks it.
    lateAnswer = PollCycle::Placement::Placed;
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), 3);
    EXPECT_EQ(marks().size(), 1);
}

TEST_F(PollCycleTest, NoticesAndDocumentNotices)
{
    replies[u"VLK_MsgHint/1"_s] = NoticesReply(
        {{u"DataRowID"_s, FieldType::Text, 10}, {u"Content"_s, FieldType::Text, 50}, {u"GID"_s, FieldType::Text, 40}},
        {{RemoteValue(u"1"_s), RemoteValue(u"通知一"_s), RemoteValue(u"G-1"_s)},
         {RemoteValue(u"2"_s), RemoteValue(u"通知二"_s), RemoteValue(u"G-2"_s)}});
    replies[u"VLK_MsgHint/3"_s] = FakeLikeReply(
        {{u"Content"_s, FieldType::Text, 50}, {u"OrderType"_s, FieldType::Text, 2}, {u"GID"_s, FieldType::Text, 40}},
        {{RemoteValue(u"单据一"_s), RemoteValue(u"1"_s), RemoteValue(u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s)},
         {RemoteValue(u"单据二"_s), RemoteValue(u"x"_s), RemoteValue(u"bad'id"_s)}});
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    EXPECT_EQ(noticeBatches, 1);
    EXPECT_EQ(noticeIds, (QStringList{u"G-1"_s, u"G-2"_s}));
    EXPECT_TRUE(PollCycle::NoticePending().load());
    // Held back while notices wait for "我知道了".
    EXPECT_EQ(sent.filter(u"VLK_MsgHint|DataAction=3"_s).size(), 0);
    EXPECT_EQ(cycle.FIntervelSec, 6);

    PollCycle::NoticePending().store(false);
    fails[u"VLK_MsgHint/1"_s] = true;
    sent.clear();
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 1)));
    EXPECT_EQ(documents, (QStringList{u"单据一||1"_s, u"单据二||x"_s}));
    EXPECT_EQ(
        sent.filter(u"DataAction=2"_s),
        QStringList{u"VLK_MsgHint|DataAction=2|datarowid='5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693'|ResultDataset=0"_s});
}

// A document notice marked read without having been shown is lost to the user: only the lines
// shown with their text are marked.
TEST_F(PollCycleTest, ADocumentNoticeIsMarkedReadOnlyOnceShownWithItsText)
{
    const QString one = u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s;
    const QString two = u"0D6F2A91-4C37-4E58-9B1A-7E3C5D2F8A40"_s;
    const RemoteField content{u"Content"_s, FieldType::Text, 50};
    const RemoteField type{u"OrderType"_s, FieldType::Text, 2};
    const RemoteField gid{u"GID"_s, FieldType::Text, 40};
    const struct
    {
        const char *name;
        RemoteValue reply;
        QStringList shown;
        QStringList marked; // the ids of the one "DataAction=2" sent, if any
        bool logged;
    } cases[] = {
        {"without the texts", FakeLikeReply({type, gid}, {{RemoteValue(u"1"_s), RemoteValue(one)}}), {}, {}, true},
        {"without the ids",
         FakeLikeReply({content, type}, {{RemoteValue(u"单据一"_s), RemoteValue(u"1"_s)}}),
         {},
         {},
         true},
        {"a line with its text null or blank",
         FakeLikeReply({content, type, gid}, {{RemoteValue(), RemoteValue(u"1"_s), RemoteValue(one)},
                                              {RemoteValue(u" "_s), RemoteValue(u"1"_s), RemoteValue(one)},
                                              {RemoteValue(u"单据二"_s), RemoteValue(u"2"_s), RemoteValue(two)}}),
         {u"单据二||2"_s},
         {u"'"_s + two + u"'"_s},
         false},
        {"every cell null",
         FakeLikeReply({content, type, gid}, {{RemoteValue(), RemoteValue(), RemoteValue()}}),
         {},
         {},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        documents.clear();
        logged.clear();
        sent.clear();
        replies[u"VLK_MsgHint/3"_s] = c.reply;
        cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        EXPECT_EQ(documents, c.shown);
        QStringList marked;
        for (const QString &line : sent.filter(u"DataAction=2"_s))
            marked << line.section(u"datarowid="_s, 1).section(u'|', 0, 0);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(!logged.isEmpty(), c.logged) << logged.join(u" / "_s).toStdString();
    }
}

// "我知道了" marks every notice listed read: a notice listed without its text would be marked read
// unseen, one without its id could never be marked, and an empty list is no news.
TEST_F(PollCycleTest, OnlyNoticesWithTheirTextAndIdAreAnnounced)
{
    const RemoteField row{u"DataRowID"_s, FieldType::Text, 10};
    const RemoteField content{u"Content"_s, FieldType::Text, 50};
    const RemoteField gid{u"GID"_s, FieldType::Text, 40};
    RemoteRecord countOnly;
    countOnly.insert(u"Result"_s, RemoteValue(true));
    countOnly.insert(u"Dataset0"_s,
                     RemoteValue(dataset({{u"CountNum"_s, FieldType::Integer, 0}}, {{RemoteValue(qint64(2))}})));
    const struct
    {
        const char *name;
        RemoteValue reply;
        QStringList listed; // "GID"s handed to the notice window; none: no toast, nothing pending
        bool ok;            // the query counts as succeeded
        bool logged;
    } cases[] = {
        {"the list missing", RemoteValue(countOnly), {}, false, true},
        {"without the texts",
         NoticesReply({row, gid}, {{RemoteValue(u"1"_s), RemoteValue(u"G-1"_s)}}),
         {},
         false,
         true},
        {"without the ids",
         NoticesReply({row, content}, {{RemoteValue(u"1"_s), RemoteValue(u"通知"_s)}}),
         {},
         false,
         true},
        {"a notice with its text or id null or blank",
         NoticesReply({row, content, gid}, {{RemoteValue(u"1"_s), RemoteValue(), RemoteValue(u"G-1"_s)},
                                            {RemoteValue(u"2"_s), RemoteValue(u" "_s), RemoteValue(u"G-2"_s)},
                                            {RemoteValue(u"3"_s), RemoteValue(u"通知三"_s), RemoteValue()},
                                            {RemoteValue(u"4"_s), RemoteValue(u"通知四"_s), RemoteValue(u"G-4"_s)}}),
         {u"G-4"_s},
         true,
         true},
        {"every cell null",
         NoticesReply({row, content, gid}, {{RemoteValue(), RemoteValue(), RemoteValue()}}),
         {},
         true,
         true},
        {"whole",
         NoticesReply({row, content, gid}, {{RemoteValue(u"1"_s), RemoteValue(u"通知"_s), RemoteValue(u"G-1"_s)}}),
         {u"G-1"_s},
         true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PollCycle::NoticePending().store(false);
        noticeBatches = 0;
        noticeIds.clear();
        logged.clear();
        replies[u"VLK_MsgHint/1"_s] = c.reply;
        EXPECT_EQ(cycle.QueryHints(), c.ok);
        EXPECT_EQ(noticeBatches, c.listed.isEmpty() ? 0 : 1);
        EXPECT_EQ(noticeIds, c.listed);
        EXPECT_EQ(PollCycle::NoticePending().load(), !c.listed.isEmpty());
        EXPECT_EQ(!logged.isEmpty(), c.logged) << logged.join(u" / "_s).toStdString();
    }
}

TEST_F(PollCycleTest, LoggedOutSendsNothingAndBacksOff)
{
    cycle.UserLogin = false;
    for (int i = 0; i < 12; ++i)
        cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, i)));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(cycle.FIntervelSec, 30);
}

TEST_F(PollCycleTest, ReadReceiptsGoOnceADayAfterMidnight)
{
    cycle.FBeginTime = QDateTime(QDate(2026, 12, 12), QTime(23, 59, 50));
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)));
    EXPECT_TRUE(sent.filter(u"UpdateBuli"_s).isEmpty());
    cycle.Run(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 5)));
    cycle.Run(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 12)));
    EXPECT_EQ(sent.filter(u"UpdateBuli"_s), QStringList{u"UpdateBuli|RecGUID=U-ME|ResultDataset=0"_s});
}

TEST_F(PollCycleTest, AFailingPlacementDoesNotEndTheCycle)
{
    replies[u"VLK_QryMsg"_s] = pollReply({{11, u"U-A"_s, u"CH1"_s, u"a"_s}}, {u"CH1"_s});
    PollCycle throwing{PollCycle::Io{
        [this](const QString &business, const QStringList &lines, RemoteValue &reply) {
            sent << business + u'|' + lines.join(u'|');
            reply = replies.value(business == u"VLK_MsgHint"_s ? business + u'/' + lines.first().section(u'=', 1)
                                                               : business);
            return true;
        },
        [](const TMsgData &) -> PollCycle::Placement { throw std::runtime_error("placement failed"); },
        {},
        {},
        {},
        {},
        {},
    }};
    throwing.UserLogin = true;
    throwing.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    EXPECT_EQ(sent.filter(u"VLK_MsgHint"_s).size(), 2) << "the other queries of the cycle still ran";
}

TEST_F(PollCycleTest, ARefusedConversationIsAskedForOnceAndItsMessagesAreMarked)
{
    int asked = 0;
    placeBy = [&](const TMsgData &m) {
        if (m.ChatCorpID != u"CH-OLD"_s)
            return PollCycle::Placement::Placed;
        ++asked; // the page control shows the server's refusal once for each time it asks
        return PollCycle::Placement::Refused;
    };
    inboxChats = {u"CH-OLD"_s, u"CH1"_s};
    inbox = {
        {10, u"U-A"_s, u"CH-OLD"_s, u"a"_s}, {11, u"U-A"_s, u"CH-OLD"_s, u"b"_s}, {12, u"U-B"_s, u"CH1"_s, u"c"_s}};
    cycle.QueryMessages();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(received.value(u"CH-OLD"_s), 12) << "the refused conversation's messages are marked received";
    EXPECT_EQ(received.value(u"CH1"_s), 12);
    // A new message of it later: nothing asked, nothing shown, marked.
    inbox << Message{13, u"U-A"_s, u"CH-OLD"_s, u"d"_s};
    for (int poll = 0; poll < 3; ++poll)
        cycle.QueryMessages();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(placedContents(), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(received.value(u"CH-OLD"_s), 13);
}

// A message is marked received only once shown, or once the user was told it could not be: a
// conversation not shown in three polls (described by neither table, or its page not loading) is
// told once, stays unmarked, and is tried again on later polls until it is shown.
TEST_F(PollCycleTest, AConversationNotShownInThreePollsIsToldOnceLeftUnmarkedAndTriedAgain)
{
    const struct
    {
        const char *name;
        bool described; // the poll describes it (its page does not load) or not
    } cases[] = {{"its page does not load", true}, {"described in neither table", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PollCycle fresh = cycle; // same Io, fresh state
        placed.clear();
        sent.clear();
        received.clear();
        told.clear();
        logged.clear();
        bool serverUp = false;
        int loads = 0; // hand-ons with the conversation described: each would load its page
        placeBy = [&](const TMsgData &m) {
            if (m.ChatData.ChatID.isEmpty())
                return PollCycle::Placement::NotPlaced; // no page of it is open
            ++loads;
            return serverUp ? PollCycle::Placement::Placed : PollCycle::Placement::NotLoaded;
        };
        const auto setServer = [&](bool up) {
            serverUp = up;
            inboxChats = c.described || up ? QStringList{u"CH1"_s} : QStringList{};
        };
        setServer(false);
        inbox = {{5, u"U-A"_s, u"CH1"_s, u"a"_s}, {6, u"U-A"_s, u"CH1"_s, u"b"_s}};
        for (int poll = 1; poll <= PollRules::MaxOpenAttempts; ++poll) {
            fresh.QueryMessages();
            EXPECT_TRUE(marks().isEmpty()) << poll;
            EXPECT_EQ(told.size(), poll < PollRules::MaxOpenAttempts ? 0 : 1) << poll;
        }
        EXPECT_EQ(loads, c.described ? PollRules::MaxOpenAttempts : 0) << "once a poll, not once a message";
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(u"\"CH1\""_s)) << logged[0].toStdString();
        // Until it is tried again only an open page takes it; tried again and still failing, the user
        // is not told again.
        for (int poll = 1; poll <= 2 * PollRules::UnopenedRetryPolls; ++poll)
            fresh.QueryMessages();
        EXPECT_EQ(loads, c.described ? PollRules::MaxOpenAttempts + 2 : 0);
        EXPECT_EQ(told.size(), 1);
        EXPECT_TRUE(marks().isEmpty());
        // The server serves it again: a later poll shows it, and then it is marked.
        setServer(true);
        for (int poll = 0; poll < PollRules::UnopenedRetryPolls && received.value(u"CH1"_s) == 0; ++poll)
            fresh.QueryMessages();
        EXPECT_EQ(received.value(u"CH1"_s), 6);
        EXPECT_EQ(placedContents().mid(placedContents().size() - 2), (QStringList{u"a"_s, u"b"_s}));
        // Shown once, a later failure is a new one and is told again after three polls.
        setServer(false);
        inbox << Message{7, u"U-A"_s, u"CH1"_s, u"c"_s};
        for (int poll = 0; poll < PollRules::MaxOpenAttempts; ++poll)
            fresh.QueryMessages();
        EXPECT_EQ(told, (QStringList{u"CH1"_s, u"CH1"_s}));
        EXPECT_EQ(received.value(u"CH1"_s), 6);
    }
}

// Polls that failed before a conversation was shown do not count towards the next failure.
TEST_F(PollCycleTest, FailuresBeforeAConversationWasShownAreForgotten)
{
    bool up = false;
    placeBy = [&](const TMsgData &) { return up ? PollCycle::Placement::Placed : PollCycle::Placement::NotLoaded; };
    inboxChats = {u"CH1"_s};
    inbox = {{5, u"U-A"_s, u"CH1"_s, u"a"_s}};
    for (int poll = 1; poll < PollRules::MaxOpenAttempts; ++poll)
        cycle.QueryMessages();
    up = true;
    cycle.QueryMessages();
    ASSERT_EQ(received.value(u"CH1"_s), 5);
    up = false;
    inbox << Message{6, u"U-A"_s, u"CH1"_s, u"b"_s};
    for (int poll = 1; poll < PollRules::MaxOpenAttempts; ++poll)
        cycle.QueryMessages();
    EXPECT_TRUE(told.isEmpty());
    cycle.QueryMessages();
    EXPECT_EQ(told, QStringList{u"CH1"_s});
}

TEST_F(PollCycleTest, ADescribedConversationThatCannotBeShownYetIsNeverGivenUp)
{
    // The conversation is known; its page just cannot take the message now (e.g. still opening).
    placeBy = [](const TMsgData &) { return PollCycle::Placement::NotPlaced; };
    inboxChats = {u"CH1"_s};
    inbox = {{7, u"U-A"_s, u"CH1"_s, u"稍后显示"_s}};
    for (int poll = 0; poll < PollRules::MaxOpenAttempts + 2; ++poll) {
        cycle.QueryMessages();
        EXPECT_TRUE(marks().isEmpty()) << poll;
    }
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_TRUE(told.isEmpty());
    placeBy = [](const TMsgData &) { return PollCycle::Placement::Placed; };
    cycle.QueryMessages();
    EXPECT_EQ(received.value(u"CH1"_s), 7);
}

TEST_F(PollCycleTest, InterleavedConversationsAreMarkedOnlyUpToTheirFirstUnplacedMessage)
{
    // Y:10 is not placed while X:11 and Y:12 are: Y must not be marked up to 12.
    struct Case
    {
        const char *name;
        bool unconfirmedBefore; // Y:10 was handed on in the poll before and is still unanswered
    };
    for (const Case c : {Case{"not placed now", false}, Case{"still unanswered from the poll before", true}}) {
        SCOPED_TRACE(c.name);
        PollCycle fresh = cycle; // same Io, fresh state
        placed.clear();
        sent.clear();
        received.clear();
        inboxChats = {u"X"_s, u"Y"_s};
        inbox = {{10, u"U-A"_s, u"Y"_s, u"y10"_s}};
        if (c.unconfirmedBefore) {
            placeBy = [](const TMsgData &) { return PollCycle::Placement::Unconfirmed; };
            fresh.QueryMessages();
        }
        inbox << Message{11, u"U-B"_s, u"X"_s, u"x11"_s} << Message{12, u"U-A"_s, u"Y"_s, u"y12"_s};
        placeBy = [](const TMsgData &m) {
            return m.DatarowID == 10 ? PollCycle::Placement::NotPlaced : PollCycle::Placement::Placed;
        };
        lateAnswer = PollCycle::Placement::Unconfirmed;
        sent.clear();
        fresh.QueryMessages();
        EXPECT_EQ(
            marks(),
            QStringList{u"VLK_SetDataRowState|LastDatarowID=12|MyUserGuid=U-ME|ChatCropGUID=X|ResultDataset=0"_s});
        // Once Y:10 is placed, Y is marked up to its last message.
        placeBy = [](const TMsgData &) { return PollCycle::Placement::Placed; };
        lateAnswer = PollCycle::Placement::Placed;
        fresh.QueryMessages();
        EXPECT_EQ(received.value(u"Y"_s), 12);
        EXPECT_EQ(placedContents().count(u"y10"_s), c.unconfirmedBefore ? 1 : 2);
        EXPECT_EQ(placedContents().count(u"y12"_s), 1);
    }
}

TEST_F(PollCycleTest, APollFullOfStuckRowsStillLetsANewerMessageThrough)
{
    placeBy = [](const TMsgData &m) {
        if (m.ChatCorpID == u"OLD"_s)
            return PollCycle::Placement::Refused;
        return m.ChatData.ChatID.isEmpty() ? PollCycle::Placement::NotPlaced : PollCycle::Placement::Placed;
    };
    // The server answers five messages a poll: the first five can never be shown.
    inboxLimit = 5;
    inboxChats = {u"CH1"_s, u"OLD"_s};
    for (qint64 id = 1; id <= 5; ++id)
        inbox << Message{id, u"U-A"_s, id % 2 ? u"LOST"_s : u"OLD"_s, u"stuck"_s};
    inbox << Message{6, u"U-B"_s, u"CH1"_s, u"新的消息"_s};
    for (int poll = 0; poll <= PollRules::MaxOpenAttempts && !placedContents().contains(u"新的消息"_s); ++poll)
        cycle.QueryMessages();
    EXPECT_TRUE(placedContents().contains(u"新的消息"_s));
    EXPECT_EQ(received.value(u"CH1"_s), 6);
}

TEST_F(PollCycleTest, OneCycleHandlesAtMostItsShareOfRowsAndTheRestComeWithTheNext)
{
    cycle.MaxRows = 3;
    inboxChats = {u"CH1"_s, u"CH2"_s};
    for (qint64 id = 1; id <= 5; ++id)
        inbox << Message{id, u"U-A"_s, id == 2 ? u"CH2"_s : u"CH1"_s, QString::number(id)};
    cycle.QueryMessages();
    EXPECT_EQ(placedContents(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Marked no further than what was looked at: CH1 up to 3 (4 and 5 are its next messages).
    EXPECT_EQ(received.value(u"CH1"_s), 3);
    EXPECT_EQ(received.value(u"CH2"_s), 3);
    cycle.QueryMessages();
    EXPECT_EQ(placedContents(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(received.value(u"CH1"_s), 5);
}

// A conversation told about during an outage is tried again as soon as the connection is back;
// still failing then, it is told once more, and then no more.
TEST_F(PollCycleTest, AConversationStillFailingOnceTheConnectionIsBackIsToldAgainOnce)
{
    placeBy = [](const TMsgData &) { return PollCycle::Placement::NotLoaded; };
    inboxChats = {u"CH1"_s};
    inbox = {{5, u"U-A"_s, u"CH1"_s, u"a"_s}};
    cycle.ConnectionRestored(); // nothing told yet: nothing changes
    for (int poll = 0; poll < PollRules::MaxOpenAttempts; ++poll)
        cycle.QueryMessages();
    ASSERT_EQ(told.size(), 1);
    ASSERT_EQ(placed.size(), PollRules::MaxOpenAttempts);
    cycle.ConnectionRestored();
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), PollRules::MaxOpenAttempts + 1) << "tried again at once";
    EXPECT_EQ(told.size(), 2);
    for (int poll = 0; poll < 2 * PollRules::UnopenedRetryPolls; ++poll)
        cycle.QueryMessages();
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(marks().isEmpty());
}

// Each poll brings the document notices not marked read: one whose id cannot be sent back would
// raise a toast on every poll.
TEST_F(PollCycleTest, ADocumentNoticeThatCannotBeMarkedReadIsShownOnce)
{
    const QString guid = u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s;
    const QList<RemoteField> fields{
        {u"Content"_s, FieldType::Text, 50}, {u"OrderType"_s, FieldType::Text, 2}, {u"GID"_s, FieldType::Text, 40}};
    const auto serve = [&](const QString &blankIdText) {
        replies[u"VLK_MsgHint/3"_s] =
            FakeLikeReply(fields, {{RemoteValue(blankIdText), RemoteValue(u"1"_s), RemoteValue(u" "_s)},
                                   {RemoteValue(u"单据二"_s), RemoteValue(u"2"_s), RemoteValue(u"not-a-guid"_s)},
                                   {RemoteValue(u"单据三"_s), RemoteValue(u"3"_s), RemoteValue(guid)}});
    };
    serve(u"单据一"_s);
    for (int poll = 0; poll < 3; ++poll)
        cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, poll)));
    // The one that can be marked is marked each time and would not come again from the server.
    EXPECT_EQ(documents, (QStringList{u"单据一||1"_s, u"单据二||2"_s, u"单据三||3"_s, u"单据三||3"_s, u"单据三||3"_s}));
    EXPECT_EQ(sent.filter(u"DataAction=2"_s).size(), 3);
    EXPECT_TRUE(sent.filter(u"not-a-guid"_s).isEmpty());
    // Another notice without a usable id is news.
    documents.clear();
    serve(u"单据四"_s);
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 5)));
    EXPECT_EQ(documents, (QStringList{u"单据四||1"_s, u"单据三||3"_s}));
}

// A conversation waiting behind a message that was not placed is marked up to its largest handled
// id before that one, in whatever order the rows came.
TEST_F(PollCycleTest, AWaitingConversationIsMarkedUpToItsLargestHandledIdBeforeTheUnplacedOne)
{
    placeBy = [](const TMsgData &m) {
        return m.DatarowID == 13 ? PollCycle::Placement::NotPlaced : PollCycle::Placement::Placed;
    };
    replies[u"VLK_QryMsg"_s] = pollReply(
        {{12, u"U-A"_s, u"Y"_s, u"y12"_s}, {11, u"U-A"_s, u"Y"_s, u"y11"_s}, {13, u"U-A"_s, u"Y"_s, u"y13"_s}},
        {u"Y"_s});
    cycle.QueryMessages();
    EXPECT_EQ(marks(),
              QStringList{u"VLK_SetDataRowState|LastDatarowID=12|MyUserGuid=U-ME|ChatCropGUID=Y|ResultDataset=0"_s});
}

// Own or repeated rows behind a waiting message of their conversation cannot be marked in this
// poll: they do not use up the cycle's share, so a newer message of another conversation comes.
TEST_F(PollCycleTest, HandledRowsBehindAWaitingMessageDoNotUseUpTheShare)
{
    cycle.MaxRows = 3;
    placeBy = [](const TMsgData &m) {
        return m.DatarowID == 1 ? PollCycle::Placement::NotPlaced : PollCycle::Placement::Placed;
    };
    replies[u"VLK_QryMsg"_s] = pollReply({{1, u"U-A"_s, u"W"_s, u"w1"_s},
                                          {2, Me, u"W"_s, u"mine"_s},
                                          {3, Me, u"W"_s, u"mine"_s},
                                          {4, Me, u"W"_s, u"mine"_s},
                                          {5, u"U-B"_s, u"X"_s, u"新的"_s}},
                                         {u"W"_s, u"X"_s});
    cycle.QueryMessages();
    EXPECT_EQ(placedContents(), (QStringList{u"w1"_s, u"新的"_s}));
}

// A message whose late answer says its conversation did not load comes again with the next poll:
// it is handed on again, not taken as handled and marked unseen.
TEST_F(PollCycleTest, ALateAnswerThatItsConversationDidNotLoadHandsTheMessageOnAgain)
{
    replies[u"VLK_QryMsg"_s] = pollReply({{30, u"U-A"_s, u"CH1"_s, u"late"_s}}, {u"CH1"_s});
    placement = PollCycle::Placement::Unconfirmed;
    cycle.QueryMessages();
    ASSERT_EQ(placed.size(), 1);
    lateAnswer = PollCycle::Placement::NotLoaded;
    placement = PollCycle::Placement::NotLoaded;
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), 2);
    EXPECT_TRUE(marks().isEmpty());
    placement = PollCycle::Placement::Placed;
    cycle.QueryMessages();
    EXPECT_EQ(placed.size(), 3);
    EXPECT_EQ(marks().size(), 1);
}

} // namespace
