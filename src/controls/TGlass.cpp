/*
 * Overlay widget that sits 2 pixels beyond each side of its control and edits the control with the
 * mouse. A press selects the overlay and clears the rest of the chain unless it was already
 * selected. Dragging the body moves every selected overlay of the chain, dragging a grip resizes
 * this one, and each move puts the control back under its overlay with placeControl. Release snaps
 * selected tops to the panel's 24-pixel rows, a double click opens the property dialog, and Delete
 * is handed to the panel.
 */
#include "TGlass.h"

#include "TDesginPanel.h"
#include "TFrmDesignInfo.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

TGlass::TGlass(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"DPanel"_s + QString::number(quintptr(this), 16));
    setToolTip(u"双击进入设置窗口"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QRect TGlass::overlayRectFor(const QRect &control)
{
    // A control at 10,26 sized 100 by 20 gives an overlay at 8,26 sized 104 by 20, and
    // controlRectFor turns it back.
    return QRect(control.x() - 2, control.y(), control.width() + 4, control.height());
}

QRect TGlass::controlRectFor(const QRect &overlay)
{
    return QRect(overlay.x() + 2, overlay.y(), overlay.width() - 4, overlay.height());
}

void TGlass::followControl()
{
    if (CTL)
        setGeometry(overlayRectFor(CTL->geometry()));
}

void TGlass::placeControl()
{
    if (CTL)
        CTL->setGeometry(controlRectFor(geometry()));
}

QRect TGlass::leftGrip() const
{
    // The grips are 6 by 6 circles at the vertical middle, against the left and right edges.
    return QRect(0, height() / 2 - 3, 6, 6);
}

QRect TGlass::rightGrip() const
{
    return QRect(width() - 6, height() / 2 - 3, 6, 6);
}

QList<TGlass *> TGlass::chain() const
{
    QList<TGlass *> list;
    // The walk starts from FirstPanel, or from this overlay when it has none, and follows
    // NextPanel.
    TGlass *glass = FirstPanel ? FirstPanel.data() : const_cast<TGlass *>(this);
    // A chain never holds more overlays than the parent has children: stops a damaged chain.
    const qsizetype limit = parentWidget() ? parentWidget()->children().size() : 1;
    while (glass && list.size() < limit) {
        list << glass;
        glass = glass->NextPanel;
    }
    return list;
}

void TGlass::setSelected(bool selected)
{
    IsFocus = selected;
    update();
}

void TGlass::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(IsFocus ? QColor(Qt::red) : QColor(Qt::blue));
    painter.drawEllipse(leftGrip());
    painter.drawEllipse(rightGrip());
}

void TGlass::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Pressing an overlay that is already selected keeps the multi-selection, so the whole
    // selection moves together.
    if (!IsFocus) {
        for (TGlass *glass : chain())
            glass->setSelected(false);
    }
    setSelected(true);
    setFocus();
    m_press = event->position().toPoint();
    CanMove = true;
    if (rightGrip().contains(m_press))
        movetype = ResizeRight;
    else if (leftGrip().contains(m_press))
        movetype = ResizeLeft;
    else
        movetype = MoveWhole;
}

void TGlass::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    setCursor(leftGrip().contains(at) || rightGrip().contains(at) ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (!CanMove || !(event->buttons() & Qt::LeftButton))
        return;
    if (movetype == ResizeRight) {
        // The width follows the cursor, so a cursor at x 94 gives width 100; it never goes below
        // 6.
        resize(qMax(MinimumSize, at.x() + 6), qMax(MinimumSize, height()));
        placeControl();
    } else if (movetype == ResizeLeft) {
        const int right = x() + width();
        // The right edge stays fixed while the left edge follows the drag, never closer than 6
        // pixels to the right edge.
        const int left = qMin(x() + at.x() - m_press.x(), right - MinimumSize);
        setGeometry(left, y(), right - left, qMax(MinimumSize, height()));
        placeControl();
    } else {
        // The press point is in this overlay's coordinates and the overlay moves by the offset, so
        // each event adds only the movement since the previous one.
        const QPoint offset = at - m_press;
        for (TGlass *glass : chain()) {
            if (glass->IsFocus) {
                glass->move(glass->pos() + offset);
                glass->placeControl();
            }
        }
    }
}

void TGlass::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    CanMove = false;
    movetype = MoveWhole;
    if (!qobject_cast<TDesginPanel *>(parentWidget()))
        return;
    for (TGlass *glass : chain()) {
        if (glass->IsFocus) {
            // Integer division snaps the top to its row's start plus 2, so a top of 37 becomes 26.
            glass->move(glass->x(), glass->y() / 24 * 24 + 2);
            glass->placeControl();
        }
    }
}

void TGlass::mouseDoubleClickEvent(QMouseEvent *event)
{
    CanMove = false;
    movetype = MoveWhole;
    auto *dialog = new TFrmDesignInfo(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Placed by ShowInfo once it has the size of this control's kind.
    dialog->PlaceAbove(event->globalPosition().toPoint());
    // ShowInfo does not use its last argument.
    dialog->ShowInfo(CtlType, CTL, this, u"00000001"_s);
    // An edit box has nothing to set: the dialog is never shown, so it would never close either.
    if (!dialog->isVisible())
        delete dialog;
}

void TGlass::leaveEvent(QEvent *event)
{
    // Leaving the overlay ends the drag until the next press.
    CanMove = false;
    QWidget::leaveEvent(event);
}

void TGlass::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        if (auto *panel = qobject_cast<TDesginPanel *>(parentWidget())) {
            panel->DeleteCtl();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TGlass::moveEvent(QMoveEvent *event)
{
    // Repaints the grips at the new position.
    update();
    QWidget::moveEvent(event);
}
