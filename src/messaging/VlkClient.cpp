/*
 * Builds and sends the messaging client's remote calls over its own network manager: a log-in
 * without a session, and session calls that may be repeated after a lost session or connection.
 * newModule makes a fresh module for each call. Call prepares and fills that module once, then
 * loops through attempt, which adds the session key, executes the call and maps the result to a
 * VlkOutcome. The owner decides on repeats through onLost and may supply a renewed session between
 * attempts.
 */
#include "VlkClient.h"

#include "core/TdmRemoteAccess.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace {
// Counts the first attempt too, so a call is repeated at most twice.
constexpr int MaxAttempts = 3;

bool isSuccessRecord(const RemoteValue &reply)
{
    // A reply that is not a record, or whose "Result" is not true, counts as failure even though
    // the call went through.
    return reply.isRecord() && reply.value(u"Result").toBool();
}
} // namespace

VlkSession CurrentGatewaySession()
{
    VlkSession s;
    // Without a gateway the session stays not logged in, so attempt sends nothing for it.
    if (!dmRemoteAccess)
        return s;
    s.UserLogin = dmRemoteAccess->UserLogin();
    s.SessionKey = dmRemoteAccess->SessionKey();
    s.UserGUID = dmRemoteAccess->UserGUID;
    s.CorpGUID = dmRemoteAccess->CorpGUID;
    s.CorpAccount = dmRemoteAccess->CorpAccount;
    s.UserAccount = dmRemoteAccess->UserAccount;
    s.UserPw = dmRemoteAccess->UserPw;
    return s;
}

VlkClient::VlkClient(const QUrl &serverUrl)
    : m_serverUrl(serverUrl)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

VlkClient::~VlkClient() = default;

std::unique_ptr<RemoteClientModule> VlkClient::newModule(int kind)
{
    // Kind 0 selects the system module; any other value selects the business module.
    auto module = std::make_unique<RemoteClientModule>(
        m_manager.get(), m_serverUrl, kind == 0 ? RemoteModuleKind::System : RemoteModuleKind::Business);
    // A zero timeout leaves the module's own default in place.
    if (m_timeout.count() > 0)
        module->setTimeout(m_timeout);
    if (kind != 0 && m_maxBusinessReplyBytes > 0)
        module->setMaxReplyBytes(m_maxBusinessReplyBytes);
    return module;
}

bool VlkClient::Login(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                      RemoteValue &QuickValue)
{
    // Cleared first so that a failed or throwing log-in leaves an empty reply rather than an
    // earlier one.
    QuickValue = RemoteValue();
    try {
        std::unique_ptr<RemoteClientModule> module = newModule(0);
        module->prepare(u"Login"_s);
        module->setParam(u"binding"_s, RemoteValue(u"1"_s));
        module->setParam(u"corp"_s, RemoteValue(FCorpAccount));
        module->setParam(u"user"_s, RemoteValue(FUserAccount));
        module->setParam(u"pass"_s, RemoteValue(FUserPw));
        module->setParam(u"appkey"_s, RemoteValue(QString::fromUtf16(TdmRemoteAccess::AppKey)));
        module->setParam(u"code"_s, RemoteValue(QString::fromUtf16(TdmRemoteAccess::ClientCode)));
        const RemoteCallResult result = module->execute();
        if (!result.isReply())
            return false;
        QuickValue = result.value;
        return isSuccessRecord(QuickValue);
    } catch (...) {
        return false;
    }
}

VlkOutcome VlkClient::attempt(const VlkSession &session, RemoteClientModule &module, RemoteValue &reply)
{
    reply = RemoteValue();
    // NotLoggedIn returns before execute; Call then stops, because this outcome is not a lost one.
    if (!session.UserLogin)
        return VlkOutcome::NotLoggedIn;
    // Set before every execute, so a renewed session's key replaces the earlier one on the same
    // prepared module.
    module.setParam(u"SessionKey"_s, RemoteValue(session.SessionKey));
    const RemoteCallResult result = module.execute();
    switch (result.status) {
    case RemoteCallStatus::Reply:
        break;
    case RemoteCallStatus::Cancelled:
        return VlkOutcome::Cancelled;
    case RemoteCallStatus::BadReply:
        // The server answered, so the call may have run: never repeated.
        return VlkOutcome::Refused;
    case RemoteCallStatus::TransportFailure:
        return VlkOutcome::ConnectionLost;
    }
    reply = result.value;
    if (!reply.isError())
        return VlkOutcome::Answered;
    const QString code = reply.errorText();
    if (code == u"E0001"_s)
        return VlkOutcome::SessionLost;
    if (code == u"E9999"_s)
        return VlkOutcome::ForcedLogoff;
    return VlkOutcome::Refused;
}

bool VlkClient::Call(const VlkSession &session, int moduleKind, const QString &function, const FillParams &fill,
                     RemoteValue &QuickValue, const LostHandler &onLost, VlkOutcome *lastOutcome,
                     const std::function<VlkSession()> &renewSession)
{
    QuickValue = RemoteValue();
    std::unique_ptr<RemoteClientModule> module = newModule(moduleKind);
    // Prepared once: every attempt is the same call with the same retry key.
    module->prepare(function);
    fill(*module);
    VlkSession current = session;
    VlkOutcome outcome = VlkOutcome::Cancelled;
    for (int attemptNo = 1; attemptNo <= MaxAttempts; ++attemptNo) {
        RemoteValue reply;
        outcome = attempt(current, *module, reply);
        // QuickValue holds only the last attempt's reply, which is empty when that attempt got no
        // reply.
        QuickValue = reply;
        const bool lost = outcome == VlkOutcome::SessionLost || outcome == VlkOutcome::ConnectionLost;
        // onLost is never asked after the third attempt. Example: attempt 1 ends ConnectionLost
        // and onLost agrees, so the session is renewed; attempt 2 ends SessionLost and onLost
        // agrees again; attempt 3 then ends the loop whatever its outcome.
        if (!lost || attemptNo == MaxAttempts || !onLost || !onLost(outcome))
            break;
        if (renewSession)
            current = renewSession();
    }
    if (lastOutcome)
        *lastOutcome = outcome;
    // A session lost on the last attempt still returns false, with that outcome in lastOutcome.
    return outcome == VlkOutcome::Answered && isSuccessRecord(QuickValue);
}

bool VlkClient::GetData(const VlkSession &session, const QString &business, const QStringList &lines,
                        RemoteValue &QuickValue, const LostHandler &onLost, VlkOutcome *lastOutcome,
                        const std::function<VlkSession()> &renewSession)
{
    // Joined before the lambda, which captures by reference; this works because Call runs the fill
    // synchronously.
    const QString params = TdmRemoteAccess::JoinParamLines(lines);
    return Call(
        session, 1, u"GetData"_s,
        [&](RemoteClientModule &module) {
            module.setParam(u"BusinessName"_s, RemoteValue(business));
            module.setParam(u"Params"_s, RemoteValue(params));
        },
        QuickValue, onLost, lastOutcome, renewSession);
}

QString VlkClient::UploadRefusal(const QString &kind, const QString &title, const QString &fullName)
{
    // Whitespace-only input counts as empty. The checks run in order and the first failing one
    // gives the message.
    if (kind.trimmed().isEmpty() || title.trimmed().isEmpty() || fullName.trimmed().isEmpty())
        return u"输入参数不能为空！"_s;
    const QFileInfo info(fullName);
    if (!info.exists() || !info.isFile())
        return u"找不到准备上传的文件！"_s;
    if (info.size() > TdmRemoteAccess::MaxUploadBytes)
        return u"上传文件不能大于5M"_s;
    return {};
}
