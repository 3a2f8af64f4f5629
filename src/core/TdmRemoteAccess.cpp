#include "TdmRemoteAccess.h"

#include "MessagingFacade.h"
#include "ProgramError.h"
#include "ScreenModule.h"
#include "TFrmReconnect.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteCallLimits.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/system/InputMethods.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ScreenGate.h"
#include "uConst.h"
#include "uTools.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QThread>

using namespace Qt::StringLiterals;

TdmRemoteAccess *dmRemoteAccess = nullptr;

namespace {

const QString EmptyParams = u"传入参数不能为空。"_s;
const QString EmptyBusinessName = u"业务逻辑名称不能为空！"_s;
const QString NilInList = u"传入列表存在NIL值！"_s;
const QString CountMismatch = u"提交的多个列表中，包含的内容数量不一致。"_s;
const QString NoConnection = u"当前未能成功连接到Tollan平台，请检查网络或稍后再试。"_s;
const QString LoggedOffElsewhere =
    u"您的帐号在另一地点登录，您被迫下线。\r\r如果这不是您本人的操作，那么您的密码很可能已经泄露。\r建议您联系管理员修改密码。"_s;

constexpr int MaxAttempts = 3;

bool isSuccessRecord(const RemoteValue &reply)
{
    return reply.isRecord() && reply.value(u"Result").toBool();
}

bool isTextOrNothing(const RemoteValue &value)
{
    return value.isNull() || value.type() == RemoteValueType::Text;
}

// A log-in reply the gateway can rely on: a record whose "Result" is a boolean; when true, a
// non-empty text "SessionKey" and texts (or nothing) in the identity fields; when false, a text
// (or nothing) in "Message". Any other shape counts as no answer: a number taken for the session
// key would be sent back as text and fail every call that follows.
bool isLoginReply(const RemoteValue &reply)
{
    if (!reply.isRecord() || reply.value(u"Result").type() != RemoteValueType::Boolean)
        return false;
    if (!reply.value(u"Result").toBool())
        return isTextOrNothing(reply.value(u"Message"));
    const RemoteValue key = reply.value(u"SessionKey");
    if (key.type() != RemoteValueType::Text || key.toText().trimmed().isEmpty())
        return false;
    for (const QStringView field :
         {u"CorpGUID", u"CorpName", u"CorpShortName", u"UserGUID", u"UserName", u"UserShowName", u"DefImeName"}) {
        if (!isTextOrNothing(reply.value(field)))
            return false;
    }
    return true;
}

bool isLoginSuccess(const RemoteValue &reply)
{
    return isLoginReply(reply) && reply.value(u"Result").toBool();
}

QStringList splitNames(const QString &text)
{
    QStringList names;
    for (const QString &part : text.split(u';'))
        names << part.trimmed();
    return names;
}

// Index of the line "key=..." whose key matches without regard to case, or -1.
qsizetype lineOfKey(const QStringList &lines, QStringView key)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        const QStringView name = eq < 0 ? QStringView(lines[i]) : QStringView(lines[i]).left(eq);
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TdmRemoteAccess::TdmRemoteAccess(QObject *parent)
    : QObject(parent)
{
    // However the program is asked to end, calls still waiting give up and no new one starts.
    static const bool quitHookAdded = [] {
        ProcessExit::addBeforeExitHook([] { RemoteCallGuard::beginQuitting(); });
        return true;
    }();
    Q_UNUSED(quitHookAdded);
    setObjectName(u"dmRemoteAccess"_s);
}

QNetworkAccessManager *TdmRemoteAccess::httpClient() const
{
    if (!FrtchtpclntServer)
        FrtchtpclntServer = new QNetworkAccessManager(const_cast<TdmRemoteAccess *>(this));
    return FrtchtpclntServer;
}

TdmRemoteAccess::~TdmRemoteAccess()
{
    if (dmRemoteAccess == this)
        dmRemoteAccess = nullptr;
}

QString TdmRemoteAccess::SessionKey() const
{
    QMutexLocker lock(&FSessionKeyLock);
    return FSessionKey;
}

void TdmRemoteAccess::SetSessionKey(const QString &key)
{
    QMutexLocker lock(&FSessionKeyLock);
    FSessionKey = key;
}

QString TdmRemoteAccess::JoinParamLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        // A line break inside a value (a pasted remark) would start a line of its own that the
        // server reads as another parameter; the system's texts encode it as U+000B instead.
        text += uTools::ReplaceLineBreaks(line);
        text += u"\r\n"_s;
    }
    return text;
}

