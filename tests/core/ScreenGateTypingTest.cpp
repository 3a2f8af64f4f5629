// What is typed into a text box of a busy screen reaches the box, in order, once the screen is
// free; keys that press a button or run a command stay dropped, and so does the text after them.

#include "ScreenGateFixture.h"

#include "support/WhileHeld.h"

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
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        first->readsStarted = 0;
        first->edtText->clear();
        first->edtNext->clear();
        first->edtText->setFocus();
        HeldReply held(server, readRoute());
        ASSERT_TRUE(held.run([&] { RealInput::click(first->btnRead); }, [&] { row.input(*first); }));
        runQueued();
        runQueued();
        EXPECT_EQ(first->edtText->text(), row.text);
        EXPECT_EQ(first->edtNext->text(), row.nextText);
        EXPECT_EQ(first->readsStarted, 1);
        EXPECT_EQ(writes(), 0);
        EXPECT_EQ(reads(), 1);
    }
}

} // namespace
