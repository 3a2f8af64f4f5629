/*
 * Holds an in-memory table over MemColumn columns, where each row is a slot number in the columns.
 * m_natural lists live slots by rank, and ranks are spaced 2^32 apart so that an insertion before
 * a row takes a midpoint rank. m_view is the filtered and sorted subset that the cursor and row
 * positions index, and m_positionOfSlot is its reverse map, rebuilt lazily. Edits go to m_buffer
 * until post stores them, logs the change and moves the row into place, emitting row signals
 * unless quiet. Bulk updates defer filtering and sorting to endBulkUpdate, and the change log
 * keeps each row's first original state for delta.
 */
#include "MemTable.h"

#include "FieldReads.h"

#include <QSet>
#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Visible positions are ints (item models count rows in ints).
constexpr quint32 MaxRows = quint32(std::numeric_limits<int>::max());

// Room between the ranks of neighbouring rows: 2^31 rows appended one by one stay below 2^63.
constexpr quint64 RankGap = quint64(1) << 32;

// Shifted rows whose positions are set again at once; past this the map is left to its next lookup.
constexpr int PositionNoteLimit = 1024;

// Orders bytes as unsigned values, with a shorter prefix first: "ab" sorts before "abc". memcmp is
// skipped when either side is empty.
int compareBlobs(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MemRow

int MemRow::fieldIndex(QStringView name) const
{
    return m_table->fieldIndex(name);
}

bool MemRow::isNull(MemFieldRef field) const
{
    // A MemRow reads the stored slot directly and never sees the table's edit buffer.
    return m_table->m_columns[size_t(m_table->fieldOf(field))].isNull(m_slot);
}

QVariant MemRow::value(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Value);
    return MemValue::toVariant(m_table->m_fields[i].type, m_table->storedCell(m_slot, i));
}

QString MemRow::asString(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Text);
    const MemColumn &column = m_table->m_columns[size_t(i)];
    // Plain text is decoded straight from the arena, skipping the MemCell copy that storedCell
    // would make.
    if (column.type() == FieldType::Text) // no intermediate copy for the common case
        return column.isNull(m_slot) ? QString() : QString::fromUtf8(column.blob(m_slot));
    return MemValue::asString(column.type(), m_table->storedCell(m_slot, i));
}

qint64 MemRow::asInteger(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Integer);
    return MemValue::asInteger(m_table->m_fields[i], m_table->storedCell(m_slot, i));
}

double MemRow::asFloat(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Float);
    return MemValue::asFloat(m_table->m_fields[i], m_table->storedCell(m_slot, i));
}

Currency MemRow::asCurrency(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Currency);
    return MemValue::asCurrency(m_table->m_fields[i], m_table->storedCell(m_slot, i));
}

bool MemRow::asBoolean(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::Boolean);
    return MemValue::asBoolean(m_table->m_fields[i], m_table->storedCell(m_slot, i));
}

QDateTime MemRow::asDateTime(MemFieldRef field) const
{
    const int i = m_table->fieldOf(field);
    FieldReads::note(m_table->m_fields[i].name, FieldReads::As::DateTime);
    return MemValue::asDateTime(m_table->m_fields[i], m_table->storedCell(m_slot, i));
}

MemBookmark MemRow::bookmark() const
{
    // The generation stamps the bookmark, so it stops matching after the table is reset or
    // redefined.
    return MemBookmark(m_slot, m_table->m_generation);
}

// ---------------------------------------------------------------------------------------------
// Structure

MemTable::MemTable(QObject *parent)
    : QObject(parent)
{
}

MemTable::~MemTable() = default;

// Every field is checked before anything changes. Names are compared case-folded, so "Amount" and
// "AMOUNT" count as the same name, and an error reports the second of the two.
void MemTable::checkFields(const QList<MemField> &fields)
{
    QHash<QString, int> byName;
    for (int i = 0; i < fields.size(); ++i) {
        const MemField &f = fields[i];
        if (f.name.trimmed().isEmpty())
            throw MemTableError(u"Field %1 has no name"_s.arg(i + 1));
        if (f.type == FieldType::Unknown || quint8(f.type) > quint8(FieldType::Bytes))
            throw MemTableError(u"Field '%1' has an unknown type"_s.arg(f.name));
        if (f.size < 0)
            throw MemTableError(u"Field '%1' has a negative size"_s.arg(f.name));
        const QString folded = f.name.toCaseFolded();
        if (byName.contains(folded))
            throw MemTableError(u"Field '%1' is defined twice"_s.arg(f.name));
        byName.insert(folded, i);
    }
}

void MemTable::defineFields(const QList<MemField> &fields)
{
    checkFields(fields);
    std::vector<MemColumn> columns;
    columns.reserve(size_t(fields.size()));
    for (const MemField &f : fields)
        columns.emplace_back(f.type);
    // Zero rows: the new columns are empty.
    installColumns(fields, std::move(columns), 0);
    notifyReset();
    notifyCurrent();
}

void MemTable::installColumns(const QList<MemField> &fields, std::vector<MemColumn> columns, quint32 rows)
{
    // Clears rows, buffer, log and cursor, but keeps the filter and the sort keys.
    resetContents(true);
    m_fields = fields;
    m_fieldByFoldedName.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fieldByFoldedName.emplace(fields[i].name.toCaseFolded(), i);
    m_columns = std::move(columns);
    m_slotCount = rows;
    m_natural.resize(rows);
    m_rank.resize(rows);
    for (quint32 i = 0; i < rows; ++i) {
        m_natural[i] = i;
        // Ranks start at RankGap and rise by RankGap: slot 0 gets 2^32 and slot 1 gets 2^33.
        m_rank[i] = (quint64(i) + 1) * RankGap;
    }
    // A sort survives a redefinition only when all its fields still exist.
    m_sortFields.clear();
    for (const MemSortKey &key : std::as_const(m_sortKeys)) {
        const int f = findField(key.field);
        if (f < 0) {
            m_sortKeys.clear();
            m_sortFields.clear();
            break;
        }
        m_sortFields.push_back(f);
    }
    try {
        // If the current filter throws on the new rows, it is dropped and the view is rebuilt
        // without it. The exception then still reaches the caller, with every row visible.
        rebuildView(m_filter, m_sortKeys);
    } catch (...) {
        // A filter that cannot read the new rows is dropped, so that no row is hidden by accident.
        m_filter = nullptr;
        rebuildView(m_filter, m_sortKeys);
        throw;
    }
}