std::unique_ptr<RemoteClientModule> TdmRemoteAccess::newModule(int kind) const
{
    std::unique_ptr<RemoteClientModule> module = uTools::CreateClientModule(kind, httpClient(), m_serverUrl);
    if (m_callTimeout.count() > 0)
        module->setTimeout(m_callTimeout);
    return module;
}

bool TdmRemoteAccess::ExecuteWithSession(RemoteClientModule &module, RemoteValue &reply, bool &retry)
{
    retry = false;
    reply = RemoteValue();
    if (!UserLogin())
        return false;

    const QString usedKey = SessionKey();
    module.setParam(u"SessionKey"_s, RemoteValue(usedKey));
    const RemoteCallResult result = module.execute();
    // While this call waited, another one (a messaging thread's, through its network-failure
    // dialog) may have logged in again: then this call only needs the new session, and the user
    // is not asked a second time.
    const bool renewedMeanwhile = UserLogin() && SessionKey() != usedKey;
    switch (result.status) {
    case RemoteCallStatus::Reply:
        break;
    case RemoteCallStatus::Cancelled:
        // The application is quitting: the call failed, and nothing is tried again.
        return false;
    case RemoteCallStatus::BadReply:
        // The server answered, so the call may have run: never repeat it.
        return false;
    case RemoteCallStatus::TransportFailure:
        // The connection is gone: the session cannot be trusted until a log-in succeeds again.
        if (!renewedMeanwhile) {
            SetUserLogin(false);
            Reconnect();
        }
        retry = true;
        return false;
    }

    reply = result.value;
    if (!reply.isError())
        return true;

    const QString code = reply.errorText();
    if (code == u"E0001"_s) {
        if (!renewedMeanwhile) {
            SetUserLogin(false);
            Relogin();
            if (!UserLogin())
                Reconnect();
        }
        retry = true;
        return false;
    }
    if (code == u"E9999"_s) {
        ForcedLogoff();
        return false;
    }
    // Other server errors are not shown: the screen says what failed in its own words.
    return false;
}

bool TdmRemoteAccess::RunSessionCall(int moduleKind, const QString &function, const FillParams &fill,
                                     RemoteValue &QuickValue)
{
    // The screen whose input started the call stays busy through every attempt and dialog of it.
    const ScreenGate::CallScope busy;
    std::unique_ptr<RemoteClientModule> module = newModule(moduleKind);
    // Prepared once: every attempt is the same logical call with the same retry key, so a server
    // that ran an attempt whose reply was lost answers the repeat without running it again.
    module->prepare(function);
    fill(*module);
    bool result = false;
    int attempt = 1;
    bool retry = false;
    do {
        RemoteValue reply;
        const bool answered = ExecuteWithSession(*module, reply, retry);
        QuickValue = reply;
        result = answered && isSuccessRecord(reply);
        ++attempt;
    } while (retry && attempt <= MaxAttempts);
    return result;
}

bool TdmRemoteAccess::GetData(const QString &ParamName, const QList<RemoteValue> &ParamValue, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (ParamName.trimmed().isEmpty())
        throw EProgramError(EmptyParams);
    const QStringList names = splitNames(ParamName);
    // Every name needs its value; reading past the list would send garbage.
    if (ParamValue.size() < names.size())
        throw EProgramError(EmptyParams);
    QString businessName;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(u"BusinessName"_s, Qt::CaseInsensitive) == 0)
            businessName = ParamValue[i].asText();
    }
    if (businessName.isEmpty())
        throw EProgramError(EmptyBusinessName);
    FLastBusiness = businessName;

    return RunSessionCall(
        1, u"GetData"_s,
        [&](RemoteClientModule &module) {
            for (qsizetype i = 0; i < names.size(); ++i)
                module.setParam(names[i], RemoteValue(ParamValue[i].asText()));
        },
        QuickValue);
}

