// Table deltas: their remote value form and their application to a table.

#include "MemTableDelta.h"
#include "MemTable.h"

#include "platform/remote/RemoteValue.h"

#include <QSet>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Names of the four parts of the delta record and of the three parts of each modification entry;
// toRemoteValue writes them and fromRemoteValue reads them.
const QString KeyFieldPart = u"KeyField"_s;
const QString InsertedPart = u"Inserted"_s;
const QString ModifiedPart = u"Modified"_s;
const QString DeletedPart = u"Deleted"_s;
const QString KeyPart = u"Key"_s;
const QString OldPart = u"Old"_s;
const QString NewPart = u"New"_s;

// Every parse failure in fromRemoteValue ends here, so each message starts with "Invalid table
// delta: ". Being noreturn, callers can use it as an exit with no return after it.
[[noreturn]] void bad(const QString &what)
{
    throw MemTableError(u"Invalid table delta: "_s + what);
}

// The delta holds null as an invalid QVariant, so a null remote value maps to an empty QVariant.
// Records, arrays and other non-scalar values are refused, and where names the spot in the
// message, for example "modification 2 key".
QVariant scalarOf(const RemoteValue &value, const QString &where)
{
    if (value.isNull())
        return {};
    if (!value.isScalar())
        bad(u"%1 is a %2, not a field value"_s.arg(where, remoteValueTypeName(value.type())));
    return value.toVariant();
}

// Two keys are the same row when their stored cells are the same bytes.
QByteArray keyBytes(FieldType type, const MemCell &cell)
{
    // Text and bytes compare by their stored blob; every other type compares by the 8 raw bytes of
    // its double or integer. So two floats are one key only when they are bit-identical: 0.0 and
    // -0.0 are two keys.
    if (type == FieldType::Text || type == FieldType::Bytes)
        return cell.blob;
    // Uninitialized is enough because one memcpy below always fills all 8 bytes.
    QByteArray bytes(8, Qt::Uninitialized);
    if (type == FieldType::Float)
        std::memcpy(bytes.data(), &cell.f, 8);
    else
        std::memcpy(bytes.data(), &cell.i, 8);
    return bytes;
}

} // namespace

// Builds one record: KeyField as text, Inserted as a dataset built from fields and the inserted
// rows, Modified as an array of Key/Old/New records, and Deleted as an array of keys. It throws
// MemTableError when the builder rejects the field list or a row, so it never returns a partial
// value.
RemoteValue MemTableDelta::toRemoteValue() const
{
    RemoteRecord record;
    record.insert(KeyFieldPart, RemoteValue(keyField));

    QList<RemoteField> remoteFields;
    remoteFields.reserve(fields.size());
    for (const MemField &f : fields)
        remoteFields.append(RemoteField{f.name, f.type, f.size});
    RemoteDataSetBuilder builder(remoteFields);
    if (!builder.isValid())
        throw MemTableError(u"Cannot send the delta's fields: "_s + builder.errorString());
    builder.reserveRows(inserted.size());
    for (const QVariantList &row : inserted) {
        if (!builder.appendRow(row))
            throw MemTableError(u"Cannot send an inserted row of the delta: a value does not fit its field"_s);
    }
    record.insert(InsertedPart, RemoteValue(builder.finish()));

    RemoteArray modifications;
    modifications.reserve(modified.size());
    for (const Modification &m : modified) {
        // Old and New get the same names in the same order, which meets fromRemoteValue's rule
        // that both records are the same size and that each New name is also in Old.
        RemoteRecord oldValues;
        RemoteRecord newValues;
        for (const FieldChange &change : m.changes) {
            oldValues.insert(change.field, RemoteValue::fromVariant(change.oldValue));
            newValues.insert(change.field, RemoteValue::fromVariant(change.newValue));
        }
        RemoteRecord entry;
        entry.insert(KeyPart, RemoteValue::fromVariant(m.key));
        entry.insert(OldPart, RemoteValue(oldValues));
        entry.insert(NewPart, RemoteValue(newValues));
        modifications.append(RemoteValue(entry));
    }
    record.insert(ModifiedPart, RemoteValue(modifications));

    RemoteArray keys;
    keys.reserve(deleted.size());
    for (const QVariant &key : deleted)
        keys.append(RemoteValue::fromVariant(key));
    record.insert(DeletedPart, RemoteValue(keys));
    return RemoteValue(record);
}

