#pragma once
// Finds the rows of a detail table whose key fields, read as text, equal given values. Indexed, the
// table is read once and each lookup is a hash access; unindexed, each lookup scans the table
// (kept to measure what the index saves). Any change of the table makes the index stale.

#include "platform/memtable/MemTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class DetailKeyIndex : public QObject
{
    Q_OBJECT

public:
    // keyFields: field names of the detail table (raises for an unknown one).
    DetailKeyIndex(const MemTable &table, const QStringList &keyFields, bool indexed);

    // Still answers for this table, these keys and this mode, and the table has not changed since.
    bool fits(const MemTable *table, const QStringList &keyFields, bool indexed) const;

    // Positions (0-based, in the table's order) of the rows whose keys equal the values and that
    // the predicate accepts (no predicate: every row).
    std::vector<int> matches(const QStringList &values, const MemTable::Predicate &accept) const;

    // Splits "k1;k2;" (or "k1;k2", or "k1") into its names.
    static QStringList splitKeys(const QString &keys);

private:
    QString keyOf(const MemRow &row) const;
    static QString keyOf(const QStringList &values);

    QPointer<const MemTable> m_table;
    QStringList m_keyFields;
    QList<int> m_fields;
    bool m_indexed;
    bool m_stale = false;
    QHash<QString, std::vector<int>> m_index;
};
