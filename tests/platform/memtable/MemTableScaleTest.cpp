// Row loops on sorted and filtered tables: the results against a reference, and the table's work
// counts, which stay flat per row where a quadratic regression would make them grow with the table.

#include "MemTableFixtures.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rows are (Id, Qty, Name); the reference keeps them in natural order with their visibility.
struct RefRow
{
    int id;
    int qty;
    // Whether the filter lets the row through, kept in step with shown(qty).
    bool visible;
};

QList<MemField> scaleFields()
{
    return {{u"Id"_s, FieldType::Integer, 0}, {u"Qty"_s, FieldType::Integer, 0}, {u"Name"_s, FieldType::Text, 0}};
}

// Visible ids in view order: by Qty descending, ties in natural order.
std::vector<int> expectedView(const std::vector<RefRow> &rows)
{
    std::vector<RefRow> visible;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(visible), [](const RefRow &r) { return r.visible; });
    // stable_sort keeps rows with equal Qty in reference order, which matches a table whose ties
    // fall back to natural order.
    std::stable_sort(visible.begin(), visible.end(), [](const RefRow &a, const RefRow &b) { return a.qty > b.qty; });
    std::vector<int> ids;
    for (const RefRow &r : visible)
        ids.push_back(r.id);
    return ids;
}

std::vector<int> viewIds(const MemTable &table)
{
    std::vector<int> ids;
    // row(i) indexes the sorted and filtered view, so the ids come out in view order.
    for (int i = 0; i < table.recordCount(); ++i)
        ids.push_back(int(table.row(i).asInteger(u"Id")));
    return ids;
}

// Qty that is a multiple of 7 is filtered out.
bool shown(int qty)
{
    // 0 is a multiple of 7 as well, so Qty 0 and Qty 14 are hidden and Qty 15 is shown.
    return qty % 7 != 0;
}

double log2n(int n)
{
    return std::log2(double(n));
}

