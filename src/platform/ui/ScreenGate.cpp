#include "ScreenGate.h"
#include "ScreenGateDetail.h"

#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVarLengthArray>
#include <QWidget>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char CloseNeverHeldProperty[] = "varnoScreenGateCloseNeverHeld";

// One dispatch on the main thread's stack that may start a call: whose it is, and whether it is
// the user's input (a busy screen) or a timer or queued call (only its closing is held). Which
// screen it belongs to is decided only when it matters (a call begins in it, something else is
// dispatched on top of it, a closing looks at the stack): most dispatches start no call.
struct Frame
{
    // The receiver, read only while this dispatch is on top of the stack and not yet decided; an
    // input's receiver is guarded too (a dispatch's is not, to keep timers and queued calls cheap).
    QObject *receiver = nullptr;
    const QWidget *key = nullptr; // the decided screen; its state is found by it even if it went
    qsizetype receiverGuard = -1; // where in Gate::guards the receiver is watched
    qsizetype screenGuard = -1;   // where in Gate::guards the decided screen is watched
    quint16 guardCount = 0;       // the entries of Gate::guards this frame added (two at most)
    bool input = false;
    bool decided = false;
    // A remote call's wait (CallScope): what runs in it acts for the dispatch beneath.
    bool call = false;
    // This input's handler made its screen busy: busy until the dispatch returns.
    bool madeBusy = false;
    // A held closing of the screen waits for this dispatch to return.
    bool closeWhenDone = false;
};

// A mouse press (or double click) delivered to a screen, whose release is still to come.
struct OpenPress
{
    QPointer<QObject> receiver;
    Qt::MouseButton button = Qt::NoButton;
};

struct ScreenState
{
    int busy = 0;    // input dispatches of the screen whose handlers made a call, under way
    int waiting = 0; // every call of the screen's handlers, waiting
    bool closePending = false;
    // Esc typed while busy: given to the dialog once it is free, which decides itself.
    bool escapeHeld = false;
    // The release of a click pressed before the screen became busy, completed once it is free.
    QPointer<QObject> releaseReceiver;
    std::shared_ptr<QEvent> release;
    // What is typed into its boxes meanwhile, and whether a key or press cut it off.
    ScreenGateDetail::TypingHold typing;
    quint64 busyPeriod = 0; // tells a late cursor timer of an earlier busy period apart
    QPointer<QWidget> cover;
    QPointer<QWidget> screen;
};

struct Gate
{
    bool enabled = true;
    int busyScreens = 0; // screens with busy > 0: input needs a look-up only then
    QVarLengthArray<Frame, 16> frames;
    // What the frames watch, in stack order: the frames themselves stay plain values.
    QVarLengthArray<QPointer<QObject>, 16> guards;
    QHash<const QWidget *, ScreenState> screens;
    // The widgets marked as screens and those opted out: a look-up per parent costs a hash probe.
    QSet<const QWidget *> marked;
    QSet<const QWidget *> optedOut;
    // Screens whose closing is held: their handlers ask, open and send nothing more.
    QSet<const QWidget *> closing;
    OpenPress press;
    quint64 periods = 0;
};

// Never destroyed: a widget that goes after the program's statics still finds it.
Gate *const theGate = new Gate;
// Set on the thread that made the application: every event passes this test, so no call.
thread_local bool onGateThread = false;

inline Gate &gate()
{
    return *theGate;
}

inline bool onMainThread()
{
    return onGateThread;
}

enum class EventKind { Other, Input, Close, Dispatch };

