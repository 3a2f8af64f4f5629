// What the busy-screen gate costs each event of the main thread: the same events with the gate on
// and off in one application (ScreenGate::setEnabled), when no call waits, and for input while
// another screen's call waits. The receiver sits six widgets below its window, inside a screen, as
// a grid's viewport does on a work screen. Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/gate_bench
// Google Benchmark's lines run each case after the other; the summary at the end takes the two
// sides in turns (which goes first alternates) and gives the ratio on / off pair by pair.

#include "platform/ui/ScreenGate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Takes what it is sent, as an edit box or a grid's viewport would.
class Leaf : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
};

// A screen's own timer or queued-call target: does nothing with the event.
class Target : public QObject
{
public:
    using QObject::QObject;
    int calls = 0;

protected:
    void timerEvent(QTimerEvent *) override { ++calls; }
};

struct Screens
{
    Screens()
    {
        // window > screen > page > panel > box > frame > leaf
        screen = new QWidget(&window);
        ScreenGate::markScreen(screen);
        QWidget *parent = screen;
        for (int level = 0; level < 4; ++level)
            parent = new QWidget(parent);
        leaf = new Leaf(parent);
        target = new Target(leaf);
        other = new QWidget(&otherWindow);
        ScreenGate::markScreen(other);
    }
    QWidget window;
    QWidget *screen = nullptr;
    Leaf *leaf = nullptr;
    Target *target = nullptr;
    QWidget otherWindow;
    QWidget *other = nullptr; // the screen whose call waits, in the "while busy" cases
};

// Made and destroyed while the application lives.
std::unique_ptr<Screens> theScreens;

Screens &screens()
{
    return *theScreens;
}

template <typename E>
void sendSpontaneous(QObject *receiver, E &event)
{
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(receiver, &event);
}

// One event (or press and release) of each kind; count is how many events it sends.
struct Kind
{
    const char *name;
    int count;
    std::function<void()> send;
    double limit; // the most on / off may cost, or 0 where it is only shown
};

void sendTimer()
{
    QTimerEvent event(1);
    QCoreApplication::sendEvent(screens().target, &event);
}

void sendKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    sendSpontaneous(screens().leaf, press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    sendSpontaneous(screens().leaf, release);
}

void sendClick()
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    sendSpontaneous(screens().leaf, press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    sendSpontaneous(screens().leaf, release);
}

void sendDrag()
{
    const QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    sendSpontaneous(screens().leaf, move);
}

void sendHover()
{
    const QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    sendSpontaneous(screens().leaf, move);
}

// Queued calls are posted first, then dispatched: only the dispatch is timed.
constexpr int QueuedBatch = 1000;

void postQueued()
{
    Target *target = screens().target;
    for (int i = 0; i < QueuedBatch; ++i)
        QMetaObject::invokeMethod(
            target, [target] { ++target->calls; }, Qt::QueuedConnection);
}

void dispatchQueued()
{
    QCoreApplication::sendPostedEvents();
}

// Another screen's call waits (its input started it) while the events are sent.
class OtherScreenWaits
{
public:
    OtherScreenWaits()
        : m_acting(std::make_unique<ScreenGate::ActingFor>(screens().other))
        , m_call(std::make_unique<ScreenGate::CallScope>())
    {
    }
    ~OtherScreenWaits()
    {
        m_call.reset();
        m_acting.reset();
    }
    OtherScreenWaits(const OtherScreenWaits &) = delete;
    OtherScreenWaits &operator=(const OtherScreenWaits &) = delete;

private:
    std::unique_ptr<ScreenGate::ActingFor> m_acting;
    std::unique_ptr<ScreenGate::CallScope> m_call;
};