// Random edits of the sort field, inserts and deletes on a 3000-row table, sorted by Qty
// descending and filtered by shown(), must keep the view equal to the reference. Comparisons must
// stay bounded per operation, with no full sort and no rank rebuild.
TEST(MemTableScale, MixedEditsInsertsAndDeletesOnASortedFilteredTableMatchAReference)
{
    constexpr int Rows = 3000;
    constexpr int Operations = 3000;
    MemTable table;
    table.defineFields(scaleFields());
    // A fixed seed makes the sequence of operations the same on every run.
    QRandomGenerator random(20240611);
    std::vector<RefRow> ref;
    int nextId = 0;
    for (int i = 0; i < Rows; ++i) {
        const int qty = int(random.bounded(500));
        table.appendRecord({nextId, qty, u"n"_s});
        ref.push_back({nextId++, qty, true});
    }
    table.sortBy({{u"Qty"_s, Qt::DescendingOrder}});
    table.setFilter([](const MemRow &row) { return shown(int(row.asInteger(u"Qty"))); });
    for (RefRow &r : ref)
        r.visible = shown(r.qty);
    ASSERT_EQ(viewIds(table), expectedView(ref));

    // A linear search over the reference. It costs time but none of the table's counted work.
    auto refIndex = [&](int id) {
        return std::find_if(ref.begin(), ref.end(), [id](const RefRow &r) { return r.id == id; }) - ref.begin();
    };
    auto run = [&](int operations, bool checkOnTheWay) {
        for (int op = 0; op < operations; ++op) {
            // bounded(n) yields 0..n-1, hence the +1. Only rows visible in the view can be picked.
            table.setRecNo(int(random.bounded(table.recordCount())) + 1);
            const int currentId = int(table.asInteger(u"Id"));
            const int qty = int(random.bounded(500));
            // Edits are twice as likely as inserts or deletes: 0 and 1 edit, 2 inserts, 3 deletes.
            switch (random.bounded(4)) {
            case 0: // edit the sort field
            case 1: {
                table.edit();
                table.setValue(u"Qty", qty);
                table.post();
                RefRow &r = ref[size_t(refIndex(currentId))];
                r.qty = qty;
                r.visible = shown(qty);
                // A row that fails the filter after the edit leaves the view, so the cursor is
                // checked only while the row stays visible.
                if (r.visible) {
                    ASSERT_EQ(table.asInteger(u"Id"), currentId) << "the cursor follows the moved row";
                }
                break;
            }
            case 2: { // insert before the current row (in natural order), or append
                const bool beforeCurrent = random.bounded(2) == 0;
                // insert() goes before the current row in natural order, so the reference inserts
                // at that row's index. append() goes to the end.
                beforeCurrent ? table.insert() : table.append();
                table.setValue(u"Id", nextId);
                table.setValue(u"Qty", qty);
                table.post();
                const RefRow row{nextId++, qty, shown(qty)};
                if (beforeCurrent)
                    ref.insert(ref.begin() + refIndex(currentId), row);
                else
                    ref.push_back(row);
                break;
            }
            default:
                table.deleteRecord();
                ref.erase(ref.begin() + refIndex(currentId));
                break;
            }
            // Every 500 operations the whole view is compared, which locates a divergence without
            // reading the view after each step.
            if (checkOnTheWay && op % 500 == 0) {
                ASSERT_EQ(viewIds(table), expectedView(ref)) << "after operation " << op;
            }
        }
    };
    const MemTableWork before = table.work();
    run(Operations, true);
    ASSERT_EQ(viewIds(table), expectedView(ref));
    // Each operation compares with its neighbours and searches: O(log n) comparisons, never a sort.
    const MemTableWork after = table.work();
    // With twice Rows as a size bound, each operation may use 4 + 2 * log2(6000), about 29
    // comparisons.
    EXPECT_LE(after.comparisons - before.comparisons, quint64(Operations * (4 + 2 * log2n(Rows * 2))));
    // The view must be kept in order by placing single rows, never by a full sort or a
    // renumbering.
    EXPECT_EQ(after.viewSorts, before.viewSorts);
    EXPECT_EQ(after.rankRebuilds, before.rankRebuilds);

    // The same inside a bulk update: rows stay put until its end, which leaves the same view.
    {
        // The update lasts until bulk leaves this scope.
        MemBulkUpdate bulk(table);
        // Intermediate checks are off because rows hold their places until the update ends.
        run(Operations, false);
    }
    ASSERT_EQ(viewIds(table), expectedView(ref)) << "after the bulk update";

    table.clearFilter();
    table.clearSort();
    std::vector<int> natural;
    for (const RefRow &r : ref)
        natural.push_back(r.id);
    // With no filter and no sort the view is the natural order, which must match the reference,
    // including rows inserted mid-list.
    EXPECT_EQ(viewIds(table), natural) << "the natural order survives the inserts";
}

// Editing only Name on every row of a table sorted by Qty must leave the order, comparisons,
// shifts and sorts unchanged. At most one position-map rebuild is allowed over all 5000 edits.
TEST(MemTableScale, EditsThatLeaveTheSortFieldsAloneNeitherMoveRowsNorRebuildTheirMap)
{
    constexpr int Rows = 5000;
    MemTable table;
    table.defineFields(scaleFields());
    for (int i = 0; i < Rows; ++i)
        table.appendRecord({i, (i * 7919) % 1000, u"n"_s});
    table.sortBy({{u"Qty"_s}});
    table.first();
    const std::vector<int> order = viewIds(table);

    // Bookmarks are taken first, so the loop reaches each row through gotoBookmark rather than by
    // position.
    QList<MemBookmark> rows;
    for (int i = 0; i < table.recordCount(); ++i)
        rows << table.row(i).bookmark();
    const MemTableWork before = table.work();
    for (const MemBookmark &row : std::as_const(rows)) {
        ASSERT_TRUE(table.gotoBookmark(row));
        table.edit();
        table.setValue(u"Name", u"edited"_s);
        table.post();
    }
    const MemTableWork &after = table.work();
    EXPECT_EQ(viewIds(table), order);
    EXPECT_LE(after.positionRebuilds - before.positionRebuilds, 1u);
    EXPECT_EQ(after.comparisons, before.comparisons) << "a row whose sort fields did not change is not compared";
    EXPECT_EQ(after.shifted, before.shifted);
    EXPECT_EQ(after.viewSorts, before.viewSorts);
}

