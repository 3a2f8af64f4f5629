// Two colleagues of the demo company chat through the demo server: chenli runs the messaging
// client (threads, chat window), wangfang sends from a client of her own. Also the soak: many
// messages while the server drops connections, each arriving once and in order.

#include "DemoPlatform.h"
#include "MessagingClientFixture.h"

#include "core/TFrmReconnect.h"
#include "messaging/TFrmQvMsgHint.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/memtable/MemTable.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString SalesGroup = u"2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74"_s;
const QString WangFang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;
const QString ChenLi = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;

// wangfang's side: a client of her own, logged in as she is.
class OtherSide
{
public:
    explicit OtherSide(const QUrl &url)
        : client(url)
    {
        RemoteValue reply;
        const DemoLogin demo = DemoPlatform::demoLogin();
        loggedIn = client.Login(demo.corpAccount, u"wangfang"_s, demo.password, reply);
        session.UserLogin = loggedIn;
        session.SessionKey = reply.value(u"SessionKey").asText();
        session.UserGUID = reply.value(u"UserGUID").asText();
        session.CorpGUID = reply.value(u"CorpGUID").asText();
    }
    // Sends a text to a conversation; a lost connection is repeated (same retry key).
    bool send(const QString &chat, const QString &content)
    {
        RemoteValue reply;
        return client.GetData(session, u"VLK_SendMsg"_s,
                              {u"RecGUID="_s, u"SendManGUID="_s + session.UserGUID, u"ChartType=1"_s,
                               u"AboutID="_s + chat, u"Content="_s + content, u"Picguid="_s, u"GTfileguid="_s,
                               u"GTfileName="_s, u"ChatCropGUID="_s + chat, u"CropGUID="_s + session.CorpGUID,
                               u"ResultDataset=0"_s},
                              reply, [](VlkOutcome) { return true; });
    }
    // Opens a conversation of her own with a colleague; its key, or empty.
    QString openChatWith(const QString &colleague)
    {
        RemoteValue reply;
        if (!client.GetData(session, u"VLK_NewChat"_s,
                            {u"chattype=0"_s, u"Lever=0"_s, u"ChatGUID="_s + Messaging::NewGuidText(),
                             u"OrderCaption="_s, u"CropGUID="_s + session.CorpGUID,
                             u"DESCropGUID="_s + session.CorpGUID, u"addUserCropGUID="_s + session.CorpGUID,
                             u"MYUserGuid="_s + session.UserGUID, u"UserLever=1"_s, u"DESUserCount=1"_s,
                             u"ResultDataset=1"_s, u"DESUserGuid0="_s + colleague},
                            reply, {}))
            return {};
        const RemoteDataSet side = replyTable(reply, u"Dataset2");
        return side.rowCount() ? side.text(0, side.fieldIndex(u"ChatCropGUID")) : QString();
    }
    bool read(const QString &business, const QStringList &lines, RemoteValue &reply)
    {
        return client.GetData(session, business, lines, reply, {});
    }
    VlkClient client;
    VlkSession session;
    bool loggedIn = false;
};

class DemoMessagingTest : public MessagingClientTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        DemoPlatform::install(server);
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
        user.corp = demo.corpAccount;
        user.user = demo.user;
        user.password = demo.password;
        TFrmVLKChat::SetAlertHook([this](QWidget *) { ++alerts; });
        startClient();
    }
    void startClient()
    {
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        connect();
        RemoteValue reply;
        ASSERT_TRUE(client->ThreadLogin(user.corp, user.user, user.password, reply));
    }
    void connect()
    {
        QObject::connect(client->ChatWindow(), &TFrmVLKChat::messagePlaced, client.get(),
                         [this](const TMsgData &m) { placed << m.Content; });
    }
    // Runs polling cycles until the condition holds (bounded). The wait is an event loop that checks
    // the condition whenever a message was placed or a cycle ended, so that each message handed over
    // is placed at once (a polling wait would add its own pause to every one of them).
    bool pollUntil(const std::function<bool()> &done, int limitMs = 30000)
    {
        TChatThread *poll = client->FQueryMessageThread();
        QEventLoop loop;
        const auto check = [&] {
            if (done())
                loop.quit();
        };
        const QMetaObject::Connection again = QObject::connect(poll, &TChatThread::cycleFinished, &loop, [&, poll] {
            check();
            poll->PollNow();
        });
        QObject::connect(client->ChatWindow(), &TFrmVLKChat::messagePlaced, &loop, check, Qt::QueuedConnection);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(limitMs);
        poll->PollNow();
        if (!done())
            loop.exec();
        QObject::disconnect(again);
        return done();
    }
    QStringList placed;
};