void BM_Event(benchmark::State &state, void (*send)(), int count)
{
    ScreenGate::setEnabled(state.range(0) != 0);
    for (auto _ : state)
        send();
    ScreenGate::setEnabled(true);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Queued(benchmark::State &state)
{
    ScreenGate::setEnabled(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        postQueued();
        state.ResumeTiming();
        dispatchQueued();
    }
    ScreenGate::setEnabled(true);
    state.SetItemsProcessed(state.iterations() * QueuedBatch);
}

BENCHMARK_CAPTURE(BM_Event, timer, &sendTimer, 1)->ArgName("gate")->Arg(0)->Arg(1);
BENCHMARK(BM_Queued)->ArgName("gate")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_Event, key_press_and_release, &sendKey, 2)->ArgName("gate")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_Event, mouse_press_and_release, &sendClick, 2)->ArgName("gate")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_Event, mouse_drag_move, &sendDrag, 1)->ArgName("gate")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_Event, mouse_hover_move, &sendHover, 1)->ArgName("gate")->Arg(0)->Arg(1);

// Nanoseconds per event of one batch with the gate on or off.
double batch(const Kind &kind, bool gateOn, int repeats, bool otherBusy)
{
    std::unique_ptr<OtherScreenWaits> waits;
    if (otherBusy)
        waits = std::make_unique<OtherScreenWaits>();
    ScreenGate::setEnabled(gateOn);
    QElapsedTimer clock;
    qint64 elapsed = 0;
    if (kind.send) {
        clock.start();
        for (int i = 0; i < repeats; ++i)
            kind.send();
        elapsed = clock.nsecsElapsed();
    } else {
        for (int i = 0; i < repeats; ++i) {
            postQueued();
            clock.start();
            dispatchQueued();
            elapsed += clock.nsecsElapsed();
        }
    }
    ScreenGate::setEnabled(true);
    return double(elapsed) / (double(repeats) * kind.count);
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

void summary(int rounds)
{
    const struct Case
    {
        Kind kind;
        int repeats;
        bool otherBusy;
    } cases[] = {
        {{"timer event", 1, &sendTimer, 1.2}, 200000, false},
        {{"queued call", QueuedBatch, nullptr, 1.2}, 200, false},
        {{"key press + release", 2, &sendKey, 1.5}, 50000, false},
        {{"mouse press + release", 2, &sendClick, 1.5}, 50000, false},
        {{"mouse drag move", 1, &sendDrag, 1.5}, 100000, false},
        {{"mouse hover move", 1, &sendHover, 1.5}, 100000, false},
        {{"timer, other busy", 1, &sendTimer, 0}, 200000, true},
        {{"key, other busy", 2, &sendKey, 0}, 50000, true},
        {{"click, other busy", 2, &sendClick, 0}, 50000, true},
    };
    std::printf("\nGate on / gate off, %d pairs per case, taking turns (min / median / max):\n", rounds);
    for (const Case &c : cases) {
        std::vector<double> off, on, ratio;
        batch(c.kind, false, c.repeats / 10, c.otherBusy); // warm-up
        batch(c.kind, true, c.repeats / 10, c.otherBusy);
        for (int round = 0; round < rounds; ++round) {
            const bool onFirst = round % 2 != 0;
            const double first = batch(c.kind, onFirst, c.repeats, c.otherBusy);
            const double second = batch(c.kind, !onFirst, c.repeats, c.otherBusy);
            const double onNs = onFirst ? first : second;
            const double offNs = onFirst ? second : first;
            on.push_back(onNs);
            off.push_back(offNs);
            ratio.push_back(onNs / offNs);
        }
        const Spread r = spread(ratio);
        const Spread a = spread(off);
        const Spread b = spread(on);
        std::printf("  %-22s off %7.1f ns  on %7.1f ns (medians)  on/off %5.2f / %5.2f / %5.2fx", c.kind.name, a.median,
                    b.median, r.low, r.median, r.high);
        if (c.kind.limit > 0)
            std::printf("  (target <= %.1fx)", c.kind.limit);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GatedApplication app(argc, argv);
    theScreens = std::make_unique<Screens>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // GATE_BENCH_ROUNDS=0 leaves the summary out (to profile one case).
    bool set = false;
    const int rounds = qEnvironmentVariableIntValue("GATE_BENCH_ROUNDS", &set);
    if (!set || rounds > 0)
        summary(set ? rounds : 15);
    benchmark::Shutdown();
    theScreens.reset();
    return 0;
}
