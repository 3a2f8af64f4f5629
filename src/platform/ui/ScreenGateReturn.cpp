#include "ScreenGate.h"
#include "ScreenGateDetail.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace {

// What waits for every handler under way to return (whenHandlersReturned).
struct AfterReturn
{
    QPointer<QObject> context;
    std::function<void()> action;
};

QList<AfterReturn> &waitingForReturn()
{
    static QList<AfterReturn> list;
    return list;
}

} // namespace

namespace ScreenGateDetail {

// The stack of dispatches has emptied: what waited for it runs, queued, each checked again when it
// runs (a handler may be under way again by then, in whose loop the queued call came).
void afterHandlersReturned()
{
    if (waitingForReturn().isEmpty())
        return;
    const QList<AfterReturn> due = std::exchange(waitingForReturn(), {});
    for (const AfterReturn &entry : due) {
        if (!entry.context)
            continue;
        QMetaObject::invokeMethod(
            entry.context.data(),
            [entry] {
                if (ScreenGate::handlersUnderWay())
                    waitingForReturn().append(entry);
                else
                    entry.action();
            },
            Qt::QueuedConnection);
    }
}

} // namespace ScreenGateDetail

namespace ScreenGate {

void whenHandlersReturned(QObject *context, std::function<void()> action)
{
    if (!ScreenGateDetail::gateOn()) {
        QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
        return;
    }
    waitingForReturn().append({context, std::move(action)});
    if (ScreenGateDetail::noDispatchUnderWay())
        ScreenGateDetail::afterHandlersReturned();
}

} // namespace ScreenGate