// Checks the whole shape and throws on the first problem it finds. Only KeyField is required; a
// missing Inserted, Modified or Deleted part leaves that list empty.
MemTableDelta MemTableDelta::fromRemoteValue(const RemoteValue &value)
{
    if (!value.isRecord())
        bad(u"a %1 instead of a record"_s.arg(remoteValueTypeName(value.type())));
    const RemoteRecord record = value.toRecord();
    // The unknown-part check compares case-insensitively, so a part spelled "inserted" passes this
    // loop.
    for (const QString &name : record.names()) {
        if (name.compare(KeyFieldPart, Qt::CaseInsensitive) != 0 && name.compare(InsertedPart, Qt::CaseInsensitive) != 0
            && name.compare(ModifiedPart, Qt::CaseInsensitive) != 0
            && name.compare(DeletedPart, Qt::CaseInsensitive) != 0)
            bad(u"unknown part '%1'"_s.arg(name));
    }

    MemTableDelta d;
    const RemoteValue key = record.value(KeyFieldPart);
    // KeyField must be text that is not blank after trimming, but the untrimmed text is what gets
    // stored.
    if (!key.isText() || key.toText().trimmed().isEmpty())
        bad(u"\"KeyField\" must be a field name"_s);
    d.keyField = key.toText();

    if (record.contains(InsertedPart)) {
        const RemoteValue inserted = record.value(InsertedPart);
        if (!inserted.isDataSet())
            bad(u"\"Inserted\" must be a dataset"_s);
        const RemoteDataSet rows = inserted.toDataSet();
        // The field list is taken from the dataset even when it holds no rows.
        for (const RemoteField &f : rows.fields())
            d.fields.append(MemField{f.name, f.type, f.size});
        // The key field is required only when there are rows, so an empty Inserted dataset without
        // the key field is accepted.
        if (rows.rowCount() > 0 && rows.fieldIndex(d.keyField) < 0)
            bad(u"the inserted rows have no key field '%1'"_s.arg(d.keyField));
        d.inserted.reserve(rows.rowCount());
        // Each row is copied cell by cell in dataset field order, which matches the order of
        // d.fields.
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            QVariantList cells;
            cells.reserve(rows.fieldCount());
            for (int c = 0; c < rows.fieldCount(); ++c)
                cells.append(rows.cell(r, c));
            d.inserted.append(cells);
        }
    }

    if (record.contains(ModifiedPart)) {
        const RemoteValue modified = record.value(ModifiedPart);
        if (!modified.isArray())
            bad(u"\"Modified\" must be an array"_s);
        const RemoteArray entries = modified.toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Messages count entries from 1, so the first entry is "modification 1".
            const QString where = u"modification %1"_s.arg(i + 1);
            if (!entries[i].isRecord())
                bad(where + u" is not a record"_s);
            const RemoteRecord entry = entries[i].toRecord();
            // A size of 3 together with all three names rules out any extra part.
            if (entry.size() != 3 || !entry.contains(KeyPart) || !entry.contains(OldPart) || !entry.contains(NewPart))
                bad(where + u" must hold exactly \"Key\", \"Old\" and \"New\""_s);
            Modification m;
            m.key = scalarOf(entry.value(KeyPart), where + u" key"_s);
            // scalarOf turns a null key into an invalid QVariant, so a null key is refused here.
            if (!m.key.isValid())
                bad(where + u" has no key"_s);
            const RemoteValue oldValue = entry.value(OldPart);
            const RemoteValue newValue = entry.value(NewPart);
            if (!oldValue.isRecord() || !newValue.isRecord())
                bad(where + u": \"Old\" and \"New\" must be records"_s);
            const RemoteRecord oldValues = oldValue.toRecord();
            const RemoteRecord newValues = newValue.toRecord();
            // At least one field must change. Equal sizes, plus each New name found in Old, mean
            // both records name the same set of fields.
            if (newValues.isEmpty() || oldValues.size() != newValues.size())
                bad(where + u": \"Old\" and \"New\" must name the same fields"_s);
            // Changes follow New's order. Each old value is looked up by name, so Old may list its
            // fields in a different order.
            for (qsizetype f = 0; f < newValues.size(); ++f) {
                const QString &name = newValues.nameAt(f);
                if (!oldValues.contains(name))
                    bad(where + u": field '%1' has no old value"_s.arg(name));
                m.changes.append(FieldChange{name,
                                             scalarOf(oldValues.value(name), where + u" field '"_s + name + u'\''),
                                             scalarOf(newValues.valueAt(f), where + u" field '"_s + name + u'\'')});
            }
            d.modified.append(m);
        }
    }

    if (record.contains(DeletedPart)) {
        const RemoteValue deleted = record.value(DeletedPart);
        if (!deleted.isArray())
            bad(u"\"Deleted\" must be an array"_s);
        const RemoteArray keys = deleted.toArray();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Deleted keys must be non-null scalars; the 1-based index names the bad one.
            const QVariant k = scalarOf(keys[i], u"deleted key %1"_s.arg(i + 1));
            if (!k.isValid())
                bad(u"deleted key %1 is null"_s.arg(i + 1));
            d.deleted.append(k);
        }
    }
    return d;
}

