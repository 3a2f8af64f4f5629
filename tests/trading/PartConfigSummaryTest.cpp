// The part-configuration summary column.

#include "trading/PartConfigSummary.h"
#include "platform/memtable/MemTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each case loads a table whose rows for DocEntry "L" hold name and value pairs. Values are
// trimmed and blank ones dropped, and the kept pairs read "name：value", joined by two spaces and
// followed by ";" and the description. In "values in table order", 黑色 loses its spaces and 天窗 is
// skipped, which gives "颜色：黑色  位置：左前;带孔". The whole text keeps 28 characters and gains "..." when
// longer, so 28 stay whole and 29 are cut.
TEST(PartConfigSummaryTest, ConfigurationBeforeTheDescriptionCutTo28Characters)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, QString>> rows; // (name, value) of the line "L"
        QString description;
        QString shown;
    };
    const Case cases[] = {
        {"no rows: the description", {}, u"  原车喷漆件 "_s, u"原车喷漆件"_s},
        {"blank values add nothing", {{u"颜色"_s, u"  "_s}, {u"位置"_s, QString()}}, u"一套四片"_s, u"一套四片"_s},
        {"values in table order",
         {{u"颜色"_s, u" 黑色 "_s}, {u"天窗"_s, QString()}, {u"位置"_s, u"左前"_s}},
         u"带孔"_s,
         u"颜色：黑色  位置：左前;带孔"_s},
        {"no description", {{u"颜色"_s, u"白"_s}}, QString(), u"颜色：白;"_s},
        {"exactly 28 whole", {}, QString(28, u'配'), QString(28, u'配')},
        {"29 cut", {}, QString(29, u'配'), QString(28, u'配') + u"..."_s},
        {"cut across the configuration",
         {{u"灯光类型"_s, u"LED矩阵式大灯带随动转向"_s}},
         u"原厂件，需要带全部线束和安装支架"_s,
         u"灯光类型：LED矩阵式大灯带随动转向;原厂件，需要带全部..."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable config;
        config.defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                             {u"Name"_s, FieldType::Text, 50},
                             {u"Value"_s, FieldType::Text, 100}});
        // A row for another DocEntry is added first; it must never reach the text of line "L".
        config.appendRecord({u"OTHER"_s, u"颜色"_s, u"红"_s});
        for (const auto &[name, value] : c.rows)
            config.appendRecord({u"L"_s, name, value});
        PartConfigSummary summary;
        summary.load(config);
        EXPECT_EQ(summary.text(u"L"_s, c.description), c.shown);
    }
}

// A table with no fields, and then one without Name and Value, both leave only the description.
TEST(PartConfigSummaryTest, AClosedOrForeignTableGivesOnlyTheDescription)
{
    PartConfigSummary summary;
    MemTable closed;
    summary.load(closed);
    EXPECT_EQ(summary.text(u"L"_s, u"说明"_s), u"说明"_s);

    MemTable other;
    other.defineFields({{u"DocEntry"_s, FieldType::Text, 36}});
    other.appendRecord({u"L"_s});
    summary.load(other);
    EXPECT_EQ(summary.text(u"L"_s, u"说明"_s), u"说明"_s);
    // 27 letters, one character of two UTF-16 units and "b" make 30 units. A cut at 28 would split
    // the pair, so the expected text drops the character entirely and ends after the 27 letters.
    EXPECT_EQ(PartConfigSummary::cut(QString(27, u'a') + QString::fromUtf16(u"\U0001F697") + u"b"_s),
              QString(27, u'a') + u"..."_s)
        << "never half a character";
}

} // namespace
