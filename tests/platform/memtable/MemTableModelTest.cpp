// The item-model adapter, checked by Qt's model tester through every kind of table change.

#include "MemTableFixtures.h"

#include "platform/memtable/MemTableModel.h"
#include "platform/remote/RemoteValue.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Collects what the model tester reports, so that a broken model fails the test that broke it.
class TesterWarnings
{
public:
    // Clears the shared list and installs a handler that keeps only qt.modeltest messages; others
    // are dropped while an instance lives.
    TesterWarnings()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (context.category && QByteArrayView(context.category).startsWith("qt.modeltest"))
                s_messages << message;
        });
    }
    // Restores whatever handler was installed before.
    ~TesterWarnings() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    // Static because qInstallMessageHandler takes a plain function pointer, so the lambda cannot
    // capture this; two live instances would share one list.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

// The model shows exactly the table's visible rows.
void expectMirrors(const MemTableModel &model, MemTable &table)
{
    ASSERT_EQ(model.rowCount(), table.recordCount());
    ASSERT_EQ(model.columnCount(), table.fieldCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            // Display text must equal asString and the edit role the stored value.
            EXPECT_EQ(model.index(r, c).data().toString(), table.row(r).asString(c)) << r << "," << c;
            EXPECT_EQ(model.index(r, c).data(Qt::EditRole), table.row(r).value(c)) << r << "," << c;
        }
    }
}

