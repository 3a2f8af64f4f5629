#pragma once
// The one way the program ends itself. Tests install a recorder instead of ending the test process.

#include <functional>

class ProcessExitService
{
public:
    virtual ~ProcessExitService() = default;
    // Ends the process at once with this code. Only a recording service returns, so callers
    // return straight after calling it.
    virtual void halt(int code) = 0;
    // Asks the application's event loops to end; the process then leaves main() with this code.
    virtual void requestQuit(int code) = 0;
};

// The real service: halt ends the process immediately, requestQuit ends every running event loop.
class DefaultProcessExitService : public ProcessExitService
{
public:
    void halt(int code) override;
    void requestQuit(int code) override;
};

namespace ProcessExit {
// The service in use; the default one unless a test installed another.
ProcessExitService &service();
// Installs a service (nullptr restores the default). The caller keeps ownership.
void setService(ProcessExitService *service);

// Hooks run before an exit is requested or a halt is made, e.g. to refuse further remote calls.
// They run in the order added and must not throw.
void addBeforeExitHook(std::function<void()> hook);
void runBeforeExitHooks();

// Runs the hooks, then halts through the service in use.
void halt(int code);
// Runs the hooks, then asks the application to quit through the service in use.
void requestQuit(int code);
} // namespace ProcessExit