// The table's rows by key, as the delta's own key changes leave them while it is checked.
class MemTable::DeltaKeys
{
public:
    // m_field is a reference, so the MemField passed in must outlive this object; planDelta passes
    // an element of m_fields.
    explicit DeltaKeys(const MemField &keyField)
        : m_field(keyField)
    {
    }

    // Rows with a null key are skipped, so a delta can never name them. A key seen a second time
    // goes into m_notUnique, while m_rowOfKey keeps the first slot.
    void addStored(const MemCell &cell, quint32 slot)
    {
        if (cell.null)
            return;
        const QByteArray bytes = keyBytes(m_field.type, cell);
        if (m_rowOfKey.contains(bytes))
            m_notUnique.insert(bytes);
        else
            m_rowOfKey.insert(bytes, slot);
    }

    // The delta's value is converted through the key field into the stored cell form, so it
    // compares byte for byte with stored keys. A value that converts to null throws.
    QByteArray keyOf(const QVariant &value) const
    {
        const MemCell cell = MemValue::fromVariant(m_field, value);
        if (cell.null)
            throw MemTableError(u"Delta row without a value in key field '%1'"_s.arg(m_field.name));
        return keyBytes(m_field.type, cell);
    }

    // The row a delta entry names: its key bytes and slot.
    std::pair<QByteArray, quint32> existingRow(const QVariant &value) const
    {
        // Throws when the key is shared by several stored rows or when no row has it, which
        // includes a key that an earlier delete or key change removed.
        const QByteArray bytes = keyOf(value);
        if (m_notUnique.contains(bytes))
            throw MemTableError(
                u"Key '%1' of field '%2' is not unique in the table"_s.arg(value.toString(), m_field.name));
        const auto it = m_rowOfKey.constFind(bytes);
        if (it == m_rowOfKey.constEnd())
            throw MemTableError(u"No row with key '%1' in field '%2'"_s.arg(value.toString(), m_field.name));
        return {bytes, it.value()};
    }

    // A key counts as taken if it is in either m_rowOfKey or m_notUnique. planDelta calls this
    // before a key change, and planInserts calls it before each insert.
    void requireFree(const QByteArray &bytes, const QVariant &value) const
    {
        if (m_rowOfKey.contains(bytes) || m_notUnique.contains(bytes))
            throw MemTableError(u"Key '%1' of field '%2' already exists"_s.arg(value.toString(), m_field.name));
    }

    // This only drops the key from m_rowOfKey; a key in m_notUnique stays blocked.
    void remove(const QByteArray &bytes) { m_rowOfKey.remove(bytes); }
    void insert(const QByteArray &bytes, quint32 slot) { m_rowOfKey.insert(bytes, slot); }

private:
    const MemField &m_field;
    // Maps key bytes to the slot of the row holding them at this point of the check. Keys of
    // planned inserts map to quint32(-1) because those rows have no slot yet.
    QHash<QByteArray, quint32> m_rowOfKey;
    // Keys held by more than one stored row; these can be neither addressed nor reused.
    QSet<QByteArray> m_notUnique;
};

// What a checked delta does to the table.
struct MemTable::DeltaPlan
{
    // The changed cells of one existing row, as (field index, new cell) pairs in the delta's
    // order.
    struct Update
    {
        quint32 slot;
        std::vector<std::pair<int, MemCell>> cells;
    };
    // Slots to remove, in the delta's order.
    std::vector<quint32> deletes;
    std::vector<Update> updates;
    // Complete rows with one cell per table column. Columns not among the delta's fields keep a
    // default MemCell.
    std::vector<std::vector<MemCell>> inserts;
};

// Only runs in the Browse state. Because planDelta throws before anything is touched, a failing
// delta leaves the table exactly as it was.
void MemTable::applyDelta(const MemTableDelta &delta)
{
    if (m_state != MemTableState::Browse)
        throw MemTableError(u"Cannot apply a delta while the table is being edited"_s);
    // Check everything first; only a delta that passes changes the table.
    DeltaPlan plan = planDelta(delta);
    carryOutDelta(plan);
}

