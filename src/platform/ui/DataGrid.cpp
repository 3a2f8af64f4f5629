/*
 * Shows a MemTable as a read-only grid of rows. A model turns records into cells, a delegate
 * paints check-box, picture and button cells, and a view subclass handles clicks and keys, a
 * placeholder text for an empty grid, and runs of equal cells drawn as one merged cell. A footer
 * widget draws each column's text, count or sum under the columns; results are cached per column
 * until the model changes. DataGrid keeps the view's current row and the table's 1-based record
 * number in step in both directions, using m_syncing to stop each side from echoing the other. It
 * emits focusedRowChanged only when a different record becomes focused.
 */
#include "DataGrid.h"

#include "DataGridModel.h"

#include "platform/memtable/MemTable.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picture mark of an image-check cell: a small landscape when set, an empty frame when not.
void drawPictureMark(QPainter *painter, const QRect &cell, bool set, const QPalette &palette)
{
    // The mark is 16 by 13 pixels, centred in the cell.
    QRect r(0, 0, 16, 13);
    r.moveCenter(cell.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An unset mark is only an outline in the palette's Mid colour.
    if (!set) {
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawRect(r);
        painter->restore();
        return;
    }
    painter->setPen(QColor(0x2f, 0x5f, 0x9f));
    painter->setBrush(QColor(0xcf, 0xe4, 0xfa));
    painter->drawRect(r);
    // With the rectangle at (0,0)–(15,12), the hill runs through (1,12), (6,5), (10,9), (12,7) and
    // (15,12): one peak, a dip and a small rise before it drops to the bottom right corner.
    QPolygon hill;
    hill << QPoint(r.left() + 1, r.bottom()) << QPoint(r.left() + 6, r.top() + 5)
         << QPoint(r.left() + 10, r.bottom() - 3) << QPoint(r.left() + 12, r.bottom() - 5)
         << QPoint(r.right(), r.bottom());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x3c, 0x9a, 0x4a));
    painter->drawPolygon(hill);
    painter->setBrush(QColor(0xf2, 0xb6, 0x1c));
    // A dot of radius 2, centred 4 pixels in from the top right corner.
    painter->drawEllipse(QPoint(r.right() - 4, r.top() + 4), 2, 2);
    painter->restore();
}

// Returns 0 when every column is hidden or there are no columns, so the caller still gets a usable
// column index.
int firstVisibleColumn(const QTableView *view, int columns)
{
    for (int c = 0; c < columns; ++c) {
        if (!view->isColumnHidden(c))
            return c;
    }
    return 0;
}

} // namespace

