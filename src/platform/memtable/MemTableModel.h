#pragma once
// Item-model adapter that lets grids show an in-memory table. Rows are the table's visible rows in
// view order; columns are its fields. It follows the table's signals (edits, inserts, deletes,
// sorts, filters, resets) and, while the table's controls are disabled, keeps its last row count
// until the table is enabled again and resets it.

#include "MemTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

// Keeps a model's persistent indexes on their rows while the table sorts or filters: remember the
// rows before the table's layout changes, then ask where they stand afterwards.
class MemLayoutKeeper
{
public:
    // rowCount: the rows the model showed before the change (a row past it is not read).
    void remember(const MemTable *table, const QModelIndexList &persistent, int rowCount);
    // The remembered indexes and their indexes now (invalid for a row that went); forgets them.
    std::pair<QModelIndexList, QModelIndexList> takeMoves(const MemTable *table, const QAbstractItemModel &model);

private:
    QModelIndexList m_indexes;
    QList<MemBookmark> m_rows;
};

class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);

    MemTable *table() const { return m_table; }

    // Header text of a field (its name until a caption is set).
    void setCaption(QStringView field, const QString &caption);
    // Lets views edit cells (off at creation): an edit moves the table to the row, edits, posts.
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the field's text form; EditRole: the typed value (invalid for null).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resetFromTable();
    void beforeLayoutChange();
    void afterLayoutChange();

    QPointer<MemTable> m_table;
    int m_rows = 0;
    int m_columns = 0;
    bool m_editable = false;
    QHash<QString, QString> m_captions; // case-folded field name -> caption
    MemLayoutKeeper m_layout;
};