// First indexes the key of every slot in m_natural. It then walks deletes, then modifications,
// then inserts, updating that index as each step would, so later entries see the earlier ones. For
// example, deleting key 5 and then inserting key 5 passes, but modifying key 5 after deleting it
// throws "No row with key".
MemTable::DeltaPlan MemTable::planDelta(const MemTableDelta &delta) const
{
    const int key = fieldIndex(delta.keyField);
    const MemField &keyField = m_fields[key];
    DeltaKeys keys(keyField);
    for (quint32 slot : m_natural)
        keys.addStored(storedCell(slot, key), slot);

    // Following the key changes the delta itself makes.
    DeltaPlan plan;
    for (const QVariant &k : delta.deleted) {
        const auto [bytes, slot] = keys.existingRow(k);
        plan.deletes.push_back(slot);
        keys.remove(bytes);
    }
    for (const MemTableDelta::Modification &m : delta.modified) {
        // bytes follows the row's current key, so a second change to the key field in the same
        // modification is compared against the result of the first.
        auto [bytes, slot] = keys.existingRow(m.key);
        DeltaPlan::Update update{slot, {}};
        for (const MemTableDelta::FieldChange &change : m.changes) {
            const int f = fieldIndex(change.field);
            MemCell cell = MemValue::fromVariant(m_fields[f], change.newValue);
            if (f == key) {
                const QByteArray newBytes = keys.keyOf(change.newValue);
                // Setting the key to its current value needs no free check and leaves the index
                // unchanged.
                if (newBytes != bytes) {
                    keys.requireFree(newBytes, change.newValue);
                    keys.remove(bytes);
                    keys.insert(newBytes, slot);
                    bytes = newBytes;
                }
            }
            update.cells.emplace_back(f, std::move(cell));
        }
        plan.updates.push_back(std::move(update));
    }
    // Inserts are planned last, so they can reuse keys freed by deletes and key changes.
    plan.inserts = planInserts(delta, key, keys);
    return plan;
}

// Maps each delta field to its table column by name. keyColumn is the key's position among the
// delta fields, or fields.size() when the key is absent. For example, with table fields Id, Name
// and delta fields Name, Id, insertField is {1, 0} and keyColumn is 1.
std::vector<std::vector<MemCell>> MemTable::planInserts(const MemTableDelta &delta, int key, DeltaKeys &keys) const
{
    std::vector<int> insertField;
    for (const MemField &f : delta.fields)
        insertField.push_back(fieldIndex(f.name));
    const int keyColumn = int(std::find(insertField.begin(), insertField.end(), key) - insertField.begin());
    std::vector<std::vector<MemCell>> inserts;
    for (const QVariantList &values : delta.inserted) {
        if (values.size() != delta.fields.size())
            throw MemTableError(
                u"An inserted row has %1 values for %2 fields"_s.arg(values.size()).arg(delta.fields.size()));
        // Row sizes already equal the field count here, so this fails exactly when the delta's
        // fields leave out the key field.
        if (keyColumn >= values.size())
            throw MemTableError(u"Delta row without a value in key field '%1'"_s.arg(m_fields[key].name));
        std::vector<MemCell> cells(m_columns.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            cells[size_t(insertField[size_t(i)])] = MemValue::fromVariant(m_fields[insertField[size_t(i)]], values[i]);
        const QByteArray bytes = keys.keyOf(values[keyColumn]);
        keys.requireFree(bytes, values[keyColumn]);
        // The placeholder slot only marks the key as taken, so a later insert with the same key
        // fails.
        keys.insert(bytes, quint32(-1));
        inserts.push_back(std::move(cells));
    }
    return inserts;
}

// Remembers the current row's bookmark and position, then applies deletes, updates and inserts in
// the order they were planned. The bulk-update scope ends before the current row is restored.
void MemTable::carryOutDelta(DeltaPlan &plan)
{
    const MemBookmark keep = bookmark();
    const int keepPosition = m_current;
    {
        // Rows find their place in the sort once, at the end, however many the delta changes.
        MemBulkUpdate bulk(*this);
        for (quint32 slot : plan.deletes) {
            logDelete(slot);
            removeSlot(slot);
        }
        for (DeltaPlan::Update &update : plan.updates) {
            // The row is copied before its cells change, so logModify receives the old values.
            std::vector<MemCell> original = storedRow(update.slot);
            for (auto &[f, cell] : update.cells)
                m_columns[size_t(f)].setCell(update.slot, cell);
            logModify(update.slot, std::move(original));
            placeChangedRow(update.slot, true);
        }
        for (const std::vector<MemCell> &cells : plan.inserts) {
            const quint32 slot = addSlot(cells);
            if (m_tracking)
                logInsert(slot);
            placeNewRow(slot, std::nullopt);
        }
    }
    // The bookmarked row stays current if it survived. Otherwise the old position is clamped: with
    // the current row at position 7 deleted and 5 rows left, the current row becomes 4. An empty
    // view gives -1 and sets both m_bof and m_eof.
    const int position = positionOf(keep);
    if (position >= 0)
        m_current = position;
    else if (m_view.empty())
        m_current = -1;
    else
        m_current = std::clamp(keepPosition, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    notifyCurrent();
}
