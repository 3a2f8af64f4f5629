// Leaving the program from the main window while the chat window is open, on the demo company, in
// the program's own event loop: "退出系统" answered "是" ends the loop, and neither the chat window
// nor the messaging threads send anything after the answer.

#include "DemoLoginFixture.h"

#include "core/TFrmMain.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/RibbonBar.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class ChatExitTest : public DemoChatClientTest
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        if (HasFatalFailure())
            return;
        readStartupTables();
        if (HasFatalFailure())
            return;
        QApplication::setQuitOnLastWindowClosed(true);
    }
    void TearDown() override
    {
        delete window.data();
        FrmMain = nullptr;
        releaseStartupTables();
        DemoChatClientTest::TearDown();
    }

    TempProgramFolder folder;
    QPointer<TFrmMain> window;
};

TEST_F(ChatExitTest, ExitWithTheChatWindowOpenEndsTheLoopAndSendsNothingAfterTheAnswer)
{
    RemoteValue reply;
    ASSERT_TRUE(
        client->ThreadLogin(dmRemoteAccess->CorpAccount, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw, reply));
    window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->tmrDelayStartupTimer();
    ASSERT_NE(openSalesGroup(), nullptr);
    client->ChatWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client->ChatWindow()));

    boxes.queueAnswer(QMessageBox::Yes);
    qsizetype before = 0;
    bool hung = false;
    QTimer limit; // only a hang reaches it
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&hung] {
        hung = true;
        QCoreApplication::exit(1);
    });
    limit.start(std::chrono::seconds(30));
    QTimer::singleShot(0, [&] {
        RibbonTab *home = window->ribbon->tab(u"主界面"_s);
        window->ribbon->setCurrentTab(home);
        before = server.requestCount();
        QTest::mouseClick(home->group(u"系统"_s)->buttonFor(window->command(u"退出系统"_s)), Qt::LeftButton);
    });
    const int code = QApplication::exec();

    EXPECT_FALSE(hung);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(client->ThreadsFinished());
    QStringList after;
    const QList<FakeRequest> requests = server.requests();
    for (qsizetype i = before; i < requests.size(); ++i)
        after << requests[i].function + u' ' + requests[i].businessName;
    EXPECT_TRUE(after.isEmpty()) << after.join(u'\n').toStdString();
}

} // namespace
