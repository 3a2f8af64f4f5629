// What is typed into a text box of a busy screen reaches the box, in order, once the screen is
// free; keys that press a button or run a command stay dropped, and so does the text after them.

#include "ScreenGateFixture.h"

#include "support/KeyboardInput.h"
#include "support/WhileHeld.h"

#include <QWindow>

using namespace Qt::StringLiterals;
using namespace GateTesting;

namespace {

TEST_F(ScreenGateTest, TextTypedWhileTheScreenWaitsReachesItsBoxInOrder)
{
    const struct
    {
        const char *name;
        std::function<void(GateProbe &)> typing;
        QString expected;
    } cases[]{
        {"keys", [](GateProbe &form) { RealInput::type(form.edtText, u"abc"_s); }, u"abc"_s},
        {"keys and input-method text",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"ab"_s);
             CommitText(form.edtText, u"刹车片"_s);
             RealInput::type(form.edtText, u"c"_s);
         },
         u"ab刹车片c"_s},
        {"editing keys",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"abd"_s);
             RealInput::key(form.edtText, Qt::Key_Backspace);
             RealInput::type(form.edtText, u"c"_s);
             RealInput::key(form.edtText, Qt::Key_Home);
             RealInput::type(form.edtText, u"X"_s);
         },
         u"Xabc"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        first->edtText->clear();
        first->edtText->setFocus();
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); },
                             [&] {
                                 row.typing(*first);
                                 EXPECT_EQ(first->edtText->text(), QString()) << "given only once it is free";
                             }));
        runQueued();
        EXPECT_EQ(first->edtText->text(), row.expected);
        EXPECT_EQ(writes(), 0);
    }
}

// What a case leaves in the probe's box: typed into the free screen, or into the screen while the
// read its command started waits (under its busy cover when the case clicks), given once it is free.
class TypedProbe
{
public:
    TypedProbe(FakePlatformServer &server, GateProbe &form)
        : m_server(server)
        , m_form(form)
    {
    }

    // What the box shows once typed into; read by text as the user sees it.
    std::function<QString(QWidget *)> shown = [](QWidget *box) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            return line->text();
        return static_cast<QPlainTextEdit *>(box)->toPlainText();
    };

    QString free(QWidget *box, const TypingCase &typing)
    {
        EXPECT_FALSE(ScreenGate::isBusy(&m_form));
        Keyboard keys = prepared(box);
        typing.keys(keys);
        return shown(box);
    }

    QString busy(QWidget *box, const TypingCase &typing)
    {
        Keyboard keys = prepared(box);
        HeldReply held(m_server, readRoute());
        // Started from the ribbon, as a first load is: no key of the box's is let go afterwards.
        EXPECT_TRUE(held.run([&] { EXPECT_TRUE(FormRegistry::runCommand(&m_form, u"刷新"_s)); },
                             [&] {
                                 ASSERT_TRUE(ScreenGate::isBusy(&m_form));
                                 if (typing.clicks) {
                                     ASSERT_TRUE(QTest::qWaitFor(
                                         [&] { return busyCover(&m_form) && busyCover(&m_form)->isVisible(); }, 5000));
                                 }
                                 typing.keys(keys);
                             }));
        runQueued();
        return shown(box);
    }

private:
    Keyboard prepared(QWidget *box)
    {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->clear();
        else
            static_cast<QPlainTextEdit *>(box)->clear();
        box->setFocus();
        return Keyboard(box);
    }

    FakePlatformServer &m_server;
    GateProbe &m_form;
};

TEST_F(ScreenGateTest, WhatIsTypedDuringACallEndsUpInTheBoxAsOnAFreeScreen)
{
    TypedProbe probe(server, *first);
    for (QWidget *box : {static_cast<QWidget *>(first->edtText), static_cast<QWidget *>(first->mmoText)}) {
        SCOPED_TRACE(box == first->edtText ? "a box of one line" : "a box of many lines");
        ExpectTypedAlike(
            box == first->edtText ? OneLineTyping() : ManyLineTyping(),
            [&](const TypingCase &typing) { return probe.free(box, typing); },
            [&](const TypingCase &typing) { return probe.busy(box, typing); });
    }
    EXPECT_EQ(writes(), 0);
}

