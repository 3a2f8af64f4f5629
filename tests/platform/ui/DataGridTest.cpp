// The list grid over an in-memory table: focus both ways, check-box, button and merged cells,
// footer, row numbers, sorting.

#include "platform/ui/DataGrid.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGridModel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A six-field table with four rows, and a grid of eight columns over it. The columns are a check
// box, a hidden column, a merged column with a count footer, a text footer, a computed label, a
// sum footer, an image check and a button with no field. The grid is shown and exposed so that
// clicks and key presses reach a real viewport.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.defineFields({{u"Id"_s, FieldType::Text, 10},
                            {u"Car"_s, FieldType::Text, 50},
                            {u"Part"_s, FieldType::Text, 50},
                            {u"Amount"_s, FieldType::Currency, 0},
                            {u"sele"_s, FieldType::Boolean, 0},
                            {u"Pic"_s, FieldType::Boolean, 0}});
        const QList<QVariantList> rows = {
            {u"1"_s, u"朗逸"_s, u"前保险杠"_s, u"12.5"_s, false, true},
            {u"2"_s, u"朗逸"_s, u"大灯"_s, u"100"_s, false, false},
            {u"3"_s, u"凯美瑞"_s, u"机滤"_s, u"0.25"_s, false, false},
            {u"4"_s, u"朗逸"_s, u"雨刮"_s, u"3"_s, false, true},
        };
        for (const QVariantList &row : rows)
            table.appendRecord(row);
        // The table is on its first record before the grid attaches, so the grid starts focused on
        // row 0.
        table.first();

        using C = DataGridColumn;
        grid.setColumns({
            C::text(u"sele"_s, u"sele"_s, u"选择"_s, 40).kindOf(GridCellKind::CheckBox).notSortable(),
            C::text(u"Id"_s, u"Id"_s, u"编号"_s, 40).hidden(),
            C::text(u"Car"_s, u"Car"_s, u"车型"_s, 100).merged().footed(GridFooterKind::Count, u"# 项"_s),
            C::text(u"Part"_s, u"Part"_s, u"配件"_s, 100).footed(GridFooterKind::Text, u"合计"_s),
            C::text(u"Label"_s, u"Part"_s, u"说明"_s, 100).shows([](const MemRow &row) {
                return QString(u"名称："_s + row.asString(u"Part"));
            }),
            C::text(u"Amount"_s, u"Amount"_s, u"金额"_s, 80).footed(GridFooterKind::Sum, u"#"_s),
            C::text(u"Pic"_s, u"Pic"_s, u"图片"_s, 50).kindOf(GridCellKind::ImageCheck),
            C::text(u"Chat"_s, QString(), u"沟通"_s, 80).button(u"询价沟通"_s).notSortable(),
        });
        grid.setTable(&table);
        grid.resize(700, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QWidget *viewport() const { return grid.view()->viewport(); }
    void click(int row, const QString &column)
    {
        // Clicks the centre of the cell rectangle that cellRect gives in viewport coordinates. A
        // hidden column has an empty rectangle and cannot be clicked this way.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, grid.cellRect(row, column).center());
    }

    MemTable table;
    DataGrid grid;
};

