/*
 * An in-process fake of the remote platform for tests: a Qt TCP server on a thread of its own that
 * parses HTTP requests, decodes remote calls from POST bodies and answers each from a scripted
 * action, a registered handler or a built-in default, and serves static files for GET. The test
 * thread configures and inspects State under its one mutex, while Host, living only on the server
 * thread, reads connections, hands each call to State::decide and then runs and sends what was
 * decided. An Idempotency-Key header ties repeats of a call together, so that they are replayed,
 * parked until the first run finishes, or refused. start() must succeed before anything is served,
 * and stop() must be called from a thread other than the server's.
 */
#include "FakePlatformServer.h"

#include "FakeHttp.h"
#include "FakeRetryKeys.h"
#include "FakeStaticFiles.h"
#include "platform/remote/RemoteCodec.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWaitCondition>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Content type of a reply with HTTP status 200; send() labels every other status as plain text.
const QByteArray ReplyContentType = QByteArrayLiteral("application/octet-stream");

// System-module function names that the default answer treats as known and answers with a false
// result instead of a not-found error.
const QStringList &systemFunctions()
{
    static const QStringList names{u"Login"_s,     u"CheckUpdate"_s, u"Upload"_s,    u"Download"_s,
                                   u"VINSearch"_s, u"SendSMS"_s,     u"SubmitText"_s};
    return names;
}

// Business-module function names known to the default answer; GetData is answered with a refusal
// before this list is consulted.
const QStringList &businessFunctions()
{
    static const QStringList names{u"GetData"_s, u"UpdateData"_s, u"UpdateBlob"_s};
    return names;
}

// Builds the logged request from a decoded call, splitting the "Params" text into lines and a map
// keyed by case-folded names. For example, "A=1\r\nb=2\r\n" gives the lines "A=1" and "b=2" and
// the map a→1, b→2.
FakeRequest makeRequest(const QString &modulePath, const RemoteFunction &call, int connectionId,
                        const QString &retryKey)
{
    FakeRequest request;
    request.retryKey = retryKey;
    request.modulePath = modulePath;
    request.function = call.name();
    request.params = call.params();
    request.businessName = call.param(u"BusinessName").asText();
    request.sessionKey = call.param(u"SessionKey").asText();
    request.connectionId = connectionId;
    if (request.params.contains(u"Params")) {
        QStringList lines = call.param(u"Params").asText().split(u"\r\n"_s);
        // Every line ends with CR LF, so the text ends with an empty piece.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        for (const QString &line : std::as_const(lines)) {
            const qsizetype eq = line.indexOf(u'=');
            // A line with no '=' or with nothing before it, such as "=x", is kept in the lines but
            // not in the map.
            if (eq > 0)
                request.paramsMap.insert(line.first(eq).toCaseFolded(), line.mid(eq + 1));
        }
        request.paramsLines = std::move(lines);
    }
    return request;
}

// The retry key of a request: the header's structured-field string, or a bare token as a person
// typing curl would send it. Empty when there is no such header; nullopt when the header is there
// but not one key: an empty value or two headers are a client fault, never a call without a key.
std::optional<QString> retryKeyOf(const FakeHttp::Request &http)
{
    QByteArrayList values;
    for (const auto &[name, headerValue] : http.headers) {
        if (name.compare("Idempotency-Key", Qt::CaseInsensitive) == 0)
            values.append(headerValue);
    }
    if (values.isEmpty())
        return QString();
    if (values.size() > 1)
        return std::nullopt;
    // Quoted values are unwrapped, so "\"abc\"" and a bare abc give the same key. A quoted "a,b"
    // keeps its comma and goes on to the validity check, while a bare a,b is refused.
    QByteArray value = values.constFirst();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.sliced(1, value.size() - 2);
    else if (value.contains(','))
        return std::nullopt; // "a,b" is a list of two keys
    // Latin-1 maps each byte to one character, so the validity check sees exactly the bytes that
    // were sent.
    const QString key = QString::fromLatin1(value);
    if (!FakeRetryKeys::isValidKey(key))
        return std::nullopt;
    return key;
}

// What the call is, apart from the session it came in: a repeat after a new log-in carries
// another "SessionKey" and is still the same call.
QByteArray fingerprintOf(const FakeRequest &request)
{
    // A copy, so that dropping SessionKey leaves the logged request untouched.
    RemoteRecord params = request.params;
    params.remove(u"SessionKey");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(request.modulePath.toUtf8());
    // Zero bytes separate the parts, so module "ab" with function "c" does not hash the same as
    // "a" with "bc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(request.function.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(RemoteCodec::encodeValueCbor(RemoteValue(params)));
    return hash.result();
}

