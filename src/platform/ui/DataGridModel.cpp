/*
 * Presents a MemTable to Qt views as a flat table: the rows are the table's records and the
 * columns are the grid's column list, and each cell's text, colours, icon and check state are read
 * from the table's row when asked for. setTable links the table's reset, insert, remove, move,
 * change and layout signals to the matching begin/end calls, so views and persistent indexes stay
 * in step. m_rows is the model's own row count; after setTable or a reset, only those signal
 * handlers change it. rowReadable checks it against the table, and a MemTableError thrown while
 * reading a row becomes an empty value.
 */
#include "DataGridModel.h"

#include "ServerText.h"

using namespace Qt::StringLiterals;

namespace {

// Replaces "\r\n" before any lone "\r"; in the other order "a\r\nb" would become "a\n\nb", two
// line breaks instead of one.
QString headerText(const QString &caption)
{
    QString text = caption;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

DataGridModel::DataGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DataGridModel::setColumns(const QList<DataGridColumn> &columns)
{
    // A reset, because both the column count and what every cell shows may change.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int DataGridModel::columnOf(QStringView key) const
{
    // The key is matched without regard to case, and the first match wins when two columns share a
    // key.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key().compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void DataGridModel::setTable(MemTable *table)
{
    // Attaching the same table again keeps its connections and row count and does not reset.
    if (table == m_table)
        return;
    // The old table's connections go before the reset, so its signals can no longer change m_rows
    // once it counts the new table.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    beginResetModel();
    m_table = table;
    m_rows = table ? table->recordCount() : 0;
    endResetModel();
    if (!table)
        return;

    m_connections << connect(table, &MemTable::tableReset, this, &DataGridModel::resetFromTable);
    m_connections << connect(table, &MemTable::rowsAboutToBeInserted, this,
                             [this](int first, int last) { beginInsertRows({}, first, last); });
    m_connections << connect(table, &MemTable::rowsInserted, this, [this](int first, int last) {
        // For rows 3..5 this adds 3, before endInsertRows, so views read the new count when they
        // are told the rows exist.
        m_rows += last - first + 1;
        endInsertRows();
    });
    m_connections << connect(table, &MemTable::rowsAboutToBeRemoved, this,
                             [this](int first, int last) { beginRemoveRows({}, first, last); });
    m_connections << connect(table, &MemTable::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
    });
    m_connections << connect(table, &MemTable::rowAboutToBeMoved, this,
                             [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    m_connections << connect(table, &MemTable::rowMoved, this, [this] { endMoveRows(); });
    m_connections << connect(table, &MemTable::rowChanged, this, [this](int row) {
        // A row past m_rows, or an empty column list, would produce invalid indexes for
        // dataChanged.
        if (row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    m_connections << connect(table, &MemTable::layoutAboutToBeChanged, this, &DataGridModel::beforeLayoutChange);
    m_connections << connect(table, &MemTable::layoutChanged, this, &DataGridModel::afterLayoutChange);
    // With m_rows at 0, rowReadable fails for every row, so the destroyed table is never read
    // again even though m_table still points at it.
    m_connections << connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        m_connections.clear();
        endResetModel();
    });
}

void DataGridModel::resetFromTable()
{
    beginResetModel();
    m_rows = m_table ? m_table->recordCount() : 0;
    endResetModel();
}

void DataGridModel::beforeLayoutChange()
{
    // m_layout stores the persistent indexes and the row count before the table reorders.
    // afterLayoutChange gets from/to lists from takeMoves and hands them to
    // changePersistentIndexList, so persistent indexes are moved to the rows takeMoves gives. The
    // sort hint tells views that only the row order changes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layout.remember(m_table, persistentIndexList(), m_rows);
}

void DataGridModel::afterLayoutChange()
{
    const auto [from, to] = m_layout.takeMoves(m_table, *this);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool DataGridModel::rowReadable(int row) const
{
    // While the table's controls are disabled it may hold fewer rows than the model last showed.
    return m_table && row >= 0 && row < m_rows && row < m_table->recordCount();
}

QString DataGridModel::cellText(int row, int column) const
{
    // Whatever a reply holds, a cell is handed no more than it can show: the view lays out,
    // measures and elides every text it is given.
    return ServerText::cellText(wholeText(row, column));
}

QString DataGridModel::wholeText(int row, int column) const
{
    if (!rowReadable(row) || column < 0 || column >= m_columns.size())
        return {};
    const DataGridColumn &c = m_columns[column];
    switch (c.kind) {
    // Check-box cells have no text, only a check state. A button cell shows buttonText in every
    // row, whatever the record holds.
    case GridCellKind::CheckBox:
    case GridCellKind::ImageCheck:
        return {};
    case GridCellKind::TextButton:
        return c.buttonText;
    case GridCellKind::Text:
        break;
    }
    try {
        const MemRow r = m_table->row(row);
        if (c.displayText)
            return c.displayText(r);
        // A field the table lacks gives an empty cell, and the row is not asked for it.
        if (c.field.isEmpty() || m_table->findField(c.field) < 0)
            return {};
        return r.asString(c.field);
    } catch (const MemTableError &) {
        // A column whose field the current reply lacks shows nothing rather than failing a paint.
        return {};
    }
}

void DataGridModel::setRowColour(std::function<QColor(const MemRow &row)> colour)
{
    m_rowColour = std::move(colour);
    // The change covers every cell but names only the foreground role, so views repaint colours
    // without reading text again.
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::ForegroundRole});
}

QColor DataGridModel::rowColour(int row) const
{
    if (!m_rowColour || !rowReadable(row))
        return {};
    try {
        return m_rowColour(m_table->row(row));
    } catch (const MemTableError &) {
        return {};
    }
}

void DataGridModel::setRowBackground(std::function<QColor(const MemRow &row)> colour)
{
    m_rowBackground = std::move(colour);
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::BackgroundRole});
}

QColor DataGridModel::rowBackground(int row) const
{
    if (!m_rowBackground || !rowReadable(row))
        return {};
    try {
        return m_rowBackground(m_table->row(row));
    } catch (const MemTableError &) {
        return {};
    }
}

bool DataGridModel::cellBoolean(int row, int column) const
{
    if (!rowReadable(row) || column < 0 || column >= m_columns.size())
        return false;
    const DataGridColumn &c = m_columns[column];
    // A missing field, an unreadable row or a read error all count as false, which shows as an
    // unchecked box.
    if (c.field.isEmpty() || m_table->findField(c.field) < 0)
        return false;
    try {
        return m_table->row(row).asBoolean(c.field);
    } catch (const MemTableError &) {
        return false;
    }
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    // The column bound is checked here because cellBoolean and the colour functions index
    // m_columns directly.
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const DataGridColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::ToolTipRole:
        // A tooltip would render a text that looks like markup.
        return ServerText::plainToolTip(cellText(index.row(), index.column()), ServerText::LineChars);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Foreground uses the column's textColour and Background its backColour. An invalid colour
        // or a read error falls through to the row-wide colour, and then to the view's default.
        const auto &colourOf = role == Qt::ForegroundRole ? c.textColour : c.backColour;
        if (colourOf && rowReadable(index.row())) {
            try {
                const QColor colour = colourOf(m_table->row(index.row()));
                if (colour.isValid())
                    return colour;
            } catch (const MemTableError &) {
            }
        }
        // A column's own colour wins; otherwise the row's colour, if the grid has one.
        const QColor colour = role == Qt::ForegroundRole ? rowColour(index.row()) : rowBackground(index.row());
        if (colour.isValid())
            return colour;
        return {};
    }
    case Qt::DecorationRole:
        if (c.decoration && rowReadable(index.row())) {
            try {
                const QIcon icon = c.decoration(m_table->row(index.row()));
                if (!icon.isNull())
                    return icon;
            } catch (const MemTableError &) {
            }
        }
        return {};
    case Qt::CheckStateRole:
        // ImageCheck cells report a check state too, so they draw a checked or unchecked mark.
        // Clicks on them are handled elsewhere.
        if (c.kind == GridCellKind::CheckBox || c.kind == GridCellKind::ImageCheck)
            return cellBoolean(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case BooleanRole:
        return cellBoolean(index.row(), index.column());
    case CheckableRole:
        // With no checkable function every row counts as checkable; a read error makes the row
        // uncheckable.
        if (c.checkable && rowReadable(index.row())) {
            try {
                return c.checkable(m_table->row(index.row()));
            } catch (const MemTableError &) {
                return false;
            }
        }
        return true;
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_rows ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    return headerText(m_columns[section].caption);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither editable nor user-checkable, so the view never edits cells or toggles check boxes by
    // itself.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