// Focus is kept in step both ways. A move in the view sets the table's current record, where recNo
// counts from 1 and view rows from 0. A move of the table, whether by filter, locate or reload,
// moves the view's current index.
TEST_F(DataGridTest, FocusFollowsTheTableAndTheViewWhicheverMoves)
{
    // The first argument of each emission says whether a check click caused the move.
    QSignalSpy focus(&grid, &DataGrid::focusedRowChanged);
    EXPECT_EQ(grid.focusedRow(), 0);

    click(2, u"Part"_s);
    // View row 2 is the third record, so recNo is 3.
    EXPECT_EQ(table.recNo(), 3);
    ASSERT_EQ(focus.size(), 1);
    EXPECT_FALSE(focus.last().at(0).toBool());

    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_End);
    EXPECT_EQ(table.recNo(), 4);
    QTest::keyClick(grid.view(), Qt::Key_Home);
    EXPECT_EQ(table.recNo(), 1);
    QTest::keyClick(grid.view(), Qt::Key_PageDown);
    // Page Down from the first row must move forward; how far depends on how many rows fit.
    EXPECT_GT(table.recNo(), 1);
    // One emission per move: the click, End, Home and Page Down.
    EXPECT_EQ(focus.size(), 4);

    // The table moves: filter, locate, reload.
    table.setFilter([](const MemRow &row) { return row.asString(u"Car") == u"凯美瑞"_s; });
    // Only one row passes the filter, so the current index becomes row 0.
    EXPECT_EQ(grid.view()->currentIndex().row(), 0);
    EXPECT_EQ(grid.focusedText(u"Part"_s), u"机滤"_s);
    table.clearFilter();
    ASSERT_TRUE(table.locate(u"Id", u"2"_s));
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
    // The row-number column marks the same focused row.
    EXPECT_EQ(grid.rowNumbers()->focusedRow(), 1);
    const int before = int(focus.size());

    // A change of values on the focused row is not a change of focus.
    table.edit();
    table.setValue(u"Part", u"左大灯"_s);
    table.post();
    EXPECT_EQ(focus.size(), before);

    // Emptied: no focused row any more, which is a change too.
    table.empty();
    EXPECT_EQ(grid.focusedRow(), -1);
    EXPECT_EQ(focus.size(), before + 1);
}

// A click on a check-box cell focuses that row and flips its Boolean field. The change is posted
// at once, so the table is back in Browse state. checkToggled's second and third arguments are the
// column name and the new value.
TEST_F(DataGridTest, ACheckClickTicksThatRowAndSaysSo)
{
    QSignalSpy focus(&grid, &DataGrid::focusedRowChanged);
    QSignalSpy toggled(&grid, &DataGrid::checkToggled);
    click(1, u"sele"_s);
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(table.asBoolean(u"sele"));
    EXPECT_EQ(table.state(), MemTableState::Browse);
    ASSERT_EQ(focus.size(), 1);
    EXPECT_TRUE(focus.last().at(0).toBool()) << "the focus moved by a check click";
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled.last().at(1).toString(), u"sele"_s);
    EXPECT_TRUE(toggled.last().at(2).toBool());

    // Space on the check cell unticks it; clicks elsewhere tick nothing.
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_FALSE(table.asBoolean(u"sele"));
    click(1, u"Part"_s);
    EXPECT_FALSE(table.asBoolean(u"sele"));
    // Only the tick and the untick were signalled; the click on Part added nothing.
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_FALSE(grid.toggleCheck(1, u"Part"_s)) << "not a check-box column";
}

// The button signal needs the press and the release on the same cell, and a release on another
// cell cancels it. The cell shows the button's caption although the column has no field.
TEST_F(DataGridTest, AButtonCellClicksOnlyWhenReleasedOnIt)
{
    QSignalSpy buttons(&grid, &DataGrid::buttonClicked);
    click(3, u"Chat"_s);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.last().at(0).toInt(), 3);
    EXPECT_EQ(buttons.last().at(1).toString(), u"Chat"_s);
    EXPECT_EQ(grid.cellText(3, u"Chat"_s), u"询价沟通"_s);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, grid.cellRect(2, u"Chat"_s).center());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, grid.cellRect(2, u"Part"_s).center());
    EXPECT_EQ(buttons.size(), 1);
}

