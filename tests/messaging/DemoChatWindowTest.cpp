// The messaging client as the program makes it, on the demo company through the real gateway: a
// conversation reopened from the history window lands in the chat window, and a shared file of a
// chat page is saved through the chat window's own client.

#include "DemoLoginFixture.h"
#include "support/HeldReply.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/TqvBand.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/TFrmVLKChat.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/TIVLK.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class DemoChatWindowTest : public DemoChatClientTest
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        if (HasFatalFailure())
            return;
        server.clearRequests();
    }
    void TearDown() override
    {
        delete TFrmVLKMsgList::Current();
        DemoChatClientTest::TearDown();
    }

    Trzpagecontrol &pages() { return *client->ChatWindow()->rzpgcntrlChat; }
    // The sales group's shared-file page in front; its two files are its list's bands.
    Trztabsheet *openSharedFiles()
    {
        Trztabsheet *page = openSalesGroup();
        if (!page)
            return nullptr;
        Trztabsheet *files = page->Sidepage(2);
        page->FPagectlinfo->SetActivepage(files);
        return files;
    }
    QStringList businesses() const
    {
        QStringList names;
        for (const FakeRequest &r : server.requests())
            names << r.businessName;
        return names;
    }
};

TEST_F(DemoChatWindowTest, TheHistoryWindowReopensAConversationInTheChatWindow)
{
    client->ShowFrmMsgList();
    TFrmVLKMsgList *w = TFrmVLKMsgList::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    client->ShowFrmMsgList();
    EXPECT_EQ(TFrmVLKMsgList::Current(), w) << "one history window";

    w->dtChatFrom->setDate(QDate::currentDate().addMonths(-2));
    w->btnSearchChat->click();
    TqvBand *group = nullptr;
    for (TqvBand *b : w->grdChat->masterBands())
        if (b->UserData5 == DemoSalesGroup)
            group = b;
    ASSERT_NE(group, nullptr);

    server.clearRequests();
    w->OpenConversation(group);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(client->ChatWindow()->isVisible());
    ASSERT_EQ(pages().Pagecount(), 1);
    EXPECT_EQ(pages().Getpage(0)->Caption(), u"销售部群"_s);
    const QStringList sent = businesses();
    ASSERT_TRUE(sent.contains(u"VLK_Check"_s)) << sent.join(u',').toStdString();
    EXPECT_LT(sent.indexOf(u"VLK_Check"_s), sent.indexOf(u"VLK_NewChat"_s));

    // The chat window refuses (its check fails): the history says the topic has expired and no
    // second page opens.
    client->ChatWindow()->rzpgcntrlChatfrmClose();
    ASSERT_EQ(pages().Pagecount(), 0);
    server.queueError(FakeRoute::business(u"VLK_Check"_s), u"服务器错误"_s);
    w->OpenConversation(group);
    EXPECT_EQ(boxes.texts(), QStringList{u"此沟通话题已经过期,请点击配件里的沟通图标进入另一个话题"_s});
    EXPECT_EQ(pages().Pagecount(), 0);
}

TEST_F(DemoChatWindowTest, ASharedFileIsSavedThroughTheChatWindow)
{
    Trztabsheet *files = openSharedFiles();
    ASSERT_NE(files, nullptr);
    const QList<TqvBand *> bands = files->FSharelistgrid->masterBands();
    ASSERT_EQ(bands.size(), 2);
    TqvBand *band = bands[1];
    ASSERT_EQ(band->UserData1, u"凯美瑞刹车片询价单.txt"_s);

    QTemporaryDir dir;
    const QString target = dir.filePath(band->UserData1);
    ScriptedFileDialogs fileDialogs;
    fileDialogs.answerEvery([&](const FileDialogRequest &) { return target; });
    const auto readTarget = [&]() -> QString {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    // A download the server refuses leaves the user's file as it was.
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's own file");
    }
    server.clearRequests();
    server.queueError(FakeRoute::call(u"Download"_s), u"文件不存在"_s);
    files->SaveSharedFile(band);
    EXPECT_EQ(readTarget(), u"the user's own file"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"文件下载失败，未保存到本地。"_s});

    // Through the chat window's client: one "Download" asking for the band's file.
    boxes.clear();
    server.clearRequests();
    files->SaveSharedFile(band);
    const QList<FakeRequest> downloads = server.requests(FakeRoute::call(u"Download"_s));
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads.first().text(u"FileID"), band->UserData2);
    EXPECT_TRUE(readTarget().startsWith(u"凯美瑞"_s)) << readTarget().toStdString();
    EXPECT_EQ(boxes.texts(), QStringList{u"文件已经保存到本地。"_s});
}

