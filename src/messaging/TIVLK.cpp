#include "TIVLK.h"

#include "PollRules.h"
#include "TChatThread.h"
#include "TFrmTZHint.h"
#include "TFrmVLKChat.h"
#include "TFrmVLKMsgList.h"
#include "Trzpagecontrol.h"
#include "Trztabsheet.h"

#include "core/ProgramError.h"
#include "core/TdmRemoteAccess.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ScreenGate.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Longest wait for a thread's log-in: the call's own time limit ends it sooner.
constexpr std::chrono::seconds LoginWaitLimit{90};
} // namespace

TIVLK::TIVLK(const QUrl &serverUrl, QObject *owner)
    : QObject(owner)
{
    setObjectName(u"IVLK"_s);
    qRegisterMetaType<TMsgData>();
    m_poll = std::make_unique<TChatThread>(TChatThreadType::cttQueryMessage, serverUrl);
    m_upload = std::make_unique<TChatThread>(TChatThreadType::cttUpdateFile, serverUrl);

    FrmVLKChat = new TFrmVLKChat(serverUrl);
    FrmTZHint = new TFrmTZHint;
    FrmVLKChat->NoticeWindow = FrmTZHint;
    Trzpagecontrol *pages = FrmVLKChat->rzpgcntrlChat;
    // The send panel's upload jobs go to the upload thread; the answer comes back through the
    // job's callback, on this thread.
    pages->Onpostupload = [this](const TCallBackUpdateFile &job) {
        if (m_upload && !m_closed)
            m_upload->Enqueue(job);
    };

    TChatThread::Handlers handlers;
    handlers.place = [this](const TMsgData &message) {
        return FrmVLKChat ? FrmVLKChat->PlaceMessage(message) : PollCycle::Placement::NotPlaced;
    };
    handlers.notices = [this](const RemoteDataSet &meta, const RemoteDataSet &rows) {
        if (FrmTZHint)
            FrmTZHint->SetNotices(meta, rows);
        if (FrmVLKChat)
            FrmVLKChat->WMChatNotify(1);
    };
    handlers.documentNotice = [this](const QString &text) {
        if (FrmVLKChat)
            FrmVLKChat->WMChatNotify(3, text);
    };
    handlers.unopened = [this](const TMsgData &message) {
        if (FrmVLKChat && !m_closed)
            FrmVLKChat->TellUnopened(message);
    };
    handlers.sessionLost = [this](VlkOutcome, const QString &usedKey) { onSessionLost(usedKey); };
    handlers.forcedLogoff = [] {
        if (dmRemoteAccess)
            dmRemoteAccess->ForcedLogoff();
    };
    m_poll->SetHandlers(handlers);
    m_upload->SetHandlers(handlers);
    pushSession();
    // The threads run from now on, but poll only once they are logged in.
    m_poll->start();
    m_upload->start();
    if (dmRemoteAccess)
        connect(dmRemoteAccess, &TdmRemoteAccess::sessionRenewed, this, [this] { pushSession(); });
}

TIVLK::~TIVLK()
{
    ChatThreadClose();
    if (Messaging::client() == this)
        Messaging::setClient(nullptr);
    delete FrmVLKChat.data();
    delete FrmTZHint.data();
    // The history window is one for the program, reopened through this client.
    delete TFrmVLKMsgList::Current();
}

TFrmVLKChat *TIVLK::ChatWindow() const
{
    return FrmVLKChat.data();
}

TFrmTZHint *TIVLK::NoticeWindow() const
{
    return FrmTZHint.data();
}

TIVLK *TIVLK::CreateForProgram()
{
    auto *client = new TIVLK(dmRemoteAccess ? dmRemoteAccess->serverUrl() : QUrl());
    Messaging::setClient(client);
    return client;
}

void TIVLK::pushSession()
{
    const VlkSession session = CurrentGatewaySession();
    if (m_poll)
        m_poll->SetSession(session);
    if (m_upload)
        m_upload->SetSession(session);
}

void TIVLK::onSessionLost(const QString &usedKey)
{
    if (m_closed || !dmRemoteAccess)
        return;
    // A thread's call met a session that another call already renewed: it only needs the new one.
    if (!dmRemoteAccess->UserLogin() || dmRemoteAccess->SessionKey() == usedKey) {
        if (!m_handlingLoss) {
            m_handlingLoss = true;
            dmRemoteAccess->SetUserLogin(false);
            dmRemoteAccess->Reconnect();
            m_handlingLoss = false;
        }
    }
    pushSession();
    if (m_poll)
        m_poll->Wake();
    if (m_upload)
        m_upload->Wake();
}

int TIVLK::Chat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID, const QString &order,
                int _Lever, int _Chattype, const QString &_ChatCropGUID, const QString &orderCaption)
{
    if (!FrmVLKChat)
        return 0;
    QPointer<TFrmVLKChat> chat = FrmVLKChat;
    chat->rzpgcntrlChat->SetLastcheckfailed(false);
    chat->OpenChat(chatguid, CorpGUID, DesUserGUID, order, _Lever, _Chattype, _ChatCropGUID, orderCaption);
    // A conversation whose check failed opens nothing; the user who asked for it is told (an order
    // check that refuses stays silent).
    if (chat && chat->rzpgcntrlChat->Lastcheckfailed())
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::ConversationNotOpenedText));
    return 0;
}

