// The enquiry distribution workbench with a long enquiry list: the real form, shown on the
// offscreen platform, logged in through the real gateway to the fake platform server on loopback.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target distribution_bench && build-bench/bench/distribution_bench
//
// 2,000 enquiries with 20,000 lines between them (1 to 19 lines each, 10 on average). Times what
// the user waits for:
//   - Open: "未分配/分配中" (the list read, its copy, the first card focused with its lines and the
//     prices of its first line) and the events and paint that follow (target: under 500 ms);
//   - NextCard: the next card focused (its lines read, their texts built, the first line's prices
//     read) and the paint that follows (target: under 50 ms);
//   - RefreshLines: one enquiry of 500, 2,000 and 8,000 lines loaded again, for the growth of a load.

#include "BenchScreens.h"
#include "DistributionTables.h"
#include "FakePlatformServer.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "trading/DistributionRules.h"
#include "trading/TFrmEnquiryDistribution.h"

#include <QApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Enquiries = 2000;

RemoteValue listReply;
QHash<QString, RemoteValue> detailReplies; // read-only once the server runs

QString keyOf(const char *kind, int n)
{
    return u"5D1C2B3A-0000-4000-8000-"_s + QString::fromLatin1(kind) + u"%1"_s.arg(n, 8, 10, QChar(u'0'));
}

// The lines of one enquiry, numbered from firstLine: two configuration rows each, every third line
// given to a person already.
RemoteValue detailReply(int e, int firstLine, int count)
{
    const QString undistributed = QString::fromUtf16(DistributionRules::Undistributed);
    const QString distributed = QString::fromUtf16(DistributionRules::Distributed);
    RemoteDataSetBuilder lines(DistributionTables::lineFields());
    RemoteDataSetBuilder config(DistributionTables::configFields());
    RemoteDataSetBuilder enqMan(DistributionTables::enqManFields());
    for (int n = 0; n < count; ++n) {
        const QString line = keyOf("L", firstLine + n);
        const bool given = n % 3 == 1;
        lines.appendRow({line, given ? distributed : undistributed, 0, false, QString(), n % 4 == 0, QString(),
                         QVariant(), n + 1, u"左前大灯总成"_s, u"KH-1001"_s, u"5GD941005C"_s, QString(), QString(),
                         u"LED，带随动转向"_s, keyOf("Q", firstLine + n), keyOf("H", e), keyOf("U", e % 30),
                         QString()});
        config.appendRow({line, u"颜色"_s, u"珍珠白"_s});
        config.appendRow({line, u"位置"_s, u"左"_s});
        if (given)
            enqMan.appendRow({line, u"王芳"_s, undistributed, QString(), 1, QDateTime::currentDateTime()});
    }
    return FakeReplies::dataSets({lines.finish(), config.finish(), enqMan.finish(),
                                  RemoteDataSetBuilder({{u"CarImgNum"_s, FieldType::Integer, 0}}).finish(),
                                  RemoteDataSetBuilder({{u"DocEntry"_s, FieldType::Text, 36}}).finish()});
}

void makeReplies()
{
    RemoteDataSetBuilder list(DistributionTables::orderFields());
    int lineNo = 0;
    for (int e = 0; e < Enquiries; ++e) {
        const QString id = keyOf("E", e);
        list.appendRow({id, u"XJ20261212-%1"_s.arg(e, 4, 10, QChar(u'0')), u"佛山市顺德区金盛汽车维修服务有限公司"_s,
                        u"大众朗逸 2019款 1.5L 自动舒适版"_s, keyOf("C", e % 50), u"0"_s, u"LSVNV2182K2123456"_s,
                        keyOf("B", e % 30), keyOf("H", e), keyOf("U", e % 30), keyOf("O", e),
                        QString::fromUtf16(DistributionRules::Undistributed), QString(), 0, QString(), QString(),
                        u"2026-12-12 09:30"_s});
        const int count = 1 + (e * 7) % 19;
        detailReplies.insert(id, detailReply(e, lineNo, count));
        lineNo += count;
    }
    // Single enquiries of many lines, for the growth of one card's load.
    for (const int count : {500, 2000, 8000})
        detailReplies.insert(u"BIG-"_s + QString::number(count), detailReply(Enquiries, 0, count));
    std::fprintf(stderr, "%d enquiries, %d lines\n", Enquiries, lineNo);
    listReply = FakeReplies::dataSets({list.finish()});
}

void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *form = new TFrmEnquiryDistribution();
        form->resize(1280, 760);
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->ShowPending();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (form->kbmtblOrderList->recordCount() != Enquiries)
            state.SkipWithError("the list is short");
        delete form;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_NextCard(benchmark::State &state)
{
    TFrmEnquiryDistribution form;
    form.resize(1280, 760);
    form.show();
    form.ShowPending();
    QCoreApplication::processEvents();
    int card = 1;
    for (auto _ : state) {
        card = card % Enquiries + 1;
        form.kbmtblOrderList->setRecNo(card);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_NextCard)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// "刷新配件(&M)" on one enquiry of N lines: the read, the copy, the texts of every line from the side
// tables, the quoted filter and the paint.
void BM_RefreshLines(benchmark::State &state)
{
    TFrmEnquiryDistribution form;
    form.resize(1280, 760);
    form.show();
    form.ShowPending();
    form.NowOrderID = u"BIG-"_s + QString::number(state.range(0));
    for (auto _ : state) {
        form.RefreshParts();
        QCoreApplication::processEvents();
    }
    if (form.LineTexts().size() != state.range(0))
        state.SkipWithError("lines missing");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefreshLines)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->Complexity(benchmark::oNLogN);

} // namespace

int main(int argc, char **argv)
{
    BenchScreens::prepareHeadless();
    QApplication app(argc, argv);
    BenchScreens::FailingMessageBoxes boxes;
    MessageBoxes::setService(&boxes);
    makeReplies();

    FakePlatformServer fake;
    if (!BenchScreens::start(fake))
        return 1;
    const FakeUser user = BenchScreens::seller();
    fake.addUser(user);
    const FakeRoute business = FakeRoute::business(QString::fromUtf16(DistributionRules::Business));
    fake.setHandler(business.where(u"DataAction"_s, u"1"_s), [](const FakeRequest &) { return listReply; });
    fake.setHandler(business.where(u"DataAction"_s, u"2"_s),
                    [](const FakeRequest &request) { return detailReplies.value(request.paramsValue(u"DocEntry"_s)); });
    fake.setHandler(business.where(u"DataAction"_s, u"7"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({RemoteDataSetBuilder(DistributionTables::priceFields()).finish()});
    });

    TdmRemoteAccess gateway;
    if (!BenchScreens::logIn(gateway, fake, user))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dmRemoteAccess = nullptr;
    return 0;
}
