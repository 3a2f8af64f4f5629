/*
 * Converts single values between a caller's QVariant, the table's MemCell (an integer, a double or
 * a byte blob, plus a null flag) and the typed reads. fromVariant unwraps a RemoteValue and turns
 * an invalid, null or blank-text value into a null cell. It then dispatches on the field type to
 * one conversion that answers a cell or nothing, and nothing becomes a MemTableError naming the
 * field. toVariant and the as* readers interpret whichever member the field type selects, and an
 * unparseable text raises an error. Date-times are wall-clock milliseconds counted from Julian day
 * numbers, with no time zone applied.
 */
#include "MemCell.h"

#include "platform/remote/RemoteValue.h"

#include <QDate>
#include <QMetaType>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

// The UTF-8 form is built once here from the same message, so the two always agree.
MemTableError::MemTableError(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

// A null cell equals only another null cell, whatever the members hold. Otherwise the field type
// picks the one member that carries the value, and the other members are ignored.
bool memCellEqual(FieldType type, const MemCell &a, const MemCell &b)
{
    if (a.null || b.null)
        return a.null == b.null;
    switch (type) {
    case FieldType::Float:
        // Bit for bit: 0.0 and -0.0 differ, and two NaNs are equal only when their bits match.
        return std::memcmp(&a.f, &b.f, sizeof(double)) == 0;
    case FieldType::Text:
    case FieldType::Bytes:
        return a.blob == b.blob;
    default:
        // Boolean, Integer, Currency and DateTime all keep their value in i.
        return a.i == b.i;
    }
}

namespace MemValue {

namespace {

// 24 × 60 × 60 × 1000 milliseconds.
constexpr qint64 MSecsPerDay = 86400000;
// Julian day number of 1970-01-01, so subtracting it turns a Julian day into days since 1970.
constexpr qint64 JulianDayOf1970 = 2440588;
// About 13,000 years either side of 1970: far beyond any business date, and safe from overflow.
constexpr qint64 MaxDaysFrom1970 = 5000000;

QString typeWord(FieldType type)
{
    return fieldTypeName(type);
}

// shown is already formatted by the caller: quoted when it came as text, or naming the type when
// the value has no text form.
[[noreturn]] void cannotHold(const MemField &field, const QString &shown)
{
    throw MemTableError(u"Field '%1' cannot hold %2 (%3 expected)"_s.arg(field.name, shown, typeWord(field.type)));
}

// The offending cell is turned back into text through asString so that the message shows what is
// stored.
[[noreturn]] void cannotRead(const MemField &field, const MemCell &cell, const QString &as)
{
    throw MemTableError(u"Field '%1' cannot be read as %2: '%3'"_s.arg(field.name, as, asString(field.type, cell)));
}

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

// Blanks around the number are trimmed, but the rest must be a whole integer: " 42 " gives 42,
// while "4.2" and "42x" give nothing.
std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> parseFloat(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Only true/false in any case, or 1/0, are accepted. "yes" or "2" give nothing.
std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s)
        return true;
    if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s)
        return false;
    return std::nullopt;
}

// The formats with a time are tried in order, then a bare yyyy-MM-dd is read as midnight of that
// day. The parsed date and time are taken as wall clock, with no zone conversion.
std::optional<qint64> parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    static const QString formats[] = {
        u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss.zzz"_s,
        u"yyyy-MM-ddTHH:mm:ss"_s,     u"yyyy-MM-dd HH:mm"_s,
    };
    for (const QString &format : formats) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return wallClockMSecs(dt.date(), dt.time());
    }
    const QDate d = QDate::fromString(t, u"yyyy-MM-dd"_s);
    if (d.isValid())
        return wallClockMSecs(d, QTime(0, 0));
    return std::nullopt;
}

