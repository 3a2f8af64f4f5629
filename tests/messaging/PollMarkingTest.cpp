// What the polling cycle marks received, and when: a conversation that could not be shown is told
// and tried again, a waiting conversation's mark, the share of a cycle, late answers, and document
// notices that cannot be marked read.

#include "PollCycleFixture.h"

namespace {

// A message is marked received only once shown, or once the user was told it could not be: a
// conversation not shown in three polls (described by neither table, or its page not loading) is
// told once and stays unmarked until it is tried again; failing then, its messages are marked
// received unshown (the box said so), and it is tried again on later polls for its new messages.
TEST_F(PollCycleTest, AConversationNotShownInThreePollsIsToldOnceAndMarkedWhenItFailsAgain)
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
        // Until it is tried again only an open page takes it; tried again and still failing, its
        // messages are marked received and the user is not told again.
        for (int poll = 1; poll < PollRules::UnopenedRetryPolls; ++poll) {
            fresh.QueryMessages();
            EXPECT_TRUE(marks().isEmpty()) << poll;
        }
        fresh.QueryMessages();
        EXPECT_EQ(loads, c.described ? PollRules::MaxOpenAttempts + 1 : 0);
        EXPECT_EQ(received.value(u"CH1"_s), 6);
        EXPECT_EQ(told.size(), 1);
        // The server serves it again: its next message is shown when it is next tried, and marked.
        setServer(true);
        inbox << Message{7, u"U-A"_s, u"CH1"_s, u"c"_s};
        for (int poll = 0; poll < PollRules::UnopenedRetryPolls && received.value(u"CH1"_s) < 7; ++poll)
            fresh.QueryMessages();
        EXPECT_EQ(received.value(u"CH1"_s), 7);
        EXPECT_EQ(placedContents().last(), u"c"_s);
        // Shown once, a later failure is a new one and is told again after three polls.
        setServer(false);
        inbox << Message{8, u"U-A"_s, u"CH1"_s, u"d"_s};
        for (int poll = 0; poll < PollRules::MaxOpenAttempts; ++poll)
            fresh.QueryMessages();
        EXPECT_EQ(told, (QStringList{u"CH1"_s, u"CH1"_s}));
        EXPECT_EQ(received.value(u"CH1"_s), 7);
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
    EXPECT_EQ(received.value(u"CH1"_s), 5) << "failing again when tried, it is marked as the box said";
    inbox << Message{6, u"U-A"_s, u"CH1"_s, u"b"_s};
    for (int poll = 0; poll < 2 * PollRules::UnopenedRetryPolls; ++poll)
        cycle.QueryMessages();
    EXPECT_EQ(told.size(), 2);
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
