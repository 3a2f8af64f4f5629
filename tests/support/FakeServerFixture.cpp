/*
 * Gives each test its own started fake platform server, built in SetUp and stopped when TearDown
 * drops it.
 */
#include "FakeServerFixture.h"

FakeServerRun::FakeServerRun()
    : m_server(std::make_unique<FakePlatformServer>())
{
    // A failed start is only recorded, not thrown, so SetUp's assertion is what ends the test.
    if (!m_server->start())
        ADD_FAILURE() << "the fake platform server did not start: " << m_server->errorString().toStdString();
}

FakeServerRun::~FakeServerRun()
{
    m_server->stop();
}

void FakeServerFixture::SetUp()
{
    m_run.emplace();
    ASSERT_TRUE(m_run->isRunning());
}

void FakeServerFixture::TearDown()
{
    // Resetting runs the destructor, which stops the server before the next test starts its own.
    m_run.reset();
}