// dropFields removes the columns themselves, while false only empties them. In both cases, pending
// edits, rows, positions, bookmarks and the change log all go.
void MemTable::resetContents(bool dropFields)
{
    m_state = MemTableState::Browse;
    m_buffer.clear();
    m_bufferSet.clear();
    m_insertBefore.reset();
    if (dropFields) {
        m_fields.clear();
        m_fieldByFoldedName.clear();
        m_columns.clear();
    } else {
        for (MemColumn &c : m_columns)
            c.clear();
    }
    m_slotCount = 0;
    // A new generation turns down every earlier bookmark. The wrap around skips zero.
    ++m_generation;
    if (m_generation == 0)
        m_generation = 1;
    m_natural.clear();
    m_natural.shrink_to_fit();
    m_rank.clear();
    m_rank.shrink_to_fit();
    m_bulkNeedsSort = false;
    m_bulkEdited.clear();
    m_view.clear();
    m_view.shrink_to_fit();
    m_positionOfSlot.clear();
    m_positionOfSlot.shrink_to_fit();
    m_positionsStale = true;
    m_current = -1;
    m_bof = m_eof = true;
    m_log.clear();
}

const MemField &MemTable::field(MemFieldRef field) const
{
    return m_fields[fieldOf(field)];
}

// Up to 64 characters of pure ASCII are lowered letter by letter in a stack buffer. Anything
// longer, or with a non-ASCII character, takes Qt's full case folding, so both paths give the same
// key.
int MemTable::findField(QStringView name) const
{
    FieldReads::note(name, FieldReads::As::Lookup);
    // Field names are nearly always short ASCII, whose case folding is lower case: folded on the stack.
    std::array<char16_t, 64> folded;
    bool ascii = name.size() <= qsizetype(folded.size());
    for (qsizetype i = 0; ascii && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        ascii = c < 0x80;
        folded[size_t(i)] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }
    const auto it = ascii ? m_fieldByFoldedName.find(QStringView(folded.data(), name.size()))
                          : m_fieldByFoldedName.find(QStringView(name.toString().toCaseFolded()));
    return it == m_fieldByFoldedName.end() ? -1 : it->second;
}

int MemTable::fieldIndex(QStringView name) const
{
    const int i = findField(name);
    if (i < 0) {
        const QString message = u"Field '%1' not found"_s.arg(name);
        // The table's objectName, when set, prefixes the message so that the failing table can be
        // told apart.
        throw MemTableError(objectName().isEmpty() ? message : objectName() + u": "_s + message);
    }
    return i;
}

// A name goes through fieldIndex and so raises an error when unknown. An index must lie within the
// defined fields.
int MemTable::fieldOf(MemFieldRef field) const
{
    if (field.byName())
        return fieldIndex(field.name());
    if (field.index() < 0 || field.index() >= m_fields.size())
        throw MemTableError(
            u"Field number %1 out of range (the table has %2 fields)"_s.arg(field.index()).arg(m_fields.size()));
    return field.index();
}

MemCell MemTable::storedCell(quint32 slot, int field) const
{
    return m_columns[size_t(field)].cell(slot);
}

std::vector<MemCell> MemTable::storedRow(quint32 slot) const
{
    std::vector<MemCell> cells;
    cells.reserve(m_columns.size());
    for (const MemColumn &c : m_columns)
        cells.push_back(c.cell(slot));
    return cells;
}

// Insert always reads the buffer. Edit reads the buffer only for fields the caller has set, and
// the stored row for the rest.
bool MemTable::readsStored(int field) const
{
    return m_state == MemTableState::Browse || (m_state == MemTableState::Edit && m_bufferSet[size_t(field)] == 0);
}

MemCell MemTable::currentCell(int field) const
{
    if (!readsStored(field))
        return m_buffer[size_t(field)];
    // With no current row, stored fields read as null.
    if (m_current < 0)
        return {};
    return storedCell(m_view[size_t(m_current)], field);
}

// Marking the field in Edit is what makes post compare and store it. Insert posts the whole
// buffer, so nothing is marked.
MemCell &MemTable::bufferCell(int field)
{
    if (m_state == MemTableState::Edit)
        m_bufferSet[size_t(field)] = 1;
    return m_buffer[size_t(field)];
}

