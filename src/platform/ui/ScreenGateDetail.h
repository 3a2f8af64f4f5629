#pragma once
// Parts of the busy-screen gate (ScreenGate.h) kept in files of their own. For the gate only.

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QtGlobal>

#include <memory>

class QEvent;
class QObject;
class QWidget;

namespace ScreenGateDetail {

// ScreenGateInput.cpp: what is typed into a busy screen is held, in order, and given to its boxes
// once it is free: text, the keys that edit or move in it or shape it (Shift, Caps Lock), with
// their releases, and clicks into the box that has the focus. A key or press that may move the
// focus or run a command cuts it: what is typed after it is dropped.
struct HeldEvent
{
    QPointer<QObject> receiver;
    std::shared_ptr<QEvent> event;
};

class TypingHold
{
public:
    // Input to the busy screen: true when it was taken as typing (held, or dropped as typing
    // that was cut off); false when the gate judges it further. cover is the screen's busy cover.
    bool take(QWidget *screen, const QWidget *cover, QObject *receiver, QEvent *event);
    // What was held, in order; the hold starts anew (a busy period ended).
    QList<HeldEvent> takeHeld();
    bool isEmpty() const { return m_held.isEmpty(); }

private:
    struct KeyDown
    {
        QPointer<QObject> receiver;
        int key = 0;
    };
    bool takeMouse(QWidget *screen, const QWidget *cover, QObject *receiver, QEvent *event);
    void hold(QObject *receiver, std::shared_ptr<QEvent> event);

    QList<HeldEvent> m_held;
    // Keys whose press was held: their releases are held too, also after a cut.
    QList<KeyDown> m_keysDown;
    // A click into the focused box whose press was held, until its release.
    QPointer<QWidget> m_clickTarget;
    Qt::MouseButton m_clickButton = Qt::NoButton;
    QPointF m_clickAt;
    bool m_cut = false;
};

// Gives the held input to its boxes in order. A key that moved the focus once given acted: the
// presses and text after it are not given (only releases, which close what was given).
void deliverTyping(const QList<HeldEvent> &held);
// The transparent cover that shows the busy cursor over the screen, leaving the opted-out parts
// in it uncovered.
QWidget *makeBusyCover(QWidget *screen, const QSet<const QWidget *> &optedOut);

// ScreenGateReturn.cpp: the stack of dispatches has emptied; what waited for it is queued.
void afterHandlersReturned();

// ScreenGate.cpp: the gate is on and this is its thread; no dispatch is under way.
bool gateOn();
bool noDispatchUnderWay();
// ScreenGate.cpp: where on the stack of dispatches the one whose code runs now is (-1: none); the
// same, when it is a handler of a screen whose closing is held (-1 otherwise).
qsizetype actingDispatch();
qsizetype closedScreensDispatch();

} // namespace ScreenGateDetail