// Paints check-box, picture-mark and button cells; text cells as the style does.
class DataGridDelegate : public QStyledItemDelegate
{
public:
    DataGridDelegate(DataGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QList<DataGridColumn> &columns = m_grid->columns();
        // Text cells, and any index past the column list, are painted entirely by the base
        // delegate.
        if (index.column() >= columns.size() || columns[index.column()].kind == GridCellKind::Text) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const DataGridColumn &column = columns[index.column()];
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style draws only the cell's background and selection state; clearing the text and
        // the check indicator leaves room for the mark drawn on top below.
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (!style)
            return;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // The same boolean drives both the check box and the picture mark.
        const bool value = index.data(DataGridModel::BooleanRole).toBool();
        switch (column.kind) {
        case GridCellKind::CheckBox: {
            // Rows the model reports as not checkable show only the cell background, with no box.
            if (!index.data(DataGridModel::CheckableRole).toBool())
                break;
            QStyleOptionButton box;
            box.initFrom(widget);
            const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
            const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
            box.rect = QRect(0, 0, w, h);
            box.rect.moveCenter(option.rect.center());
            // The box is always drawn enabled, so only the value changes its look.
            box.state = QStyle::State_Enabled | (value ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
            break;
        }
        case GridCellKind::ImageCheck:
            drawPictureMark(painter, option.rect, value, option.palette);
            break;
        case GridCellKind::TextButton: {
            QStyleOptionButton button;
            button.initFrom(widget);
            button.rect = option.rect.adjusted(2, 2, -2, -2);
            button.text = column.buttonText;
            // A button is drawn sunken only while the mouse is held down on that same cell;
            // mousePressEvent sets m_pressedButton and mouseReleaseEvent clears it.
            const bool pressed = m_grid->m_pressedButton.isValid() && m_grid->m_pressedButton == index;
            button.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
            style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
            break;
        }
        case GridCellKind::Text:
            break;
        }
    }

private:
    DataGrid *m_grid;
};

// The table view inside a DataGrid: clicks on check-box and button cells, merged cells, empty text.
class DataGridView : public QTableView
{
public:
    DataGridView(DataGrid *grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

    using QTableView::updateGeometries;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPersistentModelIndex index = indexAt(event->position().toPoint());
        const GridCellKind kind = kindAt(index);
        const bool left = event->button() == Qt::LeftButton;
        // m_checkClick is set while the base class handles the press. That press can move the
        // current row, and then onViewCurrentChanged and checkFocusedRecord emit
        // focusedRowChanged(true), marking the move as coming from a check-box click.
        if (left && kind == GridCellKind::CheckBox) {
            m_grid->m_checkClick = true;
            QTableView::mousePressEvent(event);
            m_grid->m_checkClick = false;
        } else {
            if (left && kind == GridCellKind::TextButton) {
                // Remembered so that the delegate paints this button pressed until the release.
                m_grid->m_pressedButton = index;
                viewport()->update(visualRect(index));
            }
            QTableView::mousePressEvent(event);
        }
        // cellClicked is emitted after the base class has moved the current row, so receivers
        // already see the clicked row focused. A check box is toggled after that signal.
        if (!left || !index.isValid())
            return;
        const QString key = m_grid->columns()[index.column()].key();
        emit m_grid->cellClicked(index.row(), key);
        if (kind == GridCellKind::CheckBox && index.isValid())
            m_grid->toggleCheck(index.row(), key);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPersistentModelIndex pressed = m_grid->m_pressedButton;
        // Cleared before the base class runs and before the repaint, so the button is drawn raised
        // again.
        m_grid->m_pressedButton = QPersistentModelIndex();
        QTableView::mouseReleaseEvent(event);
        if (pressed.isValid()) {
            viewport()->update(visualRect(pressed));
            // A click counts only when the left button is released over the same cell where it was
            // pressed; releasing elsewhere cancels it.
            if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == pressed)
                emit m_grid->buttonClicked(pressed.row(), m_grid->columns()[pressed.column()].key());
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const QModelIndex current = currentIndex();
        // Space without modifiers toggles the check box in the current cell, and the view gets no
        // other handling of the key.
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
            && kindAt(current) == GridCellKind::CheckBox) {
            m_grid->toggleCheck(current.row(), m_grid->columns()[current.column()].key());
            return;
        }
        if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && event->modifiers() == Qt::NoModifier) {
            // Whole rows are focused, so Home and End go to the first and the last row.
            QKeyEvent toRow(event->type(), event->key(), Qt::ControlModifier, event->text());
            QTableView::keyPressEvent(&toRow);
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        QPainter painter(viewport());
        const int rows = model() ? model()->rowCount() : 0;
        // An empty grid shows its placeholder text centred along the top, 10 pixels below the
        // edge, instead of merged cells.
        if (rows == 0) {
            if (!m_grid->m_emptyText.isEmpty()) {
                painter.setPen(palette().color(QPalette::PlaceholderText));
                painter.drawText(viewport()->rect().adjusted(4, 10, -4, 0), Qt::AlignHCenter | Qt::AlignTop,
                                 m_grid->m_emptyText);
            }
            return;
        }
        paintMergedCells(painter, rows);
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // A scroll moves what was drawn and paints only what came into view, but a merged run is
        // written in the middle of its visible part, which has moved: its columns are written
        // afresh, or the moved copy would stay beside the new one, both cut off.
        const QList<DataGridColumn> &columns = m_grid->columns();
        // Only merged columns that are shown are repainted, each over the viewport's full height.
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].mergeEqual && !isColumnHidden(c))
                viewport()->update(QRect(columnViewportPosition(c), 0, columnWidth(c), viewport()->height()));
        }
    }

