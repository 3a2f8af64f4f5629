/*
 * Moves a window with the mouse from a press to a release: m_downPoint keeps the press's offset
 * from window->pos(), and each move puts the window at the mouse minus that offset.
 */
#include "FramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

void FramelessDrag::follow(QWidget *window, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_moving = true;
        m_downPoint = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - window->pos();
        break;
    case QEvent::MouseMove:
        if (m_moving)
            window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_downPoint);
        break;
    case QEvent::MouseButtonRelease:
        m_moving = false;
        break;
    default:
        break;
    }
}