// Milliseconds since the first call; this is the clock used for sessions and retry keys unless
// setClock() replaced it.
qint64 steadyMs()
{
    // A function-local static is initialised once, on first use, even when several threads call
    // this at the same time.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

// Everything the test thread and the server thread share, behind one mutex.
struct FakePlatformServer::State
{
    // One scripted answer: Value encodes a value, Raw sends bytes with a chosen HTTP status, Drop
    // closes the connection without running the call, and Misbehave sends a broken reply.
    struct Action
    {
        // DropReply and Hold are not answers: the call goes on as usual, and then its reply is
        // lost (DropReply) or it waits for releaseHeld() before it runs (Hold).
        enum Kind { Value, Raw, Drop, DropReply, Hold, Misbehave };
        Kind kind = Value;
        RemoteValue value;
        QByteArray raw;
        int httpStatus = 200;
        Misbehaviour misbehaviour = Misbehaviour::Silent; // Misbehave only
    };
    // A queue of actions for one route; each matching call takes the front action, so the actions
    // are used in the order they were queued.
    struct Script
    {
        FakeRoute route;
        QList<Action> queue;
    };
    // A reply delay for matching calls; remaining is lowered on each use, and at 0 best() skips
    // the entry.
    struct Delay
    {
        FakeRoute route;
        std::chrono::milliseconds delay;
        int remaining; // < 0: every time
    };
    // Computes the value of a matching call when no scripted action has already answered it.
    struct Handler
    {
        FakeRoute route;
        FakeHandler handler;
    };
    // Everything decide() hands back to Host, which acts on it after the mutex is released.
    struct Decision
    {
        Action action;
        FakeHandler handler; // when set, it makes the value of the action
        std::chrono::milliseconds delay{0};
        bool dropReply = false;
        bool hold = false;
        // The retry key this call runs under: its reply is stored with finishKey() (Execute), it
        // is answered with a stored reply (Replay), or it waits for the first run (Wait).
        FakeRetryKeys::Outcome keyOutcome = FakeRetryKeys::Outcome::Execute;
        QString keyScope;
        QString key;
        FakeRetryKeys::Reply stored;
    };
    // Who logged in with a session key; lastUsedMs is renewed each time liveSession() finds the
    // key still live.
    struct Session
    {
        QString corp;
        QString user;
        qint64 lastUsedMs = 0;
    };
    using Misbehaviour = FakePlatformServer::Misbehaviour;

    // Guards every field below except staticFiles; it is taken by the test thread's calls and by
    // Host.
    mutable QMutex mutex;
    QList<Script> scripts;
    QList<Delay> delays;
    QList<Handler> handlers;
    FakeReplyFilter replyFilter;
    QList<FakeUser> users;
    bool sessionCheck = false;
    // Live session keys and whom each was issued to.
    QHash<QString, Session> sessions;
    // A session unused for this long is forgotten (0: never).
    qint64 sessionIdleMs = 0;
    // Test clock in milliseconds; when empty, steadyMs() is used.
    std::function<qint64()> clock;
    // Stored replies by scope and retry key, with their limits.
    FakeRetryKeys retryKeys;
    QString lastSessionKey;
    // Every call that reached decide(), in the order of arrival, including calls refused for want
    // of a session.
    QList<FakeRequest> log;
    // Connections accepted since construction; it never goes down, and its incremented value is
    // each new connection's id, so ids start at 1.
    int connections = 0;
    // Malformed HTTP, undecodable calls and bad Idempotency-Key headers.
    int badRequests = 0;
    // Raised by startStream() and lowered when the streaming socket is destroyed.
    int openStreams = 0;
    // The sum of bytesWritten on sockets set up by startStream(), head bytes included.
    qint64 streamedBytes = 0;
    mutable QWaitCondition streamed; // with mutex: streamedBytes grew
    // Set by start(); running is cleared by stop().
    bool running = false;
    quint16 port = 0;
    QString error;
    FakeStaticFiles staticFiles; // locks itself

    // The entry of the most specific matching route that passes `usable`; earliest on a tie.
    template <typename Entry, typename Usable>
    static Entry *best(QList<Entry> &entries, const FakeRequest &request, Usable usable)
    {
        Entry *found = nullptr;
        for (Entry &entry : entries) {
            if (usable(entry) && entry.route.matches(request)
                && (!found || entry.route.specificity() > found->route.specificity()))
                found = &entry;
        }
        return found;
    }

    // Routes count as the same when function name, business name and conditions are equal, so
    // queueing twice for one route extends a single queue. The reference is valid only until the
    // next append.
    Script &scriptFor(const FakeRoute &route)
    {
        for (Script &script : scripts) {
            if (script.route.functionName == route.functionName && script.route.businessName == route.businessName
                && script.route.conditions == route.conditions)
                return script;
        }
        scripts.append({route, {}});
        return scripts.last();
    }

    // Records the call and decides its answer. Called on the server thread.
    qint64 now() const { return clock ? clock() : steadyMs(); }

    // The live session of a key, or null; an idle one is forgotten here.
    const Session *liveSession(const QString &key)
    {
        const auto it = sessions.find(key);
        if (it == sessions.end())
            return nullptr;
        const qint64 at = now();
        // With a limit of 1000 and a last use at 5000, a lookup at 6000 forgets the session (6000
        // − 5000 ≥ 1000), while a lookup at 5999 keeps it and moves lastUsedMs to 5999.
        if (sessionIdleMs > 0 && at - it->lastUsedMs >= sessionIdleMs) {
            sessions.erase(it);
            return nullptr;
        }
        it->lastUsedMs = at;
        return &*it;
    }

    // Runs the whole decision under the mutex, in a fixed order: session lookup, logging, delay,
    // script, session check, retry key, handler, default. A scripted Value, Raw, Drop or Misbehave
    // (other than ContentEncoded) returns early, so it skips the session check and retry keys and
    // leaves keyOutcome at Execute with an empty key, which means nothing is stored. A handler is
    // only copied here; Host calls it later without the lock.
    Decision decide(FakeRequest &request)
    {
        QMutexLocker lock(&mutex);
        const Session *session = liveSession(request.sessionKey);
        // Filled in before logging, so the log shows whose session each call used.
        request.userAccount = session ? session->user : QString();
        log.append(request);
        Decision decision;
        // The delay is used up even when the call is refused further down.
        if (Delay *delay = best(delays, request, [](const Delay &d) { return d.remaining != 0; })) {
            decision.delay = delay->delay;
            if (delay->remaining > 0)
                --delay->remaining;
        }
        if (Script *script = best(scripts, request, [](const Script &s) { return !s.queue.isEmpty(); })) {
            const Action action = script->queue.takeFirst();
            // DropReply and Hold change only how the reply is delivered; the call still goes
            // through the session check, retry key and handler below.
            if (action.kind == Action::DropReply)
                decision.dropReply = true;
            else if (action.kind == Action::Hold)
                decision.hold = true;
            else {
                decision.action = action;
                // An encoded answer carries what the call would have got otherwise.
                if (action.kind != Action::Misbehave || action.misbehaviour != Misbehaviour::ContentEncoded)
                    return decision;
            }
        }
        const bool isLogin = request.function == u"Login"_s && request.modulePath == SystemPath;
        // What a client does before it has a session: the version check, then the log-in.
        const bool beforeSession =
            isLogin || (request.function == u"CheckUpdate"_s && request.modulePath == SystemPath);
        const bool carriesSession = request.modulePath == BusinessPath || request.hasParam(u"SessionKey");
        // With checking on, a GetData on the business module with an unknown session key gets the
        // E0001 error value; it is logged, but no retry key is begun. The log-in itself is never
        // refused here.
        if (sessionCheck && !isLogin && carriesSession && !session) {
            // Refused before anything runs: nothing is stored under the retry key either.
            decision.action.value = RemoteValue::makeError(u"E0001"_s);
            return decision;
        }
        if (!request.retryKey.isEmpty()) {
            // Keys belong to the company user of the session; calls without one (log-in,
            // registration) share a small scope. A session key the server does not know is served
            // only while session checking is off (tests): such a key is a scope of its own. While
            // sessions are checked, a log-in naming a key never issued is a call without a session:
            // made-up keys must not each open a scope of their own.
            if (session)
                decision.keyScope = session->corp.toCaseFolded() + u'\n' + session->user.toCaseFolded();
            else if (!request.sessionKey.isEmpty() && !sessionCheck)
                decision.keyScope = u"unchecked session\n"_s + request.sessionKey;
            else
                decision.keyScope = FakeRetryKeys::withoutSession();
            // The scope is case-folded, so corp "C1" with user "U1" and corp "c1" with user "u1"
            // share the scope "c1\nu1" and its keys.
            decision.key = request.retryKey;
            const FakeRetryKeys::Begin begun =
                retryKeys.begin(decision.keyScope, decision.key, fingerprintOf(request), now());
            decision.keyOutcome = begun.outcome;
            decision.stored = begun.reply;
            if (begun.outcome == FakeRetryKeys::Outcome::Full && beforeSession
                && decision.keyScope == FakeRetryKeys::withoutSession()) {
                // Anyone can fill the shared pool; it must not keep everybody from starting the
                // client and logging in. The version check and the log-in run with their keys not
                // kept: a repeat asks for the version once more, or makes another session.
                decision.keyOutcome = FakeRetryKeys::Outcome::Execute;
                decision.key.clear();
            } else if (begun.outcome != FakeRetryKeys::Outcome::Execute) {
                return decision;
            }
        }
        // Every handler passes `usable`, so the most specific matching one is taken. The reply
        // filter wraps only handler values and sees both the request and the value; default
        // answers bypass it.
        if (Handler *handler = best(handlers, request, [](const Handler &) { return true; })) {
            decision.handler = handler->handler;
            if (replyFilter)
                decision.handler = [inner = handler->handler, filter = replyFilter](const FakeRequest &call) {
                    return filter(call, inner(call));
                };
            return decision;
        }
        decision.action.value = defaultAnswer(request);
        return decision;
    }

    // Picks the built-in answer. Module paths other than SystemPath count as business. An unknown
    // function gets an error value naming the function and the module.
    RemoteValue defaultAnswer(const FakeRequest &request)
    {
        const bool system = request.modulePath == SystemPath;
        if (system && request.function == u"Login"_s)
            return login(request);
        if (!system && request.function == u"GetData"_s)
            return FakeReplies::refusal(u"未知的业务逻辑名称：%1"_s.arg(request.businessName));
        if ((system ? systemFunctions() : businessFunctions()).contains(request.function))
            return FakeReplies::result(false);
        return RemoteValue::makeError(
            u"remote function \"%1\" not found on %2"_s.arg(request.function, request.modulePath));
    }

    // Matches the corp and the user name without regard to case and the password exactly; the
    // first user in list order wins. An unknown corp and a wrong user or password get different
    // refusals. On success a new session is added, and the user's older sessions stay live.
    RemoteValue login(const FakeRequest &request)
    {
        const QString corp = request.text(u"corp");
        const QString user = request.text(u"user");
        const QString pass = request.text(u"pass");
        const FakeUser *match = nullptr;
        bool corpKnown = false;
        for (const FakeUser &candidate : std::as_const(users)) {
            if (candidate.corp.compare(corp, Qt::CaseInsensitive) != 0)
                continue;
            // Set for any user of the corp, even when no name matches, so that the refusal tells
            // an unknown corp apart from a wrong name.
            corpKnown = true;
            if (candidate.user.compare(user, Qt::CaseInsensitive) == 0) {
                match = &candidate;
                break;
            }
        }
        if (!corpKnown)
            return FakeReplies::refusal(u"企业账号不存在。"_s);
        if (!match || match->password != pass)
            return FakeReplies::refusal(u"用户名或密码错误。"_s);

        // A fresh UUID in upper case without braces, so each log-in gets a distinct key.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        sessions.insert(key, Session{match->corp, match->user, now()});
        lastSessionKey = key;
        return FakeReplies::result(true, {
                                             {u"SessionKey"_s, key},
                                             {u"CorpGUID"_s, match->corpGUID},
                                             {u"CorpName"_s, match->corpName},
                                             {u"CorpShortName"_s, match->corpShortName},
                                             {u"UserGUID"_s, match->userGUID},
                                             {u"UserName"_s, match->userName},
                                             {u"UserShowName"_s, match->userShowName},
                                             {u"DefImeName"_s, match->defImeName},
                                         });
    }
};

// The network side; lives on the server thread and is touched only there.
class FakePlatformServer::Host : public QObject
{
public:
    // The State is shared with FakePlatformServer and with the lambdas that startStream()
    // connects.
    explicit Host(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    ~Host() override
    {
        // Close the connections while the bookkeeping their signals use still exists.
        const QList<QTcpSocket *> sockets = m_connections.keys();
        // The map is emptied and the socket signals to this are cut before each delete, so that a
        // disconnected signal fired during deletion cannot reach forget() or the answer paths.
        m_connections.clear();
        for (QTcpSocket *socket : sockets) {
            socket->disconnect(this);
            delete socket;
        }
    }

    // On failure, *error gets the server's message and the server is not connected. With port 0,
    // QTcpServer picks a free port, which is reported through *bound.
    bool listen(const QHostAddress &address, quint16 port, QString *error, quint16 *bound)
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(address, port)) {
            *error = m_server->errorString();
            return false;
        }
        *bound = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
        return true;
    }

private:
    // Per-connection parsing state; requests on one connection are answered strictly one after
    // another.
    struct Connection
    {
        int id = 0;
        QByteArray buffer;
        bool busy = false; // a call is being answered; later bytes wait
        bool continueSent = false;
        bool closing = false; // answered for the last time; ignore the rest
    };

    void acceptConnections()
    {
        // Sockets are reparented to Host, so deleting Host deletes them.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            int id;
            {
                QMutexLocker lock(&m_state->mutex);
                id = ++m_state->connections;
            }
            m_connections.insert(socket, Connection{id, {}, false, false, false});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        }
    }

    void forget(QTcpSocket *socket)
    {
        // remove() reports whether the socket was still tracked, so the socket is scheduled for
        // deletion only once.
        if (m_connections.remove(socket))
            socket->deleteLater();
    }

    void onReadyRead(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        if (it->closing) {
            // The bytes are read and thrown away, so that a closing connection does not keep
            // buffering.
            socket->readAll();
            return;
        }
        it->buffer += socket->readAll();
        processBuffer(socket);
    }

    // Handles requests pipelined on one connection in turn. It stops while a request is busy;
    // send() calls it again once a late answer has gone out. The entry is looked up anew on each
    // pass because handle() changes its flags.
    void processBuffer(QTcpSocket *socket)
    {
        for (;;) {
            auto it = m_connections.find(socket);
            if (it == m_connections.end() || it->busy || it->closing || it->buffer.isEmpty())
                return;
            FakeHttp::ParseResult parsed = FakeHttp::parseRequest(it->buffer, m_limits);
            if (parsed.state == FakeHttp::ParseState::Incomplete) {
                // At most one 100 Continue per request; the flag is reset once the request is
                // complete.
                if (parsed.expectsContinue && !it->continueSent) {
                    it->continueSent = true;
                    socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }
            if (parsed.state == FakeHttp::ParseState::Invalid) {
                {
                    QMutexLocker lock(&m_state->mutex);
                    ++m_state->badRequests;
                }
                // After a malformed request nothing further on the connection is parsed; it is
                // answered with the parser's status and text and then closed.
                it->closing = true;
                it->buffer.clear();
                socket->write(FakeHttp::response(parsed.errorStatus, "text/plain; charset=utf-8",
                                                 QByteArray(parsed.errorText + '\n'), false));
                socket->disconnectFromHost();
                return;
            }
            it->buffer.remove(0, parsed.consumed);
            it->continueSent = false;
            // answer() clears busy; when the answer is written synchronously, the loop goes
            // straight on to the next buffered request.
            it->busy = true;
            handle(socket, it->id, parsed.request);
        }
    }

    // GET requests outside the two module paths are served as static files; anything else must be
    // a POST to a module path with a decodable call and a usable Idempotency-Key. Otherwise it
    // gets 405, 404 or 400, and the last two are counted as bad requests.
    void handle(QTcpSocket *socket, int connectionId, const FakeHttp::Request &http)
    {
        const bool keepAlive = http.keepAlive;
        if (http.method == "GET") {
            const QString path = QString::fromUtf8(http.path());
            if (path != SystemPath && path != BusinessPath) {
                const FakeStaticFiles::Answer file = m_state->staticFiles.get(path);
                // An endless file is sent with Connection: close and then padded with filler as
                // the client reads; answer() is never called, so the connection stays busy.
                if (file.endless) {
                    startStream(socket, "Connection: close\r\n", file.contentType);
                    socket->write(file.body);
                    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feedFiller(socket); });
                    feedFiller(socket);
                    return;
                }
                // A trickled file is always sent without keep-alive, because trickle() closes the
                // connection when done.
                if (file.trickle.count() > 0) {
                    trickle(socket, FakeHttp::response(file.status, file.contentType, file.body, false, file.headers),
                            file.body.size(), file.trickle);
                    return;
                }
                answer(socket, FakeHttp::response(file.status, file.contentType, file.body, keepAlive, file.headers),
                       keepAlive);
                return;
            }
        }
        if (http.method != "POST") {
            answerPlain(socket, 405, "only POST is served\n", keepAlive, {{"Allow", "POST"}});
            return;
        }
        const QString path = QString::fromUtf8(http.path());
        if (path != SystemPath && path != BusinessPath) {
            answerPlain(socket, 404, "no such module\n", keepAlive);
            return;
        }
        RemoteDecoded<RemoteFunction> call = RemoteCodec::decodeCall(http.body);
        if (!call.ok()) {
            {
                QMutexLocker lock(&m_state->mutex);
                ++m_state->badRequests;
            }
            answerPlain(socket, 400, "undecodable call: " + call.message.toUtf8() + '\n', keepAlive);
            return;
        }

        const std::optional<QString> retryKey = retryKeyOf(http);
        if (!retryKey) {
            {
                QMutexLocker lock(&m_state->mutex);
                ++m_state->badRequests;
            }
            answerPlain(socket, 400, "Idempotency-Key is not a key\n", keepAlive);
            return;
        }

        FakeRequest request = makeRequest(path, call.value, connectionId, *retryKey);
        State::Decision decision = m_state->decide(request);
        // Late deliveries see a null pointer if the socket was deleted while they waited.
        const QPointer<QTcpSocket> guarded(socket);
        const Answer how{decision.delay, keepAlive, decision.dropReply, false};
        using Outcome = FakeRetryKeys::Outcome;
        switch (decision.keyOutcome) {
        case Outcome::Replay:
            // A stored reply is resent under this request's own delay and drop setting.
            send(guarded, how, decision.stored);
            return;
        case Outcome::Wait:
            // Answered when the first run of the key finishes (see run()).
            m_parked[{decision.keyScope, decision.key}].append({guarded, deferred(how)});
            return;
        case Outcome::Mismatch:
            send(guarded, how, {422, "Idempotency-Key already used for another call\n"});
            return;
        case Outcome::Full:
            // Both refusals have a status other than 200, so send() gives them a plain-text body.
            send(guarded, how, {503, "too many retry keys kept for this user; try again later\n"});
            return;
        case Outcome::Execute:
            break;
        }
        if (decision.hold) {
            // The decision and request are copied into the closure. The retry key was begun as
            // Execute, so repeats arriving meanwhile are parked as Wait.
            m_held.append([this, guarded, how, decision, request] { run(guarded, deferred(how), decision, request); });
            return;
        }
        run(guarded, how, decision, request);
    }

