/*
 * Runs one worker thread of the messaging client: run() makes the thread's own VlkClient, then
 * loops taking queued log-ins and upload jobs and, on the polling thread, starting PollCycle runs
 * when they are due. The main thread talks to the loop only through fields guarded by m_lock and
 * the m_wake condition; the loop answers through queued calls of m_handlers and signals. Pausing,
 * parking after a lost session and waiting for a message's placement are all waits in 500 ms
 * slices. Each slice rechecks m_closing, and log-ins are still served while the thread waits.
 */
#include "TChatThread.h"

#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// A parked thread gives its call up when nobody wakes it for this long.
constexpr std::chrono::minutes ParkLimit{10};
// Longest single wait; every wait is a series of these, checking the flags in between.
constexpr std::chrono::milliseconds WaitSlice{500};

// Builds the reply an upload callback gets when the job fails before or during its call: a record
// whose Result is false and whose Message holds the reason.
RemoteValue failureRecord(const QString &message)
{
    RemoteRecord record;
    record.insert(u"Result"_s, RemoteValue(false));
    record.insert(u"Message"_s, RemoteValue(message));
    return RemoteValue(record);
}
} // namespace

TChatThread::TChatThread(TChatThreadType ThreadType, const QUrl &serverUrl, QObject *parent)
    : QThread(parent)
    , m_type(ThreadType)
    , m_serverUrl(serverUrl)
{
    // The thread's object name follows its type: the polling thread and the upload thread each get
    // their own name.
    setObjectName(ThreadType == TChatThreadType::cttQueryMessage ? u"vlk-poll"_s : u"vlk-upload"_s);
}

TChatThread::~TChatThread()
{
    // The owner joins the thread first; this is the last line of defence.
    Close();
    // Waits at most 5 seconds for run() to return after Close() has cut its waits short.
    wait(QDeadlineTimer(5000));
}

void TChatThread::SetSession(const VlkSession &session)
{
    std::unique_lock lock(m_lock);
    m_session = session;
}

VlkSession TChatThread::session() const
{
    std::unique_lock lock(m_lock);
    return m_session;
}

quint64 TChatThread::RequestLogin(const QString &corp, const QString &user, const QString &password)
{
    std::unique_lock lock(m_lock);
    // Pre-increment from 0, so the first ticket is 1 and 0 is never handed out.
    const quint64 ticket = ++m_nextTicket;
    m_logins.push_back({ticket, corp, user, password});
    m_wake.notify_all();
    return ticket;
}

void TChatThread::Enqueue(const TCallBackUpdateFile &job)
{
    std::unique_lock lock(m_lock);
    m_jobs.push_back(job);
    m_wake.notify_all();
}

void TChatThread::Pause()
{
    std::unique_lock lock(m_lock);
    m_paused = true;
}

void TChatThread::Resume()
{
    std::unique_lock lock(m_lock);
    m_paused = false;
    // Also bumps the wake generation, so a thread parked after a lost session leaves its park on
    // resume, not only a paused one.
    ++m_wakeGeneration;
    m_wake.notify_all();
}

bool TChatThread::Paused() const
{
    std::unique_lock lock(m_lock);
    return m_paused;
}

void TChatThread::Wake()
{
    std::unique_lock lock(m_lock);
    ++m_wakeGeneration;
    m_wake.notify_all();
}

void TChatThread::PollNow()
{
    std::unique_lock lock(m_lock);
    m_pollNow = true;
    m_wake.notify_all();
}

void TChatThread::Close()
{
    {
        std::unique_lock lock(m_lock);
        m_closing = true;
        m_wake.notify_all();
    }
    // Ends the local event loop of a call in flight (and every later one on that thread): the
    // call comes back cancelled instead of waiting for its server.
    exit(0);
}

bool TChatThread::Closing() const
{
    std::unique_lock lock(m_lock);
    return m_closing;
}

