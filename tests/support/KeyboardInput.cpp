/*
 * Turns text and keys into press and release events on the box's window through
 * QTest::simulateEvent. Keyboard tracks the held modifiers (m_held) and the Caps Lock state
 * (m_capsLock), so each event carries the modifiers that were down before it, as a window system
 * sends them. type and key press Shift or other modifiers around a key only where they are not
 * held already. compose sends input-method events to the window's focus object instead.
 * OneLineTyping and ManyLineTyping build the tables of cases that ExpectTypedAlike runs, once
 * against a free screen and once against a busy one.
 */
#include "KeyboardInput.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The signs a US keyboard types with Shift.
constexpr QStringView ShiftedSigns = u"~!@#$%^&*()_+{}|:\"<>?";

struct ModifierKey
{
    Qt::KeyboardModifier modifier;
    Qt::Key key;
};
// In the order a hand presses them.
constexpr ModifierKey ModifierKeys[] = {{Qt::ControlModifier, Qt::Key_Control},
                                        {Qt::AltModifier, Qt::Key_Alt},
                                        {Qt::MetaModifier, Qt::Key_Meta},
                                        {Qt::ShiftModifier, Qt::Key_Shift}};

// A key that is not in ModifierKeys is reported and gives NoModifier, for which sendModifiers
// sends nothing.
Qt::KeyboardModifier modifierOf(Qt::Key key)
{
    for (const ModifierKey &entry : ModifierKeys) {
        if (entry.key == key)
            return entry.modifier;
    }
    ADD_FAILURE() << "not a modifier key: " << key;
    return Qt::NoModifier;
}

// The text a key makes, as the window system gives it.
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl with a letter gives its control character: Ctrl+C is Key_C - Key_A + 1 = 3.
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r"_s;
    case Qt::Key_Backspace:
        return u"\b"_s;
    case Qt::Key_Delete:
        return u"\x7f"_s;
    case Qt::Key_Tab:
        return u"\t"_s;
    case Qt::Key_Escape:
        return u"\x1b"_s;
    case Qt::Key_Space:
        return u" "_s;
    default:
        break;
    }
    // Key_A to Key_Z equal the ASCII capitals, so Key_B (0x42) - Key_A + 'a' gives 'b' without
    // Shift. Caps Lock is not looked at here.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(modifiers & Qt::ShiftModifier ? key : key - Qt::Key_A + 'a'));
    // The other printable ASCII keys have codes equal to their characters.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key));
    // Arrows, Home, End and the other keys give no text.
    return QString();
}

} // namespace

Keyboard::Keyboard(QWidget *box)
    : m_box(box)
{
}

void Keyboard::send(bool press, int key, const QString &text)
{
    // A box that has been destroyed leaves the QPointer null, and nothing is sent.
    if (!m_box)
        return;
    // The window has no handle until it is shown.
    QWindow *window = m_box->window()->windowHandle();
    if (!window) {
        ADD_FAILURE() << "the box's window is not shown";
        return;
    }
    // As the window system gives it: the modifiers held before this key went down or up.
    QTest::simulateEvent(window, press, key, m_held, text, false);
}

void Keyboard::sendModifiers(bool press, Qt::KeyboardModifiers modifiers)
{
    for (const ModifierKey &entry : ModifierKeys) {
        // Only modifiers whose held state changes are sent, so pressing Shift while it is held
        // sends nothing.
        if ((modifiers & entry.modifier) && press != m_held.testFlag(entry.modifier)) {
            send(press, entry.key, QString());
            // The flag changes after the send, so a modifier's own event carries the state from
            // before it.
            m_held.setFlag(entry.modifier, press);
        }
    }
}

