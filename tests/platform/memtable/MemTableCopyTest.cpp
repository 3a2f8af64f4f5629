// Copying a reply dataset into a table, following the gateway's copy rules.

#include "MemTableFixtures.h"

#include "platform/remote/RemoteValue.h"

#include <QSignalSpy>

namespace {

// Builds an eight-column reply, one field of each type, with a filled DocEntry key in every row.
// Rows where r % 5 == 4 (4, 9, 14, 19) hold null in the seven other cells. The byte column is r %
// 4 bytes long, so rows 0, 8, 12 and 16 carry an empty but non-null value.
RemoteDataSet replyDataSet(int rows)
{
    RemoteDataSetBuilder builder({
        {u"DocEntry"_s, FieldType::Text, 36},
        {u"Name"_s, FieldType::Text, 100},
        {u"Qty"_s, FieldType::Integer, 0},
        {u"Price"_s, FieldType::Currency, 0},
        {u"Rate"_s, FieldType::Float, 0},
        {u"Credate"_s, FieldType::DateTime, 0},
        {u"Sele"_s, FieldType::Boolean, 0},
        {u"Pic"_s, FieldType::Bytes, 0},
    });
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void.
    EXPECT_TRUE(builder.isValid()) << builder.errorString().toStdString();
    for (int r = 0; r < rows; ++r) {
        const bool nulls = r % 5 == 4;
        builder.addText(u"GUID-%1"_s.arg(r));
        nulls ? builder.addNull() : builder.addText(u"刹车片 %1"_s.arg(r));
        // Row 0 yields -7 here and -1 units of currency below, so negative values are covered too.
        nulls ? builder.addNull() : builder.addInteger(r * 1000003LL - 7);
        nulls ? builder.addNull() : builder.addCurrency(Currency::fromUnits(r * 12345 - 1));
        nulls ? builder.addNull() : builder.addFloat(r / 3.0);
        nulls ? builder.addNull() : builder.addDateTimeMSecs(1462060800000LL + r * 60001LL);
        nulls ? builder.addNull() : builder.addBoolean(r % 2 == 0);
        nulls ? builder.addNull() : builder.addBytes(QByteArray(r % 4, char(r)));
    }
    return builder.finish();
}

// Spies count from the moment they are constructed, so each CopySpies sees only the signals sent
// after its own creation.
struct CopySpies
{
    explicit CopySpies(MemTable &table)
        : reset(&table, &MemTable::tableReset)
        , inserted(&table, &MemTable::rowsInserted)
        , removed(&table, &MemTable::rowsRemoved)
        , current(&table, &MemTable::currentChanged)
    {
    }
    QSignalSpy reset, inserted, removed, current;
};

TEST(MemTableCopy, ReplacesFieldsAndRowsAndEndsOnTheFirstRow)
{
    MemTable table;
    fillParts(table);
    // Starting on record 4 shows that the copy moves back to the first row instead of keeping the
    // old position.
    table.setRecNo(4);
    const RemoteDataSet reply = replyDataSet(23);
    CopySpies spies(table);

    table.copyFromDataSet(reply);

    ASSERT_EQ(table.fieldCount(), reply.fieldCount());
    for (int c = 0; c < reply.fieldCount(); ++c) {
        EXPECT_EQ(table.fields()[c].name, reply.field(c).name);
        EXPECT_EQ(table.fields()[c].type, reply.field(c).type);
        EXPECT_EQ(table.fields()[c].size, reply.field(c).size);
    }
    EXPECT_EQ(table.recordCount(), 23);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(table.toDataSet(), reply) << "every cell, null or not, arrives unchanged";
    // Record numbers count from 1, so record 5 is reply row 4, a null row. Its Name is null while
    // its key still reads GUID-4, and the lowercase "name" shows that fields are found regardless
    // of case.
    table.setRecNo(5);
    EXPECT_TRUE(table.isNull(u"name"));
    EXPECT_EQ(table.asString(u"DocEntry"), u"GUID-4"_s);

    // One reset for the bound views, no per-row traffic.
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(spies.inserted.count(), 0);
    EXPECT_EQ(spies.removed.count(), 0);
    EXPECT_GE(spies.current.count(), 1);
}

TEST(MemTableCopy, IsNotLoggedAsChanges)
{
    MemTable table;
    fillParts(table);
    table.setTrackChanges(true);
    // A logged insert is pending before the copy; afterwards the log is empty and tracking is
    // still on.
    table.appendRecord({u"pending"_s});
    table.copyFromDataSet(replyDataSet(3));
    EXPECT_TRUE(table.delta(u"DocEntry").isEmpty());
    EXPECT_TRUE(table.trackChanges());
}

TEST(MemTableCopy, AFailedCopyStillEnablesControlsAndMovesFirst)
{
    // A field whose name is blank cannot be a table field.
    RemoteDataSetBuilder builder({{u"DocEntry"_s, FieldType::Text, 36}, {u" "_s, FieldType::Integer, 0}});
    ASSERT_TRUE(builder.isValid());
    builder.appendRow({u"k1"_s, 1});
    const RemoteDataSet bad = builder.finish();

    MemTable table;
    fillParts(table);
    table.setRecNo(3);
    table.disableControls(); // the screen's own disable stays in force afterwards
    CopySpies spies(table);
    EXPECT_THROW(table.copyFromDataSet(bad), MemTableError);
    // The failed copy undoes only its own disable, so the screen's disable keeps controls off and
    // no reset reaches the views until the screen's own enable.
    EXPECT_TRUE(table.controlsDisabled());
    EXPECT_EQ(spies.reset.count(), 0);
    table.enableControls();
    EXPECT_EQ(spies.reset.count(), 1);

    // This second round has no outer disable: the copy's enable turns controls back on, and the
    // table ends with no rows, at record 0 with both bof and eof set.
    CopySpies again(table);
    fillParts(table);
    table.setRecNo(3);
    EXPECT_THROW(table.copyFromDataSet(bad), MemTableError);
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(again.reset.count(), 2); // fillParts' definition, then the copy's enable
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
}

TEST(MemTableCopy, EmptyReplyDefinesFieldsWithoutRows)
{
    MemTable table;
    fillParts(table);
    table.copyFromDataSet(replyDataSet(0));
    EXPECT_EQ(table.fieldCount(), 8);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof());