// mergedRun gives the first and last rows, inclusive, of the run of equal values around a row.
// Rows 0 and 1 share a car, row 2 differs, and row 3 matches row 0 but is not next to it. An
// unmerged column, or a row beyond the table, gives a run of that row alone.
TEST_F(DataGridTest, EqualNeighboursMergeInMergedColumnsOnly)
{
    struct Case
    {
        int row;
        QString column;
        QPair<int, int> run;
    };
    const Case cases[] = {
        {0, u"Car"_s, {0, 1}}, {1, u"Car"_s, {0, 1}},  {2, u"Car"_s, {2, 2}},
        {3, u"Car"_s, {3, 3}}, {0, u"Part"_s, {0, 0}}, {9, u"Car"_s, {9, 9}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid.mergedRun(c.row, c.column), c.run) << c.row << " " << c.column.toStdString();
    // Sorted, the three 朗逸 rows come together.
    table.sortBy({{u"Car"_s, Qt::DescendingOrder}});
    // Descending order puts the three equal cars first, so the run reaches row 2.
    EXPECT_EQ(grid.mergedRun(0, u"Car"_s), (QPair<int, int>(0, 2)));
}

// A merged cell is drawn once for its whole run, so it takes a row colour only when every row of
// the run has that colour. With one of its two rows coloured, the run keeps the default look.
TEST_F(DataGridTest, AMergedRunIsWrittenInTheColourItsRowsShare)
{
    const QColor magenta(0xFF, 0x00, 0xFF);
    // Whether any pixel of the merged 朗逸 run (rows 1 and 2) is close to magenta.
    auto runShowsMagenta = [&] {
        const QRect run = grid.cellRect(0, u"Car"_s).united(grid.cellRect(1, u"Car"_s));
        const QImage image = viewport()->grab(run).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // A loose threshold, so blended edge pixels still count as magenta.
                if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() > 200)
                    return true;
            }
        }
        return false;
    };
    // The colour cases below rely on rows 0 and 1 forming the run.
    ASSERT_EQ(grid.mergedRun(0, u"Car"_s), (QPair<int, int>(0, 1)));
    const struct
    {
        const char *name;
        QStringList coloured; // "Id"s of the rows drawn in magenta
        bool magentaRun;
    } cases[] = {
        {"no row colour", {}, false},
        {"both rows of the run", {u"1"_s, u"2"_s}, true},
        {"one row of two", {u"2"_s}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList ids = c.coloured;
        grid.setRowColour(
            [ids, magenta](const MemRow &row) { return ids.contains(row.asString(u"Id")) ? magenta : QColor(); });
        EXPECT_EQ(runShowsMagenta(), c.magentaRun);
    }
}

// Counts the paint events a widget gets while it lives.
struct PaintCount : QObject
{
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    // Never consumes the event, so painting goes on as usual while it is counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// A scrolled view moves what it drew and paints only the rows that came into view; a merged run,
// written in the middle of its visible part, must be written again as a whole, or the moved copy
// and the new one both show, each cut off.
TEST(DataGridScroll, AScrolledMergedRunIsWrittenOnceAndWhole)
{
    MemTable table;
    table.defineFields({{u"Car"_s, FieldType::Text, 50}, {u"Part"_s, FieldType::Text, 50}});
    // 45 equal rows make a run far taller than the viewport, so the scroll steps below move within
    // it.
    for (int r = 0; r < 60; ++r)
        table.appendRecord({r < 45 ? u"朗逸 1.6L 手动舒适版"_s : u"凯美瑞"_s, QString(u"配件"_s + QString::number(r))});
    table.first();
    DataGrid grid;
    using C = DataGridColumn;
    grid.setColumns(
        {C::text(u"Car"_s, u"Car"_s, u"车型"_s, 200).merged(), C::text(u"Part"_s, u"Part"_s, u"配件"_s, 120)});
    grid.setTable(&table);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget *viewport = grid.view()->viewport();
    QScrollBar *bar = grid.view()->verticalScrollBar();
    // Without room to scroll, the steps below would prove nothing.
    ASSERT_GT(bar->maximum(), 10);

    // What the screen shows of the viewport, against the viewport painted afresh.
    auto onScreen = [&] {
        // The grab covers the whole window, so the viewport's offset, scaled by the pixel ratio,
        // picks out its part.
        const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
        const QImage window = viewport->screen()->grabWindow(viewport->window()->winId()).toImage();
        return window.copy(QRect(at * window.devicePixelRatio(), viewport->size() * window.devicePixelRatio()));
    };
    auto fresh = [&] { return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Pixels where the screen differs from a fresh paint.
    auto stale = [&] {
        const QImage shown = onScreen().convertToFormat(QImage::Format_RGB32);
        const QImage painted = fresh();
        // -1 marks a size mismatch, which fails the check as surely as differing pixels do.
        if (shown.size() != painted.size())
            return -1;
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) != painted.pixel(x, y);
        }
        return count;
    };
    ASSERT_EQ(stale(), 0) << "the grab compares like with like";
    for (int step : {3, 2, -4, 7, 25, 6}) {
        SCOPED_TRACE(step);
        // An angle delta of -40 per step. Positive steps scroll down and the -4 step scrolls back
        // up; a step of 3 makes one standard notch of 120.
        QWheelEvent wheel(QPointF(viewport->rect().center()), viewport->mapToGlobal(QPointF(viewport->rect().center())),
                          QPoint(), QPoint(0, -40 * step), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int before = bar->value();
        // Made just before the event is sent, so it counts only the paints this scroll causes.
        PaintCount painted(viewport);
        QApplication::sendEvent(viewport, &wheel);
        ASSERT_NE(bar->value(), before);
        // Waits for a paint, so the screen is compared after the view has updated.
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted.count > 0; }, 2000));
        EXPECT_EQ(stale(), 0);
    }
}

