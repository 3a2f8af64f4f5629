#pragma once
// The demo company on a fake platform server, logged in through the real gateway as its demo user.
// A test that adds to SetUp calls DemoLoginFixture::SetUp() first and stops on a fatal failure.

#include "DemoPlatform.h"
#include "core/TdmRemoteAccess.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "support/FakeServerFixture.h"

#include <memory>

class DemoLoginFixture : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
        gateway = std::make_unique<TdmRemoteAccess>();
        dmRemoteAccess = gateway.get();
        gateway->setServerUrl(baseUrl());
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }
    void TearDown() override
    {
        RemoteCallGuard::reset();
        gateway.reset();
        dmRemoteAccess = nullptr;
        FakeServerFixture::TearDown();
    }

    std::unique_ptr<TdmRemoteAccess> gateway;
};