    // A dataset with no fields leaves the table inactive, unlike the zero-row reply above.
    table.copyFromDataSet(RemoteDataSet());
    EXPECT_FALSE(table.isActive());
}

TEST(MemTableCopy, FilterAndSortOutliveAReloadWhileTheirFieldsExist)
{
    MemTable table;
    table.copyFromDataSet(replyDataSet(10));
    table.setFilter([](const MemRow &row) { return row.asBoolean(u"Sele"); });
    table.sortBy({{u"Qty"_s, Qt::DescendingOrder}});

    // Reloading the same fields keeps both the filter (true Sele) and the sort (Qty descending).
    // Of rows 0–9, the even rows are true but rows 4 and 9 are null, leaving 0, 2, 6 and 8. Row 8
    // has the largest Qty (8 × 1000003 − 7), so it is current.
    table.copyFromDataSet(replyDataSet(10));
    EXPECT_EQ(table.recordCount(), 4); // rows 0, 2, 6 and 8; row 4 has a null "Sele"
    EXPECT_EQ(table.asString(u"DocEntry"), u"GUID-8"_s);

    // A sort whose field is gone is dropped; the rows keep their reply order.
    RemoteDataSetBuilder other({{u"DocEntry"_s, FieldType::Text, 0}, {u"Sele"_s, FieldType::Boolean, 0}});
    other.appendRow({u"b"_s, true});
    other.appendRow({u"a"_s, true});
    // This reply lacks Qty but keeps Sele, so the filter still applies (both rows pass) while the
    // sort is dropped.
    table.copyFromDataSet(other.finish());
    EXPECT_TRUE(table.sortKeys().isEmpty());
    EXPECT_EQ(column(table, u"DocEntry"_s), (QStringList{u"b"_s, u"a"_s}));
}

} // namespace