TEST_F(DemoMessagingTest, TwoColleaguesChatAndNothingIsLostWhenTheClientCloses)
{
    OtherSide wang(server.baseUrl());
    ASSERT_TRUE(wang.loggedIn);
    ASSERT_TRUE(wang.send(SalesGroup, u"陈丽，刹车片的价格报了吗？"_s));
    ASSERT_TRUE(pollUntil([&] { return !placed.isEmpty(); }));
    EXPECT_EQ(placed, QStringList{u"陈丽，刹车片的价格报了吗？"_s});
    Trzpagecontrol &pages = *client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages.Pagecount(), 1);
    EXPECT_TRUE(Messaging::SameChatKey(pages.Getpage(0)->Fcropinfoa.ChatCorpID, SalesGroup));
    // Hidden chat window: the toast and its sound; the seeded document notice has its toast too.
    EXPECT_TRUE(client->ChatWindow()->FNewMessage && client->ChatWindow()->FNewMessage->isVisible());
    EXPECT_TRUE(sounds.played.contains(u"message-new-instant"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->ChatWindow()->FNewOrder; }, 10000));

    // chenli answers through her page; wangfang's next poll has it.
    ASSERT_TRUE(pages.Getpage(0)->ChartPanel->SendMessage(u"报了，看一下"_s, QString(), QString(), QString()));
    RemoteValue reply;
    ASSERT_TRUE(wang.read(u"VLK_QryMsg"_s,
                          {u"MyUserGUID="_s + WangFang, u"MyCropGUID="_s + wang.session.CorpGUID, u"ResultDataset=1"_s},
                          reply));
    const RemoteDataSet theirs = replyTable(reply, u"Dataset1");
    ASSERT_GE(theirs.rowCount(), 1);
    EXPECT_EQ(theirs.text(theirs.rowCount() - 1, theirs.fieldIndex(u"Content")), u"报了，看一下"_s);

    // The client closes before its next poll; what came meanwhile arrives after the restart,
    // and what was placed before does not come again.
    client.reset();
    ASSERT_TRUE(wang.send(SalesGroup, u"收到，谢谢"_s));
    placed.clear();
    startClient();
    ASSERT_TRUE(pollUntil([&] { return !placed.isEmpty(); }));
    ASSERT_TRUE(pollUntil([&] { return countOfBusiness(u"VLK_SetDataRowState"_s) >= 2; }));
    EXPECT_EQ(placed, QStringList{u"收到，谢谢"_s});
}

TEST_F(DemoMessagingTest, TheContactListIsFilledThroughTheChatWindow)
{
    MemTable contacts;
    MemTable groups;
    ASSERT_TRUE(client->OpenUserData(contacts, groups, u"1"_s));
    const FakeRequest asked = server.requests(FakeRoute::business(u"ChatDoMYclNew"_s)).last();
    EXPECT_EQ(asked.paramsLines,
              (QStringList{u"ChatCorpGUID="_s + gateway->CorpGUID, u"ResultDataset=1"_s, u"DataAction=1"_s}));
    EXPECT_EQ(groups.recordCount(), 3);
    QStringList names;
    for (int i = 0; i < contacts.recordCount(); ++i)
        names << contacts.row(i).value(u"SHOWNAME"_s).toString();
    EXPECT_TRUE(names.contains(u"王芳"_s));
    EXPECT_FALSE(names.contains(u"陈丽"_s)) << "not oneself";
}

TEST_F(DemoMessagingTest, BuyerNoticesReachTheOtherColleague)
{
    client->VLKOutSend(u"报价任务"_s, u"系统给您分配了报价任务,请尽快完成！"_s, QString(), 1, WangFang, 1);
    OtherSide wang(server.baseUrl());
    RemoteValue reply;
    ASSERT_TRUE(
        wang.read(u"VLK_MsgHint"_s, {u"DataAction=1"_s, u"MyUserGUID="_s + WangFang, u"ResultDataset=1"_s}, reply));
    const RemoteDataSet notices = replyTable(reply, u"Dataset1");
    ASSERT_EQ(notices.rowCount(), 1);
    EXPECT_EQ(notices.text(0, notices.fieldIndex(u"HintCaption")), u"报价任务"_s);
}