private:
    GridCellKind kindAt(const QModelIndex &index) const
    {
        const QList<DataGridColumn> &columns = m_grid->columns();
        // An invalid index, or a column past the list, counts as a text cell, so callers treat it
        // as an ordinary cell.
        if (!index.isValid() || index.column() >= columns.size())
            return GridCellKind::Text;
        return columns[index.column()].kind;
    }

    void paintMergedCells(QPainter &painter, int rows)
    {
        // Only rows within the viewport are scanned. When the last row ends above the viewport's
        // bottom edge, rowAt gives -1 and the model's last row is used instead.
        const int firstRow = rowAt(0);
        if (firstRow < 0)
            return;
        int lastRow = rowAt(viewport()->height() - 1);
        if (lastRow < 0)
            lastRow = rows - 1;
        const QList<DataGridColumn> &columns = m_grid->columns();
        const QColor gridColor(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this)));
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns[c].mergeEqual || isColumnHidden(c))
                continue;
            const int x = columnViewportPosition(c);
            const int w = columnWidth(c);
            // Columns scrolled entirely out of view to the left or right are skipped.
            if (x + w < 0 || x > viewport()->width())
                continue;
            // Runs are looked at within the visible rows only, so that painting costs the same
            // however long a run of equal cells is.
            int start = firstRow;
            while (start <= lastRow) {
                // Whole texts are compared: texts that differ only past what a cell shows differ.
                const QString runText = m_grid->m_model->wholeText(start, c);
                int end = start;
                // Grows the run while the next visible row has the same whole text. For example,
                // rows 3, 4 and 5 all holding "A" give start 3 and end 5.
                while (end < lastRow && m_grid->m_model->wholeText(end + 1, c) == runText)
                    ++end;
                // A run of a single row keeps the cell the view painted.
                if (end > start) {
                    const int top = rowViewportPosition(start);
                    // Continuing the example with rows 20 pixels high and row 3 at y 60: top is 60
                    // and bottom is 100 + 20 = 120, so the filled area is 59 pixels high and the
                    // grid line at the run's bottom stays visible.
                    const int bottom = rowViewportPosition(end) + rowHeight(end);
                    // Keep the column's right line and the run's last bottom line.
                    const QRect area(x, top, w - 1, bottom - top - 1);
                    // Filling with the base colour wipes out the inner grid lines and the repeated
                    // texts of the run's rows.
                    painter.fillRect(area, palette().color(QPalette::Base));
                    painter.setPen(gridColor);
                    // Redraws the column's right grid line along the whole run, one pixel to the
                    // right of the filled area.
                    painter.drawLine(area.topRight() + QPoint(1, 0), area.bottomRight() + QPoint(1, 1));
                    const QRect visible = area.intersected(viewport()->rect()).adjusted(3, 0, -3, 0);
                    // The run is written in its rows' own colour when they all share one.
                    QColor colour = m_grid->m_model->rowColour(start);
                    // The loop stops as soon as one row's colour differs; the colour then becomes
                    // invalid and the normal text colour is used.
                    for (int r = start + 1; r <= end && colour.isValid(); ++r) {
                        if (m_grid->m_model->rowColour(r) != colour)
                            colour = QColor();
                    }
                    painter.setPen(colour.isValid() ? colour : palette().color(QPalette::Text));
                    const Qt::Alignment horizontal = columns[c].alignment & Qt::AlignHorizontal_Mask;
                    painter.drawText(
                        visible, int(horizontal | Qt::AlignVCenter),
                        fontMetrics().elidedText(m_grid->m_model->cellText(start, c), Qt::ElideRight, visible.width()));
                }
                start = end + 1;
            }
        }
    }

    DataGrid *m_grid;
};

