#pragma once
// What the screen benchmarks share: the offscreen platform, a stop on any message box, and the
// seller they log in as through the real gateway to the fake platform server on loopback.

#include "FakePlatformServer.h"
#include "core/TdmRemoteAccess.h"
#include "platform/ui/MessageBoxService.h"

#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace BenchScreens {

using namespace Qt::StringLiterals;

// Any message box is a fault here: the run stops rather than hang on a modal box.
class FailingMessageBoxes : public MessageBoxService
{
public:
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override
    {
        std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(request.text));
        std::abort();
    }
};

// Before the application is made: settings apart from the user's, and no window on screen unless
// the caller chose a platform.
inline void prepareHeadless()
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

// The seller the benchmarks log in as.
inline FakeUser seller()
{
    FakeUser user;
    user.corp = u"TLQP000001"_s;
    user.user = u"chenli"_s;
    user.password = u"pw-123"_s;
    user.corpGUID = u"3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70"_s;
    user.userGUID = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
    return user;
}

inline bool start(FakePlatformServer &fake)
{
    if (fake.start())
        return true;
    std::fprintf(stderr, "cannot start the fake server: %s\n", qPrintable(fake.errorString()));
    return false;
}

// Logs the gateway in to the fake server as user and makes it the program's gateway.
inline bool logIn(TdmRemoteAccess &gateway, const FakePlatformServer &fake, const FakeUser &user)
{
    dmRemoteAccess = &gateway;
    gateway.setServerUrl(fake.baseUrl());
    if (gateway.UserLoginOperate(user.corp, user.user, user.password))
        return true;
    std::fprintf(stderr, "cannot log in to the fake server\n");
    return false;
}

} // namespace BenchScreens
