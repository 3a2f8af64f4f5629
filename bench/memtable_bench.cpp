// Table copy and table memory: a compressed reply holding 100,000 rows x 10 mixed fields is decoded
// and copied into an in-memory table, against a bare zlib inflate of the same body; and the table's
// bytes per row against the decoded CBOR bytes per row.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target memtable_bench && build-bench/bench/memtable_bench
//
// After the Google Benchmark runs it prints a summary with the two ratios and their targets.

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteCodec.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;

RemoteDataSet makeDataSet(int rows)
{
    static const QStringList names = {u"前刹车片"_s, u"机油滤清器"_s, u"空气滤芯"_s, u"火花塞"_s, u"雨刮片"_s,
                                      u"正时皮带"_s, u"减震器总成"_s, u"大灯总成"_s, u"水泵"_s,   u"离合器片"_s};
    std::mt19937 random(20160501);
    RemoteDataSetBuilder b({
        {u"DocEntry"_s, FieldType::Text, 36},
        {u"PartNo"_s, FieldType::Text, 20},
        {u"PartName"_s, FieldType::Text, 60},
        {u"Qty"_s, FieldType::Integer, 0},
        {u"Price"_s, FieldType::Currency, 0},
        {u"Weight"_s, FieldType::Float, 0},
        {u"InStock"_s, FieldType::Boolean, 0},
        {u"Credate"_s, FieldType::DateTime, 0},
        {u"Status"_s, FieldType::Integer, 0},
        {u"Remark"_s, FieldType::Text, 200},
    });
    b.reserveRows(rows);
    const qint64 start = 1462060800000; // 2016-05-01 00:00:00 wall clock
    for (int i = 0; i < rows; ++i) {
        b.addText(u"%1-%2-4%3-A%4-%5"_s.arg(random(), 8, 16, QChar(u'0'))
                      .arg(random() % 0x10000, 4, 16, QChar(u'0'))
                      .arg(random() % 0x1000, 3, 16, QChar(u'0'))
                      .arg(random() % 0x1000, 3, 16, QChar(u'0'))
                      .arg(qulonglong(random()) << 16 | (random() % 0x10000), 12, 16, QChar(u'0'))
                      .toUpper());
        b.addText(u"%1-%2"_s.arg(QChar(u'A' + int(random() % 26))).arg(random() % 10000000, 8, 10, QChar(u'0')));
        b.addText(names[int(random() % names.size())]);
        b.addInteger(qint64(random() % 500));
        b.addCurrency(Currency::fromUnits(qint64(random() % 50000) * 100));
        b.addFloat(double(random() % 100000) / 1000.0);
        b.addBoolean(random() % 4 != 0);
        b.addDateTimeMSecs(start + qint64(random() % (365LL * 86400)) * 1000);
        b.addInteger(qint64(random() % 5));
        if (random() % 3 == 0)
            b.addText(u"适用车型 %1"_s.arg(random() % 1000));
        else
            b.addNull();
    }
    return b.finish();
}

struct Fixture
{
    RemoteDataSet dataSet;
    QByteArray cbor; // the decoded reply body
    QByteArray body; // what travels: the compressed reply

    Fixture()
    {
        dataSet = makeDataSet(Rows);
        RemoteRecord record;
        record.insert(u"Result"_s, RemoteValue(true));
        record.insert(u"Dataset0"_s, RemoteValue(dataSet));
        cbor = RemoteCodec::encodeValueCbor(RemoteValue(record));
        body = RemoteCodec::compress(cbor);
    }
};

const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

// The floor: zlib alone, into a buffer of the known size.
void bareInflate(const QByteArray &body, QByteArray &out)
{
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        std::abort();
}

void decodeAndCopy(const QByteArray &body, MemTable &table)
{
    const auto decoded = RemoteCodec::decodeValue(body);
    if (!decoded.ok())
        std::abort();
    table.copyFromDataSet(decoded.value.value(u"Dataset0").toDataSet());
}

void BM_BareInflate(benchmark::State &state)
{
    const Fixture &f = fixture();
    QByteArray out(f.cbor.size(), Qt::Uninitialized);
    for (auto _ : state) {
        bareInflate(f.body, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * f.cbor.size());
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

void BM_DecodeAndCopy(benchmark::State &state)
{
    const Fixture &f = fixture();
    MemTable table;
    for (auto _ : state) {
        decodeAndCopy(f.body, table);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * f.cbor.size());
}
BENCHMARK(BM_DecodeAndCopy)->Unit(benchmark::kMillisecond);

// The copy alone, from an already decoded dataset.
void BM_CopyOnly(benchmark::State &state)
{
    const Fixture &f = fixture();
    MemTable table;
    for (auto _ : state) {
        table.copyFromDataSet(f.dataSet);
        benchmark::DoNotOptimize(table.recordCount());
    }
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // small blocks plus mmap'ed large blocks
}

template <typename F>
double medianMs(int runs, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void summary()
{
    const Fixture &f = fixture();
    QByteArray out(f.cbor.size(), Qt::Uninitialized);
    MemTable timed;
    const double inflateMs = medianMs(9, [&] { bareInflate(f.body, out); });
    const double copyMs = medianMs(9, [&] { decodeAndCopy(f.body, timed); });

    // Memory: heap growth of a table filled from the decoded dataset (the dataset is held apart).
    const QByteArray datasetCbor = RemoteCodec::encodeValueCbor(RemoteValue(f.dataSet));
    malloc_trim(0);
    const size_t before = heapInUse();
    auto table = std::make_unique<MemTable>();
    table->copyFromDataSet(f.dataSet);
    const size_t after = heapInUse();
    const double tableBytesPerRow = double(after - before) / Rows;
    const double cborBytesPerRow = double(datasetCbor.size()) / Rows;

    std::printf("\nTable copy and table memory (%d rows x %d fields)\n", Rows, f.dataSet.fieldCount());
    std::printf("  compressed body %lld bytes, decoded CBOR %lld bytes (dataset alone %lld)\n",
                qlonglong(f.body.size()), qlonglong(f.cbor.size()), qlonglong(datasetCbor.size()));
    std::printf("  bare zlib inflate          %8.2f ms\n", inflateMs);
    std::printf("  decode + copy into table   %8.2f ms   = %.2fx inflate (target <= 5x)\n", copyMs, copyMs / inflateMs);
    std::printf("  table heap growth          %8.1f bytes/row (memoryUsage() %.1f)\n", tableBytesPerRow,
                double(table->memoryUsage()) / Rows);
    std::printf("  decoded CBOR of the rows   %8.1f bytes/row\n", cborBytesPerRow);
    std::printf("  table / CBOR               %8.2fx (target <= 3x)\n", tableBytesPerRow / cborBytesPerRow);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