public:
    // Releases the calls held back by a scripted hold, in the order they came.
    void releaseHeld()
    {
        // The list is taken out before running, so a hold added while these run waits for the next
        // release.
        const QList<std::function<void()>> held = std::exchange(m_held, {});
        for (const std::function<void()> &runHeld : held)
            runHeld();
    }

private:
    // How a reply is delivered; deferred tells send() to resume reading the connection afterwards.
    struct Answer
    {
        std::chrono::milliseconds delay;
        bool keepAlive;
        bool dropReply;
        // Sent later than the handling of its request: the connection's next request is read then.
        bool deferred;
    };
    static Answer deferred(Answer how)
    {
        how.deferred = true;
        return how;
    }
    struct Parked
    {
        QPointer<QTcpSocket> socket;
        Answer how;
    };

    // Runs the call (or takes its scripted answer), stores the reply under its retry key, and
    // answers it and every repeat that waited for it.
    void run(const QPointer<QTcpSocket> &socket, const Answer &how, State::Decision decision,
             const FakeRequest &request)
    {
        const State::Action &action = decision.action;
        if (action.kind == State::Action::Drop) {
            // Drop closes the connection after the delay without running the call or storing a
            // reply.
            send(socket, {how.delay, how.keepAlive, true, how.deferred}, {});
            return;
        }
        if (action.kind == State::Action::Misbehave && action.misbehaviour != Misbehaviour::ContentEncoded) {
            // These misbehaviours happen at once and store nothing under the retry key.
            if (socket)
                misbehave(socket.data(), action, how.keepAlive);
            return;
        }
        FakeRetryKeys::Reply reply;
        if (action.kind == State::Action::Raw) {
            // The scripted status and body are used exactly as given.
            reply = {action.httpStatus, action.raw};
        } else if (decision.handler) {
            try {
                // The handler runs on the server thread without the mutex; an exception becomes a
                // 500 plain-text reply, which is stored like any other.
                reply.body = RemoteCodec::encodeValue(decision.handler(request));
            } catch (const std::exception &e) {
                reply = {500, QByteArray("handler failed: ") + e.what() + '\n'};
            } catch (...) {
                reply = {500, "handler failed\n"};
            }
        } else {
            reply.body = RemoteCodec::encodeValue(action.value);
        }
        if (!decision.key.isEmpty()) {
            {
                QMutexLocker lock(&m_state->mutex);
                // The reply is stored before the parked repeats are answered, each with its own
                // delay and drop setting. Repeats that waited still get the reply even when this
                // call's own reply is dropped.
                m_state->retryKeys.finish(decision.keyScope, decision.key, reply, m_state->now());
            }
            const QList<Parked> waiting = m_parked.take({decision.keyScope, decision.key});
            for (const Parked &parked : waiting)
                send(parked.socket, parked.how, reply);
        }
        if (action.kind == State::Action::Misbehave) {
            // The value the call would have got, sent with an HTTP content encoding the client never asked for.
            State::Action encoded = action;
            // The reply stored under the key is the plain encoding, while this connection alone
            // gets the compressed one; a handler's value is recovered by decoding the body it
            // produced.
            encoded.value = decision.handler ? RemoteCodec::decodeValue(reply.body).value : action.value;
            if (socket)
                misbehave(socket.data(), encoded, how.keepAlive);
            return;
        }
        send(socket, how, reply);
    }

    // Sends a reply after the scripted delay, or closes the connection instead (dropReply).
    void send(const QPointer<QTcpSocket> &socket, const Answer &how, const FakeRetryKeys::Reply &reply)
    {
        auto deliver = [this, socket, how, reply] {
            if (!socket)
                return;
            if (how.dropReply) {
                drop(socket);
                return;
            }
            // Only a status of 200 is labelled as an encoded reply; refusals, raw errors and
            // handler failures go out as text.
            const QByteArray type =
                reply.httpStatus == 200 ? ReplyContentType : QByteArray("text/plain; charset=utf-8");
            answer(socket, FakeHttp::response(reply.httpStatus, type, reply.body, how.keepAlive), how.keepAlive);
        };
        if (how.delay.count() > 0) {
            // Bound to the socket: if the client goes away meanwhile, nothing fires.
            if (socket) {
                // After a delayed delivery, the connection's next buffered request is read here,
                // because processBuffer() returned while this one was busy.
                QTimer::singleShot(how.delay, socket.data(), [this, socket, deliver] {
                    deliver();
                    if (socket)
                        processBuffer(socket);
                });
            }
        } else {
            deliver();
            // An immediate answer given during handle() returns into processBuffer()'s own loop;
            // only a deferred one has to restart reading.
            if (how.deferred && socket)
                processBuffer(socket);
        }
    }

    void answerPlain(QTcpSocket *socket, int status, const QByteArray &text, bool keepAlive,
                     const QList<std::pair<QByteArray, QByteArray>> &extra = {})
    {
        answer(socket, FakeHttp::response(status, "text/plain; charset=utf-8", text, keepAlive, extra), keepAlive);
    }

    void answer(QTcpSocket *socket, const QByteArray &bytes, bool keepAlive)
    {
        // A connection already forgotten is ignored.
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        socket->write(bytes);
        it->busy = false;
        // Without keep-alive, the connection is marked closing so later bytes are discarded, and
        // it is closed after the pending write.
        if (!keepAlive) {
            it->closing = true;
            socket->disconnectFromHost();
        }
    }

    // --- misbehaving answers (the connection stays busy: no further call is read from it) ---

    void misbehave(QTcpSocket *socket, const State::Action &action, bool keepAlive)
    {
        // Silent sends nothing, and the connection stays busy until the client goes away.
        // ContentEncoded is a normal answer compressed with deflate and sent with a matching
        // header, so it clears busy.
        switch (action.misbehaviour) {
        case Misbehaviour::Silent:
            return;
        case Misbehaviour::ContentEncoded: {
            const QByteArray body = RemoteCodec::compress(RemoteCodec::encodeValue(action.value));
            answer(socket,
                   FakeHttp::response(200, ReplyContentType, body, keepAlive, {{"Content-Encoding", "deflate"}}),
                   keepAlive);
            return;
        }
        case Misbehaviour::Trickle:
            // The head promises a body of 1048576 bytes, which then arrives one byte per
            // TrickleInterval.
            startStream(socket, "Content-Length: 1048576\r\n");
            trickle(socket);
            return;
        case Misbehaviour::EndlessChunked:
            startStream(socket, "Transfer-Encoding: chunked\r\n");
            // Refilled whenever the client has taken most of what was sent: as fast as it reads.
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feedEndless(socket); });
            feedEndless(socket);
            return;
        }
    }

    // Sends a fixed 200 head and counts the socket as an open stream until it is destroyed; every
    // byte written afterwards is added to streamedBytes and wakes waitForStreamed().
    void startStream(QTcpSocket *socket, const QByteArray &framing, const QByteArray &contentType = ReplyContentType)
    {
        // A small send buffer keeps what waits in the network on the way small, so that the bytes
        // handed out tell closely what the client took.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        {
            QMutexLocker lock(&m_state->mutex);
            ++m_state->openStreams;
        }
        connect(socket, &QObject::destroyed, this, [state = m_state] {
            QMutexLocker lock(&state->mutex);
            --state->openStreams;
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [state = m_state](qint64 bytes) {
            QMutexLocker lock(&state->mutex);
            state->streamedBytes += bytes;
            state->streamed.wakeAll();
        });
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nServer: varno-fakeplatform\r\nContent-Type: " + contentType + "\r\n" + framing + "\r\n";
        socket->write(head);
    }

    void trickle(QTcpSocket *socket)
    {
        // The single-shot timer has the socket as context, so it stops with the socket, and the
        // state check ends it once the client has left.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write("x", 1);
        QTimer::singleShot(TrickleInterval, socket, [this, socket] { trickle(socket); });
    }

    void feedEndless(QTcpSocket *socket)
    {
        static const QByteArray chunk = [] {
            const QByteArray data(64 * 1024, 'z');
            // The size line is the length in hex: 65536 gives "10000". No final zero-size chunk is
            // ever sent.
            const QByteArray framed = QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
            return framed;
        }();
        constexpr qint64 Ahead = 256 * 1024;
        // Keeps about 256 KiB queued. For example, with 200 KiB pending, one more chunk is written
        // and the loop then stops at roughly 264 KiB.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Ahead) {
            socket->write(chunk);
        }
    }

    // Unframed filler for a reply that ends only when the client goes away.
    void feedFiller(QTcpSocket *socket)
    {
        static const QByteArray block(64 * 1024, 'z');
        constexpr qint64 Ahead = 256 * 1024;
        // Refilled from bytesWritten by handle(), the same way as feedEndless().
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Ahead)
            socket->write(block);
    }

    // Sends the head of a response at once and its body one byte per interval, then closes.
    void trickle(QTcpSocket *socket, const QByteArray &response, qsizetype bodySize, std::chrono::milliseconds interval)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        // closing makes later requests on the connection be ignored; busy stays set, so nothing
        // else is answered on it.
        it->closing = true;
        // A 120-byte response with a 20-byte body writes 100 head bytes at once, then bytes 100 to
        // 119 one per tick, and disconnects on the tick after the last. With an empty body the
        // first tick disconnects.
        const qsizetype headSize = response.size() - bodySize;
        socket->write(response.left(headSize));
        // Owned by the socket: a client that goes away stops it.
        auto *timer = new QTimer(socket);
        // Shared, so that every run of the timer lambda sees the same position.
        auto sent = std::make_shared<qsizetype>(headSize);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, response, sent] {
            if (*sent >= response.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(response.mid((*sent)++, 1));
        });
        timer->start(interval);
    }

    // Closes the connection without a word: the call was read, no answer follows.
    void drop(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        it->closing = true;
        // Requests pipelined behind the dropped one are discarded unanswered.
        it->buffer.clear();
        socket->disconnectFromHost();
    }

    std::shared_ptr<State> m_state;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    // Repeats waiting for the first run of their retry key, by scope and key.
    QHash<std::pair<QString, QString>, QList<Parked>> m_parked;
    // Closures for held calls, run in arrival order by releaseHeld().
    QList<std::function<void()>> m_held;
    FakeHttp::Limits m_limits;
};

