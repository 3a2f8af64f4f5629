/*
 * Holds the program's current MessagingFacade and the factory that makes it, and implements
 * RecordingMessagingFacade. makeProgramClient makes a client with the registered factory and
 * installs it as current; takeDownProgramClient frees it later, and frees a QObject client only
 * when no owner has deleted it already. The recording facade sends nothing: each call appends one
 * "Name|arg|..." line to calls and answers fixed results, set through loginResult and
 * throwOnClose.
 */
#include "MessagingFacade.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The current client; not owned here, set by setClient and by makeProgramClient.
MessagingFacade *current = nullptr;

QString line(const QString &name, const QStringList &args = {})
{
    // With no arguments only the name is written: ShowFrmMsgList records "ShowFrmMsgList",
    // GetSievID(7) records "GetSievID|7".
    return args.isEmpty() ? name : name + u'|' + args.join(u'|');
}
} // namespace

namespace Messaging {
MessagingFacade *client()
{
    return current;
}
void setClient(MessagingFacade *client)
{
    current = client;
}
std::function<MessagingFacade *()> &factoryStore()
{
    static std::function<MessagingFacade *()> store;
    return store;
}
void setFactory(std::function<MessagingFacade *()> factory)
{
    factoryStore() = std::move(factory);
}
const std::function<MessagingFacade *()> &factory()
{
    return factoryStore();
}

namespace {
// The program's client; as a QObject as well when it is one, so that a client freed elsewhere (with
// its owner) is not freed again.
MessagingFacade *programClient = nullptr;
QPointer<QObject> programClientObject;
bool programClientIsObject = false;
} // namespace

MessagingFacade *makeProgramClient()
{
    // Without a factory, or when it makes nothing, the current client is left as it was.
    if (!factoryStore())
        return nullptr;
    MessagingFacade *made = factoryStore()();
    if (!made)
        return nullptr;
    setClient(made);
    programClient = made;
    // dynamic_cast gives null for a client that is not a QObject; the QPointer turns null by
    // itself if the object is deleted elsewhere.
    programClientObject = dynamic_cast<QObject *>(made);
    programClientIsObject = programClientObject != nullptr;
    return made;
}

void takeDownProgramClient()
{
    // Both fields are cleared before anything is freed, so a second call finds nothing and
    // returns.
    MessagingFacade *made = std::exchange(programClient, nullptr);
    const QPointer<QObject> object = std::exchange(programClientObject, nullptr);
    if (!made)
        return;
    // A different client set since then stays current.
    if (client() == made)
        setClient(nullptr);
    // A plain client is deleted directly; a QObject client only while its QPointer still sees it.
    if (!programClientIsObject)
        delete made;
    else if (object)
        delete object.data();
}
} // namespace Messaging

int RecordingMessagingFacade::Chat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID,
                                   const QString &order, int _Lever, int _Chattype, const QString &_ChatCropGUID,
                                   const QString &orderCaption)
{
    calls << line(u"Chat"_s, {chatguid, CorpGUID, DesUserGUID, order, QString::number(_Lever),
                              QString::number(_Chattype), _ChatCropGUID, orderCaption});
    return 0;
}

void RecordingMessagingFacade::VLKOutSend(const QString &HintCaption, const QString &Content, const QString &OrderID,
                                          int lever, const QString &HintUser, int ordertype)
{
    calls << line(u"VLKOutSend"_s,
                  {HintCaption, Content, OrderID, QString::number(lever), HintUser, QString::number(ordertype)});
}

std::optional<QString> RecordingMessagingFacade::GetSievID(int Datation)
{
    calls << line(u"GetSievID"_s, {QString::number(Datation)});
    // An empty text, not an empty optional.
    return QString();
}

bool RecordingMessagingFacade::OpenUserData(MemTable &, MemTable &, const QString &DataAction)
{
    calls << line(u"OpenUserData"_s, {DataAction});
    return false;
}

void RecordingMessagingFacade::ShowFrmMsgList()
{
    calls << line(u"ShowFrmMsgList"_s);
}

bool RecordingMessagingFacade::ThreadLogin(const QString &FCorpAccount, const QString &FUserAccount,
                                           const QString &FUserPw, RemoteValue &)
{
    calls << line(u"ThreadLogin"_s, {FCorpAccount, FUserAccount, FUserPw});
    return loginResult;
}

bool RecordingMessagingFacade::ChatLogin(const QString &FCorpAccount, const QString &FUserAccount,
                                         const QString &FUserPw, RemoteValue &)
{
    calls << line(u"ChatLogin"_s, {FCorpAccount, FUserAccount, FUserPw});
    return loginResult;
}

void RecordingMessagingFacade::ChatThreadRelogin()
{
    calls << line(u"ChatThreadRelogin"_s);
}

void RecordingMessagingFacade::ChatThreadClose()
{
    calls << line(u"ChatThreadClose"_s);
    // The call is recorded before the throw, so calls shows the close even when it fails.
    if (throwOnClose)
        throw std::runtime_error("messaging threads failed to stop");
}

void RecordingMessagingFacade::SuspendThreads()
{
    calls << line(u"SuspendThreads"_s);
}

void RecordingMessagingFacade::ResumeThreads()
{
    calls << line(u"ResumeThreads"_s);
}
