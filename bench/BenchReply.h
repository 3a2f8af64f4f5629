#pragma once
// The reply shape the data-road benchmarks share: 100,000 rows x 10 mixed fields, the largest reply
// the screens expect — an integer key, a part number, a Chinese part name, a brand, a quantity, a
// price (currency), a weight (float), an in-stock flag, an update date-time and a remark (text, null
// in two rows of three). codec_bench times its decode; memtable_bench its decode and table copy.

#include "platform/remote/RemoteValue.h"

#include <QStringList>

#include <random>

namespace BenchReply {

using namespace Qt::StringLiterals;

constexpr int Rows = 100000;

inline RemoteDataSet makeDataSet(int rows)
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

} // namespace BenchReply
