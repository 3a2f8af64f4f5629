// Filters, sorting and locate.

#include "MemTableFixtures.h"

#include <QRandomGenerator>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// Gives the keys of the visible rows in order; like column, it leaves the cursor on the last
// visible row.
QStringList keys(MemTable &table)
{
    return column(table, u"DocEntry"_s);
}

TEST(MemTableFilter, PredicateHidesRowsAndFollowsPosts)
{
    MemTable table;
    fillParts(table);
    table.setRecNo(4);

    // Qty > 0 keeps k1 (5), k2 (12) and k5 (12); k4 (-3), where the cursor stood, and k3, whose
    // Qty is null, drop out.
    table.setFilter([](const MemRow &row) { return row.asInteger(u"Qty") > 0; });
    EXPECT_TRUE(table.isFiltered());
    EXPECT_EQ(table.recNo(), 1) << "a new filter starts at the first row";
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(keys(table), (QStringList{u"k1"_s, u"k2"_s, u"k5"_s}));

    // A row that stops passing leaves the view when posted.
    table.setRecNo(2);
    table.edit();
    table.setValue(u"Qty", 0);
    // Once posted with Qty 0, k2 leaves the view and the cursor lands on k5, the visible row after
    // it.
    table.post();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.asString(u"DocEntry"), u"k5"_s);

    // A new row that does not pass is stored but not shown.
    table.appendRecord({u"k6"_s, u"x"_s, -1});
    EXPECT_EQ(table.recordCount(), 2);
    // With no sort set, k7 joins at the end; k6 stays stored but hidden until clearFilter shows
    // it.
    table.appendRecord({u"k7"_s, u"y"_s, 1});
    EXPECT_EQ(keys(table), (QStringList{u"k1"_s, u"k5"_s, u"k7"_s}));

    table.clearFilter();
    EXPECT_FALSE(table.isFiltered());
    EXPECT_EQ(keys(table), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s, u"k7"_s}));
}

TEST(MemTableFilter, AFilterThatCannotReadTheRowsIsRefusedAndTheOldOneStays)
{
    MemTable table;
    fillParts(table);
    table.setFilter([](const MemRow &row) { return row.asBoolean(u"Active"); });
    // The throw comes from setFilter itself, so the predicate is tried on the rows before it
    // replaces the Active filter, which keeps k1 and k4.
    EXPECT_THROW(table.setFilter([](const MemRow &row) { return row.asInteger(u"NoSuchField") > 0; }), MemTableError);
    EXPECT_EQ(keys(table), (QStringList{u"k1"_s, u"k4"_s}));
    EXPECT_TRUE(table.isFiltered());
}

struct SortCase
{
    QList<MemSortKey> keys;
    QStringList expected;
};

TEST(MemTableSort, OrdersByOneOrMoreFieldsStablyWithNullsFirst)
{
    // Nulls (k3) come first ascending and last descending, and ties keep insertion order either
    // way: Qty descending puts k2 before k5 on 12, unless a PartNo key follows and puts A-100 (k5)
    // first. Case-sensitive, A-100 < B-200 < a-100; caseless, a-100 and A-100 tie. Field names
    // match regardless of case, and no keys gives natural order.
    const QList<SortCase> cases = {
        {{{u"PartNo"_s}}, {u"k3"_s, u"k5"_s, u"k1"_s, u"k2"_s, u"k4"_s}},
        {{{u"partno"_s, Qt::AscendingOrder, Qt::CaseInsensitive}}, {u"k3"_s, u"k2"_s, u"k5"_s, u"k1"_s, u"k4"_s}},
        {{{u"Qty"_s, Qt::DescendingOrder}}, {u"k2"_s, u"k5"_s, u"k1"_s, u"k4"_s, u"k3"_s}},
        {{{u"Qty"_s, Qt::DescendingOrder}, {u"PartNo"_s}}, {u"k5"_s, u"k2"_s, u"k1"_s, u"k4"_s, u"k3"_s}},
        {{{u"Price"_s}}, {u"k3"_s, u"k4"_s, u"k2"_s, u"k5"_s, u"k1"_s}},
        {{{u"Credate"_s, Qt::DescendingOrder}}, {u"k5"_s, u"k4"_s, u"k2"_s, u"k1"_s, u"k3"_s}},
        {{{u"Weight"_s}}, {u"k3"_s, u"k2"_s, u"k1"_s, u"k5"_s, u"k4"_s}},
        {{{u"Active"_s}}, {u"k3"_s, u"k2"_s, u"k5"_s, u"k1"_s, u"k4"_s}},
        {{{u"Photo"_s}}, {u"k3"_s, u"k2"_s, u"k1"_s, u"k4"_s, u"k5"_s}},
        {{}, {u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s}},
    };
    for (const SortCase &c : cases) {
        MemTable table;
        fillParts(table);
        table.sortBy(c.keys);
        EXPECT_EQ(keys(table), c.expected)
            << (c.keys.isEmpty() ? std::string("natural") : c.keys.first().field.toStdString());
    }
}

