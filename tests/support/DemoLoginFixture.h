#pragma once
// The gateway fixture with the demo company served by the fake server and its demo user logged in
// (the log-in request stays recorded). A test that adds to SetUp calls DemoLoginFixture::SetUp()
// first and stops on a fatal failure.

#include "DemoPlatform.h"
#include "support/GatewayFixture.h"

class DemoLoginFixture : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        if (HasFatalFailure())
            return;
        DemoPlatform::install(server);
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }
};
