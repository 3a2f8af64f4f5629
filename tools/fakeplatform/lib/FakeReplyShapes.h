#pragma once
// Replies of another shape than a screen was built for, made from a reply of the right shape: a
// table missing, a field missing, a field of another type or null, a table empty, a table cut to
// one row holding a 1 MB text. Tests serve them through FakePlatformServer::setReplyFilter to
// check that a screen treats such a reply as a failed read.

#include "platform/remote/RemoteValue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace FakeReplyShapes {

enum class Kind {
    MissingTable,  // the table is not in the reply
    MissingField,  // the field is not in the table
    TextForNumber, // a number, date-time or Boolean field comes as text that is no number
    NumberForText, // a text or byte field comes as an integer
    NullField,     // the field is null in every row
    EmptyTable,    // the table has its fields and no row
    HugeText,      // the table is cut to its first row, whose first text field holds 1 MB
    // Not among variantsOf: the failed-read sweep gives them to the columns a screen reads.
    TextNoValue, // the field is text, "x" in every row: no number, date or tick, whatever its type
    EmptyText,   // the field is text, empty in every row (a key that names nothing)
};

// The size of the text of a HugeText variant, in characters.
inline constexpr qsizetype HugeTextSize = qsizetype(1) << 20;

struct Variant
{
    Kind kind = Kind::MissingTable;
    QString table; // the reply field that holds the table ("Dataset0")
    QString field; // empty for the kinds of a whole table

    // Whether a client must take it as a valid reply (an empty table, a long text) rather than a
    // reply it cannot use.
    bool validShape() const { return kind == Kind::EmptyTable || kind == Kind::HugeText; }
    // "Dataset0 without FileID", for reports.
    QString describe() const;
};

// The names of the reply's fields that hold a table, in order.
QStringList tablesOf(const RemoteValue &reply);

// The variants of a reply: every table missing, empty and cut to one row with a 1 MB text (when
// it has rows and a text field); every field missing, of another type and null, once each per
// table. A reply that is no record with tables has none.
QList<Variant> variantsOf(const RemoteValue &reply);

// The reply changed as the variant says; the reply itself when the variant does not fit it.
RemoteValue apply(const RemoteValue &reply, const Variant &variant);

} // namespace FakeReplyShapes
