#pragma once
// Values exchanged with the platform server: the argument and result of every remote call.
//
// RemoteValue is a small value type with implicit sharing: copies are cheap, and the compound
// payloads (records, arrays, datasets, functions) are immutable once they sit inside a value.
// To change a record held by a value, take a copy with toRecord(), change it, and store it back.

#include "RemoteTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <cstddef>
#include <initializer_list>
#include <memory>

class QDebug;

// The kind of a value. 0 to 7 are the protocol's value types; the scalars follow.
enum class RemoteValueType : quint8 {
    Null = 0,
    Variable = 1, // a named variable reference (a text name)
    Function = 2, // a function name with ordered named parameters: the body of every request
    Error = 3,    // the server's error code or text, such as "E0001"
    Array = 4,
    Record = 5,
    DataSet = 6,
    Text = 7,
    Boolean = 8,
    Integer = 9,   // 64-bit signed
    Float = 10,    // IEEE double
    Currency = 11, // 4-decimal fixed point
    DateTime = 12, // local wall-clock time, millisecond precision
    Bytes = 13,    // byte stream
};

QString remoteValueTypeName(RemoteValueType type);

class RemoteValue;
class RemoteDataSet;
using RemoteArray = QList<RemoteValue>;

// Named fields in insertion order. Names are matched without regard to case everywhere
// ("PartNO" finds "PartNo"); a record never holds two names that differ only in case.
class RemoteRecord
{
public:
    RemoteRecord();
    RemoteRecord(const RemoteRecord &other);
    RemoteRecord(RemoteRecord &&other) noexcept;
    RemoteRecord &operator=(const RemoteRecord &other);
    RemoteRecord &operator=(RemoteRecord &&other) noexcept;
    ~RemoteRecord();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // Index of the field with this name (case-insensitive), or -1.
    qsizetype indexOf(QStringView name) const;
    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    // The field's value, or a null value when the record has no such field.
    RemoteValue value(QStringView name) const;

    const QString &nameAt(qsizetype index) const;
    const RemoteValue &valueAt(qsizetype index) const;
    QStringList names() const;

    // Replaces the value of an existing field (matched without regard to case; the stored name
    // keeps its original spelling and position) or appends a new field.
    void insert(const QString &name, const RemoteValue &value);
    bool remove(QStringView name);
    void clear();
    void reserve(qsizetype size);

    // Same names (exact spelling) and values in the same order.
    friend bool operator==(const RemoteRecord &a, const RemoteRecord &b);
    friend bool operator!=(const RemoteRecord &a, const RemoteRecord &b) { return !(a == b); }

private:
    friend struct RemoteRecordAccess; // the decoder appends names it has already checked
    struct Data;
    std::shared_ptr<Data> d;
    void detach();
};

// A function value: a name and ordered named parameters. This is what a request body carries.
class RemoteFunction
{
public:
    RemoteFunction() = default;
    explicit RemoteFunction(const QString &name, const RemoteRecord &params = {})
        : m_name(name)
        , m_params(params)
    {
    }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    const RemoteRecord &params() const { return m_params; }
    RemoteRecord &params() { return m_params; }
    // Sets one parameter (replaces an existing one with the same name, else appends).
    void setParam(const QString &name, const RemoteValue &value);
    RemoteValue param(QStringView name) const;

    friend bool operator==(const RemoteFunction &a, const RemoteFunction &b);
    friend bool operator!=(const RemoteFunction &a, const RemoteFunction &b) { return !(a == b); }

private:
    QString m_name;
    RemoteRecord m_params;
};

// One field definition of a dataset. size is the declared width of a text field (0 when it
// does not apply); it is informational and never truncates data.
struct RemoteField
{
    QString name;
    FieldType type = FieldType::Unknown;
    qint32 size = 0;

    friend bool operator==(const RemoteField &a, const RemoteField &b)
    {
        return a.type == b.type && a.size == b.size && a.name == b.name;
    }
};

// A table of typed columns, stored column by column: one typed array per field, a null bitmap,
// and texts and byte streams as one UTF-8/byte arena per column with offsets. Immutable; build
// one with RemoteDataSetBuilder. Cell accessors on a null cell, on a column of another type or
// outside the table answer the type's empty value (false, 0, invalid date-time, empty text).
class RemoteDataSet
{
public:
    RemoteDataSet();
    // An empty dataset with these fields (no rows).
    explicit RemoteDataSet(const QList<RemoteField> &fields);

    int fieldCount() const;
    qsizetype rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    const QList<RemoteField> &fields() const;
    const RemoteField &field(int column) const;
    // Column of the field with this name (case-insensitive), or -1.
    int fieldIndex(QStringView name) const;
    // Whether every one of these fields is there (case-insensitive): a reply a screen can work with.
    bool hasFields(std::initializer_list<QStringView> names) const;

