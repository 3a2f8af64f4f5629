/*
 * Stores a typed, column-oriented table of remote rows and builds it one cell at a time.
 * RemoteDataSetBuilder validates the field list, then takes cells in row-major order, checking
 * each against the type of the column it lands in. A column cursor moves with each cell and bumps
 * the row count when a row completes. finish() hands the filled Data to a RemoteDataSet through a
 * shared pointer and resets the builder to an empty table with the same fields. Readers index each
 * column by row directly, and typed getters return a zero value for null, mistyped or out-of-range
 * cells.
 */
#include "FieldReads.h"
#include "RemoteDateTime.h"
#include "RemoteValue.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// One typed column. Only the storage of the column's type is used; null cells still take a
// (zero) slot there so that every column is indexed by row directly.
namespace {
struct Column
{
    FieldType type = FieldType::Unknown;
    // One bit per row, 1 = null. Sized lazily: words past the end are all zero, so a column
    // without nulls holds no bitmap at all.
    std::vector<quint64> nullBits;
    std::vector<quint8> bools;
    std::vector<qint64> ints; // integer, currency units, date-time wall-clock milliseconds
    std::vector<double> floats;
    // Text and bytes: end offset of each row's bytes in arena (the start is the previous end).
    std::vector<quint32> ends;
    std::vector<char> arena;

    // Rows past the end of the bitmap read as not null. Row 130, for example, is word 2, bit 2.
    bool isNull(qsizetype row) const
    {
        const size_t word = size_t(row) >> 6;
        return word < nullBits.size() && ((nullBits[word] >> (row & 63)) & 1u);
    }
    // Grows the bitmap only up to the word that holds the row, zero-filling any new words.
    void markNull(qsizetype row)
    {
        const size_t word = size_t(row) >> 6;
        if (word >= nullBits.size())
            nullBits.resize(word + 1, 0);
        nullBits[word] |= quint64(1) << (row & 63);
    }
    // Requires ends to hold an entry for row. With ends {3, 3, 8}, row 1 is an empty span at 3 and
    // row 2 is bytes 3 to 8.
    QByteArrayView span(qsizetype row) const
    {
        const quint32 begin = row == 0 ? 0 : ends[size_t(row) - 1];
        const quint32 end = ends[size_t(row)];
        return QByteArrayView(arena.data() + begin, qsizetype(end - begin));
    }
    // Drops cells at and beyond rows, which belong to an unfinished row. Only vectors longer than
    // rows shrink, so the unused storages of the column stay empty.
    void truncate(qsizetype rows)
    {
        const size_t n = size_t(rows);
        if (bools.size() > n)
            bools.resize(n);
        if (ints.size() > n)
            ints.resize(n);
        if (floats.size() > n)
            floats.resize(n);
        if (ends.size() > n) {
            ends.resize(n);
            // Keeps exactly the arena bytes of the kept rows, up to the last kept end offset.
            arena.resize(n == 0 ? 0 : ends.back());
        }
        const size_t words = (n + 63) / 64;
        if (nullBits.size() > words)
            nullBits.resize(words);
        // Clears the bits of dropped rows in the last kept word. For rows = 70, word 1 keeps bits
        // 0 to 5, which are rows 64 to 69.
        if (!nullBits.empty() && (n & 63))
            nullBits.back() &= (quint64(1) << (n & 63)) - 1;
    }
    // Releases spare capacity left by growth, so memoryUsage reports close to the stored size.
    void shrink()
    {
        nullBits.shrink_to_fit();
        bools.shrink_to_fit();
        ints.shrink_to_fit();
        floats.shrink_to_fit();
        ends.shrink_to_fit();
        arena.shrink_to_fit();
    }
    // Counts capacity rather than size, so reserved but unused space is included.
    qsizetype memoryUsage() const
    {
        return qsizetype(nullBits.capacity() * sizeof(quint64) + bools.capacity() + ints.capacity() * sizeof(qint64)
                         + floats.capacity() * sizeof(double) + ends.capacity() * sizeof(quint32) + arena.capacity());
    }
};

// A shared default field lets field() return a reference even for a bad index.
const RemoteField &noField()
{
    static const RemoteField field;
    return field;
}

// Unknown and any value outside the enum are both rejected.
bool isKnownFieldType(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Text:
    case FieldType::Bytes:
        return true;
    case FieldType::Unknown:
        break;
    }
    return false;
}

