/*
 * Holds the next call of one route at the fake server while a test acts. run queues a hold, and a
 * timer that fires every 5 ms inside the client's nested wait looks for the route's request count
 * to grow past its starting value. When it grows, the timer runs `during` and then releases the
 * call. A call that comes only after `start` has returned is released without `during`, and a call
 * that never comes has its hold withdrawn. RealInput sends clicks and keys through QTest to the
 * widgets.
 */
#include "HeldReply.h"

#include "platform/ui/TabbedWorkArea.h"

#include <QDeadlineTimer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// Long enough for a loaded machine; a call that never comes ends the hold.
constexpr std::chrono::seconds ArrivalLimit{10};

} // namespace

HeldReply::HeldReply(FakePlatformServer &server, const FakeRoute &route)
    : m_server(server)
    , m_route(route)
{
}

HeldReply::~HeldReply()
{
    // Lets go of a call that came but was never released, so that the server holds nothing after
    // this object is gone.
    if (m_arrived && !m_released)
        m_server.releaseHeld();
}

bool HeldReply::run(const std::function<void()> &start, const std::function<void()> &during)
{
    // The baseline, so that earlier calls of the same route do not count as the held one arriving.
    const qsizetype before = m_server.requests(m_route).size();
    m_server.queueHold(m_route);
    // Looks for the held call from inside the client's wait (a timer of the nested loop).
    QTimer watch;
    watch.setInterval(std::chrono::milliseconds(5));
    // Once this limit has passed, the timer stops, but `start` goes on; the hold stays queued
    // until it is withdrawn below.
    const QDeadlineTimer limit(ArrivalLimit);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (m_server.requests(m_route).size() > before) {
            watch.stop();
            m_arrived = true;
            if (during)
                during();
            m_released = true;
            m_server.releaseHeld();
        } else if (limit.hasExpired()) {
            watch.stop();
        }
    });
    watch.start();
    // When the client waits for its reply in a nested loop, the watch timer fires inside this
    // call.
    start();
    watch.stop();
    if (!m_arrived) {
        // The call may still come later (start sent it without waiting): release it then too.
        if (m_server.requests(m_route).size() > before) {
            m_arrived = true;
            m_released = true;
            m_server.releaseHeld();
            return false;
        }
        // The hold is withdrawn so that it cannot catch a later call of the route.
        m_server.withdrawHolds(m_route);
    }
    return m_arrived;
}

namespace RealInput {

void click(QWidget *widget, QPoint pos)
{
    // A null pos means the center, so an explicit QPoint(0, 0) also clicks the center.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
}

void doubleClick(QWidget *widget, QPoint pos)
{
    const QPoint at = pos.isNull() ? widget->rect().center() : pos;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    // A single click comes first, then the double click, at the same point.
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

void type(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
}

void closeTabOf(TabbedWorkArea &area, const QWidget *form)
{
    auto *tabs = area.findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    for (int index = 0; index < tabs->count(); ++index) {
        // The first tab whose text equals the form's window title is the one closed.
        if (tabs->tabText(index) == form->windowTitle()) {
            QWidget *closeButton = tabs->tabButton(index, QTabBar::RightSide);
            ASSERT_NE(closeButton, nullptr);
            click(closeButton);
            return;
        }
    }
    // A non-fatal failure: the test goes on.
    ADD_FAILURE() << "no tab for " << form->windowTitle().toStdString();
}

} // namespace RealInput
