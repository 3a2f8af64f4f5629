/*
 * Holds the fake server's tables as MemTables keyed by case-folded code, each with its key field
 * and insert-time fields, all guarded by one mutex. The readers and writers used by tests lock,
 * look the table up with find() and work on its rows. applyUpdateData() applies a whole
 * "UpdateData" call to scratch copies and copies them back only when every delta succeeded.
 * recordBusiness() and updateData() wrap these methods into handlers that share ownership of the
 * tables.
 */
#include "FakeTables.h"

#include "platform/memtable/MemCell.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/MemTableDelta.h"

#include <QDateTime>
#include <QMutexLocker>

#include <map>

using namespace Qt::StringLiterals;

// rows holds the table's records; insertTimeFields lists the fields filled with the insert time
// when a delta's inserted row leaves them null.
struct FakeTables::Table
{
    QString keyField;
    std::unique_ptr<MemTable> rows;
    QStringList insertTimeFields;
};

namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// Linear scan for the first row whose key field, read as text, equals key; -1 when there is none.
// Null keys never match.
int positionOfKey(const MemTable &table, int keyField, const QString &key)
{
    for (int i = 0; i < table.recordCount(); ++i) {
        const MemRow row = table.row(i);
        if (!row.isNull(keyField) && row.asString(keyField) == key)
            return i;
    }
    return -1;
}

// A "Params" value whose key is spelt any way (the server knows its keys without regard to case).
QString paramsValue(const FakeRequest &request, const QString &key)
{
    // Compares each stored key with key without regard to case, one by one, so any spelling of key
    // finds its value.
    for (auto it = request.paramsMap.cbegin(); it != request.paramsMap.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}

// Every modified row must hold the old values the delta names: a delta made from rows that changed
// meanwhile (another user's save) would otherwise overwrite that change unseen.
void checkOldValues(const MemTable &table, const QString &keyField, const MemTableDelta &delta)
{
    if (delta.modified.isEmpty())
        return;
    // Index of the current rows by key text; a key seen twice keeps its last row.
    const int key = table.fieldIndex(keyField);
    const MemField &keyDef = table.fields().at(key);
    QHash<QString, int> rowOfKey;
    rowOfKey.reserve(table.recordCount());
    for (int i = 0; i < table.recordCount(); ++i) {
        const MemRow row = table.row(i);
        if (!row.isNull(key))
            rowOfKey.insert(row.asString(key), i);
    }
    for (const MemTableDelta::Modification &m : delta.modified) {
        // The delta's key is converted through the key field's type, so its text compares with the
        // asString form of the stored keys.
        const QString keyText = MemValue::asString(keyDef.type, MemValue::fromVariant(keyDef, m.key));
        const auto found = rowOfKey.constFind(keyText);
        if (found == rowOfKey.cend())
            continue; // applyDelta names the missing row
        const MemRow row = table.row(found.value());
        for (const MemTableDelta::FieldChange &change : m.changes) {
            const int f = table.fieldIndex(change.field);
            const MemField &field = table.fields().at(f);
            // The held value and the delta's old value both pass through fromVariant with this
            // field, so they are compared as cells of the same type.
            const MemCell held = MemValue::fromVariant(field, row.value(f));
            if (!memCellEqual(field.type, held, MemValue::fromVariant(field, change.oldValue)))
                throw MemTableError(
                    u"row '%1' changed meanwhile: '%2' no longer holds the old value"_s.arg(keyText, field.name));
        }
    }
}

std::unique_ptr<MemTable> copyOf(const MemTable &table)
{
    auto copy = std::make_unique<MemTable>();
    // Builds a separate MemTable from the original's dataset form.
    copy->copyFromDataSet(table.toDataSet());
    return copy;
}

} // namespace

FakeTables::FakeTables() = default;
FakeTables::~FakeTables() = default;

// Callers hold m_lock; the code is folded the same way as in define().
FakeTables::Table *FakeTables::find(const QString &tableCode) const
{
    const auto it = m_tables.constFind(folded(tableCode));
    return it == m_tables.cend() ? nullptr : it->get();
}

void FakeTables::define(const QString &tableCode, const QString &keyField, const QList<RemoteField> &fields)
{
    auto table = std::make_shared<Table>();
    table->keyField = keyField;
    table->rows = std::make_unique<MemTable>();
    // The fields come from an empty dataset of the given fields, so the new table starts without
    // rows.
    table->rows->copyFromDataSet(RemoteDataSet(fields));
    table->rows->fieldIndex(keyField); // raises for a key that is not a field
    // The table is built before the lock is taken; the insert replaces any table under the same
    // folded code.
    QMutexLocker lock(&m_lock);
    m_tables.insert(folded(tableCode), table);
}

bool FakeTables::contains(const QString &tableCode) const
{
    QMutexLocker lock(&m_lock);
    return find(tableCode) != nullptr;
}

QString FakeTables::keyField(const QString &tableCode) const
{
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    return table ? table->keyField : QString();
}