// Counts capacity, including the arenas, but not the hash maps, buffer or change log.
qsizetype MemTable::memoryUsage() const
{
    qsizetype total = 0;
    for (const MemColumn &c : m_columns)
        total += c.memoryUsage();
    total += qsizetype((m_natural.capacity() + m_view.capacity() + m_positionOfSlot.capacity()) * sizeof(quint32));
    total += qsizetype(m_rank.capacity() * sizeof(quint64));
    return total;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void MemTable::notifyCurrent()
{
    if (!quiet())
        emit currentChanged();
}

void MemTable::notifyReset()
{
    if (!quiet())
        emit tableReset();
}

void MemTable::disableControls()
{
    // Nested: every disableControls needs a matching enableControls.
    ++m_disableCount;
}

void MemTable::enableControls()
{
    // An extra enable is ignored. The last one emits a reset and a current change at once, so
    // views catch up on everything they missed.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        emit tableReset();
        emit currentChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Cursor

void MemTable::postIfEditing()
{
    // Moving the cursor first posts a pending edit or insert, and may therefore raise an error
    // before the move.
    if (m_state != MemTableState::Browse)
        post();
}

void MemTable::first()
{
    postIfEditing();
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyCurrent();
}

void MemTable::last()
{
    postIfEditing();
    m_current = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    notifyCurrent();
}

// At the last row the cursor stays and only eof turns on. A second next does not pass the end.
void MemTable::next()
{
    postIfEditing();
    if (m_view.empty()) {
        m_bof = m_eof = true;
    } else if (m_current + 1 < int(m_view.size())) {
        ++m_current;
        m_bof = m_eof = false;
    } else {
        m_eof = true;
        m_bof = false;
    }
    notifyCurrent();
}

void MemTable::prior()
{
    postIfEditing();
    if (m_view.empty()) {
        m_bof = m_eof = true;
    } else if (m_current > 0) {
        --m_current;
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = false;
    }
    notifyCurrent();
}

void MemTable::setRecNo(int recNo)
{
    postIfEditing();
    if (m_view.empty())
        return;
    // recNo is 1-based and clamped: 0 lands on the first row, and 99 in a 10-row view lands on row
    // 10, position 9. An empty view leaves everything unchanged without a notification.
    m_current = std::clamp(recNo, 1, int(m_view.size())) - 1;
    m_bof = m_eof = false;
    notifyCurrent();
}

MemBookmark MemTable::bookmark() const
{
    if (m_current < 0)
        return {};
    return MemBookmark(m_view[size_t(m_current)], m_generation);
}

int MemTable::positionOf(const MemBookmark &bookmark) const
{
    if (bookmark.isNull() || bookmark.m_generation != m_generation)
        return -1;
    return viewPosition(bookmark.m_slot);
}

bool MemTable::gotoBookmark(const MemBookmark &bookmark)
{
    postIfEditing();
    const int position = positionOf(bookmark);
    if (position < 0)
        return false;
    m_current = position;
    m_bof = m_eof = false;
    notifyCurrent();
    return true;
}

MemRow MemTable::row(int position) const
{
    if (position < 0 || position >= int(m_view.size()))
        throw MemTableError(u"Row %1 out of range (the table shows %2 rows)"_s.arg(position).arg(m_view.size()));
    return MemRow(this, m_view[size_t(position)]);
}

// A cached entry is trusted when it says hidden (-1) or when the view still holds this slot at
// that position. Any other entry is out of date, and the whole map is rebuilt.
int MemTable::viewPosition(quint32 slot) const
{
    if (slot >= m_slotCount)
        return -1;
    if (!m_positionsStale) {
        const qint32 position = m_positionOfSlot[slot];
        if (position < 0 || (size_t(position) < m_view.size() && m_view[size_t(position)] == slot))
            return position;
    }
    rebuildPositions();
    return m_positionOfSlot[slot];
}

// One pass over all slots and the view. Slots not in the view keep -1.
void MemTable::rebuildPositions() const
{
    m_positionOfSlot.assign(m_slotCount, -1);
    for (size_t i = 0; i < m_view.size(); ++i)
        m_positionOfSlot[m_view[i]] = qint32(i);
    m_positionsStale = false;
    ++m_work.positionRebuilds;
}

// While the map is stale it is left alone, because the next lookup rebuilds it completely.
void MemTable::setPosition(quint32 slot, qint32 position)
{
    if (!m_positionsStale)
        m_positionOfSlot[slot] = position;
}

// Resets the cached positions of view rows first..last after they shifted. Ranges of 1024 rows or
// more are skipped.
void MemTable::notePositions(int first, int last)
{
    if (m_positionsStale || last < first || last - first >= PositionNoteLimit)
        return; // a stale entry no longer matches the view, so its next lookup rebuilds the map
    for (int p = first; p <= last; ++p)
        m_positionOfSlot[m_view[size_t(p)]] = qint32(p);
}

// ---------------------------------------------------------------------------------------------
// Current record values

bool MemTable::isNull(MemFieldRef field) const
{
    return currentCell(fieldOf(field)).null;
}

QVariant MemTable::value(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Value);
    return MemValue::toVariant(m_fields[i].type, currentCell(i));
}

QString MemTable::asString(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Text);
    // The shortcut applies only when the value comes from the stored row rather than the edit
    // buffer.
    if (m_fields[i].type == FieldType::Text && readsStored(i)) { // no intermediate copy for the common case
        if (m_current < 0)
            return {};
        const MemColumn &column = m_columns[size_t(i)];
        const quint32 slot = m_view[size_t(m_current)];
        return column.isNull(slot) ? QString() : QString::fromUtf8(column.blob(slot));
    }
    return MemValue::asString(m_fields[i].type, currentCell(i));
}

qint64 MemTable::asInteger(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Integer);
    return MemValue::asInteger(m_fields[i], currentCell(i));
}

double MemTable::asFloat(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Float);
    return MemValue::asFloat(m_fields[i], currentCell(i));
}

Currency MemTable::asCurrency(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Currency);
    return MemValue::asCurrency(m_fields[i], currentCell(i));
}

bool MemTable::asBoolean(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::Boolean);
    return MemValue::asBoolean(m_fields[i], currentCell(i));
}

QDateTime MemTable::asDateTime(MemFieldRef field) const
{
    const int i = fieldOf(field);
    FieldReads::note(m_fields[i].name, FieldReads::As::DateTime);
    return MemValue::asDateTime(m_fields[i], currentCell(i));
}

void MemTable::requireEditing() const
{
    if (m_state == MemTableState::Browse)
        throw MemTableError(u"The table is not in edit or insert mode"_s);
}

void MemTable::setValue(MemFieldRef field, const QVariant &value)
{
    const int i = fieldOf(field);
    requireEditing();
    // Conversion happens before the buffer is touched, so a value the field cannot hold leaves the
    // buffer as it was.
    MemCell cell = MemValue::fromVariant(m_fields[i], value);
    bufferCell(i) = std::move(cell);
    notifyCurrent();
}

void MemTable::setNull(MemFieldRef field)
{
    const int i = fieldOf(field);
    requireEditing();
    bufferCell(i) = MemCell();
    notifyCurrent();
}

void MemTable::clearFields()
{
    requireEditing();
    // Every field becomes null. In Edit every field is marked as set, so post writes the nulls
    // over the stored row.
    for (int i = 0; i < int(m_buffer.size()); ++i)
        bufferCell(i) = MemCell();
    notifyCurrent();
}

// ---------------------------------------------------------------------------------------------
// Editing

void MemTable::edit()
{
    // A second edit while already editing or inserting does nothing.
    if (m_state != MemTableState::Browse)
        return;
    if (m_current < 0)
        throw MemTableError(u"There is no current record to edit"_s);
    // Only the fields the caller sets are held; the others read the stored row, so that an edit
    // copies no texts.
    m_buffer.assign(m_columns.size(), MemCell());
    m_bufferSet.assign(m_columns.size(), 0);
    m_state = MemTableState::Edit;
    notifyCurrent();
}

