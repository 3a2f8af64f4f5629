#pragma once
// A screen does one thing at a time.
//
// From the first remote call that the user's input on a screen starts (the main thread waits for
// its reply in a nested event loop, which keeps handling events) until that input's handler has
// returned, that screen is busy, also between the handler's calls: input to it is dropped, not
// postponed (a postponed second press would run after the first call and write twice). Mouse
// presses, releases, double clicks and moves with a button held (drags), keys, the wheel, context
// menus, drops and the screen's own shortcuts are dropped; commands that reach the screen from
// outside (the ribbon, the home tiles, the main window) ask ActingFor first. Everything else goes
// on: painting, timers, the progress window, dialogs and message boxes opened during the call,
// other screens and windows. After BusyCursorDelay the busy screen shows a busy cursor over itself
// only, until it is free.
//
// Three things are held for a busy screen instead, and given to it once it is free, in the order
// they came: the release of a click whose press was delivered before the screen became busy (the
// press moved the focus and a focus-out handler made the call), so that the click is completed
// once; what is typed into a text box of it as a keyboard sends it (text and input-method text,
// Shift and Caps Lock, Backspace, Delete and the keys that move in the text, each key's release,
// a click into the box that has the focus), so that it ends up in the box as on a free screen;
// and Esc of a dialog, which the dialog then judges itself (one that ignores Esc stays open). Keys
// that press a button or run a command (Enter in a box of one line, Space on a button, Tab,
// anything with Ctrl or Alt, shortcuts) stay dropped, and so does the text typed after such a key
// or a press elsewhere: it was meant for where that input would have led.
//
// Closing a screen while a call it started waits (tab close, window close) is held and carried out
// once control is back in the event loop the screen's handler was called from, so that no handler
// goes on in a freed screen. Calls started by timers and queued calls of a screen do not make it
// busy, but hold its closing the same way. From the moment its closing is held the user is done
// with the screen: its handlers, as they go on, send nothing (their calls are refused), ask nothing
// and open nothing (message boxes, modal forms and file dialogs answer as cancelled, unseen); only
// the notice of a write that went through is sent (NoticeOfAWrite).
// A window that holds screens but is not one (the main window) holds its own closing the same way,
// through handlersUnderWay and whenHandlersReturned.
//
// What a "screen" is: the outermost widget marked with markScreen (every TFrmBase) on the way from
// the widget that gets the input up to its window; failing that, a dialog window itself. Which
// screen started a call: the screen of the input event (or timer, or queued call) being dispatched
// when the call begins, as GatedApplication::notify sees it. It is decided only when needed (a call
// begins, something is dispatched on top of it, input arrives while some screen is busy), so
// that events that start no call cost next to nothing.
//
// A screen or a part of one that must take input during its own calls (the chat window, type-ahead
// boxes) opts out with setOptedOut: input there never makes anything busy and is never dropped;
// that code guards itself against a second press and against late replies.

#include <QApplication>
#include <QPointer>

#include <chrono>
#include <functional>

class QWidget;

// The program's QApplication: every event of the main thread passes the gate. The program and
// the widget tests make this one instead of a plain QApplication.
class GatedApplication : public QApplication
{
public:
    GatedApplication(int &argc, char **argv);
    ~GatedApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

namespace ScreenGate {

// How long a busy screen waits before it shows the busy cursor.
inline constexpr std::chrono::milliseconds BusyCursorDelay{300};
// The objectName of the transparent cover that carries the busy cursor over a busy screen.
inline constexpr char16_t BusyCoverName[] = u"screenGateBusyCover";

// Makes the widget a screen (TFrmBase does this for every form).
void markScreen(QWidget *screen);
// Takes the widget and everything in it out of the gate (see above).
void setOptedOut(QWidget *widget, bool optedOut = true);
bool isOptedOut(const QWidget *widget);

// The screen the object belongs to (a widget, or an object owned by one), or nullptr; nullptr too
// for anything inside an opted-out widget.
QWidget *screenOf(QObject *object);
// The screen the object is part of, opted out or not: whose closing a handler there belongs to.
QWidget *owningScreen(QObject *object);
// True while a call started by input on this screen waits.
bool isBusy(const QWidget *screen);
// True while any call this screen's handlers started waits (closing it is then held).
bool hasWaitingCall(const QWidget *screen);
// True while the code running now is a handler of a screen whose closing is held: it is to send,
// ask and open nothing more. The message-box, modal-form and file-dialog services ask it.
bool actingForClosedScreen();
// True while a call made now is to be refused for a closed screen: actingForClosedScreen, outside a
// NoticeOfAWrite of that handler. The remote calls ask it (RemoteCallGuard::refusesCalls).
bool refusesClosedScreensCall();

// Input that reaches a screen from outside it (a ribbon command, a home tile, a main-window
// command): when the screen is busy, allowed() is false and the caller does nothing; otherwise
// calls started while the scope lives make the screen busy, as its own input would.
class ActingFor
{
public:
    explicit ActingFor(QWidget *screen);
    ~ActingFor();
    ActingFor(const ActingFor &) = delete;
    ActingFor &operator=(const ActingFor &) = delete;
    bool allowed() const { return m_allowed; }

private:
    bool m_allowed = true;
    bool m_pushed = false;
};

// Code that acts for the program, not for the screen whose handler runs it (the session's renewal
// and the network-failure dialog a call of that handler leads to, which every screen needs): while
// the scope lives, the closing of that screen does not refuse its calls nor answer its dialogs.
class ForTheProgram
{
public:
    ForTheProgram();
    ~ForTheProgram();
    ForTheProgram(const ForTheProgram &) = delete;
    ForTheProgram &operator=(const ForTheProgram &) = delete;

private:
    bool m_pushed = false;
};

// What a write that went through sends with it (the notice to the user it concerns): while the
// scope lives, the calls of the handler that opened it are sent even when its screen was closed
// meanwhile, since the write they belong to stands. What the handler would ask or open (message
// boxes, modal forms, file dialogs) still answers unseen.
class NoticeOfAWrite
{
public:
    NoticeOfAWrite();
    ~NoticeOfAWrite();
    NoticeOfAWrite(const NoticeOfAWrite &) = delete;
    NoticeOfAWrite &operator=(const NoticeOfAWrite &) = delete;

private:
    qsizetype m_frame = -1;
};

// Opened around every remote call of the main thread (the gateway's calls and the wait of the HTTP
// client): marks the screen whose input, timer or queued call is being handled. Nests; cheap when
// no screen is involved. Does nothing on other threads.
class CallScope
{
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    const QWidget *m_key = nullptr; // the screen's state is found by it even if the screen went
    bool m_pushed = false;
};

// Switches the gate off and on (on by default). Tests switch it off to show what it prevents.
void setEnabled(bool enabled);
bool isEnabled();

// --- Windows taken down while handlers are under way

// True while a handler is under way beneath the dispatch being handled now: a call waits, or a
// handler waits in a loop of its own (a dialog, a message box). A window that holds screens but is
// not one (the main window) must not go then: the handler would return into a freed screen.
bool handlersUnderWay();
// Runs action, queued in context's name, once no handler is under way any more (the stack of
// dispatches has returned to the event loop); nothing when context has gone by then.
void whenHandlersReturned(QObject *context, std::function<void()> action);

// A dialog that its caller shows in a loop of its own and frees only after that loop: closing it
// frees nothing a handler runs in, so its closing is never held, also while its call waits (the
// log-in dialog, which the user may leave while the log-in waits).
void setClosingNeverHeld(QWidget *dialog);

} // namespace ScreenGate
