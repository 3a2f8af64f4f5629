// Messages of the polling thread that could not be shown as they came: pictures that cannot be
// downloaded, conversations described by neither table, answered under another key or that do
// not load, and what the user is told of them.

#include "ChatThreadFixture.h"

#include "core/TFrmReconnect.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "messaging/qvChatBase.h"

#include "controls/qvPublic.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>

namespace {

// A picture that can be downloaded neither by the polling thread nor while its message is placed:
// the message shows words in its place, never the sender's line with nothing under it.
TEST_F(ChatThreadTest, APictureThatCannotBeDownloadedIsShownAsWordsNotAsAnEmptyMessage)
{
    QTemporaryDir cache;
    qvPublic::SetCacheFolder(cache.path() + u'/');
    const auto restore = qScopeGuard([] { qvPublic::SetCacheFolder(QString()); });
    server.setHandler(FakeRoute::call(u"Download"_s), [](const FakeRequest &) {
        return FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"文件不存在"_s)}});
    });
    servePoll(
        pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, QString(), u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s}}, {Chat1}));
    threadLogin();
    ASSERT_TRUE(pollOnce());
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages->Pagecount(), 1);
    const QStringList shown = pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText().split(u'\n');
    ASSERT_EQ(shown.size(), 2) << shown.join(u" / "_s).toStdString();
    EXPECT_TRUE(shown[0].contains(u"王经理"_s)) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QString::fromUtf16(qvChatBase::PictureNotLoadedText));
    EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 1) << "shown, with words, and marked";
    EXPECT_EQ(countOf(u"Download"_s), 2) << "by the polling thread, then while it was placed";
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
}

TEST_F(ChatThreadTest, AMessageThatCannotBePlacedIsNotMarked)
{
    // A conversation the server does not describe, with no page open for it: never marked received
    // unshown; after three polls the user is told, once.
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, u"LOST"_s, u"你好"_s}}, {}));
    threadLogin();
    for (int poll = 1; poll <= PollRules::MaxOpenAttempts + 1; ++poll) {
        ASSERT_TRUE(pollOnce());
        if (poll == PollRules::MaxOpenAttempts) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.texts().isEmpty(); }, 5000));
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(
        boxes.texts(),
        QStringList{
            u"无法打开沟通话题“王经理”：它的新消息没有显示。仍无法打开时，这些消息将记为已接收，可在沟通记录中查看。"_s});
    EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 0);
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 0) << "no page is opened with another conversation's data";
    EXPECT_EQ(client->ChatWindow()->rzpgcntrlChat->Pagecount(), 0);
}

// A row without its sender is shown with what it has, and the rows after it are not held back.
TEST_F(ChatThreadTest, AMessageWithoutItsSenderIsShownAndHoldsNothingBack)
{
    servePoll(pollReply({{u"41"_s, QString(), Chat1, u"没有发送人"_s}, {u"42"_s, u"U-OTHER"_s, Chat1, u"后面的消息"_s}},
                        {Chat1}));
    threadLogin();
    ASSERT_TRUE(pollOnce());
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages->Pagecount(), 1);
    const QString shown = pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText();
    EXPECT_TRUE(shown.contains(u"没有发送人"_s) && shown.contains(u"后面的消息"_s)) << shown.toStdString();
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"42"_s);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
}

// A conversation answered under another key than its messages name: its page takes them all, and
// it is asked for once, not once a message.
TEST_F(ChatThreadTest, AConversationAnsweredUnderAnotherKeyIsAskedForOnce)
{
    ConversationReply conversation;
    conversation.chatCorpID = u"99999999-2222-3333-4444-555555555555"_s;
    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                      [reply = conversation.value()](const FakeRequest &) { return reply; });
    QList<QStringList> rows;
    for (int id = 41; id <= 45; ++id)
        rows << QStringList{QString::number(id), u"U-OTHER"_s, Chat1, u"消息"_s + QString::number(id)};
    servePoll(pollReply(rows, {Chat1}));
    threadLogin();
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages->Pagecount(), 1);
    const QString shown = pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText();
    EXPECT_TRUE(shown.contains(u"消息41"_s) && shown.contains(u"消息45"_s)) << shown.toStdString();
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"45"_s);
}