void MemTable::append()
{
    postIfEditing();
    if (!isActive())
        throw MemTableError(u"The table has no fields"_s);
    m_buffer.assign(m_columns.size(), MemCell());
    // No anchor: the new row goes to the end of the natural order.
    m_insertBefore.reset();
    m_state = MemTableState::Insert;
    notifyCurrent();
}

void MemTable::insert()
{
    postIfEditing();
    if (!isActive())
        throw MemTableError(u"The table has no fields"_s);
    m_buffer.assign(m_columns.size(), MemCell());
    m_insertBefore.reset();
    if (m_current >= 0)
        m_insertBefore = m_view[size_t(m_current)];
    m_state = MemTableState::Insert;
    notifyCurrent();
}

void MemTable::post()
{
    if (m_state == MemTableState::Browse)
        return;
    if (m_state == MemTableState::Insert) {
        // The state is back to Browse before the row is placed, so signal handlers see a finished
        // insert.
        const quint32 slot = addSlot(m_buffer);
        const std::optional<quint32> before = m_insertBefore;
        m_state = MemTableState::Browse;
        m_buffer.clear();
        m_insertBefore.reset();
        if (m_tracking)
            logInsert(slot);
        const int position = placeNewRow(slot, before);
        // A row the filter rejects is stored but not shown. The cursor then keeps its index, moved
        // down only if it lies past the end.
        if (position >= 0) {
            m_current = position;
            m_bof = m_eof = false;
        } else if (m_current >= 0 && m_current >= int(m_view.size())) {
            m_current = int(m_view.size()) - 1;
        }
        notifyCurrent();
        return;
    }

    // Edit: store only the cells that changed, so that texts leave no garbage needlessly.
    const quint32 slot = m_view[size_t(m_current)];
    std::vector<int> changed;
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        // Only marked fields that differ from the stored value count as changed. Setting a field
        // to its own value writes nothing.
        if (m_bufferSet[i] != 0 && !memCellEqual(m_fields[int(i)].type, m_buffer[i], storedCell(slot, int(i))))
            changed.push_back(int(i));
    }
    std::vector<MemCell> buffer = std::move(m_buffer);
    m_state = MemTableState::Browse;
    m_buffer.clear();
    m_bufferSet.clear();
    if (!changed.empty()) {
        // The row before its first change, only when the change log will keep it.
        std::vector<MemCell> original;
        // The original row is copied only for the first logged change of a tracked row. Later
        // edits keep the first snapshot.
        if (m_tracking && m_log.count(slot) == 0)
            original = storedRow(slot);
        for (int i : changed)
            m_columns[size_t(i)].setCell(slot, buffer[size_t(i)]);
        logModify(slot, std::move(original));
        // The row can move only when a changed field is one of the sort fields.
        const bool orderMayChange = std::any_of(changed.begin(), changed.end(), [this](int f) {
            return std::find(m_sortFields.begin(), m_sortFields.end(), f) != m_sortFields.end();
        });
        const int before = m_current;
        const int position = placeChangedRow(slot, orderMayChange);
        if (position >= 0) {
            m_current = position;
            m_bof = m_eof = false;
        } else if (m_view.empty()) {
            m_current = -1;
            m_bof = m_eof = true;
        } else {
            // The edited row left the view: the cursor stays at the same index, which now holds
            // the next row, or moves to the new last row.
            m_current = std::min(before, int(m_view.size()) - 1);
            m_bof = m_eof = false;
        }
    }
    notifyCurrent();
}

void MemTable::cancel()
{
    if (m_state == MemTableState::Browse)
        return;
    m_state = MemTableState::Browse;
    m_buffer.clear();
    m_bufferSet.clear();
    m_insertBefore.reset();
    notifyCurrent();
}

// A pending insert is only cancelled. Pending edits are dropped rather than posted, and then the
// current row is removed.
void MemTable::deleteRecord()
{
    if (m_state == MemTableState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_current < 0)
        throw MemTableError(u"There is no current record to delete"_s);
    const quint32 slot = m_view[size_t(m_current)];
    const int position = m_current;
    // The log entry is written before removeSlot clears the row's cells, so a Deleted entry keeps
    // the stored values.
    logDelete(slot);
    removeSlot(slot);
    if (m_view.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
    } else if (position >= int(m_view.size())) {
        // The last row went: the cursor rests on the new last row, at the end.
        m_current = int(m_view.size()) - 1;
        m_bof = false;
        m_eof = true;
    } else {
        m_current = position;
        m_bof = m_eof = false;
    }
    notifyCurrent();
}

// Values fill fields by position, and fewer values than fields leave the rest null. A value that
// cannot be converted cancels the whole insert before the error reaches the caller.
void MemTable::appendRecord(const QVariantList &values)
{
    if (values.size() > m_fields.size())
        throw MemTableError(u"%1 values given for %2 fields"_s.arg(values.size()).arg(m_fields.size()));
    append();
    try {
        for (int i = 0; i < values.size(); ++i)
            m_buffer[size_t(i)] = MemValue::fromVariant(m_fields[i], values[i]);
    } catch (...) {
        cancel();
        throw;
    }
    post();
}

void MemTable::beginBulkUpdate()
{
    ++m_bulkCount;
}

