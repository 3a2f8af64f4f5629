#include "DropDownList.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

DropDownList::DropDownList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Emitted before the closing is told (that waits for the item to become current).
    connect(this, &QComboBox::activated, this, [this] { m_chosen = true; });
}

void DropDownList::showPopup()
{
    m_aimed = false;
    m_chosen = false;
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
            const bool chosen = std::exchange(m_chosen, false);
            focusWhereAimed();
            emit closedUp(chosen);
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
