#include "platform/remote/client/RemoteCallGuard.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> quitting{false};
// Refusal scopes open on this thread.
thread_local int refusals = 0;
std::atomic<bool (*)()> refusalCheck{nullptr};

struct Registry
{
    QMutex mutex;
    QList<RemoteCallGuard::Waiter *> waiters;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void RemoteCallGuard::beginQuitting()
{
    // The flag goes first: a waiter that registers after the loop below still sees it.
    quitting.store(true);
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    for (Waiter *waiter : std::as_const(reg.waiters)) {
        // Queued to the waiter's thread. The waiter is still registered (we hold the lock), so its
        // context is alive; if the context dies before the event runs, Qt drops the event.
        QMetaObject::invokeMethod(waiter->m_context, waiter->m_onQuit, Qt::QueuedConnection);
    }
}

bool RemoteCallGuard::isQuitting()
{
    return quitting.load();
}

void RemoteCallGuard::reset()
{
    quitting.store(false);
}

RemoteCallGuard::Refusal::Refusal()
{
    ++refusals;
}

RemoteCallGuard::Refusal::~Refusal()
{
    --refusals;
}

bool RemoteCallGuard::refusesCalls()
{
    if (refusals > 0 || quitting.load())
        return true;
    bool (*check)() = refusalCheck.load();
    return check && check();
}

void RemoteCallGuard::setRefusalCheck(bool (*check)())
{
    refusalCheck.store(check);
}

RemoteCallGuard::Waiter::Waiter(QObject *context, std::function<void()> onQuit)
    : m_context(context)
    , m_onQuit(std::move(onQuit))
{
    Q_ASSERT(m_context);
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    reg.waiters.append(this);
}

RemoteCallGuard::Waiter::~Waiter()
{
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    reg.waiters.removeOne(this);
}
