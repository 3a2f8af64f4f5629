// Panel grid: build of an unpaged grid with one sub-band level (3 detail rows per master record)
// with the key index and with a scan per band, a page step of a paged grid, and check-all.

#include "controls/TqvBand.h"
#include "controls/TqvBtnPanel.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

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
        master->defineFields({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 40},
                              {u"Remark"_s, FieldType::Text, 40}});
        detail->defineFields({{u"DepID"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 40},
                              {u"Qty"_s, FieldType::Float, 0}});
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

// A grid like the contact list: a master band with two labels, a tree button and a check box, a
// sub-band with two labels, and a count label over the sub-records.
struct Grid
{
    QWidget window;
    TqvPanelGrid *grid;

    Grid(MemTable *master, MemTable *detail)
    {
        window.resize(400, 800);
        grid = new TqvPanelGrid(&window);
        grid->setGeometry(0, 0, 320, 800);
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
    }

    void label(TqvBand *band, const QString &field, int left)
    {
        TqvDBLable *l = band->ItemsAppen(grid->LBNameNum);
        l->qvFieldName = field;
        l->move(left, 6);
        l->SetTransparent(true);
    }
};

int bandCount(TqvPanelGrid *grid)
{
    return int(grid->createdBands().size());
}

void reportPer100Bands(benchmark::State &state, int bands)
{
    state.counters["bands"] = bands;
    state.counters["per_100_bands"] =
        benchmark::Counter(double(state.iterations()) * bands / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void buildUnpaged(benchmark::State &state, bool keyIndex)
{
    const int masters = int(state.range(0));
    Tables tables(masters, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    g.grid->setKeyIndexEnabled(keyIndex);
    int bands = 0;
    for (auto _ : state) {
        g.grid->open();
        state.PauseTiming();
        bands = bandCount(g.grid);
        g.grid->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportPer100Bands(state, bands);
}

void BuildUnpagedWithKeyIndex(benchmark::State &state)
{
    buildUnpaged(state, true);
}

void BuildUnpagedWithScan(benchmark::State &state)
{
    buildUnpaged(state, false);
}

// The band-free part of the build: finding the detail rows of every master row.
void SubBandMatchingOnly(benchmark::State &state)
{
    const int masters = int(state.range(0));
    Tables tables(masters, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    // A template without items makes the build nearly all matching and band creation.
    g.grid->gFirstBand->FristLB = nullptr;
    g.grid->gFirstBand->BSubBand->FristLB = nullptr;
    g.grid->setKeyIndexEnabled(state.range(1) != 0);
    for (auto _ : state) {
        g.grid->open();
        state.PauseTiming();
        g.grid->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) ? "key index" : "scan per band");
}

// range(0) 1: each step is followed, inside the timing, by the event processing (and painting) a
// click gets; 0: the step alone, the events processed outside the timing.
void PageStep(benchmark::State &state)
{
    const bool withEvents = state.range(0) != 0;
    Tables tables(5000, DetailRowsPerMaster);
    Grid g(tables.master.get(), tables.detail.get());
    auto *pager = new TqvBtnPanel(&g.window);
    pager->PanelGrid = g.grid;
    g.grid->gBottomBtn = pager;
    g.grid->MaxRow = 20;
    g.grid->open();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Forward through the pages, back to the first one from time to time.
        if (++step % 50 == 0)
            pager->FirstClick();
        else
            pager->NextClick();
        if (withEvents) {
            QCoreApplication::processEvents();
        } else {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.counters["bands_per_page"] = bandCount(g.grid);
    state.SetLabel(withEvents ? "step + events and painting" : "step alone");
}

void CheckAll(benchmark::State &state)
{
    const int masters = int(state.range(0));
    Tables tables(masters, 0);
    Grid g(tables.master.get(), nullptr);
    auto *all = new TqvCheckBox(&g.window);
    g.grid->qvCheckBox = all;
    int calls = 0;
    g.grid->gFirstBand->OnCheck = [&calls](TqvBand *, bool) { ++calls; };
    g.grid->open();
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        all->SetChecked(checked);
        g.grid->gridCheckClicked();
    }
    state.SetComplexityN(masters);
    benchmark::DoNotOptimize(calls);
}

} // namespace

BENCHMARK(BuildUnpagedWithKeyIndex)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildUnpagedWithScan)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(SubBandMatchingOnly)->Args({1000, 1})->Args({1000, 0})->Args({5000, 1})->Args({5000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(PageStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAll)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
