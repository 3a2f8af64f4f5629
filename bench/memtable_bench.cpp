// Table copy and table memory: a compressed reply holding 100,000 rows x 10 mixed fields (the shape
// codec_bench decodes, BenchReply.h) is decoded and copied into an in-memory table, against a bare
// zlib inflate of the same body; and the table's bytes per row against the decoded CBOR bytes per row.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target memtable_bench && build-bench/bench/memtable_bench
//
// After the Google Benchmark runs it prints a summary with the two ratios and their targets; the
// inflate and the decode-and-copy alternate there, and the ratio is taken pair by pair.

#include "BenchReply.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteCodec.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchReply::makeDataSet;
using BenchReply::Rows;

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

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void summary()
{
    constexpr int Pairs = 9;
    const Fixture &f = fixture();
    QByteArray out(f.cbor.size(), Qt::Uninitialized);
    MemTable timed;
    // Alternating, so that a change in the machine's load falls on both alike.
    std::vector<double> inflates, copies, ratios;
    for (int i = 0; i < Pairs; ++i) {
        QElapsedTimer timer;
        double inflateMs = 0, copyMs = 0;
        for (int k = 0; k < 2; ++k) {
            const bool inflateNow = (k == 0) == (i % 2 == 0);
            timer.start();
            if (inflateNow)
                bareInflate(f.body, out);
            else
                decodeAndCopy(f.body, timed);
            (inflateNow ? inflateMs : copyMs) = elapsedMs(timer);
        }
        inflates.push_back(inflateMs);
        copies.push_back(copyMs);
        ratios.push_back(copyMs / inflateMs);
    }
    for (std::vector<double> *v : {&inflates, &copies, &ratios})
        std::sort(v->begin(), v->end());
    auto median = [](const std::vector<double> &v) { return v[v.size() / 2]; };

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
    std::printf("  %d alternating pairs, min / median / max\n", Pairs);
    std::printf("  bare zlib inflate          %8.2f / %8.2f / %8.2f ms\n", inflates.front(), median(inflates),
                inflates.back());
    std::printf("  decode + copy into table   %8.2f / %8.2f / %8.2f ms\n", copies.front(), median(copies),
                copies.back());
    std::printf("  decode + copy / inflate    %8.2f / %8.2f / %8.2fx pair by pair (target <= 5x)\n", ratios.front(),
                median(ratios), ratios.back());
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