TEST_F(ScreenGateTest, ABoxThatSearchesAsAKeyIsLetGoSearchesWhatWasTypedDuringACall)
{
    // Each key's release is given with its press: the search sees every key, the last one too.
    TypedProbe probe(server, *first);
    probe.shown = [this](QWidget *) -> QString {
        return first->edtSearch->text() + u" / searched: "_s + first->searched;
    };
    const auto typed = [&](const std::function<QString(QWidget *, const TypingCase &)> &type) {
        return [&, type](const TypingCase &typing) {
            first->searched.clear();
            return type(first->edtSearch, typing);
        };
    };
    ExpectTypedAlike(OneLineTyping(),
                     typed([&](QWidget *box, const TypingCase &typing) { return probe.free(box, typing); }),
                     typed([&](QWidget *box, const TypingCase &typing) { return probe.busy(box, typing); }));
}

TEST_F(ScreenGateTest, ACutInTheTypingEndsWithItsBusyPeriod)
{
    // The screen's timer read waits throughout, so the screen's state outlives each busy period
    // of the reads its F5 starts in the meantime.
    first->edtText->setFocus();
    Keyboard keys(first->edtText);
    HeldReply poll(server, readRoute());
    ASSERT_TRUE(poll.run(
        [&] {
            first->poll->start(0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return first->readsDone == 3; }, 10000));
        },
        [&] {
            // Enter saves: dropped, with the text after it.
            ASSERT_TRUE(
                HeldReply(server, readRoute())
                    .run([&] { keys.key(Qt::Key_F5); }, [&] { keys.type(u"x").key(Qt::Key_Return).type(u"y"); }));
            runQueued();
            EXPECT_EQ(first->edtText->text(), u"x"_s);
            // A later call's typing is typed anew.
            ASSERT_TRUE(HeldReply(server, readRoute()).run([&] { keys.key(Qt::Key_F5); }, [&] { keys.type(u"Ab"); }));
            runQueued();
        }));
    EXPECT_EQ(first->edtText->text(), u"xAb"_s);
    EXPECT_EQ(writes(), 0);
}

TEST_F(ScreenGateTest, TextTypedIntoTheNextBoxWhileItsFocusOutCheckWaitsIsKept)
{
    // Leaving the first box checks what is in it; typing goes on in the next box meanwhile.
    QObject::connect(first->edtText, &QLineEdit::editingFinished, first, [this] { first->Read(); });
    first->edtText->setFocus();
    RealInput::type(first->edtText, u"pad"_s);
    HeldReply held(server, readRoute());
    ASSERT_TRUE(held.run([&] { RealInput::key(first->edtText, Qt::Key_Tab); },
                         [&] {
                             ASSERT_TRUE(ScreenGate::isBusy(first));
                             RealInput::type(first->edtNext, u"01"_s);
                         }));
    runQueued();
    EXPECT_EQ(first->edtText->text(), u"pad"_s);
    EXPECT_EQ(first->edtNext->text(), u"01"_s);
    EXPECT_EQ(first->readsDone, 1);
}

