#pragma once
// Scalar types shared by remote values, dataset fields and in-memory table fields.

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// Type of a dataset field or of an in-memory table field. The numbers are part of the wire format
// and of the table stream format: never renumber.
enum class FieldType : quint8 {
    Unknown = 0,
    Boolean = 1,
    Integer = 2,  // 64-bit signed
    Float = 3,    // IEEE double
    Currency = 4, // fixed point, 4 decimals
    DateTime = 5, // local date and time, millisecond precision
    Text = 6,     // UTF-8 on the wire
    Bytes = 7,    // byte stream (pictures, files, deltas)
};

QString fieldTypeName(FieldType type);

// A currency amount held as a whole number of ten-thousandths, so that sums never drift.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units)
    {
        Currency c;
        c.m_units = units;
        return c;
    }
    // Rounds half away from zero to the nearest ten-thousandth.
    static Currency fromDouble(double value);
    // Accepts an optional sign, digits, and at most 4 decimals after "."; no grouping, no exponent.
    static std::optional<Currency> fromString(QStringView text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    // "." as decimal point, no grouping, at most 4 decimals, no trailing zeros ("12345.5", "3", "-0.0001").
    QString toString() const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_units == b.m_units; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_units <=> b.m_units; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromUnits(a.m_units + b.m_units); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromUnits(a.m_units - b.m_units); }

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Currency)
