#pragma once
// The in-memory table: typed fields looked up by name without regard to case, rows held column by
// column, a current record with edit/post/cancel, predicate filters, sort, locate, bookmarks, a
// change log that yields the table's delta, a binary stream format and the copy of a reply dataset.
//
// Views follow the table through its signals. While controls are disabled (a counter), no
// per-row signal is sent; enabling them again sends tableReset() so that every bound view reloads.
//
// Positions (recNo(), row(), the signals' rows) count the visible rows: those that pass the filter,
// in the sort order (or in the order they were added when the table is not sorted).

#include "MemCell.h"
#include "MemColumn.h"
#include "MemTableDelta.h"
#include "MemTableTypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class MemTable;
class QIODevice;
class RemoteDataSet;

// Read-only view of one stored row, handed to filter predicates and used to walk a table without
// moving its cursor. Reads the posted values (never a pending edit). Like an iterator, it must not
// be kept past empty(), a reload or a redefinition of its table.
class MemRow
{
public:
    int fieldIndex(QStringView name) const; // raises for an unknown name

    bool isNull(MemFieldRef field) const;
    QVariant value(MemFieldRef field) const;
    QString asString(MemFieldRef field) const;
    qint64 asInteger(MemFieldRef field) const;
    double asFloat(MemFieldRef field) const;
    Currency asCurrency(MemFieldRef field) const;
    bool asBoolean(MemFieldRef field) const;
    QDateTime asDateTime(MemFieldRef field) const;

    MemBookmark bookmark() const;

private:
    friend class MemTable;
    MemRow(const MemTable *table, quint32 slot)
        : m_table(table)
        , m_slot(slot)
    {
    }
    const MemTable *m_table;
    quint32 m_slot;
};

// Counts of the table's costly steps since it was made. Timings vary with the machine; these do
// not, so tests use them to catch a row loop that turns quadratic.
struct MemTableWork
{
    quint64 rankRebuilds = 0;     // the natural order renumbered (an insert() found no room)
    quint64 positionRebuilds = 0; // the map from rows to visible positions rebuilt from the whole view
    quint64 viewSorts = 0;        // the whole view sorted
    quint64 comparisons = 0;      // two rows compared by the sort keys
    quint64 shifted = 0;          // view and natural-order entries shifted by one-row inserts, deletes and moves
};

class MemTable : public QObject
{
    Q_OBJECT

public:
    using Predicate = std::function<bool(const MemRow &)>;

    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // ---- Structure
    // Drops every row, the change log, the filter and the sort, and replaces the field
    // definitions. Names must be unique without regard to case; types must be known.
    void defineFields(const QList<MemField> &fields);
    // Fields are defined (the table can hold rows).
    bool isActive() const { return !m_fields.isEmpty(); }
    int fieldCount() const { return int(m_fields.size()); }
    const QList<MemField> &fields() const { return m_fields; }
    const MemField &field(MemFieldRef field) const;
    // Position of a field, or -1.
    int findField(QStringView name) const;
    // Position of a field; raises MemTableError "Field 'X' not found" for an unknown name.
    int fieldIndex(QStringView name) const;

    // ---- Rows and the current record
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    void first();
    void last();
    void next();
    void prior();
    // eof() is true after next() on the last row, after last(), and on an empty table; bof() after
    // first(), after prior() on the first row, and on an empty table.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // 1-based position of the current row, 0 without one.
    int recNo() const { return m_current < 0 ? 0 : m_current + 1; }
    // Moves to the given 1-based position, clamped to the visible rows.
    void setRecNo(int recNo);

    MemBookmark bookmark() const;
    // Moves to the bookmarked row: false (and no move) when it was deleted or is filtered out.
    bool gotoBookmark(const MemBookmark &bookmark);
    // Visible position of a bookmarked row (0-based), or -1.
    int positionOf(const MemBookmark &bookmark) const;
    // Read-only view of the visible row at this 0-based position.
    MemRow row(int position) const;

    // ---- Values of the current record (the pending edit while editing). Reading without a
    // current record answers null; writing needs edit(), append() or insert() first.
    bool isNull(MemFieldRef field) const;
    QVariant value(MemFieldRef field) const;
    QString asString(MemFieldRef field) const;
    qint64 asInteger(MemFieldRef field) const;
    double asFloat(MemFieldRef field) const;
    Currency asCurrency(MemFieldRef field) const;
    bool asBoolean(MemFieldRef field) const;
    QDateTime asDateTime(MemFieldRef field) const;
    void setValue(MemFieldRef field, const QVariant &value);
    void setNull(MemFieldRef field);
    // Sets every field of the pending edit to null.
    void clearFields();