// The value converted to a column type, or nothing when it does not convert.
std::optional<RemoteValue> coerce(const RemoteValue &value, FieldType type)
{
    // A null passes through for any column type, including Unknown.
    if (value.isNull())
        return value;
    bool ok = false;
    switch (type) {
    case FieldType::Boolean:
        if (value.isBoolean())
            return value;
        // Any nonzero integer becomes true.
        if (value.isInteger())
            return RemoteValue(value.toInteger() != 0);
        break;
    case FieldType::Integer:
        if (value.isInteger())
            return value;
        if (value.isBoolean() || value.isText()) {
            const qint64 v = value.toInteger(&ok);
            if (ok)
                return RemoteValue(v);
        }
        // A float converts only when it has no fractional part, so 2.0 is taken and 2.5 is
        // refused. The ok flag still rejects values toInteger cannot produce.
        if (value.isFloat() && std::trunc(value.toFloat()) == value.toFloat()) {
            const qint64 v = value.toInteger(&ok);
            if (ok)
                return RemoteValue(v);
        }
        break;
    case FieldType::Float:
        if (value.isFloat())
            return value;
        if (value.isInteger() || value.isCurrency() || value.isText()) {
            const double v = value.toFloat(&ok);
            if (ok)
                return RemoteValue(v);
        }
        break;
    case FieldType::Currency:
        if (value.isCurrency())
            return value;
        if (value.isInteger() || value.isFloat() || value.isText()) {
            const Currency v = value.toCurrency(&ok);
            if (ok)
                return RemoteValue(v);
        }
        break;
    case FieldType::DateTime:
        if (value.isDateTime())
            return value;
        if (value.isText()) {
            const QDateTime dt = value.toDateTime();
            if (dt.isValid())
                return RemoteValue(dt);
        }
        break;
    case FieldType::Text:
        if (value.isText())
            return value;
        // Any scalar can go into a text column through its text form.
        if (value.isScalar())
            return RemoteValue(value.asText());
        break;
    case FieldType::Bytes:
        if (value.isBytes())
            return value;
        if (value.isText())
            return RemoteValue(value.toBytes());
        break;
    // An Unknown column accepts no non-null value.
    case FieldType::Unknown:
        break;
    }
    return std::nullopt;
}
} // namespace

// Fields and columns are parallel by index, and rows counts only complete rows.
struct RemoteDataSet::Data
{
    QList<RemoteField> fields;
    std::vector<Column> columns;
    qsizetype rows = 0;

    // Returns nullptr for an out-of-range cell, a column of another type or a null cell. This lets
    // each typed getter fall back to its zero value with one check.
    const Column *column(qsizetype row, int col, FieldType type) const
    {
        if (row < 0 || row >= rows || col < 0 || size_t(col) >= columns.size())
            return nullptr;
        const Column &c = columns[size_t(col)];
        if (c.type != type || c.isNull(row))
            return nullptr;
        return &c;
    }
};

RemoteDataSet::RemoteDataSet() = default;

// With invalid fields, the builder's finish() yields no data, so this dataset reports no fields
// and no rows.
RemoteDataSet::RemoteDataSet(const QList<RemoteField> &fields)
{
    RemoteDataSetBuilder builder(fields);
    *this = builder.finish();
}

int RemoteDataSet::fieldCount() const
{
    return d ? int(d->fields.size()) : 0;
}

qsizetype RemoteDataSet::rowCount() const
{
    return d ? d->rows : 0;
}

const QList<RemoteField> &RemoteDataSet::fields() const
{
    static const QList<RemoteField> none;
    return d ? d->fields : none;
}

