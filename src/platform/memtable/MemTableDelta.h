#pragma once
// The changes of one in-memory table, as sent in a delta write. docs/memtable.md ("Table deltas")
// describes the remote value form.

#include "MemTableTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

class RemoteValue;

struct MemTableDelta
{
    struct FieldChange
    {
        QString field;
        QVariant oldValue; // invalid QVariant for null
        QVariant newValue;

        friend bool operator==(const FieldChange &, const FieldChange &) = default;
    };
    struct Modification
    {
        QVariant key; // the row's key before the change
        QList<FieldChange> changes;

        friend bool operator==(const Modification &, const Modification &) = default;
    };

    QString keyField;
    // The table's fields; every inserted row holds one value per field in this order.
    QList<MemField> fields;
    QList<QVariantList> inserted;
    QList<Modification> modified;
    QVariantList deleted; // keys

    bool isEmpty() const { return inserted.isEmpty() && modified.isEmpty() && deleted.isEmpty(); }

    // The remote value form: a record with "KeyField", "Inserted", "Modified" and "Deleted".
    RemoteValue toRemoteValue() const;
    // Reads the remote value form, checking every part; raises MemTableError saying what is wrong.
    static MemTableDelta fromRemoteValue(const RemoteValue &value);

    friend bool operator==(const MemTableDelta &, const MemTableDelta &) = default;
};
