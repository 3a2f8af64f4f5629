#pragma once
// The messaging client as the program makes it (facade, chat window, polling and upload threads)
// against the fake server, logged in through the real gateway; sounds and taskbar alerts recorded.

#include "support/GatewayFixture.h"

#include "messaging/TChatThread.h"
#include "messaging/TFrmVLKChat.h"
#include "messaging/TIVLK.h"
#include "platform/ui/SoundService.h"

#include <QTest>

#include <memory>

class MessagingClientTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logIn();
        TFrmVLKChat::SetAlertHook([this](QWidget *) { ++alerts; });
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
        server.clearRequests();
    }
    void TearDown() override
    {
        client.reset();
        TFrmVLKChat::SetAlertHook({});
        PollCycle::NoticePending().store(false);
        GatewayTest::TearDown();
    }

    // Logs both threads in and waits for it.
    void threadLogin()
    {
        RemoteValue reply;
        ASSERT_TRUE(client->ThreadLogin(user.corp, user.user, user.password, reply));
        server.clearRequests();
    }
    qsizetype countOfBusiness(const QString &business) const
    {
        return server.requests(FakeRoute::business(business)).size();
    }
    // Waits (bounded) for a request of this business to arrive.
    bool waitForBusiness(const QString &business, qsizetype count = 1, int limitMs = 10000)
    {
        return QTest::qWaitFor([&] { return countOfBusiness(business) >= count; }, limitMs);
    }

    Sounds::Recorder sounds;
    int alerts = 0;
    std::unique_ptr<TIVLK> client;
};