// The box about a conversation that could not be shown comes from the polling thread through a
// queued call: once the client has closed (the program is ending) it shows nothing.
TEST_F(ChatThreadTest, NoBoxAboutAnUnshownConversationAfterTheClientClosed)
{
    TMsgData message;
    message.ChatCorpID = Chat1;
    message.SenderName = u"王经理"_s;
    const auto &tell = client->FQueryMessageThread()->GetHandlers().unopened;
    ASSERT_TRUE(tell);
    tell(message);
    EXPECT_EQ(boxes.texts().size(), 1);
    client->ChatThreadClose();
    tell(message);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(ChatThreadTest, AConversationThatCannotBeLoadedGetsNoPageAndItsMessagesWaitUntilShown)
{
    const struct
    {
        const char *name;
        RemoteValue reply;
    } failures[] = {
        {"refused call", FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"话题不存在"_s)}})},
        {"error value", RemoteValue::makeError(u"E0404"_s)},
    };
    const QString told =
        u"无法打开沟通话题“询价沟通:王经理”：它的新消息没有显示。仍无法打开时，这些消息将记为已接收，可在沟通记录中查看。"_s;
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        client.reset();
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        boxes.clear();
        const PollLog log;
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                          [reply = failure.reply](const FakeRequest &) { return reply; });
        // Two messages of one conversation; the server answers them until they are marked.
        servePoll(
            pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}, {u"42"_s, u"U-OTHER"_s, Chat1, u"在吗"_s}}, {Chat1}));
        threadLogin();
        Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
        for (int poll = 1; poll <= PollRules::MaxOpenAttempts; ++poll) {
            ASSERT_TRUE(pollOnce());
            EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), poll) << "asked for once a poll, not once a message";
            EXPECT_EQ(pages->Pagecount(), 0);
            EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 0);
            // The poll thread hands the word to the main thread, which shows it when its loop next turns.
            if (poll == PollRules::MaxOpenAttempts) {
                EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.texts().isEmpty(); }, 5000));
            }
            EXPECT_EQ(boxes.texts(), poll < PollRules::MaxOpenAttempts ? QStringList() : QStringList{told});
        }
        ASSERT_EQ(log.taken().size(), 1);
        EXPECT_TRUE(log.taken().first().contains(Chat1)) << log.taken().first().toStdString();
        // Given up: not asked for again, nobody told again, still not marked.
        ASSERT_TRUE(pollOnce());
        EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), PollRules::MaxOpenAttempts);
        EXPECT_EQ(boxes.texts(), QStringList{told});
        EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 0);

        // The user opens the conversation once the server serves it again: its messages are shown
        // there and marked received.
        ConversationReply conversation;
        conversation.chatCorpID = Chat1;
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                          [reply = conversation.value()](const FakeRequest &) { return reply; });
        server.setHandler(FakeRoute::business(u"VLK_Check"_s), [](const FakeRequest &) {
            return replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})});
        });
        ASSERT_EQ(
            client->ChatWindow()->OpenChat(u"CHAT-1"_s, u"CORP-OTHER"_s, QString(), QString(), 11, 2, Chat1, QString()),
            0);
        ASSERT_EQ(pages->Pagecount(), 1);
        ASSERT_TRUE(pollOnce());
        EXPECT_EQ(pages->Pagecount(), 1);
        const QString shown = pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText();
        EXPECT_TRUE(shown.contains(u"你好"_s) && shown.contains(u"在吗"_s)) << shown.toStdString();
        const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
        ASSERT_EQ(marks.size(), 1);
        EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"42"_s);
        EXPECT_EQ(boxes.texts(), QStringList{told});
        server.clearRequests();
    }
}

// After an outage of the conversation call the conversation is not given up for the session: a
// later poll asks for it again, and its messages are shown and marked once it loads; those that
// came while it failed and still failed when tried again are marked unshown, as the user was told.
TEST_F(ChatThreadTest, AConversationThatCouldNotBeLoadedIsAskedForAgainOnALaterPoll)
{
    std::atomic<bool> down{true};
    ConversationReply conversation;
    conversation.chatCorpID = Chat1;
    server.setHandler(
        FakeRoute::business(u"VLK_NewChat"_s), [&down, reply = conversation.value()](const FakeRequest &) {
            return down ? FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"服务暂停"_s)}}) : reply;
        });
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}}, {Chat1}));
    threadLogin();
    for (int poll = 1; poll <= PollRules::MaxOpenAttempts; ++poll)
        ASSERT_TRUE(pollOnce());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.texts().isEmpty(); }, 5000));
    // Still failing when tried again: asked, its message marked received as the box said (the
    // history keeps it), and the user is not told a second time.
    for (int poll = 1; poll <= PollRules::UnopenedRetryPolls; ++poll)
        ASSERT_TRUE(pollOnce());
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), PollRules::MaxOpenAttempts + 1);
    QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"41"_s);
    // Its next message comes once the server serves it again.
    down = false;
    servePoll(pollReply({{u"42"_s, u"U-OTHER"_s, Chat1, u"在吗"_s}}, {Chat1}));
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    for (int poll = 1; poll <= PollRules::UnopenedRetryPolls && pages->Pagecount() == 0; ++poll)
        ASSERT_TRUE(pollOnce());
    ASSERT_EQ(pages->Pagecount(), 1);
    EXPECT_TRUE(pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText().contains(u"在吗"_s));
    marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks.last().paramsValue(u"LastDatarowID"_s), u"42"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts().size(), 1);
}

