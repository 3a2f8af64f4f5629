#pragma once
// The fake platform server for one test: started on an ephemeral 127.0.0.1 port, stopped (its
// thread joined) at the end.
//
//   TEST_F(FakeServerFixture, ...) { server().queueError(FakeRoute::business(u"X"_s), u"E0001"_s); ... }
//
// or, without deriving from the fixture:
//
//   FakeServerRun run;  // a failure to start fails the test
//   someGateway.setServerUrl(run.baseUrl());

#include "FakePlatformServer.h"

#include <gtest/gtest.h>

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class FakeServerRun
{
public:
    FakeServerRun();
    ~FakeServerRun();
    FakeServerRun(const FakeServerRun &) = delete;
    FakeServerRun &operator=(const FakeServerRun &) = delete;

    bool isRunning() const { return m_server->isRunning(); }
    FakePlatformServer &server() { return *m_server; }
    const FakePlatformServer &server() const { return *m_server; }
    QUrl baseUrl() const { return m_server->baseUrl(); }
    QList<FakeRequest> requests() const { return m_server->requests(); }

private:
    std::unique_ptr<FakePlatformServer> m_server;
};

class FakeServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    FakePlatformServer &server() { return m_run->server(); }
    QUrl baseUrl() const { return m_run->baseUrl(); }
    QList<FakeRequest> requests() const { return m_run->requests(); }
    FakeRequest lastRequest() const { return m_run->server().lastRequest(); }

private:
    std::optional<FakeServerRun> m_run;
};
