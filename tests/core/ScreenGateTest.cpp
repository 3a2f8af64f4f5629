// The busy-screen gate, seen only through real input: while a call started by a screen's input
// waits, that screen drops its input and holds its closing; everything else goes on.

#include "ScreenGateFixture.h"

#include "core/TFrmReconnect.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;
using namespace GateTesting;

namespace {

// What reaches a busy screen during its held read, and what it may set off there.
struct BusyInputCase
{
    const char *name;
    std::function<void(GateProbe &)> input;
};

TEST_F(ScreenGateTest, InputToTheBusyScreenIsDroppedNotPostponed)
{
    const QList<BusyInputCase> cases{
        {"second click", [](GateProbe &form) { RealInput::click(form.btnRead); }},
        {"double click on a write", [](GateProbe &form) { RealInput::doubleClick(form.btnWrite); }},
        {"space on the focused write button",
         [](GateProbe &form) {
             form.btnWrite->setFocus();
             RealInput::key(form.btnWrite, Qt::Key_Space);
         }},
        {"its shortcut F5", [](GateProbe &form) { RealInput::key(form.edtText, Qt::Key_F5); }},
        {"its command from outside", [](GateProbe &form) { EXPECT_FALSE(FormRegistry::runCommand(&form, u"刷新"_s)); }},
    };
    for (const BusyInputCase &row : cases) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        first->readsStarted = 0;
        first->writesStarted = 0;
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); }, [&] { row.input(*first); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(first->readsStarted, 1);
        EXPECT_EQ(first->writesStarted, 0);
        EXPECT_EQ(reads(), 1);
        EXPECT_EQ(writes(), 0);
        EXPECT_EQ(first->edtText->text(), QString());
    }

    // Once the reply is in, the same input works again: nothing was merely postponed.
    server.clearRequests();
    RealInput::key(first->edtText, Qt::Key_F5);
    EXPECT_EQ(reads(), 1);
    EXPECT_TRUE(FormRegistry::runCommand(first, u"刷新"_s));
    EXPECT_EQ(reads(), 2);
    RealInput::type(first->edtText, u"ok"_s);
    EXPECT_EQ(first->edtText->text(), u"ok"_s);
}

TEST_F(ScreenGateTest, WithTheGateOffASecondClickSendsTheCallTwice)
{
    // What the gate prevents: the nested wait hands the second click to the screen.
    ScreenGate::setEnabled(false);
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); }, [&] { RealInput::click(first->btnRead); }));
    EXPECT_EQ(reads(), 2);
}

TEST_F(ScreenGateTest, OtherScreensAndDialogsTakeInputDuringTheCall)
{
    bool boxAnswered = false;
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); },
                         [&] {
                             EXPECT_TRUE(ScreenGate::isBusy(first));
                             // Another tab: a click, typing and its command.
                             RealInput::click(second->btnRead);
                             EXPECT_EQ(second->readsDone, 1);
                             RealInput::type(second->edtText, u"xy"_s);
                             EXPECT_EQ(second->edtText->text(), u"xy"_s);
                             EXPECT_TRUE(FormRegistry::runCommand(second, u"刷新"_s));
                             EXPECT_EQ(second->readsDone, 2);
                             // A message box opened over the busy screen during the call.
                             QMessageBox box(QMessageBox::Question, u"提示"_s, u"继续？"_s,
                                             QMessageBox::Yes | QMessageBox::No, first);
                             QObject::connect(&box, &QMessageBox::finished, [&] { boxAnswered = true; });
                             box.show();
                             RealInput::click(box.button(QMessageBox::Yes));
                         }));
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(reads(), 3);
}

TEST_F(ScreenGateTest, TheNetworkFailureDialogTakesInputWhileTheScreenWaits)
{
    // The read's connection drops: the gateway asks the user, inside the screen's call.
    server.queueDrop(readRoute());
    bool dialogClosedByClick = false;
    modals.queue([&](QDialog &dialog) {
        auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
        ASSERT_NE(reconnect, nullptr);
        EXPECT_TRUE(ScreenGate::isBusy(first));
        RealInput::click(reconnect->btnLogin);
        dialogClosedByClick = !dialog.isVisible();
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected); // never hang on a dialog that ignored the click
    });
    RealInput::click(first->btnRead);
    EXPECT_TRUE(dialogClosedByClick);
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(reads(), 2); // the dropped one and its repeat after the new log-in
    EXPECT_FALSE(ScreenGate::isBusy(first));
}

