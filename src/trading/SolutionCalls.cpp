/*
 * Wraps the shared remote-access object for the solution screens' reads and writes. Read and Write
 * turn a missing access object or a thrown EProgramError into false. ReadOrSay builds on Read and
 * picks the message it shows from the reply's error value.
 */
#include "SolutionCalls.h"

#include "SolutionRules.h"
#include "core/ProgramError.h"
#include "core/TdmRemoteAccess.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"

using namespace Qt::StringLiterals;

namespace SolutionCalls {

bool Read(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    // With no access object nothing is sent, and reply is left as the caller passed it.
    if (!dmRemoteAccess)
        return false;
    try {
        return dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                       {RemoteValue(business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                                       reply);
    } catch (const EProgramError &) {
        return false;
    }
}

bool ReadOrSay(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    if (Read(business, lines, reply))
        return true;
    // The session codes were the gateway's to handle; only a business error text is the user's.
    const QString text = reply.isError() ? reply.errorText() : QString();
    // E0001, E9999, an empty error text and a reply that is not an error all show the generic
    // read-failure text instead.
    if (!text.isEmpty() && text != u"E0001"_s && text != u"E9999"_s)
        MessageBoxes::showError(text);
    else
        MessageBoxes::showError(QString::fromUtf16(SolutionRules::ReadFailedText));
    return false;
}

bool Write(const QString &business, const QStringList &lines)
{
    if (!dmRemoteAccess)
        return false;
    try {
        return dmRemoteAccess->UpdateTable(lines, business);
    } catch (const EProgramError &) {
        return false;
    }
}

} // namespace SolutionCalls