bool FakeTables::addRow(const QString &tableCode, const QVariantList &values)
{
    QMutexLocker lock(&m_lock);
    Table *table = find(tableCode);
    if (!table)
        return false;
    try {
        // When a value does not fit, cancel() undoes the unfinished append before false is
        // returned.
        table->rows->appendRecord(values);
    } catch (const MemTableError &) {
        table->rows->cancel();
        return false;
    }
    return true;
}

void FakeTables::setInsertTimeField(const QString &tableCode, const QString &field)
{
    QMutexLocker lock(&m_lock);
    // Fields are appended, so a table can have several; an unknown table is ignored.
    if (Table *table = find(tableCode))
        table->insertTimeFields.append(field);
}

// Builds a dataset with all the table's fields. With none set it has no rows, field -1 takes every
// row, and any other field keeps only the rows where that field reads as text.
RemoteDataSet FakeTables::select(const Table &table, int field, const QString &text, bool none)
{
    const MemTable &rows = *table.rows;
    QList<RemoteField> fields;
    for (const MemField &f : rows.fields())
        fields.append(RemoteField{f.name, f.type, f.size});
    RemoteDataSetBuilder builder(fields);
    if (!none) {
        for (int i = 0; i < rows.recordCount(); ++i) {
            const MemRow row = rows.row(i);
            if (field >= 0 && row.asString(field) != text)
                continue;
            QVariantList cells;
            for (int f = 0; f < rows.fieldCount(); ++f)
                cells.append(row.value(f));
            builder.appendRow(cells);
        }
    }
    return builder.finish();
}

RemoteDataSet FakeTables::rows(const QString &tableCode, const QString &field, const QString &text) const
{
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    if (!table)
        return RemoteDataSet();
    int position = -1;
    if (!field.isEmpty()) {
        // An unknown field name gives an empty dataset without fields rather than every row.
        position = table->rows->findField(field);
        if (position < 0)
            return RemoteDataSet();
    }
    return select(*table, position, text, false);
}

RemoteDataSet FakeTables::fieldsOnly(const QString &tableCode) const
{
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    return table ? select(*table, -1, QString(), true) : RemoteDataSet();
}

int FakeTables::rowCount(const QString &tableCode) const
{
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    return table ? table->rows->recordCount() : 0;
}

QVariant FakeTables::value(const QString &tableCode, const QString &key, const QString &field) const
{
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    if (!table)
        return QVariant();
    const MemTable &rows = *table->rows;
    // fieldIndex raises for an unknown field while findField returns -1; define() has already
    // checked that the key field exists.
    const int position = positionOfKey(rows, rows.fieldIndex(table->keyField), key);
    const int column = rows.findField(field);
    if (position < 0 || column < 0)
        return QVariant();
    return rows.row(position).value(column);
}

RemoteDataSet FakeTables::rowsWhere(const QString &tableCode,
                                    const std::function<bool(const MemRow &row)> &predicate) const
{
    // Works like select() but tests a predicate instead of a field match. The predicate runs while
    // the non-recursive m_lock is held, so it must not call back into these tables.
    QMutexLocker lock(&m_lock);
    const Table *table = find(tableCode);
    if (!table)
        return RemoteDataSet();
    const MemTable &rows = *table->rows;
    QList<RemoteField> fields;
    for (const MemField &f : rows.fields())
        fields.append(RemoteField{f.name, f.type, f.size});
    RemoteDataSetBuilder builder(fields);
    for (int i = 0; i < rows.recordCount(); ++i) {
        const MemRow row = rows.row(i);
        if (!predicate(row))
            continue;
        QVariantList cells;
        for (int f = 0; f < rows.fieldCount(); ++f)
            cells.append(row.value(f));
        builder.appendRow(cells);
    }
    return builder.finish();
}

bool FakeTables::setValue(const QString &tableCode, const QString &key, const QString &field, const QVariant &value)
{
    QMutexLocker lock(&m_lock);
    Table *table = find(tableCode);
    // An empty key is refused before any search.
    if (!table || key.isEmpty())
        return false;
    MemTable &rows = *table->rows;
    const int position = positionOfKey(rows, rows.fieldIndex(table->keyField), key);
    if (position < 0 || rows.findField(field) < 0)
        return false;
    // setRecNo counts from 1, positionOfKey from 0.
    rows.setRecNo(position + 1);
    try {
        rows.edit();
        rows.setValue(field, value);
        rows.post();
    } catch (const std::exception &) {
        rows.cancel();
        return false;
    }
    return true;
}

bool FakeTables::deleteRow(const QString &tableCode, const QString &key)
{
    QMutexLocker lock(&m_lock);
    Table *table = find(tableCode);
    if (!table || key.isEmpty())
        return false;
    MemTable &rows = *table->rows;
    const int position = positionOfKey(rows, rows.fieldIndex(table->keyField), key);
    if (position < 0)
        return false;
    rows.setRecNo(position + 1);
    rows.deleteRecord();
    return true;
}