bool TdmRemoteAccess::CallBusiness(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    return GetData(u"BusinessName;Params"_s, {RemoteValue(business), RemoteValue(JoinParamLines(lines))}, reply);
}

bool TdmRemoteAccess::ReadTable(const QString &ParamBusiness, const QStringList &ParamLines, RemoteValue &QuickValue)
{
    const bool read = CallBusiness(ParamBusiness, ParamLines, QuickValue);
    if (!read)
        ShowQueryError();
    return read;
}

void TdmRemoteAccess::ShowQueryError()
{
    MessageBoxes::showCallFailure(uConst::QueryErrorText());
}

bool TdmRemoteAccess::UpdateTable(const QStringList &ParamPax, const QString &ParamBusiness)
{
    if (ParamBusiness.trimmed().isEmpty())
        throw EProgramError(EmptyParams);
    try {
        QStringList lines = ParamPax;
        const qsizetype existing = lineOfKey(lines, u"ResultDataset");
        if (existing < 0)
            lines << u"ResultDataset=0"_s;
        else if (lines[existing].section(u'=', 1).isEmpty())
            lines[existing] = u"ResultDataset=0"_s;
        else
            lines << u"ResultDataset=0"_s;
        RemoteValue reply;
        return CallBusiness(ParamBusiness, lines, reply);
    } catch (...) {
        return false;
    }
}

bool TdmRemoteAccess::UpdateData(const QString &ParamTable, const QString &ParamKeyField,
                                 const QList<RemoteValue> &ParamValue, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (ParamTable.trimmed().isEmpty() || ParamKeyField.trimmed().isEmpty() || ParamValue.isEmpty())
        throw EProgramError(EmptyParams);
    if (uTools::ListHasNil(ParamValue))
        throw EProgramError(NilInList);
    const QStringList tables = splitNames(ParamTable);
    const QStringList keys = splitNames(ParamKeyField);
    if (tables.size() != keys.size() || tables.isEmpty() || tables.size() != ParamValue.size())
        throw EProgramError(CountMismatch);

    // The same deltas go out again unchanged when an attempt is repeated.
    return RunSessionCall(
        1, u"UpdateData"_s,
        [&](RemoteClientModule &module) {
            for (qsizetype i = 0; i < tables.size(); ++i) {
                module.setParam(u"TableName"_s + QString::number(i), RemoteValue(tables[i]));
                module.setParam(u"KeyField"_s + QString::number(i), RemoteValue(keys[i]));
                module.setParam(u"Delta"_s + QString::number(i), ParamValue[i]);
            }
            module.setParam(u"UpdateCount"_s, RemoteValue(qint64(tables.size())));
        },
        QuickValue);
}

bool TdmRemoteAccess::UpdateBlob(const QString &ParamTable, const QString &ParamKeyFieldName,
                                 const QString &ParamKeyFieldValue, const QString &ParamUpdateField,
                                 const QByteArray *ParamBlob, const QString &ParamText, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (ParamTable.trimmed().isEmpty() || ParamKeyFieldName.trimmed().isEmpty()
        || ParamKeyFieldValue.trimmed().isEmpty() || ParamUpdateField.trimmed().isEmpty())
        throw EProgramError(EmptyParams);
    if (ParamBlob && !ParamText.isEmpty())
        throw EProgramError(EmptyParams);

    return RunSessionCall(
        1, u"UpdateBlob"_s,
        [&](RemoteClientModule &module) {
            module.setParam(u"TableName"_s, RemoteValue(ParamTable));
            module.setParam(u"UpdateField"_s, RemoteValue(ParamUpdateField));
            module.setParam(u"KeyFieldName"_s, RemoteValue(ParamKeyFieldName));
            module.setParam(u"KeyFieldValue"_s, RemoteValue(ParamKeyFieldValue));
            if (ParamBlob)
                module.setParam(u"Blob"_s, RemoteValue(*ParamBlob));
            if (!ParamText.isEmpty())
                module.setParam(u"Text"_s, RemoteValue(ParamText));
        },
        QuickValue);
}

