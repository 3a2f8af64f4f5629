#pragma once
// Reads back the cells of a spreadsheet file (.xlsx) the way a spreadsheet program would: the zip
// container, the shared strings and the first worksheet. Enough to check what an export wrote.

#include <QList>
#include <QString>
#include <QStringList>

namespace XlsxReader {

// The rows of the first worksheet, each as its cell texts from column A (numbers as written).
// Rows and cells that the file skips come back empty. Empty on any fault, with the reason in error.
QList<QStringList> firstSheet(const QString &fileName, QString *error = nullptr);

} // namespace XlsxReader