    // ---- Editing. Moving the cursor, filtering or sorting while editing posts the edit first,
    // as the data-aware controls expect.
    MemTableState state() const { return m_state; }
    void edit();
    // A new row, placed at the end (append) or before the current row (insert) when posted.
    void append();
    void insert();
    void post();
    void cancel();
    // Deletes the current row (cancels a pending insert instead); the next row becomes current.
    void deleteRecord();
    // append(), every value in field order (fewer values leave the rest null), post().
    void appendRecord(const QVariantList &values);
    // Removes every row (not logged as deletes) and clears the change log; fields, filter and sort stay.
    void empty();

    // ---- Bulk update. On a sorted or filtered table a posted edit moves its row to its place,
    // which costs up to the number of rows it passes. Between begin and end (they nest; see
    // MemBulkUpdate) posted rows stay where they are, and a copy, a load or a new filter leaves
    // the rows in their natural order; the outermost end checks the edited rows against the
    // filter once and, when the order may have changed, sorts the view once; it keeps the current
    // row current and sends layoutChanged() (tableReset() when rows left the view), so a caller
    // that loaded inside the update and wants the first row calls first() after the end. A load
    // followed by a walk that edits every row then costs one sort, however the table is sorted.
    // A filter that raises on a row at the end keeps that row visible.
    void beginBulkUpdate();
    void endBulkUpdate();
    bool inBulkUpdate() const { return m_bulkCount > 0; }

    // ---- Filter, sort, locate
    // Shows only the rows the predicate accepts and moves to the first. The predicate sees each
    // row's posted values; it is applied again to a row when the row is posted.
    void setFilter(Predicate predicate);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    // Stable sort by the keys (nulls first when ascending); kept while rows are posted. The
    // current row stays current.
    void sortBy(const QList<MemSortKey> &keys);
    void clearSort();
    const QList<MemSortKey> &sortKeys() const { return m_sortKeys; }
    // Moves to the first visible row whose fields equal the values; false (and no move) when none
    // does. A value that cannot be held by its field matches nothing.
    bool locate(const QStringList &fields, const QVariantList &values, MemLocateOptions options = {});
    bool locate(QStringView field, const QVariant &value, MemLocateOptions options = {});

    // ---- Bound controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- Change log. Off at creation; loads run with it off, user edits with it on.
    void setTrackChanges(bool on) { m_tracking = on; }
    bool trackChanges() const { return m_tracking; }
    // The table's changes since the log was last cleared, rows identified by keyField. Taking
    // the delta does not clear the log: clear it after the server has accepted the delta, so that
    // a refused save can send the same delta again. Raises for an unknown key field and for a
    // changed or deleted row whose original key is null.
    MemTableDelta delta(QStringView keyField) const;
    void clearChanges();
    // Applies a delta (deletes, then modifications, then inserts), finding rows by the delta's
    // key field. All or nothing: a missing key, a key that is not unique, an insert whose key
    // already exists, an unknown field or a value its field cannot hold raise before any change.
    void applyDelta(const MemTableDelta &delta);

    // ---- Reply datasets
    // Follows the gateway's copy rules: disable controls, empty the table and drop its fields,
    // one field per column (same name and type), every row, then enable controls and move to the
    // first row; the last two happen even when the copy fails. Not logged.
    void copyFromDataSet(const RemoteDataSet &dataSet);
    // The visible rows, in view order, as a dataset with the table's fields.
    RemoteDataSet toDataSet() const;

    // ---- Stream format (docs/memtable.md): fields and every row, in the order rows were added.
    void saveToDevice(QIODevice *device) const;
    // Reads a whole stream; a malformed, truncated or unknown-version stream raises and leaves
    // the table as it was. On success the rows replace the table's contents (not logged), like a
    // dataset copy.
    void loadFromDevice(QIODevice *device);

    // Bytes held by rows, columns, arenas, bitmaps, the natural order and the view (not the field
    // definitions).
    qsizetype memoryUsage() const;
    const MemTableWork &work() const { return m_work; }

signals:
    // Whole contents or structure changed (also sent when controls are enabled again).
    void tableReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // One row moves from one visible position to another (to = its position afterwards).
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void rowChanged(int position);
    // The order of the visible rows changes (a sort); the set of rows does not.
    void layoutAboutToBeChanged();
    void layoutChanged();
    // The current row moved, or its values or the edit state changed.
    void currentChanged();

private:
    friend class MemRow;

    enum class Change : quint8 { Inserted, Modified, Deleted };
    struct LogEntry
    {
        Change change;
        quint64 sequence;              // when the row first entered the log
        std::vector<MemCell> original; // the row before its first change (Modified, Deleted)
    };

