// A conversation page's message view under load: a burst of received messages appended to a page
// that already shows thousands, and the memory that 10,000 messages take. Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/messaging_bench

#include "controls/qvPublic.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "messaging/qvChatBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The directory is a function-local static, so it is created on the first call and lives until the
// program exits. The cache folder set in cachedPictures points into it for the whole run.
QTemporaryDir &cacheDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 50 distinct pictures in the cache (640 × 480 JPEGs), as a long conversation would have.
QStringList cachedPictures()
{
    // The keys are filled on the first call only. Later calls return the same 50 keys without
    // encoding or saving anything again, so the call in BM_TenThousandMessagesMemory only makes
    // sure the cache exists before memory is measured.
    static QStringList keys;
    if (!keys.isEmpty())
        return keys;
    qvPublic::SetCacheFolder(cacheDir().path() + u'/');
    for (int i = 0; i < 50; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        // The hue is i * 7 modulo 360, so each of the 50 pictures gets its own colour; for
        // example, i = 10 gives hue 70.
        image.fill(QColor::fromHsv(i * 7 % 360, 160, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        // The index is zero-padded to 12 decimal digits, so the keys differ only in their last
        // part; for example, i = 7 ends in 000000000007.
        const QString key = QStringLiteral("5F2C8A14-9D3E-4B76-A0C1-%1").arg(i, 12, 10, QChar(u'0'));
        qvPublic::SaveToCache(key, jpeg);
        keys << key;
    }
    return keys;
}

// Makes the messages numbered offset to offset + count - 1. A burst made with offset = already
// therefore continues the numbers and times of the messages already on the page.
QList<TMsgData> messages(int count, int offset)
{
    const QStringList pictures = cachedPictures();
    QList<TMsgData> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int n = offset + i;
        TMsgData m;
        m.SenderID = u"U-1"_s;
        // Messages whose number is divisible by 3 take the second sender name and company; all the
        // others take the first.
        m.SenderName = n % 3 ? u"客服小周"_s : u"陈丽"_s;
        m.CorpShortName = n % 3 ? u"Tollan客服"_s : u"穗安汽配"_s;
        // Each message is one second after the one before it, starting at 09:00.
        m.Credate = QDateTime(QDate(2026, 3, 5), QTime(9, 0)).addSecs(n);
        m.Content = QStringLiteral("第%1条：凯美瑞前刹车片两套，明天上午发货，请确认收货地址。").arg(n);
        // Every fifth message carries a picture, cycling through the 50 cached ones; for example,
        // n = 255 gives 255 / 5 = 51, and 51 % 50 = 1.
        if (n % 5 == 0)
            m.PicID = pictures.at(n / 5 % pictures.size());
        out << m;
    }
    return out;
}

struct Page
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Trzpagecontrol *control;
    Trztabsheet *page;
    Page()
    {
        window->resize(960, 640);
        // The control is created with the window as its parent, so resetting the window deletes
        // the control with it.
        control = new Trzpagecontrol(window.get());
        control->setGeometry(0, 0, 960, 640);
        TLoginData me;
        me.UserLogin = false; // the page loads nothing from a server
        me.CorpShortName = u"穗安汽配"_s;
        control->SetLogininfosource([me] { return me; });
        TInitSheetData init;
        init.InitType = 1;
        page = control->Newpage(init, TChatData());
        window->show();
        QApplication::processEvents();
    }
};

// The second field of /proc/self/statm is the resident set size in pages, so it is multiplied by
// the page size. If the file cannot be read, both fields stay 0 and the result is 0.
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long total = 0, resident = 0;
    statm >> total >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_AppendBurstOf500(benchmark::State &state)
{
    const int already = int(state.range(0));
    for (auto _ : state) {
        // Only adding the burst and the event processing after it are timed. Building the page,
        // loading the earlier messages and making the burst are all paused.
        state.PauseTiming();
        Page p;
        p.page->ChartPanel->Addmsgsto(messages(already, 0));
        QApplication::processEvents();
        const QList<TMsgData> burst = messages(500, already);
        state.ResumeTiming();
        p.page->ChartPanel->Addmsgsto(burst);
        QApplication::processEvents(); // the one repaint after the burst
        state.PauseTiming();
        p.window.reset();
        state.ResumeTiming();
    }
    // Counting 500 items per iteration makes the reported rate messages per second.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_AppendBurstOf500)->Arg(0)->Arg(9500)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TenThousandMessagesMemory(benchmark::State &state)
{
    for (auto _ : state) {
        cachedPictures();
        const QList<TMsgData> all = messages(10000, 0);
        Page p;
        // The reading is taken after the page and the message list exist, so the difference covers
        // adding the messages and showing their pictures.
        const qint64 before = residentBytes();
        p.page->ChartPanel->Addmsgsto(all);
        QApplication::processEvents();
        // Scroll through the whole conversation once, so that every picture has been shown.
        QScrollBar *bar = p.page->ChartPanel->FMsgShow->verticalScrollBar();
        // The step is at least 1, so a page step of 0 cannot loop forever. repaint() paints at
        // once, so each picture in view is drawn before the next step.
        for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep())) {
            bar->setValue(v);
            p.page->ChartPanel->FMsgShow->viewport()->repaint();
        }
        const qint64 after = residentBytes();
        // The difference can come out negative if resident memory shrinks during the scroll.
        state.counters["MiB"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["decoded_pictures"] =
            double(static_cast<ChatDocument *>(p.page->ChartPanel->FMsgShow->document())->Decodedcount());
    }
}
BENCHMARK(BM_TenThousandMessagesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
