#pragma once
// Texts of the designer panel: drop-down entries as the layout stores them, quoting of values and
// layout lines, the value lines of a record.

#include <QString>
#include <QStringList>

namespace DesignFormat {

// Splits stored drop-down entries: at ";" and also at blanks, except inside an entry enclosed in
// double quotes (where "" stands for one quote). A trailing ";" gives a last, empty entry.
QStringList SplitEntries(const QString &values);

// The text in single quotes, inner single quotes doubled: O'Neil -> 'O''Neil'.
QString Quoted(const QString &text);

} // namespace DesignFormat
