#include "ScreenGate.h"
#include "ScreenGateDetail.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The transparent cover that shows the busy cursor over the whole screen, children included.
class BusyCover : public QWidget
{
public:
    BusyCover(QWidget *screen, const QSet<const QWidget *> &optedOut)
        : QWidget(screen)
        , m_optedOut(optedOut)
    {
        setObjectName(QString::fromUtf16(ScreenGate::BusyCoverName));
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::BusyCursor);
        fit();
        screen->installEventFilter(this);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

private:
    // The parts that take input during the screen's calls stay uncovered: a click there must reach
    // them (the log-in dialog's "退出系统" while the log-in waits), not the cover, which drops it.
    void fit()
    {
        QWidget *screen = parentWidget();
        setGeometry(screen->rect());
        QRegion open(rect());
        for (const QWidget *part : std::as_const(m_optedOut)) {
            if (screen->isAncestorOf(part) && part->isVisibleTo(screen))
                open -= QRect(part->mapTo(screen, QPoint(0, 0)), part->size());
        }
        if (open == QRegion(rect()))
            clearMask();
        else
            setMask(open);
    }

    const QSet<const QWidget *> &m_optedOut;
};

// A box the user types text into (not a read-only one): what is typed there changes only its text.
bool isTextBox(const QObject *receiver)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(receiver))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(receiver))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(receiver))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(receiver))
        return !spin->isReadOnly();
    // A combo box that does not take text chooses an item by the key typed: a command.
    const auto *combo = qobject_cast<const QComboBox *>(receiver);
    return combo && combo->isEditable();
}

bool isMultiLine(const QObject *receiver)
{
    return qobject_cast<const QTextEdit *>(receiver) || qobject_cast<const QPlainTextEdit *>(receiver);
}

// Keys that only change what the next keys type: Shift, Caps Lock, the keys that switch to a
// keyboard's other signs, dead and compose keys. Many input methods also switch with Shift.
bool shapesTyping(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_AltGr:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// Ctrl, Alt, Meta pressed alone do nothing yet; the key pressed with them may run a command.
bool isCommandModifier(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// Typing in a text box: text (input-method text too), the keys that edit it or move in it, and
// the keys that shape what is typed (Shift, Caps Lock). Not Enter in a box of one line, Esc, Tab
// or a key with Ctrl, Alt or Meta: those run commands or move elsewhere, and cut the typing.
// A press, a context menu or a drop cuts it too; releases, drags, the wheel and a modifier key
// alone move nothing.
enum class TypingRole { Typing, Inert, Cuts };

TypingRole keyRole(const QObject *receiver, const QKeyEvent *key)
{
    const bool textBox = isTextBox(receiver);
    if (shapesTyping(key->key()))
        return textBox ? TypingRole::Typing : TypingRole::Inert;
    if (isCommandModifier(key->key()))
        return TypingRole::Inert;
    if (!textBox || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier)))
        return TypingRole::Cuts;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return TypingRole::Typing;
    // A new line, or a move between lines, in a box of many lines; in a box of one line Enter
    // saves or moves on, and the arrows up and down choose in a list or step a value.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return isMultiLine(receiver) ? TypingRole::Typing : TypingRole::Cuts;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TypingRole::Cuts;
    default:
        break;
    }
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); })
               ? TypingRole::Typing
               : TypingRole::Cuts;
}

TypingRole typingRole(const QObject *receiver, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::InputMethod:
        return isTextBox(receiver) ? TypingRole::Typing : TypingRole::Inert;
    case QEvent::KeyPress:
        return keyRole(receiver, static_cast<const QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return TypingRole::Cuts;
    default:
        return TypingRole::Inert;
    }
}

// The box that has the focus in the screen, if the point lies in it (on its viewport for a box of
// many lines, which takes the mouse there), else nullptr: a click there moves the focus nowhere.
QWidget *focusedBoxAt(const QWidget *screen, QPointF globalPos)
{
    // Only where a click places the cursor: a spin box's arrows step its value.
    QWidget *box = screen->window()->focusWidget();
    if (!box || !isTextBox(box) || !(qobject_cast<const QLineEdit *>(box) || isMultiLine(box))
        || !screen->isAncestorOf(box) || !box->isVisible())
        return nullptr;
    QWidget *target = box;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(box))
        target = area->viewport();
    const QPoint local = target->mapFromGlobal(globalPos.toPoint());
    // A button inside the box (its clear button) acts.
    if (!target->rect().contains(local) || target->childAt(local))
        return nullptr;
    return target;
}

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseMove;
}