// The State outlives restarts: scripts, users, sessions, the log and counters carry over from one
// start() to the next.
FakePlatformServer::FakePlatformServer()
    : m_state(std::make_shared<State>())
{
}

FakePlatformServer::~FakePlatformServer()
{
    stop();
}

bool FakePlatformServer::start(quint16 port, const QHostAddress &address)
{
    // A second start() leaves the running server untouched and only records the error.
    if (isRunning()) {
        QMutexLocker lock(&m_state->mutex);
        m_state->error = u"already running"_s;
        return false;
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"fakeplatform"_s);
    m_thread->start();
    // The anchor lives on the server thread, so invokeMethod() runs the lambda there. Host and its
    // sockets are created on that thread, and the blocking call keeps the referenced locals valid
    // until it returns.
    m_anchor = new QObject;
    m_anchor->moveToThread(m_thread.get());

    bool ok = false;
    QString error;
    quint16 bound = 0;
    QMetaObject::invokeMethod(
        m_anchor,
        [&] {
            m_host = new Host(m_state);
            ok = m_host->listen(address, port, &error, &bound);
            if (!ok) {
                delete m_host;
                m_host = nullptr;
            }
        },
        Qt::BlockingQueuedConnection);

    // On failure the thread and the anchor are torn down, so a later start() begins clean.
    if (!ok) {
        m_thread->quit();
        m_thread->wait();
        delete m_anchor;
        m_anchor = nullptr;
        m_thread.reset();
    }
    QMutexLocker lock(&m_state->mutex);
    m_state->running = ok;
    m_state->port = ok ? bound : 0;
    // Recorded even on success, which clears an earlier error.
    m_state->error = error;
    return ok;
}

