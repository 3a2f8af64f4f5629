#pragma once
// The two worker threads of the messaging client: the polling thread asks the server for new
// messages and notices every few seconds, the upload thread sends the files the send panel hands
// it. Each has its own HTTP client, made on its own thread and used only there.
//
// Threads never touch a widget or the gateway. What they find goes to the main thread as queued
// calls of the handlers below (each handler is called on the main thread); what the main thread
// wants of them (log in, pause, resume, stop, a new session, an upload job) is put under a lock
// and the thread woken. Every wait of a thread has a time limit and ends at once when it is
// stopped, so stopping can never deadlock with a thread that waits for the main thread.

#include "MessagingRecords.h"
#include "PollRules.h"
#include "VlkClient.h"

#include <QThread>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class TChatThread : public QThread
{
    Q_OBJECT
public:
    // Called on the main thread.
    struct Handlers
    {
        // Places a received message: Placed when it was shown on a page, Refused when the server
        // refused its conversation, NotLoaded when its conversation could not be loaded, else
        // NotPlaced.
        std::function<PollCycle::Placement(const TMsgData &message)> place;
        std::function<void(const RemoteDataSet &meta, const RemoteDataSet &rows)> notices;
        std::function<void(const QString &text)> documentNotice;
        // A conversation of received messages that could not be opened in several polls.
        std::function<void(const TMsgData &message)> unopened;
        // The session or the connection was lost on this thread's call made with sessionKey; the
        // thread waits (parked) until Wake() or ResumeThreads.
        std::function<void(VlkOutcome outcome, const QString &sessionKey)> sessionLost;
        // "E9999": the account was logged in elsewhere.
        std::function<void()> forcedLogoff;
    };

    TChatThread(TChatThreadType ThreadType, const QUrl &serverUrl, QObject *parent = nullptr);
    ~TChatThread() override;

    TChatThreadType Fthreadtype() const { return m_type; }
    void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    // What the main thread is called with (main thread only).
    const Handlers &GetHandlers() const { return m_handlers; }
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }
    // How long a message may wait for its placement before it is left unmarked.
    void setPlacementTimeout(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_lock);
        m_placementTimeout = timeout;
    }

    // --- main thread ---
    // The session the next requests carry.
    void SetSession(const VlkSession &session);
    // Queues a log-in of this thread's client; the answer comes as loginFinished(ticket, ok).
    quint64 RequestLogin(const QString &corp, const QString &user, const QString &password);
    // Queues an upload job (upload thread); its callback is called on the main thread, also when
    // the job fails its checks.
    void Enqueue(const TCallBackUpdateFile &job);
    // Cooperative pause: no request starts while paused; a running one finishes.
    void Pause();
    void Resume();
    bool Paused() const;
    // Whether the thread is held at the pause (a request is waiting to start).
    bool HeldAtPause() const;
    // Lets a thread parked after a lost session try again.
    void Wake();
    // Runs a polling cycle now instead of at its time (tests, and after a resume).
    void PollNow();
    // Ends the loop: waits are cut short and a call in flight is abandoned. Returns at once.
    void Close();
    bool Closing() const;
    // How often the loop has woken (an idle thread sleeps until it is given something to do).
    quint64 WakeCount() const;

signals:
    // Emitted from the thread; delivered queued.
    void loginFinished(quint64 ticket, bool ok);
    void cycleFinished(int intervalSec);
    void uploadFinished(const QString &fileName);

protected:
    void run() override;

private:
    struct LoginRequest
    {
        quint64 ticket = 0;
        QString corp, user, password;
    };

    // --- thread side ---
    bool waitWhilePaused();
    // Log-ins are made also while the thread waits (the network-failure dialog logs the threads in
    // while they are paused or parked). Called with m_lock held; releases it while it logs in.
    void serveLogins(std::unique_lock<std::mutex> &lock);
    bool parkUntilWoken();
    bool readOnThread(VlkClient &client, const QString &business, const QStringList &lines, RemoteValue &reply);
    // What a call does when the platform has forgotten the session: tells the main thread (with the
    // key the call used), waits for the new log-in and goes on with its key, kept in usedKey.
    VlkClient::LostHandler sessionLostHandler(QString &usedKey);
    // A call that ended because the account was logged on elsewhere tells the main thread.
    void reportForcedLogoff(VlkOutcome outcome);
    PollCycle::Placement placeOnMain(const TMsgData &message);
    // Brings a message's picture into the local cache on this thread, so that placing the message
    // reads it from there instead of downloading it while the window waits.
    void prefetchPicture(VlkClient &client, const TMsgData &message);
    void runUpload(VlkClient &client, TCallBackUpdateFile job);
    void callBack(const TCallBackUpdateFile &job, const RemoteValue &reply);
    VlkSession session() const;
    // Waits on the condition until woken or the time (if any) passes; false when the thread is
    // closing.
    bool sleepFor(std::optional<std::chrono::milliseconds> time);

    VlkClient *m_client = nullptr; // the thread's own client, while run() lives
    const TChatThreadType m_type;
    const QUrl m_serverUrl;
    Handlers m_handlers;
    std::chrono::milliseconds m_callTimeout{0};
    std::chrono::milliseconds m_placementTimeout{30000};

    // Standard primitives rather than Qt's: the thread checker of the messaging tests sees them.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_closing = false;
    bool m_paused = false;
    bool m_heldAtPause = false;
    bool m_pollNow = false;
    bool m_loggedIn = false;
    // Set when a lost session or connection was restored during a call; taken before the next cycle.
    bool m_reconnected = false;
    quint64 m_wakeGeneration = 0;
    quint64 m_loopWakes = 0;
    quint64 m_nextTicket = 0;
    quint64 m_nextPlacement = 0;
    VlkSession m_session;
    std::deque<LoginRequest> m_logins;
    std::deque<TCallBackUpdateFile> m_jobs;
    std::map<quint64, PollCycle::Placement> m_placements; // answers from the main thread, by ticket
    std::map<qint64, quint64> m_ticketOfMessage;          // the last ticket of a message id
};
