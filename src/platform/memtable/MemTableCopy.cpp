// Copy of a reply dataset into a table, and back: column to column, no per-cell QVariant.

#include "MemTable.h"

#include "platform/remote/RemoteValue.h"

#include <QScopeGuard>

#include <limits>

using namespace Qt::StringLiterals;

void MemTable::copyFromDataSet(const RemoteDataSet &dataSet)
{
    // Controls stay disabled for the whole copy, so no per-row signal goes out while rows are
    // replaced; the guard's enableControls() then sends a single tableReset() to bound views.
    disableControls();
    // The controls come back and the cursor goes to the first row even when the copy fails.
    const auto restore = qScopeGuard([this] {
        enableControls();
        first();
    });

    // Empty the table and drop its field definitions before anything else, as the copy rules say;
    // a copy that fails leaves an empty table, never a half-old one.
    resetContents(true);

    // Each dataset column becomes one field with the same name, type and size. defineFields
    // refuses names that clash without regard to case and unknown types, so a bad column raises
    // here and the guard still restores the controls.
    QList<MemField> fields;
    fields.reserve(dataSet.fieldCount());
    for (const RemoteField &f : dataSet.fields())
        fields.append(MemField{f.name, f.type, f.size});
    defineFields(fields);

    const qsizetype rowCount = dataSet.rowCount();
    // Rows are held in quint32 slots but counted by int positions, so the count is checked against
    // int's limit before anything is built; for example, 3,000,000,000 rows raise here.
    if (rowCount > qsizetype(std::numeric_limits<int>::max()))
        throw MemTableError(u"The dataset has too many rows (%1)"_s.arg(rowCount));
    const quint32 rows = quint32(rowCount);

    std::vector<MemColumn> columns;
    columns.reserve(size_t(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        const FieldType type = fields[c].type;
        MemColumn column(type);
        // Text and Bytes columns take two passes: first they sum every row's byte length in 64
        // bits so the arena is reserved once, then they copy, so appending never regrows it.
        if (type == FieldType::Text || type == FieldType::Bytes) {
            quint64 arena = 0;
            for (quint32 r = 0; r < rows; ++r)
                arena +=
                    quint64(type == FieldType::Text ? dataSet.textUtf8(r, c).size() : dataSet.bytesView(r, c).size());
            column.reserve(rows, arena);
        } else {
            column.reserve(rows);
        }
        switch (type) {
        // Booleans are stored as integers 1 or 0; toDataSet turns any nonzero integer back into
        // true.
        case FieldType::Boolean:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendInteger(dataSet.boolean(r, c) ? 1 : 0);
            break;
        case FieldType::Integer:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendInteger(dataSet.integer(r, c));
            break;
        case FieldType::Float:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendReal(dataSet.floatValue(r, c));
            break;
        // Currency is stored as its integer units and DateTime as milliseconds, both in the
        // integer store, and toDataSet rebuilds them with fromUnits and addDateTimeMSecs.
        case FieldType::Currency:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendInteger(dataSet.currency(r, c).units());
            break;
        case FieldType::DateTime:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendInteger(dataSet.dateTimeMSecs(r, c));
            break;
        case FieldType::Text:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendBlob(dataSet.textUtf8(r, c));
            break;
        case FieldType::Bytes:
            for (quint32 r = 0; r < rows; ++r)
                dataSet.isNull(r, c) ? column.appendNull() : column.appendBlob(dataSet.bytesView(r, c));
            break;
        case FieldType::Unknown:
            break; // refused by defineFields
        }
        columns.push_back(std::move(column));
    }
    // The finished columns and the row count are handed over whole; the copy is not written to the
    // change log.
    installColumns(fields, std::move(columns), rows);
}

// Only the visible rows are written, in view order, so a filter or sort on the table shapes the
// dataset.
RemoteDataSet MemTable::toDataSet() const
{
    QList<RemoteField> fields;
    fields.reserve(m_fields.size());
    for (const MemField &f : m_fields)
        fields.append(RemoteField{f.name, f.type, f.size});
    RemoteDataSetBuilder builder(fields);
    // A field list the builder cannot accept raises with the builder's own message before any row
    // is added.
    if (!builder.isValid())
        throw MemTableError(builder.errorString());
    builder.reserveRows(qsizetype(m_view.size()));
    // Cells go to the builder row by row, each row giving one value per column in field order; a
    // null cell becomes addNull whatever its type.
    for (quint32 slot : m_view) {
        for (const MemColumn &column : m_columns) {
            if (column.isNull(slot)) {
                builder.addNull();
                continue;
            }
            switch (column.type()) {
            case FieldType::Boolean:
                builder.addBoolean(column.integer(slot) != 0);
                break;
            case FieldType::Integer:
                builder.addInteger(column.integer(slot));
                break;
            case FieldType::Float:
                builder.addFloat(column.real(slot));
                break;
            case FieldType::Currency:
                builder.addCurrency(Currency::fromUnits(column.integer(slot)));
                break;
            case FieldType::DateTime:
                builder.addDateTimeMSecs(column.integer(slot));
                break;
            case FieldType::Text:
                builder.addTextUtf8(column.blob(slot));
                break;
            case FieldType::Bytes:
                builder.addBytes(column.blob(slot));
                break;
            // An Unknown column has no stored value to write, so every cell in it is sent as null.
            case FieldType::Unknown:
                builder.addNull();
                break;
            }
        }
    }
    return builder.finish();
}
