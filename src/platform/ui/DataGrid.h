#pragma once
// The list grid of the work screens: a table view over an in-memory table with the grid's own
// column list (text, check-box, picture-mark and button cells, hidden columns, equal neighbouring
// cells merged), row numbers in the indicator column, a text shown when there are no rows, and a
// footer line with texts, counts and sums under the columns.
//
// The table's current record is the grid's focused row, both ways: a click or a key in the grid
// moves the table, and moving the table (first(), a filter, a reload, locate) moves the grid.
// focusedRowChanged() is sent for every change of the focused record, whichever way it came.
// Headers of sortable columns sort the table when clicked.

#include "DataGridColumn.h"
#include "GridRowNumbers.h"

#include "platform/memtable/MemTableTypes.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QWidget>

class DataGridModel;
class DataGridView;
class GridFooter;
class MemTable;
class QTableView;

class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<DataGridColumn> &columns);
    const QList<DataGridColumn> &columns() const;
    // Position of the column with this key (name, or field when it has no name), or -1.
    int columnOf(QStringView key) const;

    // Attaches the grid to a table (nullptr detaches). The grid never owns it.
    void setTable(MemTable *table);
    MemTable *table() const;

    QTableView *view() const;
    DataGridModel *model() const { return m_model; }

    // 0-based focused row, -1 without one.
    int focusedRow() const;
    // Text a cell shows (cut to what a cell can show).
    QString cellText(int row, QStringView key) const;
    // A cell's whole text, uncut; the focused row's whole text of a column (what is copied).
    QString wholeText(int row, QStringView key) const;
    QString focusedText(QStringView key) const;
    // Where a cell is, in the view's viewport coordinates (empty when hidden or out of range).
    QRect cellRect(int row, QStringView key) const;

    // Shown in the empty grid.
    void setEmptyText(const QString &text);
    // The text colour of whole rows (selected cells keep the highlight colours).
    void setRowColour(std::function<QColor(const MemRow &row)> colour);
    QColor rowColour(int row) const;
    // The background of whole rows; a column's own background wins.
    void setRowBackground(std::function<QColor(const MemRow &row)> colour);
    QString emptyText() const { return m_emptyText; }

    void setRowNumberStyle(RowNumberStyle style);
    RowNumberHeader *rowNumbers() const { return m_rowNumbers; }
    // Caption of the corner cell above the row numbers ("序号" unless changed).
    void setRowNumberCaption(const QString &caption);
    QString rowNumberCaption() const { return m_cornerCaption; }
    // Row height for this many text lines.
    void setRowLines(int lines);
    // Rows as tall as their text wrapped in its column (at least the row lines' height): nothing of
    // a long text is cut. The heights follow the column widths.
    void setRowsFitText(bool fit);
    bool rowsFitText() const { return m_rowsFitText; }
    // The visible columns share the grid's width in proportion to their widths, each at least as
    // wide as its own width and its header text: a grid wider than its columns spreads them across,
    // a narrower one scrolls sideways instead of squeezing what they show. A fill column then
    // counts like any other.
    void setAutoColumnWidths(bool on);
    bool autoColumnWidths() const { return m_autoColumnWidths; }

    void setFooterVisible(bool visible);
    bool footerVisible() const;
    QString footerText(QStringView key) const;

    // The rows shown as one merged cell together with row in this column: [first, last]
    // (row, row) when the column does not merge or the neighbours' whole texts differ.
    QPair<int, int> mergedRun(int row, QStringView key) const;

    // Toggles a check-box cell and posts the row, as a click on it does; false when the cell is not
    // a check box or the table refuses the value.
    bool toggleCheck(int row, QStringView key);

signals:
    // The focused record changed; byCheckClick when it moved because a check-box cell of another
    // row was clicked.
    void focusedRowChanged(bool byCheckClick);
    // A left-button press on a cell (after the row it is on became the focused row).
    void cellClicked(int row, const QString &column);
    void checkToggled(int row, const QString &column, bool checked);
    void buttonClicked(int row, const QString &column);
    void cellDoubleClicked(int row, const QString &column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridView;
    friend class GridFooter;
    friend class DataGridDelegate;

    void applyColumns();
    void fitFillColumn();
    void fitAutoWidths();
    // The width the column's header text needs.
    int headerTextWidth(int column) const;
    // The width a button column's text needs (0 for other columns).
    int buttonTextWidth(int column) const;
    void applyRowSizing();
    void onViewCurrentChanged(const QModelIndex &current);
    void onTableCurrentChanged();
    void checkFocusedRecord();
    void sortByColumn(int column);
    void invalidateFooter();
    void updateRowNumbers();

    DataGridModel *m_model = nullptr;
    DataGridView *m_view = nullptr;
    GridFooter *m_footer = nullptr;
    RowNumberHeader *m_rowNumbers = nullptr;
    QString m_emptyText;
    QString m_cornerCaption;
    int m_rowLines = 1;
    bool m_syncing = false;
    bool m_checkClick = false;
    bool m_fitting = false;
    bool m_rowsFitText = false;
    bool m_autoColumnWidths = false;
    MemBookmark m_focusedRecord;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QPersistentModelIndex m_pressedButton;
    QMetaObject::Connection m_tableConnection;
    mutable QHash<int, QString> m_footerCache;
};
