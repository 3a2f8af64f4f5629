#include "ScreenGate.h"
#include "ScreenGateDetail.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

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

} // namespace

namespace ScreenGateDetail {

// Typing in a text box: text (input-method text too), and the keys that edit it or move in it. Not
// Enter, Esc, Tab or a key with Ctrl, Alt or Meta: those run commands or move elsewhere.
bool isTyping(const QObject *receiver, const QEvent *event)
{
    if (event->type() == QEvent::InputMethod)
        return isTextBox(receiver);
    if (event->type() != QEvent::KeyPress || !isTextBox(receiver))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

// Input that cuts the text typed after it off its box: a press or key that was not typing, which
// could have moved the focus or run a command. Releases, drags and the wheel move nothing.
bool cutsTyping(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

QWidget *makeBusyCover(QWidget *screen, const QSet<const QWidget *> &optedOut)
{
    return new BusyCover(screen, optedOut);
}

} // namespace ScreenGateDetail
