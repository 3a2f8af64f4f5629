#pragma once
// Holds the first call of a route at the fake server while the test acts with real input, then
// lets it go: the way to see what a screen does while one of its calls waits.
//
//     HeldReply held(server, FakeRoute::business(u"GetEnquiryInputPriceSP"_s));
//     ASSERT_TRUE(held.run([&] { RealInput::click(form->btnAddPrice); },     // starts the call
//                          [&] { RealInput::click(form->btnAddPrice); }));   // while it is held
//
// start runs at once and must send the call (it returns only when the call's handler has
// returned); during runs inside the client's wait, once the server holds the call, and the call
// is released after it. Input is given through the widgets' real event path (RealInput, or QTest's
// mouseClick and keyClick): click() and slot calls bypass the busy-screen gate.

#include "FakePlatformServer.h"

#include <QPoint>
#include <Qt>

#include <functional>

class QWidget;
class TabbedWorkArea;

class HeldReply
{
public:
    HeldReply(FakePlatformServer &server, const FakeRoute &route);
    ~HeldReply();
    HeldReply(const HeldReply &) = delete;
    HeldReply &operator=(const HeldReply &) = delete;

    // True when the call came and was held, so that during ran while it waited. A call that never
    // came within the limit (start sent none) leaves during unrun; the hold is withdrawn.
    bool run(const std::function<void()> &start, const std::function<void()> &during);
    // True once the held call came to the server.
    bool arrived() const { return m_arrived; }

private:
    FakePlatformServer &m_server;
    FakeRoute m_route;
    bool m_arrived = false;
    bool m_released = false;
};

// Input through the widget's real event path (the events a user's mouse and keyboard make).
namespace RealInput {
// A left click in the middle of the widget (or at pos).
void click(QWidget *widget, QPoint pos = {});
void doubleClick(QWidget *widget, QPoint pos = {});
void key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text into the widget, key by key.
void type(QWidget *widget, const QString &text);
// A click on the close button of the work area's tab that shows the form.
void closeTabOf(TabbedWorkArea &area, const QWidget *form);
} // namespace RealInput
