/*
 * Implements the value model exchanged with the server. RemoteRecord keeps name/value entries in a
 * shared_ptr and copies them on write: mutators call detach() before changing entries, and clear()
 * drops this copy's reference instead. RemoteValue stores booleans, integers, floats, currency
 * units and date-time counts inline in a union tagged by m_type. Text, bytes and compound values
 * live in an immutable shared Payload variant, so copying a value copies only a pointer. Accessors
 * and conversions branch on m_type and return the target type's empty value when the tag does not
 * fit. Equality checks the tag first, then the inline field or the payload.
 */
#include "RemoteValue.h"
#include "RemoteDateTime.h"
#include "RemoteRecordAccess.h"

#include <QDebug>
#include <QVariantMap>

#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

using namespace Qt::StringLiterals;

// The trailing return covers a tag outside the enumerators, such as one cast from a raw byte.
QString remoteValueTypeName(RemoteValueType type)
{
    switch (type) {
    case RemoteValueType::Null:
        return u"null"_s;
    case RemoteValueType::Variable:
        return u"variable"_s;
    case RemoteValueType::Function:
        return u"function"_s;
    case RemoteValueType::Error:
        return u"error"_s;
    case RemoteValueType::Array:
        return u"array"_s;
    case RemoteValueType::Record:
        return u"record"_s;
    case RemoteValueType::DataSet:
        return u"dataset"_s;
    case RemoteValueType::Text:
        return u"text"_s;
    case RemoteValueType::Boolean:
        return u"boolean"_s;
    case RemoteValueType::Integer:
        return u"integer"_s;
    case RemoteValueType::Float:
        return u"float"_s;
    case RemoteValueType::Currency:
        return u"currency"_s;
    case RemoteValueType::DateTime:
        return u"datetime"_s;
    case RemoteValueType::Bytes:
        return u"bytes"_s;
    }
    return u"unknown"_s;
}

namespace {
// Lets valueAt() return a reference even for a bad index; the static lives for the rest of the
// program, so the reference never dangles.
const RemoteValue &nullValue()
{
    static const RemoteValue value{};
    return value;
}
// Serves nameAt() the same way nullValue() serves valueAt().
const QString &emptyName()
{
    static const QString name;
    return name;
}
} // namespace

// ---- RemoteRecord ----

struct RemoteRecord::Data
{
    // name keeps the spelling it was first inserted with; later inserts under another case only
    // replace value.
    struct Entry
    {
        QString name;
        RemoteValue value;
    };
    // Insertion order fixes both the indexes used by nameAt/valueAt and the order operator==
    // compares.
    QList<Entry> entries;
};

RemoteRecord::RemoteRecord() = default;
RemoteRecord::RemoteRecord(const RemoteRecord &other) = default;
RemoteRecord::RemoteRecord(RemoteRecord &&other) noexcept = default;
RemoteRecord &RemoteRecord::operator=(const RemoteRecord &other) = default;
RemoteRecord &RemoteRecord::operator=(RemoteRecord &&other) noexcept = default;
RemoteRecord::~RemoteRecord() = default;

// A null d (a default-constructed or cleared record) gets fresh Data, and a d shared with another
// copy is cloned, so the coming write is not seen through other copies. Afterwards d is non-null
// and this record is its only holder.
void RemoteRecord::detach()
{
    if (!d)
        d = std::make_shared<Data>();
    else if (d.use_count() > 1)
        d = std::make_shared<Data>(*d);
}

// A record that never allocated Data reports 0 rather than dereferencing a null d.
qsizetype RemoteRecord::size() const
{
    return d ? d->entries.size() : 0;
}

