#pragma once
// The gateway fixture logged in as the supplier's clerk "chenli" ("陈丽" of company account
// "TLQP000001"), the server's requests cleared after the log-in; and the fixture of the two
// vehicle type screens (the VIN lookup and the type details), which share the details opener.
// A test that adds to SetUp calls the base's SetUp() first and stops on a fatal failure.

#include "support/GatewayFixture.h"
#include "trading/TradingScreens.h"

#include <QMutex>

class SupplierLoginTest : public GatewayTest
{
public:
    static FakeUser chenli()
    {
        FakeUser clerk;
        clerk.corp = QStringLiteral("TLQP000001");
        clerk.user = QStringLiteral("chenli");
        clerk.password = QStringLiteral("pw-123");
        clerk.corpGUID = QStringLiteral("3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70");
        clerk.corpName = QStringLiteral("广州市穗安汽车配件有限公司");
        clerk.corpShortName = QStringLiteral("穗安汽配");
        clerk.userGUID = QStringLiteral("2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68");
        clerk.userName = QStringLiteral("chenli");
        clerk.userShowName = QStringLiteral("陈丽");
        return clerk;
    }

protected:
    SupplierLoginTest()
        : GatewayTest(chenli())
    {
    }

    void SetUp() override
    {
        GatewayTest::SetUp();
        if (HasFatalFailure())
            return;
        logIn();
    }
};

// The handlers of "GetCarType" read what the test serves under `lock`.
class CarTypeTest : public SupplierLoginTest
{
protected:
    void TearDown() override
    {
        TradingScreens::setCarTypeDetailsOpener({});
        SupplierLoginTest::TearDown();
    }

    mutable QMutex lock;
};
