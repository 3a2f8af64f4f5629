/*
 * Maps the text of a row's key fields to the table positions that hold it, built once from the
 * whole table; in unindexed mode each lookup compares every row instead. Table signals that add,
 * remove, move or change rows only set a stale flag and never patch the index, so a caller checks
 * fits and builds a new index when it answers false.
 */
#include "DetailKeyIndex.h"

DetailKeyIndex::DetailKeyIndex(const MemTable &table, const QStringList &keyFields, bool indexed)
    : m_table(&table)
    , m_keyFields(keyFields)
    , m_indexed(indexed)
{
    // fieldIndex is looked up once per name, so m_fields follows the order of keyFields and values
    // are compared in that order.
    for (const QString &name : keyFields)
        m_fields.append(table.fieldIndex(name));
    // Positions and values are the table's as of now: any change makes them stale.
    const auto stale = [this] { m_stale = true; };
    connect(&table, &MemTable::tableReset, this, stale);
    connect(&table, &MemTable::rowsInserted, this, stale);
    connect(&table, &MemTable::rowsRemoved, this, stale);
    connect(&table, &MemTable::rowMoved, this, stale);
    connect(&table, &MemTable::rowChanged, this, stale);
    connect(&table, &MemTable::layoutChanged, this, stale);
    // With no key fields nothing is hashed and matches answers nothing.
    if (!m_indexed || m_fields.isEmpty())
        return;
    const int count = table.recordCount();
    m_index.reserve(count);
    // Positions are appended in ascending order, so each hash entry lists its rows in table order,
    // as the scan would.
    for (int position = 0; position < count; ++position)
        m_index[keyOf(table.row(position))].push_back(position);
}

bool DetailKeyIndex::fits(const MemTable *table, const QStringList &keyFields, bool indexed) const
{
    // m_table turns null once the table is destroyed, so an index for a deleted table never fits.
    return !m_stale && m_table && m_table == table && m_keyFields == keyFields && m_indexed == indexed;
}

QStringList DetailKeyIndex::splitKeys(const QString &keys)
{
    QStringList result;
    for (const QString &part : keys.split(u';')) {
        const QString name = part.trimmed();
        // Blank parts are dropped: "a; ;b;" gives a and b.
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

QString DetailKeyIndex::keyOf(const QStringList &values)
{
    if (values.size() == 1)
        return values.first();
    // Each value is prefixed by its length, so that no pair of value lists shares a key.
    QString key;
    for (const QString &value : values) {
        key += QString::number(value.size());
        key += u':';
        key += value;
    }
    return key;
}

QString DetailKeyIndex::keyOf(const MemRow &row) const
{
    QStringList values;
    values.reserve(m_fields.size());
    for (int field : m_fields)
        values.append(row.asString(field));
    return keyOf(values);
}

std::vector<int> DetailKeyIndex::matches(const QStringList &values, const MemTable::Predicate &accept) const
{
    std::vector<int> result;
    // A value list of the wrong length, a lost table or no key fields give no rows rather than a
    // partial match.
    if (!m_table || m_fields.isEmpty() || values.size() != m_fields.size())
        return result;
    auto take = [&](int position) {
        if (!accept || accept(m_table->row(position)))
            result.push_back(position);
    };
    // matches does not look at m_stale; keeping the index current is left to the caller through
    // fits.
    if (m_indexed) {
        const auto found = m_index.constFind(keyOf(values));
        if (found != m_index.cend()) {
            for (int position : *found)
                take(position);
        }
        return result;
    }
    const int count = m_table->recordCount();
    for (int position = 0; position < count; ++position) {
        const MemRow row = m_table->row(position);
        bool equal = true;
        for (int i = 0; i < m_fields.size() && equal; ++i)
            equal = row.asString(m_fields.at(i)) == values.at(i);
        if (equal)
            take(position);
    }
    return result;
}