void FakePlatformServer::stop()
{
    if (!m_thread)
        return;
    // A blocking queued call into its own thread would deadlock, so stop() refuses to run there.
    if (QThread::currentThread() == m_thread.get()) {
        qWarning("FakePlatformServer::stop() called from the server's own thread; ignored");
        return;
    }
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            // Host is deleted on its own thread, where its sockets live, before that thread is
            // stopped.
            delete m_host; // closes the listening socket and every connection
            m_host = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_anchor;
    m_anchor = nullptr;
    m_thread.reset();
    QMutexLocker lock(&m_state->mutex);
    // The port is left as it was.
    m_state->running = false;
}

bool FakePlatformServer::isRunning() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->running;
}

QString FakePlatformServer::errorString() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->error;
}

quint16 FakePlatformServer::port() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->port;
}

QUrl FakePlatformServer::baseUrl() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    // Always the loopback address, whatever address was given to start(); the port is 0 when the
    // server is not running.
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port());
    return url;
}

void FakePlatformServer::setHandler(const FakeRoute &route, FakeHandler handler)
{
    QMutexLocker lock(&m_state->mutex);
    // A handler for an equal route is replaced in place, so its list position, and with it the tie
    // order in best(), is kept.
    for (State::Handler &entry : m_state->handlers) {
        if (entry.route.functionName == route.functionName && entry.route.businessName == route.businessName
            && entry.route.conditions == route.conditions) {
            entry.handler = std::move(handler);
            return;
        }
    }
    m_state->handlers.append({route, std::move(handler)});
}