// Told during an outage, a conversation that still does not load once the lost connection is back
// is told once more.
TEST_F(ChatThreadTest, AConversationStillFailingAfterTheConnectionCameBackIsToldAgain)
{
    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s), [](const FakeRequest &) {
        return FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"服务暂停"_s)}});
    });
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}}, {Chat1}));
    threadLogin();
    for (int poll = 1; poll <= PollRules::MaxOpenAttempts; ++poll)
        ASSERT_TRUE(pollOnce());
    ASSERT_TRUE(QTest::qWaitFor([this] { return boxes.texts().size() == 1; }, 5000));
    // The connection is lost and restored through the network-failure dialog.
    server.queueError(FakeRoute::business(u"VLK_QryMsg"_s), u"E0001"_s);
    modals.queue([](QDialog &dialog) {
        auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
        ASSERT_NE(reconnect, nullptr);
        reconnect->btnLogin->click();
    });
    ASSERT_TRUE(pollOnce());
    ASSERT_EQ(modals.shownCount(), 1);
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), PollRules::MaxOpenAttempts + 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return boxes.texts().size() == 2; }, 5000));
    ASSERT_TRUE(pollOnce());
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts().size(), 2);
    // Told, and failing again when tried: its message is marked received, as the box said.
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"41"_s);
}

TEST_F(ChatThreadTest, ManyWaitingMessagesOfAnUnloadableConversationDoNotHoldBackTheOthers)
{
    const QString chat2 = u"22222222-3333-4444-5555-666666666666"_s;
    // More unread messages of the conversation that cannot be loaded than a cycle takes, then one
    // of another conversation.
    const int waiting = PollRules::MaxRowsPerCycle + 50;
    const auto poll = [&](bool withOther) {
        RemoteDataSetBuilder rows({{u"DatarowID"_s, FieldType::Integer, 0},
                                   {u"SendManGUID"_s, FieldType::Text, 36},
                                   {u"showname"_s, FieldType::Text, 36},
                                   {u"ChatCropGUID"_s, FieldType::Text, 36},
                                   {u"Content"_s, FieldType::Text, 100}});
        for (int id = 1; id <= waiting; ++id)
            EXPECT_TRUE(rows.appendRow({qint64(id), u"U-OTHER"_s, u"王经理"_s, Chat1, u"旧消息"_s}));
        if (withOther) {
            EXPECT_TRUE(rows.appendRow({qint64(waiting + 1), u"U-THIRD"_s, u"李经理"_s, chat2, u"新询价"_s}));
        }
        return replyWith({textTable({u"result"_s}, {{u"0"_s}}), rows.finish(),
                          textTable({u"ChatCropGUID"_s, u"Chattype"_s, u"Lever"_s, u"ChatGUID"_s, u"CropGUID"_s},
                                    {{Chat1, u"2"_s, u"11"_s, u"CHAT-1"_s, u"CORP-OTHER"_s},
                                     {chat2, u"2"_s, u"11"_s, u"CHAT-2"_s, u"CORP-THIRD"_s}}),
                          textTable({u"ChatCropGUID"_s}, {})});
    };
    ConversationReply second;
    second.chatCorpID = chat2;
    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s), [loaded = second.value()](const FakeRequest &r) {
        if (r.paramsValue(u"ChatGUID"_s) == u"CHAT-2"_s)
            return loaded;
        return FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"话题不存在"_s)}});
    });
    const struct
    {
        const char *name;
        int pollsBefore; // failed polls of the first conversation before the other's message comes
    } cases[] = {
        {"while it is still asked for", 0},
        {"once it was given up", PollRules::MaxOpenAttempts},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        client.reset();
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        const PollLog log;
        servePoll(poll(false));
        threadLogin();
        for (int before = 0; before < c.pollsBefore; ++before)
            ASSERT_TRUE(pollOnce());
        servePoll(poll(true));
        ASSERT_TRUE(pollOnce());
        Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
        ASSERT_EQ(pages->Pagecount(), 1);
        EXPECT_TRUE(pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText().contains(u"新询价"_s));
        const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
        ASSERT_EQ(marks.size(), 1);
        EXPECT_EQ(marks.first().paramsValue(u"ChatCropGUID"_s), chat2);
        EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), QString::number(waiting + 1));
        // The conversation that cannot be loaded is asked for once a poll until it is given up.
        EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), std::min(c.pollsBefore + 1, PollRules::MaxOpenAttempts) + 1);
        server.clearRequests();
        boxes.clear();
    }
}

} // namespace