bool TdmRemoteAccess::ExecuteLogin(const QString &corp, const QString &user, const QString &password,
                                   RemoteValue &reply, bool &transportFailed, QString &transportError)
{
    if (corp.trimmed().isEmpty() || user.trimmed().isEmpty() || password.trimmed().isEmpty())
        throw EProgramError(EmptyParams);
    transportFailed = false;
    reply = RemoteValue();
    std::unique_ptr<RemoteClientModule> module = newModule(0);
    module->prepare(u"Login"_s);
    module->setParam(u"corp"_s, RemoteValue(corp));
    module->setParam(u"user"_s, RemoteValue(user));
    module->setParam(u"pass"_s, RemoteValue(password));
    module->setParam(u"appkey"_s, RemoteValue(QString::fromUtf16(AppKey)));
    module->setParam(u"code"_s, RemoteValue(QString::fromUtf16(ClientCode)));
    module->setMaxReplyBytes(RemoteCallLimits::maxBodyForInflatedLimit(MaxLoginReplyBytes));
    RemoteCodec::Limits limits;
    limits.maxInflatedBytes = MaxLoginReplyBytes;
    // Millions of tiny records fit in the inflated bound: what they would decode into is bounded too.
    limits.maxDecodedBytes = 8 * MaxLoginReplyBytes;
    module->setDecodeLimits(limits);
    const RemoteCallResult result = module->execute();
    switch (result.status) {
    case RemoteCallStatus::Reply:
        reply = result.value;
        return true;
    case RemoteCallStatus::Cancelled:
        return false;
    case RemoteCallStatus::BadReply:
        // The server answered, with more than a log-in reply holds: an answer that is no log-in
        // reply, left undecoded.
        if (result.replyTooLarge)
            return true;
        [[fallthrough]];
    case RemoteCallStatus::TransportFailure:
        transportFailed = true;
        transportError = result.errorText;
        return false;
    }
    return false;
}

bool TdmRemoteAccess::UserLoginOperate(const QString &MyCorpAccount, const QString &MyUserAccount,
                                       const QString &MyUserPw)
{
    RemoteValue reply;
    bool transportFailed = false;
    QString transportError;
    if (!ExecuteLogin(MyCorpAccount, MyUserAccount, MyUserPw, reply, transportFailed, transportError)) {
        if (transportFailed)
            MessageBoxes::showMessage(NoConnection);
        return false;
    }
    if (reply.isError()) {
        MessageBoxes::showMessage(reply.errorText());
        return false;
    }
    if (!isLoginReply(reply)) {
        // Nothing of it is kept while the user reads the message.
        reply = RemoteValue();
        ShowQueryError();
        return false;
    }
    if (!reply.value(u"Result").toBool()) {
        SetUserLogin(false);
        MessageBoxes::showMessage(reply.value(u"Message").asText());
        return false;
    }

    SetSessionKey(reply.value(u"SessionKey").asText());
    CorpAccount = MyCorpAccount;
    CorpGUID = reply.value(u"CorpGUID").asText();
    CorpName = reply.value(u"CorpName").asText();
    CorpShortName = reply.value(u"CorpShortName").asText();
    UserAccount = MyUserAccount;
    UserPw = MyUserPw;
    UserGUID = reply.value(u"UserGUID").asText();
    UserName = reply.value(u"UserName").asText();
    UserShowName = reply.value(u"UserShowName").asText();
    DefImeName = reply.value(u"DefImeName").asText();
    if (!DefImeName.isEmpty() && !InputMethods::isInstalled(DefImeName))
        DefImeName.clear();
    SetUserLogin(true);
    return true;
}

