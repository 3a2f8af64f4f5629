#pragma once
// Item model of a DataGrid: the visible rows of an in-memory table (in its view order) against the
// grid's own column list, where several columns may show the same field and a column may show a
// text computed from its row. Follows the table's signals like MemTableModel does; while the
// table's controls are disabled it keeps its last row count (cells of vanished rows read empty).

#include "DataGridColumn.h"

#include "platform/memtable/MemTable.h"
#include "platform/memtable/MemTableModel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The Boolean of CheckBox and ImageCheck cells (false for null).
    static constexpr int BooleanRole = Qt::UserRole + 1;
    // Whether a check-box cell of the row can be ticked (bool).
    static constexpr int CheckableRole = Qt::UserRole + 2;

    explicit DataGridModel(QObject *parent = nullptr);

    void setColumns(const QList<DataGridColumn> &columns);
    const QList<DataGridColumn> &columns() const { return m_columns; }
    // Position of the column with this key, or -1.
    int columnOf(QStringView key) const;

    // Attaches the model to a table (nullptr detaches: no rows).
    void setTable(MemTable *table);
    MemTable *table() const { return m_table; }

    // The text a cell shows (empty for check and image cells, the caption for buttons), cut to
    // what a cell can show; empty outside the table or when its field is missing.
    QString cellText(int row, int column) const;
    // The cell's whole text, as the table holds it: what is copied, and what merged cells compare.
    QString wholeText(int row, int column) const;
    bool cellBoolean(int row, int column) const;
    // The text colour of a whole row from its values; an invalid colour keeps the view's own.
    void setRowColour(std::function<QColor(const MemRow &row)> colour);
    QColor rowColour(int row) const;
    // The background of a whole row from its values; a column's own background wins.
    void setRowBackground(std::function<QColor(const MemRow &row)> colour);
    QColor rowBackground(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resetFromTable();
    void beforeLayoutChange();
    void afterLayoutChange();
    bool rowReadable(int row) const;

    QList<DataGridColumn> m_columns;
    std::function<QColor(const MemRow &row)> m_rowColour;
    std::function<QColor(const MemRow &row)> m_rowBackground;
    QPointer<MemTable> m_table;
    QList<QMetaObject::Connection> m_connections;
    int m_rows = 0;
    MemLayoutKeeper m_layout;
};
