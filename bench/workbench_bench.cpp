// The quotation workbench with a long pending list: the real form, shown on the offscreen
// platform, logged in through the real gateway to the fake platform server on loopback.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target workbench_bench && build-bench/bench/workbench_bench
//
// Times what the user waits for:
//   - Refresh: "待报价配件" again (the read, the reply's decode and copy, the walk that marks every line
//     with its pictures and price count, the grid reset) and the events and paint that follow;
//   - SelectAll: a click on "报价全选" (every line ticked or unticked) and its events and paint;
// each with the list unsorted, sorted by the price count (which the walk itself fills in) and sorted by
// the part name (a text column the walk leaves alone). Google
// Benchmark fits each family's growth over 10,000, 50,000 and 100,000 lines. A summary then times the
// 100,000-line refresh and select-all unsorted, sorted by the price count and sorted by the part name,
// the three taking turns, and prints the ratios they are judged by
// (target: sorted within 1.2x unsorted; select-all sorted under 250 ms). A run given
// --benchmark_filter skips the summary.

#include "BenchScreens.h"
#include "FakePlatformServer.h"
#include "QuotationTables.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "trading/TFrmOfferPrice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMutex>
#include <QMutexLocker>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

FakePlatformServer *server = nullptr;
QMutex replyLock;
RemoteValue pendingReply; // what "DataAction=2" answers

const QStringList partNames = {u"前保险杠皮"_s, u"左前大灯总成"_s, u"机油滤清器"_s, u"前刹车片"_s,   u"空气滤芯"_s,
                               u"火花塞"_s,     u"雨刮片"_s,       u"正时皮带"_s,   u"减震器总成"_s, u"水泵"_s};

