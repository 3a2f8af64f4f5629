/*
 * Calls the handler on each key release that reaches the watched object and passes every event on,
 * consuming none.
 */
#include "KeyReleaseFilter.h"

#include <QEvent>

KeyReleaseFilter::KeyReleaseFilter(QObject *parent, std::function<void()> handler)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

bool KeyReleaseFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease)
        m_handler();
    return QObject::eventFilter(watched, event);
}
