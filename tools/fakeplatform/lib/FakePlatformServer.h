#pragma once
// A stand-in for the platform server, for tests and for the demo: HTTP on 127.0.0.1, the
// client's codec, routing by module, function, business name and parsed "Params".
//
// It runs on a thread of its own, so that a client waiting synchronously for a reply can never
// block it. Every public method is thread-safe and may be called from any thread except from
// inside a handler (handlers run on the server's thread; start() and stop() from there would
// wait for themselves).
//
// How a call is answered, first match wins:
//   1. a scripted one-shot action for the most specific matching route (queueReply, queueError,
//      queueDrop, queueRawReply, queueMisbehaviour), used up as it is taken;
//   2. "E0001" when session checking is on and the call's "SessionKey" is not a live key;
//   3. a call whose retry key ("Idempotency-Key") already ran for the same company user gets the
//      stored reply of that run, runs nothing, and waits first if that run is still going on; a new
//      key of a user whose quota of kept keys is taken is refused with 503;
//   4. the handler of the most specific matching route (setHandler);
//   5. the defaults: "Login" from the user table; other known platform functions answer a record
//      with "Result" false; an unknown function answers an error value.
// The reply of every call that ran under a retry key (3 to 5) is stored under the key; scripted
// answers (1) and refusals (2) run nothing and store nothing.
// Besides the calls, it serves plain files to HTTP GET (setStaticFile), as the update server does;
// a GET of a module path stays refused.
// A scripted delay (setDelay) holds back whatever answer comes out, drops included.
// A scripted misbehaviour (queueMisbehaviour) answers like a broken or hostile server: never, a
// byte at a time, without end, or in an HTTP content encoding.

#include "FakeRequest.h"
#include "FakeRetryKeys.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QThread;

class FakePlatformServer
{
public:
    static constexpr char16_t SystemPath[] = u"/$System";
    static constexpr char16_t BusinessPath[] = u"/$Business";

    FakePlatformServer();
    ~FakePlatformServer(); // stops the server
    FakePlatformServer(const FakePlatformServer &) = delete;
    FakePlatformServer &operator=(const FakePlatformServer &) = delete;