// The footer line under the columns: texts, counts and sums, aligned with the columns.
class GridFooter : public QWidget
{
public:
    GridFooter(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setObjectName(u"gridFooter"_s);
    }

    // One line of text plus 8 pixels; the width is only a nominal hint.
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect().topLeft(), rect().topRight());
        const QTableView *view = m_grid->view();
        // origin is the viewport's left edge in footer coordinates, so the footer cells line up
        // with the columns, including when they are scrolled sideways.
        const QPoint origin = view->viewport()->mapTo(m_grid, QPoint(0, 0)) - pos();
        // Clipping to the viewport's width keeps footer cells from reaching under the row-number
        // header or past the columns.
        painter.setClipRect(QRect(origin.x(), 0, view->viewport()->width(), height()));
        const QList<DataGridColumn> &columns = m_grid->columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            // footerText caches its result per column, so repaints do not sum the table again.
            const QString text = m_grid->footerText(columns[c].key());
            if (text.isEmpty())
                continue;
            // Each cell is inset by 1 pixel on the left and 2 on the right of its column, and 2
            // pixels from the top and bottom.
            const QRect cell(origin.x() + view->columnViewportPosition(c) + 1, 2, view->columnWidth(c) - 3,
                             height() - 4);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell);
            painter.setPen(palette().color(QPalette::ButtonText));
            const QRect textRect = cell.adjusted(3, 0, -3, 0);
            const Qt::Alignment horizontal = columns[c].alignment & Qt::AlignHorizontal_Mask;
            painter.drawText(textRect, int(horizontal | Qt::AlignVCenter),
                             fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_cornerCaption(u"序号"_s)
{
    m_model = new DataGridModel(this);
    m_view = new DataGridView(this);
    m_view->setObjectName(u"gridView"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DataGridDelegate(this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in place; check boxes change the table only through toggleCheck.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    // With Tab navigation off, Tab moves focus out of the grid instead of between cells.
    m_view->setTabKeyNavigation(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // Focused rows: white text on the highlight colour, also while the grid has no focus.
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    m_view->setPalette(pal);

    // The footer stays hidden until applyColumns finds a column that has a footer.
    m_footer = new GridFooter(this);
    m_footer->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    // Giving the grid focus gives it to the view.
    setFocusProxy(m_view);

    // Replaces the view's vertical header with a RowNumberHeader. This must run after the view
    // exists, because it also applies the row lines and the focused row to the new header.
    setRowNumberStyle(RowNumberStyle::IndicatorCell);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onViewCurrentChanged(current); });
    // Clicking a column header sorts the table by that column; see sortByColumn.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::sortByColumn);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() < columns().size())
            emit cellDoubleClicked(index.row(), columns()[index.column()].key());
    });
    // Any change to rows or data can change counts and sums, so each of these signals clears the
    // footer cache.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::invalidateFooter);
    // The footer follows column widths and horizontal scrolling, so it is repainted whenever
    // either one changes.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    // The button in the view's top-left corner is painted by eventFilter so it can show the
    // row-number caption.
    if (auto *corner = m_view->findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    // The viewport's resizes trigger fitFillColumn in eventFilter.
    m_view->viewport()->installEventFilter(this);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Shared widths are set when the grid changes size; a column the user drags keeps its width.
        if (!m_autoColumnWidths && (column < 0 || column >= columns().size() || !columns()[column].fill))
            fitFillColumn();
        // Wrapped texts take more or fewer lines in the new width.
        if (m_rowsFitText)
            m_rowNumbers->resizeSections(QHeaderView::ResizeToContents);
    });
}

