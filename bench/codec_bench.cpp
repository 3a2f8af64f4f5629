// Reply decode against a bare zlib inflate of the same body: a reply record holding one dataset
// of 100,000 rows x 10 mixed fields (BenchReply.h), the largest reply the screens expect.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target codec_bench && build-bench/bench/codec_bench

#include "BenchReply.h"
#include "platform/remote/RemoteCodec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

using BenchReply::makeDataSet;
using BenchReply::Rows;

struct Fixture
{
    QByteArray cbor;
    QByteArray body;
    RemoteValue reply;

    Fixture()
    {
        RemoteRecord record;
        record.insert(u"Result"_s, RemoteValue(true));
        record.insert(u"Dataset0"_s, RemoteValue(makeDataSet(Rows)));
        reply = RemoteValue(record);
        cbor = RemoteCodec::encodeValueCbor(reply);
        body = RemoteCodec::compress(cbor);
    }
};

const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

void reportSizes(benchmark::State &state)
{
    const Fixture &f = fixture();
    state.counters["cbor_bytes_per_row"] = double(f.cbor.size()) / Rows;
    state.counters["body_bytes_per_row"] = double(f.body.size()) / Rows;
    state.counters["cbor_MB"] = double(f.cbor.size()) / 1e6;
    state.counters["body_MB"] = double(f.body.size()) / 1e6;
}

// The floor: zlib alone into a buffer of the known size.
void BM_BareInflate(benchmark::State &state)
{
    const Fixture &f = fixture();
    QByteArray out(f.cbor.size(), Qt::Uninitialized);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                                  reinterpret_cast<const Bytef *>(f.body.constData()), uLong(f.body.size()));
        if (rc != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    reportSizes(state);
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

// Our bounded, chunked inflate (without knowing the size in advance).
void BM_BoundedInflate(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        RemoteDecoded<QByteArray> inflated = RemoteCodec::inflate(f.body);
        if (!inflated.ok())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(inflated.value.data());
    }
}
BENCHMARK(BM_BoundedInflate)->Unit(benchmark::kMillisecond);

// CBOR to values, the body already inflated.
void BM_DecodeCborOnly(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValueCbor(f.cbor);
        if (!decoded.ok())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded.value);
    }
}
BENCHMARK(BM_DecodeCborOnly)->Unit(benchmark::kMillisecond);

// The whole decode of a reply body, as the client does it.
void BM_DecodeReply(benchmark::State &state)
{
    const Fixture &f = fixture();
    qsizetype memory = 0;
    for (auto _ : state) {
        RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(f.body);
        if (!decoded.ok())
            state.SkipWithError("decode failed");
        memory = decoded.value.value(u"Dataset0").toDataSet().memoryUsage();
        benchmark::DoNotOptimize(decoded.value);
    }
    reportSizes(state);
    state.counters["dataset_MB"] = double(memory) / 1e6;
}
BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMillisecond);

// The server side, for reference.
void BM_EncodeReply(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        QByteArray body = RemoteCodec::encodeValue(f.reply);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_EncodeReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
