#include "ScreenGate.h"

#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char ScreenProperty[] = "varnoScreen";
constexpr char OptedOutProperty[] = "varnoScreenGateOptOut";
constexpr char CloseNeverHeldProperty[] = "varnoScreenGateCloseNeverHeld";

// One dispatch on the main thread's stack that may start a call: whose it is, and whether it is
// the user's input (a busy screen) or a timer or queued call (only its closing is held).
struct Frame
{
    QPointer<QWidget> screen;
    bool input = false;
    // A held closing of the screen waits for this dispatch to return.
    bool closeWhenDone = false;
};

struct ScreenState
{
    int busy = 0;    // calls started by the screen's input, waiting
    int waiting = 0; // every call of the screen's handlers, waiting
    bool closePending = false;
    quint64 busyPeriod = 0; // tells a late cursor timer of an earlier busy period apart
    QPointer<QWidget> cover;
};

struct Gate
{
    QThread *mainThread = nullptr;
    bool enabled = true;
    QVarLengthArray<Frame, 16> frames;
    QHash<const QWidget *, ScreenState> screens;
    quint64 periods = 0;
};

Gate &gate()
{
    static Gate instance;
    return instance;
}

bool onMainThread()
{
    const Gate &g = gate();
    return g.mainThread && QThread::currentThread() == g.mainThread;
}

enum class EventKind { Other, Input, Close, Dispatch };

EventKind kindOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return EventKind::Input;
    case QEvent::Close:
        return EventKind::Close;
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return EventKind::Dispatch;
    default:
        return type >= QEvent::User && type <= QEvent::MaxUser ? EventKind::Dispatch : EventKind::Other;
    }
}