const RemoteField &RemoteDataSet::field(int column) const
{
    if (!d || column < 0 || column >= d->fields.size())
        return noField();
    return d->fields[column];
}

// A case-insensitive linear search that returns the first match. The builder refuses names that
// differ only in case, so at most one can match. Every lookup is reported to FieldReads, even on
// an empty dataset.
int RemoteDataSet::fieldIndex(QStringView name) const
{
    FieldReads::note(name, FieldReads::As::Lookup);
    if (!d)
        return -1;
    for (qsizetype i = 0; i < d->fields.size(); ++i) {
        if (QStringView(d->fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// An empty list yields true. Each name is a separate lookup.
bool RemoteDataSet::hasFields(std::initializer_list<QStringView> names) const
{
    for (QStringView name : names) {
        if (fieldIndex(name) < 0)
            return false;
    }
    return true;
}

// Anything outside the table, or a dataset without data, counts as null. cell() and value() rely
// on this before they dereference d.
bool RemoteDataSet::isNull(qsizetype row, int column) const
{
    if (!d || row < 0 || row >= d->rows || column < 0 || size_t(column) >= d->columns.size())
        return true;
    return d->columns[size_t(column)].isNull(row);
}

// Typed getters read only a column of exactly their type. integer() on a Float column returns 0,
// not a conversion.
bool RemoteDataSet::boolean(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Boolean) : nullptr;
    return c && c->bools[size_t(row)] != 0;
}

qint64 RemoteDataSet::integer(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Integer) : nullptr;
    return c ? c->ints[size_t(row)] : 0;
}

double RemoteDataSet::floatValue(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Float) : nullptr;
    return c ? c->floats[size_t(row)] : 0.0;
}

Currency RemoteDataSet::currency(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Currency) : nullptr;
    // Currency is stored as its raw units in ints and rebuilt with fromUnits.
    return c ? Currency::fromUnits(c->ints[size_t(row)]) : Currency();
}

qint64 RemoteDataSet::dateTimeMSecs(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::DateTime) : nullptr;
    return c ? c->ints[size_t(row)] : 0;
}

QDateTime RemoteDataSet::dateTime(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::DateTime) : nullptr;
    // dateTimeMSecs returns the stored count unchanged, while this converts it to a local
    // QDateTime.
    return c ? RemoteDateTime::fromWallMSecs(c->ints[size_t(row)]) : QDateTime();
}

QByteArrayView RemoteDataSet::textUtf8(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Text) : nullptr;
    // The view points into the column arena and stays valid while this dataset's data is alive.
    return c ? c->span(row) : QByteArrayView();
}

QString RemoteDataSet::text(qsizetype row, int column) const
{
    // Decodes the stored UTF-8 on every call. A null or mistyped cell gives an empty string.
    return QString::fromUtf8(textUtf8(row, column));
}

QByteArrayView RemoteDataSet::bytesView(qsizetype row, int column) const
{
    const Column *c = d ? d->column(row, column, FieldType::Bytes) : nullptr;
    return c ? c->span(row) : QByteArrayView();
}

QByteArray RemoteDataSet::bytes(qsizetype row, int column) const
{
    return bytesView(row, column).toByteArray();
}

QVariant RemoteDataSet::cell(qsizetype row, int column) const
{
    if (isNull(row, column))
        return {};
    // isNull has already proven that d and the column index are valid.
    switch (d->columns[size_t(column)].type) {
    case FieldType::Boolean:
        return QVariant(boolean(row, column));
    case FieldType::Integer:
        return QVariant(qlonglong(integer(row, column)));
    case FieldType::Float:
        return QVariant(floatValue(row, column));
    case FieldType::Currency:
        return QVariant::fromValue(currency(row, column));
    case FieldType::DateTime:
        return QVariant(dateTime(row, column));
    case FieldType::Text:
        return QVariant(text(row, column));
    case FieldType::Bytes:
        return QVariant(bytes(row, column));
    case FieldType::Unknown:
        break;
    }
    return {};
}

