// No row of a poll holds the others back for ever: what a waiting conversation's rows do to its
// mark, when a conversation the user was told about is tried again, rows without their sender,
// full polls of rows that cannot be shown, and conversations refused once.

#include "PollCycleFixture.h"

namespace {

// A conversation waits in a poll (its message was not placed, or its answer is late): a row of it
// that was not handed on holds its mark back, an own or repeated row does not.
TEST_F(PollCycleTest, InAWaitingConversationOnlyRowsNotHandedOnHoldTheMarkBack)
{
    const struct
    {
        const char *name;
        QList<Message> before; // a poll whose message stays unanswered
        QList<Message> rows;
        qint64 markedUpTo; // Y's mark, 0 for none
        QStringList handedOn;
    } cases[] = {
        {"an own row before a late message",
         {{10, u"U-A"_s, u"Y"_s, u"y10"_s}},
         {{8, Me, u"Y"_s, u"mine"_s}, {10, u"U-A"_s, u"Y"_s, u"y10"_s}},
         8,
         {u"y10"_s}},
        {"a row after an unplaced one, out of order",
         {},
         {{12, u"U-A"_s, u"Y"_s, u"y12"_s}, {11, u"U-A"_s, u"Y"_s, u"y11"_s}},
         0,
         {u"y12"_s}},
        {"a row of a late message's conversation without the late one",
         {{10, u"U-A"_s, u"Y"_s, u"y10"_s}},
         {{11, u"U-A"_s, u"Y"_s, u"y11"_s}},
         0,
         {u"y10"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PollCycle fresh = cycle; // same Io, fresh state
        placed.clear();
        lateAnswer = PollCycle::Placement::Unconfirmed;
        if (!c.before.isEmpty()) {
            placement = PollCycle::Placement::Unconfirmed;
            replies[u"VLK_QryMsg"_s] = pollReply(c.before, {u"Y"_s});
            fresh.QueryMessages();
        }
        placement = PollCycle::Placement::NotPlaced;
        replies[u"VLK_QryMsg"_s] = pollReply(c.rows, {u"Y"_s});
        sent.clear();
        fresh.QueryMessages();
        EXPECT_EQ(placedContents(), c.handedOn);
        const QStringList expected =
            c.markedUpTo == 0 ? QStringList{}
                              : QStringList{u"VLK_SetDataRowState|LastDatarowID=%1|MyUserGuid=U-ME|ChatCropGUID=Y|"
                                            u"ResultDataset=0"_s.arg(c.markedUpTo)};
        EXPECT_EQ(marks(), expected);
    }
}

// Once the user was told, the conversation is asked for again on every third poll, not sooner and
// not later; in the polls between only a page of it that is open takes its messages.
TEST_F(PollCycleTest, AConversationToldAboutIsAskedForAgainOnEveryThirdPoll)
{
    bool asked = false;
    placeBy = [&](const TMsgData &m) {
        if (m.ChatData.ChatID.isEmpty())
            return PollCycle::Placement::NotPlaced; // no page of it is open
        asked = true;
        return PollCycle::Placement::NotLoaded;
    };
    inboxChats = {u"CH1"_s};
    qint64 id = 1;
    const auto pollWithANewMessage = [&] {
        inbox << Message{id, u"U-A"_s, u"CH1"_s, QString::number(id)};
        ++id;
        asked = false;
        cycle.QueryMessages();
        return asked;
    };
    for (int poll = 0; poll < PollRules::MaxOpenAttempts; ++poll)
        EXPECT_TRUE(pollWithANewMessage());
    ASSERT_EQ(told.size(), 1);
    QList<bool> askedIn;
    for (int poll = 0; poll < 3 * PollRules::UnopenedRetryPolls; ++poll)
        askedIn << pollWithANewMessage();
    QList<bool> expected;
    for (int poll = 1; poll <= 3 * PollRules::UnopenedRetryPolls; ++poll)
        expected << (poll % PollRules::UnopenedRetryPolls == 0);
    EXPECT_EQ(askedIn, expected);
}

// The server answers its oldest unread rows, at most 500: a conversation that cannot be shown with
// that many waiting would keep every newer message of every conversation out of the polls. Its
// messages are marked received once the user was told and a try failed again, and the newer ones
// come; nothing is marked before the user was told.
TEST_F(PollCycleTest, AFullPollOfRowsThatCannotBeShownHoldsTheOthersBackOnlyAFewPolls)
{
    const struct
    {
        const char *name;
        bool described; // its page does not load, or the poll describes it in neither table
    } cases[] = {{"its page does not load", true}, {"described in neither table", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PollCycle fresh = cycle; // same Io, fresh state
        placed.clear();
        received.clear();
        told.clear();
        inbox.clear();
        inboxLimit = 500;
        inboxChats = c.described ? QStringList{u"STUCK"_s, u"CH1"_s} : QStringList{u"CH1"_s};
        placeBy = [](const TMsgData &m) {
            if (m.ChatCorpID == u"STUCK"_s)
                return m.ChatData.ChatID.isEmpty() ? PollCycle::Placement::NotPlaced : PollCycle::Placement::NotLoaded;
            return PollCycle::Placement::Placed;
        };
        for (qint64 id = 1; id <= inboxLimit; ++id)
            inbox << Message{id, u"U-A"_s, u"STUCK"_s, u"旧"_s};
        inbox << Message{inboxLimit + 1, u"U-B"_s, u"CH1"_s, u"新的消息"_s};
        int polls = 0;
        while (polls < 3 * (PollRules::MaxOpenAttempts + PollRules::UnopenedRetryPolls)
               && !placedContents().contains(u"新的消息"_s)) {
            fresh.QueryMessages();
            ++polls;
            if (received.value(u"STUCK"_s) > 0) {
                EXPECT_EQ(told, QStringList{u"STUCK"_s}) << "marked before the user was told, poll " << polls;
            }
        }
        EXPECT_LE(polls, PollRules::MaxOpenAttempts + PollRules::UnopenedRetryPolls + 1);
        EXPECT_TRUE(placedContents().contains(u"新的消息"_s));
        EXPECT_EQ(received.value(u"STUCK"_s), inboxLimit);
        EXPECT_EQ(told, QStringList{u"STUCK"_s});
        fresh.QueryMessages();
        EXPECT_EQ(received.value(u"CH1"_s), inboxLimit + 1);
        EXPECT_EQ(placedContents().count(u"新的消息"_s), 1);
    }
}

} // namespace
