#pragma once
// Keys as a keyboard sends them, through the window system to the widget that has the focus in
// the box's window: every key is pressed and released, a capital comes with a Shift press before
// it and a Shift release after it (none while Caps Lock is on), Caps Lock is a key of its own, a
// key with Ctrl comes after a Ctrl press, and Chinese comes from the input method as text being
// composed and then committed. (QTest::keyClicks sends a capital without Shift.) Clicks go by
// position through the window, to whatever lies there: the busy cover too.
//
//     Keyboard(search).type(u"abCd").key(Qt::Key_Left, Qt::ShiftModifier).type(u"X");
//
// ExpectTypedAlike is the check that what is typed during a call ends up as typed: each case of a
// table typed once into a free screen and once into a busy one, the two texts equal.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <Qt>

#include <functional>

class QWidget;

class Keyboard
{
public:
    // The box typed into, which must have the focus in its window (keys go where the focus is).
    explicit Keyboard(QWidget *box);

    // Each character as its key, pressed and released; Shift pressed around it where the keyboard
    // needs Shift for it (a capital while Caps Lock is off, a small letter while it is on, the
    // signs above the digits) unless Shift is held already. Only what a US keyboard types.
    Keyboard &type(QStringView text);
    // A key pressed and released, with the modifier keys pressed before it and released after it.
    Keyboard &key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Caps Lock pressed and released: capitals on, or off again.
    Keyboard &capsLock();
    // A modifier key held down across what follows, or let go.
    Keyboard &press(Qt::Key modifierKey);
    Keyboard &release(Qt::Key modifierKey);
    // Text from the input method: first shown while it is composed, then committed.
    Keyboard &compose(const QString &composing, const QString &committed);
    // A left click (or a double click) into the box at its start, by position.
    Keyboard &clickAtStart();
    Keyboard &doubleClickAtStart();

    QWidget *box() const { return m_box; }

private:
    void send(bool press, int key, const QString &text);
    void sendModifiers(bool press, Qt::KeyboardModifiers modifiers);
    QPoint startOfBox() const;

    QPointer<QWidget> m_box;
    Qt::KeyboardModifiers m_held;
    bool m_capsLock = false;
};

// A way of typing into a box, as a keyboard sends it.
struct TypingCase
{
    const char *name;
    std::function<void(Keyboard &)> keys;
    bool clicks = false; // clicks into the box: under a busy screen's cover, too
};

// Letters, capitals (Shift, Caps Lock), digits and signs, Backspace, Delete, the arrows, Home and
// End, selections with Shift, input-method text and clicks into the box: what a box of one line takes.
QList<TypingCase> OneLineTyping();
// The same, and new lines and the arrows between them: what a box of many lines takes.
QList<TypingCase> ManyLineTyping();

// For each case, the text its typing leaves in a free screen's box and in a busy one's (each
// function types the case and returns the box's text once all is given to it) must be equal.
void ExpectTypedAlike(const QList<TypingCase> &cases, const std::function<QString(const TypingCase &)> &typeFree,
                      const std::function<QString(const TypingCase &)> &typeBusy);
