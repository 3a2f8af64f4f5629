#include "platform/system/ProcessExit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingExit : public ProcessExitService
{
public:
    explicit RecordingExit(std::vector<std::string> &log)
        : m_log(log)
    {
    }
    void halt(int code) override { m_log.push_back("halt " + std::to_string(code)); }
    void requestQuit(int code) override { m_log.push_back("quit " + std::to_string(code)); }

private:
    std::vector<std::string> &m_log;
};

class ServiceScope
{
public:
    explicit ServiceScope(ProcessExitService *service) { ProcessExit::setService(service); }
    ~ServiceScope() { ProcessExit::setService(nullptr); }
    ServiceScope(const ServiceScope &) = delete;
    ServiceScope &operator=(const ServiceScope &) = delete;
};

} // namespace

TEST(ProcessExitTest, HooksRunInOrderBeforeEveryKindOfExit)
{
    // Hooks are process-wide and cannot be removed: this test owns the only ones in this program.
    std::vector<std::string> log;
    ProcessExit::addBeforeExitHook([&log] { log.push_back("hook 1"); });
    ProcessExit::addBeforeExitHook([&log] { log.push_back("hook 2"); });
    RecordingExit recorder(log);
    ServiceScope scope(&recorder);

    ProcessExit::halt(9999);
    ProcessExit::requestQuit(0);

    const std::vector<std::string> expected{"hook 1", "hook 2", "halt 9999", "hook 1", "hook 2", "quit 0"};
    EXPECT_EQ(log, expected);
}

TEST(ProcessExitTest, DefaultHaltEndsTheProcessWithItsCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int code : {1, 99, 999}) {
        EXPECT_EXIT(ProcessExit::service().halt(code), ::testing::ExitedWithCode(code % 256), "")
            << "exit code " << code;
    }
}

TEST(ProcessExitTest, DefaultQuitEndsAWaitingLoopAndTheNextLoopThatRuns)
{
    ServiceScope scope(nullptr);
    // A nested loop that waits for a call ends at once with the code.
    QEventLoop waiting;
    QTimer::singleShot(0, &waiting, [] { ProcessExit::service().requestQuit(7); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &waiting, [&waiting] { waiting.exit(-1); });
    guard.start(5000);
    EXPECT_EQ(waiting.exec(), 7);

    // The program's main loop, not started yet when the request came, is ended by the queued request.
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 7);
}