TEST(MemTableSort, KeepsTheCurrentRowAndPlacesPostedRows)
{
    MemTable table;
    fillParts(table);
    table.setRecNo(4); // k4
    // Sorting by Qty gives k3, k4 (-3), k1 (5), k2, k5 (12); the cursor stays on k4 while its
    // position goes from 4 to 2.
    table.sortBy({{u"Qty"_s}});
    EXPECT_EQ(table.asString(u"DocEntry"), u"k4"_s);
    EXPECT_EQ(keys(table), (QStringList{u"k3"_s, u"k4"_s, u"k1"_s, u"k2"_s, u"k5"_s}));

    ASSERT_TRUE(table.locate(u"DocEntry", u"k1"_s));
    table.edit();
    table.setValue(u"Qty", 100);
    // Qty 100 moves k1 past every other row on post, and the cursor follows it to position 5.
    table.post();
    EXPECT_EQ(table.asString(u"DocEntry"), u"k1"_s) << "the cursor follows the moved row";
    EXPECT_EQ(table.recNo(), 5);

    table.appendRecord({u"k6"_s, u"z"_s, 12}); // equal to k2 and k5: after them
    // The cursor is on the appended k6, now at position 5 ahead of the moved k1.
    EXPECT_EQ(table.recNo(), 5);
    EXPECT_EQ(keys(table), (QStringList{u"k3"_s, u"k4"_s, u"k2"_s, u"k5"_s, u"k6"_s, u"k1"_s}));

    // A rejected key list leaves the previous single Qty key in force.
    EXPECT_THROW(table.sortBy({{u"Nope"_s}}), MemTableError);
    EXPECT_EQ(table.sortKeys().size(), 1);

    table.clearSort();
    EXPECT_EQ(keys(table), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s}));
}

TEST(MemTableSort, ManyRowsMatchAStableReferenceSort)
{
    MemTable table;
    table.defineFields(
        {{u"Id"_s, FieldType::Integer, 0}, {u"Group"_s, FieldType::Integer, 0}, {u"Name"_s, FieldType::Text, 0}});
    // The fixed seed makes the rows, and so any failing position, the same on every run.
    QRandomGenerator random(20160501);
    struct Row
    {
        int id;
        int group;
        QString name;
    };
    std::vector<Row> rows;
    const QString letters = u"aAbBcC刹车"_s;
    for (int i = 0; i < 2000; ++i) {
        QString name;
        // n starts at 0 to 2 and counts down to 0, giving names of 1 to 3 characters; drawn from
        // eight letters, many names tie ignoring case.
        for (int n = int(random.bounded(3)); n >= 0; --n)
            name += letters[int(random.bounded(letters.size()))];
        rows.push_back({i, int(random.bounded(7)), name});
        table.appendRecord({i, rows.back().group, name});
    }
    table.sortBy({{u"Group"_s, Qt::DescendingOrder}, {u"Name"_s, Qt::AscendingOrder, Qt::CaseInsensitive}});
    // Stable, with the same keys and case rule, so caseless ties keep Id order and the table must
    // match the exact sequence.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.group != b.group)
            return a.group > b.group;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    ASSERT_EQ(table.recordCount(), 2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(table.row(i).asInteger(u"Id"), rows[size_t(i)].id) << "position " << i;
}

TEST(MemTableSort, OneNumberOrCaselessTextKeyOrdersLikeTheGeneralComparison)
{
    // A sort by one number field, or one text field without regard to case, takes a faster road; a
    // second key that is the same on every row takes the general one. Both must give the same
    // order, nulls and ties included.
    MemTable table;
    table.defineFields({{u"Id"_s, FieldType::Integer, 0},
                        {u"Int"_s, FieldType::Integer, 0},
                        {u"Real"_s, FieldType::Float, 0},
                        {u"Money"_s, FieldType::Currency, 0},
                        {u"When"_s, FieldType::DateTime, 0},
                        {u"Flag"_s, FieldType::Boolean, 0},
                        {u"Same"_s, FieldType::Integer, 0},
                        {u"Name"_s, FieldType::Text, 0}});
    // The names mix cases, scripts, a character outside the basic plane and full-width digits, so
    // caseless ordering is checked beyond ASCII.
    const QStringList names = {u"abc"_s,  u"ABC"_s,     u"Abd"_s,     u"ab"_s,    u""_s,       u"刹车片"_s,
                               u"刹车"_s, u"Ärger"_s,   u"ärger"_s,   u"Zebra"_s, u"zeta"_s,   u"ß"_s,
                               u"SS"_s,   u"Σίσυφος"_s, u"σίσυφος"_s, u"😀x"_s,    u"\uE000"_s, u"１２"_s};
    QRandomGenerator random(20240612);
    const double reals[] = {-1e300,
                            -2.5,
                            -0.0,
                            0.0,
                            1.0 / 3.0,
                            7.0,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 600; ++i) {
        auto maybe = [&](QVariant v) { return random.bounded(6) == 0 ? QVariant() : v; };
        // Every third row adds 2^62 to Int; doubles there are at least 512 apart, so those values
        // order correctly only when compared as integers. Any value is null one time in six; Same
        // is 1 on every row.
        table.appendRecord({i, maybe(qint64(random.bounded(40)) - 20 + (i % 3 == 0 ? (qint64(1) << 62) : 0)),
                            maybe(reals[random.bounded(int(std::size(reals)))]),
                            maybe(QVariant::fromValue(Currency::fromUnits(qint64(random.bounded(9)) - 4))),
                            maybe(at(1 + int(random.bounded(3)), int(random.bounded(2)))),
                            maybe(random.bounded(2) == 0), 1, maybe(names[int(random.bounded(names.size()))])});
    }
    for (const QString &field : {u"Int"_s, u"Real"_s, u"Money"_s, u"When"_s, u"Flag"_s, u"Name"_s}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(field.toStdString() + (order == Qt::AscendingOrder ? " ascending" : " descending"));
            // Same ties everywhere, so this order comes from the field alone by the general road;
            // the one-key sort next must yield the same Ids.
            table.sortBy({{field, order, Qt::CaseInsensitive}, {u"Same"_s}});
            const QStringList general = column(table, u"Id"_s);
            table.sortBy({{field, order, Qt::CaseInsensitive}});
            EXPECT_EQ(column(table, u"Id"_s), general);
        }
    }
}