EventKind kindOf(const QEvent *event)
{
    switch (event->type()) {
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
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // A move with a button held drags (moves a list's current row, starts a drag); a hover
        // does nothing.
        return static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton ? EventKind::Input : EventKind::Other;
    case QEvent::Close:
        return EventKind::Close;
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return EventKind::Dispatch;
    default:
        return event->type() >= QEvent::User && event->type() <= QEvent::MaxUser ? EventKind::Dispatch
                                                                                 : EventKind::Other;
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

// The screen of an object; through opted-out parts too when honourOptOut is off.
QWidget *findScreen(QObject *object, bool honourOptOut)
{
    QWidget *found = nullptr;
    for (QWidget *widget = widgetOf(object); widget; widget = widget->parentWidget()) {
        if (honourOptOut && gate().optedOut.contains(widget))
            return nullptr;
        if (gate().marked.contains(widget))
            found = widget;
        if (widget->isWindow() && !isPassingWindow(widget)) {
            if (!found && qobject_cast<QDialog *>(widget))
                found = widget;
            break;
        }
    }
    return found;
}

QWidget *screenOf(const Frame &frame)
{
    return frame.screenGuard < 0 ? nullptr : static_cast<QWidget *>(gate().guards[frame.screenGuard].data());
}

qsizetype watch(Frame &frame, QObject *object)
{
    Gate &g = gate();
    g.guards.append(object);
    ++frame.guardCount;
    return g.guards.size() - 1;
}

// Only ever for the frame on top of the stack, so that its guards follow those below it.
void setScreen(Frame &frame, QWidget *screen)
{
    frame.decided = true;
    frame.receiver = nullptr;
    frame.key = screen;
    if (screen)
        frame.screenGuard = watch(frame, screen);
}

// The screen of an input, and whether it is input to it (false inside an opted-out part). Input
// in an opted-out part is never dropped and makes nothing busy, but its handlers still act for the
// screen around it: a closing they ask for is the screen's own, and the calls they start hold its
// closing like a timer's.
QWidget *inputScreen(QObject *receiver, bool &input)
{
    QWidget *screen = ScreenGate::screenOf(receiver);
    input = screen != nullptr;
    return screen ? screen : ScreenGate::owningScreen(receiver);
}

void decide(Frame &frame)
{
    if (frame.decided)
        return;
    if (frame.input) {
        QObject *receiver = frame.receiverGuard < 0 ? nullptr : gate().guards[frame.receiverGuard].data();
        setScreen(frame, inputScreen(receiver, frame.input));
    } else {
        setScreen(frame, frame.receiver ? ScreenGate::screenOf(frame.receiver) : nullptr);
    }
}

void closeWhenFree(QWidget *screen);
void endBusy(const QWidget *key);

// Pushes a frame for the receiver (not decided yet), or one for a screen already decided.
void pushFrame(QObject *receiver, bool input, bool decided = false, QWidget *screen = nullptr)
{
    Gate &g = gate();
    // A handler with something dispatched on top of it is under way: its screen is decided now,
    // while its receiver is surely alive.
    if (!g.frames.isEmpty())
        decide(g.frames.last());
    // Made in place: most frames are pushed and popped untouched, and this is on every timer.
    Frame &frame = g.frames.emplace_back();
    frame.input = input;
    if (decided) {
        setScreen(frame, screen);
    } else {
        frame.receiver = receiver;
        if (input)
            frame.receiverGuard = watch(frame, receiver);
    }
}

// The frame left something to do: its guards, the end of a busy period, a held closing.
void popFrameWithWork()
{
    Gate &g = gate();
    const Frame top = g.frames.last();
    g.frames.removeLast();
    const QPointer<QWidget> closing = top.closeWhenDone ? screenOf(top) : nullptr;
    g.guards.resize(g.guards.size() - top.guardCount);
    if (top.madeBusy)
        endBusy(top.key);
    if (closing)
        closeWhenFree(closing);
    if (g.frames.isEmpty())
        ScreenGateDetail::afterHandlersReturned();
}

inline void popFrame()
{
    Gate &g = gate();
    if (const Frame &last = g.frames.last(); !last.madeBusy && !last.closeWhenDone && last.guardCount == 0) {
        g.frames.removeLast();
        if (g.frames.isEmpty())
            ScreenGateDetail::afterHandlersReturned();
    } else {
        popFrameWithWork();
    }
}

class FramePush
{
public:
    FramePush(QObject *receiver, bool input, bool decided = false, QWidget *screen = nullptr)
    {
        pushFrame(receiver, input, decided, screen);
    }
    ~FramePush() { popFrame(); }
    FramePush(const FramePush &) = delete;
    FramePush &operator=(const FramePush &) = delete;
};

// From the moment its closing is held until it is carried out, the user is done with the screen:
// its handlers, as they go on, ask nothing, open nothing and send nothing more.
void markClosing(QWidget *screen)
{
    Gate &g = gate();
    if (g.closing.contains(screen))
        return;
    g.closing.insert(screen);
    QObject::connect(screen, &QObject::destroyed, [screen] { gate().closing.remove(screen); });
}

// True when the screen cannot close yet: a call of it waits (the closing goes with its end), or a
// dispatch of it is still on the stack, its handler not returned, maybe waiting in a loop of its
// own (the closing goes with that dispatch's return).
bool holdClosing(QWidget *screen)
{
    Gate &g = gate();
    if (ScreenGate::hasWaitingCall(screen)) {
        g.screens[screen].closePending = true;
        markClosing(screen);
        return true;
    }
    for (qsizetype i = g.frames.size() - 1; i >= 0; --i) {
        decide(g.frames[i]);
        if (g.frames[i].key == screen && screenOf(g.frames[i])) {
            g.frames[i].closeWhenDone = true;
            markClosing(screen);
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
            // Carried out now: a screen that refuses to close (its own question) works on.
            gate().closing.remove(target);
            if (auto *tab = qobject_cast<QMdiSubWindow *>(target->parentWidget()))
                tab->close();
            else
                target->close();
        },
        Qt::QueuedConnection);
}

void showCoverLater(QWidget *screen, quint64 period)
{
    QTimer::singleShot(ScreenGate::BusyCursorDelay, screen, [screen, period] {
        const auto found = gate().screens.constFind(screen);
        if (found == gate().screens.constEnd() || found->busy == 0 || found->busyPeriod != period || found->cover)
            return;
        gate().screens[screen].cover = ScreenGateDetail::makeBusyCover(screen, gate().optedOut);
    });
}

ScreenState &stateOf(QWidget *screen)
{
    ScreenState &state = gate().screens[screen];
    state.screen = screen;
    return state;
}

void beginBusy(QWidget *screen)
{
    Gate &g = gate();
    ScreenState &state = stateOf(screen);
    if (state.busy++ == 0) {
        ++g.busyScreens;
        state.busyPeriod = ++g.periods;
        showCoverLater(screen, state.busyPeriod);
    }
}

// The state goes once nothing of the screen is under way; a closing held meanwhile follows.
void forgetWhenIdle(QHash<const QWidget *, ScreenState>::iterator found)
{
    if (found->busy > 0 || found->waiting > 0)
        return;
    const bool closePending = found->closePending;
    const QPointer<QWidget> screen = found->screen;
    gate().screens.erase(found);
    if (closePending && screen)
        closeWhenFree(screen);
}

// Hands what was held for a busy screen to it once it is free, queued, so that the handler that
// made it busy has gone first. Through the gate again: a screen busy once more holds it again
// (what it typed then comes after this, in order).
void deliverHeld(const QPointer<QWidget> &dialog, const QPointer<QObject> &releaseReceiver,
                 const std::shared_ptr<QEvent> &release, const QList<ScreenGateDetail::HeldEvent> &typed)
{
    QMetaObject::invokeMethod(
        qApp,
        [dialog, releaseReceiver, release, typed] {
            if (releaseReceiver && release)
                QCoreApplication::sendEvent(releaseReceiver, release.get());
            ScreenGateDetail::deliverTyping(typed);
            // The dialog judges Esc itself (a dialog that ignores Esc stays); one closed
            // meanwhile is not told again.
            if (dialog && dialog->isVisible()) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(dialog, &esc);
            }
        },
        Qt::QueuedConnection);
}

void endBusy(const QWidget *key)
{
    Gate &g = gate();
    const auto found = g.screens.find(key);
    if (found == g.screens.end() || found->busy == 0 || --found->busy > 0)
        return;
    --g.busyScreens;
    if (found->cover) {
        found->cover->hide();
        found->cover->deleteLater();
        found->cover = nullptr;
    }
    // The typing of a busy period ends with it, cut or not: what is typed next is typed anew.
    QList<ScreenGateDetail::HeldEvent> typed = found->typing.takeHeld();
    if (found->escapeHeld || found->release || !typed.isEmpty()) {
        deliverHeld(found->escapeHeld ? found->screen : nullptr, found->releaseReceiver, found->release, typed);
        found->escapeHeld = false;
        found->release.reset();
        found->releaseReceiver = nullptr;
    }
    forgetWhenIdle(found);
}

void endWait(const QWidget *key)
{
    Gate &g = gate();
    const auto found = g.screens.find(key);
    if (found == g.screens.end())
        return;
    --found->waiting;
    forgetWhenIdle(found);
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

void installHooks()
{
    RemoteClientModule::setWaitHook({[]() -> void * { return new ScreenGate::CallScope; },
                                     [](void *scope) { delete static_cast<ScreenGate::CallScope *>(scope); }});
    RemoteCallGuard::setRefusalCheck(&ScreenGate::refusesClosedScreensCall);
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

// Input that reaches a busy screen is dropped, with three exceptions that are held for it: the
// release of a click whose press came before the screen became busy (a press that moved the
// focus, whose focus-out handler made the call), so that the click is completed once; what is
// typed into a box, given to it in order (ScreenGateDetail::TypingHold); and Esc of a dialog.
void dropBusyInput(QWidget *screen, QObject *receiver, QEvent *event)
{
    Gate &g = gate();
    ScreenState &state = g.screens[screen];
    if (state.typing.take(screen, state.cover, receiver, event))
        return;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (g.press.receiver == receiver && g.press.button == button) {
            // The press stays open until its release is delivered: held again if the screen is
            // busy again by then.
            if (!state.release) {
                state.releaseReceiver = receiver;
                state.release.reset(event->clone());
            }
        } else if (g.press.button == button) {
            g.press = {};
        }
        return;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && screen->isWindow() && qobject_cast<QDialog *>(screen))
        state.escapeHeld = true;
}

// Remembers the press whose release completes a click (see dropBusyInput).
void notePress(QObject *receiver, const QEvent *event)
{
    // The window system's mouse events reach the window first, which hands them on to a widget:
    // only the widget's count. The window's release would end the open press before the widget's
    // release, held for a busy screen, was seen to complete it.
    if (!receiver->isWidgetType())
        return;
    Gate &g = gate();
    if (isPress(event->type()))
        g.press = OpenPress{receiver, static_cast<const QMouseEvent *>(event)->button()};
    else if (event->type() == QEvent::MouseButtonRelease
             && g.press.button == static_cast<const QMouseEvent *>(event)->button())
        g.press = {};
}

bool notifyInput(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    bool decided = false;
    bool input = true;
    QWidget *screen = nullptr;
    if (gate().busyScreens > 0) {
        // Whose input this is gets decided only while some screen is busy, or when a call begins.
        decided = true;
        screen = inputScreen(receiver, input);
        if (input && ScreenGate::isBusy(screen)) {
            dropBusyInput(screen, receiver, event);
            return true;
        }
    }
    if (isPress(type) || type == QEvent::MouseButtonRelease)
        notePress(receiver, event);
    const FramePush frame(receiver, input, decided, screen);
    return qApp->QApplication::notify(receiver, event);
}

} // namespace

GatedApplication::GatedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    onGateThread = true;
    installHooks();
}

