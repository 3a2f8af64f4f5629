#pragma once
// One row of a read, read as the values a screen shows and a write sends back. Each accessor
// answers the value and notes when the read did not hold it: the row is missing, the column is
// missing, or the value does not read as its type (a key is a text that is not empty, a tick is a
// tick, a whole number is one, money is an amount, a date is a date). A null cell reads as the
// type's empty value, except for a key. ok() afterwards tells whether everything read was held;
// a row that is not ok is a failed read: nothing taken from it may be shown for editing or sent.
//
// The check is made by reading: a screen that takes every value through the row cannot forget
// one. Like MemRow, it must not outlive its table or dataset.

#include "MemTableTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class MemTable;
class RemoteDataSet;

class ReadRow
{
public:
    // The table's current row (posted values); no row when the table has none.
    explicit ReadRow(const MemTable &table);
    // The visible row at this 0-based position; no row when there is none.
    ReadRow(const MemTable &table, int position);
    // A row of a reply table; no row when there is none.
    ReadRow(const RemoteDataSet &rows, qsizetype row);

    bool hasRow() const { return m_hasRow; }

    QString key(QStringView field);
    QString text(QStringView field);
    bool tick(QStringView field);
    qint64 whole(QStringView field);
    Currency money(QStringView field);
    QDateTime date(QStringView field);

    // The failures of another row read for the same write count as this one's.
    void join(const ReadRow &other);

    bool ok() const { return m_failures.isEmpty(); }
    // What was not held, one entry a field ("Enabled: not a tick"): for logs and tests, never
    // for the user (a failed read is told in its own words).
    const QStringList &failures() const { return m_failures; }

private:
    enum class As : quint8 { Key, Text, Tick, Whole, Money, Date };
    struct Cell;
    // The field and its cell, or nothing (noted) when the row or the column is missing.
    bool cellOf(QStringView name, As as, Cell &cell);
    void fail(QStringView field, const QString &why);

    const MemTable *m_table = nullptr;
    int m_position = -1;
    const RemoteDataSet *m_rows = nullptr;
    qsizetype m_row = -1;
    bool m_hasRow = false;
    QStringList m_failures;
};