void MemTable::endBulkUpdate()
{
    // Only the outermost end acts, and only when a sort or a filtered row is pending. Edited rows
    // are checked against the filter once here.
    if (m_bulkCount == 0 || --m_bulkCount > 0 || (!m_bulkNeedsSort && m_bulkEdited.empty()))
        return;
    const bool needsSort = m_bulkNeedsSort;
    m_bulkNeedsSort = false;
    std::vector<quint32> edited;
    edited.swap(m_bulkEdited);
    const MemBookmark keep = bookmark();
    const int keepPosition = m_current;

    std::vector<quint32> failing;
    if (m_filter) {
        for (quint32 slot : edited) {
            // An edited row deleted during the update has no view position, and it is skipped.
            if (viewPosition(slot) < 0) // deleted meanwhile
                continue;
            bool accepted = true;
            try {
                accepted = accepts(slot);
            } catch (...) {
                // This runs from destructors: a filter that cannot read the row keeps it visible.
            }
            if (!accepted)
                failing.push_back(slot);
        }
    }
    if (!failing.empty()) {
        // A mark per slot turns the removal of all failing rows into one pass over the view.
        std::vector<quint8> drop(m_slotCount, 0);
        for (quint32 slot : failing)
            drop[slot] = 1;
        m_view.erase(std::remove_if(m_view.begin(), m_view.end(), [&](quint32 slot) { return drop[slot] != 0; }),
                     m_view.end());
        m_positionsStale = true;
        if (needsSort)
            sortView();
        // The cursor follows its row when that row stays. Otherwise it keeps the old index,
        // clamped to the shorter view.
        const int position = positionOf(keep);
        if (position >= 0)
            m_current = position;
        else
            m_current = m_view.empty() ? -1 : std::clamp(keepPosition, 0, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
        notifyReset();
        notifyCurrent();
        return;
    }
    if (!needsSort)
        return;
    // Without removals, only the order changes, so views get a layout change rather than a reset.
    if (!quiet())
        emit layoutAboutToBeChanged();
    sortView();
    if (const int position = positionOf(keep); position >= 0)
        m_current = position;
    if (!quiet())
        emit layoutChanged();
    notifyCurrent();
}

void MemTable::empty()
{
    // The fields stay; only rows, cursor and log go.
    resetContents(false);
    notifyReset();
    notifyCurrent();
}

// Every column gets the cell even when the filter will hide the row. Slot numbers only grow and
// are never reused, so the limit counts deleted rows too.
quint32 MemTable::addSlot(const std::vector<MemCell> &cells)
{
    if (m_slotCount >= MaxRows)
        throw MemTableError(u"The table cannot hold more rows"_s);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].appendCell(cells[i]);
    // Keeps m_rank indexed by slot. placeNewRow gives the real rank.
    m_rank.push_back(0); // set when the row is placed
    if (!m_positionsStale)
        m_positionOfSlot.push_back(-1);
    return m_slotCount++;
}

// m_natural is ordered by rank, so a binary search on a slot's rank finds that slot's own entry.
std::vector<quint32>::iterator MemTable::naturalPlace(quint32 slot)
{
    return std::lower_bound(m_natural.begin(), m_natural.end(), m_rank[slot],
                            [this](quint32 s, quint64 rank) { return m_rank[s] < rank; });
}

// Ranks are spaced evenly again in the current natural order, restoring the full gap between every
// pair of neighbours.
void MemTable::renumberNatural()
{
    for (size_t i = 0; i < m_natural.size(); ++i)
        m_rank[m_natural[i]] = (quint64(i) + 1) * RankGap;
    ++m_work.rankRebuilds;
}

// With an anchor, the new rank lies halfway between the anchor and its predecessor, or 0 when the
// anchor is first. Neighbours at 2^32 and 2^33 give 1.5 × 2^32. When the two ranks are less than 2
// apart, no rank fits between them, so every rank is renumbered first.
int MemTable::placeNewRow(quint32 slot, std::optional<quint32> before)
{
    if (before) {
        auto anchor = naturalPlace(*before);
        auto lowRank = [&] { return anchor == m_natural.begin() ? quint64(0) : m_rank[*(anchor - 1)]; };
        if (m_rank[*before] - lowRank() < 2) {
            renumberNatural();
            anchor = naturalPlace(*before);
        }
        m_rank[slot] = lowRank() + (m_rank[*before] - lowRank()) / 2;
        m_work.shifted += quint64(m_natural.end() - anchor);
        m_natural.insert(anchor, slot);
    } else {
        m_rank[slot] = (m_natural.empty() ? 0 : m_rank[m_natural.back()]) + RankGap;
        m_natural.push_back(slot);
    }
    // A row the filter rejects stays in the natural order but stays out of the view.
    if (!accepts(slot))
        return -1;
    int position;
    // Sorted outside a bulk update, a binary search finds the row's sorted place. Otherwise it
    // goes to the end, before a visible anchor, or by rank among the natural-order rows.
    if (!m_sortKeys.isEmpty() && !inBulkUpdate()) {
        position = sortedPosition(slot);
    } else if (!before) {
        position = int(m_view.size());
    } else if (const int anchorPosition = viewPosition(*before); anchorPosition >= 0) {
        position = anchorPosition;
    } else if (m_sortKeys.isEmpty()) {
        // Unsorted, the view keeps the natural order.
        position = int(std::lower_bound(m_view.begin(), m_view.end(), m_rank[slot],
                                        [this](quint32 s, quint64 rank) { return m_rank[s] < rank; })
                       - m_view.begin());
    } else {
        position = int(m_view.size());
    }
    // Inside a bulk update the row stays out of order until endBulkUpdate sorts the view.
    if (inBulkUpdate() && !m_sortKeys.isEmpty())
        m_bulkNeedsSort = true;
    if (!quiet())
        emit rowsAboutToBeInserted(position, position);
    // m_work counts the rows that the insertion shifts.
    m_work.shifted += quint64(m_view.size() - size_t(position));
    m_view.insert(m_view.begin() + position, slot);
    setPosition(slot, position);
    notePositions(position + 1, int(m_view.size()) - 1);
    if (!quiet())
        emit rowsInserted(position, position);
    return position;
}

