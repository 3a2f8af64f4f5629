// The main window's commands and the busy-screen gate: a screen is made once, however often its
// command comes while the screen's first reads wait; the window is not taken down under a handler.

#include "MainWindowFixture.h"
#include "ScreenGateFixture.h"
#include "support/HeldReply.h"

#include "platform/ui/ScreenGate.h"
#include "platform/ui/TabbedWorkArea.h"

using namespace Qt::StringLiterals;
using namespace MainWindowTesting;

namespace {

const QString OpeningRead = u"GetOpeningProbeSP"_s;

// The screen stands in front, whole and busy, while its first read waits; the command that comes
// again meanwhile makes no second one.
TEST_F(MainWindowTest, AScreenWhoseFirstReadWaitsIsMadeOnceHoweverOftenItsCommandComes)
{
    openWindow();
    const QString stock = QString::fromUtf16(FormNames::SpStock);
    // The stock screen reads once it is shown, as the real ones do.
    FormRegistry::Entry entry;
    entry.create = [this, stock]() -> QWidget * { return new StandInScreen(stock, false, &log); };
    entry.open = [](QWidget *) {
        RemoteValue reply;
        dmRemoteAccess->ReadTable(OpeningRead, {u"DataAction=2"_s}, reply);
    };
    FormRegistry::add(stock, entry);
    server.setHandler(FakeRoute::business(OpeningRead), [](const FakeRequest &) { return FakeReplies::dataSets({}); });

    HeldReply held(server, FakeRoute::business(OpeningRead));
    ASSERT_TRUE(held.run([&] { window->runCommand(u"备货管理"_s); },
                         [&] {
                             ASSERT_EQ(window->openForms(stock).size(), 1);
                             QWidget *screen = window->openForms(stock).first();
                             EXPECT_TRUE(screen->isVisible());
                             EXPECT_EQ(TabbedWorkArea::formOf(window->workArea->currentSubWindow()), screen);
                             EXPECT_EQ(screen->size(), window->workArea->viewport()->size());
                             EXPECT_TRUE(ScreenGate::isBusy(screen));
                             window->runCommand(u"备货管理"_s);
                             EXPECT_EQ(window->openForms(stock).size(), 1);
                         }));
    EXPECT_EQ(window->openForms(stock).size(), 1);
    EXPECT_EQ(log.count(u"made:"_s + stock), 1);
    EXPECT_EQ(server.requests(FakeRoute::business(OpeningRead)).size(), 1);

    // Once open, the command brings it to the front again and makes nothing.
    window->runCommand(u"备货管理"_s);
    EXPECT_EQ(window->openForms(stock).size(), 1);
    EXPECT_EQ(log.count(u"made:"_s + stock), 1);
}

TEST_F(MainWindowTest, ALogOffWhileAHandlerWaitsInALoopOfItsOwnClosesTheWindowAfterIt)
{
    // No call waits any more: the handler waits in a loop of its own (a dialog of it), and the
    // forced log-off comes in that loop. The window, and the screen in it, stay until it returned.
    openWindow();
    server.setHandler(GateTesting::readRoute(), [](const FakeRequest &) { return FakeReplies::dataSets({}); });
    QPointer<GateTesting::GateProbe> probe = new GateTesting::GateProbe;
    window->workArea->addForm(probe);
    probe->loopAfterRead = true;
    bool loggedOff = false;
    probe->duringLoop = [&] {
        gateway->ForcedLogoff();
        // Checked here: a window taken down now frees the screen under the handler.
        EXPECT_TRUE(window && window->isVisible()) << "the window closed under the handler";
        loggedOff = true;
    };
    RealInput::click(probe->btnRead);
    EXPECT_TRUE(loggedOff);
    ASSERT_FALSE(probe.isNull());
    EXPECT_EQ(probe->readsDone, 1);
    EXPECT_EQ(probe->lastReadTitle, probe->windowTitle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 5000));
    EXPECT_TRUE(exits.ended());
}

} // namespace