void FakePlatformServer::queueReply(const FakeRoute &route, const RemoteValue &value)
{
    QMutexLocker lock(&m_state->mutex);
    // One answer for the next matching call that reaches the script.
    m_state->scriptFor(route).queue.append({State::Action::Value, value, {}, 200});
}

void FakePlatformServer::queueError(const FakeRoute &route, const QString &errorText, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    // Each error is a value sent with HTTP 200; a times of zero or less adds nothing.
    for (int i = 0; i < times; ++i)
        script.queue.append({State::Action::Value, RemoteValue::makeError(errorText), {}, 200});
}

void FakePlatformServer::queueDrop(const FakeRoute &route, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    // Each use closes the connection after the call is read, without running it.
    for (int i = 0; i < times; ++i)
        script.queue.append({State::Action::Drop, {}, {}, 0});
}

void FakePlatformServer::queueDropReply(const FakeRoute &route, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    // The call still runs, and its reply is stored under its retry key; only the delivery to this
    // connection is lost.
    for (int i = 0; i < times; ++i)
        script.queue.append({State::Action::DropReply, {}, {}, 0});
}

void FakePlatformServer::queueHold(const FakeRoute &route)
{
    QMutexLocker lock(&m_state->mutex);
    // The next matching call waits until releaseHeld(), after which its reply counts as deferred.
    m_state->scriptFor(route).queue.append({State::Action::Hold, {}, {}, 0});
}

