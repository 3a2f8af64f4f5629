// Leaving the program from the main window while the chat window is open, on the demo company, in
// the program's own event loop: "退出系统" answered "是" ends the loop, and neither the chat window
// nor the messaging threads send anything after the answer.

#include "DemoLoginFixture.h"

#include "controls/TqvBand.h"
#include "controls/TqvPanelGrid.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationDatabase.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/RibbonBar.h"
#include "support/HeldReply.h"
#include "support/ProgramLoop.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fixture that owns the main window through a QPointer, so a test can check that leaving the
// program destroyed it; the public helpers drive ribbon commands and chat input that the looped
// test calls through member pointers.
class ChatExitTest : public DemoChatClientTest
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        // Stops before reading the startup tables when the base set-up already failed fatally.
        if (HasFatalFailure())
            return;
        readStartupTables();
        if (HasFatalFailure())
            return;
        // With this set, Qt ends the event loop run by RunProgramLoop once the exit closes the
        // last window.
        QApplication::setQuitOnLastWindowClosed(true);
    }
    void TearDown() override
    {
        // The QPointer is null if the exit already destroyed the window, so this delete then does
        // nothing; the global FrmMain is cleared so no later test sees a dead window.
        delete window.data();
        FrmMain = nullptr;
        releaseStartupTables();
        DemoChatClientTest::TearDown();
    }

    // A fresh messaging client and the main window over it, as after log-in.
    void OpenWindow()
    {
        // Called before each new client, because the looped test opens a window again after an
        // earlier exit ended the previous one.
        RemoteCallGuard::reset();
        // Assigning the unique_ptr destroys any client left by the previous case before the new
        // one is registered.
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Runs the delayed start-up step directly instead of waiting for its timer.
        window->tmrDelayStartupTimer();
    }

public:
    void ClickCommand(const QString &caption) { ClickRibbonCommand(window, caption); }
    void ClickExit() { ClickCommand(u"退出系统"_s); }
    void OpenContacts() { ClickCommand(u"内部沟通"_s); }
    void OpenService() { ClickCommand(u"企业专属客服"_s); }
    void OpenComplaint() { ClickCommand(u"投诉与建议"_s); }
    void OpenHistory() { ClickCommand(u"沟通记录"_s); }
    // The first person of the contact pane double-clicked.
    void OpenFirstContact()
    {
        ASSERT_TRUE(window->grdContacts->isVisible());
        for (TqvBand *band : window->grdContacts->createdBands()) {
            // Only visible bands with CountUserData1 equal to "3" count as persons; the double
            // click at (4, 4) lands inside the band.
            if (band->CountUserData1 == u"3"_s && band->isVisible()) {
                QTest::mouseDClick(band, Qt::LeftButton, {}, QPoint(4, 4));
                return;
            }
        }
        // Non-fatal, so the looped test still runs the exit for this case.
        ADD_FAILURE() << "no person in the contact pane";
    }
    // The sales group's conversation shown, a text typed into it.
    void TypeIntoSalesGroup()
    {
        Trztabsheet *page = openSalesGroup();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->ChartPanel, nullptr);
        // The chat window must be shown before the click on the editor's viewport gives it focus
        // for the typed keys.
        client->ChatWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(client->ChatWindow()));
        QTest::mouseClick(page->ChartPanel->FMsgEditor->viewport(), Qt::LeftButton);
        QTest::keyClicks(page->ChartPanel->FMsgEditor, u"later"_s);
    }
    void Send()
    {
        // Takes the first page, the one TypeIntoSalesGroup opened in a fresh window.
        Tchartpanel *panel = client->ChatWindow()->rzpgcntrlChat->Getpage(0)->ChartPanel;
        QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    }

protected:
    TempProgramFolder folder;
    QPointer<TFrmMain> window;
};

