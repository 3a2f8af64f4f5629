// The demo's VIN decoder: the national standard's check digit, and what real and broken VINs
// decode to.

#include "DemoVehicles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DemoVinTest, RealAndBrokenVins)
{
    const struct
    {
        QString vin;
        QStringList expected; // empty: decoded to catalogue types
        int types;
    } cases[] = {
        // The standard's own worked example: valid, but its maker is not in the catalogue.
        {u"1HGCM82633A004352"_s, {u"E4"_s}, 0},
        {u"LSVAA2181K2123456"_s, {}, 2},        // 朗逸 2019, manual and automatic
        {u"LFVBA24G9L3012345"_s, {}, 1},        // 迈腾 2.0T 2020, automatic only
        {u"LHGCV168XK8012345"_s, {}, 1},        // check digit X
        {u"LSVAA2180K2123456"_s, {u"E5"_s}, 0}, // wrong check digit
        {u"WDDWF8EB0KR123456"_s, {u"E3"_s}, 0}, // Mercedes-Benz chassis number
        {u"LSVAA2181K212345"_s, {u"E1"_s}, 0},
        {u"LSVAA2181K21234567"_s, {u"E1"_s}, 0},
        {u"LSVAA2181KO123456"_s, {u"E2"_s}, 0},
        {u"LSVAA2181K2-23456"_s, {u"E5"_s}, 0}, // a character the standard does not know
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vin.toStdString());
        const QStringList lines = DemoVin::Decode(c.vin);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(lines, c.expected);
            continue;
        }
        ASSERT_EQ(lines.size(), c.types + 2);
        EXPECT_TRUE(lines.at(c.types).endsWith(u"款"_s));
        for (int i = 0; i < c.types; ++i)
            EXPECT_TRUE(lines.at(i).startsWith(u"CT-"_s));
    }
    EXPECT_EQ(DemoVin::CheckDigit(u"11111111111111111"_s), u'1');
    // A known make with a model line the catalogue lacks decodes to nothing.
    EXPECT_TRUE(
        DemoVin::Decode(u"LSVZA2181K2123456"_s.left(8) + DemoVin::CheckDigit(u"LSVZA2180K2123456"_s) + u"K2123456"_s)
            .isEmpty());
}

} // namespace