bool TdmRemoteAccess::UserLoginOperate(const QString &MyCorpAccount, const QString &MyUserAccount,
                                       const QString &MyUserPw, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (MyCorpAccount.trimmed().isEmpty() || MyUserAccount.trimmed().isEmpty() || MyUserPw.trimmed().isEmpty())
        throw EProgramError(EmptyParams);
    try {
        bool transportFailed = false;
        QString transportError;
        if (!ExecuteLogin(MyCorpAccount, MyUserAccount, MyUserPw, QuickValue, transportFailed, transportError))
            return false;
    } catch (...) {
        return false;
    }
    return isLoginSuccess(QuickValue);
}

bool TdmRemoteAccess::Relogin()
{
    // The session is every screen's: renewed also when the screen whose call met its end was closed.
    const ScreenGate::ForTheProgram program;
    RemoteValue reply;
    bool ok = false;
    try {
        ok = UserLoginOperate(CorpAccount, UserAccount, UserPw, reply);
    } catch (const EProgramError &) {
        // Nothing stored to log in with: a refusal without a reply.
        ok = false;
    }
    if (!ok) {
        SetUserLogin(false);
        if (isLoginReply(reply))
            MessageBoxes::showMessage(reply.value(u"Message").asText());
        return false;
    }
    SetSessionKey(reply.value(u"SessionKey").asText());
    UserGUID = reply.value(u"UserGUID").asText();
    UserName = reply.value(u"UserName").asText();
    UserShowName = reply.value(u"UserShowName").asText();
    CorpGUID = reply.value(u"CorpGUID").asText();
    CorpName = reply.value(u"CorpName").asText();
    CorpShortName = reply.value(u"CorpShortName").asText();
    DefImeName = reply.value(u"DefImeName").asText();
    SetUserLogin(true);
    if (MessagingFacade *client = Messaging::client())
        client->ChatThreadRelogin();
    emit sessionRenewed();
    return true;
}

void TdmRemoteAccess::ForcedLogoff()
{
    if (QThread::currentThread() != thread() || FForcedLogoff)
        return;
    FForcedLogoff = true;
    // The session is gone and the program ends: nothing more is sent, and calls still waiting give up.
    RemoteCallGuard::beginQuitting();
    if (MessagingFacade *client = Messaging::client()) {
        try {
            client->ChatThreadClose();
        } catch (...) {
            // Ending must not fail because a thread did.
        }
    }
    {
        // The one thing the program still says as it ends: why; told also when the screen whose
        // call met it was closed.
        const MessageBoxes::Leaving leaving;
        const ScreenGate::ForTheProgram program;
        MessageBoxes::show(u"下线通知"_s, LoggedOffElsewhere, QMessageBox::Warning, QMessageBox::Ok);
    }
    // The main window holds its closing until the handlers under way (the one whose call met the
    // refusal among them) have returned.
    ScreenModule::closeMainWindowWithoutAsking();
    ProcessExit::requestQuit(0);
}

void TdmRemoteAccess::Reconnect()
{
    if (QThread::currentThread() != thread()) {
        // Dialogs live on the main thread; a worker waits there until the dialog is done.
        QMetaObject::invokeMethod(
            this, [this] { Reconnect(); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (FReconnecting)
        return;
    QMutexLocker lock(&FReconnectCS);
    if (UserLogin())
        return;
    FReconnecting = true;
    // Asked also when the screen whose call lost the connection was closed: the log-in is every
    // screen's.
    const ScreenGate::ForTheProgram program;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FReconnecting};
    TFrmReconnect dialog;
    {
        // A progress window of the read that failed would show its edge around the dialog.
        const ProgressWindowsHidden hidden;
        ModalDialogs::exec(dialog);
    }
    if (UserLogin())
        emit sessionRenewed();
}