// A field column shows the field's text, and a function column shows its function's result. An
// image-check column shows no text but gives its value through BooleanRole. A hidden column has an
// empty cell rectangle.
TEST_F(DataGridTest, CellsShowTheirFieldTheirFunctionOrNothing)
{
    EXPECT_EQ(grid.cellText(0, u"Part"_s), u"前保险杠"_s);
    EXPECT_EQ(grid.cellText(0, u"Label"_s), u"名称：前保险杠"_s);
    EXPECT_EQ(grid.cellText(0, u"Amount"_s), u"12.5"_s);
    EXPECT_EQ(grid.cellText(0, u"Pic"_s), QString());
    EXPECT_TRUE(grid.model()->index(0, grid.columnOf(u"Pic")).data(DataGridModel::BooleanRole).toBool());
    EXPECT_FALSE(grid.model()->index(1, grid.columnOf(u"Pic")).data(DataGridModel::BooleanRole).toBool());
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOf(u"Id")));
    EXPECT_TRUE(grid.cellRect(0, u"Id"_s).isEmpty());
    EXPECT_EQ(grid.model()->headerData(grid.columnOf(u"Car"), Qt::Horizontal).toString(), u"车型"_s);

    // A column whose field the table lacks shows nothing instead of failing.
    table.defineFields({{u"Other"_s, FieldType::Text, 10}});
    table.appendRecord({u"x"_s});
    // The computed column also gives an empty string, without its prefix.
    EXPECT_EQ(grid.cellText(0, u"Label"_s), QString());
    EXPECT_EQ(grid.cellText(0, u"Part"_s), QString());
}

// Footers cover the rows that pass the filter and follow posts and emptying. Over all rows the sum
// is 12.5 + 100 + 0.25 + 3 = 115.75. With the filter the three rows give 115.5. Setting the first
// filtered row's 12.5 to 2.5 leaves 105.5.
TEST_F(DataGridTest, FooterShowsTextsCountsAndSumsOfTheVisibleRows)
{
    EXPECT_TRUE(grid.footerVisible());
    EXPECT_EQ(grid.footerText(u"Part"_s), u"合计"_s);
    EXPECT_EQ(grid.footerText(u"Car"_s), u"4 项"_s);
    EXPECT_EQ(grid.footerText(u"Amount"_s), u"115.75"_s);
    EXPECT_EQ(grid.footerText(u"Label"_s), QString());

    table.setFilter([](const MemRow &row) { return row.asString(u"Car") == u"朗逸"_s; });
    EXPECT_EQ(grid.footerText(u"Car"_s), u"3 项"_s);
    EXPECT_EQ(grid.footerText(u"Amount"_s), u"115.5"_s);
    table.setRecNo(1);
    table.edit();
    table.setValue(u"Amount", u"2.5"_s);
    table.post();
    EXPECT_EQ(grid.footerText(u"Amount"_s), u"105.5"_s);
    table.empty();
    EXPECT_EQ(grid.footerText(u"Car"_s), u"0 项"_s);
    // An empty table still shows its count and its sum, both as zero.
    EXPECT_EQ(grid.footerText(u"Amount"_s), u"0"_s);
}

