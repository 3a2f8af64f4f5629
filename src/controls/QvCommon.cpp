/*
 * Paints border lines and passes Qt mouse and context-menu events on to the optional handlers of a
 * QvControlEvents. Every helper skips a handler that is empty.
 */
#include "QvCommon.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace QvPaint {

void borderLines(QPainter &painter, QSize size, TBorderLine lines, int width, BgrColor color)
{
    if (!lines)
        return;
    // A width of 0 or less still draws 1-pixel lines. Lines that meet share their corner pixels.
    const int w = qMax(1, width);
    const int W = size.width();
    const int H = size.height();
    const QColor c = qvColor(color);
    // Filled rectangles rather than pen strokes: a pen of width w would straddle the line and
    // include its end point, while these lines cover exactly w pixels inside the control.
    if (lines & blTop)
        painter.fillRect(QRect(0, 0, W, w), c);
    if (lines & blLeft)
        painter.fillRect(QRect(0, 0, w, H), c);
    // With W = 100 and w = 2, the right line covers x = 98 and 99.
    if (lines & blRight)
        painter.fillRect(QRect(W - w, 0, w, H), c);
    if (lines & blBottom)
        painter.fillRect(QRect(0, H - w, W, w), c);
}

} // namespace QvPaint

namespace QvDispatch {

void mouseDown(QObject *sender, const QvControlEvents &events, const QMouseEvent *event)
{
    if (events.OnMouseDown)
        events.OnMouseDown(sender, event->button(), event->modifiers(), event->position().toPoint());
}

void mouseUp(QObject *sender, const QvControlEvents &events, const QMouseEvent *event)
{
    if (events.OnMouseUp)
        events.OnMouseUp(sender, event->button(), event->modifiers(), event->position().toPoint());
}

void mouseMove(QObject *sender, const QvControlEvents &events, const QMouseEvent *event)
{
    if (events.OnMouseMove)
        events.OnMouseMove(sender, event->modifiers(), event->position().toPoint());
}

void notify(QObject *sender, const QvNotifyEvent &handler)
{
    if (handler)
        handler(sender);
}

void contextMenu(QWidget *sender, const QvControlEvents &events, QContextMenuEvent *event)
{
    bool handled = false;
    if (events.OnContextPopup)
        events.OnContextPopup(sender, event->pos(), handled);
    // A menu that has been deleted reads as null through QPointer and is skipped.
    if (!handled && events.PopupMenu) {
        events.PopupMenu->popup(event->globalPos());
        handled = true;
    }
    // An event left unaccepted goes on to the parent widget, since Qt passes ignored context-menu
    // events on.
    event->setAccepted(handled);
}

} // namespace QvDispatch