Keyboard &Keyboard::type(QStringView text)
{
    for (const QChar c : text) {
        // Only printable ASCII from 0x20 to 0x7e is taken; any other character is reported and
        // skipped, and the rest of the text is still typed.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ADD_FAILURE() << "not on the keyboard: type it through compose()";
            continue;
        }
        bool shifted = ShiftedSigns.contains(c);
        // Any character that is not a letter uses its own code as the key: '#' (0x23) is
        // Key_NumberSign.
        Qt::Key key = Qt::Key(c.unicode());
        if (c.isLetter()) {
            key = Qt::Key(c.toUpper().unicode());
            // A letter needs Shift when its case differs from Caps Lock: 'a' with Caps Lock on
            // gives false != true, so it is shifted.
            shifted = c.isUpper() != m_capsLock;
        }
        const bool shiftHeld = m_held.testFlag(Qt::ShiftModifier);
        // This is reported, but the key is still sent, with Shift held.
        if (shiftHeld && !shifted)
            ADD_FAILURE() << "Shift is held: " << QString(c).toStdString() << " cannot be typed";
        // Shift goes down and up around this one character only; a Shift held by press() stays
        // down.
        if (shifted && !shiftHeld)
            sendModifiers(true, Qt::ShiftModifier);
        send(true, key, QString(c));
        send(false, key, QString(c));
        if (shifted && !shiftHeld)
            sendModifiers(false, Qt::ShiftModifier);
    }
    return *this;
}

Keyboard &Keyboard::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Modifiers already held (by press()) are left down afterwards; only those pressed here are
    // released at 466.
    const Qt::KeyboardModifiers before = m_held;
    sendModifiers(true, modifiers);
    // The text uses every held modifier, so key(Key_A, ControlModifier) sends "\x01".
    const QString text = textOf(key, m_held);
    send(true, key, text);
    send(false, key, text);
    sendModifiers(false, modifiers & ~before);
    return *this;
}

Keyboard &Keyboard::capsLock()
{
    send(true, Qt::Key_CapsLock, QString());
    // The state flips between press and release, so only the keys typed afterwards see the new
    // state.
    m_capsLock = !m_capsLock;
    send(false, Qt::Key_CapsLock, QString());
    return *this;
}

Keyboard &Keyboard::press(Qt::Key modifierKey)
{
    sendModifiers(true, modifierOf(modifierKey));
    return *this;
}

Keyboard &Keyboard::release(Qt::Key modifierKey)
{
    sendModifiers(false, modifierOf(modifierKey));
    return *this;
}

Keyboard &Keyboard::compose(const QString &composing, const QString &committed)
{
    QWindow *window = m_box ? m_box->window()->windowHandle() : nullptr;
    // The events go to the window's focus object, which is not necessarily the box itself.
    QObject *focus = window ? window->focusObject() : nullptr;
    if (!focus) {
        ADD_FAILURE() << "nothing has the focus to compose in";
        return *this;
    }
    // Composing text with no attributes, then a commit whose empty preedit clears what was being
    // composed.
    QInputMethodEvent shown(composing, {});
    QCoreApplication::sendEvent(focus, &shown);
    QInputMethodEvent done;
    done.setCommitString(committed);
    QCoreApplication::sendEvent(focus, &done);
    return *this;
}

QPoint Keyboard::startOfBox() const
{
    // On the first line, left of its first character.
    const QWidget *area = m_box;
    // For a scroll area the text lies in the viewport, so the point is taken inside that.
    if (const auto *scroll = qobject_cast<const QAbstractScrollArea *>(m_box.data()))
        area = scroll->viewport();
    // x is 2 and y is min(height / 2, 8): a 30 px box gives 8, a 10 px box gives 5.
    return area->mapTo(m_box->window(), QPoint(2, qMin(area->height() / 2, 8)));
}

Keyboard &Keyboard::clickAtStart()
{
    // Sent by position to the window, so whatever lies over that point gets it; the held modifiers
    // go with the click.
    if (m_box)
        QTest::mouseClick(m_box->window()->windowHandle(), Qt::LeftButton, m_held, startOfBox());
    return *this;
}

Keyboard &Keyboard::doubleClickAtStart()
{
    if (m_box)
        QTest::mouseDClick(m_box->window()->windowHandle(), Qt::LeftButton, m_held, startOfBox());
    return *this;
}

