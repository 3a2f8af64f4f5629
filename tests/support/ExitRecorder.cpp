/*
 * Records each halt and quit request in order while installed as the process-exit service, from
 * construction to destruction. A quit request can also end the running event loops.
 */
#include "ExitRecorder.h"

#include <QCoreApplication>

ExitRecorder::ExitRecorder()
{
    ProcessExit::setService(this);
}

ExitRecorder::~ExitRecorder()
{
    ProcessExit::setService(nullptr);
}

void ExitRecorder::halt(int code)
{
    m_exits.append({Kind::Halt, code});
}

void ExitRecorder::requestQuit(int code)
{
    m_exits.append({Kind::Quit, code});
    if (m_endsLoops)
        QCoreApplication::exit(code);
}
