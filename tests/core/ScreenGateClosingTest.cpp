// A screen closed while its handler's call waits: once the call returns, the handler asks, opens
// and sends nothing more, and then the screen goes.

#include "ScreenGateFixture.h"

#include "support/ScriptedFileDialogs.h"

#include "core/TFrmReconnect.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QDialog>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace GateTesting;

namespace {

// What the handler did after its read, each step on its own so that none hides another.
struct AfterRead
{
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    int formResult = -1;
    QString chosenFile;
    bool done = false;
};

TEST_F(ScreenGateTest, AScreenClosedWhileItsCallWaitsAsksOpensAndSendsNothingMore)
{
    const struct
    {
        const char *name;
        bool byTimer; // the read is the screen's poll, not the user's click
        bool closed;
    } cases[]{
        {"clicked, then closed", false, true},
        {"polled, then closed", true, true},
        {"clicked, left open", false, false},
    };
    ScriptedFileDialogs files;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        boxes.clear();
        files.clear();
        QPointer<GateProbe> probe = new GateProbe;
        probe->setWindowTitle(u"关闭测试"_s);
        area->addForm(probe);
        AfterRead after;
        probe->afterRead = [&after, probe] {
            after.answer = MessageBoxes::show(u"询问"_s, u"是否保存？"_s, QMessageBox::Question,
                                              QMessageBox::Yes | QMessageBox::No);
            QDialog form(probe);
            after.formResult = ModalDialogs::exec(form);
            after.chosenFile = FileDialogs::saveFile(probe, u"导出"_s, u"parts.xlsx"_s, QString());
            probe->Write();
            after.done = true;
        };
        if (!row.closed) {
            boxes.queueAnswer(QMessageBox::Yes);
            modals.queue([](QDialog &dialog) { dialog.accept(); });
            files.queueAnswer(u"/tmp/parts.xlsx"_s);
        }
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run(
            [&] {
                if (row.byTimer) {
                    probe->poll->start(0);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return after.done; }, 10000));
                } else {
                    RealInput::click(probe->btnRead);
                }
            },
            [&] {
                if (row.closed)
                    RealInput::closeTabOf(*area, probe);
                EXPECT_FALSE(probe.isNull());
            }));
        ASSERT_TRUE(after.done);
        EXPECT_EQ(reads(), 1);
        if (row.closed) {
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(after.answer, QMessageBox::No);
            EXPECT_EQ(modals.shownCount(), 0);
            EXPECT_EQ(after.formResult, QDialog::Rejected);
            EXPECT_TRUE(files.asked().isEmpty());
            EXPECT_TRUE(after.chosenFile.isEmpty());
            EXPECT_EQ(writes(), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return probe.isNull(); }, 5000));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{u"是否保存？"_s});
            EXPECT_EQ(after.formResult, QDialog::Accepted);
            EXPECT_EQ(after.chosenFile, u"/tmp/parts.xlsx"_s);
            EXPECT_EQ(writes(), 1);
            runQueued();
            ASSERT_FALSE(probe.isNull());
            delete probe.data();
        }
    }
    // The screen that stays works as before.
    server.clearRequests();
    RealInput::click(first->btnWrite);
    EXPECT_EQ(writes(), 1);
}

TEST_F(ScreenGateTest, AClosedScreensWriteThatWentThroughStillSendsItsNotice)
{
    // The write stands once its reply came, so the notice that belongs to it is sent; a question
    // the handler asks, inside the notice's scope or after it, and a second write after it, are
    // still not.
    QPointer<GateProbe> probe = new GateProbe;
    probe->setWindowTitle(u"关闭测试"_s);
    area->addForm(probe);
    QMessageBox::StandardButton inScope = QMessageBox::NoButton;
    QMessageBox::StandardButton afterScope = QMessageBox::NoButton;
    bool done = false;
    probe->afterRead = [&] {
        {
            const ScreenGate::NoticeOfAWrite notice;
            probe->Write();
            inScope = MessageBoxes::show(u"询问"_s, u"通知已发送"_s, QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No);
        }
        afterScope =
            MessageBoxes::show(u"询问"_s, u"是否继续？"_s, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        probe->Write();
        done = true;
    };
    server.clearRequests();
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::click(probe->btnRead); }, [&] { RealInput::closeTabOf(*area, probe); }));
    ASSERT_TRUE(done);
    EXPECT_EQ(writes(), 1) << "the notice was refused, or the write after its scope was sent";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(inScope, QMessageBox::No);
    EXPECT_EQ(afterScope, QMessageBox::No);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.isNull(); }, 5000));
}

TEST_F(ScreenGateTest, TheSessionIsRenewedForTheProgramWhenAClosedScreensCallMetItsEnd)
{
    // The closed screen's read comes back "session expired": its repeat is not sent, but the
    // session is every screen's, so its renewal (and, when that is refused, the network-failure
    // dialog) goes on, and the other screens read afterwards.
    const struct
    {
        const char *name;
        bool renewalRefused;
    } cases[]{{"renewed at once", false}, {"renewal refused, logged in again in the dialog", true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto expire = std::make_shared<std::atomic<bool>>(true);
        server.setHandler(readRoute(), [expire](const FakeRequest &) {
            return expire->exchange(false) ? RemoteValue::makeError(u"E0001"_s) : FakeReplies::dataSets({});
        });
        if (row.renewalRefused) {
            server.queueReply(FakeRoute::call(u"Login"_s), FakeReplies::refusal(u"请稍后再试"_s));
            modals.queue([](QDialog &dialog) {
                auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
                ASSERT_NE(reconnect, nullptr);
                RealInput::click(reconnect->btnLogin);
                if (dialog.isVisible())
                    dialog.done(QDialog::Rejected);
            });
        }
        server.clearRequests();
        const int dialogsBefore = modals.shownCount();
        QPointer<GateProbe> probe = new GateProbe;
        probe->setWindowTitle(u"关闭测试"_s);
        area->addForm(probe);
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(probe->btnRead); }, [&] { RealInput::closeTabOf(*area, probe); }));
        EXPECT_EQ(reads(), 1) << "the closed screen's read was repeated";
        EXPECT_EQ(modals.shownCount() - dialogsBefore, row.renewalRefused ? 1 : 0);
        EXPECT_TRUE(gateway->UserLogin());
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.isNull(); }, 5000));

        RealInput::click(second->btnRead);
        EXPECT_EQ(reads(), 2);
        EXPECT_EQ(second->readsDone, 1 + (row.renewalRefused ? 1 : 0));
    }
}

TEST_F(ScreenGateTest, WhatWaitsForTheHandlersRunsOnlyOnceNoneIsUnderWay)
{
    // As the main window's closing waits: asked while one screen's handler waits, it is due when
    // that handler returns, but another screen's call began meanwhile; it runs after that one too.
    QObject context;
    bool ran = false;
    HeldReply firstRead(server, readRoute());
    ASSERT_TRUE(firstRead.run([&] { RealInput::click(first->btnRead); },
                              [&] { ScreenGate::whenHandlersReturned(&context, [&] { ran = true; }); }));
    EXPECT_FALSE(ran);
    HeldReply secondRead(server, readRoute());
    ASSERT_TRUE(secondRead.run([&] { RealInput::click(second->btnRead); },
                               [&] {
                                   runQueued();
                                   EXPECT_FALSE(ran) << "ran while the second screen's call waited";
                               }));
    EXPECT_EQ(second->readsDone, 1);
    runQueued();
    runQueued();
    EXPECT_TRUE(ran);
}

} // namespace