// The page is closed by its window's close button while the download waits: the file the user asked
// for is still saved, and said so, and it is asked for once.
TEST_F(DemoChatWindowTest, ASharedFileIsSavedWhenItsPageIsClosedWhileTheDownloadWaits)
{
    Trztabsheet *files = openSharedFiles();
    ASSERT_NE(files, nullptr);
    const QList<TqvBand *> bands = files->FSharelistgrid->masterBands();
    ASSERT_EQ(bands.size(), 2);
    QTemporaryDir dir;
    const QString target = dir.filePath(bands[1]->UserData1);
    ScriptedFileDialogs fileDialogs;
    fileDialogs.answerEvery([&](const FileDialogRequest &) { return target; });

    boxes.clear();
    server.clearRequests();
    HeldReply held(server, FakeRoute::call(u"Download"_s));
    ASSERT_TRUE(held.run([&] { files->SaveSharedFile(bands[1]); },
                         [&] {
                             const QRect close = pages().Partrect(Trzcustomtabcontrol::Part::WindowClose);
                             QTest::mouseClick(&pages(), Qt::LeftButton, {}, close.center());
                         }));
    EXPECT_EQ(pages().Pagecount(), 0);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).startsWith(u"凯美瑞"_s));
    EXPECT_EQ(boxes.texts(), QStringList{u"文件已经保存到本地。"_s});
    EXPECT_EQ(server.requests(FakeRoute::call(u"Download"_s)).size(), 1);
}

// "是" of 退出系统 while the download waits: the program ends without a box that would hold the
// ending until closed, and the user's file stays as it was.
TEST_F(DemoChatWindowTest, ADownloadThatWaitsWhenTheProgramEndsShowsNoBox)
{
    Trztabsheet *files = openSharedFiles();
    ASSERT_NE(files, nullptr);
    const QList<TqvBand *> bands = files->FSharelistgrid->masterBands();
    ASSERT_EQ(bands.size(), 2);
    QTemporaryDir dir;
    const QString target = dir.filePath(bands[1]->UserData1);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's own file");
    }
    ScriptedFileDialogs fileDialogs;
    fileDialogs.answerEvery([&](const FileDialogRequest &) { return target; });

    boxes.clear();
    const auto endQuitting = qScopeGuard([] { RemoteCallGuard::reset(); });
    HeldReply held(server, FakeRoute::call(u"Download"_s));
    ASSERT_TRUE(held.run([&] { files->SaveSharedFile(bands[1]); }, [] { RemoteCallGuard::beginQuitting(); }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u',').toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("the user's own file"));
}

// "是" of 退出系统 while a side page's read waits: the failed read says nothing, so no box holds the
// ending until it is closed.
TEST_F(DemoChatWindowTest, ASidePageReadThatWaitsWhenTheProgramEndsShowsNoBox)
{
    const struct
    {
        const char *name;
        int side;
        const char16_t *business;
    } cases[] = {
        {"history", 3, u"VLK_ChatMsgListNew"},
        {"shared files", 2, u"VLK_FileList"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Trztabsheet *page = openSalesGroup();
        ASSERT_NE(page, nullptr);
        page->FPagectlinfo->SetActivepage(page->Sidepage(0));
        boxes.clear();
        const auto endQuitting = qScopeGuard([] { RemoteCallGuard::reset(); });
        HeldReply held(server, FakeRoute::business(QString::fromUtf16(c.business)));
        ASSERT_TRUE(held.run([&] { page->FPagectlinfo->SetActivepage(page->Sidepage(c.side)); },
                             [] { RemoteCallGuard::beginQuitting(); }));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u',').toStdString();
        client->ChatWindow()->rzpgcntrlChatfrmClose();
    }
}

} // namespace