int MemTable::placeChangedRow(quint32 slot, bool orderMayChange)
{
    const int from = viewPosition(slot);
    // A hidden row stays hidden even when the edit would now pass the filter.
    if (from < 0) // a row hidden by the filter stays hidden until the filter is set again
        return -1;
    orderMayChange = orderMayChange && !m_sortKeys.isEmpty();
    if (inBulkUpdate()) {
        // Stays where it is; the end of the update applies the filter and the sort once.
        if (m_filter)
            m_bulkEdited.push_back(slot);
        m_bulkNeedsSort = m_bulkNeedsSort || orderMayChange;
        if (!quiet())
            emit rowChanged(from);
        return from;
    }
    // A row that no longer passes the filter leaves the view, while its cells and natural place
    // stay.
    if (!accepts(slot)) {
        if (!quiet())
            emit rowsAboutToBeRemoved(from, from);
        m_work.shifted += quint64(m_view.size() - size_t(from) - 1);
        m_view.erase(m_view.begin() + from);
        setPosition(slot, -1);
        notePositions(from, int(m_view.size()) - 1);
        if (!quiet())
            emit rowsRemoved(from, from);
        return -1;
    }
    // Unchanged sort fields, or still in order with its neighbours: it stays.
    const int count = int(m_view.size());
    // Because the other rows are sorted, a row in order with both neighbours is in order
    // everywhere.
    const bool afterPrevious = !orderMayChange || from == 0 || slotLess(m_view[size_t(from - 1)], slot);
    const bool beforeNext = !orderMayChange || from + 1 == count || slotLess(slot, m_view[size_t(from + 1)]);
    if (afterPrevious && beforeNext) {
        if (!quiet())
            emit rowChanged(from);
        return from;
    }
    // The others are in order: a binary search on the side the row leaves for.
    const auto less = [this](quint32 a, quint32 b) { return slotLess(a, b); };
    const auto begin = m_view.begin();
    // Moving up, the search covers the rows before it. Moving down, it covers the rows after it,
    // minus one because the row's own removal shifts them up. For example, in [A,B,C,D], if A now
    // belongs after C, the search in B..D finds D at 3, so to = 2.
    const int to = !afterPrevious ? int(std::lower_bound(begin, begin + from, slot, less) - begin)
                                  : int(std::lower_bound(begin + from + 1, m_view.end(), slot, less) - begin) - 1;
    if (!quiet())
        emit rowAboutToBeMoved(from, to);
    if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
    else
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    m_work.shifted += quint64(std::abs(to - from));
    notePositions(std::min(from, to), std::max(from, to));
    if (!quiet()) {
        emit rowMoved(from, to);
        emit rowChanged(to);
    }
    return to;
}

// The slot leaves the natural order and the view, but not the columns: its cells become null and
// its slot number stays used.
void MemTable::removeSlot(quint32 slot)
{
    const int position = viewPosition(slot);
    const auto place = naturalPlace(slot);
    m_work.shifted += quint64(m_natural.end() - place - 1);
    m_natural.erase(place);
    if (position >= 0) {
        if (!quiet())
            emit rowsAboutToBeRemoved(position, position);
        m_work.shifted += quint64(m_view.size() - size_t(position) - 1);
        m_view.erase(m_view.begin() + position);
        setPosition(slot, -1);
        notePositions(position, int(m_view.size()) - 1);
        if (!quiet())
            emit rowsRemoved(position, position);
    }
    // The dead row's texts become garbage that a later compaction reclaims.
    for (MemColumn &c : m_columns)
        c.setCell(slot, MemCell());
}

// ---------------------------------------------------------------------------------------------
// Filter and sort

bool MemTable::accepts(quint32 slot) const
{
    // The filter sees the stored slot through a MemRow. An exception from it reaches the caller.
    return !m_filter || m_filter(MemRow(this, slot));
}