void TIVLK::VLKOutSend(const QString &HintCaption, const QString &Content, const QString &OrderID, int lever,
                       const QString &HintUser, int ordertype)
{
    const QString trimmed = Content.trimmed();
    if (trimmed.isEmpty())
        throw EProgramError(u"发送内容不能为空。"_s);
    if (!dmRemoteAccess)
        return;
    const QStringList lines{u"DataAction=6"_s,
                            u"HintCaption="_s + HintCaption,
                            u"Content="_s + Messaging::ConvertSendContent(trimmed),
                            u"OrderID="_s + OrderID,
                            u"lever="_s + QString::number(lever),
                            u"HintUser="_s + HintUser,
                            u"ordertype="_s + QString::number(ordertype),
                            u"ResultDataset=1"_s};
    RemoteValue reply;
    // A notice tells another user of a write that went through: it is sent also when the screen
    // whose command wrote was closed while the write waited.
    const ScreenGate::NoticeOfAWrite notice;
    try {
        dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                {RemoteValue(u"VLK_HintList"_s), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                                reply);
    } catch (...) {
        // A failed notice is not shown to the user.
    }
}

std::optional<QString> TIVLK::GetSievID(int Datation)
{
    // Without the chat window (the program is ending) nothing was read and nothing is opened.
    return FrmVLKChat ? FrmVLKChat->GetServiceStaff(Datation) : std::nullopt;
}

bool TIVLK::OpenUserData(MemTable &DataSet1, MemTable &DataSet2, const QString &DataAction)
{
    if (!FrmVLKChat)
        return false;
    Trzpagecontrol *pages = FrmVLKChat->rzpgcntrlChat;
    const bool filled = pages->Openuserdata(DataSet1, DataSet2, DataAction);
    // The tables keep what they held, and the user knows the list was not brought up to date.
    if (!filled && pages->Lastuserdatafailed())
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::ContactsNotReadText));
    return filled;
}

void TIVLK::ShowFrmMsgList()
{
    TFrmVLKMsgList *window = TFrmVLKMsgList::ShowFrmMsgList();
    if (!window)
        return; // taken down while its search waited
    // A conversation reopened from the history goes to this client's chat window, whose answer
    // (-1: refused) the history shows.
    QPointer<TFrmVLKChat> chat = FrmVLKChat;
    window->Onopenchat = [chat](const QString &chatguid, const QString &corp, int lever, int chattype,
                                const QString &chatCrop) {
        return chat ? chat->OpenChat(chatguid, corp, QString(), QString(), lever, chattype, chatCrop, QString()) : -1;
    };
}

bool TIVLK::waitForLogin(TChatThread &thread, const QString &corp, const QString &user, const QString &password)
{
    bool done = false;
    bool ok = false;
    quint64 ticket = 0;
    QEventLoop loop;
    const QMetaObject::Connection finished =
        connect(&thread, &TChatThread::loginFinished, &loop, [&](quint64 answered, bool success) {
            if (answered != ticket)
                return;
            done = true;
            ok = success;
            loop.quit();
        });
    const QMetaObject::Connection ended = connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(LoginWaitLimit);
    // Asked only now that the answer has a receiver: a thread may answer before this returns.
    ticket = thread.RequestLogin(corp, user, password);
    if (thread.isRunning() && !thread.Closing() && !done)
        loop.exec();
    disconnect(finished);
    disconnect(ended);
    return done && ok;
}

bool TIVLK::ThreadLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                        RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (m_closed)
        return false;
    pushSession();
    // Each thread logs in on its own client, on its own thread; the upload thread only when the
    // polling thread could.
    if (!waitForLogin(*m_poll, FCorpAccount, FUserAccount, FUserPw))
        return false;
    return waitForLogin(*m_upload, FCorpAccount, FUserAccount, FUserPw);
}

bool TIVLK::ChatLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                      RemoteValue &QuickValue)
{
    const bool ok = FrmVLKChat && FrmVLKChat->ChatUserLoginOperate(FCorpAccount, FUserAccount, FUserPw, QuickValue);
    QuickValue = RemoteValue();
    return ok;
}

void TIVLK::ChatThreadRelogin()
{
    if (m_closed || !dmRemoteAccess)
        return;
    pushSession();
    m_poll->RequestLogin(dmRemoteAccess->CorpAccount, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw);
    m_upload->RequestLogin(dmRemoteAccess->CorpAccount, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw);
}

void TIVLK::ChatThreadClose()
{
    try {
        m_closed = true;
        for (TChatThread *thread : {m_poll.get(), m_upload.get()}) {
            if (thread)
                thread->Close();
        }
        for (TChatThread *thread : {m_poll.get(), m_upload.get()}) {
            if (thread)
                thread->wait(QDeadlineTimer(JoinLimit));
        }
    } catch (...) {
        // Closing never fails.
    }
}

bool TIVLK::ThreadsFinished() const
{
    return m_poll->isFinished() && m_upload->isFinished();
}

void TIVLK::SuspendThreads()
{
    m_poll->Pause();
    m_upload->Pause();
}

void TIVLK::ResumeThreads()
{
    pushSession();
    m_poll->Resume();
    m_upload->Resume();
}
