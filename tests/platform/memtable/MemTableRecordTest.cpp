// Fields, the current record, typed values, editing and bound-control notifications.

#include "MemTableFixtures.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Field names resolve without regard to case on every lookup path. Each operation given an unknown
// name throws a MemTableError whose message starts with the table's object name and quotes the
// name as given.
TEST(MemTableFields, LookupIgnoresCaseAndUnknownNamesRaiseWithTheName)
{
    MemTable table;
    table.setObjectName(u"kbmtblParts"_s);
    fillParts(table);

    // findField is the lookup that does not throw. It answers -1 for an absent name where the
    // other lookups raise.
    EXPECT_EQ(table.fieldIndex(u"PARTNO"), 1);
    EXPECT_EQ(table.findField(u"partno"), 1);
    EXPECT_EQ(table.asString(u"PartNO"), u"B-200"_s);
    EXPECT_EQ(table.row(0).asString(u"partNo"), u"B-200"_s);
    // field() returns the definition as it was declared, so a lowercase query gets back the stored
    // spelling "Qty".
    EXPECT_EQ(table.field(u"qty").name, u"Qty"_s);
    EXPECT_EQ(table.findField(u"PartNumber"), -1);

    // Each lambda reaches the unknown field by a different route: plain reads, null checks, row
    // access, assignment during an edit, search, sort and delta.
    const std::vector<std::function<void()>> uses = {
        [&] { table.asString(u"PartNumber"); },
        [&] { table.value(u"PartNumber"); },
        [&] { table.isNull(u"PartNumber"); },
        [&] { table.row(0).asInteger(u"PartNumber"); },
        [&] {
            // edit() comes first so that setValue gets as far as its field lookup instead of
            // failing because the table is not in edit state.
            table.edit();
            table.setValue(u"PartNumber", 1);
        },
        [&] { table.locate(u"PartNumber", 1); },
        [&] { table.sortBy({{u"PartNumber"_s}}); },
        [&] { table.delta(u"PartNumber"); },
    };
    // The index is streamed with each failure so the route that did not raise, or raised the wrong
    // text, can be told apart.
    for (size_t i = 0; i < uses.size(); ++i) {
        try {
            uses[i]();
            ADD_FAILURE() << "use " << i << " did not raise";
        } catch (const MemTableError &e) {
            EXPECT_EQ(e.message(), u"kbmtblParts: Field 'PartNumber' not found"_s) << "use " << i;
        }
        // cancel() after every case closes the edit opened by the assignment case, so the next
        // case starts from browse state.
        table.cancel();
    }
    // A numeric index past the defined fields is refused as well.
    EXPECT_THROW(table.asString(99), MemTableError);
}

// Each refused definition is offered to a filled table, and the refusal must be all or nothing:
// the fields and all five rows stay as they were.
TEST(MemTableFields, RefusedDefinitionsLeaveTheTableAsItWas)
{
    // Refused in turn: a name repeated with a different case, the Unknown type, an empty name, a
    // name of only spaces, a negative size, and a type value outside the enumeration.
    const QList<QList<MemField>> refused = {
        {{u"Name"_s, FieldType::Text, 10}, {u"NAME"_s, FieldType::Integer, 0}},
        {{u"Name"_s, FieldType::Unknown, 0}},
        {{u""_s, FieldType::Text, 0}},
        {{u"   "_s, FieldType::Text, 0}},
        {{u"Name"_s, FieldType::Text, -1}},
        {{u"Name"_s, FieldType(42), 0}},
    };
    for (const QList<MemField> &fields : refused) {
        MemTable table;
        fillParts(table);
        EXPECT_THROW(table.defineFields(fields), MemTableError);
        EXPECT_EQ(table.fields(), partFields());
        EXPECT_EQ(table.recordCount(), 5);
    }
}

