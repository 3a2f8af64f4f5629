#pragma once
// The HTTP client each part of the messaging client keeps for itself (the polling thread, the
// upload thread, the chat window): its own log-in with "binding" = "1", and calls that carry the
// gateway's session key. It answers what happened and leaves the reaction (network-failure
// dialog, forced log-off) to its owner, which knows on which thread it runs.
//
// An instance is used only on the thread that made it: its network manager lives there.

#include "platform/remote/RemoteValue.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class RemoteClientModule;

// What a messaging client needs of the session, copied from the gateway by the main thread.
struct VlkSession
{
    bool UserLogin = false;
    QString SessionKey;
    QString UserGUID;
    QString CorpGUID;
    QString CorpAccount;
    QString UserAccount;
    QString UserPw;
};

// The session as the gateway holds it now; main thread only.
VlkSession CurrentGatewaySession();

// How one attempt of a session call ended.
enum class VlkOutcome {
    Answered,       // a reply that is no error value
    Refused,        // an error value other than the two below, or a reply that could not be read
    NotLoggedIn,    // nothing sent: the session is not logged in
    SessionLost,    // "E0001": the session is no longer valid
    ConnectionLost, // no reply: the connection failed
    ForcedLogoff,   // "E9999": the account was logged in elsewhere
    Cancelled,      // the program or the thread is ending
};

class VlkClient
{
public:
    VlkClient(const QUrl &serverUrl);
    ~VlkClient();
    VlkClient(const VlkClient &) = delete;
    VlkClient &operator=(const VlkClient &) = delete;

    void setCallTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The largest reply body of a business call ("/$Business"); 0 keeps the module's default.
    void setMaxBusinessReplyBytes(qint64 bytes) { m_maxBusinessReplyBytes = bytes; }
    QUrl serverUrl() const { return m_serverUrl; }

    // "Login" with "binding" = "1", once, no session. True for a record whose "Result" is true;
    // the reply goes into QuickValue. Never throws.
    bool Login(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
               RemoteValue &QuickValue);

    using FillParams = std::function<void(RemoteClientModule &module)>;
    // Asked after an attempt that lost the session or the connection: true to try again.
    using LostHandler = std::function<bool(VlkOutcome outcome)>;
    // A session call of at most three attempts; a repeat only after the session or the connection
    // was lost and onLost agreed. True for a record whose "Result" is true. The last outcome goes
    // into lastOutcome when given.
    bool Call(const VlkSession &session, int moduleKind, const QString &function, const FillParams &fill,
              RemoteValue &QuickValue, const LostHandler &onLost, VlkOutcome *lastOutcome = nullptr,
              const std::function<VlkSession()> &renewSession = {});

    // "GetData" with "BusinessName" and the joined "Params" lines.
    bool GetData(const VlkSession &session, const QString &business, const QStringList &lines, RemoteValue &QuickValue,
                 const LostHandler &onLost, VlkOutcome *lastOutcome = nullptr,
                 const std::function<VlkSession()> &renewSession = {});

    // The checks an upload makes before anything is sent: the message to show, or empty when the
    // file may be sent.
    static QString UploadRefusal(const QString &kind, const QString &title, const QString &fullName);

private:
    VlkOutcome attempt(const VlkSession &session, RemoteClientModule &module, RemoteValue &reply);
    std::unique_ptr<RemoteClientModule> newModule(int kind);

    QUrl m_serverUrl;
    std::chrono::milliseconds m_timeout{0};
    qint64 m_maxBusinessReplyBytes = 0;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
