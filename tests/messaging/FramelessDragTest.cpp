// Dragging a frameless window by one of its panels.

#include "messaging/FramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void send(FramelessDrag &drag, QWidget &window, QEvent::Type type, QPoint global)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(5, 5), QPointF(global), button, held, Qt::NoModifier);
    drag.follow(&window, &event);
}

} // namespace

TEST(FramelessDragTest, TheWindowFollowsTheMouseOnlyWhileHeld)
{
    QWidget window;
    window.move(100, 200);
    FramelessDrag drag;

    // A move before any press leaves the window where it is.
    send(drag, window, QEvent::MouseMove, QPoint(400, 400));
    EXPECT_EQ(window.pos(), QPoint(100, 200));

    // Taken hold of 30 right and 10 down of its corner, it keeps that offset to the mouse.
    send(drag, window, QEvent::MouseButtonPress, QPoint(130, 210));
    send(drag, window, QEvent::MouseMove, QPoint(180, 260));
    EXPECT_EQ(window.pos(), QPoint(150, 250));
    send(drag, window, QEvent::MouseMove, QPoint(100, 100));
    EXPECT_EQ(window.pos(), QPoint(70, 90));

    // Let go, the mouse moves on alone.
    send(drag, window, QEvent::MouseButtonRelease, QPoint(100, 100));
    send(drag, window, QEvent::MouseMove, QPoint(500, 500));
    EXPECT_EQ(window.pos(), QPoint(70, 90));

    // A new hold starts from where the window is now.
    send(drag, window, QEvent::MouseButtonPress, QPoint(70, 90));
    send(drag, window, QEvent::MouseMove, QPoint(75, 95));
    EXPECT_EQ(window.pos(), QPoint(75, 95));
}
