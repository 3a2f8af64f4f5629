#pragma once
// Small helpers the company screens share: their reads through the gateway, copying reply tables,
// and the rights they ask for.

#include <QString>
#include <QStringList>

class MemTable;
class RemoteValue;

namespace CompanyReads {

// The rights the company screens ask the rights check for.
inline constexpr char16_t RightStaff[] = u"D2ED6320-19DB-46DB-8468-35A945ABCD3E";

// A read of the business name with these request lines, as given (nothing is added).
bool Read(const QString &business, const QStringList &lines, RemoteValue &reply);
// The same; a failure shows the query-failure message.
bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply);
// Copies a reply table into the table; a reply without that table (or without fields) empties it.
void CopyTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table);
// The rights check of the logged-in user (refused when there is none).
bool Granted(const QString &right);

} // namespace CompanyReads