bool isPassingWindow(const QWidget *widget)
{
    // Popups and tool tips belong to the widget that opened them.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

QWidget *widgetOf(QObject *object)
{
    for (; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget *>(object);
    }
    return nullptr;
}

void closeWhenFree(QWidget *screen);
void afterHandlersReturned();

void popFrame()
{
    Gate &g = gate();
    const Frame frame = g.frames.last();
    g.frames.removeLast();
    if (frame.closeWhenDone && frame.screen)
        closeWhenFree(frame.screen);
    if (g.frames.isEmpty())
        afterHandlersReturned();
}

class FramePush
{
public:
    FramePush(QWidget *screen, bool input) { gate().frames.append(Frame{screen, input, false}); }
    ~FramePush() { popFrame(); }
    FramePush(const FramePush &) = delete;
    FramePush &operator=(const FramePush &) = delete;
};

// True when the screen cannot close yet: a call of it waits (the closing goes with its end), or a
// dispatch of it is still on the stack, its handler not returned, maybe waiting in a loop of its
// own (the closing goes with that dispatch's return).
bool holdClosing(QWidget *screen)
{
    Gate &g = gate();
    if (ScreenGate::hasWaitingCall(screen)) {
        g.screens[screen].closePending = true;
        return true;
    }
    for (qsizetype i = g.frames.size() - 1; i >= 0; --i) {
        if (g.frames[i].screen == screen) {
            g.frames[i].closeWhenDone = true;
            return true;
        }
    }
    return false;
}

// Carries out a held closing once nothing of the screen is under way.
void closeWhenFree(QWidget *screen)
{
    if (holdClosing(screen))
        return;
    // Queued (in the application's name, not the screen's, whose own dispatch would hold it
    // again): whoever asked goes on first; checked again when it runs.
    QMetaObject::invokeMethod(
        qApp,
        [target = QPointer<QWidget>(screen)] {
            if (!target || holdClosing(target))
                return;
            if (auto *tab = qobject_cast<QMdiSubWindow *>(target->parentWidget()))
                tab->close();
            else
                target->close();
        },
        Qt::QueuedConnection);
}

// The transparent cover that shows the busy cursor over the whole screen, children included.
class BusyCover : public QWidget
{
public:
    explicit BusyCover(QWidget *screen)
        : QWidget(screen)
    {
        setObjectName(QString::fromUtf16(ScreenGate::BusyCoverName));
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::BusyCursor);
        setGeometry(screen->rect());
        screen->installEventFilter(this);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

void showCoverLater(QWidget *screen, quint64 period)
{
    QTimer::singleShot(ScreenGate::BusyCursorDelay, screen, [screen, period] {
        const auto found = gate().screens.constFind(screen);
        if (found == gate().screens.constEnd() || found->busy == 0 || found->busyPeriod != period || found->cover)
            return;
        gate().screens[screen].cover = new BusyCover(screen);
    });
}

void beginWait(QWidget *screen, bool busy)
{
    Gate &g = gate();
    ScreenState &state = g.screens[screen];
    ++state.waiting;
    if (busy && state.busy++ == 0) {
        state.busyPeriod = ++g.periods;
        showCoverLater(screen, state.busyPeriod);
    }
}

void endWait(const QWidget *key, QWidget *screen, bool busy)
{
    Gate &g = gate();
    const auto found = g.screens.find(key);
    if (found == g.screens.end())
        return;
    ScreenState &state = *found;
    if (busy && --state.busy == 0 && state.cover) {
        state.cover->hide();
        state.cover->deleteLater();
        state.cover = nullptr;
    }
    if (--state.waiting > 0)
        return;
    const bool closePending = state.closePending;
    g.screens.erase(found);
    if (closePending && screen)
        closeWhenFree(screen);
}

// The widget a close request is for: the widget itself, or the form its tab shows.
QWidget *closingTarget(QObject *receiver)
{
    if (!receiver->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(receiver);
    if (auto *tab = qobject_cast<QMdiSubWindow *>(widget); tab && tab->widget())
        return tab->widget();
    return widget;
}

void installWaitHook()
{
    RemoteClientModule::setWaitHook({[]() -> void * { return new ScreenGate::CallScope; },
                                     [](void *scope) { delete static_cast<ScreenGate::CallScope *>(scope); }});
}

// The screen of an object; through opted-out parts too when honourOptOut is off.
QWidget *findScreen(QObject *object, bool honourOptOut)
{
    QWidget *found = nullptr;
    for (QWidget *widget = widgetOf(object); widget; widget = widget->parentWidget()) {
        if (honourOptOut && widget->property(OptedOutProperty).toBool())
            return nullptr;
        if (widget->property(ScreenProperty).toBool())
            found = widget;
        if (widget->isWindow() && !isPassingWindow(widget)) {
            if (!found && qobject_cast<QDialog *>(widget))
                found = widget;
            break;
        }
    }
    return found;
}

// What waits for every handler under way to return (whenHandlersReturned).
struct AfterReturn
{
    QPointer<QObject> context;
    std::function<void()> action;
};

QList<AfterReturn> &waitingForReturn()
{
    static QList<AfterReturn> list;
    return list;
}

// The stack of dispatches has emptied: what waited for it runs, queued, each checked again when it
// runs (a handler may be under way again by then, in whose loop the queued call came).
void afterHandlersReturned()
{
    if (waitingForReturn().isEmpty())
        return;
    const QList<AfterReturn> due = std::exchange(waitingForReturn(), {});
    for (const AfterReturn &entry : due) {
        if (!entry.context)
            continue;
        QMetaObject::invokeMethod(
            entry.context.data(),
            [entry] {
                if (ScreenGate::handlersUnderWay())
                    waitingForReturn().append(entry);
                else
                    entry.action();
            },
            Qt::QueuedConnection);
    }
}

} // namespace

GatedApplication::GatedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    gate().mainThread = thread();
    installWaitHook();
}

GatedApplication::~GatedApplication()
{
    RemoteClientModule::setWaitHook({});
    gate().mainThread = nullptr;
}

bool GatedApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete) {
        // Whatever an object and its children do while they are deleted (a destructor, a signal a
        // list sends as it lets go of its table) they do without the server.
        const RemoteCallGuard::Refusal noCalls;
        return QApplication::notify(receiver, event);
    }
    Gate &g = gate();
    // Other threads' events (notify sees them too) pass untouched; the gate's state is the main thread's.
    if (QThread::currentThread() != g.mainThread || !g.enabled || !receiver)
        return QApplication::notify(receiver, event);

    switch (kindOf(event->type())) {
    case EventKind::Other:
        break;
    case EventKind::Input: {
        QWidget *screen = ScreenGate::screenOf(receiver);
        if (QWidget *owner = screen ? nullptr : ScreenGate::owningScreen(receiver)) {
            // Input in an opted-out part is never dropped and makes nothing busy, but its handlers
            // still act for the screen around it: a closing they ask for is the screen's own, and
            // the calls they start hold its closing like a timer's.
            const FramePush frame(owner, false);
            return QApplication::notify(receiver, event);
        }
        if (screen && ScreenGate::isBusy(screen)) {
            // Esc of a dialog is its closing: held like the window's own close.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
                && screen->isWindow() && qobject_cast<QDialog *>(screen))
                g.screens[screen].closePending = true;
            return true;
        }
        const FramePush frame(screen, true);
        return QApplication::notify(receiver, event);
    }
    case EventKind::Close:
        // Held while a call of the screen waits, and while a handler of it is under way unless
        // that handler is the one closing it.
        if (QWidget *target = closingTarget(receiver); target && !target->property(CloseNeverHeldProperty).toBool()) {
            const bool fromItself = !g.frames.isEmpty() && g.frames.last().screen == target;
            if ((ScreenGate::hasWaitingCall(target) || !fromItself) && holdClosing(target)) {
                event->ignore();
                return true;
            }
        }
        break;
    case EventKind::Dispatch: {
        const FramePush frame(ScreenGate::screenOf(receiver), false);
        return QApplication::notify(receiver, event);
    }
    }
    return QApplication::notify(receiver, event);
}