TEST(MemTableModel, FollowsEveryKindOfTableChange)
{
    // Made before the tester so that complaints from its first checks are kept too.
    TesterWarnings warnings;
    MemTable table;
    fillParts(table);
    MemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    expectMirrors(model, table);

    table.setRecNo(2);
    table.insert();
    table.setValue(u"DocEntry", u"n1"_s);
    table.post();
    expectMirrors(model, table);

    table.edit();
    table.setValue(u"PartNo", u"Z"_s);
    table.post();
    expectMirrors(model, table);

    table.sortBy({{u"PartNo"_s}});
    expectMirrors(model, table);
    ASSERT_TRUE(table.locate(u"DocEntry", u"k3"_s));
    table.edit();
    table.setValue(u"PartNo", u"ZZ"_s); // moves from the top to the bottom
    table.post();
    expectMirrors(model, table);
    table.appendRecord({u"n2"_s, u"B"_s});
    expectMirrors(model, table);

    table.setFilter([](const MemRow &row) { return !row.isNull(u"Qty"); });
    expectMirrors(model, table);
    table.first();
    table.edit();
    table.setNull(u"Qty"); // leaves the filtered view
    table.post();
    expectMirrors(model, table);
    table.deleteRecord();
    expectMirrors(model, table);
    table.clearFilter();
    table.clearSort();
    expectMirrors(model, table);

    // enableControls must bring the model back in line with what changed while it was off.
    table.disableControls();
    table.empty();
    table.appendRecord({u"only"_s});
    EXPECT_FALSE(model.index(5, 0).data().isValid()) << "rows that went away while controls were off read as empty";
    table.enableControls();
    expectMirrors(model, table);

    // A one-field data set and then the part fields change the table's fields twice, which the
    // model's column count must follow.
    RemoteDataSetBuilder builder({{u"Code"_s, FieldType::Integer, 0}});
    builder.appendRow({1});
    builder.appendRow({2});
    table.copyFromDataSet(builder.finish());
    expectMirrors(model, table);
    table.defineFields(partFields());
    expectMirrors(model, table);

    // Any tester complaint from the whole test fails here, listed one per line.
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST(MemTableModel, PersistentIndexesFollowTheirRowsThroughSortsAndMoves)
{
    MemTable table;
    fillParts(table);
    MemTableModel model(&table);
    // Taken in natural order: k4's PartNo cell at row 3 and k2's key cell at row 1.
    const QPersistentModelIndex k4 = model.index(3, 1);
    const QPersistentModelIndex k2 = model.index(1, 0);
    table.sortBy({{u"Qty"_s}}); // k3, k4, k1, k2, k5
    EXPECT_EQ(k4.row(), 1);
    EXPECT_EQ(k4.column(), 1);
    EXPECT_EQ(k2.row(), 3);
    EXPECT_EQ(k2.data().toString(), u"k2"_s);

    // A posted row that moves takes its indexes along; the rows it passes shift by one.
    const QPersistentModelIndex k3 = model.index(0, 0);
    // The cursor goes to k3, top of the Qty order.
    table.first();
    table.edit();
    table.setValue(u"Qty", 100); // k4, k1, k2, k5, k3
    table.post();
    EXPECT_EQ(k3.row(), 4);
    EXPECT_EQ(k4.row(), 0);
    EXPECT_EQ(k2.row(), 2);
    table.edit();
    // Still on k3: Qty 6 falls between k1's 5 and k2's 12, so k3 moves up from last and k2 moves
    // down one.
    table.setValue(u"Qty", 6); // k4, k1, k3, k2, k5
    table.post();
    EXPECT_EQ(k3.row(), 2);
    EXPECT_EQ(k2.row(), 3);
    EXPECT_EQ(k3.data().toString(), u"k3"_s);

    // A bulk update moves nothing until its end, and then the indexes follow their rows at once.
    TesterWarnings warnings;
    // Attached only now, so it watches the bulk update and the reordering at its end.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    {
        // Rows hold still until bulk is destroyed at the brace, so positions 1 to 5 visit each row
        // once; k4's -3 becomes 53, and k2 and k5 both become 38 and keep k2 first.
        MemBulkUpdate bulk(table);
        for (int r = 0; r < table.recordCount(); ++r) {
            table.setRecNo(r + 1);
            table.edit();
            table.setValue(u"Qty", 50 - table.asInteger(u"Qty")); // reverses the order
            table.post();
        }
        EXPECT_EQ(k2.row(), 3);
        EXPECT_EQ(k4.row(), 0);
    }
    EXPECT_EQ(column(table, u"DocEntry"_s), (QStringList{u"k2"_s, u"k5"_s, u"k3"_s, u"k1"_s, u"k4"_s}));
    EXPECT_EQ(k2.row(), 0);
    EXPECT_EQ(k4.row(), 4);
    EXPECT_EQ(k2.data().toString(), u"k2"_s);
    expectMirrors(model, table);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST(MemTableModel, HeadersAndEditing)
{
    MemTable table;
    fillParts(table);
    MemTableModel model(&table);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    // Given in lower case, the field still resolves to PartNo's column 1.
    model.setCaption(u"partno", u"零件号"_s);
    EXPECT_EQ(headers.count(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"零件号"_s);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), u"Qty"_s);
    // Vertical headers are record numbers counting from 1.
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);

    const QModelIndex qty = model.index(1, 2);
    EXPECT_FALSE(model.flags(qty).testFlag(Qt::ItemIsEditable));
    // Until setEditable(true) cells are read-only and setData changes nothing.
    EXPECT_FALSE(model.setData(qty, 40));
    EXPECT_EQ(table.row(1).asInteger(u"Qty"), 12);

    model.setEditable(true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.flags(qty).testFlag(Qt::ItemIsEditable));
    // The text "40" is converted to the integer field and posted, and the cursor is left on that
    // row, record 2.
    EXPECT_TRUE(model.setData(qty, u"40"_s));
    EXPECT_EQ(table.row(1).asInteger(u"Qty"), 40);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(table.recNo(), 2);
    // Unconvertible text is refused; the edit does not stay open and 40 is kept.
    EXPECT_FALSE(model.setData(qty, u"forty"_s));
    EXPECT_EQ(table.state(), MemTableState::Browse);
    EXPECT_EQ(table.row(1).asInteger(u"Qty"), 40);
}

TEST(MemTableModel, OutlivesItsTable)
{
    auto table = std::make_unique<MemTable>();
    fillParts(*table);
    MemTableModel model(table.get());
    // The model must cope with its table being destroyed first.
    table.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
