#pragma once
// What the rest of the program asks of the messaging client. The messaging client implements it;
// until it is created (and in tests) another implementation may stand in.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MemTable;
class RemoteValue;

class MessagingFacade
{
public:
    virtual ~MessagingFacade() = default;

    virtual int Chat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID, const QString &order,
                     int _Lever, int _Chattype, const QString &_ChatCropGUID, const QString &orderCaption) = 0;
    virtual void VLKOutSend(const QString &HintCaption, const QString &Content, const QString &OrderID, int lever,
                            const QString &HintUser, int ordertype) = 0;
    // The platform's service staff member: empty when the server names none, none when the read
    // failed (the client told the user; the caller opens nothing).
    virtual std::optional<QString> GetSievID(int Datation) = 0;
    virtual bool OpenUserData(MemTable &DataSet1, MemTable &DataSet2, const QString &DataAction) = 0;
    virtual void ShowFrmMsgList() = 0;
    virtual bool ThreadLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                             RemoteValue &QuickValue) = 0;
    virtual bool ChatLogin(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                           RemoteValue &QuickValue) = 0;
    virtual void ChatThreadRelogin() = 0;
    // Tells the polling and upload threads to stop and waits for them, with a time limit, so that no
    // thread is still running when the windows and data modules go. Never throws.
    virtual void ChatThreadClose() = 0;
    // Holds the polling and upload threads still while the network is down, and lets them go again.
    virtual void SuspendThreads() = 0;
    virtual void ResumeThreads() = 0;
};

namespace Messaging {
// The messaging client, or nullptr while it does not exist yet (the first log-in steps).
MessagingFacade *client();
// Installs the client (nullptr removes it). The caller keeps ownership.
void setClient(MessagingFacade *client);
// How the program makes its messaging client after log-in. Without a factory a recording stand-in
// takes its place.
void setFactory(std::function<MessagingFacade *()> factory);
const std::function<MessagingFacade *()> &factory();
// Makes the program's client through the factory and installs it; nullptr without a factory or when
// it made none. The client belongs to the program until takeDownProgramClient.
MessagingFacade *makeProgramClient();
// The program's client goes, its threads and windows with it, and is no longer installed. The
// program calls it on every way out while the application still lives: widgets freed after the
// application crash. Does nothing when there is none (or it went already).
void takeDownProgramClient();
} // namespace Messaging

// Stands in for the messaging client before it exists: records every call and does nothing else.
class RecordingMessagingFacade : public MessagingFacade
{
public:
    // One line per call: the operation's name followed by its arguments, separated by "|".
    QStringList calls;
    bool loginResult = true;
    bool throwOnClose = false;

    int Chat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID, const QString &order,
             int _Lever, int _Chattype, const QString &_ChatCropGUID, const QString &orderCaption) override;
    void VLKOutSend(const QString &HintCaption, const QString &Content, const QString &OrderID, int lever,
                    const QString &HintUser, int ordertype) override;
    std::optional<QString> GetSievID(int Datation) override;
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
};
