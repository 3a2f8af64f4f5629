// Demo area "update": the platform's version record and the update server's two files. By default
// nothing newer is offered and the service runs, so the client goes straight to its log-in page.

#include "DemoPlatform.h"
#include "UpdateSigning.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace DemoPlatform {

QByteArray updateSigningSeed()
{
    // The published demo key (demo/demo-update-signing.key): fit for the demo and tests only.
    return QByteArray::fromHex(QByteArrayLiteral(VARNO_DEMO_UPDATE_SEED));
}

QByteArray updateManifest()
{
    // The version of the program as first shipped: never newer than a client that runs.
    return UpdateSigning::sign(
        QByteArrayLiteral("[Base]\r\nVersion=0.1\r\n[Message]\r\nCount=0\r\n[Url]\r\nCount=0\r\n"),
        updateSigningSeed());
}

QByteArray serviceStatus()
{
    return QByteArrayLiteral("[Status]\r\nService=1\r\nMessageCount=0\r\n");
}

} // namespace DemoPlatform

void installDemoUpdate(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    server.setStaticFile(u"/update/GS/Update.inf"_s, DemoPlatform::updateManifest());
    server.setStaticFile(u"/update/status/Service.inf"_s, DemoPlatform::serviceStatus());
    server.setHandler(FakeRoute::call(u"CheckUpdate"_s), [](const FakeRequest &) {
        return FakeReplies::result(true, {
                                             {u"Version"_s, RemoteValue(0.1)},
                                             {u"Credate"_s, RemoteValue(QDateTime(QDate(2026, 1, 5), QTime(9, 0)))},
                                             {u"Info"_s, RemoteValue(QString())},
                                         });
    });
}