// How many messages the soak sends: a few hundred here; the long run sets VARNO_SOAK_MESSAGES.
int soakMessages()
{
    const int wanted = qEnvironmentVariableIntValue("VARNO_SOAK_MESSAGES");
    return wanted > 0 ? std::min(wanted, 20000) : 300;
}

// Messages sent between two polls (VARNO_SOAK_BATCH; 50 unless set, at most 1000).
int soakBatch()
{
    const int wanted = qEnvironmentVariableIntValue("VARNO_SOAK_BATCH");
    return wanted > 0 ? std::min(wanted, 1000) : 50;
}

TEST_F(DemoMessagingTest, SoakEveryMessageArrivesOnceAndInOrderWhileConnectionsDrop)
{
    const int total = soakMessages();
    const int batch = soakBatch();
    // How long the window's thread went without turning its events (a frozen window), measured by
    // a timer that should fire every 10 ms.
    QElapsedTimer beat;
    beat.start();
    qint64 longestStall = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestStall = std::max(longestStall, beat.restart()); });
    OtherSide wang(server.baseUrl());
    ASSERT_TRUE(wang.loggedIn);
    // Every dropped connection of a thread opens the network-failure dialog; the user logs in again.
    for (int i = 0; i < total / 10 + 20; ++i)
        modals.queue([](QDialog &dialog) {
            if (auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog))
                reconnect->btnLogin->click();
        });
    // Three conversations: the sales group, the service conversation and one of her own with chenli
    // (the demo keeps at most 5000 messages in one conversation).
    const QStringList chats{SalesGroup, u"8E5B1D47-2A96-4C03-B7F8-1C4E9A6D3B25"_s, wang.openChatWith(ChenLi)};
    ASSERT_FALSE(chats.last().isEmpty());
    QList<QStringList> expected(chats.size());
    int sent = 0;
    int drops = 0;
    QElapsedTimer sending;
    QElapsedTimer polling;
    qint64 sendMs = 0;
    qint64 pollMs = 0;
    while (sent < total) {
        // One connection in 50 goes down: a poll, a mark or a send, some before and some after the
        // server ran the call.
        sending.start();
        for (int i = 0; i < batch && sent < total; ++i, ++sent) {
            const int chat = sent % int(chats.size());
            const QString text = u"soak-%1-%2"_s.arg(chat).arg(sent, 5, 10, QChar(u'0'));
            expected[chat] << text;
            if (i % 50 == 25) {
                const FakeRoute route = FakeRoute::business(u"VLK_SendMsg"_s);
                if ((sent / 50) % 2)
                    server.queueDropReply(route);
                else
                    server.queueDrop(route);
                ++drops;
            }
            ASSERT_TRUE(wang.send(chats.at(chat), text)) << text.toStdString();
        }
        sendMs += sending.elapsed();
        const FakeRoute route = FakeRoute::business((sent / 50) % 2 ? u"VLK_QryMsg"_s : u"VLK_SetDataRowState"_s);
        if ((sent / 50) % 3)
            server.queueDropReply(route);
        else
            server.queueDrop(route);
        ++drops;
        polling.start();
        beat.restart();
        heartbeat.start(10);
        ASSERT_TRUE(pollUntil([&] { return placed.size() == sent; }, 120000)) << placed.size() << " of " << sent;
        pollMs += polling.elapsed();
        heartbeat.stop();
    }
    RecordProperty("send_ms", int(sendMs));
    RecordProperty("longest_stall_ms", int(longestStall));
    RecordProperty("poll_ms", int(pollMs));
    // Once each, and in order within each conversation.
    QList<QStringList> arrived(chats.size());
    for (const QString &text : std::as_const(placed))
        arrived[text.section(u'-', 1, 1).toInt()] << text;
    EXPECT_EQ(arrived, expected);
    EXPECT_GT(drops, total / 50);
    RecordProperty("messages", total);
    RecordProperty("dialogs", modals.shownCount());
}

} // namespace
