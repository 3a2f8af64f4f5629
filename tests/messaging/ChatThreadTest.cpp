// The polling and upload threads on their own clients against the fake server: log-in, placement
// before marking, the cooperative pause, shutdown with a call in flight, the session errors and
// the uploads.

#include "ChatThreadFixture.h"

#include "core/TFrmReconnect.h"
#include "messaging/TFrmQvMsgHint.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "messaging/qvChatBase.h"

#include "controls/qvPublic.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

TEST_F(ChatThreadTest, ThreadLoginLogsTheUploadThreadInOnlyAfterThePollingThread)
{
    RemoteValue reply;
    // One ThreadLogin call logs in both threads, which shows as exactly two "Login" requests
    // below.
    ASSERT_TRUE(client->ThreadLogin(user.corp, user.user, user.password, reply));
    const QList<FakeRequest> logins = server.requests(FakeRoute::call(u"Login"_s));
    ASSERT_EQ(logins.size(), 2);
    for (const FakeRequest &login : logins) {
        EXPECT_EQ(login.params.value(u"binding").asText(), u"1"_s);
        EXPECT_EQ(login.params.value(u"code").asText(), u"GS"_s);
        // "binding" must be the first parameter of each login, not just present.
        EXPECT_EQ(login.params.names().first(), u"binding"_s);
    }
    EXPECT_TRUE(reply.isNull()) << "the facade keeps no reply for its caller";

    server.clearRequests();
    // With a wrong password only one "Login" goes out: the upload thread's login is not tried
    // after the polling thread's fails.
    EXPECT_FALSE(client->ThreadLogin(user.corp, user.user, u"wrong"_s, reply));
    EXPECT_EQ(countOf(u"Login"_s), 1);
}

TEST_F(ChatThreadTest, AReceivedMessageIsPlacedBeforeItIsMarkedReceived)
{
    // A single message with id 41 in Chat1, which makes the thread place it and then mark it.
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}}, {Chat1}));
    threadLogin();
    client->FQueryMessageThread()->PollNow();
    ASSERT_TRUE(waitForBusiness(u"VLK_SetDataRowState"_s));
    const QStringList names = order();
    // The conversation is loaded for placement before the marking call goes out.
    EXPECT_LT(names.indexOf(u"VLK_NewChat"_s), names.indexOf(u"VLK_SetDataRowState"_s));
    // The marking parameters are checked line by line, in order, with the id of the last message
    // received.
    EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s)).first().paramsLines,
              (QStringList{u"LastDatarowID=41"_s, u"MyUserGuid="_s + user.userGUID, u"ChatCropGUID="_s + Chat1,
                           u"ResultDataset=0"_s}));
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages->Pagecount(), 1);
    // The chat window is hidden: the new-message toast rises with its sound.
    EXPECT_FALSE(client->ChatWindow()->isVisible());
    ASSERT_TRUE(client->ChatWindow()->FNewMessage);
    EXPECT_TRUE(client->ChatWindow()->FNewMessage->isVisible());
    EXPECT_EQ(sounds.played, QStringList{u"message-new-instant"_s});
    // The polling thread's request carries the gateway's current session key.
    EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_QryMsg"_s)).first().sessionKey, gateway->SessionKey());
}

TEST_F(ChatThreadTest, APictureIsFetchedByThePollingThreadNotWhileItIsPlaced)
{
    QTemporaryDir cache;
    // Points the cache at a temporary folder so the picture cannot already be cached; it is reset
    // at the end.
    qvPublic::SetCacheFolder(cache.path() + u'/');
    const QString picture = u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s;
    // A 40×30 image is encoded as PNG in memory, and those bytes are what "Download" returns as
    // FileStream.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    server.setHandler(FakeRoute::call(u"Download"_s), [png](const FakeRequest &) {
        return FakeReplies::result(true, {{u"FileStream"_s, RemoteValue(png)}});
    });
    // Empty content and a fifth element, so the message is a picture only.
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, QString(), picture}}, {Chat1}));
    threadLogin();
    client->FQueryMessageThread()->PollNow();
    ASSERT_TRUE(waitForBusiness(u"VLK_SetDataRowState"_s));
    EXPECT_EQ(countOf(u"Download"_s), 1) << "placing the message found the picture in the cache";
    const QStringList names = order();
    // The download comes before the conversation is loaded, so the picture was fetched on the
    // polling thread before placement.
    EXPECT_LT(names.indexOf(u"Download"_s), names.indexOf(u"VLK_NewChat"_s));
    QString path;
    EXPECT_TRUE(qvPublic::CacheFilePath(picture, path));
    qvPublic::SetCacheFolder(QString());
}