    int fieldOf(MemFieldRef field) const;
    MemCell storedCell(quint32 slot, int field) const;
    MemCell currentCell(int field) const;
    // The current record's field reads the stored row (not the edit buffer).
    bool readsStored(int field) const;
    // The edit buffer's cell, marked as set.
    MemCell &bufferCell(int field);
    std::vector<MemCell> storedRow(quint32 slot) const;
    bool quiet() const { return m_disableCount > 0; }
    void notifyCurrent();
    void notifyReset();
    static void checkFields(const QList<MemField> &fields);
    void requireEditing() const;
    void postIfEditing();
    void resetContents(bool dropFields);
    void installColumns(const QList<MemField> &fields, std::vector<MemColumn> columns, quint32 rows);

    // A delta is checked whole (planDelta) before anything of it is carried out.
    struct DeltaPlan;
    class DeltaKeys;
    DeltaPlan planDelta(const MemTableDelta &delta) const;
    std::vector<std::vector<MemCell>> planInserts(const MemTableDelta &delta, int key, DeltaKeys &keys) const;
    void carryOutDelta(DeltaPlan &plan);

    quint32 addSlot(const std::vector<MemCell> &cells);
    // Puts a new slot into the natural order (before `before`, or at the end) and the view.
    int placeNewRow(quint32 slot, std::optional<quint32> before);
    // Re-checks a changed row against the filter and the sort; answers its new position or -1.
    // orderMayChange: a sort field changed.
    int placeChangedRow(quint32 slot, bool orderMayChange);
    void removeSlot(quint32 slot);
    bool accepts(quint32 slot) const;
    bool slotLess(quint32 a, quint32 b) const;
    // Where a row not in the view belongs in the sorted view.
    int sortedPosition(quint32 slot) const;
    void sortView();
    bool sortViewByNumber();
    bool sortViewByCaselessText();
    void renumberNatural();
    std::vector<quint32>::iterator naturalPlace(quint32 slot);
    void rebuildView(const Predicate &filter, const QList<MemSortKey> &sortKeys);
    int viewPosition(quint32 slot) const;
    void rebuildPositions() const;
    // Keeps the position map right for the rows at view positions first..last after they shifted.
    void notePositions(int first, int last);
    void setPosition(quint32 slot, qint32 position);

    void logInsert(quint32 slot);
    void logModify(quint32 slot, std::vector<MemCell> original);
    void logDelete(quint32 slot);

    QList<MemField> m_fields;
    // Looked up by a view, so that a name given as a literal costs no allocation.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(QStringView name) const { return qHash(name); }
    };
    struct NameEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_map<QString, int, NameHash, NameEqual> m_fieldByFoldedName;
    std::vector<MemColumn> m_columns;
    quint32 m_slotCount = 0;
    quint32 m_generation = 1;
    std::vector<quint32> m_natural; // live slots in the order they were added (insert() places)
    // Per slot, a number that rises along m_natural, with gaps so that insert() rarely renumbers:
    // a sort breaks ties by it in O(1), and m_natural is searched by it in O(log n).
    std::vector<quint64> m_rank;
    std::vector<quint32> m_view; // visible slots in view order
    // Per slot, its view position or -1 when hidden. A -1 is always right; a position is right when
    // the view holds the slot there, and a lookup that finds otherwise rebuilds the map.
    mutable std::vector<qint32> m_positionOfSlot;
    mutable bool m_positionsStale = true; // the map is not built
    mutable MemTableWork m_work;

    int m_bulkCount = 0;
    bool m_bulkNeedsSort = false;      // the order may have changed during the update (edit, insert, load, filter)
    std::vector<quint32> m_bulkEdited; // rows posted during the update under a filter (checked at the end)

    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    MemTableState m_state = MemTableState::Browse;
    std::vector<MemCell> m_buffer;   // the pending insert, or the fields set since edit()
    std::vector<quint8> m_bufferSet; // Edit: which fields of m_buffer are set (the others read the stored row)
    std::optional<quint32> m_insertBefore;

    Predicate m_filter;
    QList<MemSortKey> m_sortKeys;
    std::vector<int> m_sortFields;

    int m_disableCount = 0;

    bool m_tracking = false;
    quint64 m_logSequence = 0;
    std::unordered_map<quint32, LogEntry> m_log;
};

// A bulk update of a table for the life of a scope.
class MemBulkUpdate
{
public:
    explicit MemBulkUpdate(MemTable &table)
        : m_table(table)
    {
        m_table.beginBulkUpdate();
    }
    ~MemBulkUpdate() { m_table.endBulkUpdate(); }
    MemBulkUpdate(const MemBulkUpdate &) = delete;
    MemBulkUpdate &operator=(const MemBulkUpdate &) = delete;

private:
    MemTable &m_table;
};
