#pragma once
// The gateway calls of the enquiry solution screens. Their failed reads say
// "数据查询发生错误，请稍后重试或者联系开发中心" (or the server's text when it sent an error value),
// not the gateway's own query-error text.

#include <QString>
#include <QStringList>

class RemoteValue;

namespace SolutionCalls {

// A read; false on any failure, nothing shown.
bool Read(const QString &business, const QStringList &lines, RemoteValue &reply);
// A read; a failure is shown (the server's error text as plain text, else the read-failure text).
bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply);
// A single-list write; false on any failure, nothing shown.
bool Write(const QString &business, const QStringList &lines);

} // namespace SolutionCalls
