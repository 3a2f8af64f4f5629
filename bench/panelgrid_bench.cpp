// Panel grid: what the user waits for. Every case times the operation together with the event
// processing and painting that follow it: the build of an unpaged grid (one sub-band level, 3
// detail rows per master record) until it is painted, a page step of a paged grid with its events
// and paint, and check-all over a grid with sub-bands with its repaint. The build is also timed
// with a scan of the detail table per band instead of the key index, alternating with it.
//
// Judged figures: "per_100_bands" of a build (goal at most 10 ms up to 20,000 bands), the time of
// a page step (goal at most 5 ms), and "per_band" of check-all (goal: flat from 1,000 to 20,000
// bands). "bands_painted" counts the paint events bands received in one iteration.

#include "controls/TqvBand.h"
#include "controls/TqvBtnPanel.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "controls/TqvScrollBox.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int DetailRowsPerMaster = 3;

// Masters "DocEntry", "Name", "Remark"; details "DepID", "Name", "Qty", in an order that is not the
// masters' order, so that a scan has to look at every row.
struct Tables
{
    std::unique_ptr<MemTable> master = std::make_unique<MemTable>();
    std::unique_ptr<MemTable> detail = std::make_unique<MemTable>();

    Tables(int masters, int detailsPerMaster)
    {
        master->defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                              {u"Name"_s, FieldType::Text, 40},
                              {u"Remark"_s, FieldType::Text, 40}});
        detail->defineFields(
            {{u"DepID"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 40}, {u"Qty"_s, FieldType::Float, 0}});
        master->disableControls();
        detail->disableControls();
        for (int i = 0; i < masters; ++i)
            master->appendRecord({u"K%1"_s.arg(i), u"分组%1"_s.arg(i), u"备注 %1"_s.arg(i)});
        for (int d = 0; d < detailsPerMaster; ++d) {
            for (int i = masters - 1; i >= 0; --i)
                detail->appendRecord({u"K%1"_s.arg(i), u"成员%1-%2"_s.arg(i).arg(d), double(d + 1)});
        }
        master->enableControls();
        detail->enableControls();
        master->first();
    }
};

// Counts the paint events that reach bands.
class PaintCounter : public QObject
{
public:
    int bands = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TqvBand *>(watched))
            ++bands;
        return false;
    }
};

// A grid like the contact list, in a scroll box of a 400 x 800 window: a master band with two
// labels, a tree button and a check box, a sub-band with two labels and a check box, and a count
// label over the sub-records.
struct Grid
{
    QWidget window;
    TqvScrollBox *box;
    TqvPanelGrid *grid;

    Grid(MemTable *master, MemTable *detail)
    {
        window.resize(400, 800);
        box = new TqvScrollBox(&window);
        box->setGeometry(0, 0, 400, 760);
        grid = box->ItemsAppen();
        grid->setGeometry(0, 0, 320, 740);
        TqvBand *band = grid->ItemsAppen();
        band->setGeometry(0, 0, 300, 30);
        band->DataSource = master;
        band->ShowTreeBtn = true;
        band->showCheckBtn = true;
        band->GuidField = u"DocEntry"_s;
        label(band, u"Name"_s, 44);
        label(band, u"Remark"_s, 160);
        if (detail) {
            TqvDBLable *count = band->ItemsAppen(grid->LBNameNum);
            count->sumUsed = true;
            count->sumType = TsumType::qvCount;
            count->move(260, 6);
            TqvBand *sub = grid->ItemsAppen();
            sub->setGeometry(20, 0, 280, 24);
            sub->BandLevel = 1;
            sub->DataSource = detail;
            sub->KeyField = u"DepID"_s;
            sub->KeyFieldParent = u"DocEntry"_s;
            sub->showCheckBtn = true;
            label(sub, u"Name"_s, 40);
            label(sub, u"Qty"_s, 200);
            band->BSubBand = sub;
        }
        grid->SetMasterDataSource(master);
        window.show();
        // The window has painted once before anything is timed.
        QCoreApplication::processEvents();
    }