RemoteValue RemoteDataSet::value(qsizetype row, int column) const
{
    if (isNull(row, column))
        return {};
    switch (d->columns[size_t(column)].type) {
    case FieldType::Boolean:
        return RemoteValue(boolean(row, column));
    case FieldType::Integer:
        return RemoteValue(integer(row, column));
    case FieldType::Float:
        return RemoteValue(floatValue(row, column));
    case FieldType::Currency:
        return RemoteValue(currency(row, column));
    case FieldType::DateTime:
        // Goes through the raw count rather than dateTime(), so no time-zone rule can move the
        // clock reading.
        return RemoteValue::fromDateTimeMSecs(dateTimeMSecs(row, column));
    case FieldType::Text:
        return RemoteValue(text(row, column));
    case FieldType::Bytes:
        return RemoteValue(bytes(row, column));
    case FieldType::Unknown:
        break;
    }
    return {};
}

// Counts only column storage capacity, not the field list.
qsizetype RemoteDataSet::memoryUsage() const
{
    qsizetype total = 0;
    if (d) {
        for (const Column &c : d->columns)
            total += c.memoryUsage();
    }
    return total;
}

bool operator==(const RemoteDataSet &a, const RemoteDataSet &b)
{
    // Shared data, or two datasets without data, are equal without a scan.
    if (a.d == b.d)
        return true;
    if (a.fields() != b.fields() || a.rowCount() != b.rowCount())
        return false;
    for (qsizetype row = 0; row < a.rowCount(); ++row) {
        for (int col = 0; col < a.fieldCount(); ++col) {
            const bool nullA = a.isNull(row, col);
            if (nullA != b.isNull(row, col))
                return false;
            if (nullA)
                continue;
            if (a.field(col).type == FieldType::DateTime) {
                // Compare the wall clock, not QDateTime, which a daylight-saving gap may move.
                if (a.dateTimeMSecs(row, col) != b.dateTimeMSecs(row, col))
                    return false;
            } else if (a.value(row, col) != b.value(row, col)) {
                return false;
            }
        }
    }
    return true;
}

// ---- RemoteDataSetBuilder ----

struct RemoteDataSetBuilder::State
{
    // Holds the data being filled. finish() moves it out and replaces it.
    std::shared_ptr<RemoteDataSet::Data> data = std::make_shared<RemoteDataSet::Data>();
    // Index of the column the next cell goes to. It wraps to 0 when a row completes.
    int next = 0;
    // Set only by the constructor. Once it is set, every add call fails.
    QString error;

    // The column the next cell goes to, when it has this type.
    Column *target(FieldType type)
    {
        // A cell of the wrong type returns nullptr and leaves the cursor in place, so the caller
        // can retry with the right type.
        if (!error.isEmpty() || data->columns.empty())
            return nullptr;
        Column &c = data->columns[size_t(next)];
        return c.type == type ? &c : nullptr;
    }
    void advance()
    {
        // With 3 columns, after 7 cells rows is 2 and next is 1.
        if (++next == int(data->columns.size())) {
            next = 0;
            ++data->rows;
        }
    }
    bool addSpan(FieldType type, QByteArrayView bytes)
    {
        Column *c = target(type);
        if (!c)
            return false;
        // Offsets are 32-bit: one column holds at most 4 GiB of text.
        const quint64 end = quint64(c->arena.size()) + quint64(bytes.size());
        // For example, an arena at 4294967000 bytes plus 500 more would exceed 4294967295, so it
        // is refused before anything is appended.
        if (end > std::numeric_limits<quint32>::max())
            return false;
        c->arena.insert(c->arena.end(), bytes.data(), bytes.data() + bytes.size());
        c->ends.push_back(quint32(end));
        advance();
        return true;
    }
};

