#pragma once
// The grid of a record list: the listed fields of an in-memory table, in the listed order and
// with their captions, one row selected at a time; the current row of the table follows the
// selection. An empty list shows its empty-list text.

#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>

class MemTable;
class MemTableModel;

struct RecordGridColumn
{
    QString field;
    QString caption;
    int width = 120;
};

class RecordGridView : public QTableView
{
    Q_OBJECT
public:
    RecordGridView(MemTable *table, const QList<RecordGridColumn> &columns, QWidget *parent = nullptr);

    // The text shown for the cells of a listed field, from their own text.
    void setDisplay(const QString &field, std::function<QString(const QString &text)> display);

    void setEmptyText(const QString &text)
    {
        m_emptyText = text;
        viewport()->update();
    }
    QString emptyText() const { return m_emptyText; }
    // No rows: the empty-list text is what the grid shows.
    bool showsEmptyText() const;

    // What the user sees: the captions of the shown columns, left to right, and a cell's text by
    // row and shown column.
    QStringList shownCaptions() const;
    QString shownText(int row, int shownColumn) const;
    // Shows the table's current row as the chosen one (after the table's cursor was moved).
    void followTable();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void arrangeColumns();

    // Gone first when the form that owns both is destroyed.
    QPointer<MemTable> m_table;
    MemTableModel *m_model;
    QList<RecordGridColumn> m_columns;
    QString m_emptyText;
    QList<std::pair<QString, std::function<QString(const QString &)>>> m_displays;
};