// Returns the first match. For example, looking up "PARTNO" in ["Qty", "PartNo"] fails the exact
// pass and then matches index 1 in the case-insensitive pass.
qsizetype RemoteRecord::indexOf(QStringView name) const
{
    if (!d)
        return -1;
    // Exact spelling first: it is the common case and cheaper than a case-folding compare.
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        if (d->entries[i].name == name)
            return i;
    }
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        if (QStringView(d->entries[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Returns a copy, and a null value when indexOf() gives -1.
RemoteValue RemoteRecord::value(QStringView name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? RemoteValue() : d->entries[i].value;
}

const QString &RemoteRecord::nameAt(qsizetype index) const
{
    // Debug builds stop here on a bad index; release builds fall through to the check below and
    // get the shared empty name.
    Q_ASSERT(index >= 0 && index < size());
    if (index < 0 || index >= size())
        return emptyName();
    return d->entries[index].name;
}

const RemoteValue &RemoteRecord::valueAt(qsizetype index) const
{
    // Same pattern as nameAt(): assert in debug, shared null value in release.
    Q_ASSERT(index >= 0 && index < size());
    if (index < 0 || index >= size())
        return nullValue();
    return d->entries[index].value;
}

// Names come out in insertion order with their stored spelling.
QStringList RemoteRecord::names() const
{
    QStringList result;
    if (!d)
        return result;
    result.reserve(d->entries.size());
    for (const auto &entry : d->entries)
        result.append(entry.name);
    return result;
}

void RemoteRecord::insert(const QString &name, const RemoteValue &value)
{
    // The lookup runs before detach(); the index stays valid because a clone keeps the same order.
    // For example, insert("QTY", 5) into ["Qty"] replaces the value at index 0 and the name stays
    // "Qty".
    const qsizetype i = indexOf(name);
    detach();
    if (i >= 0)
        d->entries[i].value = value;
    else
        d->entries.append(Data::Entry{name, value});
}

bool RemoteRecord::remove(QStringView name)
{
    const qsizetype i = indexOf(name);
    // Returning before detach() means removing an absent name never clones shared data.
    if (i < 0)
        return false;
    detach();
    d->entries.removeAt(i);
    return true;
}

void RemoteRecord::clear()
{
    // Only this record lets go of the data; other copies that share it keep their entries.
    d.reset();
}

void RemoteRecord::reserve(qsizetype size)
{
    // Even reserve(0) allocates Data for a record that had none.
    detach();
    d->entries.reserve(size);
}

bool operator==(const RemoteRecord &a, const RemoteRecord &b)
{
    // This shortcut also covers two records that never allocated.
    if (a.d == b.d)
        return true;
    // A null d against an allocated but empty one gives size 0 on both sides, skips the loop and
    // counts as equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Names compare with exact case and by position, so ["a"] differs from ["A"], and the same
        // fields in another order are unequal.
        if (a.d->entries[i].name != b.d->entries[i].name || a.d->entries[i].value != b.d->entries[i].value)
            return false;
    }
    return true;
}

// ---- RemoteFunction ----

void RemoteFunction::setParam(const QString &name, const RemoteValue &value)
{
    // Goes through RemoteRecord::insert, so a name differing only in case replaces the existing
    // parameter.
    m_params.insert(name, value);
}

RemoteValue RemoteFunction::param(QStringView name) const
{
    // A missing parameter gives a null value.
    return m_params.value(name);
}

bool operator==(const RemoteFunction &a, const RemoteFunction &b)
{
    // Function names compare with exact case, unlike parameter lookup.
    return a.m_name == b.m_name && a.m_params == b.m_params;
}

// ---- RemoteValue ----

struct RemoteValue::Payload
{
    // Text for text, error and variable values.
    std::variant<QString, QByteArray, RemoteRecord, RemoteArray, RemoteDataSet, RemoteFunction> data;
};

RemoteValue::RemoteValue(bool value)
    : m_type(RemoteValueType::Boolean)
{
    m_bool = value;
}

// int, unsigned int and long all widen to the qint64 constructor; an unsigned int always fits in
// qint64.
RemoteValue::RemoteValue(int value)
    : RemoteValue(qint64(value))
{
}
RemoteValue::RemoteValue(unsigned int value)
    : RemoteValue(qint64(value))
{
}
RemoteValue::RemoteValue(long value)
    : RemoteValue(qint64(value))
{
}

RemoteValue::RemoteValue(qint64 value)
    : m_type(RemoteValueType::Integer)
{
    m_int = value;
}

RemoteValue::RemoteValue(double value)
    : m_type(RemoteValueType::Float)
{
    m_float = value;
}

// Keeps the raw unit count; toInteger() and toCurrency() rescale it with Currency::Scale.
RemoteValue::RemoteValue(Currency value)
    : m_type(RemoteValueType::Currency)
{
    m_int = value.units();
}

RemoteValue::RemoteValue(const QDateTime &value)
{
    // An invalid date-time leaves the default Null tag. A valid one is stored as a wall-clock
    // millisecond count.
    if (value.isValid()) {
        m_type = RemoteValueType::DateTime;
        m_int = RemoteDateTime::toWallMSecs(value);
    }
}

// Payload{text} selects the QString alternative, which errorText(), variableName() and toText()
// read back.
RemoteValue::RemoteValue(const QString &text)
    : m_type(RemoteValueType::Text)
    , m_payload(std::make_shared<const Payload>(Payload{text}))
{
}

// Copies the view into an owning QString, because the payload may outlive the viewed characters.
RemoteValue::RemoteValue(QStringView text)
    : RemoteValue(text.toString())
{
}

// Payload{bytes} selects the QByteArray alternative.
RemoteValue::RemoteValue(const QByteArray &bytes)
    : m_type(RemoteValueType::Bytes)
    , m_payload(std::make_shared<const Payload>(Payload{bytes}))
{
}

RemoteValue::RemoteValue(const RemoteRecord &record)
    : m_type(RemoteValueType::Record)
    , m_payload(std::make_shared<const Payload>(Payload{record}))
{
}

RemoteValue::RemoteValue(const RemoteArray &array)
    : m_type(RemoteValueType::Array)
    , m_payload(std::make_shared<const Payload>(Payload{array}))
{
}

RemoteValue::RemoteValue(const RemoteDataSet &dataSet)
    : m_type(RemoteValueType::DataSet)
    , m_payload(std::make_shared<const Payload>(Payload{dataSet}))
{
}

RemoteValue::RemoteValue(const RemoteFunction &function)
    : m_type(RemoteValueType::Function)
    , m_payload(std::make_shared<const Payload>(Payload{function}))
{
}

RemoteValue RemoteValue::makeError(const QString &text)
{
    // Built as text and then retagged, so the payload already holds the QString that errorText()
    // and asText() read.
    RemoteValue v(text);
    v.m_type = RemoteValueType::Error;
    return v;
}

RemoteValue RemoteValue::makeVariable(const QString &name)
{
    // Same retagging as makeError(); variableName() reads the string.
    RemoteValue v(name);
    v.m_type = RemoteValueType::Variable;
    return v;
}

// Stores the count directly without passing through QDateTime, so a clock reading that local time
// skips is kept unchanged.
RemoteValue RemoteValue::fromDateTimeMSecs(qint64 wallMSecs)
{
    RemoteValue v;
    v.m_type = RemoteValueType::DateTime;
    v.m_int = wallMSecs;
    return v;
}

RemoteValue RemoteValue::fromVariant(const QVariant &variant)
{
    // An invalid QVariant, or one that reports null, gives a null value.
    if (!variant.isValid() || variant.isNull())
        return {};
    const QMetaType type = variant.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return RemoteValue(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return RemoteValue(variant.toLongLong());
    case QMetaType::ULong:
    // Values above the qint64 maximum become Float. For example, 2^63 becomes
    // 9223372036854775808.0; beyond 2^53, neighbouring integers can map to the same double.
    case QMetaType::ULongLong: {
        const qulonglong v = variant.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return RemoteValue(double(v));
        return RemoteValue(qint64(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return RemoteValue(variant.toDouble());
    case QMetaType::QString:
        return RemoteValue(variant.toString());
    case QMetaType::QByteArray:
        return RemoteValue(variant.toByteArray());
    case QMetaType::QDateTime:
        return RemoteValue(variant.toDateTime());
    case QMetaType::QDate:
        // A bare date becomes local midnight of that day.
        return RemoteValue(variant.toDate().startOfDay());
    case QMetaType::QStringList:
    // A QStringList is read through toList(), so its items come back as Text values. Nested lists
    // recurse into nested arrays.
    case QMetaType::QVariantList: {
        RemoteArray array;
        const QVariantList list = variant.toList();
        array.reserve(list.size());
        for (const QVariant &item : list)
            array.append(fromVariant(item));
        return RemoteValue(array);
    }
    // QVariantMap iterates in key order, and insert matches without regard to case. Keys "A" and
    // "a" therefore merge: "A" sorts first and is stored, then "a" replaces its value while the
    // name stays "A".
    case QMetaType::QVariantMap: {
        RemoteRecord record;
        const QVariantMap map = variant.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            record.insert(it.key(), fromVariant(it.value()));
        return RemoteValue(record);
    }
    default:
        break;
    }
    // These registered types have no fixed id for the switch, so they are compared after it. A
    // variant that already holds a RemoteValue is returned unchanged.
    if (type == QMetaType::fromType<Currency>())
        return RemoteValue(variant.value<Currency>());
    if (type == QMetaType::fromType<RemoteValue>())
        return variant.value<RemoteValue>();
    if (type == QMetaType::fromType<RemoteRecord>())
        return RemoteValue(variant.value<RemoteRecord>());
    if (type == QMetaType::fromType<RemoteDataSet>())
        return RemoteValue(variant.value<RemoteDataSet>());
    if (type == QMetaType::fromType<RemoteFunction>())
        return RemoteValue(variant.value<RemoteFunction>());
    // The fallback is QVariant's own text conversion, which gives empty text for types it cannot
    // convert.
    return RemoteValue(variant.toString());
}

// Null, Variable, Function, Error, Array, Record and DataSet fall to the default and are not
// scalars.
bool RemoteValue::isScalar() const
{
    switch (m_type) {
    case RemoteValueType::Boolean:
    case RemoteValueType::Integer:
    case RemoteValueType::Float:
    case RemoteValueType::Currency:
    case RemoteValueType::DateTime:
    case RemoteValueType::Text:
    case RemoteValueType::Bytes:
        return true;
    default:
        return false;
    }
}

// Yields a pointer to the payload's T alternative, or nullptr when there is no payload or it holds
// another alternative. It is undefined again after operator==.
#define VARNO_PAYLOAD(T) (m_payload ? std::get_if<T>(&m_payload->data) : nullptr)

QString RemoteValue::errorText() const
{
    // The tag check comes first, so the string of a Text or Variable value is never reported as an
    // error text.
    if (m_type != RemoteValueType::Error)
        return {};
    const QString *text = VARNO_PAYLOAD(QString);
    return text ? *text : QString();
}

QString RemoteValue::variableName() const
{
    if (m_type != RemoteValueType::Variable)
        return {};
    const QString *text = VARNO_PAYLOAD(QString);
    return text ? *text : QString();
}

QString RemoteValue::toText() const
{
    if (m_type != RemoteValueType::Text)
        return {};
    const QString *text = VARNO_PAYLOAD(QString);
    return text ? *text : QString();
}

RemoteRecord RemoteValue::toRecord() const
{
    // The copy shares the stored record's Data. Writing to the copy detaches it, so the value's
    // record stays unchanged.
    const RemoteRecord *p = m_type == RemoteValueType::Record ? VARNO_PAYLOAD(RemoteRecord) : nullptr;
    return p ? *p : RemoteRecord();
}

RemoteArray RemoteValue::toArray() const
{
    const RemoteArray *p = m_type == RemoteValueType::Array ? VARNO_PAYLOAD(RemoteArray) : nullptr;
    return p ? *p : RemoteArray();
}

RemoteDataSet RemoteValue::toDataSet() const
{
    const RemoteDataSet *p = m_type == RemoteValueType::DataSet ? VARNO_PAYLOAD(RemoteDataSet) : nullptr;
    return p ? *p : RemoteDataSet();
}

RemoteFunction RemoteValue::toFunction() const
{
    const RemoteFunction *p = m_type == RemoteValueType::Function ? VARNO_PAYLOAD(RemoteFunction) : nullptr;
    return p ? *p : RemoteFunction();
}

RemoteValue RemoteValue::value(QStringView name) const
{
    // A non-record gives a null value instead of an empty record lookup.
    const RemoteRecord *p = m_type == RemoteValueType::Record ? VARNO_PAYLOAD(RemoteRecord) : nullptr;
    return p ? p->value(name) : RemoteValue();
}

RemoteValue RemoteValue::at(qsizetype index) const
{
    const RemoteArray *p = m_type == RemoteValueType::Array ? VARNO_PAYLOAD(RemoteArray) : nullptr;
    // Negative or past-the-end indexes give a null value rather than asserting.
    if (!p || index < 0 || index >= p->size())
        return {};
    return p->at(index);
}

// Text is not trimmed: " true" and "yes" are false, and "2" is false even though Integer 2 is
// true.
bool RemoteValue::toBool() const
{
    switch (m_type) {
    case RemoteValueType::Boolean:
        return m_bool;
    case RemoteValueType::Integer:
    case RemoteValueType::Currency:
        return m_int != 0;
    case RemoteValueType::Float:
        return m_float != 0.0;
    case RemoteValueType::Text: {
        const QString text = toText();
        return text == u"1"_s || text.compare(u"true"_s, Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}

// Every failing branch sets good to false. The caller then gets 0, and *ok is false when ok is
// given.
qint64 RemoteValue::toInteger(bool *ok) const
{
    bool good = true;
    qint64 result = 0;
    switch (m_type) {
    case RemoteValueType::Integer:
        result = m_int;
        break;
    case RemoteValueType::Boolean:
        result = m_bool ? 1 : 0;
        break;
    case RemoteValueType::Currency:
        // Integer division truncates toward zero; with a Scale of 10000, units -25000 give -2.
        result = m_int / Currency::Scale;
        break;
    case RemoteValueType::Float:
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (std::isfinite(m_float) && m_float > -9223372036854775808.0 && m_float < 9223372036854775808.0)
            result = qint64(m_float);
        else
            good = false;
        break;
    case RemoteValueType::Text:
        // Trimming lets " 42 " parse. toLongLong accepts only a whole decimal number, so "4.0"
        // fails.
        result = toText().trimmed().toLongLong(&good);
        break;
    default:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return good ? result : 0;
}

double RemoteValue::toFloat(bool *ok) const
{
    bool good = true;
    double result = 0;
    switch (m_type) {
    case RemoteValueType::Float:
        result = m_float;
        break;
    case RemoteValueType::Integer:
        // Integers beyond 2^53 in magnitude round to the nearest double.
        result = double(m_int);
        break;
    case RemoteValueType::Boolean:
        result = m_bool ? 1 : 0;
        break;
    case RemoteValueType::Currency:
        result = Currency::fromUnits(m_int).toDouble();
        break;
    case RemoteValueType::Text:
        result = toText().trimmed().toDouble(&good);
        break;
    default:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return good ? result : 0;
}

Currency RemoteValue::toCurrency(bool *ok) const
{
    bool good = true;
    Currency result;
    switch (m_type) {
    case RemoteValueType::Currency:
        result = Currency::fromUnits(m_int);
        break;
    case RemoteValueType::Integer:
        // Dividing the limits tests the range without performing the overflowing multiplication.
        if (m_int > std::numeric_limits<qint64>::max() / Currency::Scale
            || m_int < std::numeric_limits<qint64>::min() / Currency::Scale)
            good = false;
        else
            result = Currency::fromUnits(m_int * Currency::Scale);
        break;
    case RemoteValueType::Float:
        // NaN, infinities and magnitudes at or beyond 9.2e14 are refused.
        good = std::isfinite(m_float) && std::abs(m_float) < 9.2e14;
        if (good)
            result = Currency::fromDouble(m_float);
        break;
    case RemoteValueType::Text: {
        // Unlike toInteger() and toFloat(), the text is not trimmed here; whatever
        // Currency::fromString accepts decides.
        const auto parsed = Currency::fromString(toText());
        good = parsed.has_value();
        if (good)
            result = *parsed;
        break;
    }
    default:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return good ? result : Currency();
}

QDateTime RemoteValue::toDateTime() const
{
    if (m_type == RemoteValueType::DateTime)
        return RemoteDateTime::fromWallMSecs(m_int);
    if (m_type == RemoteValueType::Text) {
        const QString text = toText().trimmed();
        // The millisecond form is tried first and the seconds-only form second; any other layout
        // gives an invalid QDateTime.
        QDateTime dt = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
        return dt;
    }
    return {};
}

qint64 RemoteValue::dateTimeMSecs() const
{
    // 0 is also a valid count, so callers must check isDateTime() to tell the cases apart.
    return m_type == RemoteValueType::DateTime ? m_int : 0;
}

QByteArray RemoteValue::toBytes() const
{
    if (m_type == RemoteValueType::Bytes) {
        const QByteArray *bytes = VARNO_PAYLOAD(QByteArray);
        return bytes ? *bytes : QByteArray();
    }
    if (m_type == RemoteValueType::Text)
        return toText().toUtf8();
    return {};
}

namespace {
QString remoteFloatText(double value)
{
    // Shortest text that reads back to the same double, independent of the C locale.
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // double. On error the code falls back to 17 significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
} // namespace

QString RemoteValue::asText() const
{
    switch (m_type) {
    case RemoteValueType::Text:
    // Error shares the Text branch, but Variable falls to the default and gives empty text.
    case RemoteValueType::Error: {
        const QString *text = VARNO_PAYLOAD(QString);
        return text ? *text : QString();
    }
    case RemoteValueType::Boolean:
        return m_bool ? u"True"_s : u"False"_s;
    case RemoteValueType::Integer:
        return QString::number(m_int);
    case RemoteValueType::Float:
        return remoteFloatText(m_float);
    case RemoteValueType::Currency:
        return Currency::fromUnits(m_int).toString();
    case RemoteValueType::DateTime:
        return RemoteDateTime::toText(m_int);
    case RemoteValueType::Bytes:
        // Invalid UTF-8 sequences decode to replacement characters.
        return QString::fromUtf8(toBytes());
    default:
        return {};
    }
}

QVariant RemoteValue::toVariant() const
{
    switch (m_type) {
    case RemoteValueType::Null:
        return {};
    case RemoteValueType::Boolean:
        return QVariant(m_bool);
    case RemoteValueType::Integer:
        // Text, Error and Variable all become a plain QString, so fromVariant() turns each of them
        // back into Text and the tag is lost.
        return QVariant(qlonglong(m_int));
    case RemoteValueType::Float:
        return QVariant(m_float);
    case RemoteValueType::Currency:
        // Currency stays wrapped, and fromVariant() recognises it by its metatype.
        return QVariant::fromValue(Currency::fromUnits(m_int));
    case RemoteValueType::DateTime:
        return QVariant(RemoteDateTime::fromWallMSecs(m_int));
    case RemoteValueType::Bytes:
        return QVariant(toBytes());
    case RemoteValueType::Text:
    case RemoteValueType::Error:
    case RemoteValueType::Variable: {
        const QString *text = VARNO_PAYLOAD(QString);
        return QVariant(text ? *text : QString());
    }
    case RemoteValueType::Array: {
        QVariantList list;
        const RemoteArray array = toArray();
        list.reserve(array.size());
        for (const RemoteValue &item : array)
            list.append(item.toVariant());
        return list;
    }
    case RemoteValueType::Record: {
        QVariantMap map;
        const RemoteRecord record = toRecord();
        for (qsizetype i = 0; i < record.size(); ++i)
            map.insert(record.nameAt(i), record.valueAt(i).toVariant());
        return map;
    }
    case RemoteValueType::DataSet:
        return QVariant::fromValue(toDataSet());
    case RemoteValueType::Function:
        return QVariant::fromValue(toFunction());
    }
    // Reached only for a tag outside the enumerators.
    return {};
}

bool operator==(const RemoteValue &a, const RemoteValue &b)
{
    // Tags must match, so Integer 1 and Float 1.0 are unequal.
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case RemoteValueType::Null:
        return true;
    case RemoteValueType::Boolean:
        return a.m_bool == b.m_bool;
    case RemoteValueType::Integer:
    case RemoteValueType::Currency:
    case RemoteValueType::DateTime:
        return a.m_int == b.m_int;
    case RemoteValueType::Float:
        // Two NaNs count as equal so that a value equals its own copy; +0.0 and -0.0 are equal by
        // the == test.
        return a.m_float == b.m_float || (std::isnan(a.m_float) && std::isnan(b.m_float));
    default:
        break;
    }
    // The same shared payload, or two missing payloads, is equal without comparing contents.
    if (a.m_payload == b.m_payload)
        return true;
    if (!a.m_payload || !b.m_payload)
        return false;
    // variant equality uses each alternative's operator==, so records compare names with exact
    // case and in order.
    return a.m_payload->data == b.m_payload->data;
}

#undef VARNO_PAYLOAD

QDebug operator<<(QDebug debug, const RemoteRecord &record)
{
    // The saver restores the stream's spacing and quoting when it goes out of scope.
    QDebugStateSaver saver(debug);
    debug.nospace() << "RemoteRecord{";
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (i)
            debug << ", ";
        debug << record.nameAt(i) << ": " << record.valueAt(i);
    }
    debug << '}';
    return debug;
}

QDebug operator<<(QDebug debug, const RemoteValue &value)
{
    QDebugStateSaver saver(debug);
    debug.nospace();
    switch (value.type()) {
    case RemoteValueType::Null:
        debug << "null";
        break;
    case RemoteValueType::Record:
        debug << value.toRecord();
        break;
    case RemoteValueType::Array: {
        debug << '[';
        const RemoteArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i)
                debug << ", ";
            debug << array.at(i);
        }
        debug << ']';
        break;
    }
    case RemoteValueType::DataSet: {
        const RemoteDataSet ds = value.toDataSet();
        debug << "dataset(" << ds.fieldCount() << " fields, " << ds.rowCount() << " rows)";
        break;
    }
    case RemoteValueType::Function: {
        const RemoteFunction f = value.toFunction();
        debug << "function " << f.name() << f.params();
        break;
    }
    case RemoteValueType::Error:
        debug << "error(" << value.errorText() << ')';
        break;
    case RemoteValueType::Variable:
        debug << "variable(" << value.variableName() << ')';
        break;
    case RemoteValueType::Text:
        debug << value.toText();
        break;
    default:
        // Scalars print as the type name with their asText() form, such as integer(5).
        debug << remoteValueTypeName(value.type()) << '(' << value.asText() << ')';
        break;
    }
    return debug;
}

void RemoteRecordAccess::appendUnchecked(RemoteRecord &record, QString &&name, RemoteValue &&value)
{
    // Skips the indexOf() search that insert() performs. If the name is already present in any
    // case, the record ends up holding both entries, and indexOf() finds the earlier one.
    record.detach();
    record.d->entries.append(RemoteRecord::Data::Entry{std::move(name), std::move(value)});
}