// A header click sorts by that column, ascending on the first click and descending on the next,
// and keeps the focused record focused. A column marked notSortable ignores the click.
TEST_F(DataGridTest, HeadersOfSortableColumnsSortTheTable)
{
    QHeaderView *header = grid.view()->horizontalHeader();
    auto clickHeader = [&](const QString &column) {
        const int section = grid.columnOf(column);
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    table.setRecNo(3); // 机滤
    clickHeader(u"Amount"_s);
    // Ascending amounts run 0.25, 3, 12.5, 100, so the 0.25 row comes first; the second click puts
    // the 100 row first.
    EXPECT_EQ(grid.cellText(0, u"Part"_s), u"机滤"_s);
    EXPECT_EQ(grid.focusedText(u"Part"_s), u"机滤"_s) << "the focused record stays focused";
    clickHeader(u"Amount"_s);
    EXPECT_EQ(grid.cellText(0, u"Part"_s), u"大灯"_s);
    const QString first = grid.cellText(0, u"Part"_s);
    clickHeader(u"sele"_s);
    EXPECT_EQ(grid.cellText(0, u"Part"_s), first) << "not sortable";
}

// rowNumberLook turns a 0-based row into 1-based text. The focused row is red and bold; any other
// row uses the palette's window text and is not bold.
TEST_F(DataGridTest, RowNumbersCountFromOneAndMarkTheFocusedRow)
{
    const QPalette palette = grid.palette();
    struct Case
    {
        int row;
        bool focused;
        QString text;
        QColor color;
        bool bold;
    };
    const Case cases[] = {
        {0, true, u"1"_s, Qt::red, true},
        {0, false, u"1"_s, palette.color(QPalette::WindowText), false},
        {41, false, u"42"_s, palette.color(QPalette::WindowText), false},
    };
    for (const Case &c : cases) {
        const GridRowNumbers::CellLook look = GridRowNumbers::rowNumberLook(c.row, c.focused, palette);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.bold, c.bold);
    }
    EXPECT_EQ(grid.rowNumberCaption(), u"序号"_s);
    click(2, u"Part"_s);
    EXPECT_EQ(grid.rowNumbers()->focusedRow(), 2);
    // Vertical header data is 1-based as well: view row 2 gives 3.
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toInt(), 3);
}

// Without a table the grid has no rows and no focus, a change signalled once, and it keeps its
// empty text. Attaching the table again restores its rows and focuses its current record.
TEST_F(DataGridTest, DetachingLeavesAnEmptyGridWithItsEmptyText)
{
    grid.setEmptyText(u"暂无数据"_s);
    QSignalSpy focus(&grid, &DataGrid::focusedRowChanged);
    grid.setTable(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.focusedRow(), -1);
    EXPECT_EQ(focus.size(), 1);
    EXPECT_EQ(grid.emptyText(), u"暂无数据"_s);
    // Painting an empty grid with merged columns and footers must not trip over missing rows.
    grid.repaint();
    grid.setTable(&table);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.focusedRow(), 0);
}

} // namespace

