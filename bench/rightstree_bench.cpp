// The rights tree of the rights screen: 5,000 rights in 2,000 groups, every group listed before
// its parent (the worst order for placing groups), built as data and then shown in the screen's
// tree widget.
//
//   cmake -S . -B build -DVARNO_BUILD_BENCH=ON && cmake --build build --target rightstree_bench
//   QT_QPA_PLATFORM=offscreen build/bench/rightstree_bench

#include "company/RightsTree.h"
#include "company/TFrmRightSet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Groups = 2000;
constexpr int Rights = 5000;

QString Key(char kind, int number)
{
    if (kind == 'g' && number == 0)
        return QString::fromUtf16(RightsTree::ShownTop);
    return u"%1%2-0000-4000-8000-000000000000"_s.arg(QChar::fromLatin1(kind)).arg(number, 7, 10, QChar(u'0'));
}

struct Fixture
{
    QList<RightsTree::GroupRow> groups;
    QList<RightsTree::RightRow> rights;

    Fixture()
    {
        // Group i > 0 hangs under group (i - 1) / 4: a tree of depth about 6. Listed from the last
        // to the first, so that every group comes before its parent.
        for (int i = Groups - 1; i >= 0; --i) {
            const QString parent = i == 0 ? QString::fromUtf16(RightsTree::RootKey) : Key('g', (i - 1) / 4);
            groups.append({Key('g', i), u"权限组%1"_s.arg((i * 7919) % Groups), parent});
        }
        for (int r = 0; r < Rights; ++r) {
            const int group = (r * 37) % Groups;
            rights.append({Key('r', r), u"权限%1"_s.arg((r * 104729) % Rights), Key('g', group), r % 3 == 0});
        }
    }
};

const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

void BM_BuildData(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        RightsTree tree;
        tree.Build(f.groups, f.rights);
        benchmark::DoNotOptimize(tree.Nodes().size());
    }
}
BENCHMARK(BM_BuildData)->Unit(benchmark::kMillisecond);

void BM_BuildAndShow(benchmark::State &state)
{
    const Fixture &f = fixture();
    TFrmRightSet screen;
    screen.ShowRights(f.groups, f.rights);
    if (screen.Tree().Nodes().size() != Groups + Rights)
        state.SkipWithError("not every group and right is in the tree");
    for (auto _ : state) {
        screen.ShowRights(f.groups, f.rights);
        benchmark::DoNotOptimize(screen.Tree().Nodes().size());
    }
}
BENCHMARK(BM_BuildAndShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
