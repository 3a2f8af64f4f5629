// The polling thread's decisions without a thread: the pause between cycles, the window of
// messages handed on, one cycle over a scripted server, document notices and the id lists.

#include "PollCycleFixture.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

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

// Texts of a megabyte (a broken or hostile server) reach no view whole: a message, a notice and a
// document notice are handed on cut, with the mark after the cut; a text within the bound as it is.
TEST_F(PollCycleTest, ReceivedTextsAreHandedOnCutWithTheirMark)
{
    const QString huge(1048576, QChar(0x957F));
    const QString within = huge.left(Messaging::MaxReceivedChars);
    const QString cut = within + u'…' + QString::fromUtf16(Messaging::ReceivedCutMark);
    replies[u"VLK_QryMsg"_s] = pollReply({{5, u"U-A"_s, u"CH1"_s, huge}, {6, u"U-A"_s, u"CH1"_s, within}}, {u"CH1"_s});
    replies[u"VLK_MsgHint/1"_s] =
        NoticesReply({{u"DataRowID"_s, FieldType::Text, 10},
                      {u"HintCaption"_s, FieldType::Text, 50},
                      {u"Content"_s, FieldType::Text, 50},
                      {u"GID"_s, FieldType::Text, 40}},
                     {{RemoteValue(u"1"_s), RemoteValue(huge), RemoteValue(huge), RemoteValue(u"G-1"_s)}});
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    EXPECT_EQ(placedContents(), (QStringList{cut, within}));
    EXPECT_EQ(noticeTexts, (QStringList{cut, cut}));
    PollCycle::NoticePending().store(false);
    fails[u"VLK_MsgHint/1"_s] = true;
    replies[u"VLK_MsgHint/3"_s] = FakeLikeReply(
        {{u"Content"_s, FieldType::Text, 50}, {u"OrderType"_s, FieldType::Text, 2}, {u"GID"_s, FieldType::Text, 40}},
        {{RemoteValue(huge), RemoteValue(u"1"_s), RemoteValue(u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s)}});
    cycle.Run(QDateTime(QDate(2026, 12, 12), QTime(10, 1)));
    EXPECT_EQ(documents, QStringList{cut + u"||1"_s});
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

// A refusal covers the rows of its conversation in that poll, also when they come again; a newer
// message of it asks again: the user may have been invited back.
TEST_F(PollCycleTest, ARefusedConversationIsAskedForAgainOnlyWhenANewMessageOfItComes)
{
    int asked = 0;
    bool invitedBack = false;
    placeBy = [&](const TMsgData &m) {
        if (m.ChatCorpID != u"CH-OLD"_s)
            return PollCycle::Placement::Placed;
        ++asked; // the page control shows the server's refusal once for each time it asks
        return invitedBack ? PollCycle::Placement::Placed : PollCycle::Placement::Refused;
    };
    // A server that does not forget: the same rows in every poll.
    replies[u"VLK_QryMsg"_s] = pollReply(
        {{10, u"U-A"_s, u"CH-OLD"_s, u"a"_s}, {11, u"U-A"_s, u"CH-OLD"_s, u"b"_s}, {12, u"U-B"_s, u"CH1"_s, u"c"_s}},
        {u"CH-OLD"_s, u"CH1"_s});
    for (int poll = 0; poll < 3; ++poll) {
        cycle.QueryMessages();
        EXPECT_EQ(asked, 1) << poll;
        EXPECT_EQ(marks().last(),
                  u"VLK_SetDataRowState|LastDatarowID=12|MyUserGuid=U-ME|ChatCropGUID=CH1|ResultDataset=0"_s);
    }
    EXPECT_EQ(sent.filter(u"ChatCropGUID=CH-OLD"_s).size(), 3) << "the refused messages are marked received";
    // A new message of it: asked again, refused again and marked; then one after the user was
    // invited back is shown.
    inboxChats = {u"CH-OLD"_s, u"CH1"_s};
    inbox = {{13, u"U-A"_s, u"CH-OLD"_s, u"d"_s}};
    cycle.QueryMessages();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(received.value(u"CH-OLD"_s), 13);
    invitedBack = true;
    inbox << Message{14, u"U-A"_s, u"CH-OLD"_s, u"e"_s};
    cycle.QueryMessages();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(placedContents(), (QStringList{u"a"_s, u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(received.value(u"CH-OLD"_s), 14);
}

// The conversation is known; its page could not take the message (whatever the reason): it does
// not wait without a word for ever, the user is told after three polls.
TEST_F(PollCycleTest, ADescribedConversationWhosePageCannotTakeItsMessageIsTold)
{
    placeBy = [](const TMsgData &) { return PollCycle::Placement::NotPlaced; };
    inboxChats = {u"CH1"_s};
    inbox = {{7, u"U-A"_s, u"CH1"_s, u"稍后显示"_s}};
    for (int poll = 1; poll <= PollRules::MaxOpenAttempts + 1; ++poll) {
        cycle.QueryMessages();
        EXPECT_TRUE(marks().isEmpty()) << poll;
        EXPECT_EQ(told.size(), poll < PollRules::MaxOpenAttempts ? 0 : 1) << poll;
    }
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

} // namespace