struct LocateCase
{
    QStringList fields;
    QVariantList values;
    MemLocateOptions options;
    QString found; // empty: not found
};

TEST(MemTableLocate, FindsTheFirstMatchingVisibleRow)
{
    const Currency one = Currency::fromUnits(10000);
    // Each locate takes the first match in row order, even above the cursor on k3, so Qty 12 finds
    // k2. Values are converted to the field type: "-3" finds k4, "abc" just fails, a null finds
    // k3, and both a Currency of 10000 units and 1.0 find k5. PartialKey matches a prefix; without
    // CaseInsensitive the value's case counts, though the field name's never does.
    const QList<LocateCase> cases = {
        {{u"PartNo"_s}, {u"a-100"_s}, {}, u"k2"_s},
        {{u"partno"_s}, {u"A-100"_s}, {}, u"k5"_s},
        {{u"PartNo"_s}, {u"A-100"_s}, MemLocateOption::CaseInsensitive, u"k2"_s},
        {{u"PartNo"_s}, {u"a-1"_s}, {}, {}},
        {{u"PartNo"_s}, {u"a-1"_s}, MemLocateOption::PartialKey, u"k2"_s},
        {{u"PartNo"_s}, {u"A-1"_s}, MemLocateOption::PartialKey, u"k5"_s},
        {{u"PartNo"_s}, {u"b-2"_s}, MemLocateOption::PartialKey | MemLocateOption::CaseInsensitive, u"k1"_s},
        {{u"PartNo"_s}, {u"刹车"_s}, MemLocateOption::PartialKey, u"k4"_s},
        {{u"PartNo"_s}, {u"刹车"_s}, {}, {}},
        {{u"Qty"_s}, {12}, {}, u"k2"_s},
        {{u"Qty"_s}, {u"-3"_s}, {}, u"k4"_s},
        {{u"Qty"_s}, {u"abc"_s}, {}, {}},
        {{u"Qty"_s, u"PartNo"_s}, {12, u"A-100"_s}, {}, u"k5"_s},
        {{u"Qty"_s, u"PartNo"_s}, {5, u"A-100"_s}, {}, {}},
        {{u"Price"_s}, {QVariant::fromValue(one)}, {}, u"k5"_s},
        {{u"Price"_s}, {1.0}, {}, u"k5"_s},
        {{u"Qty"_s}, {QVariant()}, {}, u"k3"_s},
        {{u"Credate"_s}, {at(4)}, {}, u"k4"_s},
        {{u"Active"_s}, {false}, {}, u"k2"_s},
        {{u"Weight"_s}, {0.25}, {}, u"k2"_s},
        {{u"Photo"_s}, {QByteArray("x")}, {}, u"k4"_s},
    };
    for (const LocateCase &c : cases) {
        MemTable table;
        fillParts(table);
        table.setRecNo(3);
        const bool found = table.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.found.isEmpty())
            << c.fields.join(u',').toStdString() << " = " << c.values.first().toString().toStdString();
        EXPECT_EQ(table.asString(u"DocEntry"), found ? c.found : u"k3"_s) << "a failed locate does not move";
    }
}

TEST(MemTableLocate, SkipsFilteredRowsAndRefusesBadArguments)
{
    MemTable table;
    fillParts(table);
    table.setFilter([](const MemRow &row) { return row.asString(u"DocEntry") != u"k2"_s; });
    // With k2 filtered out, the first visible Qty of 12 is k5.
    EXPECT_TRUE(table.locate(u"Qty", 12));
    EXPECT_EQ(table.asString(u"DocEntry"), u"k5"_s);
    // Mismatched or empty field and value lists throw rather than return false.
    EXPECT_THROW(table.locate(QStringList{u"Qty"_s, u"PartNo"_s}, QVariantList{12}), MemTableError);
    EXPECT_THROW(table.locate(QStringList{}, QVariantList{}), MemTableError);
}

} // namespace
