#pragma once
// Column store of the in-memory table: one typed vector per field, a null bitmap, and texts and
// byte streams as one byte arena per column with a start and a length per row. An edited text is
// appended to the arena and the old bytes stay as garbage until the arena is compacted. Internal
// to the table.

#include "MemCell.h"

#include <QByteArrayView>

#include <vector>

class MemColumn
{
public:
    explicit MemColumn(FieldType type);

    FieldType type() const { return m_type; }
    quint32 size() const { return m_size; }
    void reserve(quint32 rows, quint64 arenaBytes = 0);
    void clear();

    bool isNull(quint32 row) const { return testBit(m_nulls, row); }
    // Boolean (0/1), Integer, Currency units, DateTime wall-clock milliseconds.
    qint64 integer(quint32 row) const;
    double real(quint32 row) const { return m_reals[row]; }
    // UTF-8 of a text, or the bytes of a byte stream: valid until the column changes.
    QByteArrayView blob(quint32 row) const
    {
        return QByteArrayView(m_arena.data() + m_blobStart[row], qsizetype(m_blobLength[row]));
    }

    MemCell cell(quint32 row) const;
    void setCell(quint32 row, const MemCell &cell);

    void appendNull();
    void appendInteger(qint64 value); // also Boolean, Currency, DateTime
    void appendReal(double value);
    void appendBlob(QByteArrayView bytes);
    void appendCell(const MemCell &cell);

    // Bytes held (capacity, not just what is used), for measurements.
    qsizetype memoryUsage() const;
    quint64 garbageBytes() const { return m_garbage; }

private:
    static bool testBit(const std::vector<quint64> &bits, quint32 i) { return (bits[i >> 6] >> (i & 63)) & 1u; }
    static void putBit(std::vector<quint64> &bits, quint32 i, bool on)
    {
        const quint64 mask = quint64(1) << (i & 63);
        if (on)
            bits[i >> 6] |= mask;
        else
            bits[i >> 6] &= ~mask;
    }
    bool isBlobType() const { return m_type == FieldType::Text || m_type == FieldType::Bytes; }
    void growOne(bool null);
    quint32 storeBlob(QByteArrayView bytes);
    void compactIfWorthIt();

    FieldType m_type;
    quint32 m_size = 0;
    std::vector<quint64> m_nulls;
    std::vector<quint64> m_bools; // Boolean
    std::vector<qint64> m_ints;   // Integer, Currency, DateTime
    std::vector<double> m_reals;  // Float
    std::vector<quint32> m_blobStart;
    std::vector<quint32> m_blobLength;
    std::vector<char> m_arena;
    quint64 m_garbage = 0;
};
