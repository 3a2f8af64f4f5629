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

const QString SalesGroup = u"2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74"_s;
const QString SalesGroupChat = u"74B9E2D0-1A5C-4F36-9E87-C3D0B6A1F529"_s;

class ChatSweepTest : public DemoLoginTest
{
protected:
    void SetUp() override
    {
        DemoLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        // The send panel's picture and file buttons: the user cancels.
        fileDialogs.cancelEvery();
    }
    void TearDown() override
    {
        client.reset();
        DemoLoginTest::TearDown();
    }

    Trztabsheet *openGroup()
    {
        TInitSheetData init;
        init.AddType = 1;
        init.InitType = 1;
        init.NeedOpenData = true;
        init.ChatID = SalesGroup;
        TChatData chat;
        chat.ChatID = SalesGroupChat;
        chat.ChatType = 1;
        chat.Level = 1;
        chat.DestCorpID = dmRemoteAccess->CorpGUID;
        Trztabsheet *page = client->ChatWindow()->rzpgcntrlChat->Newpage(init, chat);
        client->ChatWindow()->show();
        return page;
    }
    qsizetype sends() const { return server.requests(FakeRoute::business(u"VLK_SendMsg"_s)).size(); }

    ScriptedFileDialogs fileDialogs;
    std::unique_ptr<TIVLK> client;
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