GatedApplication::~GatedApplication()
{
    RemoteCallGuard::setRefusalCheck(nullptr);
    RemoteClientModule::setWaitHook({});
    onGateThread = false;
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
    if (!g.enabled || !receiver)
        return QApplication::notify(receiver, event);
    const EventKind kind = kindOf(event);
    // Other threads' events (notify sees them too) pass untouched; the gate's state is the main thread's.
    if (kind == EventKind::Other || !onGateThread)
        return QApplication::notify(receiver, event);

    switch (kind) {
    case EventKind::Other:
        break;
    case EventKind::Input:
        return notifyInput(receiver, event);
    case EventKind::Close:
        // Held while a call of the screen waits, and while a handler of it is under way unless
        // that handler is the one closing it.
        if (QWidget *target = closingTarget(receiver); target && !target->property(CloseNeverHeldProperty).toBool()) {
            bool fromItself = false;
            if (!g.frames.isEmpty()) {
                decide(g.frames.last());
                fromItself = g.frames.last().key == target;
            }
            if ((ScreenGate::hasWaitingCall(target) || !fromItself) && holdClosing(target)) {
                event->ignore();
                return true;
            }
        }
        break;
    case EventKind::Dispatch: {
        const FramePush frame(receiver, false);
        return QApplication::notify(receiver, event);
    }
    }
    return QApplication::notify(receiver, event);
}

