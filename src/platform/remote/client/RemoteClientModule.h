#pragma once
// One remote call over HTTP: a function name and ordered named parameters are POSTed to a
// module path of the platform server, and the reply body is decoded into one value.
//
// execute() is synchronous but keeps the calling thread's event loop turning (a local
// QEventLoop), so windows repaint and timers fire while it waits. It works on any thread that
// brings its own QNetworkAccessManager (the manager must live in the calling thread).
//
// Every call has a time limit (RemoteCallLimits::callTimeout(), 60 s unless VARNO_CALL_TIMEOUT
// says otherwise) for the whole call, re-posts included: a silent server and one that trickles its
// reply a byte at a time end alike. The reply body is read as it arrives and the call is abandoned
// as soon as it passes maxReplyBytes(), so an endless reply never grows memory past that. The
// protocol compresses its own bodies: the request asks for no HTTP content encoding, and a reply
// that comes encoded anyway is refused. A large body is decoded on a worker thread while the local
// loop keeps turning.
//
// Automatic re-posting: a call is posted again (at most maxReposts() times, 2 by default) only
// when it provably never reached the server: the connection was refused, the host name did not
// resolve, or the network layer failed before it had read a single byte of the request body
// (the body is the call, so a server cannot have run a call it never received). Any other
// failure (the connection dropped after the request went out, a reset, a time-out) may have
// left the call executed on the server, and is reported to the caller instead: re-posting a
// write would duplicate it. The network layer's own silent re-send on a dropped keep-alive
// connection is refused for the same reason.
//
// Repeats are safe all the same: every logical call carries one retry key (the HTTP header
// "Idempotency-Key"), and a server runs a key at most once, answering a repeat with the reply of
// the first run. prepare() starts a new logical call with a new key; execute() may be called
// again for the same call (after a lost connection or a renewed session) and sends the same key
// every time, re-posts included. Servers keep keys for a limited time (docs/protocol.md), so a
// call that may have reached the server is not sent again once RepeatWindow has passed since
// its first post.

#include "platform/remote/RemoteCodec.h"
#include "platform/remote/RemoteValue.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>

class QDeadlineTimer;
class QNetworkAccessManager;

// The kind of module a call is made on. The numbers are the platform's module kinds.
enum class RemoteModuleKind : int {
    System = 0,   // "/$System": log-in, update check, files, VIN search, texts
    Business = 1, // "/$Business": business reads and writes
};

// "/$System" or "/$Business".
QString remoteModulePath(RemoteModuleKind kind);

enum class RemoteCallStatus {
    // The server answered with a value. An error value ("E0001") is a reply, not a failure.
    Reply,
    // No complete reply came back: connection refused, host not found, connection closed or
    // reset before the reply was complete, or the call's time limit passed.
    TransportFailure,
    // An HTTP answer came back, but it holds no readable value: a status other than 200, a body
    // that does not decode, passes the size limit or comes in an HTTP content encoding. The
    // request did reach the server; it is never re-posted.
    BadReply,
    // Not sent, or abandoned while waiting: the application is quitting (or the thread refuses
    // calls, RemoteCallGuard::Refusal), or the waiting event loop was ended from outside
    // (QCoreApplication::exit, QThread::exit), or a repeat came too late to be safe (see
    // setRepeatWindow). Never a half reply.
    Cancelled,
};

QString remoteCallStatusName(RemoteCallStatus status);

struct RemoteCallResult
{
    RemoteCallStatus status = RemoteCallStatus::Cancelled;
    // The reply (status Reply only; null otherwise).
    RemoteValue value;
    // What went wrong, in words, for logs and debugging (empty for a reply).
    QString errorText;
    // How many times the call was posted (0 when it was never sent).
    int posts = 0;
    // False only when the call provably never reached the server.
    bool mayHaveReachedServer = false;
    // A bad reply refused for its size: the body announced or sent passed maxReplyBytes(), or it
    // inflated or decoded past the decoder's limits.
    bool replyTooLarge = false;

    bool isReply() const { return status == RemoteCallStatus::Reply; }
    // A reply that is an error value, such as "E0001".
    bool isErrorReply() const { return isReply() && value.isError(); }
};

class RemoteClientModule
{
public:
    static constexpr int DefaultMaxReposts = 2;
    // Servers keep a key for at least ten minutes after its call ran; a repeat stays well inside.
    static constexpr std::chrono::milliseconds RepeatWindow{9 * 60 * 1000};

