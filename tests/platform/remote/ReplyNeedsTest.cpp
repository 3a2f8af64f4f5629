// A reply checked against the tables and fields a screen reads, before the screen changes anything.

#include "platform/remote/ReplyNeeds.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a record reply whose Result is true, with one dataset for each named table. The datasets
// have no rows, and all their fields are text of size 10, so only table and field names are there
// to match.
RemoteValue replyWith(const QList<std::pair<QString, QStringList>> &tables)
{
    RemoteRecord record;
    record.insert(u"Result"_s, true);
    for (const auto &[name, fields] : tables) {
        QList<RemoteField> defined;
        for (const QString &field : fields)
            defined << RemoteField{field, FieldType::Text, 10};
        record.insert(name, RemoteDataSet(defined));
    }
    return record;
}

TEST(ReplyNeedsTest, EveryTableAndFieldMustBeThere)
{
    // Two tables with different fields let a case ask for a field that sits in the other table.
    const RemoteValue reply = replyWith({{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s}}, {u"Dataset1"_s, {u"FileID"_s}}});
    const struct
    {
        const char *name;
        QList<ReplyNeed> needs;
        bool fits;
    } cases[] = {
        {"nothing asked", {}, true},
        {"all there, any case", {{u"Dataset0"_s, {u"docentry"_s, u"NAME"_s}}, {u"Dataset1"_s, {u"FileID"_s}}}, true},
        {"a table without fields asked", {{u"Dataset1"_s, {}}}, true},
        {"a field missing", {{u"Dataset0"_s, {u"DocEntry"_s, u"Remark"_s}}}, false},
        {"a table missing", {{u"Dataset2"_s, {}}}, false},
        {"a field of the other table", {{u"Dataset1"_s, {u"Name"_s}}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // replyHas needs every asked table to be there, and every asked field within that same
        // table, with names matched regardless of case.
        EXPECT_EQ(replyHas(reply, c.needs), c.fits);
    }
    // A text reply, even one that spells the table's name, fits no need. The Result entry is not a
    // table either.
    EXPECT_FALSE(replyHas(RemoteValue(u"Dataset0"_s), {{u"Dataset0"_s, {}}}));
    EXPECT_FALSE(replyHas(replyWith({}), {{u"Result"_s, {}}}));
}

// A tick the screen counts and sends back must read as one; a table without ticks has none to read.
TEST(ReplyNeedsTest, TicksMustReadAsTicks)
{
    // Builds a one-table reply whose sele column has the given type and one row per cell.
    // appendRow must accept each cell, so any refusal seen later comes from replyTicks.
    auto replyOf = [](FieldType type, const QVariantList &cells) {
        RemoteDataSetBuilder rows({{u"DocEntry"_s, FieldType::Text, 10}, {u"sele"_s, type, 10}});
        for (const QVariant &cell : cells)
            EXPECT_TRUE(rows.appendRow({u"K"_s, cell}));
        RemoteRecord record;
        record.insert(u"Dataset0"_s, rows.finish());
        return RemoteValue(record);
    };
    const struct
    {
        const char *name;
        FieldType type;
        QVariantList cells;
        bool ticks;
    } cases[] = {
        {"Booleans", FieldType::Boolean, {true, false, QVariant()}, true},
        {"numbers", FieldType::Integer, {1, 0}, true},
        {"texts of ticks, any case, padded, empty or null",
         FieldType::Text,
         {u"True"_s, u" false "_s, u"1"_s, u"0"_s, QString(), QVariant()},
         true},
        {"a text that is no tick among good ones", FieldType::Text, {u"1"_s, u"x"_s}, false},
        {"a text number other than 0 and 1", FieldType::Text, {u"2"_s}, false},
        {"a date", FieldType::DateTime, {u"2024-01-02 03:04:05"_s}, false},
        {"no rows", FieldType::Text, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The column is asked for as SELE, so the lookup must ignore case.
        EXPECT_EQ(replyTicks(replyOf(c.type, c.cells), u"Dataset0"_s, u"SELE"_s), c.ticks);
    }
    // When the column or the whole table is missing, there are no ticks to misread, so the reply
    // passes.
    EXPECT_TRUE(replyTicks(replyWith({{u"Dataset0"_s, {u"DocEntry"_s}}}), u"Dataset0"_s, u"sele"_s));
    EXPECT_TRUE(replyTicks(replyWith({}), u"Dataset0"_s, u"sele"_s));
}

} // namespace