namespace {

// A grid with room to spare gives it to its text column and never scrolls sideways; a narrow one
// shrinks that column first, and scrolls only once the other columns alone do not fit.
TEST(DataGridFill, TheTextColumnTakesTheRoomTheOthersLeave)
{
    MemTable table;
    table.defineFields({{u"Name"_s, FieldType::Text, 50}, {u"Remark"_s, FieldType::Text, 200}});
    table.appendRecord({u"前保险杠"_s, u"原车喷漆件，需要与车身同色，左右各一"_s});
    using C = DataGridColumn;
    DataGrid grid;
    // Name and Qlt keep their own widths. Remark, marked fills, takes up the difference but never
    // shrinks below FillMinimum.
    grid.setColumns({C::text(u"Name"_s, u"Name"_s, u"配件名称"_s, 130),
                     C::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 140).fills(),
                     C::text(u"Qlt"_s, QString(), u"需求品质"_s, 70)});
    grid.setTable(&table);
    QHeaderView *header = grid.view()->horizontalHeader();
    const struct
    {
        int width;
        bool scrolls;
    } sizes[] = {{900, false}, {500, false}, {200, true}, {1200, false}};
    grid.show();
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.width);
        grid.resize(size.width, 200);
        // Waits until the resize has reached the viewport before anything is measured.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.view()->viewport()->width() > 0; }, 1000));
        QCoreApplication::processEvents();
        const int room = grid.view()->viewport()->width();
        const int used = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
        EXPECT_EQ(header->sectionSize(0), 130);
        EXPECT_EQ(header->sectionSize(2), 70);
        if (size.scrolls) {
            EXPECT_EQ(header->sectionSize(1), C::FillMinimum);
        } else {
            EXPECT_EQ(used, room);
            EXPECT_EQ(grid.view()->horizontalScrollBar()->maximum(), 0);
        }
    }
}

} // namespace

namespace {

// Rows as tall as their wrapped text, following the column's width; short rows keep one line.
TEST(DataGridRows, RowsGrowToTheirWrappedTextAndFollowTheColumnWidth)
{
    MemTable table;
    table.defineFields({{u"Name"_s, FieldType::Text, 200}, {u"Qlt"_s, FieldType::Text, 10}});
    const QString longName = u"左前大灯总成（氙气，带随动转向，含镇流器与安装支架）原厂件"_s;
    table.appendRecord({longName, u"原厂"_s});
    table.appendRecord({u"机滤"_s, u"品牌"_s});
    using C = DataGridColumn;
    DataGrid grid;
    grid.setColumns({C::text(u"Name"_s, u"Name"_s, u"配件名称"_s, 90), C::text(u"Qlt"_s, u"Qlt"_s, u"品质"_s, 60)});
    grid.setTable(&table);
    // Row heights follow wrapped text only once this is set.
    grid.setRowsFitText(true);
    grid.resize(600, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView *view = grid.view();
    const QFontMetrics metrics(view->font());
    // Height the long name needs when wrapped in a cell this wide, with 8 pixels allowed for the
    // cell's margins.
    const auto needed = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width - 8, 10000), Qt::TextWordWrap, longName).height();
    };
    ASSERT_GT(needed(90), 3 * metrics.lineSpacing()) << "the name takes several lines at this width";
    EXPECT_GE(view->rowHeight(0), needed(90));
    // The short second row stays one line high.
    EXPECT_LT(view->rowHeight(1), 2 * metrics.lineSpacing());

    // Widening the column must lower the first row, since fewer lines are needed at 500.
    view->horizontalHeader()->resizeSection(0, 500);
    QCoreApplication::processEvents();
    EXPECT_GE(view->rowHeight(0), needed(500));
    EXPECT_LT(view->rowHeight(0), needed(90));
}

