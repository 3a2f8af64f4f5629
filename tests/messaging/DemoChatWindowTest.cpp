// The messaging client as the program makes it, on the demo company through the real gateway: a
// conversation reopened from the history window lands in the chat window, and a shared file of a
// chat page is saved through the chat window's own client.

#include "DemoLoginFixture.h"
#include "support/HeldReply.h"
#include "support/ScriptedFileDialogs.h"
#include "trading/DrawnText.h"

#include "DemoPeople.h"

#include "controls/TqvBand.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/TFrmVLKChat.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/TIVLK.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include <QApplication>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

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

// The part of a widget its ancestors leave in view, in its own coordinates.
QRect inViewOf(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    QRect shown(at, widget->size());
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown.translated(-at);
}

// An enquiry conversation's headings (its page's and its members page's) name the buyer and the
// enquiry; where that is too long (the members page's width, the page's in a narrow window) it ends
// in "…" instead of in part of a character, the whole heading being told as its tool tip where the
// pointer rests on it. The page's heading still drags the window, as the rest of its bar does.
TEST_F(DemoChatWindowTest, AnEnquiryConversationsHeadingsAreWholeOrEndInAnEllipsis)
{
    const DemoPeople::Buyer &buyer = DemoPeople::buyers().first();
    const QString docNum = u"XJ"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-0001"_s;
    TFrmVLKChat *window = client->ChatWindow();
    window->show();
    client->Chat(QString(), buyer.corpKey(), buyer.userKey(), QString(), 11, 2, buyer.corpKey(), docNum);
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    Trztabsheet *page = pages().Activepage();
    ASSERT_NE(page, nullptr);
    Trztabsheet *members = page->Sidepage(0);
    ASSERT_NE(members, nullptr);
    page->FPagectlinfo->SetActivepage(members);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    const QString heading = u"询价沟通:"_s + buyer.shortName + docNum;
    const struct
    {
        QLabel *label;
        int windowWidth;
    } cases[] = {{page->FLbcropshortname, 340}, {members->FGroplbshortnamea, 780}};
    for (const auto &c : cases) {
        QLabel *label = c.label;
        SCOPED_TRACE(label->objectName().toStdString());
        window->resize(c.windowWidth, 680);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), heading);
        // The line is drawn in runs of one script each.
        QString text;
        QRectF drawn;
        for (const DrawnText::Piece &piece : DrawnText::piecesOf(label)) {
            text += piece.text;
            drawn = drawn.united(piece.drawn);
        }
        const QRectF shown = drawn.intersected(QRectF(inViewOf(label)));
        EXPECT_GE(shown.width(), drawn.width() - 2) << "cut at the edge: " << text.toStdString();
        ASSERT_NE(text, heading) << "the heading fits: the case shows nothing";
        EXPECT_TRUE(text.endsWith(QChar(0x2026)) && heading.startsWith(text.chopped(1))) << text.toStdString();
        // The pointer moved onto the heading, as the mouse moves it: the tool tip tells it whole.
        QTest::mouseMove(window->windowHandle(), label->mapTo(window, label->rect().center()));
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), heading);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }

    // Dragged by its heading, the window follows the pointer, which stays over the same spot of it.
    const QPoint at = page->FLbcropshortname->mapTo(window, page->FLbcropshortname->rect().center());
    const QPoint before = window->pos();
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(window->windowHandle(), at + QPoint(30, 20));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == before + QPoint(30, 20); }));
}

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

// The user types, presses "发送" or Ctrl+Enter, and types on: the focus stays in the message editor,
// where opening the conversation, or choosing it on its tab, put it. Keys and clicks go to the
// window, as the desktop sends them.
TEST_F(DemoChatWindowTest, TheUserTypesSendsAndTypesOnInTheEditor)
{
    TFrmVLKChat *window = client->ChatWindow();
    client->Chat(DemoSalesGroupChat, dmRemoteAccess->CorpGUID, {}, {}, 1, 1, DemoSalesGroup, {});
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(pages().Pagecount(), 1);
    Tchartpanel *panel = pages().Getpage(0)->ChartPanel;
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), panel->FMsgEditor) << "the conversation opened with the focus elsewhere";

    const auto type = [window](const char *keys) {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(window->windowHandle(), *key);
    };
    const struct
    {
        const char *name;
        std::function<void()> send;
    } ways[] = {
        {"发送",
         [&] {
             QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                               panel->FSendbtn->mapTo(window, panel->FSendbtn->rect().center()));
         }},
        {"Ctrl+Enter", [&] { QTest::keyClick(window->windowHandle(), Qt::Key_Return, Qt::ControlModifier); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        server.clearRequests();
        type("first");
        way.send();
        type("second");
        EXPECT_EQ(panel->FMsgEditor->toPlainText(), u"second"_s);
        way.send();
        type("third");
        EXPECT_EQ(panel->FMsgEditor->toPlainText(), u"third"_s);
        QStringList sent;
        for (const FakeRequest &r : server.requests(FakeRoute::business(u"VLK_SendMsg"_s)))
            sent << r.paramsValue(u"Content"_s);
        EXPECT_EQ(sent, (QStringList{u"first"_s, u"second"_s}));
        panel->FMsgEditor->clear();
    }

    // Another conversation in front, then the first one chosen again on its tab: typed into its
    // editor too.
    client->Chat(u"0D6F2A91-4C37-4E58-9B1A-7E3C5D2F8A40"_s, dmRemoteAccess->CorpGUID, {}, {}, 10, 2,
                 u"8E5B1D47-2A96-4C03-B7F8-1C4E9A6D3B25"_s, {});
    ASSERT_EQ(pages().Pagecount(), 2);
    Tchartpanel *other = pages().Activepage()->ChartPanel;
    ASSERT_NE(other, panel);
    EXPECT_EQ(QApplication::focusWidget(), other->FMsgEditor);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pages().mapTo(window, pages().Tabrect(0).center()));
    ASSERT_EQ(pages().Activepage()->ChartPanel, panel);
    type("fourth");
    EXPECT_EQ(panel->FMsgEditor->toPlainText(), u"fourth"_s);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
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