DataGrid::~DataGrid()
{
    // Views must not follow a table that outlives the grid.
    disconnect(m_tableConnection);
}

void DataGrid::setColumns(const QList<DataGridColumn> &columns)
{
    // Column indexes may now mean other fields, so the sort state and its header indicator are
    // reset.
    m_model->setColumns(columns);
    m_sortColumn = -1;
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    applyColumns();
    invalidateFooter();
}

const QList<DataGridColumn> &DataGrid::columns() const
{
    return m_model->columns();
}

int DataGrid::columnOf(QStringView key) const
{
    return m_model->columnOf(key);
}

void DataGrid::applyColumns()
{
    const QList<DataGridColumn> &list = columns();
    for (int c = 0; c < list.size(); ++c) {
        // Visibility and width come from each column's settings; fitFillColumn then adjusts the
        // widths to the viewport.
        m_view->setColumnHidden(c, !list[c].visible);
        m_view->horizontalHeader()->resizeSection(c, list[c].width);
    }
    // The footer is shown exactly when at least one column has a footer kind, which overrides an
    // earlier setFooterVisible.
    bool footer = false;
    for (const DataGridColumn &column : list)
        footer = footer || column.footer != GridFooterKind::None;
    m_footer->setVisible(footer);
    fitFillColumn();
}

void DataGrid::setTable(MemTable *table)
{
    // The previous table's signal is dropped before the model switches, so only the new table
    // drives the grid.
    disconnect(m_tableConnection);
    m_model->setTable(table);
    if (table)
        m_tableConnection = connect(table, &MemTable::currentChanged, this, &DataGrid::onTableCurrentChanged);
    m_sortColumn = -1;
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    // Moves the view to the new table's current record right away and updates the row numbers and
    // the focused-record state.
    onTableCurrentChanged();
}

MemTable *DataGrid::table() const
{
    return m_model->table();
}

QTableView *DataGrid::view() const
{
    return m_view;
}

int DataGrid::focusedRow() const
{
    const MemTable *t = table();
    // Record numbers start at 1; 0 or a number past the model's rows means no focused row. For
    // example, record 1 is row 0.
    if (!t || t->recNo() <= 0 || t->recNo() > m_model->rowCount())
        return -1;
    return t->recNo() - 1;
}

QString DataGrid::cellText(int row, QStringView key) const
{
    return m_model->cellText(row, columnOf(key));
}

QString DataGrid::wholeText(int row, QStringView key) const
{
    return m_model->wholeText(row, columnOf(key));
}

QString DataGrid::focusedText(QStringView key) const
{
    const int row = focusedRow();
    return row < 0 ? QString() : wholeText(row, key);
}

QRect DataGrid::cellRect(int row, QStringView key) const
{
    const int column = columnOf(key);
    // An unknown key, a hidden column or a row out of range gives an empty rectangle.
    if (column < 0 || m_view->isColumnHidden(column) || row < 0 || row >= m_model->rowCount())
        return {};
    return m_view->visualRect(m_model->index(row, column));
}

void DataGrid::setRowColour(std::function<QColor(const MemRow &row)> colour)
{
    m_model->setRowColour(std::move(colour));
}

QColor DataGrid::rowColour(int row) const
{
    return m_model->rowColour(row);
}

void DataGrid::setRowBackground(std::function<QColor(const MemRow &row)> colour)
{
    m_model->setRowBackground(std::move(colour));
}

