#pragma once
// The messaging client as the rest of the program sees it: the chat window, the notice window,
// the polling and upload threads, and the operations other screens call. Made once after log-in,
// lives until the program ends; everything here runs on the main thread.

#include "core/MessagingFacade.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class TChatThread;
class TFrmTZHint;
class TFrmVLKChat;

class TIVLK : public QObject, public MessagingFacade
{
    Q_OBJECT
public:
    // How long ChatThreadClose waits for each thread.
    static constexpr std::chrono::milliseconds JoinLimit{3000};

    explicit TIVLK(const QUrl &serverUrl, QObject *owner = nullptr);
    ~TIVLK() override;

    // Makes the program's client and installs it. It has no owner: the program frees it, threads
    // and windows with it, on its way out while the application still lives
    // (Messaging::takeDownProgramClient).
    static TIVLK *CreateForProgram();

    int Chat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID, const QString &order,
             int _Lever, int _Chattype, const QString &_ChatCropGUID, const QString &orderCaption) override;
    // Blank content is refused with "发送内容不能为空。" (EProgramError) and nothing is sent.
    void VLKOutSend(const QString &HintCaption, const QString &Content, const QString &OrderID, int lever,
                    const QString &HintUser, int ordertype) override;
    // A failed read is told here, once (the caller opens nothing then).
    std::optional<QString> GetSievID(int Datation) override;
    // A failed read is told here, once; the tables keep what they held.
    bool OpenUserData(MemTable &DataSet1, MemTable &DataSet2, const QString &DataAction) override;
    void ShowFrmMsgList() override;
    bool ThreadLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                     RemoteValue &QuickValue) override;
    bool ChatLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                   RemoteValue &QuickValue) override;
    void ChatThreadRelogin() override;
    void ChatThreadClose() override;
    void SuspendThreads() override;
    void ResumeThreads() override;

    TFrmVLKChat *ChatWindow() const;
    TFrmTZHint *NoticeWindow() const;
    TChatThread *FQueryMessageThread() const { return m_poll.get(); }
    TChatThread *FUpdateFileThread() const { return m_upload.get(); }
    // Whether both threads have ended (after ChatThreadClose).
    bool ThreadsFinished() const;

private:
    // Waits, keeping the events turning, for a log-in of a thread; false when it failed or the
    // thread ended first.
    bool waitForLogin(TChatThread &thread, const QString &corp, const QString &user, const QString &password);
    void pushSession();
    void onSessionLost(const QString &usedKey);

    std::unique_ptr<TChatThread> m_poll;
    std::unique_ptr<TChatThread> m_upload;
    QPointer<TFrmVLKChat> FrmVLKChat;
    QPointer<TFrmTZHint> FrmTZHint;
    bool m_closed = false;
    bool m_handlingLoss = false;
};