    bool isNull(qsizetype row, int column) const;
    bool boolean(qsizetype row, int column) const;
    qint64 integer(qsizetype row, int column) const;
    double floatValue(qsizetype row, int column) const;
    Currency currency(qsizetype row, int column) const;
    // Local date-time; dateTimeMSecs() is the same instant as a wall-clock count of milliseconds
    // since 1970-01-01 00:00:00 (no time zone applied), which is what the wire and columns hold.
    QDateTime dateTime(qsizetype row, int column) const;
    qint64 dateTimeMSecs(qsizetype row, int column) const;
    QString text(qsizetype row, int column) const;
    // The text's UTF-8 bytes in place: valid while this dataset (or a copy of it) lives.
    QByteArrayView textUtf8(qsizetype row, int column) const;
    QByteArray bytes(qsizetype row, int column) const;
    QByteArrayView bytesView(qsizetype row, int column) const;

    // The cell as a QVariant: invalid QVariant for null, else bool, qint64, double, Currency,
    // QDateTime, QString or QByteArray by field type.
    QVariant cell(qsizetype row, int column) const;
    // The cell as a value (null, or the scalar of the field's type).
    RemoteValue value(qsizetype row, int column) const;

    // Bytes held by columns, arenas and bitmaps (not the field definitions); for measurements.
    qsizetype memoryUsage() const;

    // Same fields and the same cells (null where null).
    friend bool operator==(const RemoteDataSet &a, const RemoteDataSet &b);
    friend bool operator!=(const RemoteDataSet &a, const RemoteDataSet &b) { return !(a == b); }

private:
    friend class RemoteDataSetBuilder;
    struct Data;
    std::shared_ptr<const Data> d;
};

// Builds a dataset cell by cell, row by row: after the fields are given, each add...() call
// fills the next cell (left to right, then the next row). An add whose type does not match the
// column answers false and leaves the builder unchanged. Unknown field types are refused.
class RemoteDataSetBuilder
{
public:
    explicit RemoteDataSetBuilder(const QList<RemoteField> &fields);
    ~RemoteDataSetBuilder();
    RemoteDataSetBuilder(const RemoteDataSetBuilder &) = delete;
    RemoteDataSetBuilder &operator=(const RemoteDataSetBuilder &) = delete;

    // False when a field definition was refused (unknown type, empty or duplicate name).
    bool isValid() const;
    QString errorString() const;

    void reserveRows(qsizetype rows);

    bool addNull();
    bool addBoolean(bool value);
    bool addInteger(qint64 value);
    bool addFloat(double value);
    bool addCurrency(Currency value);
    bool addDateTime(const QDateTime &value); // invalid date-time adds null
    bool addDateTimeMSecs(qint64 wallClockMSecs);
    bool addText(QStringView value);
    bool addTextUtf8(QByteArrayView utf8); // caller guarantees valid UTF-8
    bool addBytes(QByteArrayView value);
    // Adds a value converted to the column type: null; the column's own type; integers into
    // Boolean, float and currency columns; integral floats into integer columns; texts parsed
    // for numbers, currency and "yyyy-MM-dd HH:mm:ss[.zzz]" date-times; any scalar as its
    // asText() into text columns; texts as UTF-8 into byte columns. False when it does not convert.
    bool addValue(const RemoteValue &value);

    // Appends one whole row; each QVariant goes through RemoteValue::fromVariant and addValue's
    // conversion (invalid or null QVariant adds null). False, and nothing added, when the count
    // or a conversion fails, or when a row is half filled by add...() calls.
    bool appendRow(const QVariantList &cells);

    // The column the next add fills, and the number of complete rows.
    int nextColumn() const;
    qsizetype rowCount() const;

    // The built dataset; a half-filled last row is dropped. The builder is empty afterwards.
    RemoteDataSet finish();

private:
    struct State;
    std::unique_ptr<State> s;
};

class RemoteValue
{
public:
    RemoteValue() = default; // null
    RemoteValue(std::nullptr_t) {}
    RemoteValue(bool value);
    RemoteValue(int value);
    RemoteValue(unsigned int value);
    RemoteValue(long value); // qsizetype on 64-bit Linux
    RemoteValue(qint64 value);
    RemoteValue(double value);
    RemoteValue(Currency value);
    RemoteValue(const QDateTime &value); // an invalid date-time gives a null value
    RemoteValue(const QString &text);
    RemoteValue(QStringView text);
    RemoteValue(const QByteArray &bytes);
    RemoteValue(const RemoteRecord &record);
    RemoteValue(const RemoteArray &array);
    RemoteValue(const RemoteDataSet &dataSet);
    RemoteValue(const RemoteFunction &function);
    // A string literal would otherwise turn into a Boolean; write u"..."_s.
    RemoteValue(const char *) = delete;
    RemoteValue(const char16_t *) = delete;