quint64 TChatThread::WakeCount() const
{
    std::unique_lock lock(m_lock);
    return m_loopWakes;
}

// Returns at once if its predicate already holds, so a request queued while the loop was busy is
// not missed. Wake() and Resume() alone do not end this wait, because the predicate ignores
// m_wakeGeneration.
bool TChatThread::sleepFor(std::optional<std::chrono::milliseconds> time)
{
    std::unique_lock lock(m_lock);
    // Whatever was asked for before the lock was taken is seen here, not after the wait. A poll
    // asked for wakes only a polling thread that can poll (it is logged in and has a time).
    const bool pollWakes = time.has_value() && m_type == TChatThreadType::cttQueryMessage;
    const auto woken = [this, pollWakes] {
        return m_closing || (pollWakes && m_pollNow) || !m_jobs.empty() || !m_logins.empty();
    };
    if (time)
        m_wake.wait_for(lock, *time, woken);
    else
        m_wake.wait(lock, woken);
    // Counts every return, timeouts included, so WakeCount() shows how often an idle loop actually
    // woke.
    ++m_loopWakes;
    return !m_closing;
}

bool TChatThread::waitWhilePaused()
{
    std::unique_lock lock(m_lock);
    // While held, log-ins are still served. The thread sleeps a slice only when none are queued,
    // so each pass rechecks m_paused and m_closing at most 500 ms apart.
    while (m_paused && !m_closing) {
        m_heldAtPause = true;
        serveLogins(lock);
        if (m_paused && !m_closing && m_logins.empty())
            m_wake.wait_for(lock, WaitSlice);
    }
    m_heldAtPause = false;
    return !m_closing;
}

void TChatThread::serveLogins(std::unique_lock<std::mutex> &lock)
{
    // Needs m_client, which run() sets only while it lives, so log-ins queued before the thread
    // starts wait in m_logins. The lock is released around Login so that the main thread can
    // Pause, Close or queue more while the call runs.
    while (!m_logins.empty() && !m_closing && m_client) {
        const LoginRequest login = m_logins.front();
        m_logins.pop_front();
        lock.unlock();
        RemoteValue reply;
        const bool ok = m_client->Login(login.corp, login.user, login.password, reply);
        emit loginFinished(login.ticket, ok);
        lock.lock();
        // m_loggedIn is sticky: after one successful log-in, a later failure does not clear it.
        m_loggedIn = m_loggedIn || ok;
    }
}

bool TChatThread::HeldAtPause() const
{
    std::unique_lock lock(m_lock);
    return m_heldAtPause;
}

bool TChatThread::parkUntilWoken()
{
    QElapsedTimer parked;
    parked.start();
    std::unique_lock lock(m_lock);
    // Parking ends when the generation moves (Wake or Resume), on Close, or after ParkLimit. A
    // 10-minute timeout returns false, so the lost-session handler gives the call up.
    const quint64 generation = m_wakeGeneration;
    while (!m_closing && m_wakeGeneration == generation && std::chrono::milliseconds(parked.elapsed()) < ParkLimit) {
        serveLogins(lock);
        if (!m_closing && m_wakeGeneration == generation && m_logins.empty())
            m_wake.wait_for(lock, WaitSlice);
    }
    return !m_closing && m_wakeGeneration != generation;
}

bool TChatThread::readOnThread(VlkClient &client, const QString &business, const QStringList &lines, RemoteValue &reply)
{
    if (!waitWhilePaused())
        return false;
    // The session is read after the pause, so a session set while paused is the one the call
    // carries.
    const VlkSession current = session();
    // Starts as Cancelled and is checked by reportForcedLogoff once GetData returns.
    VlkOutcome outcome = VlkOutcome::Cancelled;
    QString usedKey = current.SessionKey;
    const bool ok = client.GetData(current, business, lines, reply, sessionLostHandler(usedKey), &outcome,
                                   [this] { return session(); });
    reportForcedLogoff(outcome);
    return ok;
}