// A bulk update that gives every visible row a new Qty keeps rows in place while it runs and sorts
// once at its end. The row current beforehand is current again, and the new order is reported by
// one reset or one layout change, never by per-row moves.
TEST(MemTableScale, ABulkUpdateOfEveryRowSortsOnceFiltersOnceAndKeepsTheCurrentRow)
{
    constexpr int Rows = 5000;
    MemTable table;
    table.defineFields(scaleFields());
    std::vector<RefRow> ref;
    for (int i = 0; i < Rows; ++i) {
        table.appendRecord({i, i % 500, u"n"_s});
        // Qty is i % 500, so rows with Qty 0, 7, 14 and so on start hidden.
        ref.push_back({i, i % 500, shown(i % 500)});
    }
    table.sortBy({{u"Qty"_s, Qt::DescendingOrder}});
    table.setFilter([](const MemRow &row) { return shown(int(row.asInteger(u"Qty"))); });
    // Id 1234 has Qty 234, which is not a multiple of 7, so locate finds it in the view.
    ASSERT_TRUE(table.locate(u"Id", 1234));
    const MemBookmark current = table.bookmark();

    int resets = 0, layouts = 0, changes = 0, moves = 0;
    QObject::connect(&table, &MemTable::tableReset, [&] { ++resets; });
    QObject::connect(&table, &MemTable::layoutChanged, [&] { ++layouts; });
    QObject::connect(&table, &MemTable::rowChanged, [&] { ++changes; });
    QObject::connect(&table, &MemTable::rowMoved, [&] { ++moves; });

    QList<MemBookmark> rows;
    // Only visible rows get bookmarks, so the rows hidden from the start are never edited.
    for (int i = 0; i < table.recordCount(); ++i)
        rows << table.row(i).bookmark();
    const MemTableWork before = table.work();
    int expectedChanges = 0;
    {
        MemBulkUpdate bulk(table);
        {
            MemBulkUpdate nested(table); // ends without sorting: the outer scope is still open
        }
        for (const MemBookmark &row : std::as_const(rows)) {
            ASSERT_TRUE(table.gotoBookmark(row));
            const int id = int(table.asInteger(u"Id"));
            const int qty = (id * 31) % 997; // most rows get a new place; some now fail the filter
            // Only rows whose Qty really changes are expected to emit rowChanged.
            expectedChanges += qty != ref[size_t(id)].qty ? 1 : 0;
            table.edit();
            table.setValue(u"Qty", qty);
            table.post();
            ref[size_t(id)].qty = qty;
            // Every edited row was visible, so this amounts to shown(qty). Rows that were never
            // edited keep their hidden flag.
            ref[size_t(id)].visible = ref[size_t(id)].visible && shown(qty);
            ASSERT_EQ(table.bookmark(), row) << "rows stay where they are during the update";
        }
        // No sort has run before the update ends.
        EXPECT_EQ(table.work().viewSorts, before.viewSorts);
        // This re-selects the row that was current before the update, which must still be current
        // after the sort at its end.
        ASSERT_TRUE(table.gotoBookmark(current));
    }
    const MemTableWork &after = table.work();
    EXPECT_EQ(viewIds(table), expectedView(ref));
    EXPECT_EQ(table.bookmark(), current) << "the current row stays current";
    EXPECT_EQ(table.asInteger(u"Id"), 1234);

    EXPECT_EQ(after.viewSorts - before.viewSorts, 1u);
    EXPECT_LE(after.positionRebuilds - before.positionRebuilds, 2u);
    EXPECT_EQ(after.shifted, before.shifted);
    // 3 * 5000 * log2(5000), about 184,000, bounds the comparisons of the single sort of 5000 rows
    // at the end.
    EXPECT_LE(after.comparisons - before.comparisons, quint64(3 * Rows * log2n(Rows)));
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(resets, 1) << "rows left the view: one reset at the end";
    EXPECT_EQ(layouts, 0);

    // When no row leaves the view, the end is a layout change (persistent indexes follow their rows).
    resets = 0;
    {
        MemBulkUpdate bulk(table);
        table.first();
        table.edit();
        // 1 is the lowest Qty that passes the filter, so this row sorts to the bottom of the
        // descending view, where the check below finds Qty 1.
        table.setValue(u"Qty", 1);
        table.post();
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(table.row(table.recordCount() - 1).asInteger(u"Qty"), 1);

    // A new filter inside the update leaves the rows in natural order; the end sorts them once.
    quint64 sorts = table.work().viewSorts;
    {
        MemBulkUpdate bulk(table);
        // A filter set during the update rebuilds the view in natural order, and the sort waits
        // for the end.
        table.setFilter([](const MemRow &row) { return row.asInteger(u"Qty") % 2 == 0; });
        const std::vector<int> ids = viewIds(table);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "natural order (ids were appended in order)";
        EXPECT_EQ(table.work().viewSorts, sorts);
    }
    // Exactly one sort runs when the scope closes.
    EXPECT_EQ(table.work().viewSorts, sorts + 1);
    std::vector<int> qtys;
    for (int i = 0; i < table.recordCount(); ++i)
        qtys.push_back(int(table.row(i).asInteger(u"Qty")));
    EXPECT_TRUE(std::is_sorted(qtys.rbegin(), qtys.rend())) << "descending after the end";

    // Edits that leave the sort fields alone need no sort at the end.
    sorts = table.work().viewSorts;
    layouts = 0;
    resets = 0;
    {
        // Only Name changes, so this update ends with no sort, no layout change and no reset.
        MemBulkUpdate bulk(table);
        for (int i = 0; i < table.recordCount(); ++i) {
            table.setRecNo(i + 1);
            table.edit();
            table.setValue(u"Name", u"renamed"_s);
            table.post();
        }
    }
    EXPECT_EQ(table.work().viewSorts, sorts);
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(resets, 0);
}

// 100 inserts at one spot repeatedly halve the room between neighbouring ranks. Ranks may be
// renumbered only a few times, and the natural order must come out intact.
TEST(MemTableScale, RepeatedInsertsAtOnePlaceRenumberRarelyAndKeepTheOrder)
{
    MemTable table;
    table.defineFields(scaleFields());
    for (int i = 0; i < 10; ++i)
        table.appendRecord({i, 0, u"n"_s});
    // Each posted insert becomes current, so the next insert goes before it, leaving ids 1099 down
    // to 1000 between Id 3 and Id 4.
    table.setRecNo(5); // Id 4
    // Each insert lands before the one just made, halving the room left there.
    for (int i = 0; i < 100; ++i) {
        table.insert();
        table.setValue(u"Id", 1000 + i);
        table.setValue(u"Qty", 0);
        table.post();
    }
    std::vector<int> expected = {0, 1, 2, 3};
    for (int i = 99; i >= 0; --i)
        expected.push_back(1000 + i);
    for (int i = 4; i < 10; ++i)
        expected.push_back(i);
    EXPECT_EQ(viewIds(table), expected);
    // Every Qty is 0, so the stable sort must leave the view unchanged.
    table.sortBy({{u"Qty"_s}}); // all equal: ties keep the natural order
    EXPECT_EQ(viewIds(table), expected);
    EXPECT_GE(table.work().rankRebuilds, 1u);
    EXPECT_LE(table.work().rankRebuilds, 4u) << "renumbering is rare: the gaps halve about 32 times first";
}

} // namespace
