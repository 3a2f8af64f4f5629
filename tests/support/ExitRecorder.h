#pragma once
// Records how the program asked to end, instead of ending the test process.

#include "platform/system/ProcessExit.h"

#include <QList>

class ExitRecorder : public ProcessExitService
{
public:
    enum class Kind { Halt, Quit };
    struct Exit
    {
        Kind kind;
        int code;
    };

    // Installs itself as the process-exit service for its lifetime.
    ExitRecorder();
    ~ExitRecorder() override;

    void halt(int code) override;
    void requestQuit(int code) override;

    // requestQuit also ends the running event loops, as the program's own exit does (by default
    // the loops go on, and only the last window's closing ends the main loop).
    void setEndsLoops(bool endsLoops) { m_endsLoops = endsLoops; }

    const QList<Exit> &exits() const { return m_exits; }
    bool ended() const { return !m_exits.isEmpty(); }
    // The code of the first exit, or -1 when none was asked for.
    int firstCode() const { return m_exits.isEmpty() ? -1 : m_exits.first().code; }

private:
    QList<Exit> m_exits;
    bool m_endsLoops = false;
};