    void label(TqvBand *band, const QString &field, int left)
    {
        TqvDBLable *l = band->ItemsAppen(grid->LBNameNum);
        l->qvFieldName = field;
        l->move(left, 6);
        l->SetTransparent(true);
    }
};

// The events a user action is followed by, painting included; deferred deletions too.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// settle(), and more event processing until bands have painted (at most a second).
void settleUntilPainted(const PaintCounter &counter)
{
    settle();
    QElapsedTimer waited;
    waited.start();
    while (counter.bands == 0 && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

int bandCount(TqvPanelGrid *grid)
{
    return int(grid->createdBands().size());
}

void reportPerBands(benchmark::State &state, int bands, int painted)
{
    state.counters["bands"] = bands;
    state.counters["bands_painted"] = painted;
    state.counters["per_100_bands"] = benchmark::Counter(double(state.iterations()) * bands / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(0): master records (4 bands each); range(1) 1: key index, 0: a scan per band.
void BuildAndPaint(benchmark::State &state)
{
    const int masters = int(state.range(0));
    Tables tables(masters, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    g.grid->setKeyIndexEnabled(state.range(1) != 0);
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    int bands = 0;
    int painted = 0;
    for (auto _ : state) {
        counter.bands = 0;
        g.grid->open();
        settleUntilPainted(counter);
        state.PauseTiming();
        bands = bandCount(g.grid);
        painted = counter.bands;
        g.grid->close();
        settle();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&counter);
    reportPerBands(state, bands, painted);
    state.SetLabel(state.range(1) ? "key index" : "scan per band");
}

// Next page of a 5,000-record grid with MaxRow 20 (80 bands a page), events and paint included.
void PageStep(benchmark::State &state)
{
    Tables tables(5000, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    auto *pager = new TqvBtnPanel(&g.window);
    pager->setGeometry(0, 760, 400, 40);
    pager->PanelGrid = g.grid;
    g.grid->gBottomBtn = pager;
    g.grid->MaxRow = 20;
    g.grid->open();
    settle();
    int step = 0;
    for (auto _ : state) {
        // Forward through the pages, back to the first one from time to time.
        if (++step % 50 == 0)
            pager->FirstClick();
        else
            pager->NextClick();
        settle();
    }
    state.counters["bands_per_page"] = bandCount(g.grid);
}

// Check-all and uncheck-all in turn over a grid with one sub-band level, with the repaint.
void CheckAll(benchmark::State &state)
{
    const int masters = int(state.range(0));
    Tables tables(masters, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    auto *all = new TqvCheckBox(&g.window);
    all->setGeometry(0, 770, 20, 20);
    all->show();
    g.grid->qvCheckBox = all;
    int calls = 0;
    g.grid->gFirstBand->OnCheck = [&calls](TqvBand *, bool) { ++calls; };
    g.grid->gFirstBand->BSubBand->OnCheck = [&calls](TqvBand *, bool) { ++calls; };
    g.grid->open();
    settle();
    const int bands = bandCount(g.grid);
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        all->SetChecked(checked);
        g.grid->gridCheckClicked();
        settle();
    }
    state.SetComplexityN(bands);
    state.counters["bands"] = bands;
    state.counters["per_band"] = benchmark::Counter(double(state.iterations()) * bands,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
}

} // namespace

// 250 to 5,000 master records: 1,000 to 20,000 bands.
BENCHMARK(BuildAndPaint)
    ->Args({250, 1})
    ->Args({250, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({2500, 1})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PageStep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAll)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // Paired cases run interleaved, three times each, unless the command line says otherwise.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=3";
    bool own = false;
    for (int i = 1; i < argc; ++i)
        own = own || QByteArray(argv[i]).startsWith("--benchmark_repetitions");
    if (!own) {
        args.insert(args.begin() + 1, repetitions);
        args.insert(args.begin() + 1, interleave);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
