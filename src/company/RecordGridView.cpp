/*
 * Shows the listed fields of a MemTable through a MemTableModel and keeps the table's current
 * record and the grid's selected row in step in both directions. Choosing a row sets the table's
 * 1-based record number. A model reset or row removal calls followTable, which selects that
 * record's row. arrangeColumns hides every column, then shows the listed ones in list order with
 * their widths and display delegates; it runs again on each reset and each setDisplay.
 * shownCaptions and shownText read only the visible columns, in screen order.
 */
#include "RecordGridView.h"

#include "platform/memtable/MemTable.h"
#include "platform/memtable/MemTableModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Shows a column's values through the column's display function.
class DisplayDelegate : public QStyledItemDelegate
{
public:
    DisplayDelegate(std::function<QString(const QString &)> display, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_display(std::move(display))
    {
    }
    // The locale is ignored; the value is passed on as a string.
    QString displayText(const QVariant &value, const QLocale &) const override { return m_display(value.toString()); }

private:
    std::function<QString(const QString &)> m_display;
};

} // namespace

RecordGridView::RecordGridView(MemTable *table, const QList<RecordGridColumn> &columns, QWidget *parent)
    : QTableView(parent)
    , m_table(table)
    , m_columns(columns)
{
    // Captions are set before setModel, so the header has them from the start.
    m_model = new MemTableModel(table, this);
    for (const RecordGridColumn &column : columns)
        m_model->setCaption(column.field, column.caption);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);

    // A reset can change the columns and clears the selection, so both are redone.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        arrangeColumns();
        followTable();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RecordGridView::followTable);
    // Row 0 is record 1. The equality check stops a loop: followTable's setCurrentIndex fires this
    // signal again, but the record already matches.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && m_table && m_table->recNo() != current.row() + 1)
            m_table->setRecNo(current.row() + 1);
    });
    arrangeColumns();
    followTable();
}

// Hiding every column first keeps unlisted fields out of view. Each listed field is moved to the
// next visual place, so columns {Name, Code} end up at visual 0 and 1. A field the table lacks is
// skipped and takes no place.
void RecordGridView::arrangeColumns()
{
    if (!m_table)
        return;
    QHeaderView *header = horizontalHeader();
    for (int logical = 0; logical < m_model->columnCount(); ++logical)
        setColumnHidden(logical, true);
    int shown = 0;
    for (const RecordGridColumn &column : std::as_const(m_columns)) {
        const int logical = m_table->findField(column.field);
        if (logical < 0 || logical >= m_model->columnCount())
            continue;
        setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), shown);
        setColumnWidth(logical, column.width);
        for (const auto &[field, display] : std::as_const(m_displays)) {
            if (field.compare(column.field, Qt::CaseInsensitive) != 0)
                continue;
            // Delegates are made with the view as parent; the one replaced is deleted here.
            QAbstractItemDelegate *old = itemDelegateForColumn(logical);
            setItemDelegateForColumn(logical, new DisplayDelegate(display, this));
            delete old;
        }
        ++shown;
    }
}

// A record number of 0 or past the last row changes no selection, only repaints. The current
// column is kept when moving rows.
void RecordGridView::followTable()
{
    if (!m_table)
        return;
    const int row = m_table->recNo() - 1;
    if (row >= 0 && row < m_model->rowCount()) {
        selectRow(row);
        // The keyboard goes on from the row shown, too.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
    }
    // The repaint also redraws the empty-list text.
    viewport()->update();
}

// Displays are matched to fields without regard to case. The columns are rearranged at once so the
// delegate takes effect now.
void RecordGridView::setDisplay(const QString &field, std::function<QString(const QString &)> display)
{
    m_displays.append({field, std::move(display)});
    arrangeColumns();
}

bool RecordGridView::showsEmptyText() const
{
    return m_model->rowCount() == 0;
}

QStringList RecordGridView::shownCaptions() const
{
    QStringList captions;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            captions.append(m_model->headerData(logical, Qt::Horizontal).toString());
    }
    return captions;
}

// shownColumn counts only visible columns in visual order: with A hidden and B, C shown, 1 means
// C. An out-of-range column gives an empty string, and a missing field gives an empty name.
QString RecordGridView::shownText(int row, int shownColumn) const
{
    const QHeaderView *header = horizontalHeader();
    int seen = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (isColumnHidden(logical))
            continue;
        if (seen++ != shownColumn)
            continue;
        const QModelIndex index = m_model->index(row, logical);
        const QString field = m_table ? m_table->fields().value(logical).name : QString();
        for (const auto &[displayed, display] : m_displays) {
            if (displayed.compare(field, Qt::CaseInsensitive) == 0)
                return display(index.data().toString());
        }
        return index.data().toString();
    }
    return QString();
}

void RecordGridView::paintEvent(QPaintEvent *event)
{
    // Painted after the grid, so the text lies over the empty viewport, 8 pixels from the top, in
    // the disabled text colour.
    QTableView::paintEvent(event);
    if (!showsEmptyText() || m_emptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}
