#pragma once
// One cell outside the column store: the edit buffer, change-log snapshots and conversions.
// Internal to the table; screens use QVariant and the typed accessors.

#include "MemTableTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Boolean (0/1), Integer, Currency units and DateTime wall-clock milliseconds live in i; Float in f;
// Text (UTF-8) and Bytes in blob.
struct MemCell
{
    bool null = true;
    qint64 i = 0;
    double f = 0.0;
    QByteArray blob;

    static MemCell ofInteger(qint64 v)
    {
        MemCell c;
        c.null = false;
        c.i = v;
        return c;
    }
    static MemCell ofFloat(double v)
    {
        MemCell c;
        c.null = false;
        c.f = v;
        return c;
    }
    static MemCell ofBlob(QByteArray v)
    {
        MemCell c;
        c.null = false;
        c.blob = std::move(v);
        return c;
    }
};

// Same value for a field of this type (floats compare bit for bit, so that NaN equals itself).
bool memCellEqual(FieldType type, const MemCell &a, const MemCell &b);

namespace MemValue {

// Date-times are held as wall-clock milliseconds since 1970-01-01 00:00:00 with no time zone
// applied, the same count the wire carries.
qint64 wallClockMSecs(const QDate &date, const QTime &time);
QDateTime dateTimeFromWallClock(qint64 msecs);
bool wallClockInRange(qint64 msecs);
QString dateTimeText(qint64 msecs);

// Converts a value given by a caller to a cell of the field's type; an invalid or null QVariant and
// an empty text (for fields that are not texts) give null. Raises MemTableError naming the field
// when the value cannot be represented.
MemCell fromVariant(const MemField &field, const QVariant &value);
// The cell as its natural QVariant: invalid for null, else bool, qint64, double, Currency,
// QDateTime (local), QString or QByteArray.
QVariant toVariant(FieldType type, const MemCell &cell);

// Typed reads. A null cell reads as the type's empty value (empty text, 0, false, invalid date).
QString asString(FieldType type, const MemCell &cell);
qint64 asInteger(const MemField &field, const MemCell &cell);
double asFloat(const MemField &field, const MemCell &cell);
Currency asCurrency(const MemField &field, const MemCell &cell);
bool asBoolean(const MemField &field, const MemCell &cell);
QDateTime asDateTime(const MemField &field, const MemCell &cell);

bool isValidUtf8(QByteArrayView bytes);

} // namespace MemValue
