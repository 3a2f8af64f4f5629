/*
 * Keeps a scroll area's content widget sized to the union of its shown children, so the head, grid
 * and footer can sit at absolute positions. The content widget is filtered, and every child added
 * to it gets the same filter; their moves, resizes, shows and hides refit the content. Resizing
 * the box recentres the grid, lines the head and footer up with it, and refits. Wheel and swipe
 * input drive the vertical bar directly.
 */
#include "TqvScrollBox.h"

#include "TBasePanel.h"
#include "TqvPanelGrid.h"

#include <QChildEvent>
#include <QGestureEvent>
#include <QScrollBar>
#include <QSwipeGesture>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

TqvScrollBox::TqvScrollBox(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    m_content->setObjectName(u"scrollBoxContent"_s);
    setWidget(m_content);
    // The content keeps its own size, which updateContentSize sets, instead of being stretched to
    // the viewport.
    setWidgetResizable(false);
    m_content->installEventFilter(this);
    // Swipes reach viewportEvent only because the viewport grabs this gesture.
    viewport()->grabGesture(Qt::SwipeGesture);
}

TqvScrollBox *TqvScrollBox::boxOf(const QWidget *grid)
{
    if (!grid || !grid->parentWidget())
        return nullptr;
    // Starts at the grandparent because the grid's parent must itself be a box's content widget.
    // The nearest box decides: if its content is not the grid's parent, the result is null and no
    // outer box is tried.
    for (QWidget *w = grid->parentWidget()->parentWidget(); w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<TqvScrollBox *>(w))
            return box->content() == grid->parentWidget() ? box : nullptr;
    }
    return nullptr;
}

TqvPanelGrid *TqvScrollBox::ItemsAppen()
{
    auto *grid = new TqvPanelGrid(m_content);
    grid->setObjectName(u"qvPanelGrid"_s + QString::number(++m_gridNumber));
    grid->setGeometry(0, 0, viewport()->width() - 10, viewport()->height() - 10);
    grid->SetColor(0xFFFFFF);
    grid->DEFAULTCOLOR = 0xFFFFFF;
    // Only the first grid created becomes PanelGrid; later grids are not centred by
    // arrangeChildren.
    if (!PanelGrid)
        PanelGrid = grid;
    grid->show();
    return grid;
}

QWidget *TqvScrollBox::ItemsAppenHead()
{
    auto *head = new TBasePanel(m_content);
    head->setObjectName(u"qvPanelHead"_s);
    head->setGeometry(0, 0, viewport()->width() - 10, 30);
    head->SetColor(0x008080);
    Head = head;
    head->show();
    return head;
}

QWidget *TqvScrollBox::ItemsAppenFooter()
{
    auto *footer = new TBasePanel(m_content);
    footer->setObjectName(u"qvPanelFooter"_s);
    footer->setGeometry(0, viewport()->height() - 30, viewport()->width() - 10, 30);
    footer->SetColor(0x008080);
    Footer = footer;
    footer->show();
    return footer;
}

void TqvScrollBox::arrangeChildren()
{
    const int boxWidth = viewport()->width();
    if (PanelGrid) {
        // Integer centring: a 400-wide viewport and a 390-wide grid give x 5; a grid wider than
        // the viewport gets a negative x.
        PanelGrid->move((boxWidth - PanelGrid->width()) / 2, PanelGrid->y());
        for (QWidget *panel : {Head.data(), Footer.data()}) {
            if (panel)
                panel->setGeometry(PanelGrid->x(), panel->y(), PanelGrid->width(), panel->height());
        }
    } else {
        for (QWidget *panel : {Head.data(), Footer.data()}) {
            if (panel)
                panel->move((boxWidth - panel->width()) / 2, panel->y());
        }
    }
    updateContentSize();
}

void TqvScrollBox::updateContentSize()
{
    QRect bounds;
    for (QObject *child : m_content->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isHidden())
            bounds = bounds.united(w->geometry());
    }
    // right()+1 and bottom()+1 turn the inclusive corner into a size. The content never shrinks
    // below the viewport, and with no shown children it takes the viewport's size.
    const QSize wanted(qMax(viewport()->width(), bounds.right() + 1), qMax(viewport()->height(), bounds.bottom() + 1));
    if (m_content->size() != wanted)
        m_content->resize(wanted);
}

bool TqvScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                w->installEventFilter(this);
        }
        return QScrollArea::eventFilter(watched, event);
    }
    if (watched->isWidgetType() && static_cast<QWidget *>(watched)->parentWidget() == m_content) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateContentSize();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TqvScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    arrangeChildren();
}

void TqvScrollBox::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    // angleDelta is in eighths of a degree, so one standard notch of 120 scrolls 120 pixels; a
    // positive delta moves toward the top.
    bar->setValue(bar->value() - event->angleDelta().y());
    event->accept();
}

bool TqvScrollBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *swipe = static_cast<QSwipeGesture *>(gestures->gesture(Qt::SwipeGesture))) {
            if (swipe->state() == Qt::GestureFinished) {
                if (swipe->verticalDirection() == QSwipeGesture::Up)
                    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
                else if (swipe->verticalDirection() == QSwipeGesture::Down)
                    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }
            gestures->accept(swipe);
            // The swipe is consumed in every state, so the scroll area's own handling never sees
            // it.
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}
