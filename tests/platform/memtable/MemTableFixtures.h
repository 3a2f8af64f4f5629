/*
 * Builds the five-row part table the tests start from, reads a field back down the visible rows,
 * and teaches gtest to print Qt strings, lists and variants readably in failure messages.
 * fillParts defines the fields before appending, and the tests' expected key orders assume its
 * rows exactly.
 */
#pragma once
// Shared sample tables for the in-memory table tests.

#include "platform/memtable/MemTable.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(u", "_s).toStdString() << ']';
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

inline QList<MemField> partFields()
{
    // The field order fixes the positions that value lists in fillParts and the tests fill.
    return {
        {u"DocEntry"_s, FieldType::Text, 36}, {u"PartNo"_s, FieldType::Text, 20},
        {u"Qty"_s, FieldType::Integer, 0},    {u"Price"_s, FieldType::Currency, 0},
        {u"Weight"_s, FieldType::Float, 0},   {u"Credate"_s, FieldType::DateTime, 0},
        {u"Active"_s, FieldType::Boolean, 0}, {u"Photo"_s, FieldType::Bytes, 0},
    };
}

inline QDateTime at(int day, int hour = 9)
{
    // Year, month, minutes, seconds and milliseconds are fixed, so rows differ only by day and
    // hour.
    return QDateTime(QDate(2016, 5, day), QTime(hour, 30, 15, 250));
}

// Five parts; "k3" has nulls in every field but its key.
inline void fillParts(MemTable &table)
{
    table.defineFields(partFields());
    // Prices are in units; the locate tests match k5's 10000 units with the double 1.0.
    table.appendRecord({u"k1"_s, u"B-200"_s, 5, QVariant::fromValue(Currency::fromUnits(125000)), 1.5, at(1), true,
                        QByteArray("\x01\x02", 2)});
    table.appendRecord(
        {u"k2"_s, u"a-100"_s, 12, QVariant::fromValue(Currency::fromUnits(9900)), 0.25, at(2), false, QByteArray()});
    table.appendRecord({u"k3"_s});
    table.appendRecord(
        {u"k4"_s, u"刹车片"_s, -3, QVariant::fromValue(Currency::fromUnits(-5)), 7.0, at(4), true, QByteArray("x")});
    table.appendRecord({u"k5"_s, u"A-100"_s, 12, QVariant::fromValue(Currency::fromUnits(10000)), 2.0, at(5), false,
                        QByteArray("yz")});
    table.first();
}

// The values of one field down the visible rows, as texts (cursor left on the last row).
inline QStringList column(MemTable &table, const QString &field)
{
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << table.asString(field);
    return values;
}