namespace {

// Kept in the set while the widget lives (destroyed comes before its memory is freed).
void remember(QSet<const QWidget *> &set, QWidget *widget)
{
    if (set.contains(widget))
        return;
    set.insert(widget);
    QObject::connect(widget, &QObject::destroyed, [&set, widget] { set.remove(widget); });
}

} // namespace

namespace ScreenGate {

void markScreen(QWidget *screen)
{
    remember(gate().marked, screen);
}

void setOptedOut(QWidget *widget, bool optedOut)
{
    if (optedOut)
        remember(gate().optedOut, widget);
    else
        gate().optedOut.remove(widget);
}

bool isOptedOut(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (gate().optedOut.contains(widget))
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
    if (g.busyScreens == 0)
        return false;
    const auto found = g.screens.constFind(screen);
    return found != g.screens.constEnd() && found->busy > 0;
}

bool hasWaitingCall(const QWidget *screen)
{
    const Gate &g = gate();
    const auto found = g.screens.constFind(screen);
    return found != g.screens.constEnd() && found->waiting > 0;
}

ActingFor::ActingFor(QWidget *screen)
{
    if (!screen || !onMainThread() || !gate().enabled || isOptedOut(screen))
        return;
    if (isBusy(screen)) {
        m_allowed = false;
        return;
    }
    pushFrame(nullptr, true, true, screen);
    m_pushed = true;
}

ActingFor::~ActingFor()
{
    if (m_pushed)
        popFrame();
}

ForTheProgram::ForTheProgram()
{
    if (!onMainThread() || !gate().enabled)
        return;
    // A dispatch of no screen: what runs in the scope acts for nobody's closed screen.
    pushFrame(nullptr, false, true);
    m_pushed = true;
}

ForTheProgram::~ForTheProgram()
{
    if (m_pushed)
        popFrame();
}

CallScope::CallScope()
{
    if (!onMainThread() || !gate().enabled)
        return;
    Gate &g = gate();
    if (!g.frames.isEmpty()) {
        Frame &top = g.frames.last();
        decide(top);
        if (QWidget *screen = screenOf(top)) {
            m_key = screen;
            // Busy from the first call of the input's handler until the handler returns, also
            // between its calls.
            if (top.input && !top.madeBusy) {
                top.madeBusy = true;
                beginBusy(screen);
            }
            ++stateOf(screen).waiting;
        }
    }
    // Whatever the nested loop dispatches during the call is attributed by its own frame, never
    // by the one that started this call.
    pushFrame(nullptr, false, true);
    g.frames.last().call = true;
    m_pushed = true;
}

CallScope::~CallScope()
{
    if (!m_pushed)
        return;
    popFrame();
    if (m_key)
        endWait(m_key);
}

void setEnabled(bool enabled)
{
    gate().enabled = enabled;
}

bool isEnabled()
{
    return gate().enabled;
}

bool actingForClosedScreen()
{
    return ScreenGateDetail::closedScreensDispatch() >= 0;
}

bool handlersUnderWay()
{
    // The dispatch being handled now is the innermost entry; a call is an entry of its own.
    return onMainThread() && gate().enabled && gate().frames.size() > 1;
}

void setClosingNeverHeld(QWidget *dialog)
{
    dialog->setProperty(CloseNeverHeldProperty, true);
}

} // namespace ScreenGate

namespace ScreenGateDetail {

bool gateOn()
{
    return onMainThread() && gate().enabled;
}

bool noDispatchUnderWay()
{
    return gate().frames.isEmpty();
}

qsizetype actingDispatch()
{
    // The innermost dispatch that is not a call's wait: code run inside a call, such as the
    // gateway's repeat of it, acts for the dispatch that made the call.
    const Gate &g = gate();
    for (qsizetype i = g.frames.size() - 1; i >= 0; --i) {
        if (!g.frames[i].call)
            return i;
    }
    return -1;
}

qsizetype closedScreensDispatch()
{
    if (!onMainThread())
        return -1;
    Gate &g = gate();
    if (!g.enabled || g.closing.isEmpty())
        return -1;
    const qsizetype acting = actingDispatch();
    if (acting < 0)
        return -1;
    Frame &frame = g.frames[acting];
    decide(frame);
    return frame.key && screenOf(frame) && g.closing.contains(frame.key) ? acting : -1;
}

} // namespace ScreenGateDetail
