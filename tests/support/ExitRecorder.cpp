#include "ExitRecorder.h"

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
}