void DataGrid::setEmptyText(const QString &text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

void DataGrid::setRowNumberStyle(RowNumberStyle style)
{
    // Each call builds a new header for the view and then applies the current row lines and the
    // focused row to it.
    m_rowNumbers = new RowNumberHeader(style, m_view);
    m_view->setVerticalHeader(m_rowNumbers);
    setRowLines(m_rowLines);
    updateRowNumbers();
}

void DataGrid::setRowNumberCaption(const QString &caption)
{
    m_cornerCaption = caption;
    // Repainting the corner button makes eventFilter draw the new caption.
    if (auto *corner = m_view->findChild<QAbstractButton *>())
        corner->update();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::footerVisible() const
{
    // isHidden reports the footer's own setting, even while the grid itself is not shown.
    return !m_footer->isHidden();
}

QString DataGrid::footerText(QStringView key) const
{
    const int column = columnOf(key);
    if (column < 0)
        return {};
    // Results are cached per column index until invalidateFooter clears the cache.
    const auto cached = m_footerCache.constFind(column);
    if (cached != m_footerCache.constEnd())
        return *cached;

    const DataGridColumn &c = columns()[column];
    QString text;
    switch (c.footer) {
    case GridFooterKind::None:
        break;
    case GridFooterKind::Text:
        text = c.footerText;
        break;
    case GridFooterKind::Count:
        // Every '#' in the footer text is replaced by the row count. For example, "# rows" over 12
        // rows becomes "12 rows". A text without '#' is shown unchanged.
        text = QString(c.footerText).replace(u'#', QString::number(m_model->rowCount()));
        break;
    case GridFooterKind::Sum: {
        const MemTable *t = table();
        QString sum = u"0"_s;
        // A sum over a missing field or with no table shows as "0". Only rows present in both the
        // table and the model are added.
        if (t && t->findField(c.field) >= 0) {
            const int rows = qMin(t->recordCount(), m_model->rowCount());
            const FieldType type = t->field(c.field).type;
            if (type == FieldType::Float) {
                double total = 0;
                for (int r = 0; r < rows; ++r)
                    total += t->row(r).asFloat(c.field);
                // Float fields are added as doubles and printed with up to 15 significant digits.
                // Every other field type is added as Currency.
                sum = QString::number(total, 'g', 15);
            } else {
                Currency total;
                for (int r = 0; r < rows; ++r)
                    total = total + t->row(r).asCurrency(c.field);
                sum = total.toString();
            }
        }
        text = QString(c.footerText).replace(u'#', sum);
        break;
    }
    }
    m_footerCache.insert(column, text);
    return text;
}

QPair<int, int> DataGrid::mergedRun(int row, QStringView key) const
{
    const int column = columnOf(key);
    const int rows = m_model->rowCount();
    // A bad key or row, or a column that does not merge, gives a run of just that row.
    if (column < 0 || row < 0 || row >= rows || !columns()[column].mergeEqual)
        return {row, row};
    // Whole texts: two names that differ only past what a cell shows are two names.
    const QString text = m_model->wholeText(row, column);
    int first = row;
    // Unlike painting, this scans the whole model. For example, with texts A, B, B, B, C, row 2
    // gives the run {1, 3}.
    while (first > 0 && m_model->wholeText(first - 1, column) == text)
        --first;
    int last = row;
    while (last + 1 < rows && m_model->wholeText(last + 1, column) == text)
        ++last;
    return {first, last};
}

bool DataGrid::toggleCheck(int row, QStringView key)
{
    const int column = columnOf(key);
    MemTable *t = table();
    // Only check-box columns can be toggled, and only for a row that exists in the table.
    if (!t || column < 0 || columns()[column].kind != GridCellKind::CheckBox || row < 0 || row >= t->recordCount())
        return false;
    const DataGridColumn c = columns()[column];
    try {
        // A column's checkable callback can refuse particular records.
        if (c.checkable && !c.checkable(t->row(row)))
            return false;
        if (t->recNo() != row + 1) {
            // Ticking a line focuses it, as the click does.
            const bool wasCheckClick = m_checkClick;
            m_checkClick = true;
            t->setRecNo(row + 1);
            m_checkClick = wasCheckClick;
        }
        // The stored boolean is flipped through a full edit, set and post on the focused record.
        const bool checked = !t->asBoolean(c.field);
        t->edit();
        t->setValue(c.field, checked);
        t->post();
        emit checkToggled(row, c.key(), checked);
        return true;
    } catch (const MemTableError &) {
        // On a table error, an edit left open is cancelled so the table is back in browse state,
        // and the toggle reports failure.
        if (t->state() != MemTableState::Browse)
            t->cancel();
        return false;
    }
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current)
{
    MemTable *t = table();
    // A view change is ignored while the grid is moving the view itself, without a table, or while
    // the table's controls are disabled.
    if (m_syncing || !t || !current.isValid() || t->controlsDisabled())
        return;
    if (t->recNo() != current.row() + 1) {
        // m_syncing stays set while setRecNo runs, so the table's currentChanged signal does not
        // steer the view back through onTableCurrentChanged.
        m_syncing = true;
        t->setRecNo(current.row() + 1);
        m_syncing = false;
    }
    updateRowNumbers();
    checkFocusedRecord();
}

void DataGrid::onTableCurrentChanged()
{
    if (m_syncing)
        return;
    const int row = focusedRow();
    if (row >= 0) {
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid() || current.row() != row) {
            m_syncing = true;
            // The current column is kept; a view with no current cell starts on the first visible
            // column.
            const int column =
                current.isValid() ? current.column() : firstVisibleColumn(m_view, m_model->columnCount());
            const QModelIndex target = m_model->index(row, column);
            // A grid that shows no selection (its rows are marked by their colours) only moves.
            const bool selects = m_view->selectionMode() != QAbstractItemView::NoSelection;
            // ClearAndSelect with Rows highlights the whole row. NoUpdate moves only the current
            // index, for grids that show no selection.
            m_view->selectionModel()->setCurrentIndex(target, selects ? QItemSelectionModel::ClearAndSelect
                                                                            | QItemSelectionModel::Rows
                                                                      : QItemSelectionModel::NoUpdate);
            m_view->scrollTo(target);
            m_syncing = false;
        }
    }
    updateRowNumbers();
    checkFocusedRecord();
}

void DataGrid::checkFocusedRecord()
{
    const MemTable *t = table();
    // Having no current record is stored as an empty bookmark, so moving off every record also
    // counts as a change.
    const MemBookmark record = (t && t->recNo() > 0) ? t->bookmark() : MemBookmark();
    // Comparing bookmarks means each sync path can call this freely, and the signal fires only
    // when a different record becomes focused.
    if (record == m_focusedRecord)
        return;
    m_focusedRecord = record;
    emit focusedRowChanged(m_checkClick);
}

void DataGrid::sortByColumn(int column)
{
    MemTable *t = table();
    if (!t || column < 0 || column >= columns().size())
        return;
    const DataGridColumn &c = columns()[column];
    if (!c.sortable || c.field.isEmpty() || t->findField(c.field) < 0)
        return;
    // Clicking the same column again switches between ascending and descending order; a new column
    // always starts ascending.
    m_sortOrder =
        (m_sortColumn == column && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    try {
        // Sorting ignores letter case. If the table throws, the header indicator stays as it was.
        t->sortBy({MemSortKey{c.field, m_sortOrder, Qt::CaseInsensitive}});
    } catch (const MemTableError &) {
        return;
    }
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, m_sortOrder);
}

void DataGrid::invalidateFooter()
{
    m_footerCache.clear();
    m_footer->update();
}

void DataGrid::updateRowNumbers()
{
    m_rowNumbers->setFocusedRow(focusedRow());
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // When the viewport is resized, the fill column is fitted to the new width.
    if (event->type() == QEvent::Resize && watched == m_view->viewport())
        fitFillColumn();
    if (event->type() == QEvent::Paint && watched == m_view->findChild<QAbstractButton *>()) {
        auto *corner = static_cast<QWidget *>(watched);
        QPainter painter(corner);
        GridRowNumbers::drawCornerCell(&painter, corner->rect(), m_cornerCaption, corner);
        // Returning true stops the corner button from painting itself over the drawn cell.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