// recNo counts from 1. bof and eof are set by trying to move past an end, except that last() sets
// eof directly. setRecNo clamps its argument to the range 1..recordCount.
TEST(MemTableCursor, MovesAndEndFlags)
{
    MemTable table;
    fillParts(table);

    EXPECT_EQ(table.recNo(), 1);
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    table.prior();
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_TRUE(table.bof());
    // Four steps from record 1 reach the last row, yet eof stays false until one more next() tries
    // to go past it.
    for (int i = 0; i < 4; ++i)
        table.next();
    EXPECT_EQ(table.asString(u"DocEntry"), u"k5"_s);
    EXPECT_FALSE(table.eof());
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 5);
    table.prior();
    EXPECT_EQ(table.recNo(), 4);
    EXPECT_FALSE(table.bof());
    EXPECT_FALSE(table.eof());
    // last() sets eof at once, unlike stepping onto the last row with next().
    table.last();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.asString(u"DocEntry"), u"k5"_s);
    // Out-of-range numbers are clamped, not refused: 99 lands on record 5 and -4 lands on record
    // 1.
    table.setRecNo(99);
    EXPECT_EQ(table.recNo(), 5);
    table.setRecNo(-4);
    EXPECT_EQ(table.recNo(), 1);
    table.setRecNo(3);
    EXPECT_EQ(table.asString(u"DocEntry"), u"k3"_s);

    EXPECT_EQ(column(table, u"DocEntry"_s), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s}));
}

// With fields but no rows, every move leaves both end flags set and recNo at 0. Reads answer as a
// null would, and the operations that need a current row throw.
TEST(MemTableCursor, EmptyTableHasNoCurrentRecord)
{
    MemTable table;
    table.defineFields(partFields());
    for (auto move : {&MemTable::first, &MemTable::next, &MemTable::prior, &MemTable::last}) {
        (table.*move)();
        EXPECT_TRUE(table.bof());
        EXPECT_TRUE(table.eof());
        EXPECT_EQ(table.recNo(), 0);
    }
    EXPECT_TRUE(table.isNull(u"PartNo"));
    EXPECT_EQ(table.asString(u"PartNo"), QString());
    EXPECT_FALSE(table.value(u"Qty").isValid());
    EXPECT_TRUE(table.bookmark().isNull());
    EXPECT_THROW(table.edit(), MemTableError);
    EXPECT_THROW(table.deleteRecord(), MemTableError);
    EXPECT_THROW(table.row(0), MemTableError);

    // A table with no field definitions is not active, and append is refused there.
    MemTable noFields;
    EXPECT_FALSE(noFields.isActive());
    EXPECT_THROW(noFields.append(), MemTableError);
}

// The typed accessors convert across field types. They are checked on the first, fully set row and
// then on a row where only the key is set.
TEST(MemTableValues, TypedReadsOfAFullAndANullRow)
{
    MemTable table;
    fillParts(table);

    EXPECT_EQ(table.asString(u"Price"), u"12.5"_s);
    EXPECT_EQ(table.asInteger(u"Price"), 13); // half away from zero
    // Currency counts 10,000 units per whole unit: Price 12.5 is 125000 units and Qty 5 is 50000.
    EXPECT_EQ(table.asCurrency(u"Price"), Currency::fromUnits(125000));
    EXPECT_DOUBLE_EQ(table.asFloat(u"Price"), 12.5);
    // value() carries the Price as a Currency inside the QVariant, not as a double.
    EXPECT_EQ(table.value(u"Price").value<Currency>(), Currency::fromUnits(125000));
    EXPECT_EQ(table.asInteger(u"Qty"), 5);
    EXPECT_EQ(table.asCurrency(u"Qty"), Currency::fromUnits(50000));
    EXPECT_TRUE(table.asBoolean(u"Qty"));
    EXPECT_EQ(table.asString(u"Weight"), u"1.5"_s);
    EXPECT_EQ(table.asInteger(u"Weight"), 2);
    EXPECT_EQ(table.asDateTime(u"Credate"), at(1));
    EXPECT_EQ(table.asString(u"Credate"), u"2016-05-01 09:30:15"_s);
    EXPECT_EQ(table.value(u"Credate").toDateTime(), at(1));
    EXPECT_EQ(table.asString(u"Active"), u"True"_s);
    EXPECT_EQ(table.value(u"Photo").toByteArray(), QByteArray("\x01\x02", 2));
    // Integer fields come back from value() as qint64.
    EXPECT_EQ(table.value(u"Qty").metaType(), QMetaType::fromType<qint64>());

    // Conversions with no sensible result throw: the text "B-200" to an integer, an integer to a
    // date-time, and a boolean to currency.
    EXPECT_THROW(table.asInteger(u"PartNo"), MemTableError);
    EXPECT_THROW(table.asDateTime(u"Qty"), MemTableError);
    EXPECT_THROW(table.asCurrency(u"Active"), MemTableError);

    table.setRecNo(3); // k3: only the key is set
    // The loop starts at 1 because field 0, the key, is the only field set in k3.
    for (int f = 1; f < table.fieldCount(); ++f) {
        EXPECT_TRUE(table.isNull(f)) << f;
        EXPECT_FALSE(table.value(f).isValid()) << f;
        EXPECT_EQ(table.asString(f), QString()) << f;
    }
    // For a null, each typed accessor returns its type's empty value: 0, a default Currency, false
    // and an invalid date-time.
    EXPECT_EQ(table.asInteger(u"Qty"), 0);
    EXPECT_EQ(table.asCurrency(u"Price"), Currency());
    EXPECT_FALSE(table.asBoolean(u"Active"));
    EXPECT_FALSE(table.asDateTime(u"Credate").isValid());
    // A null reads as empty even through a conversion that would fail on a value.
    EXPECT_EQ(table.asInteger(u"PartNo"), 0);
}

