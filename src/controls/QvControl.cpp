/*
 * Base of the panel controls. Qt's mouse events are turned into virtual hooks whose defaults call
 * the handlers in events, so a subclass that overrides a hook calls the base to keep the handlers.
 * A click is a left press followed by a left release inside the control, and m_clickPending
 * carries it between the two. event() counts how deeply control events are nested, for
 * handlingDepth.
 */
#include "QvControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// One counter for all controls. A handler that sends an event to another control raises it to 2
// until that inner event returns.
int handlerDepth = 0;
}

int QvControl::handlingDepth()
{
    return handlerDepth;
}

bool QvControl::event(QEvent *event)
{
    // The guard lowers the count on every way out of QWidget::event, including an exception.
    struct DepthGuard
    {
        DepthGuard() { ++handlerDepth; }
        ~DepthGuard() { --handlerDepth; }
    } guard;
    return QWidget::event(event);
}

QvControl::QvControl(QWidget *parent)
    : QWidget(parent)
{
    // Mouse moves are reported without a pressed button too.
    setMouseTracking(true);
}

void QvControl::SetColor(BgrColor color)
{
    m_color = color;
    update();
}

void QvControl::SetCaption(const QString &caption)
{
    m_caption = caption;
    // The caption is stored before captionChanged runs, so a label that fits its size reads the
    // new text.
    captionChanged();
    update();
}

void QvControl::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: AlignLeft | AlignTop keeps AlignLeft. A vertical-only value
    // leaves nothing, which drawCaption paints centred.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void QvControl::SetFontColor(BgrColor color)
{
    m_fontColor = color;
    update();
}

QColor QvControl::paintColor() const
{
    return qvColor(m_color);
}

void QvControl::drawCaption(QPainter &painter, const QRect &rect) const
{
    if (m_caption.isEmpty())
        return;
    painter.setPen(qvColor(m_fontColor));
    painter.setFont(font());
    const Qt::Alignment horizontal = m_alignment ? m_alignment : Qt::AlignHCenter;
    painter.drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), m_caption);
}

void QvControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paintColor());
    drawCaption(painter, rect());
}

void QvControl::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    if (events.OnMouseDown)
        events.OnMouseDown(this, button, shift, pos);
}

void QvControl::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    if (events.OnMouseUp)
        events.OnMouseUp(this, button, shift, pos);
}

void QvControl::MouseMove(Qt::KeyboardModifiers shift, QPoint pos)
{
    if (events.OnMouseMove)
        events.OnMouseMove(this, shift, pos);
}

void QvControl::Click()
{
    QvDispatch::notify(this, events.OnClick);
}

void QvControl::DblClick()
{
    QvDispatch::notify(this, events.OnDblClick);
}

void QvControl::MouseEnter()
{
    QvDispatch::notify(this, events.OnMouseEnter);
}

void QvControl::MouseLeave()
{
    QvDispatch::notify(this, events.OnMouseLeave);
}

void QvControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_clickPending = true;
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void QvControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A release outside the control clears the pending click without raising it.
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        if (rect().contains(pos)) {
            // A click handler may free the control (a screen that rebuilds its list).
            const QPointer<QvControl> self(this);
            Click();
            // If the click handler freed the control, MouseUp is skipped so that no member of the
            // freed object is touched.
            if (!self)
                return;
        }
    }
    MouseUp(event->button(), event->modifiers(), pos);
}

void QvControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click raises no click of its own on release.
    m_clickPending = false;
    if (event->button() == Qt::LeftButton) {
        const QPointer<QvControl> self(this);
        DblClick();
        if (!self)
            return;
    }
    // The double click still reaches MouseDown, so press handlers see both presses.
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void QvControl::mouseMoveEvent(QMouseEvent *event)
{
    MouseMove(event->modifiers(), event->position().toPoint());
}

void QvControl::enterEvent(QEnterEvent *)
{
    MouseEnter();
}

void QvControl::leaveEvent(QEvent *)
{
    MouseLeave();
}

void QvControl::contextMenuEvent(QContextMenuEvent *event)
{
    QvDispatch::contextMenu(this, events, event);
}
