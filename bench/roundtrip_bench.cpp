// One remote call with a tiny reply through the client module, against a bare
// QNetworkAccessManager POST of the same bytes to the same loopback server.
// Target: the client module takes at most 1.5 times the bare POST. Figures: docs/performance.md.

#include "FakePlatformServer.h"
#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/remote/client/RemoteHttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

FakePlatformServer *server = nullptr;

void fillCall(RemoteClientModule &module)
{
    module.prepare(u"GetData"_s);
    module.setParam(u"BusinessName"_s, u"Ping"_s);
    module.setParam(u"Params"_s, u"DataAction=1\r\nResultDataset=0\r\n"_s);
    module.setParam(u"SessionKey"_s, u"6F1C2D3E-4A5B-4C6D-8E7F-901A2B3C4D5E"_s);
}

void ClientModuleCall(benchmark::State &state)
{
    QNetworkAccessManager manager;
    RemoteClientModule module(&manager, server->baseUrl(), RemoteModuleKind::Business);
    fillCall(module);
    for (auto _ : state) {
        const RemoteCallResult result = module.execute();
        if (!result.isReply()) {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result.value);
    }
}
BENCHMARK(ClientModuleCall)->Unit(benchmark::kMicrosecond);

void BareNetworkPost(benchmark::State &state)
{
    QNetworkAccessManager manager;
    RemoteClientModule module(&manager, server->baseUrl(), RemoteModuleKind::Business);
    fillCall(module);
    const QByteArray body = RemoteCodec::encodeCall(module.call());
    QNetworkRequest request(module.url());
    request.setHeader(QNetworkRequest::ContentTypeHeader, RemoteHttp::ContentType);
    for (auto _ : state) {
        QNetworkReply *reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray answer = reply->readAll();
        if (reply->error() != QNetworkReply::NoError || answer.isEmpty()) {
            delete reply;
            state.SkipWithError("post failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
        delete reply;
    }
}
BENCHMARK(BareNetworkPost)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakePlatformServer fake;
    if (!fake.start()) {
        fprintf(stderr, "cannot start the fake server: %s\n", qPrintable(fake.errorString()));
        return 1;
    }
    fake.setHandler(FakeRoute::business(u"Ping"_s), [](const FakeRequest &) { return FakeReplies::result(true); });
    server = &fake;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fake.stop();
    return 0;
}