TEST_F(ChatThreadTest, ThePauseHoldsRequestsUntilResumed)
{
    servePoll(pollReply({}, {}));
    threadLogin();
    // Suspending before the poll is triggered means the thread must stop before its first request.
    client->SuspendThreads();
    client->FQueryMessageThread()->PollNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->FQueryMessageThread()->HeldAtPause(); }, 10000));
    // Not one request reached the server while the thread was held.
    EXPECT_EQ(server.requestCount(), 0);
    client->ResumeThreads();
    EXPECT_TRUE(waitForBusiness(u"VLK_MsgHint"_s, 2));
}

TEST_F(ChatThreadTest, ShutdownEndsBothThreadsWhileACallIsInFlight)
{
    servePoll(pollReply({}, {}));
    threadLogin();
    // The next poll is held open by the fake server, so the shutdown below happens with that call
    // still in flight.
    server.queueHold(FakeRoute::business(u"VLK_QryMsg"_s));
    client->FQueryMessageThread()->PollNow();
    ASSERT_TRUE(waitForBusiness(u"VLK_QryMsg"_s));
    client->ChatThreadClose();
    // Both threads have ended even though their call has no answer yet.
    EXPECT_TRUE(client->ThreadsFinished());
    // Released only after the threads have ended, so a late answer goes to no thread.
    server.releaseHeld();
    client->ChatThreadClose(); // twice is harmless
}

TEST_F(ChatThreadTest, ShutdownWhileThePollingThreadWaitsForThePlacement)
{
    // The placement itself waits on the server (its conversation is loaded), so the polling thread
    // waits for the main thread while the main thread closes the threads.
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}}, {Chat1}));
    threadLogin();
    // Holding the conversation load keeps the placement, and so the polling thread waiting on it,
    // from finishing.
    server.queueHold(FakeRoute::business(u"VLK_NewChat"_s));
    bool finished = false;
    QTimer closer;
    // Checks every 5 ms until the held "VLK_NewChat" has arrived, then closes the threads while it
    // is still held and releases it afterwards.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (countOfBusiness(u"VLK_NewChat"_s) == 0)
            return;
        closer.stop();
        client->ChatThreadClose();
        finished = client->ThreadsFinished();
        server.releaseHeld();
    });
    closer.start(5);
    client->FQueryMessageThread()->PollNow();
    // The timer stops only in its closing branch, so this waits for the close to have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.isActive(); }, 10000));
    EXPECT_TRUE(finished);
    EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 0) << "a message not confirmed as placed is not marked";
}

TEST_F(ChatThreadTest, AccountLoggedInElsewhereShowsOneNoticeFromTheMainThread)
{
    threadLogin();
    // Both threads' calls are held until both arrived, then both get "E9999": which thread is
    // faster (a loaded machine) changes nothing.
    const auto loggedOff = [](const FakeRequest &) { return RemoteValue::makeError(u"E9999"_s); };
    server.setHandler(FakeRoute::business(u"VLK_QryMsg"_s), loggedOff);
    server.setHandler(FakeRoute::call(u"Upload"_s), loggedOff);
    server.queueHold(FakeRoute::business(u"VLK_QryMsg"_s));
    server.queueHold(FakeRoute::call(u"Upload"_s));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.bmp"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A few bytes are enough to give the upload a file to read.
    file.write("BM....");
    file.close();
    // An upload job for the BMP file; the upload thread takes it from its queue.
    TCallBackUpdateFile job{QString::fromUtf16(Messaging::UploadKindID), u"BMP"_s, path, u"BMP"_s, {}, {}};
    client->FUpdateFileThread()->Enqueue(job);
    client->FQueryMessageThread()->PollNow();
    // Waits for what happened, each with a limit no load comes near.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return countOf(u"Upload"_s) == 1 && countOfBusiness(u"VLK_QryMsg"_s) == 1; }, 120000));
    server.releaseHeld();
    // exits.ended reports that the program's end was asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits.ended(); }, 120000));
    EXPECT_TRUE(client->ThreadsFinished()) << "the threads are stopped before the program ends";
    // The second thread's report, queued behind the first, shows nothing more.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, u"下线通知"_s);
    EXPECT_EQ(countOfBusiness(u"VLK_QryMsg"_s), 1);
}