void FakePlatformServer::withdrawHolds(const FakeRoute &route)
{
    QMutexLocker lock(&m_state->mutex);
    // Only holds not yet taken are removed; calls already held stay until releaseHeld(). A route
    // with no script gains an empty one.
    m_state->scriptFor(route).queue.removeIf(
        [](const State::Action &action) { return action.kind == State::Action::Hold; });
}

void FakePlatformServer::releaseHeld()
{
    // Does nothing before start() or after stop(); otherwise it waits until the held calls have
    // run, though their delayed replies may still follow.
    if (!m_anchor)
        return;
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            if (m_host)
                m_host->releaseHeld();
        },
        Qt::BlockingQueuedConnection);
}

void FakePlatformServer::queueRawReply(const FakeRoute &route, const QByteArray &body, int httpStatus)
{
    QMutexLocker lock(&m_state->mutex);
    // The body is sent untouched; a status other than 200 gets the plain-text content type.
    m_state->scriptFor(route).queue.append({State::Action::Raw, {}, body, httpStatus});
}

void FakePlatformServer::queueMisbehaviour(const FakeRoute &route, Misbehaviour how, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    // Each use takes the place of one answer; see misbehave() for what each kind sends.
    for (int i = 0; i < times; ++i)
        script.queue.append({State::Action::Misbehave, {}, {}, 200, how});
}

int FakePlatformServer::openStreams() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->openStreams;
}

void FakePlatformServer::setDelay(const FakeRoute &route, std::chrono::milliseconds delay, int times)
{
    QMutexLocker lock(&m_state->mutex);
    // Delays are appended, never replaced. For equal routes, the earliest one with uses left wins,
    // so a later one takes over when it runs out; times 0 never applies, and a negative times
    // applies every time.
    m_state->delays.append({route, delay, times});
}

