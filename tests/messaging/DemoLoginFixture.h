#pragma once
// The demo company served by the fake server, its user logged in through the real gateway, and a
// temporary folder as the messaging cache (pictures and files of conversations land there).

#include "DemoPlatform.h"
#include "support/GatewayFixture.h"

#include "controls/qvPublic.h"

#include <QTemporaryDir>

class DemoLoginTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        DemoPlatform::install(server);
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
        ASSERT_TRUE(cache.isValid());
        qvPublic::SetCacheFolder(cache.path() + u'/');
    }

    QTemporaryDir cache;
};