RemoteDataSetBuilder::RemoteDataSetBuilder(const QList<RemoteField> &fields)
    : s(std::make_unique<State>())
{
    s->data->fields = fields;
    // Columns exist for every field even when validation stops early. Later columns stay Unknown,
    // but the error blocks all adds.
    s->data->columns.resize(size_t(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const RemoteField &field = fields[i];
        // Checks run in this order and stop at the first failing field.
        if (!isKnownFieldType(field.type)) {
            s->error = u"field %1 (\"%2\") has unknown type %3"_s.arg(i).arg(field.name).arg(int(field.type));
            break;
        }
        if (field.name.isEmpty()) {
            s->error = u"field %1 has no name"_s.arg(i);
            break;
        }
        if (field.size < 0) {
            s->error = u"field %1 (\"%2\") has negative size"_s.arg(i).arg(field.name);
            break;
        }
        // Compares each name with all earlier ones. Names equal up to case count as duplicates,
        // matching fieldIndex.
        for (qsizetype j = 0; j < i; ++j) {
            if (fields[j].name.compare(field.name, Qt::CaseInsensitive) == 0) {
                s->error = u"duplicate field name \"%1\""_s.arg(field.name);
                break;
            }
        }
        // Leaves the outer loop as well when the inner duplicate search has set the error.
        if (!s->error.isEmpty())
            break;
        s->data->columns[size_t(i)].type = field.type;
    }
}

RemoteDataSetBuilder::~RemoteDataSetBuilder() = default;

bool RemoteDataSetBuilder::isValid() const
{
    return s->error.isEmpty();
}

QString RemoteDataSetBuilder::errorString() const
{
    return s->error;
}

// Reserves only the per-row vector. The text arena is not reserved because its byte count is
// unknown.
void RemoteDataSetBuilder::reserveRows(qsizetype rows)
{
    if (rows <= 0 || !isValid())
        return;
    for (Column &c : s->data->columns) {
        switch (c.type) {
        case FieldType::Boolean:
            c.bools.reserve(size_t(rows));
            break;
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::DateTime:
            c.ints.reserve(size_t(rows));
            break;
        case FieldType::Float:
            c.floats.reserve(size_t(rows));
            break;
        case FieldType::Text:
        case FieldType::Bytes:
            c.ends.reserve(size_t(rows));
            break;
        case FieldType::Unknown:
            break;
        }
    }
}

bool RemoteDataSetBuilder::addNull()
{
    // Unlike target(), there is no type test, because a null fits any column.
    if (!s->error.isEmpty() || s->data->columns.empty())
        return false;
    Column &c = s->data->columns[size_t(s->next)];
    // The current row count is the index of the row being filled.
    c.markNull(s->data->rows);
    switch (c.type) {
    case FieldType::Boolean:
        // A placeholder keeps every column's storage indexed by row.
        c.bools.push_back(0);
        break;
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::DateTime:
        c.ints.push_back(0);
        break;
    case FieldType::Float:
        c.floats.push_back(0.0);
        break;
    case FieldType::Text:
    case FieldType::Bytes:
        // Repeating the current arena size gives the null cell an empty span.
        c.ends.push_back(quint32(c.arena.size()));
        break;
    case FieldType::Unknown:
        return false;
    }
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addBoolean(bool value)
{
    Column *c = s->target(FieldType::Boolean);
    if (!c)
        return false;
    c->bools.push_back(value ? 1 : 0);
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addInteger(qint64 value)
{
    Column *c = s->target(FieldType::Integer);
    if (!c)
        return false;
    c->ints.push_back(value);
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addFloat(double value)
{
    Column *c = s->target(FieldType::Float);
    if (!c)
        return false;
    c->floats.push_back(value);
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addCurrency(Currency value)
{
    Column *c = s->target(FieldType::Currency);
    if (!c)
        return false;
    c->ints.push_back(value.units());
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addDateTimeMSecs(qint64 wallClockMSecs)
{
    Column *c = s->target(FieldType::DateTime);
    if (!c)
        return false;
    c->ints.push_back(wallClockMSecs);
    s->advance();
    return true;
}

bool RemoteDataSetBuilder::addDateTime(const QDateTime &value)
{
    // Checked first, so that an invalid QDateTime aimed at a column of another type is refused
    // rather than stored as null.
    if (!s->target(FieldType::DateTime))
        return false;
    if (!value.isValid())
        return addNull();
    return addDateTimeMSecs(RemoteDateTime::toWallMSecs(value));
}

bool RemoteDataSetBuilder::addText(QStringView value)
{
    // Checked before converting, so that a wrong column does not pay for the UTF-8 encoding.
    if (!s->target(FieldType::Text))
        return false;
    return s->addSpan(FieldType::Text, value.toUtf8());
}

bool RemoteDataSetBuilder::addTextUtf8(QByteArrayView utf8)
{
    return s->addSpan(FieldType::Text, utf8);
}

bool RemoteDataSetBuilder::addBytes(QByteArrayView value)
{
    return s->addSpan(FieldType::Bytes, value);
}

bool RemoteDataSetBuilder::addValue(const RemoteValue &value)
{
    if (!s->error.isEmpty() || s->data->columns.empty())
        return false;
    const FieldType type = s->data->columns[size_t(s->next)].type;
    // Converts to the type of the current column. A value that does not convert leaves the builder
    // unchanged.
    const std::optional<RemoteValue> v = coerce(value, type);
    if (!v)
        return false;
    if (v->isNull())
        return addNull();
    // Each add call below checks the column again, and it now matches.
    switch (type) {
    case FieldType::Boolean:
        return addBoolean(v->toBool());
    case FieldType::Integer:
        return addInteger(v->toInteger());
    case FieldType::Float:
        return addFloat(v->toFloat());
    case FieldType::Currency:
        return addCurrency(v->toCurrency());
    case FieldType::DateTime:
        return addDateTimeMSecs(v->dateTimeMSecs());
    case FieldType::Text:
        return addText(v->toText());
    case FieldType::Bytes:
        return addBytes(v->toBytes());
    case FieldType::Unknown:
        break;
    }
    return false;
}

bool RemoteDataSetBuilder::appendRow(const QVariantList &cells)
{
    // Accepts a row only at a row boundary, with exactly one cell per column. A dataset without
    // fields takes no rows.
    if (!s->error.isEmpty() || s->next != 0 || cells.size() != qsizetype(s->data->columns.size()) || cells.isEmpty())
        return false;
    QList<RemoteValue> converted;
    converted.reserve(cells.size());
    // Converts every cell first, so a cell that does not convert rejects the row before any cell
    // is stored.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const std::optional<RemoteValue> v =
            coerce(RemoteValue::fromVariant(cells[i]), s->data->columns[size_t(i)].type);
        if (!v)
            return false;
        converted.append(*v);
    }
    for (const RemoteValue &v : converted) {
        if (!addValue(v)) {
            // Only a text column past 4 GiB gets here; drop the half-added row.
            const qsizetype rows = s->data->rows;
            for (Column &c : s->data->columns)
                c.truncate(rows);
            s->next = 0;
            return false;
        }
    }
    return true;
}

int RemoteDataSetBuilder::nextColumn() const
{
    return s->next;
}

qsizetype RemoteDataSetBuilder::rowCount() const
{
    return s->data->rows;
}

RemoteDataSet RemoteDataSetBuilder::finish()
{
    // Moves the filled data out. The builder restarts with the same fields and column types, so it
    // can build another dataset.
    std::shared_ptr<RemoteDataSet::Data> data = std::move(s->data);
    s->data = std::make_shared<RemoteDataSet::Data>();
    s->data->fields = data->fields;
    s->data->columns.resize(data->columns.size());
    for (size_t i = 0; i < data->columns.size(); ++i)
        s->data->columns[i].type = data->columns[i].type;
    // The error is kept, so an invalid builder stays invalid.
    s->next = 0;

    RemoteDataSet result;
    // An invalid builder yields a dataset without data.
    if (!s->error.isEmpty())
        return result;
    for (Column &c : data->columns) {
        // Drops the cells of any unfinished trailing row, then the spare capacity.
        c.truncate(data->rows);
        c.shrink();
    }
    result.d = std::move(data);
    return result;
}