// Automatic widths: the shown columns share the width in proportion, hidden ones take nothing,
// and switching back restores the columns' own widths. A grid narrower than its columns keeps them
// at their own widths and scrolls: squeezed, every cell would show "2026-12-1…".
TEST(DataGridRows, AutomaticWidthsShareTheGridWithoutSqueezing)
{
    MemTable table;
    table.defineFields({{u"A"_s, FieldType::Text, 20}, {u"B"_s, FieldType::Text, 20}, {u"C"_s, FieldType::Text, 20}});
    table.appendRecord({u"1"_s, u"2"_s, u"3"_s});
    using C = DataGridColumn;
    DataGrid grid;
    // B's own width is twice A's and C's, so shared widths keep a 2:1 ratio between B and A.
    grid.setColumns({C::text(u"A"_s, u"A"_s, u"甲"_s, 300), C::text(u"B"_s, u"B"_s, u"乙"_s, 600).fills(),
                     C::text(u"C"_s, u"C"_s, u"丙"_s, 300)});
    grid.setTable(&table);
    grid.show();
    QHeaderView *header = grid.view()->horizontalHeader();
    const struct
    {
        int width;
        bool cHidden;
        bool scrolls;
    } cases[] = {
        {1500, false, false}, {1900, false, false}, {1100, true, false}, {700, false, true}, {500, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        grid.view()->setColumnHidden(2, c.cHidden);
        grid.resize(c.width, 200);
        grid.setAutoColumnWidths(true);
        QCoreApplication::processEvents();
        const int room = grid.view()->viewport()->width();
        const int used = header->sectionSize(0) + header->sectionSize(1) + (c.cHidden ? 0 : header->sectionSize(2));
        if (c.scrolls) {
            EXPECT_EQ(header->sectionSize(0), 300);
            EXPECT_EQ(header->sectionSize(1), 600);
            EXPECT_GT(used, room);
            EXPECT_GT(grid.view()->horizontalScrollBar()->maximum(), 0);
            continue;
        }
        EXPECT_EQ(used, room);
        EXPECT_EQ(grid.view()->horizontalScrollBar()->maximum(), 0);
        // Within 2 pixels, to allow for rounding when the room does not divide evenly.
        EXPECT_NEAR(header->sectionSize(1), 2 * header->sectionSize(0), 2);
    }
    grid.view()->setColumnHidden(2, false);
    // Turning automatic widths off brings back each column's own width even at a size where
    // sharing would change it.
    grid.setAutoColumnWidths(false);
    grid.resize(1400, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(0), 300);
    EXPECT_EQ(header->sectionSize(2), 300);
}

// Automatic widths never cut a header or a button's text: a column whose share is too small keeps
// what its header (or button) needs, and only when those alone do not fit does the list scroll.
TEST(DataGridRows, AutomaticWidthsKeepEveryHeaderAndButtonWhole)
{
    MemTable table;
    table.defineFields({{u"A"_s, FieldType::Text, 20}, {u"B"_s, FieldType::Text, 20}, {u"C"_s, FieldType::Text, 20}});
    table.appendRecord({u"1"_s, u"2"_s, u"3"_s});
    using C = DataGridColumn;
    DataGrid grid;
    // A long two-line header and a button on narrow columns beside a wide one.
    grid.setColumns({C::text(u"A"_s, u"A"_s, u"客户采购要求\r\n(双击查看)"_s, 10),
                     C::text(u"B"_s, u"B"_s, u"乙"_s, 400),
                     C::text(u"Chat"_s, QString(), u"沟"_s, 10).button(u"开单沟通开单沟通"_s)});
    grid.setTable(&table);
    grid.show();
    QTableView *view = grid.view();
    QHeaderView *header = view->horizontalHeader();
    // Width of the button text in the view's font, compared below with the room the style leaves
    // inside the button.
    const int buttonText = view->fontMetrics().horizontalAdvance(u"开单沟通开单沟通"_s);
    // The room the button of a cell this wide gives its text: drawn 2 pixels inside the cell.
    auto labelRoom = [view](int cellWidth) {
        QStyleOptionButton button;
        button.initFrom(view);
        button.rect = QRect(0, 0, cellWidth - 4, 26);
        return view->style()->subElementRect(QStyle::SE_PushButtonContents, &button, view).width();
    };
    const struct
    {
        int width;
        bool scrolls;
    } cases[] = {{900, false}, {150, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        grid.resize(c.width, 200);
        grid.setAutoColumnWidths(true);
        QCoreApplication::processEvents();
        EXPECT_GE(header->sectionSize(0), header->sectionSizeHint(0)) << "the header text is cut";
        EXPECT_GE(labelRoom(header->sectionSize(2)), buttonText) << "the button's text is cut";
        EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
        const int used = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
        if (c.scrolls) {
            EXPECT_GT(used, view->viewport()->width());
            EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
        } else {
            // The wide column takes what the others leave: the list fills its width, no more.
            EXPECT_EQ(used, view->viewport()->width());
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            // B gets more than 500 of the 900, which shows the spare room went to the wide column.
            EXPECT_GT(header->sectionSize(1), 500);
        }
    }
}

// A column sorted by a click on its header keeps room for the sort mark beside its caption when the
// widths are worked out again.
TEST(DataGridRows, AutomaticWidthsKeepRoomForTheSortMark)
{
    MemTable table;
    table.defineFields({{u"A"_s, FieldType::Text, 20}, {u"B"_s, FieldType::Text, 20}});
    table.appendRecord({u"1"_s, u"2"_s});
    table.appendRecord({u"3"_s, u"4"_s});
    using C = DataGridColumn;
    const QString caption = u"客户采购要求"_s;
    DataGrid grid;
    grid.setColumns({C::text(u"A"_s, u"A"_s, caption, 10), C::text(u"B"_s, u"B"_s, u"乙"_s, 1000)});
    grid.setTable(&table);
    grid.resize(600, 200);
    grid.setAutoColumnWidths(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.view()->horizontalHeader();
    // Clicking the narrow column's header sorts by it and shows the sort mark, which takes up part
    // of the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
    ASSERT_TRUE(header->isSortIndicatorShown());
    ASSERT_EQ(header->sortIndicatorSection(), 0);
    // The resize makes the widths be worked out again with the mark shown.
    grid.resize(640, 200);
    QCoreApplication::processEvents();

    // The room the header's style leaves the caption beside the mark, in the section as wide as it is.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.section = 0;
    option.text = caption;
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.rect = QRect(0, 0, header->sectionSize(0), header->height());
    // The label rectangle the style leaves beside the mark must still hold the whole caption.
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    EXPECT_GE(label.width(), header->fontMetrics().horizontalAdvance(caption)) << "the caption is cut beside the mark";
}

TEST(DataGridWholeText, CopiedAndComparedWholeThoughACellShowsItCut)
{
    // Two vehicle names of 600 characters that differ only in their last one: a cell shows each
    // cut after 500 characters, both alike, but they are two names.
    const QString head(599, u'车');
    MemTable table;
    table.defineFields({{u"Car"_s, FieldType::Text, 1000}, {u"Part"_s, FieldType::Text, 50}});
    table.appendRecord({QString(head + u'甲'), u"前保险杠"_s});
    table.appendRecord({QString(head + u'乙'), u"大灯"_s});
    table.appendRecord({QString(head + u'乙'), u"雨刮"_s});
    table.first();
    DataGrid grid;
    grid.setColumns({DataGridColumn::text(u"Car"_s, u"Car"_s, u"车型"_s, 100).merged(),
                     DataGridColumn::text(u"Label"_s, u"Car"_s, u"说明"_s, 100).shows([](const MemRow &row) {
                         return QString(u"车型："_s + row.asString(u"Car"));
                     })});
    grid.setTable(&table);
    ASSERT_EQ(grid.cellText(0, u"Car"_s), grid.cellText(1, u"Car"_s)) << "the cells no longer show the names cut";

    // focusedText and wholeText give the full value, for a field column and a function column
    // alike.
    EXPECT_EQ(grid.focusedText(u"Car"_s), QString(head + u'甲'));
    EXPECT_EQ(grid.focusedText(u"Label"_s), QString(u"车型："_s + head + u'甲'));
    EXPECT_EQ(grid.wholeText(1, u"Car"_s), QString(head + u'乙'));
    // Merging compares whole values, so the first row stands alone while the last two, truly
    // equal, merge.
    EXPECT_EQ(grid.mergedRun(0, u"Car"_s), (QPair<int, int>(0, 0)));
    EXPECT_EQ(grid.mergedRun(1, u"Car"_s), (QPair<int, int>(1, 2)));
}

} // namespace