VlkClient::LostHandler TChatThread::sessionLostHandler(QString &usedKey)
{
    // The client calls this when the session is lost. It posts sessionLost to the main thread with
    // the key the call used, then parks, then waits out any pause. It returns false on Close or a
    // park timeout. On success it updates usedKey, so a second loss in the same call reports the
    // new key, and sets m_reconnected for the next cycle.
    return [this, &usedKey](VlkOutcome lost) {
        QMetaObject::invokeMethod(
            this,
            [this, lost, key = usedKey] {
                if (m_handlers.sessionLost)
                    m_handlers.sessionLost(lost, key);
            },
            Qt::QueuedConnection);
        if (!parkUntilWoken() || !waitWhilePaused())
            return false;
        usedKey = session().SessionKey;
        {
            std::unique_lock lock(m_lock);
            m_reconnected = true;
        }
        return true;
    };
}

void TChatThread::reportForcedLogoff(VlkOutcome outcome)
{
    if (outcome != VlkOutcome::ForcedLogoff)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_handlers.forcedLogoff)
                m_handlers.forcedLogoff();
        },
        Qt::QueuedConnection);
}

PollCycle::Placement TChatThread::placeOnMain(const TMsgData &message)
{
    quint64 ticket = 0;
    {
        std::unique_lock lock(m_lock);
        ticket = ++m_nextPlacement;
        // A message placed again gets a new ticket; the map keeps only its last one.
        m_ticketOfMessage[message.DatarowID] = ticket;
        // Answers of long ago are of no use any more.
        while (m_placements.size() > 4000)
            m_placements.erase(m_placements.begin());
        // Trims from the smallest key: the oldest tickets in m_placements, the smallest message
        // ids here.
        while (m_ticketOfMessage.size() > 4000)
            m_ticketOfMessage.erase(m_ticketOfMessage.begin());
    }
    QMetaObject::invokeMethod(
        this,
        [this, ticket, message] {
            PollCycle::Placement placement = PollCycle::Placement::NotPlaced;
            // Any exception thrown by the place handler counts as NotPlaced, so the waiting thread
            // still gets an answer.
            try {
                if (m_handlers.place)
                    placement = m_handlers.place(message);
            } catch (...) {
                placement = PollCycle::Placement::NotPlaced;
            }
            // The main thread answers only these; "no answer in time" is the thread's own verdict.
            if (placement == PollCycle::Placement::Unconfirmed)
                placement = PollCycle::Placement::NotPlaced;
            std::unique_lock lock(m_lock);
            // A late answer is still stored under its ticket, so the lookup in run() can find it
            // after this wait has returned Unconfirmed.
            m_placements[ticket] = placement;
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    QElapsedTimer waited;
    waited.start();
    std::unique_lock lock(m_lock);
    for (;;) {
        const auto answer = m_placements.find(ticket);
        if (answer != m_placements.end())
            return answer->second;
        // With the default 30000 ms timeout and 500 ms slices, the thread checks for an answer
        // about 60 times before giving up with Unconfirmed. Close gives up at once.
        if (m_closing || std::chrono::milliseconds(waited.elapsed()) >= m_placementTimeout)
            return PollCycle::Placement::Unconfirmed;
        m_wake.wait_for(lock, WaitSlice);
    }
}

void TChatThread::prefetchPicture(VlkClient &client, const TMsgData &message)
{
    // Skipped for an empty or non-GUID PicID. It is also skipped when CacheFilePath returns true
    // or gives no path, or when the thread closes while paused.
    if (message.PicID.isEmpty() || !PollRules::IsGuidText(message.PicID))
        return;
    QString path;
    if (qvPublic::CacheFilePath(message.PicID, path) || path.isEmpty() || !waitWhilePaused())
        return;
    RemoteValue reply;
    // Without the picture now, the view fetches it itself when it shows the message.
    const bool ok = client.Call(
        session(), 0, u"Download"_s,
        [&](RemoteClientModule &module) { module.setParam(u"FileID"_s, RemoteValue(message.PicID)); }, reply, {});
    // A failed download is ignored here.
    if (ok)
        qvPublic::SaveToCache(message.PicID, reply.value(u"FileStream").toBytes());
}

void TChatThread::callBack(const TCallBackUpdateFile &job, const RemoteValue &reply)
{
    // The job's callback and uploadFinished both run on the main thread, in that order.
    QMetaObject::invokeMethod(
        this,
        [this, job, reply] {
            if (job.Callback)
                job.Callback(job.FileName, reply);
            emit uploadFinished(job.FileName);
        },
        Qt::QueuedConnection);
}

void TChatThread::runUpload(VlkClient &client, TCallBackUpdateFile job)
{
    try {
        // Each early failure still answers the panel through callBack with a failure record.
        const QString refusal = VlkClient::UploadRefusal(job.KindID, job.FileTitle, job.FileName);
        if (!refusal.isEmpty()) {
            callBack(job, failureRecord(refusal));
            return;
        }
        QFile file(job.FileName);
        if (!file.open(QIODevice::ReadOnly)) {
            callBack(job, failureRecord(u"找不到准备上传的文件！"_s));
            return;
        }
        // Read with a bound: a file that grew after the check is refused all the same.
        const QByteArray bytes = file.read(TdmRemoteAccess::MaxUploadBytes + 1);
        if (bytes.size() > TdmRemoteAccess::MaxUploadBytes) {
            callBack(job, failureRecord(u"上传文件不能大于5M"_s));
            return;
        }
        // A thread closed while paused returns here without calling the job's callback.
        if (!waitWhilePaused())
            return;
        const VlkSession current = session();
        RemoteValue reply;
        VlkOutcome outcome = VlkOutcome::Cancelled;
        QString usedKey = current.SessionKey;
        client.Call(
            current, 0, u"Upload"_s,
            [&](RemoteClientModule &module) {
                module.setParam(u"KindID"_s, RemoteValue(job.KindID));
                module.setParam(u"Title"_s, RemoteValue(job.FileTitle));
                module.setParam(u"FileName"_s, RemoteValue(QFileInfo(job.FileName).fileName()));
                module.setParam(u"PostContent"_s, RemoteValue(job.Remark));
                module.setParam(u"FileStream"_s, RemoteValue(bytes));
            },
            reply, sessionLostHandler(usedKey), &outcome, [this] { return session(); });
        reportForcedLogoff(outcome);
        // A call that ended without a reply still answers the panel, as a failure.
        callBack(job, reply.isNull() ? failureRecord(QString()) : reply);
    } catch (...) {
        callBack(job, failureRecord(QString()));
    }
}

void TChatThread::run()
{
    // Made here, so that its network manager belongs to this thread.
    VlkClient client(m_serverUrl);
    client.setCallTimeout(m_callTimeout);
    // A poll's reply is read only up to its bound; the files of the upload thread keep theirs.
    if (m_type == TChatThreadType::cttQueryMessage)
        client.setMaxBusinessReplyBytes(PollRules::MaxPollReplyBytes);
    {
        std::unique_lock lock(m_lock);
        m_client = &client;
    }
    struct Forget
    {
        TChatThread *self;
        ~Forget()
        {
            std::unique_lock lock(self->m_lock);
            self->m_client = nullptr;
        }
    } forget{this};
    // The cycle's reads, placements and placement lookups go through this thread's helpers.
    // Notices, document notices and unopened conversations are posted to the main thread's
    // handlers. The log slot is left empty.
    PollCycle cycle(PollCycle::Io{
        [&](const QString &business, const QStringList &lines, RemoteValue &reply) {
            return readOnThread(client, business, lines, reply);
        },
        [this, &client](const TMsgData &message) {
            prefetchPicture(client, message);
            return placeOnMain(message);
        },
        [this](const RemoteDataSet &meta, const RemoteDataSet &rows) {
            QMetaObject::invokeMethod(
                this,
                [this, meta, rows] {
                    if (m_handlers.notices)
                        m_handlers.notices(meta, rows);
                },
                Qt::QueuedConnection);
        },
        [this](const QString &text) {
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    if (m_handlers.documentNotice)
                        m_handlers.documentNotice(text);
                },
                Qt::QueuedConnection);
        },
        [this](qint64 id) {
            // An id with no ticket is NotPlaced, and a ticket with no answer yet is Unconfirmed.
            // Otherwise the cycle gets the main thread's stored answer.
            std::unique_lock lock(m_lock);
            const auto ticket = m_ticketOfMessage.find(id);
            if (ticket == m_ticketOfMessage.end())
                return PollCycle::Placement::NotPlaced;
            const auto answer = m_placements.find(ticket->second);
            return answer == m_placements.end() ? PollCycle::Placement::Unconfirmed : answer->second;
        },
        {}, // the program's log
        [this](const TMsgData &message) {
            QMetaObject::invokeMethod(
                this,
                [this, message] {
                    if (m_handlers.unopened)
                        m_handlers.unopened(message);
                },
                Qt::QueuedConnection);
        },
    });
    cycle.FBeginTime = QDateTime::currentDateTime();
    QElapsedTimer sinceLastCycle;
    sinceLastCycle.start();

    // Each pass serves log-ins, then takes at most one job. Uploads run before polls, and every
    // branch continues, so Closing is rechecked between steps.
    while (!Closing()) {
        std::optional<TCallBackUpdateFile> job;
        bool pollNow = false;
        bool loggedIn = false;
        {
            std::unique_lock lock(m_lock);
            serveLogins(lock);
            if (!m_jobs.empty()) {
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            pollNow = m_pollNow;
            loggedIn = m_loggedIn;
        }
        if (job) {
            runUpload(client, std::move(*job));
            continue;
        }
        // Only the polling thread polls, and only after a successful log-in, either when asked to
        // or when its interval is due.
        if (m_type == TChatThreadType::cttQueryMessage && loggedIn
            && (pollNow || PollRules::CycleDue(cycle.FIntervelSec, sinceLastCycle.elapsed()))) {
            {
                std::unique_lock lock(m_lock);
                m_pollNow = false;
            }
            bool reconnected = false;
            {
                std::unique_lock lock(m_lock);
                // Reads and clears the flag in one step under the lock, so a reconnection during
                // this cycle is kept for the next one.
                reconnected = std::exchange(m_reconnected, false);
            }
            if (reconnected)
                cycle.ConnectionRestored();
            const VlkSession current = session();
            // The cycle takes the identity of the session current at its start.
            cycle.UserGUID = current.UserGUID;
            cycle.CorpGUID = current.CorpGUID;
            cycle.UserLogin = current.UserLogin;
            try {
                cycle.Run(QDateTime::currentDateTime());
            } catch (...) {
                // One failed cycle must not end polling for the rest of the session.
            }
            // The interval is counted from the end of the cycle, not from its start.
            sinceLastCycle.restart();
            emit cycleFinished(cycle.FIntervelSec);
            continue;
        }
        // Sleeps until woken by a job, a log-in or Close; the polling thread (once logged in) also
        // until its next cycle is due.
        if (m_type != TChatThreadType::cttQueryMessage || !loggedIn) {
            // Threads with nothing timed to do wait until a job, a log-in or Close wakes them.
            sleepFor(std::nullopt);
            continue;
        }
        // For example, with FIntervelSec 5 and 3200 ms since the last cycle, (5+1)*1000-3200 gives
        // a 2800 ms sleep. An overdue cycle gives a negative value, which is raised to 1 ms.
        const qint64 dueIn = (qint64(cycle.FIntervelSec) + 1) * 1000 - sinceLastCycle.elapsed();
        sleepFor(std::chrono::milliseconds(std::max<qint64>(dueIn, 1)));
    }
}
