// Reply decode against a bare zlib inflate of the same body: a reply record holding one dataset
// of 100,000 rows x 10 mixed fields, the largest reply the screens expect.
//
//   cmake -S . -B build-bench -G Ninja -DVARNO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target codec_bench && build-bench/bench/codec_bench

#include "platform/remote/RemoteCodec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;

RemoteDataSet makeDataSet(int rows)
{
    static const QStringList names = {u"前刹车片"_s, u"机油滤清器"_s, u"空气滤芯"_s, u"火花塞"_s, u"雨刮片"_s,
                                      u"正时皮带"_s, u"减震器总成"_s, u"大灯总成"_s, u"水泵"_s,   u"离合器片"_s};
    static const QStringList brands = {u"博世"_s, u"曼牌"_s, u"NGK"_s, u"马勒"_s, u"法雷奥"_s, u"原厂"_s};
    std::mt19937 random(20240601);
    RemoteDataSetBuilder b({
        {u"ID"_s, FieldType::Integer, 0},
        {u"PartNo"_s, FieldType::Text, 20},
        {u"PartName"_s, FieldType::Text, 60},
        {u"Brand"_s, FieldType::Text, 20},
        {u"Qty"_s, FieldType::Integer, 0},
        {u"Price"_s, FieldType::Currency, 0},
        {u"Weight"_s, FieldType::Float, 0},
        {u"InStock"_s, FieldType::Boolean, 0},
        {u"Updated"_s, FieldType::DateTime, 0},
        {u"Remark"_s, FieldType::Text, 200},
    });
    b.reserveRows(rows);
    const qint64 start = 1704067200000; // 2024-01-01 00:00:00 wall clock
    for (int i = 0; i < rows; ++i) {
        b.addInteger(100000 + i);
        b.addText(u"%1-%2"_s.arg(QChar(u'A' + int(random() % 26))).arg(random() % 10000000, 8, 10, QChar(u'0')));
        b.addText(names[int(random() % names.size())]);
        b.addText(brands[int(random() % brands.size())]);
        b.addInteger(qint64(random() % 500));
        b.addCurrency(Currency::fromUnits(qint64(random() % 50000) * 100)); // to the cent
        b.addFloat(double(random() % 100000) / 1000.0);
        b.addBoolean(random() % 4 != 0);
        b.addDateTimeMSecs(start + qint64(random() % (365LL * 86400)) * 1000);
        if (random() % 3 == 0)
            b.addText(u"适用车型 %1"_s.arg(random() % 1000));
        else
            b.addNull();
    }
    return b.finish();
}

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
