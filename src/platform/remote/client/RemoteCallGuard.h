#pragma once
// Process-wide "the application is quitting" switch for remote calls.
//
// Once beginQuitting() has been called (from any thread), no remote call starts any more, and
// every call that is waiting for its reply, on whichever thread, ends at once as cancelled.
// The switch never turns back in a running application; reset() exists for tests only.

#include <QtGlobal>

#include <functional>

class QObject;

class RemoteCallGuard
{
public:
    RemoteCallGuard() = delete;

    // Thread-safe. Sets the switch, then wakes every waiting call (each on its own thread).
    static void beginQuitting();
    // Thread-safe.
    static bool isQuitting();
    // Turns the switch off again. Tests only: lets one test program check quitting more than once.
    static void reset();

    // While a Refusal lives, no remote call starts on its thread: each ends at once as cancelled,
    // nothing sent. What runs while windows are taken down (a destructor, a signal a dying list
    // sends) must not reach the server. Nests.
    class Refusal
    {
    public:
        Refusal();
        ~Refusal();
        Refusal(const Refusal &) = delete;
        Refusal &operator=(const Refusal &) = delete;
    };
    // True when a call started now on this thread would be refused: quitting, a Refusal lives, or
    // the refusal check says so.
    static bool refusesCalls();
    // A further reason to refuse a call, asked on the calling thread as it starts (the busy-screen
    // gate refuses the calls of a screen whose closing is held). Set once by the program's
    // application object; nullptr removes it.
    static void setRefusalCheck(bool (*check)());

    // While a Waiter lives, beginQuitting() calls onQuit on the thread of context (queued, so
    // it runs when that thread's event loop next turns). The waiter must be destroyed before
    // context. Register first, then check isQuitting(): no wake-up can fall between the two.
    class Waiter
    {
    public:
        Waiter(QObject *context, std::function<void()> onQuit);
        ~Waiter();
        Waiter(const Waiter &) = delete;
        Waiter &operator=(const Waiter &) = delete;

    private:
        friend class RemoteCallGuard;
        QObject *m_context;
        std::function<void()> m_onQuit;
    };
};
