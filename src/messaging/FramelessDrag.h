#pragma once
// Moves a frameless window while the mouse drags one of its panels (the panel stands in for the
// title bar the window does not have).

#include <QPoint>

class QEvent;
class QWidget;

class FramelessDrag
{
public:
    // Follows an event of a dragging panel of window: a press takes hold, a move moves the window
    // with the mouse, a release lets go. Other events change nothing.
    void follow(QWidget *window, QEvent *event);

private:
    bool m_moving = false;
    QPoint m_downPoint; // the mouse's place against the window's corner when taken hold of
};
