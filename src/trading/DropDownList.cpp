#include "DropDownList.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QTimer>

DropDownList::DropDownList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void DropDownList::showPopup()
{
    m_aimed = false;
    QComboBox::showPopup();
    QWidget *popup = view() ? view()->window() : nullptr;
    if (popup && popup != window() && popup != m_popup) {
        if (m_popup)
            m_popup->removeEventFilter(this);
        m_popup = popup;
        popup->installEventFilter(this);
    }
}

void DropDownList::hidePopup()
{
    const bool wasShown = view() && view()->isVisible();
    QComboBox::hidePopup();
    // A click on an item closes the list before the item becomes current: say so once it has.
    if (wasShown) {
        QTimer::singleShot(0, this, [this] {
            focusWhereAimed();
            emit closedUp();
        });
    }
}

bool DropDownList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPoint global = press->globalPosition().toPoint();
        m_aimed = !m_popup->rect().contains(m_popup->mapFromGlobal(global));
        m_aimedAt = global;
    }
    return QComboBox::eventFilter(watched, event);
}

void DropDownList::focusWhereAimed()
{
    if (!m_aimed)
        return;
    m_aimed = false;
    QWidget *top = window();
    QWidget *target = top->childAt(top->mapFromGlobal(m_aimedAt));
    // The press on this list itself only closes it.
    if (!target || target == this || isAncestorOf(target))
        return;
    for (; target && target != top; target = target->parentWidget()) {
        if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus)) {
            target->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}