TEST_F(ChatExitTest, ExitWithTheChatWindowOpenEndsTheLoopAndSendsNothingAfterTheAnswer)
{
    RemoteValue reply;
    // Logs in through the messaging thread instead of OpenWindow, so this test keeps the fixture's
    // client.
    ASSERT_TRUE(
        client->ThreadLogin(dmRemoteAccess->CorpAccount, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw, reply));
    window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->tmrDelayStartupTimer();
    ASSERT_NE(openSalesGroup(), nullptr);
    client->ChatWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client->ChatWindow()));

    // Queued before the click, so the confirmation box is answered "是" without a user.
    boxes.queueAnswer(QMessageBox::Yes);
    qsizetype before = 0;
    EXPECT_TRUE(RunProgramLoop([&] {
        RibbonTab *home = window->ribbon->tab(u"主界面"_s);
        window->ribbon->setCurrentTab(home);
        // Counted just before the click, so the requests made while opening are not compared.
        before = server.requestCount();
        QTest::mouseClick(home->group(u"系统"_s)->buttonFor(window->command(u"退出系统"_s)), Qt::LeftButton);
    }));
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(client->ThreadsFinished());
    QStringList after;
    const QList<FakeRequest> requests = server.requests();
    for (qsizetype i = before; i < requests.size(); ++i)
        after << requests[i].function + u' ' + requests[i].businessName;
    EXPECT_TRUE(after.isEmpty()) << after.join(u'\n').toStdString();
}

// "是" while a call that a main-window command or a messaging window started waits, read or write:
// the calls refused after the answer failed for nobody, so no box tells of them (a box would hold
// the ending until closed), the loop ends and nothing more reaches the server.
TEST_F(ChatExitTest, ACallThatWaitedWhenTheUserLeftTellsNothing)
{
    struct Case
    {
        const char *name;
        FakeRoute held;
        // The command that sends the held call; before, when set, runs first to bring up what that
        // command needs, such as the contact pane for a double click or typed text for a send.
        void (ChatExitTest::*press)();
        void (ChatExitTest::*before)() = nullptr;
    };
    const Case cases[] = {
        {"内部沟通", FakeRoute::business(u"ChatDoMYclNew"_s).where(u"DataAction"_s, u"1"_s),
         &ChatExitTest::OpenContacts},
        {"企业专属客服", FakeRoute::business(u"VLK_GetZSKF"_s).where(u"DataAction"_s, u"1"_s),
         &ChatExitTest::OpenService},
        {"投诉与建议", FakeRoute::business(u"VLK_GetZSKF"_s).where(u"DataAction"_s, u"2"_s),
         &ChatExitTest::OpenComplaint},
        {"a contact's double click", FakeRoute::business(u"VLK_Check"_s), &ChatExitTest::OpenFirstContact,
         &ChatExitTest::OpenContacts},
        {"沟通记录", FakeRoute::business(u"VLK_MsgListNew"_s), &ChatExitTest::OpenHistory},
        {"a conversation's send (write)", FakeRoute::business(u"VLK_SendMsg"_s), &ChatExitTest::Send,
         &ChatExitTest::TypeIntoSalesGroup},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh window, since the previous case's exit destroyed it.
        OpenWindow();
        ASSERT_FALSE(HasFatalFailure());
        if (c.before)
            (this->*c.before)();
        ASSERT_FALSE(HasFatalFailure());
        // Cleared so boxes from the set-up step do not count, then the "是" for the exit is queued.
        boxes.clear();
        boxes.queueAnswer(QMessageBox::Yes);
        bool held = false;
        qsizetype before = 0;
        HeldReply call(server, c.held);
        // call.run gets the press that sends the held call and the exit done while its reply is
        // withheld; its result, checked as held, tells whether the held route was reached.
        EXPECT_TRUE(RunProgramLoop([&] {
            held = call.run([&] { (this->*c.press)(); },
                            [&] {
                                ClickExit();
                                // Counted after the exit was answered, so only requests sent after
                                // the answer fail the case.
                                before = server.requestCount();
                            });
        }));
        EXPECT_TRUE(held);
        // The close question must be the only box text: any box about a refused call would fail
        // this.
        EXPECT_EQ(boxes.texts().join(u'\n').toStdString(), QString::fromUtf16(TFrmMain::CloseQuestion).toStdString());
        EXPECT_TRUE(window.isNull());
        QStringList after;
        const QList<FakeRequest> requests = server.requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            after << requests[i].function + u' ' + requests[i].businessName;
        EXPECT_EQ(after.join(u'\n').toStdString(), "");
        // The history window and any window left by this case are deleted before the next case
        // opens its own.
        delete TFrmVLKMsgList::Current();
        delete window.data();
    }
}

} // namespace
