#pragma once
// The one way from the main thread to the platform server: session, read and write calls, log-in,
// silent re-login, the network-failure dialog and the forced log-off.

#include "platform/remote/RemoteValue.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class RemoteClientModule;

class TdmRemoteAccess : public QObject
{
    Q_OBJECT
public:
    // The application key and the code of this client program, sent with every log-in.
    static constexpr char16_t AppKey[] = u"5D0E7C19-2B6A-4E83-A1F4-6C92B07E3D58";
    static constexpr char16_t ClientCode[] = u"GS";

    explicit TdmRemoteAccess(QObject *parent = nullptr);
    ~TdmRemoteAccess() override;

    // Where the platform server listens (scheme, host and port).
    QUrl serverUrl() const { return m_serverUrl; }
    void setServerUrl(const QUrl &url) { m_serverUrl = url; }
    // Made at its first use: the log-in window shows before any call.
    QNetworkAccessManager *httpClient() const;
    // The time limit of every call made through the gateway; zero or less: the client module's
    // own (VARNO_CALL_TIMEOUT or its default).
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }

    // Read from the messaging threads too: thread-safe.
    QString SessionKey() const;
    void SetSessionKey(const QString &key);
    bool UserLogin() const { return FUserLogin.load(); }
    void SetUserLogin(bool value) { FUserLogin.store(value); }

    // The logged-in identity; main thread only.
    QString CorpAccount;
    QString UserAccount;
    QString UserPw;
    QString CorpGUID;
    QString CorpName;
    QString CorpShortName;
    QString UserGUID;
    QString UserName;
    QString UserShowName;
    QString DefImeName;
    QString CustDocEntry;
    QString CustAdmin;

    // Reads: one text parameter per name of ParamName (names separated by ";"), the value at the
    // same position of ParamValue as text; one of the names must be "BusinessName".
    bool GetData(const QString &ParamName, const QList<RemoteValue> &ParamValue, RemoteValue &QuickValue);
    // The read every screen makes of a business table: "BusinessName" and the "Params" lines in one
    // GetData. A failed read (no answer, a refusal, a server error) shows the query-error message and
    // answers false, and the caller keeps the rows it has. The reply is handed back either way.
    bool ReadTable(const QString &ParamBusiness, const QStringList &ParamLines, RemoteValue &QuickValue);
    // The query-error message, also for a reply that came but lacks what the screen is built from.
    static void ShowQueryError();
    // The business of the read or write in progress, else of the last one (empty before any):
    // what the program's log names when an operation failed in a way nobody handled.
    QString LastBusiness() const { return FLastBusiness; }
    // Writes one parameter list; "ResultDataset=0" is added.
    bool UpdateTable(const QStringList &ParamPax, const QString &ParamBusiness);
    // Writes several table deltas in one request. A null value in ParamValue stands for a missing delta.
    bool UpdateData(const QString &ParamTable, const QString &ParamKeyField, const QList<RemoteValue> &ParamValue,
                    RemoteValue &QuickValue);
    // Writes one field of one row, from a stream (ParamBlob not null) or a text.
    bool UpdateBlob(const QString &ParamTable, const QString &ParamKeyFieldName, const QString &ParamKeyFieldValue,
                    const QString &ParamUpdateField, const QByteArray *ParamBlob, const QString &ParamText,
                    RemoteValue &QuickValue);

    // The log-in dialog's log-in: stores the session and the identity, shows the failure.
    bool UserLoginOperate(const QString &MyCorpAccount, const QString &MyUserAccount, const QString &MyUserPw);
    // Log-in that hands the reply back and stores nothing.
    bool UserLoginOperate(const QString &MyCorpAccount, const QString &MyUserAccount, const QString &MyUserPw,
                          RemoteValue &QuickValue);

    // Files, VIN search and short messages, with the session and the attempt loop.
    bool UpdateFile(const QString &ParamKind, const QString &ParamTitle, const QString &ParamFullName,
                    const QString &ParamContent, RemoteValue &QuickValue);
    bool DownloadFile(const QString &ParamFileGUID, RemoteValue &QuickValue);
    bool VINSearch(const QString &ParamVINCode, RemoteValue &QuickValue);
    bool SendSMS(const QString &ParamMobile, const QString &ParamContent, RemoteValue &ReturnValue);
    // Calls without a session (the registration screen, before any log-in): executed once; true
    // whenever the call was executed, the reply being the caller's to judge.
    bool DirectUpdateFile(const QString &ParamKind, const QString &ParamTitle, const QString &ParamFullName,
                          const QString &ParamContent, RemoteValue &QuickValue);
    bool DirectPostContent(const QString &ParamName, const QString &ParamTypeID, const QString &ParamContent,
                           RemoteValue &QuickValue);

    // Largest file an upload takes.
    static constexpr qint64 MaxUploadBytes = 5242880;
    // Largest log-in reply read, inflated: a log-in reply is a handful of texts, so a longer one is
    // refused as it arrives, before it is decoded (long names are still taken, and cut where shown).
    static constexpr qint64 MaxLoginReplyBytes = 4 * 1024 * 1024;
    // The platform's own company account, the only one allowed to send short messages.
    static constexpr char16_t PlatformCorpAccount[] = u"7359284613";

    bool Relogin();
    // The account was logged in elsewhere ("E9999", from any client of the program): once, on the
    // main thread, the messaging threads are stopped, the notice is shown, the main window is
    // closed and the program asked to end.
    void ForcedLogoff();
    // Opens the network-failure dialog unless a session is held or the dialog is already open.
    void Reconnect();

    // Parameters of one session call, filled once: every attempt sends them unchanged.
    using FillParams = std::function<void(RemoteClientModule &module)>;
    // The attempt loop of every session call: at most 3 attempts, repeated only after "E0001"
    // or a transport failure. Public for the file calls that build on it.
    bool RunSessionCall(int moduleKind, const QString &function, const FillParams &fill, RemoteValue &QuickValue);
    // One attempt: sends the prepared call with the session key.
    bool ExecuteWithSession(RemoteClientModule &module, RemoteValue &reply, bool &retry);

    // Joins parameter lines as the server reads them: every line ended by CR LF. A line break
    // inside a line (CR LF, CR or LF) becomes U+000B, so no text can add a parameter.
    static QString JoinParamLines(const QStringList &lines);

signals:
    // Emitted when a silent re-login or the network-failure dialog brought a new session.
    void sessionRenewed();

private:
    std::unique_ptr<RemoteClientModule> newModule(int kind) const;
    // One GetData of a business with its parameter lines, shared by the reads and UpdateTable.
    bool CallBusiness(const QString &business, const QStringList &lines, RemoteValue &reply);
    // Executes a call without session once; a call that got no reply raises the connection message.
    RemoteValue ExecuteDirect(RemoteClientModule &module);
    bool ExecuteLogin(const QString &corp, const QString &user, const QString &password, RemoteValue &reply,
                      bool &transportFailed, QString &transportError);

    QString FLastBusiness;
    mutable QNetworkAccessManager *FrtchtpclntServer = nullptr;
    QUrl m_serverUrl;
    std::chrono::milliseconds m_callTimeout{0};
    mutable QMutex FSessionKeyLock;
    QString FSessionKey;
    std::atomic<bool> FUserLogin{false};
    QMutex FReconnectCS;
    // The dialog's own modal loop can reach Reconnect again on the same thread; a lock alone
    // would not stop that second dialog.
    bool FReconnecting = false;
    bool FForcedLogoff = false;
};

// The gateway of the program, created third at start.
extern TdmRemoteAccess *dmRemoteAccess;