// Each sort key compares in turn, and nulls count as lowest, so descending puts them last. Floats
// follow std::strong_order, which places -0.0 before +0.0. Texts compare as UTF-8 with the key's
// case sensitivity. A full tie falls back to rank, ascending in both directions, so equal keys
// keep the natural order.
bool MemTable::slotLess(quint32 a, quint32 b) const
{
    ++m_work.comparisons;
    for (int k = 0; k < int(m_sortFields.size()); ++k) {
        const int f = m_sortFields[size_t(k)];
        const MemColumn &column = m_columns[size_t(f)];
        const bool nullA = column.isNull(a);
        const bool nullB = column.isNull(b);
        int c = 0;
        if (nullA || nullB) {
            c = nullA == nullB ? 0 : (nullA ? -1 : 1);
        } else {
            switch (column.type()) {
            case FieldType::Float: {
                const std::strong_ordering o = std::strong_order(column.real(a), column.real(b));
                c = o < 0 ? -1 : (o > 0 ? 1 : 0);
                break;
            }
            case FieldType::Text: {
                const QByteArrayView x = column.blob(a);
                const QByteArrayView y = column.blob(b);
                c = QAnyStringView::compare(QUtf8StringView(x.data(), x.size()), QUtf8StringView(y.data(), y.size()),
                                            m_sortKeys[k].caseSensitivity);
                break;
            }
            case FieldType::Bytes:
                c = compareBlobs(column.blob(a), column.blob(b));
                break;
            default: {
                const qint64 x = column.integer(a);
                const qint64 y = column.integer(b);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            }
        }
        if (c != 0)
            return m_sortKeys[k].order == Qt::DescendingOrder ? c > 0 : c < 0;
    }
    return m_rank[a] < m_rank[b];
}

// Valid only while the view is sorted by the current keys.
int MemTable::sortedPosition(quint32 slot) const
{
    return int(
        std::lower_bound(m_view.begin(), m_view.end(), slot, [this](quint32 a, quint32 b) { return slotLess(a, b); })
        - m_view.begin());
}

// Marks the position map stale even for a view too small to sort, because the caller may just have
// changed it.
void MemTable::sortView()
{
    m_positionsStale = true;
    if (m_view.size() < 2)
        return;
    ++m_work.viewSorts;
    if (sortViewByNumber() || sortViewByCaselessText())
        return;
    // Ties are broken by the natural rank, so the order is total and a plain sort is stable.
    std::sort(m_view.begin(), m_view.end(), [this](quint32 a, quint32 b) { return slotLess(a, b); });
}

bool MemTable::sortViewByNumber()
{
    // One number key (the usual click on a grid header): the keys are read once into a flat array,
    // so that the sort compares neighbouring memory instead of reaching into the columns.
    if (m_sortFields.size() != 1)
        return false;
    const MemColumn &column = m_columns[size_t(m_sortFields[0])];
    const FieldType type = column.type();
    if (type == FieldType::Text || type == FieldType::Bytes)
        return false;
    struct Entry
    {
        quint64 key; // ordered as unsigned numbers
        quint64 rank;
        quint32 slot;
        bool present; // not null
    };
    constexpr quint64 SignBit = quint64(1) << 63;
    std::vector<Entry> entries;
    entries.reserve(m_view.size());
    for (quint32 slot : m_view) {
        quint64 key = 0;
        const bool present = !column.isNull(slot);
        if (present && type == FieldType::Float) {
            // The bits of a double in the order of std::strong_order (negatives reversed).
            const quint64 bits = std::bit_cast<quint64>(column.real(slot));
            // A positive double gets its sign bit set and a negative one has all its bits flipped,
            // which turns IEEE order into unsigned order. For example, -0.0 lands just below +0.0.
            key = (bits & SignBit) != 0 ? ~bits : bits | SignBit;
        } else if (present) {
            // Flipping the sign bit maps qint64 order onto unsigned order: -1 becomes 0x7FFF… and
            // 0 becomes 0x8000….
            key = quint64(column.integer(slot)) ^ SignBit;
        }
        entries.push_back({key, m_rank[slot], slot, present});
    }
    const bool descending = m_sortKeys[0].order == Qt::DescendingOrder;
    std::sort(entries.begin(), entries.end(), [this, descending](const Entry &a, const Entry &b) {
        ++m_work.comparisons;
        if (a.present != b.present || a.key != b.key) {
            // Ascending puts nulls first. Descending inverts the whole comparison, so nulls go
            // last and larger keys come first, while ties still go by rank.
            const bool aFirst = a.present != b.present ? !a.present : a.key < b.key; // nulls first
            return descending ? !aFirst : aFirst;
        }
        return a.rank < b.rank;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        m_view[i] = entries[i].slot;
    return true;
}

bool MemTable::sortViewByCaselessText()
{
    // One text key without regard to case (what a grid header sorts by): comparing UTF-8 that way
    // converts both texts per comparison, so each row's text is converted once instead. The order is
    // the same: a caseless comparison of UTF-8 is one of the converted texts.
    if (m_sortFields.size() != 1 || m_sortKeys[0].caseSensitivity != Qt::CaseInsensitive)
        return false;
    const MemColumn &column = m_columns[size_t(m_sortFields[0])];
    if (column.type() != FieldType::Text)
        return false;
    struct Entry
    {
        QString text;
        quint64 rank;
        quint32 slot;
        bool present; // not null
    };
    std::vector<Entry> entries;
    entries.reserve(m_view.size());
    for (quint32 slot : m_view) {
        const bool present = !column.isNull(slot);
        // Each row's text is decoded from UTF-8 once, here, instead of twice per comparison.
        entries.push_back({present ? QString::fromUtf8(column.blob(slot)) : QString(), m_rank[slot], slot, present});
    }
    const bool descending = m_sortKeys[0].order == Qt::DescendingOrder;
    std::sort(entries.begin(), entries.end(), [this, descending](const Entry &a, const Entry &b) {
        ++m_work.comparisons;
        const int c =
            a.present != b.present ? (a.present ? 1 : -1) : QString::compare(a.text, b.text, Qt::CaseInsensitive);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return a.rank < b.rank;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        m_view[i] = entries[i].slot;
    return true;
}

// The filter runs over every row in natural order into a local vector, and m_view is replaced only
// afterwards. A filter that throws leaves the old view in place.
void MemTable::rebuildView(const Predicate &filter, const QList<MemSortKey> &sortKeys)
{
    std::vector<quint32> view;
    if (filter) {
        view.reserve(m_natural.size());
        for (quint32 slot : m_natural) {
            if (filter(MemRow(this, slot)))
                view.push_back(slot);
        }
        view.shrink_to_fit();
    } else {
        view = m_natural;
    }
    m_view.swap(view);
    m_positionsStale = true;
    m_bulkEdited.clear();
    // Inside a bulk update the rows keep the natural order until its end, which sorts them once.
    m_bulkNeedsSort = inBulkUpdate() && !sortKeys.isEmpty();
    if (!sortKeys.isEmpty() && !inBulkUpdate())
        sortView();
}

void MemTable::setFilter(Predicate predicate)
{
    postIfEditing();
    rebuildView(predicate, m_sortKeys); // raises before anything changes
    m_filter = std::move(predicate);
    // After a new filter, the cursor goes to the first visible row.
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyReset();
    notifyCurrent();
}

void MemTable::clearFilter()
{
    postIfEditing();
    // The current row stays current when the full view is rebuilt, and the cursor falls back to
    // the first row only when no row was current.
    const MemBookmark keep = bookmark();
    if (m_filter) // without one every row is shown already, in order
        rebuildView(nullptr, m_sortKeys);
    m_filter = nullptr;
    const int position = positionOf(keep);
    m_current = position >= 0 ? position : (m_view.empty() ? -1 : 0);
    m_bof = m_current <= 0;
    m_eof = m_view.empty();
    notifyReset();
    notifyCurrent();
}

void MemTable::sortBy(const QList<MemSortKey> &keys)
{
    postIfEditing();
    std::vector<int> fields;
    // Names are resolved before anything changes, so an unknown field raises an error with the old
    // sort in place.
    for (const MemSortKey &key : keys)
        fields.push_back(fieldIndex(key.field));
    const MemBookmark keep = bookmark();
    if (!quiet())
        emit layoutAboutToBeChanged();
    m_sortKeys = keys;
    m_sortFields = std::move(fields);
    // This sorts at once even inside a bulk update, so no sort is left pending at its end.
    sortView(); // without keys, back to the natural order
    // Inside a bulk update, rows edited under a filter still need their check at the end.
    m_bulkNeedsSort = false;
    if (!m_filter)
        m_bulkEdited.clear();
    if (const int position = positionOf(keep); position >= 0)
        m_current = position;
    if (!quiet())
        emit layoutChanged();
    notifyCurrent();
}

void MemTable::clearSort()
{
    sortBy({});
}

bool MemTable::locate(QStringView field, const QVariant &value, MemLocateOptions options)
{
    return locate(QStringList{field.toString()}, QVariantList{value}, options);
}

// Values are converted to the fields' types before any pending edit is posted. A value that no
// field of that type can hold returns false with nothing changed. The search starts at the first
// row of the view, not at the current row, and stops at the first match.
bool MemTable::locate(const QStringList &fieldNames, const QVariantList &values, MemLocateOptions options)
{
    if (fieldNames.size() != values.size() || fieldNames.isEmpty())
        throw MemTableError(
            u"Locate needs one value per field (%1 fields, %2 values)"_s.arg(fieldNames.size()).arg(values.size()));
    struct Target
    {
        int field;
        MemCell cell;
        QString text; // texts compared with options
    };
    std::vector<Target> targets;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const int f = fieldIndex(fieldNames[i]);
        Target t{f, {}, {}};
        try {
            t.cell = MemValue::fromVariant(m_fields[f], values[i]);
        } catch (const MemTableError &) {
            return false; // no row can hold it
        }
        if (m_fields[f].type == FieldType::Text && !t.cell.null)
            t.text = QString::fromUtf8(t.cell.blob);
        targets.push_back(std::move(t));
    }
    postIfEditing();
    const bool caseless = options.testFlag(MemLocateOption::CaseInsensitive);
    const bool partial = options.testFlag(MemLocateOption::PartialKey);
    const Qt::CaseSensitivity cs = caseless ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](quint32 slot) {
        for (const Target &t : targets) {
            const MemColumn &column = m_columns[size_t(t.field)];
            // A null target matches only a null cell, and a null cell matches only a null target.
            if (t.cell.null || column.isNull(slot)) {
                if (t.cell.null != column.isNull(slot))
                    return false;
                continue;
            }
            switch (column.type()) {
            case FieldType::Text: {
                const QByteArrayView stored = column.blob(slot);
                // Case-sensitive text compares the UTF-8 bytes directly, and PartialKey means a
                // prefix. Caseless matching decodes the stored text first.
                if (!caseless) {
                    if (partial ? !stored.startsWith(t.cell.blob) : stored != QByteArrayView(t.cell.blob))
                        return false;
                    break;
                }
                const QString text = QString::fromUtf8(stored);
                if (partial ? !text.startsWith(t.text, cs) : text.compare(t.text, cs) != 0)
                    return false;
                break;
            }
            case FieldType::Bytes:
                if (column.blob(slot) != QByteArrayView(t.cell.blob))
                    return false;
                break;
            case FieldType::Float:
                // Exact comparison: NaN never matches, and PartialKey and the case option have no
                // effect on numbers.
                if (column.real(slot) != t.cell.f)
                    return false;
                break;
            default:
                if (column.integer(slot) != t.cell.i)
                    return false;
                break;
            }
        }
        return true;
    };
    for (size_t position = 0; position < m_view.size(); ++position) {
        if (matches(m_view[position])) {
            m_current = int(position);
            m_bof = m_eof = false;
            notifyCurrent();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Change log

void MemTable::logInsert(quint32 slot)
{
    // A new slot never has an entry yet. Its sequence orders it among all logged changes.
    m_log[slot] = LogEntry{Change::Inserted, ++m_logSequence, {}};
}

void MemTable::logModify(quint32 slot, std::vector<MemCell> original)
{
    // A row already in the log keeps its first state; a new entry needs tracking on.
    if (m_log.count(slot) != 0 || !m_tracking)
        return;
    m_log[slot] = LogEntry{Change::Modified, ++m_logSequence, std::move(original)};
}

// A row inserted since the log began and then deleted leaves no trace. A modified row keeps the
// snapshot taken before its first change. An untracked row with no entry is logged only while
// tracking is on.
void MemTable::logDelete(quint32 slot)
{
    const auto it = m_log.find(slot);
    if (it != m_log.end()) {
        if (it->second.change == Change::Inserted)
            m_log.erase(it); // the server never saw it
        else
            it->second.change = Change::Deleted; // keeps the original key
        return;
    }
    if (m_tracking)
        m_log[slot] = LogEntry{Change::Deleted, ++m_logSequence, storedRow(slot)};
}

void MemTable::clearChanges()
{
    m_log.clear();
}

// Entries are listed by sequence: deletions first, then modifications, then insertions.
// Modifications report each field whose current value differs from the original, and a row edited
// back to its original is left out. Deleted and modified rows are identified by their original
// key, and a null original key raises an error.
MemTableDelta MemTable::delta(QStringView keyField) const
{
    const int key = fieldIndex(keyField);
    MemTableDelta d;
    d.keyField = m_fields[key].name;
    d.fields = m_fields;

    std::vector<std::pair<quint64, quint32>> order;
    order.reserve(m_log.size());
    for (const auto &[slot, entry] : m_log)
        order.emplace_back(entry.sequence, slot);
    std::sort(order.begin(), order.end());

    const FieldType keyType = m_fields[key].type;
    auto originalKey = [&](const LogEntry &entry) {
        // Only Deleted and Modified entries reach here, and both hold a full original row.
        const MemCell &cell = entry.original[size_t(key)];
        if (cell.null)
            throw MemTableError(u"A changed row has no value in key field '%1'"_s.arg(d.keyField));
        return MemValue::toVariant(keyType, cell);
    };

    for (const auto &[sequence, slot] : order) {
        const LogEntry &entry = m_log.at(slot);
        if (entry.change == Change::Deleted)
            d.deleted.append(originalKey(entry));
    }
    for (const auto &[sequence, slot] : order) {
        const LogEntry &entry = m_log.at(slot);
        if (entry.change != Change::Modified)
            continue;
        MemTableDelta::Modification m;
        for (int f = 0; f < m_fields.size(); ++f) {
            const MemCell now = storedCell(slot, f);
            const MemCell &was = entry.original[size_t(f)];
            if (!memCellEqual(m_fields[f].type, now, was))
                m.changes.append({m_fields[f].name, MemValue::toVariant(m_fields[f].type, was),
                                  MemValue::toVariant(m_fields[f].type, now)});
        }
        if (m.changes.isEmpty()) // edited back to what it was
            continue;
        m.key = originalKey(entry);
        d.modified.append(m);
    }
    for (const auto &[sequence, slot] : order) {
        const LogEntry &entry = m_log.at(slot);
        if (entry.change != Change::Inserted)
            continue;
        QVariantList values;
        values.reserve(m_fields.size());
        for (int f = 0; f < m_fields.size(); ++f)
            values.append(MemValue::toVariant(m_fields[f].type, storedCell(slot, f)));
        d.inserted.append(values);
    }
    return d;
}