bool integralDoubleInRange(double v)
{
    return std::isfinite(v) && v == std::trunc(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0;
}

// The caller's QVariant reduced to one of the natural types (a RemoteValue unwrapped).
QVariant natural(const QVariant &value)
{
    // Only a scalar RemoteValue unwraps. Any other kind becomes an invalid QVariant, which
    // fromVariant stores as null.
    if (value.metaType() == QMetaType::fromType<RemoteValue>()) {
        const RemoteValue rv = value.value<RemoteValue>();
        return rv.isScalar() ? rv.toVariant() : QVariant();
    }
    return value;
}

// Bool is not in the list; each conversion tests QMetaType::Bool on its own before asking this.
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

// Whole days since 1970 times 86,400,000, plus the milliseconds into the day. An invalid time
// counts as midnight. One day after the epoch at one second past midnight gives 86,400,000 + 1,000
// = 86,401,000.
qint64 wallClockMSecs(const QDate &date, const QTime &time)
{
    return (date.toJulianDay() - JulianDayOf1970) * MSecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// The bounds are symmetric at 5,000,000 × 86,400,000 = 4.32e14 milliseconds either side of 1970.
bool wallClockInRange(qint64 msecs)
{
    return msecs >= -MaxDaysFrom1970 * MSecsPerDay && msecs <= MaxDaysFrom1970 * MSecsPerDay;
}

// C++ division truncates toward zero, so a negative count is corrected to floor division. For -1
// ms, days 0 and rest -1 become days -1 and rest 86,399,999, the last millisecond of the day
// before the epoch. The QDateTime is built without a time spec, so it is local time.
QDateTime dateTimeFromWallClock(qint64 msecs)
{
    qint64 days = msecs / MSecsPerDay;
    qint64 rest = msecs % MSecsPerDay;
    if (rest < 0) {
        rest += MSecsPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + JulianDayOf1970), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// The text form drops the milliseconds.
QString dateTimeText(qint64 msecs)
{
    return dateTimeFromWallClock(msecs).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

namespace {

// What the caller gave, as each field type's conversion looks at it.
struct Given
{
    // Already passed through natural, so a RemoteValue arrives as its scalar value.
    QVariant value;
    // The QMetaType id of value, tested by every conversion.
    int id;
    // The value is a QString.
    bool isText;
    // The value holds a Currency.
    bool isCurrency;
};

// Each conversion answers the cell, or nothing when the field cannot hold the value.
std::optional<MemCell> toBoolean(const Given &g)
{
    const QVariant &value = g.value;
    if (g.id == QMetaType::Bool)
        return MemCell::ofInteger(value.toBool() ? 1 : 0);
    if (isIntegerType(g.id) || g.id == QMetaType::Double || g.id == QMetaType::Float)
        return MemCell::ofInteger(value.toDouble() != 0.0 ? 1 : 0);
    if (g.isText) {
        if (const auto b = parseBoolean(value.toString()))
            return MemCell::ofInteger(*b ? 1 : 0);
    }
    return std::nullopt;
}

std::optional<MemCell> toInteger(const Given &g)
{
    const QVariant &value = g.value;
    const int id = g.id;
    if (id == QMetaType::Bool)
        return MemCell::ofInteger(value.toBool() ? 1 : 0);
    // Unsigned 64-bit values are checked against the qint64 maximum before the cast: 2^63 and
    // above give nothing rather than a negative number.
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const quint64 u = value.toULongLong();
        if (u <= quint64(std::numeric_limits<qint64>::max()))
            return MemCell::ofInteger(qint64(u));
        return std::nullopt;
    }
    if (isIntegerType(id))
        return MemCell::ofInteger(value.toLongLong());
    // A double is accepted only when it is whole and inside qint64: 7.0 gives 7, 7.5 gives
    // nothing.
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        if (integralDoubleInRange(d))
            return MemCell::ofInteger(qint64(d));
        return std::nullopt;
    }
    // Currency is accepted only when its units are an exact multiple of Currency::Scale, that is,
    // when it has no fraction.
    if (g.isCurrency) {
        const qint64 units = value.value<Currency>().units();
        if (units % Currency::Scale == 0)
            return MemCell::ofInteger(units / Currency::Scale);
        return std::nullopt;
    }
    if (g.isText) {
        if (const auto v = parseInteger(value.toString()))
            return MemCell::ofInteger(*v);
    }
    return std::nullopt;
}

std::optional<MemCell> toFloat(const Given &g)
{
    const QVariant &value = g.value;
    if (g.id == QMetaType::Bool)
        return MemCell::ofFloat(value.toBool() ? 1.0 : 0.0);
    if (isIntegerType(g.id) || g.id == QMetaType::Double || g.id == QMetaType::Float)
        return MemCell::ofFloat(value.toDouble());
    // A Currency becomes its own double value, not its raw units.
    if (g.isCurrency)
        return MemCell::ofFloat(value.value<Currency>().toDouble());
    if (g.isText) {
        if (const auto v = parseFloat(value.toString()))
            return MemCell::ofFloat(*v);
    }
    return std::nullopt;
}

std::optional<MemCell> toCurrency(const Given &g)
{
    const QVariant &value = g.value;
    const int id = g.id;
    // limit × Scale still fits in qint64, so a whole number within ±limit can be scaled to units
    // without overflow.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / Currency::Scale;
    if (g.isCurrency)
        return MemCell::ofInteger(value.value<Currency>().units());
    if (isIntegerType(id)) {
        const qint64 v = value.toLongLong();
        // The unsigned value is compared as unsigned, so one above the signed range is judged by
        // its true size.
        if ((id == QMetaType::ULongLong && value.toULongLong() > quint64(limit)) || v > limit || v < -limit)
            return std::nullopt;
        return MemCell::ofInteger(v * Currency::Scale);
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        // Infinite, NaN and too-large doubles give nothing. The rounding to units is left to
        // Currency::fromDouble.
        if (!std::isfinite(d) || std::fabs(d) >= double(limit))
            return std::nullopt;
        return MemCell::ofInteger(Currency::fromDouble(d).units());
    }
    if (g.isText) {
        if (const auto c = Currency::fromString(value.toString()))
            return MemCell::ofInteger(c->units());
    }
    return std::nullopt;
}

std::optional<MemCell> toDateTime(const Given &g)
{
    const QVariant &value = g.value;
    // An invalid QDateTime is stored as null rather than raising an error. Any other time spec is
    // converted to local time first, so the stored count is local wall clock. A valid value
    // outside the range raises through the caller.
    if (g.id == QMetaType::QDateTime) {
        QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return MemCell{};
        if (dt.timeSpec() != Qt::LocalTime)
            dt = dt.toLocalTime();
        const qint64 ms = wallClockMSecs(dt.date(), dt.time());
        if (wallClockInRange(ms))
            return MemCell::ofInteger(ms);
        return std::nullopt;
    }
    // A bare QDate is stored as midnight of that day.
    if (g.id == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (!d.isValid())
            return MemCell{};
        const qint64 ms = wallClockMSecs(d, QTime(0, 0));
        if (wallClockInRange(ms))
            return MemCell::ofInteger(ms);
        return std::nullopt;
    }
    // Blank text never reaches here, because fromVariant already answered null. Text that does not
    // parse or lies outside the range gives nothing.
    if (g.isText) {
        const auto ms = parseDateTime(value.toString());
        if (ms && wallClockInRange(*ms))
            return MemCell::ofInteger(*ms);
    }
    return std::nullopt;
}

// Every kind of value is written as UTF-8. Bools give "True"/"False", matching asString, and
// doubles keep 15 significant digits. Byte arrays that are not valid UTF-8 raise an error here
// with their own message instead of the generic one.
std::optional<MemCell> toText(const MemField &field, const Given &g)
{
    const QVariant &value = g.value;
    const int id = g.id;
    if (g.isText)
        return MemCell::ofBlob(value.toString().toUtf8());
    if (id == QMetaType::QByteArray) {
        QByteArray bytes = value.toByteArray();
        if (isValidUtf8(bytes))
            return MemCell::ofBlob(std::move(bytes));
        cannotHold(field, u"bytes that are not UTF-8"_s);
    }
    if (id == QMetaType::Bool)
        return MemCell::ofBlob(value.toBool() ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
    if (isIntegerType(id))
        return MemCell::ofBlob(value.toString().toUtf8());
    if (id == QMetaType::Double || id == QMetaType::Float)
        return MemCell::ofBlob(QString::number(value.toDouble(), 'g', 15).toUtf8());
    if (g.isCurrency)
        return MemCell::ofBlob(value.value<Currency>().toString().toUtf8());
    if (id == QMetaType::QDateTime || id == QMetaType::QDate) {
        // The value is converted through a temporary DateTime field with this field's name, so
        // that time-zone handling and range checks match a DateTime field and any error still
        // names this field. An invalid date-time comes back null.
        const MemCell dt = fromVariant(MemField{field.name, FieldType::DateTime, 0}, value);
        return dt.null ? MemCell{} : MemCell::ofBlob(dateTimeText(dt.i).toUtf8());
    }
    return std::nullopt;
}

// Bytes take only byte arrays, or strings as their UTF-8. Numbers, dates and the rest give
// nothing.
std::optional<MemCell> toBytes(const Given &g)
{
    if (g.id == QMetaType::QByteArray)
        return MemCell::ofBlob(g.value.toByteArray());
    if (g.isText)
        return MemCell::ofBlob(g.value.toString().toUtf8());
    return std::nullopt;
}

// Unknown and any value outside the enum give nothing, which fromVariant reports as a value the
// field cannot hold.
std::optional<MemCell> convert(const MemField &field, const Given &given)
{
    switch (field.type) {
    case FieldType::Boolean:
        return toBoolean(given);
    case FieldType::Integer:
        return toInteger(given);
    case FieldType::Float:
        return toFloat(given);
    case FieldType::Currency:
        return toCurrency(given);
    case FieldType::DateTime:
        return toDateTime(given);
    case FieldType::Text:
        return toText(field, given);
    case FieldType::Bytes:
        return toBytes(given);
    case FieldType::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace

// The steps run in this order: unwrap, then null test, then blank text, then conversion. Blank or
// all-space text becomes null for every type except Text and Bytes, so "  " stores null in an
// Integer field but stays "  " in a Text field.
MemCell fromVariant(const MemField &field, const QVariant &given)
{
    const QVariant value = natural(given);
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.metaType().id();
    const bool isText = id == QMetaType::QString;
    if (isText && field.type != FieldType::Text && field.type != FieldType::Bytes
        && value.toString().trimmed().isEmpty())
        return {};
    const bool isCurrency = value.metaType() == QMetaType::fromType<Currency>();
    // The shown form is taken before conversion, for the error message only. Text is quoted so
    // that leading or trailing blanks stay visible.
    const QString shown = isText ? quoted(value.toString()) : value.toString();

    if (const std::optional<MemCell> cell = convert(field, Given{value, id, isText, isCurrency}))
        return *cell;
    // A type with no text form shows an empty string, so the message names its type instead.
    cannotHold(field, shown.isEmpty() ? u"a value of type %1"_s.arg(QString::fromLatin1(value.typeName())) : shown);
}

// Each type maps back to the QVariant type that fromVariant accepts without loss. DateTime comes
// back as a local QDateTime, and null gives an invalid QVariant.
QVariant toVariant(FieldType type, const MemCell &cell)
{
    if (cell.null)
        return {};
    switch (type) {
    case FieldType::Boolean:
        return QVariant(cell.i != 0);
    case FieldType::Integer:
        return QVariant(cell.i);
    case FieldType::Float:
        return QVariant(cell.f);
    case FieldType::Currency:
        return QVariant::fromValue(Currency::fromUnits(cell.i));
    case FieldType::DateTime:
        return QVariant(dateTimeFromWallClock(cell.i));
    case FieldType::Text:
        return QVariant(QString::fromUtf8(cell.blob));
    case FieldType::Bytes:
        return QVariant(cell.blob);
    case FieldType::Unknown:
        break;
    }
    return {};
}

// Bytes are also read as UTF-8, so invalid sequences come out as replacement characters.
QString asString(FieldType type, const MemCell &cell)
{
    if (cell.null)
        return {};
    switch (type) {
    case FieldType::Boolean:
        return cell.i != 0 ? u"True"_s : u"False"_s;
    case FieldType::Integer:
        return QString::number(cell.i);
    case FieldType::Float:
        return QString::number(cell.f, 'g', 15);
    case FieldType::Currency:
        return Currency::fromUnits(cell.i).toString();
    case FieldType::DateTime:
        return dateTimeText(cell.i);
    case FieldType::Text:
    case FieldType::Bytes:
        return QString::fromUtf8(cell.blob);
    case FieldType::Unknown:
        break;
    }
    return {};
}

// Null reads as 0. DateTime and Bytes fields fall to the error at the end.
qint64 asInteger(const MemField &field, const MemCell &cell)
{
    if (cell.null)
        return 0;
    switch (field.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
        return cell.i;
    case FieldType::Float:
        // Beyond about 9.2e18, rounding could leave qint64, so such values and NaN or infinity
        // fall through to the error. Inside that range, qRound64 rounds 2.5 to 3.
        if (std::isfinite(cell.f) && std::fabs(cell.f) < 9.2e18)
            return qRound64(cell.f);
        break;
    case FieldType::Currency: {
        // Half away from zero, like the float case.
        const qint64 half = Currency::Scale / 2;
        // C++ % keeps the sign of the dividend. For units of 2.5 × Scale, whole is 2 and rest is
        // half, so the result is 3. For -2.5 × Scale, whole is -2 and rest is -half, so the result
        // is -3.
        const qint64 whole = cell.i / Currency::Scale;
        const qint64 rest = cell.i % Currency::Scale;
        return rest >= half ? whole + 1 : (rest <= -half ? whole - 1 : whole);
    }
    case FieldType::Text: {
        const QString text = QString::fromUtf8(cell.blob);
        // Blank text reads as 0 instead of raising an error, just as it is stored as null on the
        // way in.
        if (text.trimmed().isEmpty())
            return 0;
        if (const auto v = parseInteger(text))
            return *v;
        break;
    }
    default:
        break;
    }
    cannotRead(field, cell, u"integer"_s);
}

// Only DateTime and Bytes fail by type. A Text cell fails only when it does not parse as a number.
double asFloat(const MemField &field, const MemCell &cell)
{
    if (cell.null)
        return 0.0;
    switch (field.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
        return double(cell.i);
    case FieldType::Float:
        return cell.f;
    case FieldType::Currency:
        return Currency::fromUnits(cell.i).toDouble();
    case FieldType::Text: {
        const QString text = QString::fromUtf8(cell.blob);
        if (text.trimmed().isEmpty())
            return 0.0;
        if (const auto v = parseFloat(text))
            return *v;
        break;
    }
    default:
        break;
    }
    cannotRead(field, cell, u"float"_s);
}

// A Boolean field is not readable as currency and falls to the error. Integers are scaled to units
// only within ±limit, so the multiplication cannot overflow.
Currency asCurrency(const MemField &field, const MemCell &cell)
{
    if (cell.null)
        return {};
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / Currency::Scale;
    switch (field.type) {
    case FieldType::Integer:
        if (cell.i <= limit && cell.i >= -limit)
            return Currency::fromUnits(cell.i * Currency::Scale);
        break;
    case FieldType::Float:
        if (std::isfinite(cell.f) && std::fabs(cell.f) < double(limit))
            return Currency::fromDouble(cell.f);
        break;
    case FieldType::Currency:
        return Currency::fromUnits(cell.i);
    case FieldType::Text: {
        const QString text = QString::fromUtf8(cell.blob);
        if (text.trimmed().isEmpty())
            return {};
        if (const auto c = Currency::fromString(text))
            return *c;
        break;
    }
    default:
        break;
    }
    cannotRead(field, cell, u"currency"_s);
}

// Any non-zero number is true; for Currency this means any non-zero units.
bool asBoolean(const MemField &field, const MemCell &cell)
{
    if (cell.null)
        return false;
    switch (field.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Currency:
        return cell.i != 0;
    case FieldType::Float:
        return cell.f != 0.0;
    case FieldType::Text: {
        const QString text = QString::fromUtf8(cell.blob);
        if (text.trimmed().isEmpty())
            return false;
        if (const auto b = parseBoolean(text))
            return *b;
        break;
    }
    default:
        break;
    }
    cannotRead(field, cell, u"boolean"_s);
}

// Only DateTime cells and Text that parses within range can be read. Every other type raises an
// error.
QDateTime asDateTime(const MemField &field, const MemCell &cell)
{
    if (cell.null)
        return {};
    switch (field.type) {
    case FieldType::DateTime:
        return dateTimeFromWallClock(cell.i);
    case FieldType::Text: {
        const QString text = QString::fromUtf8(cell.blob);
        if (text.trimmed().isEmpty())
            return {};
        if (const auto ms = parseDateTime(text); ms && wallClockInRange(*ms))
            return dateTimeFromWallClock(*ms);
        break;
    }
    default:
        break;
    }
    cannotRead(field, cell, u"date-time"_s);
}

// Walks the bytes one sequence at a time. A lead byte gives the count of continuation bytes and
// the smallest code point that count may encode. Stray continuation bytes and leads from 0xF8 up
// fall to the else and fail.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        quint32 cp;
        quint32 min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // end - p counts the lead byte too, so a sequence is cut short when fewer than extra bytes
        // follow it. A three-byte lead with only one byte left gives end - p = 2 <= 2, which
        // fails.
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, code points above U+10FFFF and UTF-16 surrogates are refused. For
        // example, C0 80 decodes to 0, which is below the minimum of 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace MemValue