// One assignment case: the field, the value passed to setValue, and the text asString must show
// after post.
struct Assignment
{
    const char16_t *field;
    QVariant input;
    std::optional<QString> stored; // text form after posting; nullopt = refused
};

// Each case gets a freshly filled table in edit state on the first row. Accepted values are posted
// and read back as text. Refused values must throw a message naming the field and leave the
// pending record unchanged.
TEST(MemTableValues, AssignmentsConvertOrRefuse)
{
    // Integers take trimmed text, whole doubles and whole currency values, but refuse fractions
    // and 2^63. Price allows four decimal places and no fifth. Date-only text gets midnight. Any
    // nonzero integer is True. Byte arrays given to PartNo must be valid UTF-8. Blank text and an
    // invalid QVariant read back as empty text.
    const QList<Assignment> cases = {
        {u"Qty", u"42"_s, u"42"_s},
        {u"Qty", u" 7 "_s, u"7"_s},
        {u"Qty", u"  "_s, u""_s},
        {u"Qty", u"4x"_s, std::nullopt},
        {u"Qty", 2.5, std::nullopt},
        {u"Qty", 3.0, u"3"_s},
        {u"Qty", QVariant::fromValue(Currency::fromUnits(20000)), u"2"_s},
        {u"Qty", QVariant::fromValue(Currency::fromUnits(20001)), std::nullopt},
        {u"Qty", QVariant(quint64(1) << 63), std::nullopt},
        {u"Price", u"12.3456"_s, u"12.3456"_s},
        {u"Price", u"1.23456"_s, std::nullopt},
        {u"Price", 2, u"2"_s},
        {u"Price", 0.1, u"0.1"_s},
        {u"Price", 1e300, std::nullopt},
        {u"Weight", u"0.5"_s, u"0.5"_s},
        {u"Weight", u"half"_s, std::nullopt},
        {u"Credate", u"2016-05-03 10:00:00"_s, u"2016-05-03 10:00:00"_s},
        {u"Credate", u"2016-05-03"_s, u"2016-05-03 00:00:00"_s},
        {u"Credate", QDate(2020, 2, 29), u"2020-02-29 00:00:00"_s},
        {u"Credate", u"yesterday"_s, std::nullopt},
        {u"Active", u"TRUE"_s, u"True"_s},
        {u"Active", u"0"_s, u"False"_s},
        {u"Active", u"maybe"_s, std::nullopt},
        {u"Active", 2, u"True"_s},
        {u"PartNo", 17, u"17"_s},
        {u"PartNo", QByteArray("\xe5\x88\xb9"), u"刹"_s},
        {u"PartNo", QByteArray("\xff"), std::nullopt},
        {u"PartNo", QVariant::fromValue(Currency::fromUnits(15000)), u"1.5"_s},
        {u"Photo", u"é"_s, u"é"_s},
        {u"Photo", 5, std::nullopt},
        {u"Qty", QVariant(), u""_s},
    };
    for (const Assignment &c : cases) {
        MemTable table;
        fillParts(table);
        table.edit();
        const QString field = QString::fromUtf16(c.field);
        // This is captured before the attempt, so a refused value can be shown not to have altered
        // the pending record.
        const QString before = table.asString(field);
        if (c.stored) {
            table.setValue(field, c.input);
            table.post();
            EXPECT_EQ(table.asString(field), *c.stored)
                << field.toStdString() << " <- " << c.input.toString().toStdString();
        } else {
            try {
                table.setValue(field, c.input);
                ADD_FAILURE() << field.toStdString() << " accepted " << c.input.toString().toStdString();
            } catch (const MemTableError &e) {
                EXPECT_TRUE(e.message().contains(field)) << e.message().toStdString();
            }
            EXPECT_EQ(table.asString(field), before) << "a refused value must not reach the edit";
        }
    }
}

