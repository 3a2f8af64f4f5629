// The busy-screen gate, seen only through real input: while a call started by a screen's input
// waits, that screen drops its input and holds its closing; everything else goes on.

#include "support/GatewayFixture.h"
#include "support/HeldReply.h"

#include "core/FormRegistry.h"
#include "core/TFrmBase.h"
#include "core/TFrmReconnect.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString ReadBusiness = u"GetGateProbeSP"_s;
const QString WriteBusiness = u"SaveGateProbeSP"_s;

FakeRoute readRoute()
{
    return FakeRoute::business(ReadBusiness);
}

FakeRoute writeRoute()
{
    return FakeRoute::business(WriteBusiness);
}

// A work screen with the usual ways in: buttons, an edit box, a shortcut, a command action and a
// timer that reads on its own.
class GateProbe : public TFrmBase
{
public:
    explicit GateProbe(Style style = Style::MdiChild)
        : TFrmBase(nullptr, style)
    {
        setWindowTitle(u"门禁测试"_s);
        auto *layout = new QVBoxLayout(this);
        btnRead = new QPushButton(u"读取"_s, this);
        btnWrite = new QPushButton(u"保存"_s, this);
        edtText = new QLineEdit(this);
        grid = new QTableWidget(6, 1, this);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        grid->setCurrentCell(0, 0);
        // A type-ahead box: it reads as the user types, and takes input during its own reads.
        edtTypeAhead = new QLineEdit(this);
        ScreenGate::setOptedOut(edtTypeAhead);
        connect(edtTypeAhead, &QLineEdit::textEdited, this, [this] { Read(); });
        layout->addWidget(btnRead);
        layout->addWidget(btnWrite);
        layout->addWidget(edtText);
        layout->addWidget(grid);
        layout->addWidget(edtTypeAhead);
        connect(btnRead, &QPushButton::clicked, this, [this] { Read(); });
        connect(btnWrite, &QPushButton::clicked, this, [this] { Write(); });
        auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(refresh, &QShortcut::activated, this, [this] { Read(); });
        auto *command = new QAction(u"刷新"_s, this);
        connect(command, &QAction::triggered, this, [this] { Read(); });
        addAction(command);
        poll = new QTimer(this);
        poll->setSingleShot(true);
        connect(poll, &QTimer::timeout, this, [this] { Read(); });
        resize(400, 400);
    }

    void Read()
    {
        ++readsStarted;
        RemoteValue reply;
        dmRemoteAccess->ReadTable(ReadBusiness, {u"DataAction=2"_s, u"ResultDataset=1"_s}, reply);
        if (loopAfterRead) {
            // A handler may wait again after its call (a message box, a second call).
            QEventLoop loop;
            QTimer spin;
            int rounds = 0;
            connect(&spin, &QTimer::timeout, &loop, [&] {
                if (++rounds == 1 && duringLoop)
                    duringLoop();
                if (rounds == 5)
                    loop.quit();
            });
            spin.start(0);
            loop.exec();
        }
        // Touches the screen after the wait: a screen freed meanwhile is a sanitizer report.
        lastReadTitle = windowTitle();
        ++readsDone;
    }
    void Write()
    {
        ++writesStarted;
        dmRemoteAccess->UpdateTable({u"DataAction=1"_s, u"Text="_s + edtText->text()}, WriteBusiness);
    }

    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QLineEdit *edtText = nullptr;
    QTableWidget *grid = nullptr;
    QLineEdit *edtTypeAhead = nullptr;
    QTimer *poll = nullptr;
    bool ignoresEscape = false; // as a dialog that only closes by its own button

    bool loopAfterRead = false;
    std::function<void()> duringLoop;
    int readsStarted = 0;
    int readsDone = 0;
    int writesStarted = 0;
    QString lastReadTitle;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (ignoresEscape && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        TFrmBase::keyPressEvent(event);
    }
};

// Runs everything queued so far (what the gate hands over after a call is queued).
void runQueued()
{
    bool reached = false;
    QMetaObject::invokeMethod(
        qApp, [&] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
}

QWidget *busyCover(QWidget *screen)
{
    return screen->findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName));
}

class ScreenGateTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logIn();
        server.setHandler(readRoute(), [](const FakeRequest &) { return FakeReplies::dataSets({}); });
        server.setHandler(writeRoute(), [](const FakeRequest &) { return FakeReplies::result(true, {}); });
        area = std::make_unique<TabbedWorkArea>();
        area->resize(800, 600);
        area->show();
        first = new GateProbe;
        second = new GateProbe;
        second->setWindowTitle(u"第二屏"_s);
        area->addForm(second);
        area->addForm(first);
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }
    void TearDown() override
    {
        ScreenGate::setEnabled(true);
        area.reset();
        GatewayTest::TearDown();
    }

    qsizetype reads() const { return server.requests(readRoute()).size(); }
    qsizetype writes() const { return server.requests(writeRoute()).size(); }

    std::unique_ptr<TabbedWorkArea> area;
    QPointer<GateProbe> first;
    QPointer<GateProbe> second;
};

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
        {"typing", [](GateProbe &form) { RealInput::type(form.edtText, u"abc"_s); }},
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
    // Esc is held, not turned into a closing: a dialog that ignores Esc stays open.
    const struct
    {
        const char *name;
        bool ignoresEscape;
        bool closes;
    } cases[]{{"a dialog that takes Esc", false, true}, {"a dialog that ignores Esc", true, false}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto dialog = std::make_unique<GateProbe>(TFrmBase::Style::Dialog);
        dialog->ignoresEscape = row.ignoresEscape;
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
        EXPECT_EQ(!dialog->isVisible(), row.closes);
        EXPECT_EQ(rejected, row.closes);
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
