#pragma once
// The fake server's own tables: rows it serves to reads and changes through "UpdateData" deltas
// and through write calls. Keyed by table code ("BCPL2", ...), each with its key field.
//
// Thread-safe: handlers run on the server's thread while tests read and fill the tables from
// theirs.

#include "FakeRequest.h"
#include "platform/remote/RemoteValue.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class MemRow;
class MemTable;

// A business name whose operations read and write one table the usual way of a company record:
// "DataAction=1" an empty record (the fields only), "DataAction=2" one row by its key line,
// listAction the company's rows ("CorpGUID=" matched against companyField), deleteAction deletes
// one row by its key line.
struct FakeRecordBusiness
{
    QString tableCode;
    QString companyField;
    QString listAction;
    QString deleteAction = QStringLiteral("5");
};

class FakeTables
{
public:
    FakeTables();
    ~FakeTables();
    FakeTables(const FakeTables &) = delete;
    FakeTables &operator=(const FakeTables &) = delete;

    // Defines a table (an existing one is replaced, rows and all).
    void define(const QString &tableCode, const QString &keyField, const QList<RemoteField> &fields);
    bool contains(const QString &tableCode) const;
    QString keyField(const QString &tableCode) const;
    // Adds a row, one value per field in field order; false when a value does not fit its field.
    bool addRow(const QString &tableCode, const QVariantList &values);
    // A field the server fills with the time of the insert when an inserted row leaves it null.
    void setInsertTimeField(const QString &tableCode, const QString &field);

    // Every row (no field given) or the rows whose field reads as this text; an unknown table or
    // field gives an empty dataset without fields.
    RemoteDataSet rows(const QString &tableCode, const QString &field = QString(),
                       const QString &text = QString()) const;
    // The table's fields without rows.
    RemoteDataSet fieldsOnly(const QString &tableCode) const;
    int rowCount(const QString &tableCode) const;
    // The value of one field of the row with this key; invalid when there is no such row.
    QVariant value(const QString &tableCode, const QString &key, const QString &field) const;
    // The rows for which the predicate holds, in table order (the predicate sees each row's fields
    // by name without regard to case).
    RemoteDataSet rowsWhere(const QString &tableCode, const std::function<bool(const MemRow &row)> &predicate) const;
    // Sets one field of the row with this key; false when there is no such row or field, or the
    // value does not fit.
    bool setValue(const QString &tableCode, const QString &key, const QString &field, const QVariant &value);
    // Deletes the row with this key; false when there is none.
    bool deleteRow(const QString &tableCode, const QString &key);

    // Applies the deltas of one "UpdateData" call, every table or none: answers a record with
    // "Result" true, or a refusal whose "Message" says what was wrong (unknown table, key field
    // that is not the table's, malformed delta, missing or duplicate key, unknown field, value
    // that does not fit, a modified row that no longer holds the old values the delta names).
    RemoteValue applyUpdateData(const FakeRequest &request);

    // A handler serving a record business from these tables (see FakeRecordBusiness). The
    // handler keeps the tables alive.
    static FakeHandler recordBusiness(const std::shared_ptr<FakeTables> &tables, const FakeRecordBusiness &business);
    // A handler for "UpdateData" that applies the call to these tables.
    static FakeHandler updateData(const std::shared_ptr<FakeTables> &tables);

private:
    struct Table;
    Table *find(const QString &tableCode) const;
    static RemoteDataSet select(const Table &table, int field, const QString &text, bool none);

    mutable QMutex m_lock;
    QHash<QString, std::shared_ptr<Table>> m_tables; // by case-folded table code
};
