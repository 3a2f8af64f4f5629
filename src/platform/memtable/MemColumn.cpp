/*
 * Stores one field's values for every row. Each append pushes the typed value, or a placeholder
 * for null, and then growOne records the null bit and raises m_size, so every per-row vector stays
 * aligned with the row count. Booleans are bits in their own bitmap. Texts and bytes are copied to
 * the end of one byte arena and addressed by a 32-bit start and length. setCell overwrites a row
 * in place. For blob types, the replaced bytes are counted as garbage and the arena is rebuilt
 * once the garbage is large enough.
 */
#include "MemColumn.h"

#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Arena offsets are 32-bit: a column holds at most 4 GiB of text.
constexpr quint64 MaxArenaBytes = std::numeric_limits<quint32>::max();
// Compaction pays off only when a good part of the arena is dead.
constexpr quint64 MinGarbageToCompact = 64 * 1024;
} // namespace

MemColumn::MemColumn(FieldType type)
    : m_type(type)
{
}

// The bitmaps take one 64-bit word per 64 rows, rounded up: 100 rows need 2 words. Only the
// vectors that this column's type uses are reserved.
void MemColumn::reserve(quint32 rows, quint64 arenaBytes)
{
    const size_t words = (size_t(rows) + 63) / 64;
    m_nulls.reserve(words);
    switch (m_type) {
    case FieldType::Boolean:
        m_bools.reserve(words);
        break;
    case FieldType::Float:
        m_reals.reserve(rows);
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        m_blobStart.reserve(rows);
        m_blobLength.reserve(rows);
        if (arenaBytes > MaxArenaBytes)
            throw MemTableError(u"A column cannot hold more than 4 GiB of text"_s);
        m_arena.reserve(size_t(arenaBytes));
        break;
    default:
        m_ints.reserve(rows);
        break;
    }
}

// Assigning a fresh column of the same type empties every vector, the size and the garbage count
// together.
void MemColumn::clear()
{
    *this = MemColumn(m_type);
}

qint64 MemColumn::integer(quint32 row) const
{
    // Booleans come from the bitmap as 0/1. Every other non-float, non-blob type reads its value
    // from m_ints.
    if (m_type == FieldType::Boolean)
        return testBit(m_bools, row) ? 1 : 0;
    return m_ints[row];
}

MemCell MemColumn::cell(quint32 row) const
{
    MemCell c;
    if (isNull(row))
        return c;
    c.null = false;
    switch (m_type) {
    case FieldType::Float:
        c.f = m_reals[row];
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        // Copies the bytes, so the cell stays valid after the column changes, unlike blob().
        c.blob = blob(row).toByteArray();
        break;
    default:
        c.i = integer(row);
        break;
    }
    return c;
}

// A new word is added to each bitmap whenever the row number is a multiple of 64. For example, row
// 64 starts the second word. This must run before any bit of the new row is written.
void MemColumn::growOne(bool null)
{
    if (m_size == std::numeric_limits<quint32>::max())
        throw MemTableError(u"The table cannot hold more rows"_s);
    if ((m_size & 63) == 0) {
        m_nulls.push_back(0);
        if (m_type == FieldType::Boolean)
            m_bools.push_back(0);
    }
    putBit(m_nulls, m_size, null);
    ++m_size;
}

// The size is checked before the copy, so a row's start and length always fit in 32 bits.
quint32 MemColumn::storeBlob(QByteArrayView bytes)
{
    const quint64 at = m_arena.size();
    if (at + quint64(bytes.size()) > MaxArenaBytes)
        throw MemTableError(u"A column cannot hold more than 4 GiB of text"_s);
    m_arena.insert(m_arena.end(), bytes.data(), bytes.data() + bytes.size());
    return quint32(at);
}

// Placeholders keep each typed vector the same length as the row count. A Boolean row needs none,
// because growOne adds its bitmap word already zeroed.
void MemColumn::appendNull()
{
    switch (m_type) {
    case FieldType::Boolean:
        break;
    case FieldType::Float:
        m_reals.push_back(0.0);
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        m_blobStart.push_back(0);
        m_blobLength.push_back(0);
        break;
    default:
        m_ints.push_back(0);
        break;
    }
    growOne(true);
}

void MemColumn::appendInteger(qint64 value)
{
    if (m_type == FieldType::Boolean) {
        growOne(false);
        // The bit is written after growOne, which makes sure its word exists.
        putBit(m_bools, m_size - 1, value != 0);
        return;
    }
    m_ints.push_back(value);
    growOne(false);
}

void MemColumn::appendReal(double value)
{
    m_reals.push_back(value);
    growOne(false);
}

void MemColumn::appendBlob(QByteArrayView bytes)
{
    const quint32 start = storeBlob(bytes);
    m_blobStart.push_back(start);
    m_blobLength.push_back(quint32(bytes.size()));
    growOne(false);
}

void MemColumn::appendCell(const MemCell &cell)
{
    if (cell.null) {
        appendNull();
        return;
    }
    switch (m_type) {
    case FieldType::Float:
        appendReal(cell.f);
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        appendBlob(cell.blob);
        break;
    default:
        appendInteger(cell.i);
        break;
    }
}

// The old bytes of a non-null blob row become garbage before they are replaced. A null row has
// length 0, so it adds nothing. A null or empty new value points at offset 0 with length 0 and
// takes no arena space.
void MemColumn::setCell(quint32 row, const MemCell &cell)
{
    if (isBlobType() && !isNull(row))
        m_garbage += m_blobLength[row];
    putBit(m_nulls, row, cell.null);
    switch (m_type) {
    case FieldType::Boolean:
        putBit(m_bools, row, !cell.null && cell.i != 0);
        break;
    case FieldType::Float:
        m_reals[row] = cell.null ? 0.0 : cell.f;
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        if (cell.null || cell.blob.isEmpty()) {
            m_blobStart[row] = 0;
            m_blobLength[row] = 0;
        } else {
            m_blobStart[row] = storeBlob(cell.blob);
            m_blobLength[row] = quint32(cell.blob.size());
        }
        compactIfWorthIt();
        break;
    default:
        m_ints[row] = cell.null ? 0 : cell.i;
        break;
    }
}

// Compaction needs garbage of at least 64 KiB that is also no smaller than the live bytes. With a
// 200 KiB arena holding 120 KiB of garbage, live is 80 KiB, so the arena is rebuilt. Rows are
// copied in row order, and any view from blob() taken earlier no longer points into the new arena.
void MemColumn::compactIfWorthIt()
{
    const quint64 live = m_arena.size() - m_garbage;
    if (m_garbage < MinGarbageToCompact || m_garbage < live)
        return;
    std::vector<char> arena;
    arena.reserve(size_t(live));
    for (quint32 row = 0; row < m_size; ++row) {
        const quint32 length = m_blobLength[row];
        const quint32 start = quint32(arena.size());
        const char *from = m_arena.data() + m_blobStart[row];
        arena.insert(arena.end(), from, from + length);
        m_blobStart[row] = start;
    }
    m_arena.swap(arena);
    m_garbage = 0;
}

qsizetype MemColumn::memoryUsage() const
{
    return qsizetype(m_nulls.capacity() * sizeof(quint64) + m_bools.capacity() * sizeof(quint64)
                     + m_ints.capacity() * sizeof(qint64) + m_reals.capacity() * sizeof(double)
                     + m_blobStart.capacity() * sizeof(quint32) + m_blobLength.capacity() * sizeof(quint32)
                     + m_arena.capacity());
}