// Each entry gives a name, the keys, and a third field that is true for the cases that click into
// the box.
QList<TypingCase> OneLineTyping()
{
    using K = Keyboard;
    return {
        {"small letters", [](K &k) { k.type(u"abc"); }},
        {"capitals, Shift pressed for each", [](K &k) { k.type(u"AB"); }},
        {"small and capital letters", [](K &k) { k.type(u"abCd"); }},
        {"Shift held across capitals",
         [](K &k) { k.press(Qt::Key_Shift).type(u"LSV").release(Qt::Key_Shift).type(u"x"); }},
        {"Caps Lock on and off", [](K &k) { k.capsLock().type(u"WDB").capsLock().type(u"abc"); }},
        {"Shift while Caps Lock is on", [](K &k) { k.capsLock().type(u"Ab1").capsLock(); }},
        {"digits, signs and spaces", [](K &k) { k.type(u"A3-1/2 #5,(x)_\"q\"?"); }},
        {"Ctrl pressed and let go alone",
         [](K &k) { k.type(u"ab").press(Qt::Key_Control).release(Qt::Key_Control).type(u"c"); }},
        {"Backspace", [](K &k) { k.type(u"abd").key(Qt::Key_Backspace).type(u"c"); }},
        {"Left and Delete",
         [](K &k) {
             k.type(u"abXc").key(Qt::Key_Left).key(Qt::Key_Left).key(Qt::Key_Delete).key(Qt::Key_End).type(u"d");
         }},
        {"Home, End and Right",
         [](K &k) {
             k.type(u"bc").key(Qt::Key_Home).type(u"a").key(Qt::Key_End).type(u"d");
             k.key(Qt::Key_Home).key(Qt::Key_Right).type(u"X");
         }},
        {"a selection with Shift and the arrows",
         [](K &k) {
             k.type(u"abcd").key(Qt::Key_Left, Qt::ShiftModifier).key(Qt::Key_Left, Qt::ShiftModifier).type(u"X");
         }},
        {"Shift+Home, then typed over",
         [](K &k) { k.type(u"wrong").key(Qt::Key_Home, Qt::ShiftModifier).type(u"OK"); }},
        {"input-method text", [](K &k) { k.type(u"ab").compose(u"shache"_s, u"刹车片"_s).type(u"C"); }},
        {"the input method switched with Shift",
         [](K &k) {
             k.type(u"A").press(Qt::Key_Shift).release(Qt::Key_Shift).compose(u"qian"_s, u"前"_s);
             k.press(Qt::Key_Shift).release(Qt::Key_Shift).type(u"B");
         }},
        {"a click into the box", [](K &k) { k.type(u"bc").clickAtStart().type(u"a"); }, true},
        {"a double click into the box", [](K &k) { k.type(u"word").doubleClickAtStart().type(u"X"); }, true},
    };
}

QList<TypingCase> ManyLineTyping()
{
    using K = Keyboard;
    // The many-line table is the one-line table with the cases of new lines and line moves added.
    QList<TypingCase> cases = OneLineTyping();
    cases += {
        {"new lines", [](K &k) { k.type(u"Line1").key(Qt::Key_Return).type(u"line2").key(Qt::Key_Enter).type(u"3"); }},
        {"up and down between lines",
         [](K &k) {
             k.type(u"ab").key(Qt::Key_Return).type(u"cd").key(Qt::Key_Up).type(u"X");
             k.key(Qt::Key_Down).type(u"Y").key(Qt::Key_PageUp).type(u"Z");
         }},
    };
    return cases;
}

void ExpectTypedAlike(const QList<TypingCase> &cases, const std::function<QString(const TypingCase &)> &typeFree,
                      const std::function<QString(const TypingCase &)> &typeBusy)
{
    for (const TypingCase &typing : cases) {
        SCOPED_TRACE(typing.name);
        const QString free = typeFree(typing);
        const QString busy = typeBusy(typing);
        // Typed at all: a box that took nothing would compare equal too.
        EXPECT_FALSE(free.isEmpty());
        // Compared as std::string so that gtest prints both texts when they differ.
        EXPECT_EQ(busy.toStdString(), free.toStdString());
    }
}
