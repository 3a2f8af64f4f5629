#include "ProcessExit.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
QMutex hooksMutex;
std::vector<std::function<void()>> &hooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}
DefaultProcessExitService &defaultService()
{
    static DefaultProcessExitService service;
    return service;
}
ProcessExitService *installed = nullptr;
} // namespace

void DefaultProcessExitService::halt(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Like a hard halt: no event processing, no destructors of widgets that may be mid-call.
    std::_Exit(code);
}

void DefaultProcessExitService::requestQuit(int code)
{
    // exit() also ends nested event loops, so a synchronous call that is waiting returns at once.
    QCoreApplication::exit(code);
    // exit() does nothing to a main loop that has not started yet: the queued one ends it once it runs.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

namespace ProcessExit {

ProcessExitService &service()
{
    return installed ? *installed : static_cast<ProcessExitService &>(defaultService());
}

void setService(ProcessExitService *service)
{
    installed = service;
}

void addBeforeExitHook(std::function<void()> hook)
{
    QMutexLocker lock(&hooksMutex);
    hooks().push_back(std::move(hook));
}

void runBeforeExitHooks()
{
    std::vector<std::function<void()>> copy;
    {
        QMutexLocker lock(&hooksMutex);
        copy = hooks();
    }
    for (const auto &hook : copy)
        hook();
}

void halt(int code)
{
    runBeforeExitHooks();
    service().halt(code);
}

void requestQuit(int code)
{
    runBeforeExitHooks();
    service().requestQuit(code);
}

} // namespace ProcessExit