TEST_F(ChatThreadTest, ALostSessionOpensTheNetworkDialogAndTheCallIsRepeated)
{
    servePoll(pollReply({}, {}));
    threadLogin();
    // Only the first poll fails with a lost session; the repeated call is answered normally.
    server.queueError(FakeRoute::business(u"VLK_QryMsg"_s), u"E0001"_s);
    modals.queue([](QDialog &dialog) {
        auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
        ASSERT_NE(reconnect, nullptr);
        // The network dialog's login button is clicked, which logs in again and lets the poll be
        // repeated.
        reconnect->btnLogin->click();
    });
    client->FQueryMessageThread()->PollNow();
    ASSERT_TRUE(waitForBusiness(u"VLK_MsgHint"_s, 2));
    const QList<FakeRequest> polls = server.requests(FakeRoute::business(u"VLK_QryMsg"_s));
    ASSERT_EQ(polls.size(), 2);
    EXPECT_EQ(polls[0].retryKey, polls[1].retryKey) << "the repeat is the same call";
    // Same retry key, different session: the same call is sent again under the new login.
    EXPECT_NE(polls[0].sessionKey, polls[1].sessionKey) << "and carries the new session";
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(gateway->UserLogin());
    EXPECT_FALSE(client->FQueryMessageThread()->Paused());
}

TEST_F(ChatThreadTest, UploadsAnswerEveryJobInOrderAlsoWhenRefused)
{
    threadLogin();
    // The answered FileID is the byte count the server received, so each answer shows how much was
    // sent.
    server.setHandler(FakeRoute::call(u"Upload"_s), [](const FakeRequest &request) {
        return FakeReplies::result(
            true, {{u"FileID"_s, QString::number(request.params.value(u"FileStream").toBytes().size())}});
    });
    QTemporaryDir dir;
    const auto make = [&](const QString &name, qsizetype size) -> QString {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    };
    // 5242880 is 5×1024×1024 bytes; the second file is one byte larger.
    const QString exact = make(u"exact.bin"_s, 5242880);
    const QString over = make(u"over.bin"_s, 5242881);
    QStringList answers;
    const auto job = [&](const QString &path, const QString &title = u"BMP"_s) {
        return TCallBackUpdateFile{QString::fromUtf16(Messaging::UploadKindID),
                                   title,
                                   path,
                                   u"BMP"_s,
                                   {},
                                   [&answers](const QString &name, const RemoteValue &reply) {
                                       // Each answer becomes "file|FileID" on success or
                                       // "file|Message" on refusal, in the order callbacks run.
                                       answers << QFileInfo(name).fileName() + u'|'
                                                      + (reply.value(u"Result").toBool()
                                                             ? reply.value(u"FileID").asText()
                                                             : reply.value(u"Message").asText());
                                   }};
    };
    // Order: too large, exact size, missing file, exact size with a blank title; the answers must
    // come back in this order.
    client->FUpdateFileThread()->Enqueue(job(over));
    client->FUpdateFileThread()->Enqueue(job(exact));
    client->FUpdateFileThread()->Enqueue(job(dir.filePath(u"missing.bin"_s)));
    client->FUpdateFileThread()->Enqueue(job(exact, u"  "_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }, 20000));
    EXPECT_EQ(answers, (QStringList{u"over.bin|上传文件不能大于5M"_s, u"exact.bin|5242880"_s,
                                    u"missing.bin|找不到准备上传的文件！"_s, u"exact.bin|输入参数不能为空！"_s}));
    // Only the exact-size job with a real title reaches the server; the other three are answered
    // without a call.
    EXPECT_EQ(countOf(u"Upload"_s), 1);
}