    static RemoteValue makeError(const QString &text);
    static RemoteValue makeVariable(const QString &name);
    // A date-time from its wall-clock millisecond count (see RemoteDataSet::dateTimeMSecs), kept
    // exactly even where local time has no such clock reading.
    static RemoteValue fromDateTimeMSecs(qint64 wallMSecs);
    // Null, bool, integers, double, Currency, QDateTime, QString, QByteArray, QVariantList
    // (array), QVariantMap (record; order of the map) and values that already hold a RemoteValue,
    // RemoteRecord, RemoteDataSet or RemoteFunction. Anything else becomes its text form.
    static RemoteValue fromVariant(const QVariant &variant);

    RemoteValueType type() const { return m_type; }
    bool isNull() const { return m_type == RemoteValueType::Null; }
    bool isVariable() const { return m_type == RemoteValueType::Variable; }
    bool isFunction() const { return m_type == RemoteValueType::Function; }
    bool isError() const { return m_type == RemoteValueType::Error; }
    bool isArray() const { return m_type == RemoteValueType::Array; }
    bool isRecord() const { return m_type == RemoteValueType::Record; }
    bool isDataSet() const { return m_type == RemoteValueType::DataSet; }
    bool isText() const { return m_type == RemoteValueType::Text; }
    bool isBoolean() const { return m_type == RemoteValueType::Boolean; }
    bool isInteger() const { return m_type == RemoteValueType::Integer; }
    bool isFloat() const { return m_type == RemoteValueType::Float; }
    bool isCurrency() const { return m_type == RemoteValueType::Currency; }
    bool isDateTime() const { return m_type == RemoteValueType::DateTime; }
    bool isBytes() const { return m_type == RemoteValueType::Bytes; }
    // Boolean, integer, float, currency, date-time, text or byte stream.
    bool isScalar() const;

    // The error's text ("E0001"); empty unless this is an error value.
    QString errorText() const;
    // The variable's name; empty unless this is a variable.
    QString variableName() const;

    // Copies of the compound payloads (cheap: shared); empty ones when the type differs.
    RemoteRecord toRecord() const;
    RemoteArray toArray() const;
    RemoteDataSet toDataSet() const;
    RemoteFunction toFunction() const;

    // For a record: the named field (case-insensitive), else a null value.
    RemoteValue value(QStringView name) const;
    // For an array: the element, else a null value.
    RemoteValue at(qsizetype index) const;

    // Boolean as is; integer, float and currency: not zero; text: "true" (any case) or "1".
    // Anything else is false.
    bool toBool() const;
    // Integer as is; Boolean 0/1; float and currency truncated toward zero when in range; text
    // parsed as a decimal integer. *ok (if given) says whether a number came out.
    qint64 toInteger(bool *ok = nullptr) const;
    double toFloat(bool *ok = nullptr) const;
    Currency toCurrency(bool *ok = nullptr) const;
    // Date-time as is, text "yyyy-MM-dd HH:mm:ss[.zzz]"; else invalid.
    QDateTime toDateTime() const;
    // Date-time as a wall-clock millisecond count (see RemoteDataSet::dateTimeMSecs); 0 otherwise.
    qint64 dateTimeMSecs() const;
    // Bytes as is; text as its UTF-8; else empty.
    QByteArray toBytes() const;
    // The text of a text value; empty for every other type (use asText() for a text form).
    QString toText() const;

    // Text form of a scalar, as sent when a value travels as a text parameter: text as is, the
    // error's text, "True"/"False", decimal integers, floats in the shortest form that reads
    // back exactly ("." and no grouping), currency as Currency::toString(), date-times as
    // "yyyy-MM-dd HH:mm:ss", byte streams read as UTF-8. Null, variables and compound values
    // give an empty text.
    QString asText() const;

    // Scalars as their natural QVariant (invalid for null; Currency as Currency); text, error
    // text and variable names as QString; arrays as QVariantList; records as QVariantMap (the
    // order is lost); datasets and functions wrapped as RemoteDataSet/RemoteFunction.
    QVariant toVariant() const;

    friend bool operator==(const RemoteValue &a, const RemoteValue &b);
    friend bool operator!=(const RemoteValue &a, const RemoteValue &b) { return !(a == b); }

private:
    struct Payload;
    RemoteValueType m_type = RemoteValueType::Null;
    union
    {
        bool m_bool;
        qint64 m_int = 0; // integer, currency units, date-time wall-clock milliseconds
        double m_float;
    };
    std::shared_ptr<const Payload> m_payload;
};

// The named table of a reply ("Dataset0", matched without regard to case), or an empty dataset when
// the reply is not a record or holds no dataset of that name. Every screen reads its tables this way.
RemoteDataSet replyTable(const RemoteValue &reply, QStringView name);

QDebug operator<<(QDebug debug, const RemoteValue &value);
QDebug operator<<(QDebug debug, const RemoteRecord &record);

Q_DECLARE_METATYPE(RemoteValue)
Q_DECLARE_METATYPE(RemoteRecord)
Q_DECLARE_METATYPE(RemoteDataSet)
Q_DECLARE_METATYPE(RemoteFunction)