    // Starts listening (port 0: an ephemeral port) and returns once the server accepts
    // connections. False, with errorString(), when the port cannot be bound.
    bool start(quint16 port = 0, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    // Closes every connection and joins the server's thread. Recorded requests and scripts stay.
    void stop();
    bool isRunning() const;
    QString errorString() const;
    quint16 port() const;
    // "http://127.0.0.1:port".
    QUrl baseUrl() const;

    // --- scripting -------------------------------------------------------------------------
    // Replaces the handler of exactly this route.
    void setHandler(const FakeRoute &route, FakeHandler handler);
    void queueReply(const FakeRoute &route, const RemoteValue &value);
    // The error value (such as "E0001") for the next `times` matching calls.
    void queueError(const FakeRoute &route, const QString &errorText, int times = 1);
    // Closes the connection without answering the next `times` matching calls (after they were
    // read completely and recorded: the call reached the server).
    void queueDrop(const FakeRoute &route, int times = 1);
    // Runs the next `times` matching calls as usual (the reply is stored under the retry key),
    // then closes the connection instead of answering: the call ran, its reply was lost.
    void queueDropReply(const FakeRoute &route, int times = 1);
    // The next matching call waits, before it runs, until releaseHeld(); the server goes on
    // serving other calls meanwhile.
    void queueHold(const FakeRoute &route);
    void releaseHeld();
    // Forgets the holds still queued for exactly this route (its call never came).
    void withdrawHolds(const FakeRoute &route);
    // Sends these bytes as the reply body of the next matching call, as they are.
    void queueRawReply(const FakeRoute &route, const QByteArray &body, int httpStatus = 200);
    // How a misbehaving server answers a call it has read completely (and recorded).
    enum class Misbehaviour {
        Silent,         // never answers; the connection stays open until the client leaves
        Trickle,        // a 200 announcing a long body, then one byte every TrickleInterval, for ever
        EndlessChunked, // a 200 with a chunked body that never ends, sent as fast as the client reads
        ContentEncoded, // the answer the call would get, compressed once more ("Content-Encoding: deflate")
    };
    static constexpr std::chrono::milliseconds TrickleInterval{20};
    void queueMisbehaviour(const FakeRoute &route, Misbehaviour how, int times = 1);
    // Trickled and endless replies whose client has not gone away yet.
    int openStreams() const;
    // Holds back the answers to matching calls; times < 0: every one from now on.
    void setDelay(const FakeRoute &route, std::chrono::milliseconds delay, int times = -1);
    // Passes what every handler answers through this filter before it is sent (null: none), so
    // that a test can change the shape of the replies of a whole installed world at once.
    void setReplyFilter(FakeReplyFilter filter);
    // Forgets queued actions, delays and handlers (not users, sessions or the record).
    void clearScript();

    // --- static files (HTTP GET) -------------------------------------------------------------
    // Serves the bytes at this path (such as "/update/GS/Update.inf"); other paths answer 404.
    void setStaticFile(const QString &path, const QByteArray &content);
    void removeStaticFile(const QString &path);
    // Answers GET of this path with "302 Found" to location, until the path is set or removed.
    void setStaticRedirect(const QString &path, const QString &location);
    // Sends the file at this path one byte per interval (zero: at once again).
    void setStaticTrickle(const QString &path, std::chrono::milliseconds interval);
    // Answers GET of this path with a 200 without Content-Length that never ends: the file's bytes
    // (when one is set), then filler as fast as the client takes it. Off: served as before.
    void setStaticEndless(const QString &path, bool endless);
    // Bytes handed to the network for the replies that never end (misbehaving calls, endless files)
    // since start: what clients took of them, and what the network holds on the way.
    qint64 streamedBytes() const;
    // Waits, without turning the caller's event loop, until streamedBytes() reaches bytes or the
    // limit passes; true when it did.
    bool waitForStreamed(qint64 bytes, std::chrono::milliseconds limit) const;
    // Paths of the GET requests received, in order, served or not (not part of requests()).
    QStringList staticFileRequests() const;

    // --- log-in and sessions ----------------------------------------------------------------
    void addUser(const FakeUser &user);
    // Replaces the user of the same company and account (compared without regard to case), or
    // adds it; a handler may call it, so that a changed password works at the next log-in.
    void putUser(const FakeUser &user);
    // Forgets the user of this company and account; its sessions stay.
    void removeUser(const QString &corp, const QString &user);
    // Off by default: every session key is accepted.
    void setSessionCheck(bool on);
    // A session key unused for this long is forgotten (0, the default: never).
    void setSessionIdleLimit(std::chrono::milliseconds limit);
    // Makes every session key issued so far invalid (the server "forgets" them).
    void expireSessions();
    // The key issued by the latest successful log-in (empty before one).
    QString lastSessionKey() const;

    // --- retry keys and time ---------------------------------------------------------------
    // How long stored replies are kept and how many each company user, and the calls without a
    // session together, may hold (FakeRetryKeys::Limits); a new key past the quota is refused with 503.
    void setRetryKeyLimits(const FakeRetryKeys::Limits &limits);
    // Keys running or stored now.
    qsizetype retryKeyCount() const;
    // The milliseconds of a monotonic clock for session idling and retry keys (null: the real one).
    void setClock(std::function<qint64()> clock);

    // --- record -----------------------------------------------------------------------------
    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const FakeRoute &route) const;
    qsizetype requestCount() const;
    // The latest request (an empty one when none).
    FakeRequest lastRequest() const;
    void clearRequests();
    // Connections accepted since start (counts every TCP connection, with or without a call).
    int connectionCount() const;
    // Requests refused at the HTTP layer or with an undecodable body.
    int badRequestCount() const;

    struct State;
    class Host;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
    QObject *m_anchor = nullptr;
    Host *m_host = nullptr;
};