TEST_F(ChatThreadTest, ARefusedConversationShowsOneBoxAndItsMessageIsMarked)
{
    for (const auto &[result, text] :
         {std::pair{1, u"您没有权限进入此沟通话题"_s}, std::pair{2, u"此询价沟通话题已经过期!"_s}}) {
        SCOPED_TRACE(result);
        // A fresh client for each result, so the second case starts with no refusal remembered; it
        // is registered with Messaging right after.
        client.reset();
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        boxes.clear();
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s), [result](const FakeRequest &) {
            return replyWith({textTable({u"result"_s}, {{QString::number(result)}})});
        });
        // The server keeps answering the message until it is marked; the fake does not forget it.
        servePoll(
            pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}, {u"42"_s, u"U-OTHER"_s, Chat1, u"在吗"_s}}, {Chat1}));
        threadLogin();
        // Three polls return the same two messages, since the fake server keeps them until they
        // are marked.
        for (int poll = 0; poll < 3; ++poll)
            ASSERT_TRUE(pollOnce());
        // One box across three polls: the refusal is shown once, not once per poll or per message.
        EXPECT_EQ(boxes.texts(), QStringList{text});
        EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
        const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
        ASSERT_FALSE(marks.isEmpty());
        // The mark names 42, the last id of the conversation, so both refused messages are covered
        // by one mark.
        EXPECT_EQ(marks.first().paramsLines, (QStringList{u"LastDatarowID=42"_s, u"MyUserGuid="_s + user.userGUID,
                                                          u"ChatCropGUID="_s + Chat1, u"ResultDataset=0"_s}));
        EXPECT_EQ(client->ChatWindow()->rzpgcntrlChat->Pagecount(), 0);
    }
}

// Refused once, a conversation is asked for again when a new message of it comes: the user may
// have been invited back, and its message is then shown, not marked unseen.
TEST_F(ChatThreadTest, AConversationRefusedOnceIsAskedForAgainForItsNextMessage)
{
    // Flipped by the test between polls and read inside the server's handler.
    std::atomic<bool> refused{true};
    ConversationReply conversation;
    conversation.chatCorpID = Chat1;
    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                      [&refused, reply = conversation.value()](const FakeRequest &) {
                          // While refused is set the reply holds only the result row, with 1.
                          return refused ? replyWith({textTable({u"result"_s}, {{u"1"_s}})}) : reply;
                      });
    servePoll(pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}}, {Chat1}));
    threadLogin();
    ASSERT_TRUE(pollOnce());
    // The same row comes back and the conversation is not asked for again.
    ASSERT_TRUE(pollOnce()); // the same row again: not asked again
    EXPECT_EQ(boxes.texts(), QStringList{u"您没有权限进入此沟通话题"_s});
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    EXPECT_EQ(pages->Pagecount(), 0);
    // Invited back; the next message of the conversation comes.
    refused = false;
    // Clearing the requests makes the counts below cover only the message after the invitation.
    server.clearRequests();
    servePoll(pollReply({{u"43"_s, u"U-OTHER"_s, Chat1, u"欢迎回来"_s}}, {Chat1}));
    ASSERT_TRUE(pollOnce());
    // Exactly one more conversation load, for the new message 43.
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    ASSERT_EQ(pages->Pagecount(), 1);
    EXPECT_TRUE(pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText().contains(u"欢迎回来"_s));
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"43"_s);
}