RemoteValue FakeTables::applyUpdateData(const FakeRequest &request)
{
    bool countOk = false;
    // UpdateCount is the number of deltas. Delta i is described by TableName<i>, KeyField<i> and
    // Delta<i>, counting from 0, so a count of 2 reads TableName0 and TableName1.
    const qint64 count = request.params.value(u"UpdateCount").toInteger(&countOk);
    if (!countOk || count < 1)
        return FakeReplies::refusal(u"\"UpdateCount\" must be a positive number"_s);

    QMutexLocker lock(&m_lock);
    // Every delta is applied to a scratch copy first; the tables change only when all applied.
    std::map<QString, std::unique_ptr<MemTable>> scratch;
    // Each refusal returns before the copy-back, so the real tables stay as they were.
    for (qint64 i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        const QString code = request.params.value(QString(u"TableName"_s + n)).asText();
        const QString keyField = request.params.value(QString(u"KeyField"_s + n)).asText();
        const Table *table = find(code);
        if (!table)
            return FakeReplies::refusal(u"Delta%1: unknown table '%2'"_s.arg(n, code));
        if (keyField.compare(table->keyField, Qt::CaseInsensitive) != 0)
            return FakeReplies::refusal(
                u"Delta%1: the key field of %2 is '%3', not '%4'"_s.arg(n, code, table->keyField, keyField));
        try {
            const MemTableDelta delta = MemTableDelta::fromRemoteValue(request.params.value(QString(u"Delta"_s + n)));
            if (delta.keyField.compare(table->keyField, Qt::CaseInsensitive) != 0)
                return FakeReplies::refusal(
                    u"Delta%1: rows keyed by '%2' instead of '%3'"_s.arg(n, delta.keyField, table->keyField));
            // Deltas on the same table share one scratch copy, so a later delta sees the rows an
            // earlier one changed.
            std::unique_ptr<MemTable> &copy = scratch[folded(code)];
            if (!copy)
                copy = copyOf(*table->rows);
            // Old values are checked against the copy, which already holds the earlier deltas of
            // this call.
            checkOldValues(*copy, table->keyField, delta);
            copy->applyDelta(delta);

            // Position of the key among the delta's fields, needed to find each inserted row
            // again; -1 skips the insert-time step.
            const int deltaKey = [&] {
                for (int f = 0; f < delta.fields.size(); ++f) {
                    if (delta.fields[f].name.compare(delta.keyField, Qt::CaseInsensitive) == 0)
                        return f;
                }
                return -1;
            }();
            // One time is used for every inserted row of this delta.
            const QDateTime now = QDateTime::currentDateTime();
            for (const QVariantList &row : delta.inserted) {
                // Without a key position or any insert-time field there is nothing to fill, so the
                // loop ends at once.
                if (deltaKey < 0 || table->insertTimeFields.isEmpty())
                    break;
                // locate moves the copy's current record to the inserted row; a row that cannot be
                // found is skipped.
                if (!copy->locate(table->keyField, row.value(deltaKey)))
                    continue;
                copy->edit();
                for (const QString &field : table->insertTimeFields) {
                    // Only fields the insert left null get the time; values the client sent stay.
                    if (copy->isNull(field))
                        copy->setValue(field, now);
                }
                copy->post();
            }
        } catch (const MemTableError &error) {
            return FakeReplies::refusal(u"Delta%1: %2"_s.arg(n, error.message()));
        }
    }
    // Reached only when every delta applied: each touched table takes the rows of its copy, and
    // untouched tables are left alone.
    for (auto &[code, copy] : scratch)
        m_tables.value(code)->rows->copyFromDataSet(copy->toDataSet());
    return FakeReplies::result(true);
}

FakeHandler FakeTables::recordBusiness(const std::shared_ptr<FakeTables> &tables, const FakeRecordBusiness &business)
{
    // The lambda holds copies of the shared pointer and of the business, so it outlives the
    // caller's objects.
    return [tables, business](const FakeRequest &request) -> RemoteValue {
        // The action is read from "Params" under any spelling of DataAction; a table that is not
        // defined answers Result false.
        const QString action = paramsValue(request, u"DataAction"_s);
        const QString keyField = tables->keyField(business.tableCode);
        if (keyField.isEmpty())
            return FakeReplies::result(false);
        // Actions 1 and 2 are fixed. The list and delete actions apply only when they are set, and
        // any other action answers Result false.
        if (action == u"1")
            return FakeReplies::dataSets({tables->fieldsOnly(business.tableCode)});
        // The key value is looked up in "Params" under the name of the table's key field.
        if (action == u"2")
            return FakeReplies::dataSets({tables->rows(business.tableCode, keyField, paramsValue(request, keyField))});
        if (!business.listAction.isEmpty() && action == business.listAction)
            return FakeReplies::dataSets(
                {tables->rows(business.tableCode, business.companyField, paramsValue(request, u"CorpGUID"_s))});
        // Delete answers Result true or false, according to whether deleteRow found the row.
        if (!business.deleteAction.isEmpty() && action == business.deleteAction)
            return FakeReplies::result(tables->deleteRow(business.tableCode, paramsValue(request, keyField)));
        return FakeReplies::result(false);
    };
}

// The handler copies the shared pointer, so the tables live as long as the handler does.
FakeHandler FakeTables::updateData(const std::shared_ptr<FakeTables> &tables)
{
    return [tables](const FakeRequest &request) { return tables->applyUpdateData(request); };
}