TEST_F(ScreenGateTest, KeysThatActAndTheTextAfterThemStayDropped)
{
    const struct
    {
        const char *name;
        std::function<void(GateProbe &)> input;
        QString text;     // in the box afterwards
        QString nextText; // in the next box afterwards
        QString movesOnText = {};
    } cases[]{
        {"Enter in the box (it saves)",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"ab"_s);
             RealInput::key(form.edtText, Qt::Key_Return);
             RealInput::type(form.edtText, u"cd"_s);
         },
         u"ab"_s, QString()},
        {"Space on the save button",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"ab"_s);
             RealInput::key(form.btnWrite, Qt::Key_Space);
         },
         u"ab"_s, QString()},
        {"the screen's shortcut F5", [](GateProbe &form) { RealInput::key(form.edtText, Qt::Key_F5); }, QString(),
         QString()},
        {"Ctrl+A in the box",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"ab"_s);
             RealInput::key(form.edtText, Qt::Key_A, Qt::ControlModifier);
             RealInput::type(form.edtText, u"X"_s);
         },
         u"ab"_s, QString()},
        {"Tab, then typing meant for the next box",
         [](GateProbe &form) {
             RealInput::type(form.edtText, u"ab"_s);
             RealInput::key(form.edtText, Qt::Key_Tab);
             RealInput::type(form.edtText, u"cd"_s);
         },
         u"ab"_s, QString()},
        {"a click into the next box, then typing",
         [](GateProbe &form) {
             RealInput::click(form.edtNext);
             RealInput::type(form.edtText, u"cd"_s);
         },
         QString(), QString()},
        {"Ctrl+V in the box, as a keyboard sends it",
         [](GateProbe &form) {
             form.edtText->setFocus();
             Keyboard(form.edtText).type(u"Ab").key(Qt::Key_V, Qt::ControlModifier).type(u"C");
         },
         u"Ab"_s, QString()},
        {"the arrow down in a box of one line",
         [](GateProbe &form) {
             form.edtText->setFocus();
             Keyboard(form.edtText).type(u"ab").key(Qt::Key_Down).type(u"cd");
         },
         u"ab"_s, QString()},
        // What the drag selected would be typed over: its meaning is lost, and so is the typing.
        {"a drag across the box, then typing",
         [](GateProbe &form) {
             form.edtText->setFocus();
             Keyboard keys(form.edtText);
             keys.type(u"abcd");
             QWindow *window = form.window()->windowHandle();
             const QPoint from = form.edtText->mapTo(form.window(), QPoint(2, form.edtText->height() / 2));
             const QPoint to = from + QPoint(form.edtText->width() / 2, 0);
             QTest::mousePress(window, Qt::LeftButton, {}, from);
             QTest::mouseMove(window, to);
             QTest::mouseRelease(window, Qt::LeftButton, {}, to);
             keys.type(u"X");
         },
         u"abcd"_s, QString()},
        // A key there chooses an item: a command, here a read.
        {"a letter on a list-only combo box, then typing",
         [](GateProbe &form) {
             form.cbbChoice->setFocus();
             Keyboard(form.cbbChoice).type(u"b");
             form.edtText->setFocus();
             Keyboard(form.edtText).type(u"cd");
         },
         QString(), QString()},
        // A click there steps the value: a command, here a read.
        {"a click on the arrow up of the spin box that has the focus, then typing",
         [](GateProbe &form) {
             form.spnCount->setFocus();
             const QPoint arrow(form.spnCount->width() - 4, 4);
             QTest::mouseClick(form.window()->windowHandle(), Qt::LeftButton, {},
                               form.spnCount->mapTo(form.window(), arrow));
             Keyboard(form.spnCount).type(u"7");
         },
         QString(), QString()},
        // Enter there moves on once given: what was typed after it was meant for the next box.
        {"Enter in a box of many lines whose Enter moves on",
         [](GateProbe &form) {
             form.mmoMovesOn->setFocus();
             Keyboard(form.mmoMovesOn).type(u"ab").key(Qt::Key_Return).type(u"cd");
         },
         QString(), QString(), u"ab"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        first->readsStarted = 0;
        first->edtText->clear();
        first->edtNext->clear();
        first->mmoMovesOn->clear();
        first->spnCount->setValue(0);
        first->edtText->setFocus();
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); }, [&] { row.input(*first); }));
        runQueued();
        runQueued();
        EXPECT_EQ(first->edtText->text(), row.text);
        EXPECT_EQ(first->edtNext->text(), row.nextText);
        EXPECT_EQ(first->mmoMovesOn->toPlainText(), row.movesOnText);
        EXPECT_EQ(first->cbbChoice->currentText(), u"apple"_s);
        EXPECT_EQ(first->spnCount->value(), 0);
        EXPECT_EQ(first->readsStarted, 1);
        EXPECT_EQ(writes(), 0);
        EXPECT_EQ(reads(), 1);
    }
}

} // namespace