// setValue needs edit state. Pending values show through the cursor accessors but not through
// row() until post, cancel restores the stored values, and moving the cursor posts.
TEST(MemTableEditing, EditPostCancelAndImplicitPost)
{
    MemTable table;
    fillParts(table);

    EXPECT_THROW(table.setValue(u"Qty", 1), MemTableError); // not editing

    table.edit();
    table.setValue(u"Qty", 99);
    EXPECT_EQ(table.state(), MemTableState::Edit);
    EXPECT_EQ(table.asInteger(u"Qty"), 99);       // the pending value
    // row(0) reads stored data, so it still shows 5 while the edit holds 99.
    EXPECT_EQ(table.row(0).asInteger(u"Qty"), 5); // not stored yet
    table.cancel();
    EXPECT_EQ(table.state(), MemTableState::Browse);
    EXPECT_EQ(table.asInteger(u"Qty"), 5);

    table.edit();
    table.setValue(u"Qty", 99);
    // next() posts the pending edit before it moves, so row 0 keeps 99 and the cursor lands on
    // record 2.
    table.next(); // moving posts
    EXPECT_EQ(table.row(0).asInteger(u"Qty"), 99);
    EXPECT_EQ(table.recNo(), 2);

    table.edit();
    // clearFields nulls every field of the record being edited, the key included, as the loop
    // after post checks.
    table.clearFields();
    table.post();
    for (int f = 0; f < table.fieldCount(); ++f)
        EXPECT_TRUE(table.isNull(f)) << f;

    // A post or cancel with nothing pending changes nothing, and the count stays at five.
    table.post(); // nothing pending: no effect
    table.cancel();
    EXPECT_EQ(table.recordCount(), 5);
}