// The mouse event as the target gets it at the same point on the screen.
std::shared_ptr<QEvent> mouseFor(const QWidget *target, const QMouseEvent *mouse)
{
    const QPointF global = mouse->globalPosition();
    const QPointF local = target->mapFromGlobal(global);
    return std::make_shared<QMouseEvent>(mouse->type(), local, target->window()->mapFromGlobal(global), global,
                                         mouse->button(), mouse->buttons(), mouse->modifiers(),
                                         mouse->pointingDevice());
}

} // namespace

namespace ScreenGateDetail {

bool TypingHold::take(QWidget *screen, const QWidget *cover, QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        // Held with its press, so that a box that acts on a key's release (a search) sees it.
        const int key = static_cast<const QKeyEvent *>(event)->key();
        for (qsizetype i = 0; i < m_keysDown.size(); ++i) {
            if (m_keysDown[i].receiver == receiver && m_keysDown[i].key == key) {
                m_keysDown.removeAt(i);
                hold(receiver, std::shared_ptr<QEvent>(event->clone()));
                return true;
            }
        }
        return false;
    }
    if (isMouse(type) && takeMouse(screen, cover, receiver, event))
        return true;
    switch (typingRole(receiver, event)) {
    case TypingRole::Typing:
        if (!m_cut) {
            hold(receiver, std::shared_ptr<QEvent>(event->clone()));
            if (type == QEvent::KeyPress)
                m_keysDown.append({receiver, static_cast<const QKeyEvent *>(event)->key()});
        }
        return true;
    case TypingRole::Cuts:
        m_cut = true;
        return false;
    case TypingRole::Inert:
        return false;
    }
    return false;
}

// A click into the box that has the focus moves the focus nowhere: it places the cursor there, as
// it would on a free screen, and the typing after it goes on. Under the busy cover the mouse
// reaches the cover, not the box: what lies beneath it counts.
bool TypingHold::takeMouse(QWidget *screen, const QWidget *cover, QObject *receiver, QEvent *event)
{
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (m_cut || mouse->button() != Qt::LeftButton)
            return false;
        // A double click comes after the press it doubles, on the same box.
        QWidget *target = focusedBoxAt(screen, mouse->globalPosition());
        if (!target || (receiver != target && receiver != cover) || (m_clickTarget && m_clickTarget != target))
            return false;
        m_clickTarget = target;
        m_clickButton = mouse->button();
        m_clickAt = mouse->globalPosition();
        hold(target, mouseFor(target, mouse));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_clickTarget || mouse->button() != m_clickButton)
            return false;
        hold(m_clickTarget, mouseFor(m_clickTarget, mouse));
        m_clickTarget = nullptr;
        return true;
    case QEvent::MouseMove:
        if (!m_clickTarget)
            return false;
        // A drag selects, or drags the text away: what it meant is lost, and so is the typing
        // after it. A hand's tremor during a click is no drag.
        if ((mouse->globalPosition() - m_clickAt).manhattanLength() >= QApplication::startDragDistance())
            m_cut = true;
        return true;
    default:
        return false;
    }
}

void TypingHold::hold(QObject *receiver, std::shared_ptr<QEvent> event)
{
    m_held.append({receiver, std::move(event)});
}

QList<HeldEvent> TypingHold::takeHeld()
{
    m_keysDown.clear();
    m_clickTarget = nullptr;
    m_cut = false;
    return std::exchange(m_held, {});
}

void deliverTyping(const QList<HeldEvent> &held)
{
    bool acted = false;
    for (const HeldEvent &entry : held) {
        const auto *box = qobject_cast<const QWidget *>(entry.receiver.data());
        if (!box)
            continue;
        const QEvent::Type type = entry.event->type();
        if (acted && type != QEvent::KeyRelease && type != QEvent::MouseButtonRelease)
            continue;
        const QWidget *focus = box->window()->focusWidget();
        QCoreApplication::sendEvent(entry.receiver, entry.event.get());
        if (type == QEvent::KeyPress && entry.receiver && box->window()->focusWidget() != focus)
            acted = true;
    }
}

QWidget *makeBusyCover(QWidget *screen, const QSet<const QWidget *> &optedOut)
{
    return new BusyCover(screen, optedOut);
}

} // namespace ScreenGateDetail