TEST_F(ScreenGateTest, ATypeAheadReadLeavesTheScreenAroundItFree)
{
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::type(first->edtTypeAhead, u"a"_s); },
                         [&] {
                             EXPECT_FALSE(ScreenGate::isBusy(first));
                             RealInput::click(first->btnWrite);
                             EXPECT_EQ(first->writesStarted, 1);
                         }));
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(writes(), 1);
}

TEST_F(ScreenGateTest, ATimerStartedReadBlocksNobody)
{
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run(
        [&] {
            first->poll->start(0);
            // The timer's read returns only after the hold below is released.
            EXPECT_TRUE(QTest::qWaitFor([&] { return first->readsDone == 1; }, 10000));
        },
        [&] {
            EXPECT_FALSE(ScreenGate::isBusy(first));
            RealInput::type(first->edtText, u"typed"_s);
            RealInput::click(first->btnWrite);
        }));
    EXPECT_EQ(first->edtText->text(), u"typed"_s);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(server.requests(writeRoute()).value(0).paramsLines.value(1), u"Text=typed"_s);
}

TEST_F(ScreenGateTest, TheBusyCursorCoversTheBusyScreenOnly)
{
    HeldReply held(server, readRoute());
    QPointer<QWidget> seenCover;
    ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); },
                         [&] {
                             const auto cover = [&] {
                                 return first->findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName));
                             };
                             ASSERT_TRUE(QTest::qWaitFor([&] { return cover() && cover()->isVisible(); }, 5000));
                             seenCover = cover();
                             EXPECT_EQ(seenCover->cursor().shape(), Qt::BusyCursor);
                             EXPECT_EQ(seenCover->geometry(), first->rect());
                             EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                             EXPECT_EQ(second->findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName)),
                                       nullptr);
                         }));
    EXPECT_TRUE(seenCover.isNull() || !seenCover->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seenCover.isNull(); }, 5000));
}

TEST_F(ScreenGateTest, ATabClosedDuringTheCallClosesAfterTheReply)
{
    // The closing waits for the handler itself, also when it waits in a loop again after its call.
    first->loopAfterRead = true;
    QTabBar *tabs = area->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); },
                         [&] {
                             const int index = tabs->currentIndex();
                             ASSERT_EQ(tabs->tabText(index), first->windowTitle());
                             QWidget *closeButton = tabs->tabButton(index, QTabBar::RightSide);
                             ASSERT_NE(closeButton, nullptr);
                             RealInput::click(closeButton);
                             EXPECT_FALSE(first.isNull());
                             EXPECT_EQ(area->forms().size(), 2);
                         }));
    // The handler went on in a screen still alive, and the tab went once it had returned.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(first->lastReadTitle, first->windowTitle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    EXPECT_EQ(area->forms(), QList<QWidget *>{second.data()});
}

TEST_F(ScreenGateTest, ATabClosedWhileItsHandlerWaitsInALoopOfItsOwnClosesAfterTheHandler)
{
    // No call waits any more, but the handler is still under way in a loop of its own.
    QTabBar *tabs = area->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    first->loopAfterRead = true;
    first->duringLoop = [&] {
        RealInput::click(tabs->tabButton(tabs->currentIndex(), QTabBar::RightSide));
        QCoreApplication::processEvents();
        EXPECT_FALSE(first.isNull());
    };
    RealInput::click(first->btnRead);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(first->lastReadTitle, first->windowTitle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    EXPECT_EQ(area->forms(), QList<QWidget *>{second.data()});
}

TEST_F(ScreenGateTest, EscapeOnABusyDialogIsLeftToTheDialogOnceItIsFree)
{
    // Esc is held, not turned into a closing: a dialog that ignores Esc stays open, and one its
    // handler closed meanwhile is not told again (it would turn its accepting into a rejection).
    const struct
    {
        const char *name;
        bool ignoresEscape;
        bool acceptsAfterRead;
        bool rejects;
    } cases[]{{"a dialog that takes Esc", false, false, true},
              {"a dialog that ignores Esc", true, false, false},
              {"a dialog its handler accepted", false, true, false}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto dialog = std::make_unique<GateProbe>(TFrmBase::Style::Dialog);
        dialog->ignoresEscape = row.ignoresEscape;
        GateProbe *shown = dialog.get();
        if (row.acceptsAfterRead)
            dialog->afterRead = [shown] { static_cast<QDialog *>(shown)->accept(); };
        bool rejected = false;
        QObject::connect(dialog.get(), &QDialog::rejected, [&] { rejected = true; });
        dialog->show();
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(dialog->btnRead); },
                             [&] {
                                 RealInput::key(dialog->edtText, Qt::Key_Escape);
                                 EXPECT_TRUE(dialog->isVisible());
                             }));
        EXPECT_EQ(dialog->readsDone, 1);
        runQueued();
        EXPECT_EQ(dialog->isVisible(), !row.rejects && !row.acceptsAfterRead);
        EXPECT_EQ(rejected, row.rejects);
        if (row.acceptsAfterRead) {
            EXPECT_EQ(static_cast<QDialog *>(shown)->result(), QDialog::Accepted);
        }
    }
}

