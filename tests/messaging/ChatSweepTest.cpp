// The chat window in the sweep over every screen, on the demo company: it takes input while its
// calls wait (it is out of the busy-screen gate), so each page guards itself. "发送" pressed again
// while the page's send waits sends nothing more, typing meanwhile stays for the next message, and
// the window's other buttons are pressed twice like those of every other screen.

#include "DemoLoginFixture.h"
#include "support/HeldReply.h"
#include "support/ScreenSweep.h"
#include "support/ScriptedFileDialogs.h"

#include "messaging/TFrmVLKChat.h"
#include "messaging/TIVLK.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

class ChatSweepTest : public DemoChatClientTest
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        if (HasFatalFailure())
            return;
        // The send panel's picture and file buttons: the user cancels.
        fileDialogs.cancelEvery();
    }

    Trztabsheet *openGroup()
    {
        Trztabsheet *page = openSalesGroup();
        client->ChatWindow()->show();
        return page;
    }
    qsizetype sends() const { return server.requests(FakeRoute::business(u"VLK_SendMsg"_s)).size(); }

    ScriptedFileDialogs fileDialogs;
};

} // namespace

TEST_F(ChatSweepTest, ASendPressedAgainWhileItWaitsGoesOnceAndTheOtherButtonsRunOnce)
{
    Trztabsheet *page = openGroup();
    ASSERT_NE(page, nullptr);
    Tchartpanel *panel = page->ChartPanel;
    ASSERT_NE(panel, nullptr);
    panel->FMsgEditor->setFocus();
    QTest::keyClicks(panel->FMsgEditor, u"first"_s);
    const qsizetype before = sends();
    HeldReply held(server, FakeRoute::business(u"VLK_SendMsg"_s));
    ASSERT_TRUE(held.run([&] { QTest::mouseClick(panel->FSendbtn, Qt::LeftButton); },
                         [&] {
                             QTest::keyClicks(panel->FMsgEditor, u"next"_s);
                             QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
                         }));
    EXPECT_EQ(sends(), before + 1);
    EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_SendMsg"_s)).last().paramsValue(u"Content"_s), u"first"_s);
    EXPECT_EQ(panel->FMsgEditor->toPlainText(), u"next"_s);

    // The window's other buttons, as for every screen.
    ScreenSweep::Sweeper sweeper(
        server, {{{}, u"关闭"_s, u"closes the page without a call"_s},
                 {{}, u"sendPictureButton"_s, u"opens a file dialog; the picture goes with the next send"_s},
                 {{}, u"sendFileButton"_s, u"opens a file dialog; uploads run on a thread, one per file and page"_s}});
    sweeper.Sweep(client->ChatWindow(), u"TFrmVLKChat"_s);
    for (const QString &line : sweeper.table())
        std::cout << line.toStdString() << '\n';
    EXPECT_TRUE(sweeper.failures().isEmpty()) << sweeper.failures().join(u'\n').toStdString();
}