// insert() places the new row before the current one, in its position. append() adds at the end
// wherever the cursor is. A delete makes the next row current, or the new last row if the last row
// was deleted.
TEST(MemTableEditing, AppendInsertAndDeletePositions)
{
    MemTable table;
    fillParts(table);

    table.setRecNo(2);
    table.insert();
    table.setValue(u"DocEntry", u"n1"_s);
    table.post();
    EXPECT_EQ(table.recNo(), 2);
    table.setRecNo(4);
    table.append();
    table.setValue(u"DocEntry", u"n2"_s);
    table.post();
    // Appending from record 4 still adds at the end: six rows become seven, and n2 is record 7.
    EXPECT_EQ(table.recNo(), 7);
    EXPECT_EQ(column(table, u"DocEntry"_s),
              (QStringList{u"k1"_s, u"n1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"n2"_s}));

    table.append();
    // While an append or insert is pending, deleteRecord and cancel both discard it, so no stored
    // row is lost and the count stays at seven.
    table.deleteRecord(); // cancels the pending insert
    table.insert();
    table.cancel();
    EXPECT_EQ(table.recordCount(), 7);

    table.setRecNo(2);
    table.deleteRecord();
    // Deleting n1 at position 2 makes k2, the row after it, current.
    EXPECT_EQ(table.asString(u"DocEntry"), u"k2"_s); // the next row
    EXPECT_FALSE(table.eof());
    table.last();
    table.deleteRecord();
    EXPECT_EQ(table.asString(u"DocEntry"), u"k5"_s); // the new last row...
    EXPECT_TRUE(table.eof());                        // ...and a delete-or-next loop ends
    while (!table.isEmpty())
        table.deleteRecord();
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    EXPECT_THROW(table.deleteRecord(), MemTableError);

    // appendRecord refuses nine values for eight fields, and a value its field cannot convert.
    // Neither refusal leaves a partial row or an open edit behind.
    EXPECT_THROW(table.appendRecord({1, 2, 3, 4, 5, 6, 7, 8, 9}), MemTableError);
    EXPECT_THROW(table.appendRecord({u"k9"_s, u"x"_s, u"not a number"_s}), MemTableError);
    EXPECT_EQ(table.state(), MemTableState::Browse);
    EXPECT_TRUE(table.isEmpty());
}

// A bookmark names a row, not a position. gotoBookmark follows the row through a sort, fails
// without moving while a filter hides it, and no longer resolves after delete or empty.
TEST(MemTableEditing, BookmarksSurviveSortAndFilterButNotDeleteOrEmpty)
{
    MemTable table;
    fillParts(table);
    table.setRecNo(4);
    const MemBookmark k4 = table.bookmark();

    // Sorting DocEntry descending puts k5 first, so k4 becomes record 2. positionOf answers the
    // zero-based index 1 for the same row.
    table.sortBy({{u"DocEntry"_s, Qt::DescendingOrder}});
    table.first();
    ASSERT_TRUE(table.gotoBookmark(k4));
    EXPECT_EQ(table.asString(u"DocEntry"), u"k4"_s);
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.positionOf(k4), 1);

    table.setFilter([](const MemRow &row) { return row.asString(u"DocEntry") != u"k4"_s; });
    EXPECT_EQ(table.positionOf(k4), -1);
    const int recNo = table.recNo();
    EXPECT_FALSE(table.gotoBookmark(k4));
    EXPECT_EQ(table.recNo(), recNo);
    table.clearFilter();
    ASSERT_TRUE(table.gotoBookmark(k4));

    // The cursor is back on k4, so this deletes the bookmarked row itself.
    table.deleteRecord();
    EXPECT_FALSE(table.gotoBookmark(k4));

    table.first();
    const MemBookmark first = table.bookmark();
    // After empty() a new row may take the old place, but the old bookmark must not resolve to it.
    table.empty();
    table.appendRecord({u"again"_s});
    EXPECT_EQ(table.positionOf(first), -1) << "a bookmark must not find a row that took the old row's place";
}

// Repeated long edits of the same 50 rows must not keep every replaced text alive: memory stays
// under 512 KiB, and each row ends with its last value.
TEST(MemTableEditing, EditedTextsDoNotGrowTheTableWithoutBound)
{
    MemTable table;
    table.defineFields({{u"Id"_s, FieldType::Integer, 0}, {u"Memo"_s, FieldType::Text, 0}});
    for (int i = 0; i < 50; ++i)
        table.appendRecord({i, u"row %1"_s.arg(i)});
    const QString longText(200, u'字');
    for (int round = 0; round < 5000; ++round) {
        // Round r edits record 1 + r % 50, so every row is rewritten 100 times.
        table.setRecNo(1 + round % 50);
        table.edit();
        table.setValue(u"Memo", QString(longText + QString::number(round)));
        table.post();
    }
    // 5,000 edits of 600 bytes each would leave 3 MB of dead text without compaction.
    EXPECT_LT(table.memoryUsage(), 512 * 1024);
    for (int i = 0; i < 50; ++i) {
        // Row i was last written in round 4950 + i, the last round below 5000 with round % 50 ==
        // i.
        const int lastRound = 5000 - 50 + i;
        EXPECT_EQ(table.row(i).asString(u"Memo"), longText + QString::number(lastRound)) << i;
    }
}

// disableControls nests as a count. While the count is above zero, row signals are silent. The
// enable that brings it to zero emits one tableReset and one currentChanged, and further enables
// are ignored.
TEST(MemTableControls, DisabledControlsSilenceRowSignalsAndEnablingResets)
{
    MemTable table;
    fillParts(table);
    QSignalSpy current(&table, &MemTable::currentChanged);
    QSignalSpy inserted(&table, &MemTable::rowsInserted);
    QSignalSpy changed(&table, &MemTable::rowChanged);
    QSignalSpy reset(&table, &MemTable::tableReset);

    table.disableControls();
    table.disableControls();
    EXPECT_TRUE(table.controlsDisabled());
    table.appendRecord({u"k6"_s});
    table.first();
    table.edit();
    table.setValue(u"Qty", 1);
    table.post();
    table.next();
    table.empty();
    // The first of two enables only lowers the count, so nothing has been emitted yet.
    table.enableControls();
    EXPECT_TRUE(table.controlsDisabled());
    EXPECT_EQ(current.count() + inserted.count() + changed.count() + reset.count(), 0);

    table.enableControls();
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(current.count(), 1);
    table.enableControls(); // one too many: no effect, no underflow
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(reset.count(), 1);

    table.appendRecord({u"k7"_s});
    EXPECT_EQ(inserted.count(), 1);
    // The row index is the first signal argument: 0, because empty() cleared the table before k7
    // was appended.
    EXPECT_EQ(inserted.first().at(0).toInt(), 0);
}

} // namespace