// Lines over enquiries of 8 lines; a third of the lines have prices, some enquiries and parts pictures.
RemoteValue makePendingReply(int lines)
{
    RemoteDataSetBuilder table(QuotationTables::lineFields());
    table.reserveRows(lines);
    RemoteDataSetBuilder vehicles({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder parts({{u"DocID"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder counts({{u"DstrID"_s, FieldType::Text, 36}, {u"PrcNum"_s, FieldType::Integer, 0}});
    const QDateTime start(QDate(2024, 6, 15), QTime(8, 0));
    for (int i = 0; i < lines; ++i) {
        const QString n = u"%1"_s.arg(i, 8, 10, QChar(u'0'));
        const QString dstr = u"5D1C2B3A-0000-4000-8000-"_s + n + u"0001"_s;
        const QString part = u"7E2D3C4B-0000-4000-8000-"_s + n + u"0002"_s;
        const QString inquiry = u"9F3E4D5C-0000-4000-8000-"_s + u"%1"_s.arg(i / 8, 8, 10, QChar(u'0')) + u"0003"_s;
        const QString car = u"CAR-"_s + inquiry;
        const QString chat = u"CHAT-"_s + inquiry;
        const QString order = u"ORDER-"_s + inquiry;
        const QString docNum = u"XJ-"_s + n;
        const QString qvPart = u"QV-"_s + part;
        table.appendRow({dstr,
                         part,
                         inquiry,
                         car,
                         0,
                         u"LSVNV2182K2123456"_s,
                         u"大众朗逸 2019款 1.5L 自动舒适版"_s,
                         partNames[i % partNames.size()],
                         u"18G807217GRU"_s,
                         u"QBXG-01"_s,
                         u"原车喷漆件"_s,
                         1 + i % 4,
                         u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s,
                         start.addSecs(i),
                         u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s,
                         QString(),
                         u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s,
                         1.0,
                         chat,
                         order,
                         docNum,
                         u"CORP-0001"_s,
                         u"MAN-0001"_s,
                         qvPart,
                         true,
                         true,
                         9,
                         false});
        if (i % 3 == 0)
            counts.appendRow({dstr, 1 + i % 5});
        if (i % 8 == 0 && (i / 8) % 4 == 0)
            vehicles.appendRow({inquiry});
        if (i % 5 == 0)
            parts.appendRow({part});
    }
    RemoteDataSetBuilder config(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}});
    RemoteDataSetBuilder newest({{u"MaxCredate"_s, FieldType::Text, 30}});
    newest.appendRow({u"2024-06-15 10:31:07.347"_s});
    return FakeReplies::dataSets(
        {table.finish(), config.finish(), newest.finish(), vehicles.finish(), parts.finish(), counts.finish()});
}

void serveLines(int lines)
{
    RemoteValue reply = makePendingReply(lines);
    QMutexLocker locked(&replyLock);
    pendingReply = std::move(reply);
}

void settle()
{
    QCoreApplication::processEvents(); // the events and the paint that follow the command
}

// A shown workbench holding `lines` lines, sorted by the grid column (a number or a text one) or not.
std::unique_ptr<TFrmOfferPrice> openWorkbench(int lines, QStringView sortColumn)
{
    serveLines(lines);
    auto form = std::make_unique<TFrmOfferPrice>();
    form->setWindowFlags(Qt::Window);
    form->show();
    form->RunRibbonCommand(QString::fromUtf16(TFrmOfferPrice::PendingCommand));
    settle();
    OfferPricePendingPage *page = form->pending();
    if (page->kbmtblQVPart->recordCount() != lines)
        std::abort();
    if (!sortColumn.isEmpty()) {
        // As the user does it: a click on the column's header.
        emit page->grdQVPart->view()->horizontalHeader()->sectionClicked(page->grdQVPart->columnOf(sortColumn));
        settle();
        if (page->kbmtblQVPart->sortKeys().isEmpty())
            std::abort();
    }
    return form;
}

void refresh(TFrmOfferPrice &form)
{
    form.Refresh();
    settle();
}

void BM_Refresh(benchmark::State &state, const QString &sortColumn)
{
    const int lines = int(state.range(0));
    const auto form = openWorkbench(lines, sortColumn);
    for (auto _ : state)
        refresh(*form);
    state.SetComplexityN(lines);
}

void BM_SelectAll(benchmark::State &state, const QString &sortColumn)
{
    const int lines = int(state.range(0));
    const auto form = openWorkbench(lines, sortColumn);
    for (auto _ : state) {
        form->pending()->chkAllQuote->click(); // ticks the priced lines, or unticks every line
        settle();
    }
    state.SetComplexityN(lines);
}

void registerFamilies()
{
    const std::pair<const char *, QString> orders[] = {
        {"Unsorted", QString()}, {"ByPriceCount", u"PrcNum"_s}, {"ByPartName", u"QVPartName"_s}};
    for (const auto &[suffix, column] : orders) {
        benchmark::RegisterBenchmark((std::string("Refresh") + suffix).c_str(), BM_Refresh, column)
            ->Arg(10000)
            ->Arg(50000)
            ->Arg(100000)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Complexity(benchmark::oNLogN);
        benchmark::RegisterBenchmark((std::string("SelectAll") + suffix).c_str(), BM_SelectAll, column)
            ->Arg(10000)
            ->Arg(50000)
            ->Arg(100000)
            ->Iterations(4)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Complexity(benchmark::oNLogN);
    }
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Spread
{
    double low, median, high;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// The judged ratios, with the cases taking turns (the order rotates each round) so that a change
// in the machine's load falls on all alike: unsorted, sorted by the price count (which the refresh's
// walk changes on every line) and sorted by the part name (a text column the walk leaves alone).
void summary(int rounds)
{
    constexpr int Lines = 100000;
    struct Case
    {
        const char *name;
        std::unique_ptr<TFrmOfferPrice> form;
        std::vector<double> refresh, tick, ratio;
    };
    Case cases[] = {{"unsorted", openWorkbench(Lines, u""), {}, {}, {}},
                    {"sorted by price count", openWorkbench(Lines, u"PrcNum"), {}, {}, {}},
                    {"sorted by part name", openWorkbench(Lines, u"QVPartName"), {}, {}, {}}};
    constexpr int Count = int(std::size(cases));
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        for (int k = 0; k < Count; ++k) {
            Case &c = cases[(round + k) % Count];
            timer.start();
            refresh(*c.form);
            c.refresh.push_back(msSince(timer));
        }
        for (int k = 0; k < Count; ++k) {
            Case &c = cases[(round + k) % Count];
            timer.start();
            c.form->pending()->chkAllQuote->click();
            settle();
            c.tick.push_back(msSince(timer));
            c.form->pending()->chkAllQuote->click(); // back to no ticks
            settle();
        }
        for (Case &c : cases)
            c.ratio.push_back(c.refresh.back() / cases[0].refresh.back());
    }
    std::printf("\nWorkbench, %d lines, %d rounds, the cases taking turns (min / median / max)\n", Lines, rounds);
    for (const Case &c : cases) {
        const Spread r = spread(c.refresh);
        std::printf("  refresh, %-22s %8.1f / %8.1f / %8.1f ms\n", c.name, r.low, r.median, r.high);
    }
    for (int i = 1; i < Count; ++i) {
        const Spread q = spread(cases[i].ratio);
        std::printf("  %-22s / unsorted %6.2f / %6.2f / %6.2fx round by round (target <= 1.2x)\n", cases[i].name, q.low,
                    q.median, q.high);
    }
    for (const Case &c : cases) {
        const Spread t = spread(c.tick);
        std::printf("  select-all, %-22s %6.1f / %6.1f / %6.1f ms (target < 250 ms)\n", c.name, t.low, t.median,
                    t.high);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchScreens::prepareHeadless();
    QApplication app(argc, argv);
    BenchScreens::FailingMessageBoxes boxes;
    MessageBoxes::setService(&boxes);

    FakePlatformServer fake;
    if (!BenchScreens::start(fake))
        return 1;
    server = &fake;
    FakeUser user = BenchScreens::seller();
    user.corpName = u"广州市穗安汽车配件有限公司"_s;
    user.corpShortName = u"穗安汽配"_s;
    user.userName = u"chenli"_s;
    user.userShowName = u"陈丽"_s;
    fake.addUser(user);

    const FakeRoute business = FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business));
    fake.setHandler(business.where(u"DataAction"_s, u"11"_s), [](const FakeRequest &) {
        RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}});
        table.appendRow({u"8E3D21C4-5A6B-4F70-9C12-3B4D5E6F7A80"_s});
        return FakeReplies::dataSets({table.finish()});
    });
    fake.setHandler(business.where(u"DataAction"_s, u"2"_s), [](const FakeRequest &) {
        QMutexLocker locked(&replyLock);
        return pendingReply;
    });
    fake.setHandler(business.where(u"DataAction"_s, u"6"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({RemoteDataSetBuilder(QuotationTables::priceFields()).finish()});
    });

    TdmRemoteAccess gateway;
    if (!BenchScreens::logIn(gateway, fake, user))
        return 1;

    registerFamilies();
    // A run narrowed to some benchmarks (for a profile, say) skips the long summary.
    bool narrowed = false;
    for (int i = 1; i < argc; ++i)
        narrowed = narrowed || QByteArrayView(argv[i]).startsWith("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!narrowed)
        summary(7);

    dmRemoteAccess = nullptr;
    MessageBoxes::setService(nullptr);
    fake.stop();
    return 0;
}