void FakePlatformServer::setReplyFilter(FakeReplyFilter filter)
{
    QMutexLocker lock(&m_state->mutex);
    // A handler is wrapped when its call is decided, so the new filter affects only calls decided
    // afterwards.
    m_state->replyFilter = std::move(filter);
}

void FakePlatformServer::clearScript()
{
    QMutexLocker lock(&m_state->mutex);
    // The reply filter, users, sessions, log, retry keys and static files are all kept.
    m_state->scripts.clear();
    m_state->delays.clear();
    m_state->handlers.clear();
}

void FakePlatformServer::setStaticFile(const QString &path, const QByteArray &content)
{
    // FakeStaticFiles does its own locking, so the state mutex is not taken for any static-file
    // call.
    m_state->staticFiles.set(path, content);
}

void FakePlatformServer::removeStaticFile(const QString &path)
{
    m_state->staticFiles.remove(path);
}

void FakePlatformServer::setStaticRedirect(const QString &path, const QString &location)
{
    m_state->staticFiles.setRedirect(path, location);
}

void FakePlatformServer::setStaticTrickle(const QString &path, std::chrono::milliseconds interval)
{
    m_state->staticFiles.setTrickle(path, interval);
}

void FakePlatformServer::setStaticEndless(const QString &path, bool endless)
{
    m_state->staticFiles.setEndless(path, endless);
}

qint64 FakePlatformServer::streamedBytes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->streamedBytes;
}

bool FakePlatformServer::waitForStreamed(qint64 bytes, std::chrono::milliseconds limit) const
{
    const QDeadlineTimer deadline(limit);
    QMutexLocker lock(&m_state->mutex);
    while (m_state->streamedBytes < bytes) {
        // The loop absorbs spurious wake-ups, and after a timeout the total is checked once more.
        // For example, asking for 1000 bytes while 800 have gone waits until more are written or
        // the limit ends.
        if (!m_state->streamed.wait(&m_state->mutex, deadline))
            return m_state->streamedBytes >= bytes;
    }
    return true;
}

QStringList FakePlatformServer::staticFileRequests() const
{
    return m_state->staticFiles.requests();
}

void FakePlatformServer::addUser(const FakeUser &user)
{
    QMutexLocker lock(&m_state->mutex);
    // Duplicates are allowed; login() uses the first one that matches.
    m_state->users.append(user);
}

void FakePlatformServer::putUser(const FakeUser &user)
{
    QMutexLocker lock(&m_state->mutex);
    // Replaces the first user with the same corp and name, ignoring case, or appends one.
    for (FakeUser &known : m_state->users) {
        if (known.corp.compare(user.corp, Qt::CaseInsensitive) == 0
            && known.user.compare(user.user, Qt::CaseInsensitive) == 0) {
            known = user;
            return;
        }
    }
    m_state->users.append(user);
}

void FakePlatformServer::removeUser(const QString &corp, const QString &user)
{
    QMutexLocker lock(&m_state->mutex);
    // Every matching entry is removed; sessions already issued to the user stay live.
    m_state->users.removeIf([&](const FakeUser &known) {
        return known.corp.compare(corp, Qt::CaseInsensitive) == 0 && known.user.compare(user, Qt::CaseInsensitive) == 0;
    });
}

void FakePlatformServer::setSessionCheck(bool on)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->sessionCheck = on;
}

void FakePlatformServer::setSessionIdleLimit(std::chrono::milliseconds limit)
{
    QMutexLocker lock(&m_state->mutex);
    // A negative limit is treated as 0, which means sessions never go idle.
    m_state->sessionIdleMs = qMax<qint64>(0, limit.count());
}

void FakePlatformServer::setClock(std::function<qint64()> clock)
{
    QMutexLocker lock(&m_state->mutex);
    // Drives session idling and retry-key times; an empty function goes back to steadyMs().
    m_state->clock = std::move(clock);
}

void FakePlatformServer::setRetryKeyLimits(const FakeRetryKeys::Limits &limits)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->retryKeys.setLimits(limits);
}

qsizetype FakePlatformServer::retryKeyCount() const
{
    QMutexLocker lock(&m_state->mutex);
    // Counted at the current time of the clock in use.
    return m_state->retryKeys.size(m_state->now());
}

void FakePlatformServer::expireSessions()
{
    QMutexLocker lock(&m_state->mutex);
    // Later calls with the old keys count as calls without a session, while replies stored under a
    // corp and user scope remain.
    m_state->sessions.clear();
}

QString FakePlatformServer::lastSessionKey() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lastSessionKey;
}

QList<FakeRequest> FakePlatformServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    // A copy, taken under the lock.
    return m_state->log;
}

QList<FakeRequest> FakePlatformServer::requests(const FakeRoute &route) const
{
    QMutexLocker lock(&m_state->mutex);
    QList<FakeRequest> found;
    for (const FakeRequest &request : std::as_const(m_state->log)) {
        // Filters the log with the same route matching that scripts use.
        if (route.matches(request))
            found.append(request);
    }
    return found;
}

qsizetype FakePlatformServer::requestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->log.size();
}

FakeRequest FakePlatformServer::lastRequest() const
{
    QMutexLocker lock(&m_state->mutex);
    // A default-constructed request when nothing has been logged.
    return m_state->log.isEmpty() ? FakeRequest() : m_state->log.constLast();
}

void FakePlatformServer::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    // Only the log is cleared; the connection and bad-request counters keep counting.
    m_state->log.clear();
}

int FakePlatformServer::connectionCount() const
{
    QMutexLocker lock(&m_state->mutex);
    // Connections accepted since construction, not the ones open now.
    return m_state->connections;
}

int FakePlatformServer::badRequestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->badRequests;
}