namespace ScreenGate {

void markScreen(QWidget *screen)
{
    screen->setProperty(ScreenProperty, true);
}

void setOptedOut(QWidget *widget, bool optedOut)
{
    widget->setProperty(OptedOutProperty, optedOut ? QVariant(true) : QVariant());
}

bool isOptedOut(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property(OptedOutProperty).toBool())
            return true;
        if (widget->isWindow() && !isPassingWindow(widget))
            break;
    }
    return false;
}

QWidget *screenOf(QObject *object)
{
    return findScreen(object, true);
}

QWidget *owningScreen(QObject *object)
{
    return findScreen(object, false);
}

bool isBusy(const QWidget *screen)
{
    const Gate &g = gate();
    if (g.screens.isEmpty())
        return false;
    const auto found = g.screens.constFind(screen);
    return found != g.screens.constEnd() && found->busy > 0;
}

bool hasWaitingCall(const QWidget *screen)
{
    return gate().screens.contains(screen);
}

ActingFor::ActingFor(QWidget *screen)
{
    if (!screen || !onMainThread() || !gate().enabled || isOptedOut(screen))
        return;
    if (isBusy(screen)) {
        m_allowed = false;
        return;
    }
    gate().frames.append(Frame{screen, true, false});
    m_pushed = true;
}

ActingFor::~ActingFor()
{
    if (m_pushed)
        popFrame();
}

CallScope::CallScope()
{
    if (!onMainThread() || !gate().enabled)
        return;
    Gate &g = gate();
    QWidget *screen = g.frames.isEmpty() ? nullptr : g.frames.last().screen.data();
    if (screen) {
        m_screen = screen;
        m_key = screen;
        m_busy = g.frames.last().input;
        beginWait(screen, m_busy);
    }
    // Whatever the nested loop dispatches during the call is attributed by its own frame, never
    // by the one that started this call.
    g.frames.append(Frame{});
    m_pushed = true;
}

CallScope::~CallScope()
{
    if (!m_pushed)
        return;
    popFrame();
    if (m_key)
        endWait(m_key, m_screen.data(), m_busy);
}

void setEnabled(bool enabled)
{
    gate().enabled = enabled;
}

bool isEnabled()
{
    return gate().enabled;
}

bool handlersUnderWay()
{
    // The dispatch being handled now is the innermost entry; a call is an entry of its own.
    return onMainThread() && gate().enabled && gate().frames.size() > 1;
}

void whenHandlersReturned(QObject *context, std::function<void()> action)
{
    if (!onMainThread() || !gate().enabled) {
        QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
        return;
    }
    waitingForReturn().append({context, std::move(action)});
    if (gate().frames.isEmpty())
        afterHandlersReturned();
}

void setClosingNeverHeld(QWidget *dialog)
{
    dialog->setProperty(CloseNeverHeldProperty, true);
}

} // namespace ScreenGate
