#pragma once
// Small helpers the company screens share: their reads through the gateway, copying reply tables,
// and the rights they ask for.

#include "platform/remote/ReplyNeeds.h"

#include <QString>
#include <QStringList>

#include <optional>

class MemTable;

namespace CompanyReads {

// The rights the company screens ask the rights check for.
inline constexpr char16_t RightStaff[] = u"D2ED6320-19DB-46DB-8468-35A945ABCD3E";

// The gateway's table read of the business name with these request lines, as given (nothing is
// added); a failure, also for want of a gateway, shows the query-failure message. A reply that
// lacks one of the tables or fields the screen reads (needs) is a failed read too: said the same
// way, and answered false before the screen changed anything.
bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply,
               const QList<ReplyNeed> &needs = {});
// As ReadOrSay, and every row of the first need's table has its first field as a text that is not
// empty (a row without its key could only be chosen or saved as none): else a failed read too.
bool ReadKeyedOrSay(const QString &business, const QStringList &lines, RemoteValue &reply,
                    const QList<ReplyNeed> &needs);
// A check read ("is this name taken?"): the number of rows the server sent in the need's table,
// each naming what was checked in the need's first field. Read as ReadOrSay reads; a reply without
// that table or one of its fields, or with a row whose first field is no text that is not empty (a
// row that cannot be read), is a failed read too: said once, and no answer (nothing is to be saved).
std::optional<qsizetype> CheckOrSay(const QString &business, const QStringList &lines, const ReplyNeed &need);
// Copies a reply table into the table; a reply without that table (or without fields) empties it.
void CopyTable(const RemoteValue &reply, const QString &dataSetName, MemTable &table);
// The rights check of the logged-in user (refused when there is none).
bool Granted(const QString &right);

} // namespace CompanyReads
