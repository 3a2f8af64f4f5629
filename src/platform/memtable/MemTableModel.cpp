/*
 * Exposes a MemTable to Qt views, with one row per table row and one column per field. The row and
 * column counts are cached in m_rows and m_columns and change only inside handlers for the table's
 * signals, so they match the begin/end notifications the views receive. For sorts and filters,
 * MemLayoutKeeper records bookmarks before the change and looks up their new positions after it,
 * so persistent indexes move with their rows. Cell edits go through the table's position, edit,
 * set and post sequence.
 */
#include "MemTableModel.h"

using namespace Qt::StringLiterals;

// With a null table the counts stay 0 and nothing is connected. m_table is a QPointer, so it reads
// null once the table is destroyed.
MemTableModel::MemTableModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    if (!table)
        return;
    m_rows = table->recordCount();
    m_columns = table->fieldCount();

    connect(table, &MemTable::tableReset, this, &MemTableModel::resetFromTable);
    connect(table, &MemTable::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(table, &MemTable::rowsInserted, this, [this](int first, int last) {
        // The count changes only in the completion handler, so between the two signals rowCount
        // still reports the old count, as Qt expects.
        m_rows += last - first + 1;
        endInsertRows();
    });
    connect(table, &MemTable::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(table, &MemTable::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
    });
    // For example, the table moving row 2 to row 5 gives destination 6, while moving row 5 to row
    // 2 gives destination 2.
    connect(table, &MemTable::rowAboutToBeMoved, this, [this](int from, int to) {
        // The model names the row before which the moved row lands, counted before the move.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(table, &MemTable::rowMoved, this, [this] { endMoveRows(); });
    connect(table, &MemTable::rowChanged, this, [this](int row) {
        // Rows past m_rows are not known to views yet, so no change is reported for them.
        if (row < m_rows && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    connect(table, &MemTable::layoutAboutToBeChanged, this, &MemTableModel::beforeLayoutChange);
    connect(table, &MemTable::layoutChanged, this, &MemTableModel::afterLayoutChange);
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        m_columns = 0;
        endResetModel();
    });
}

// Rereads both counts inside the reset pair; with no table, both become 0.
void MemTableModel::resetFromTable()
{
    beginResetModel();
    m_rows = m_table ? m_table->recordCount() : 0;
    m_columns = m_table ? m_table->fieldCount() : 0;
    endResetModel();
}

// Stores a bookmark for each persistent index. A row the table cannot read gets an empty
// MemBookmark.
void MemLayoutKeeper::remember(const MemTable *table, const QModelIndexList &persistent, int rowCount)
{
    m_indexes = persistent;
    m_rows.clear();
    m_rows.reserve(m_indexes.size());
    for (const QModelIndex &index : std::as_const(m_indexes)) {
        const int row = index.row();
        // While the table's controls are disabled it may hold fewer rows than the model last showed.
        const bool readable = table && row >= 0 && row < rowCount && row < table->recordCount();
        m_rows.append(readable ? table->row(row).bookmark() : MemBookmark());
    }
}

// Pairs each old index with its new one. A row whose position is negative gets an invalid index,
// so Qt drops that persistent index. Both lists are cleared, so a second call returns empty lists.
std::pair<QModelIndexList, QModelIndexList> MemLayoutKeeper::takeMoves(const MemTable *table,
                                                                       const QAbstractItemModel &model)
{
    QModelIndexList to;
    to.reserve(m_indexes.size());
    for (qsizetype i = 0; i < m_indexes.size(); ++i) {
        const int row = table ? table->positionOf(m_rows[i]) : -1;
        to.append(row < 0 ? QModelIndex() : model.index(row, m_indexes[i].column()));
    }
    std::pair<QModelIndexList, QModelIndexList> moves{std::move(m_indexes), std::move(to)};
    m_indexes.clear();
    m_rows.clear();
    return moves;
}

void MemTableModel::beforeLayoutChange()
{
    // The signal goes out first so that views can save their persistent indexes in response before
    // the list is captured.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layout.remember(m_table, persistentIndexList(), m_rows);
}

void MemTableModel::afterLayoutChange()
{
    const auto [from, to] = m_layout.takeMoves(m_table, *this);
    // Qt requires persistent indexes to be moved before layoutChanged is emitted.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MemTableModel::setCaption(QStringView field, const QString &caption)
{
    // The key is case-folded, so a caption set for "NAME" also applies to a field named "Name".
    m_captions.insert(field.toString().toCaseFolded(), caption);
    const int column = m_table ? m_table->findField(field) : -1;
    if (column >= 0 && column < m_columns)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_table)
        return {};
    // While the table's controls are disabled it may hold fewer rows than the model last showed.
    if (index.row() >= m_table->recordCount() || index.column() >= m_table->fieldCount())
        return {};
    const MemRow row = m_table->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.asString(index.column());
    case Qt::EditRole:
        return row.value(index.column());
    default:
        return {};
    }
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !m_table
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.row() >= m_table->recordCount() || index.column() >= m_table->fieldCount())
        return false;
    try {
        // The table counts records from 1 here, so view row 0 is record 1.
        m_table->setRecNo(index.row() + 1);
        m_table->edit();
        m_table->setValue(index.column(), value);
        m_table->post();
    } catch (const MemTableError &) {
        // A MemTableError at any step cancels the edit and reports failure to the view; other
        // exception types pass through.
        m_table->cancel();
        return false;
    }
    return true;
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_rows ? QVariant(section + 1) : QVariant();
    if (!m_table || section < 0 || section >= m_columns || section >= m_table->fieldCount())
        return {};
    const QString &name = m_table->fields()[section].name;
    return m_captions.value(name.toCaseFolded(), name);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}
