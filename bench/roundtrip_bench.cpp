// One remote call with a tiny reply through the client module, against a bare
// QNetworkAccessManager POST of the same bytes to the same loopback server.
// Target: the client module takes at most 1.5 times the bare POST. Figures: docs/performance.md.
//
// After the Google Benchmark runs (one case after the other) a summary alternates the two call by
// call, so that a change in the machine's load falls on both alike, and prints the ratio it is
// judged by, round by round.

#include "FakePlatformServer.h"
#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/remote/client/RemoteHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Set in main only after the fake server has started. The benchmarks and the summary read its base
// URL, so they must run after that.
FakePlatformServer *server = nullptr;

void fillCall(RemoteClientModule &module)
{
    // Every call carries the same business name, parameters and session key, and "Ping" is the
    // business that main answers. The parameter lines are separated by CRLF.
    module.prepare(u"GetData"_s);
    module.setParam(u"BusinessName"_s, u"Ping"_s);
    module.setParam(u"Params"_s, u"DataAction=1\r\nResultDataset=0\r\n"_s);
    module.setParam(u"SessionKey"_s, u"6F1C2D3E-4A5B-4C6D-8E7F-901A2B3C4D5E"_s);
}

bool callOnce(RemoteClientModule &module)
{
    // DoNotOptimize keeps the returned value from being discarded. Success means the result is a
    // reply.
    const RemoteCallResult result = module.execute();
    benchmark::DoNotOptimize(result.value);
    return result.isReply();
}

// The manager is held by reference, so it must outlive the BarePost. Every call posts the same
// request and body.
struct BarePost
{
    QNetworkAccessManager &manager;
    QNetworkRequest request;
    QByteArray body;

    bool operator()() const
    {
        QNetworkReply *reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The finished check keeps the loop from waiting for a signal that has already been
        // emitted.
        if (!reply->isFinished())
            loop.exec();
        const QByteArray answer = reply->readAll();
        // A post counts as successful only when there is no network error and the body is not
        // empty.
        const bool ok = reply->error() == QNetworkReply::NoError && !answer.isEmpty();
        benchmark::DoNotOptimize(answer);
        delete reply;
        return ok;
    }
};

// The body is the module's current call encoded, so fillCall must run on the module first. Both
// ways then send the same bytes to the same URL.
BarePost barePost(QNetworkAccessManager &manager, RemoteClientModule &module)
{
    QNetworkRequest request(module.url());
    request.setHeader(QNetworkRequest::ContentTypeHeader, RemoteHttp::ContentType);
    return {manager, request, RemoteCodec::encodeCall(module.call())};
}

void ClientModuleCall(benchmark::State &state)
{
    QNetworkAccessManager manager;
    RemoteClientModule module(&manager, server->baseUrl(), RemoteModuleKind::Business);
    fillCall(module);
    for (auto _ : state) {
        // The first failed call marks the run as skipped and ends the loop.
        if (!callOnce(module)) {
            state.SkipWithError("call failed");
            break;
        }
    }
}
BENCHMARK(ClientModuleCall)->Unit(benchmark::kMicrosecond);

void BareNetworkPost(benchmark::State &state)
{
    QNetworkAccessManager manager;
    RemoteClientModule module(&manager, server->baseUrl(), RemoteModuleKind::Business);
    fillCall(module);
    const BarePost post = barePost(manager, module);
    for (auto _ : state) {
        if (!post()) {
            state.SkipWithError("post failed");
            break;
        }
    }
}
BENCHMARK(BareNetworkPost)->Unit(benchmark::kMicrosecond);

// Rounds of calls, the client module and the bare POST taking turns (which goes first alternates).
void summary()
{
    // 9 rounds of 300 pairs make 2,700 timed calls of each kind.
    constexpr int Rounds = 9;
    constexpr int PairsPerRound = 300;
    QNetworkAccessManager moduleManager;
    RemoteClientModule module(&moduleManager, server->baseUrl(), RemoteModuleKind::Business);
    fillCall(module);
    // Each side has its own manager, so the two do not share connections.
    QNetworkAccessManager bareManager;
    const BarePost post = barePost(bareManager, module);
    // 50 untimed calls of each kind open and warm both connections before anything is timed.
    for (int i = 0; i < 50; ++i) { // both connections open and warm
        callOnce(module);
        post();
    }
    std::vector<double> moduleUs, bareUs, ratios;
    for (int round = 0; round < Rounds; ++round) {
        qint64 moduleNs = 0, bareNs = 0;
        QElapsedTimer timer;
        for (int i = 0; i < PairsPerRound; ++i) {
            for (int k = 0; k < 2; ++k) {
                // For even i the module call goes first (k == 0); for odd i the bare post goes
                // first. The two therefore alternate in leading.
                const bool moduleNow = (k == 0) == (i % 2 == 0);
                timer.start();
                const bool ok = moduleNow ? callOnce(module) : post();
                (moduleNow ? moduleNs : bareNs) += timer.nsecsElapsed();
                if (!ok) {
                    std::fprintf(stderr, "a call failed\n");
                    // Any failed call prints a message and ends the summary without printing any
                    // figures.
                    return;
                }
            }
        }
        // This is the mean per call in microseconds; for example, 90,000,000 ns over 300 pairs
        // gives 300 us.
        moduleUs.push_back(double(moduleNs) / PairsPerRound / 1e3);
        bareUs.push_back(double(bareNs) / PairsPerRound / 1e3);
        ratios.push_back(double(moduleNs) / double(bareNs));
    }
    // Each list is sorted on its own, so the minimum ratio need not come from the round with the
    // minimum times.
    for (std::vector<double> *v : {&moduleUs, &bareUs, &ratios})
        std::sort(v->begin(), v->end());
    auto line = [](const char *name, const std::vector<double> &v, const char *unit) {
        // With 9 values, index size / 2 = 4 is the median.
        std::printf("  %-28s %8.2f / %8.2f / %8.2f %s\n", name, v.front(), v[v.size() / 2], v.back(), unit);
    };
    std::printf("\nRound trip, %d rounds of %d alternating pairs, wall time per call (min / median / max)\n", Rounds,
                PairsPerRound);
    line("bare POST", bareUs, "us");
    line("client module call", moduleUs, "us");
    line("client module / bare POST", ratios, "x (target <= 1.5x)");
}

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
    // The summary runs after Shutdown, whatever filter was given on the command line.
    summary();
    fake.stop();
    return 0;
}