TEST_F(ScreenGateTest, ADragOnABusyListMovesNothing)
{
    // Pressing a row reads it; dragging onto another row while that read waits must not move the
    // current row, nor start a second read.
    QTableWidget *grid = first->grid;
    QObject::connect(grid, &QTableWidget::currentCellChanged, first, [this] { first->Read(); });
    const auto rowCentre = [grid](int row) { return grid->visualItemRect(grid->item(row, 0)).center(); };
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rowCentre(2)); },
                         [&] {
                             QTest::mouseMove(grid->viewport(), rowCentre(3));
                             QTest::mouseMove(grid->viewport(), rowCentre(4));
                             QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rowCentre(4));
                         }));
    runQueued();
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(first->readsStarted, 1);
    EXPECT_EQ(reads(), 1);

    // Free again, the same drag moves the row.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseMove(grid->viewport(), rowCentre(3));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(ScreenGateTest, AClickWhosePressStartedAFocusOutCallIsCompletedOnce)
{
    // The name is typed and the button pressed at once: the press takes the focus from the name
    // box, whose editing-finished handler reads; the release comes while that read waits.
    QObject::connect(first->edtText, &QLineEdit::editingFinished, first, [this] { first->Read(); });
    first->edtText->setFocus();
    RealInput::type(first->edtText, u"pad01"_s);
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { QTest::mousePress(first->btnWrite, Qt::LeftButton); },
                         [&] {
                             EXPECT_TRUE(ScreenGate::isBusy(first));
                             QTest::mouseRelease(first->btnWrite, Qt::LeftButton);
                             EXPECT_EQ(first->writesStarted, 0);
                         }));
    runQueued();
    runQueued();
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(first->writesStarted, 1);
    ASSERT_EQ(writes(), 1);
    EXPECT_EQ(server.requests(writeRoute()).value(0).paramsLines.value(1), u"Text=pad01"_s);
    EXPECT_FALSE(first->btnWrite->isDown());

    // A click made wholly while the screen is busy is still dropped, not completed later.
    server.clearRequests();
    HeldReply again(server, readRoute());
    ASSERT_TRUE(again.run([&] { RealInput::click(first->btnRead); }, [&] { RealInput::click(first->btnWrite); }));
    runQueued();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(first->writesStarted, 1);

    // A release elsewhere ends the press: a release on the button after it completes nothing.
    first->edtText->setFocus();
    RealInput::type(first->edtText, u"x"_s);
    HeldReply third(server, readRoute());
    ASSERT_TRUE(third.run([&] { QTest::mousePress(first->btnWrite, Qt::LeftButton); },
                          [&] {
                              QTest::mouseRelease(first->btnRead, Qt::LeftButton);
                              QTest::mouseRelease(first->btnWrite, Qt::LeftButton);
                          }));
    runQueued();
    runQueued();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(first->writesStarted, 1);
}

TEST_F(ScreenGateTest, AScreenStaysBusyAndShowsItUntilItsHandlerReturns)
{
    // Between one call of a handler and what it does next (here a loop of its own, as a second
    // call's or a message box's), the screen neither takes input nor drops its busy cursor.
    first->loopAfterRead = true;
    QPointer<QWidget> coverDuringCall;
    bool checkedBetween = false;
    first->duringLoop = [&] {
        checkedBetween = true;
        EXPECT_TRUE(ScreenGate::isBusy(first));
        EXPECT_EQ(busyCover(first), coverDuringCall.data());
        EXPECT_TRUE(coverDuringCall && coverDuringCall->isVisible());
        RealInput::click(first->btnWrite);
        RealInput::type(first->edtText, u"x"_s);
    };
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); },
                         [&] {
                             ASSERT_TRUE(QTest::qWaitFor(
                                 [&] { return busyCover(first) && busyCover(first)->isVisible(); }, 5000));
                             coverDuringCall = busyCover(first);
                         }));
    EXPECT_TRUE(checkedBetween);
    EXPECT_EQ(first->readsDone, 1);
    EXPECT_EQ(first->writesStarted, 0);
    EXPECT_EQ(first->edtText->text(), QString());
    EXPECT_FALSE(ScreenGate::isBusy(first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return coverDuringCall.isNull(); }, 5000));

    RealInput::click(first->btnWrite);
    EXPECT_EQ(writes(), 1);
}

} // namespace