TEST_F(ChatThreadTest, ARefusalLeftOpenPastThePlacementWaitIsTheOnlyBoxOfItsConversation)
{
    // Message boxes as the program shows them: the first stays open (its own event loop runs) while
    // the test lets polls go on; the others are answered at once.
    class OpenBoxes : public MessageBoxService
    {
    public:
        QStringList texts;
        std::function<void()> whileOpen;
        QMessageBox::StandardButton show(const MessageBoxRequest &request) override
        {
            texts << request.text;
            // Only the first box runs whileOpen; a box shown while it is open is recorded and
            // answered at once.
            if (!m_open && whileOpen) {
                m_open = true;
                whileOpen();
                m_open = false;
            }
            return QMessageBox::Ok;
        }

    private:
        bool m_open = false;
    };
    OpenBoxes open;
    MessageBoxes::setService(&open);
    // Puts the fixture's boxes back however the test leaves, including through a failed ASSERT.
    const auto restore = qScopeGuard([this] { MessageBoxes::setService(&boxes); });

    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                      [](const FakeRequest &) { return replyWith({textTable({u"result"_s}, {{u"2"_s}})}); });
    servePoll(
        pollReply({{u"41"_s, u"U-OTHER"_s, Chat1, u"你好"_s}, {u"42"_s, u"U-OTHER"_s, Chat1, u"在吗"_s}}, {Chat1}));
    TChatThread *poller = client->FQueryMessageThread();
    // The box outlasts the thread's wait for its answer.
    poller->setPlacementTimeout(std::chrono::milliseconds(200));
    threadLogin();
    // Counted on this thread, also inside the box's own loop.
    int cycles = 0;
    QObject counter;
    QObject::connect(poller, &TChatThread::cycleFinished, &counter, [&cycles](int) { ++cycles; });
    int pollsWhileOpen = 0;
    open.whileOpen = [&] {
        // The poll that opened the box ends, then two more run while it is open.
        const int opened = cycles;
        for (int poll = 1; poll <= 3; ++poll) {
            // On a timeout pollsWhileOpen stays below 3, and the wait below then fails.
            if (!QTest::qWaitFor([&] { return cycles >= opened + poll; }, 60000))
                return;
            pollsWhileOpen = poll;
            // Two more polls are started from inside the box's loop; the third wait only sees the
            // second of them end.
            if (poll < 3)
                poller->PollNow();
        }
    };
    poller->PollNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pollsWhileOpen == 3; }, 120000));
    EXPECT_EQ(open.texts, QStringList{u"此询价沟通话题已经过期!"_s});
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    // No message is marked while the answer to its conversation is still open.
    EXPECT_EQ(countOfBusiness(u"VLK_SetDataRowState"_s), 0) << "nothing is marked while its answer is open";

    // Closed: the conversation is refused once for all, and its messages are marked.
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(open.texts, QStringList{u"此询价沟通话题已经过期!"_s});
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), u"42"_s);
    EXPECT_EQ(client->ChatWindow()->rzpgcntrlChat->Pagecount(), 0);
}

TEST_F(ChatThreadTest, TheUploadThreadSleepsWhileItHasNothingToDo)
{
    threadLogin();
    TChatThread *upload = client->FUpdateFileThread();
    // The wake count before the idle second, so only wake-ups during that second are counted.
    const quint64 before = upload->WakeCount();
    // A thread that wakes on a timer would pass this many wake-ups within a fraction of the second.
    EXPECT_FALSE(QTest::qWaitFor([&] { return upload->WakeCount() > before + 3; }, 1000))
        << upload->WakeCount() - before << " wake-ups in a second without work";
    // Work still wakes it at once.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"a.bmp"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM....");
    file.close();
    server.setHandler(FakeRoute::call(u"Upload"_s), [](const FakeRequest &) {
        return FakeReplies::result(true, {{u"FileID"_s, u"F-1"_s}});
    });
    bool answered = false;
    // One job with a callback that only records that it was answered.
    upload->Enqueue({QString::fromUtf16(Messaging::UploadKindID),
                     u"BMP"_s,
                     file.fileName(),
                     u"BMP"_s,
                     {},
                     [&](const QString &, const RemoteValue &) { answered = true; }});
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
}