    // baseUrl is "http://host:port"; the module path is appended. manager must outlive this.
    RemoteClientModule(QNetworkAccessManager *manager, const QUrl &baseUrl, RemoteModuleKind kind);
    ~RemoteClientModule();
    RemoteClientModule(const RemoteClientModule &) = delete;
    RemoteClientModule &operator=(const RemoteClientModule &) = delete;

    RemoteModuleKind kind() const { return m_kind; }
    QUrl url() const { return m_url; }

    // Starts a new logical call of this remote function, with a new retry key; earlier
    // parameters are cleared.
    void prepare(const QString &functionName);
    QString functionName() const { return m_call.name(); }
    // The retry key of the prepared call (a UUID text), sent with every post of it.
    QString callKey() const { return m_callKey; }

    // Sets a named parameter. A new name is appended (parameters keep the order they were set
    // in); setting an existing name again (without regard to case) replaces its value in place.
    void setParam(const QString &name, const RemoteValue &value);
    // The parameter's value, or null when it is not set.
    RemoteValue param(QStringView name) const;
    const RemoteFunction &call() const { return m_call; }

    // The time limit of the whole call; running out ends the wait as a transport failure that
    // may have reached the server (never re-posted). A limit of zero or less restores the default.
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return m_timeout; }
    // The largest reply body taken in; a longer one is abandoned as it arrives (a bad reply).
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = qMax<qint64>(1, bytes); }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    // The decoder's limits for the reply (RemoteCodec's defaults unless set). A call that expects
    // a small reply lowers them together with maxReplyBytes().
    void setDecodeLimits(const RemoteCodec::Limits &limits) { m_decodeLimits = limits; }
    const RemoteCodec::Limits &decodeLimits() const { return m_decodeLimits; }
    // Bodies larger than this are decoded on a worker thread.
    static constexpr qsizetype InPlaceDecodeBytes = 16 * 1024;
    // Called on the thread that decodes a reply body, just before it decodes (for tests).
    void setDecodeObserver(std::function<void()> observer) { m_decodeObserver = std::move(observer); }
    void setMaxReposts(int reposts) { m_maxReposts = qMax(0, reposts); }
    int maxReposts() const { return m_maxReposts; }
    // Called just before each automatic re-post with the failure that caused it (for logging).
    void setRepostObserver(std::function<void(const RemoteCallResult &failure)> observer)
    {
        m_repostObserver = std::move(observer);
    }

    // How long after its first post a call that may have reached the server can still be
    // repeated (RepeatWindow by default). Tests shorten it.
    void setRepeatWindow(std::chrono::milliseconds window) { m_repeatWindow = window; }

    // Posts the prepared call and waits for its reply. The parameters and the retry key stay as
    // they are, so the same call can be executed again; that is a repeat, answered by the server
    // without running the call twice. A repeat past the repeat window is not sent (Cancelled).
    RemoteCallResult execute();

    // Told on the calling thread when a call starts and stops waiting for its reply: begin()
    // returns a token that end() gets back. The user interface marks the screen that asked as
    // busy meanwhile. Set once at start-up; both null (the default): nobody is told.
    struct WaitHook
    {
        void *(*begin)() = nullptr;
        void (*end)(void *token) = nullptr;
    };
    static void setWaitHook(WaitHook hook);

private:
    // One post of the call: send() sets up the request (it goes out from inside the wait's loop),
    // wait() turns the loop until the reply is complete or the wait ends, interpret() turns what
    // came back into a result. Only wait() and the decoding of a large body wait.
    struct Exchange;
    RemoteCallResult postOnce(const QByteArray &body, const QDeadlineTimer &deadline);
    bool send(Exchange &exchange, const QByteArray &body);
    void wait(Exchange &exchange, const QDeadlineTimer &deadline);
    RemoteCallResult interpret(Exchange &exchange);
    // The decoded body, or nothing when the wait was ended from outside (quitting, loop ended).
    std::optional<RemoteDecoded<RemoteValue>> decodeBody(QByteArray body);

    QNetworkAccessManager *m_manager;
    QUrl m_url;
    RemoteModuleKind m_kind;
    RemoteFunction m_call;
    QString m_callKey;
    // When the prepared call was first posted, and whether a post may have reached the server.
    QElapsedTimer m_firstPost;
    bool m_mayHaveRun = false;
    std::chrono::milliseconds m_repeatWindow = RepeatWindow;
    std::chrono::milliseconds m_timeout;
    qint64 m_maxReplyBytes;
    RemoteCodec::Limits m_decodeLimits;
    std::function<void()> m_decodeObserver;
    int m_maxReposts = DefaultMaxReposts;
    std::function<void(const RemoteCallResult &)> m_repostObserver;
};
