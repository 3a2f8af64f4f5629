/*
 * Names field types and converts Currency values, which are whole numbers of ten-thousandths.
 * fromDouble rounds and clamps a double into units, fromString parses a plain decimal into units
 * exactly, and toString prints units back as the shortest decimal.
 */
#include "RemoteTypes.h"

#include <cmath>
#include <limits>

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("unknown");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Currency:
        return QStringLiteral("currency");
    case FieldType::DateTime:
        return QStringLiteral("datetime");
    case FieldType::Text:
        return QStringLiteral("text");
    case FieldType::Bytes:
        return QStringLiteral("bytes");
    }
    // Reached only for values outside the enum.
    return QStringLiteral("unknown");
}

Currency Currency::fromDouble(double value)
{
    // For example, 1.23456 scales to 12345.6 and rounds to 12346 units. Infinities and NaN give
    // zero.
    const double scaled = std::round(value * double(Scale));
    if (!std::isfinite(scaled))
        return {};
    // Just under the qint64 maximum of about 9.223e18, so the cast below stays in range. Larger
    // magnitudes saturate.
    constexpr double limit = 9.2e18;
    if (scaled >= limit)
        return fromUnits(std::numeric_limits<qint64>::max());
    if (scaled <= -limit)
        return fromUnits(std::numeric_limits<qint64>::min());
    return fromUnits(qint64(scaled));
}

std::optional<Currency> Currency::fromString(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    quint64 whole = 0;
    qsizetype wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        // Stops before the whole part can pass the qint64 maximum divided by Scale. The exact
        // limit is checked on units below.
        if (whole > (quint64(std::numeric_limits<qint64>::max()) / Scale) / 10)
            return std::nullopt;
        whole = whole * 10 + quint64(text[i].digitValue());
    }
    quint64 fraction = 0;
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i, ++fractionDigits) {
            // A fifth decimal is refused rather than rounded.
            if (fractionDigits == 4)
                return std::nullopt;
            fraction = fraction * 10 + quint64(text[i].digitValue());
        }
    }
    // Refuses trailing characters, a bare sign and a lone ".".
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    // For example, "12.5" gives whole 12 and fraction 5, padded to 5000, so units is 125000.
    for (qsizetype d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    const quint64 units = whole * quint64(Scale) + fraction;
    if (units > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return fromUnits(negative ? -qint64(units) : qint64(units));
}

QString Currency::toString() const
{
    const bool negative = m_units < 0;
    // Unsigned magnitude, so that the smallest value does not overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString text = QString::number(magnitude / quint64(Scale));
    quint64 fraction = magnitude % quint64(Scale);
    if (fraction != 0) {
        // For example, -5 units prints whole 0 and fraction "0005", giving "-0.0005". 125000 units
        // gives "5000", trimmed to "12.5".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}