// The process's peak resident memory (KiB), reset to what it holds now.
qint64 resetPeakMemoryKiB()
{
    // On Linux, writing "5" to clear_refs resets the peak resident size reported as VmHWM; when
    // this fails the returned peak is just not reset.
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    QFile status(u"/proc/self/status"_s);
    // -1 where /proc is not readable; callers skip the check then.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The longest run of characters a line could not be broken in: no space, ideograph or break point.
qsizetype LongestRunWithoutABreak(const QString &line)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : line) {
        // Any space, inserted break point or Han character resets the run; for "ab cd" the longest
        // run is 2.
        run = (c.isSpace() || c == qvChatBase::BreakPoint || c.script() == QChar::Script_Han) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// What the view shows of a text without a place to break is laid out with break points, and what the
// user copies from it is the text as it came: letters, ideographs, a pair of surrogates, line breaks.
TEST(MessageViewTest, ALongWordIsShownWithPlacesToBreakAndCopiedAsItCame)
{
    // Without break points the longest run is 332 units after the ideographs: 130 digits, the two
    // surrogate units of the emoji, and 200 letters.
    const QString word = QString(300, QChar(u'x')) + u"中文"_s + QString(130, QChar(u'7'))
                         + QString::fromUcs4(U"\U0001F600") + QString(200, QChar(u'y'));
    const QString text = u"开头 "_s + word + u" 结尾"_s;
    TMessageEditor view;
    // A narrow view, so the long word must wrap.
    view.resize(120, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    qvChatBase::AddTextLine(&view, text, qvChatBase::TextSendContent, qvChatBase::ParaRecvContent);
    EXPECT_LE(LongestRunWithoutABreak(view.toPlainText()), qvChatBase::LongestUnbrokenRun);
    // A break point put between the two halves of the emoji would show up as a replacement
    // character.
    EXPECT_FALSE(view.toPlainText().contains(QChar(QChar::ReplacementCharacter))) << "a surrogate pair was split";
    QApplication::clipboard()->clear();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Select all and copy must give back the original text, break points removed; only leading and
    // trailing whitespace is trimmed.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), text);
}

// A poll of messages of a megabyte each (a broken or hostile server): each reaches the view cut,
// with its mark, and the window answers real clicks afterwards: the chat opens from its toast and
// a page closes from its button.
TEST_F(ChatThreadTest, MessagesOfAMegabyteReachTheViewCutAndTheWindowStaysFree)
{
    // 1048576 characters per message; even rows repeat one character, odd rows repeat 'x'.
    constexpr qsizetype Megabyte = 1048576;
    QList<QStringList> rows;
    for (int i = 0; i < 5; ++i)
        rows << QStringList{QString::number(41 + i), u"U-OTHER"_s, Chat1,
                            QString(Megabyte, i % 2 ? QChar(u'x') : QChar(0x957F))};
    servePoll(pollReply(rows, {Chat1}));
    QList<qsizetype> placedSizes;
    // Records the content size of each message as it is placed.
    QObject::connect(client->ChatWindow(), &TFrmVLKChat::messagePlaced,
                     [&placedSizes](const TMsgData &m) { placedSizes << m.Content.size(); });
    threadLogin();
    ASSERT_TRUE(pollOnce());
    const QString mark = QString::fromUtf16(Messaging::ReceivedCutMark);
    ASSERT_EQ(placedSizes.size(), 5);
    for (qsizetype size : std::as_const(placedSizes))
        EXPECT_EQ(size, Messaging::MaxReceivedChars + 1 + mark.size());
    Trzpagecontrol *pages = client->ChatWindow()->rzpgcntrlChat;
    ASSERT_EQ(pages->Pagecount(), 1);
    const QStringList shown = pages->Getpage(0)->ChartPanel->FMsgShow->toPlainText().split(u'\n');
    // Each of the five messages shows its mark in the view.
    EXPECT_EQ(shown.filter(mark).size(), 5);
    for (const QString &line : shown) {
        // Break points are removed before measuring, so only the text itself is held to the length
        // bound.
        EXPECT_LE(qvChatBase::WithoutBreakPoints(line).size(), Messaging::MaxReceivedChars + 1 + mark.size());
        EXPECT_LE(LongestRunWithoutABreak(line), qvChatBase::LongestUnbrokenRun)
            << "laid out in time growing with its square";
    }
    // All five messages are covered by one marking call.
    EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s)).size(), 1);

    TFrmQvMsgHint *toast = client->ChatWindow()->FNewMessage;
    ASSERT_TRUE(toast && toast->isVisible());
    // Real clicks: the toast's view button must open the chat window, then the page's close button
    // must remove the page.
    QTest::mouseClick(toast->BtnView, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return client->ChatWindow()->isVisible(); }, 10000));
    QPushButton *close = pages->Getpage(0)->ChartPanel->FClosebtn;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(close->window()));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([pages] { return pages->Pagecount() == 0; }, 10000));
}

