#pragma once
// Parts of the busy-screen gate (ScreenGate.h) kept in files of their own. For the gate only.

#include <QSet>
#include <QtGlobal>

class QEvent;
class QObject;
class QWidget;

namespace ScreenGateDetail {

// ScreenGateInput.cpp: what typing into a busy screen is held, and what cuts it off.
// Typing in a text box: text (input-method text too), and the keys that edit it or move in it.
bool isTyping(const QObject *receiver, const QEvent *event);
// A press or key that is not typing: the text typed after it was meant for where it led.
bool cutsTyping(const QEvent *event);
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
