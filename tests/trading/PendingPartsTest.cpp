// The pending list's reply turned into the workbench's tables and marks, without a window.

#include "OfferPriceFixture.h"

#include "platform/memtable/MemTable.h"
#include "trading/PartConfigSummary.h"
#include "trading/PendingParts.h"

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Holds the five tables and the configuration summary that PendingParts::Fill writes into. Each
// test builds its own set.
struct Tables
{
    MemTable lines;
    MemTable config;
    MemTable docImages;
    MemTable partImages;
    MemTable priceCounts;
    PartConfigSummary configText;

    // All targets are passed together in one call. The returned Result tells whether the reply was
    // applied and gives its latest creation time.
    PendingParts::Result fill(const RemoteValue &reply)
    {
        return PendingParts::Fill(reply, {lines, config, docImages, partImages, priceCounts, configText});
    }

    // "DatarowID CarImg PartImg PrcNum" of every line, in the table's order.
    QStringList marks() const
    {
        QStringList result;
        for (int i = 0; i < lines.recordCount(); ++i) {
            const MemRow row = lines.row(i);
            result << row.asString(u"DatarowID") + u' ' + (row.asBoolean(u"CarImg") ? u"car"_s : u"-"_s) + u' '
                          + (row.asBoolean(u"PartImg") ? u"part"_s : u"-"_s) + u' '
                          + QString::number(row.asInteger(u"PrcNum"));
        }
        return result;
    }
};

TEST(PendingPartsTest, EveryLineGetsItsPictureMarksAndPriceCount)
{
    Tables t;
    const PendingParts::Result result = t.fill(pendingReply(threeLines()));
    ASSERT_TRUE(result.filled);
    // DSTR-1 has a part picture and no price, DSTR-2 has no pictures and two prices, and DSTR-3
    // has a vehicle picture and one price.
    EXPECT_EQ(t.marks(), (QStringList{u"DSTR-1 - part 0"_s, u"DSTR-2 - - 2"_s, u"DSTR-3 car - 1"_s}));
    EXPECT_EQ(result.maxCredate, u"2024-06-15 10:31:07.347"_s);
    // priceCounts holds two rows, one for each line that has prices; DSTR-1's count of 0 gets
    // none.
    EXPECT_EQ(t.priceCounts.recordCount(), 2);
    EXPECT_TRUE(t.configText.text(u"PART-2"_s, u"卤素大灯"_s).contains(u"灯光类型：卤素"_s));
    // A part with no configuration gets back just its name.
    EXPECT_EQ(t.configText.text(u"PART-1"_s, u"原车喷漆件"_s), u"原车喷漆件"_s);
}

TEST(PendingPartsTest, LinesHiddenBySearchOrMovedBySortingOnAMarkAreMarkedToo)
{
    Tables t;
    ASSERT_TRUE(t.fill(pendingReply(threeLines())).filled);
    // The list as a user may have left it: searched down to one line, sorted on the price count.
    t.lines.setFilter([](const MemRow &row) { return row.asString(u"DatarowID") == u"DSTR-2"_s; });
    t.lines.sortBy({{u"PrcNum"_s, Qt::AscendingOrder}});

    // Counts that reorder the lines while they are marked.
    Served data = threeLines();
    data.priceCounts = {{u"DSTR-1"_s, 5}, {u"DSTR-2"_s, 3}, {u"DSTR-3"_s, 4}};
    // Only INQ-1 now has vehicle pictures, so the car mark moves to DSTR-1 and DSTR-2 and DSTR-3
    // loses it.
    data.vehiclePictures = {u"INQ-1"_s};
    ASSERT_TRUE(t.fill(pendingReply(data)).filled);

    // Fill clears the filter, so every line is marked, including those the search had hidden.
    EXPECT_FALSE(t.lines.isFiltered()) << "the search is the form's to apply again";
    QStringList marks = t.marks();
    // The marks are sorted before comparing, because only which line gets which marks matters
    // here, not the row order.
    marks.sort();
    EXPECT_EQ(marks, (QStringList{u"DSTR-1 car part 5"_s, u"DSTR-2 car - 3"_s, u"DSTR-3 - - 4"_s}));
}

TEST(PendingPartsTest, AReplyWithoutWhatTheListIsBuiltFromChangesNothing)
{
    // Each case starts from a copy of a complete reply with one dataset removed or replaced.
    const RemoteRecord complete = pendingReply(threeLines()).toRecord();
    const auto without = [&](QStringView name) {
        RemoteRecord reply = complete;
        reply.remove(name);
        return RemoteValue(reply);
    };
    const auto replacing = [&](const QString &name, const RemoteDataSet &table) {
        RemoteRecord reply = complete;
        reply.insert(name, RemoteValue(table));
        return RemoteValue(reply);
    };
    // keysOnly has just DatarowID, so it lacks the mark fields and the count field.
    const RemoteDataSet keysOnly = FakeReplies::table({{u"DatarowID"_s, FieldType::Text, 36}}, {{u"DSTR-9"_s}});
    // A picture mark cannot be written into a date-time field.
    const RemoteDataSet badMark = FakeReplies::table({{u"DatarowID"_s, FieldType::Text, 36},
                                                      {u"DocEntry"_s, FieldType::Text, 36},
                                                      {u"InquiryID"_s, FieldType::Text, 36},
                                                      {u"CarImg"_s, FieldType::DateTime, 0},
                                                      {u"PartImg"_s, FieldType::Boolean, 0},
                                                      {u"PrcNum"_s, FieldType::Integer, 0}},
                                                     {{u"DSTR-1"_s, u"PART-1"_s, u"INQ-1"_s, QVariant(), false, 0},
                                                      {u"DSTR-9"_s, u"PART-9"_s, u"INQ-2"_s, QVariant(), false, 0}});
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {
        {"no lines", without(u"Dataset0")},
        {"no price counts", without(u"Dataset5")},
        {"no part pictures", without(u"Dataset4")},
        {"lines without their mark fields", replacing(u"Dataset0"_s, keysOnly)},
        {"price counts without the count", replacing(u"Dataset5"_s, keysOnly)},
        {"marks that do not fit their fields", replacing(u"Dataset0"_s, badMark)},
        {"an error value", RemoteValue::makeError(u"E1234"_s)},
        {"nothing", RemoteValue()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        // A good fill comes first, so each case checks that a bad reply leaves the earlier state
        // untouched.
        ASSERT_TRUE(t.fill(pendingReply(threeLines())).filled);
        const PendingParts::Result result = t.fill(c.reply);
        // Neither filled nor maxCredate is set. The marks, price counts and document pictures all
        // stay exactly as the first fill left them, so a bad reply is never half applied.
        EXPECT_FALSE(result.filled);
        EXPECT_TRUE(result.maxCredate.isEmpty());
        EXPECT_EQ(t.marks(), (QStringList{u"DSTR-1 - part 0"_s, u"DSTR-2 - - 2"_s, u"DSTR-3 car - 1"_s}));
        EXPECT_EQ(t.priceCounts.recordCount(), 2);
        EXPECT_EQ(t.docImages.recordCount(), 1);
    }
}

} // namespace