TEST_F(ChatThreadTest, AHundredThousandMessagePollIsTakenAShareAtATimeWhileTheWindowKeepsPainting)
{
    constexpr int Total = 100000;
    RemoteDataSetBuilder rows({{u"DatarowID"_s, FieldType::Integer, 0},
                               {u"SendManGUID"_s, FieldType::Text, 36},
                               {u"showname"_s, FieldType::Text, 36},
                               {u"ChatCropGUID"_s, FieldType::Text, 36},
                               {u"Content"_s, FieldType::Text, 100}});
    // Ids run from 1 to Total, so the n-th placed message has id n.
    for (int id = 1; id <= Total; ++id)
        ASSERT_TRUE(
            rows.appendRow({qint64(id), u"U-OTHER"_s, u"王经理"_s, Chat1, QString(u"消息 "_s + QString::number(id))}));
    const RemoteValue flood =
        replyWith({textTable({u"result"_s}, {{u"0"_s}}), rows.finish(),
                   textTable({u"ChatCropGUID"_s, u"Chattype"_s, u"Lever"_s, u"ChatGUID"_s, u"CropGUID"_s},
                             {{Chat1, u"2"_s, u"11"_s, u"CHAT-1"_s, u"CORP-OTHER"_s}}),
                   textTable({u"ChatCropGUID"_s}, {})});
    servePoll(flood);
    threadLogin();
    int placements = 0;
    int placedWhenTheFirstProbeRan = -1;
    QObject::connect(client->ChatWindow(), &TFrmVLKChat::messagePlaced, [&](const TMsgData &) {
        // A zero timer only runs when the event loop gets a turn, so it records how many messages
        // had been placed by then.
        if (++placements == 1)
            QTimer::singleShot(0, [&] { placedWhenTheFirstProbeRan = placements; });
    });
    ASSERT_TRUE(pollOnce());
    // A single cycle places only MaxRowsPerCycle of the 100000 rows.
    EXPECT_EQ(placements, PollRules::MaxRowsPerCycle);
    // The window's events were handled between placements, not after the whole poll.
    EXPECT_GE(placedWhenTheFirstProbeRan, 1);
    EXPECT_LT(placedWhenTheFirstProbeRan, placements);
    EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), 1);
    const QList<FakeRequest> marks = server.requests(FakeRoute::business(u"VLK_SetDataRowState"_s));
    ASSERT_EQ(marks.size(), 1);
    // Since ids start at 1, the last placed id equals the cycle's bound; a bound of 500 would give
    // "500".
    EXPECT_EQ(marks.first().paramsValue(u"LastDatarowID"_s), QString::number(PollRules::MaxRowsPerCycle));

    // A reply that never ends is read no further than the poll's bound.
    server.queueMisbehaviour(FakeRoute::business(u"VLK_QryMsg"_s), FakePlatformServer::Misbehaviour::EndlessChunked);
    // Resets the peak so the one below measures only this poll.
    const qint64 before = resetPeakMemoryKiB();
    ASSERT_TRUE(pollOnce());
    const qint64 peak = resetPeakMemoryKiB();
    // The fake server's stream is closed after the bounded read.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.openStreams() == 0; }, 10000));
    // Nothing from the endless reply was placed.
    EXPECT_EQ(placements, PollRules::MaxRowsPerCycle);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Slack in KiB, larger where sanitizer builds keep shadow memory.
    constexpr qint64 Slack = 160 * 1024; // the checkers keep shadow memory of what was read
#else
    constexpr qint64 Slack = 40 * 1024;
#endif
    // Skipped when /proc could not be read and either value is -1.
    if (before > 0 && peak > 0) {
        // Peak growth, in KiB, must stay under the reply bound plus slack.
        EXPECT_LT(peak - before, PollRules::MaxPollReplyBytes / 1024 + Slack);
    }
}

} // namespace
