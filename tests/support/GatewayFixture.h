/*
 * A fixture that starts a FakePlatformServer on its own, registers the fixture's user on it, puts
 * a fixed input-method service in place and builds a TdmRemoteAccess aimed at the server's URL.
 * SetUp fills the global hooks (the input-method service and dmRemoteAccess), and TearDown clears
 * them again before the gateway is destroyed. The captured dialogs, exits and modal answers are
 * members, so they live for the whole test. Tests call logIn first, then read, and check the
 * server's record through countOf and linesSent.
 */
#pragma once
// A gateway talking to a fake platform server over real HTTP, with dialogs and exits captured.

#include "FakePlatformServer.h"
#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/system/InputMethods.h"
#include "support/ExitRecorder.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

// Reports `names` as the installed input methods. activate always returns false, so no switch of
// input method ever succeeds.
class FixedInputMethods : public InputMethodService
{
public:
    QStringList names;
    QStringList installedInputMethods() const override { return names; }
    bool activate(const QString &) override { return false; }
};

class GatewayTest : public ::testing::Test
{
public:
    // The business name that read() sends when a test names none.
    static inline const QString Business = QStringLiteral("GetTestSP");

    // The known user unless a fixture names another: "zhangwei" of company account "8620000001".
    static FakeUser defaultUser()
    {
        FakeUser zhangwei;
        zhangwei.corp = QStringLiteral("8620000001");
        zhangwei.user = QStringLiteral("zhangwei");
        zhangwei.password = QStringLiteral("pw-123");
        zhangwei.corpGUID = QStringLiteral("3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70");
        zhangwei.corpName = QStringLiteral("广州市恒通汽车配件有限公司");
        zhangwei.corpShortName = QStringLiteral("恒通汽配");
        zhangwei.userGUID = QStringLiteral("9A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36");
        zhangwei.userName = QStringLiteral("zhangwei");
        zhangwei.userShowName = QStringLiteral("张伟");
        zhangwei.defImeName = QStringLiteral("pinyin");
        return zhangwei;
    }

protected:
    GatewayTest()
        : user(defaultUser())
    {
    }
    // A fixture whose screens show who is logged in names its own user.
    explicit GatewayTest(FakeUser known)
        : user(std::move(known))
    {
    }

    // A failed start ends SetUp here and the test body is not run, but TearDown still runs with a
    // null gateway.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.addUser(user);
        inputMethods.names = {QStringLiteral("Pinyin"), QStringLiteral("wubi")};
        // The service points at a member, so TearDown clears it before the fixture is destroyed.
        InputMethods::setService(&inputMethods);
        gateway = std::make_unique<TdmRemoteAccess>();
        // The global raw pointer shares the gateway's lifetime and is set back to null in
        // TearDown, right after the reset.
        dmRemoteAccess = gateway.get();
        gateway->setServerUrl(server.baseUrl());
    }

    void TearDown() override
    {
        // The global hooks are cleared before the gateway goes, so nothing reaches a gateway that
        // is being destroyed.
        RemoteCallGuard::reset();
        Messaging::setClient(nullptr);
        InputMethods::setService(nullptr);
        gateway.reset();
        dmRemoteAccess = nullptr;
    }

    void logIn()
    {
        // A fatal assertion in a helper returns only from logIn, not from the test that calls it.
        ASSERT_TRUE(gateway->UserLoginOperate(user.corp, user.user, user.password));
        // The record is emptied so that countOf and linesSent see only the calls made after the
        // log-in.
        server.clearRequests();
    }

    // A read as every screen makes it.
    bool read(RemoteValue &reply, const QString &business = Business)
    {
        // The parameters go as two joined lines, "DataAction=2" and "ResultDataset=1".
        return gateway->GetData(
            QStringLiteral("BusinessName;Params"),
            {RemoteValue(business), RemoteValue(TdmRemoteAccess::JoinParamLines(
                                        {QStringLiteral("DataAction=2"), QStringLiteral("ResultDataset=1")}))},
            reply);
    }

    // Counts the recorded requests that match the call route of `function`.
    qsizetype countOf(const QString &function) const { return server.requests(FakeRoute::call(function)).size(); }

    // The parameter lines of every recorded call of a route, in order.
    QList<QStringList> linesSent(const FakeRoute &route) const
    {
        QList<QStringList> lines;
        for (const FakeRequest &request : server.requests(route))
            lines << request.paramsLines;
        return lines;
    }

    FakePlatformServer server;
    FakeUser user;
    FixedInputMethods inputMethods;
    ScriptedMessageBoxes boxes;
    ExitRecorder exits;
    ModalAnswer modals;
    std::unique_ptr<TdmRemoteAccess> gateway;
};
