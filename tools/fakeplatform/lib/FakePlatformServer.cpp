#include "FakePlatformServer.h"

#include "FakeHttp.h"
#include "FakeStaticFiles.h"
#include "platform/remote/RemoteCodec.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QByteArray ReplyContentType = QByteArrayLiteral("application/octet-stream");

const QStringList &systemFunctions()
{
    static const QStringList names { u"Login"_s, u"CheckUpdate"_s, u"Upload"_s, u"Download"_s,
                                     u"VINSearch"_s, u"SendSMS"_s, u"SubmitText"_s };
    return names;
}

const QStringList &businessFunctions()
{
    static const QStringList names { u"GetData"_s, u"UpdateData"_s, u"UpdateBlob"_s };
    return names;
}

FakeRequest makeRequest(const QString &modulePath, const RemoteFunction &call, int connectionId)
{
    FakeRequest request;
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
            if (eq > 0)
                request.paramsMap.insert(line.first(eq), line.mid(eq + 1));
        }
        request.paramsLines = std::move(lines);
    }
    return request;
}

} // namespace

// Everything the test thread and the server thread share, behind one mutex.
struct FakePlatformServer::State
{
    struct Action
    {
        enum Kind { Value, Raw, Drop };
        Kind kind = Value;
        RemoteValue value;
        QByteArray raw;
        int httpStatus = 200;
    };
    struct Script
    {
        FakeRoute route;
        QList<Action> queue;
    };
    struct Delay
    {
        FakeRoute route;
        std::chrono::milliseconds delay;
        int remaining; // < 0: every time
    };
    struct Handler
    {
        FakeRoute route;
        FakeHandler handler;
    };
    struct Decision
    {
        Action action;
        FakeHandler handler; // when set, it makes the value of the action
        std::chrono::milliseconds delay { 0 };
    };

    mutable QMutex mutex;
    QList<Script> scripts;
    QList<Delay> delays;
    QList<Handler> handlers;
    QList<FakeUser> users;
    bool sessionCheck = false;
    // Live session keys and the user account each was issued to.
    QHash<QString, QString> sessions;
    QString lastSessionKey;
    QList<FakeRequest> log;
    int connections = 0;
    int badRequests = 0;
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

    Script &scriptFor(const FakeRoute &route)
    {
        for (Script &script : scripts) {
            if (script.route.functionName == route.functionName && script.route.businessName == route.businessName
                && script.route.conditions == route.conditions)
                return script;
        }
        scripts.append({ route, {} });
        return scripts.last();
    }

    // Records the call and decides its answer. Called on the server thread.
    Decision decide(FakeRequest &request)
    {
        QMutexLocker lock(&mutex);
        request.userAccount = sessions.value(request.sessionKey);
        log.append(request);
        Decision decision;
        if (Delay *delay = best(delays, request, [](const Delay &d) { return d.remaining != 0; })) {
            decision.delay = delay->delay;
            if (delay->remaining > 0)
                --delay->remaining;
        }
        if (Script *script = best(scripts, request, [](const Script &s) { return !s.queue.isEmpty(); })) {
            decision.action = script->queue.takeFirst();
            return decision;
        }
        const bool isLogin = request.function == u"Login"_s && request.modulePath == SystemPath;
        const bool carriesSession = request.modulePath == BusinessPath || request.hasParam(u"SessionKey");
        if (sessionCheck && !isLogin && carriesSession && !sessions.contains(request.sessionKey)) {
            decision.action.value = RemoteValue::makeError(u"E0001"_s);
            return decision;
        }
        if (Handler *handler = best(handlers, request, [](const Handler &) { return true; })) {
            decision.handler = handler->handler;
            return decision;
        }
        decision.action.value = defaultAnswer(request);
        return decision;
    }

    RemoteValue defaultAnswer(const FakeRequest &request)
    {
        const bool system = request.modulePath == SystemPath;
        if (system && request.function == u"Login"_s)
            return login(request);
        if (!system && request.function == u"GetData"_s)
            return FakeReplies::refusal(u"未知的业务逻辑名称：%1"_s.arg(request.businessName));
        if ((system ? systemFunctions() : businessFunctions()).contains(request.function))
            return FakeReplies::result(false);
        return RemoteValue::makeError(u"remote function \"%1\" not found on %2"_s.arg(request.function, request.modulePath));
    }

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

        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        sessions.insert(key, match->user);
        lastSessionKey = key;
        return FakeReplies::result(true, {
                                             { u"SessionKey"_s, key },
                                             { u"CorpGUID"_s, match->corpGUID },
                                             { u"CorpName"_s, match->corpName },
                                             { u"CorpShortName"_s, match->corpShortName },
                                             { u"UserGUID"_s, match->userGUID },
                                             { u"UserName"_s, match->userName },
                                             { u"UserShowName"_s, match->userShowName },
                                             { u"DefImeName"_s, match->defImeName },
                                         });
    }
};

// The network side; lives on the server thread and is touched only there.
class FakePlatformServer::Host : public QObject
{
public:
    explicit Host(std::shared_ptr<State> state) : m_state(std::move(state)) { }
    ~Host() override
    {
        // Close the connections while the bookkeeping their signals use still exists.
        const QList<QTcpSocket *> sockets = m_connections.keys();
        m_connections.clear();
        for (QTcpSocket *socket : sockets) {
            socket->disconnect(this);
            delete socket;
        }
    }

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
    struct Connection
    {
        int id = 0;
        QByteArray buffer;
        bool busy = false;        // a call is being answered; later bytes wait
        bool continueSent = false;
        bool closing = false;     // answered for the last time; ignore the rest
    };

    void acceptConnections()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            int id;
            {
                QMutexLocker lock(&m_state->mutex);
                id = ++m_state->connections;
            }
            m_connections.insert(socket, Connection { id, {}, false, false, false });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        }
    }

    void forget(QTcpSocket *socket)
    {
        if (m_connections.remove(socket))
            socket->deleteLater();
    }

    void onReadyRead(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        if (it->closing) {
            socket->readAll();
            return;
        }
        it->buffer += socket->readAll();
        processBuffer(socket);
    }

    void processBuffer(QTcpSocket *socket)
    {
        for (;;) {
            auto it = m_connections.find(socket);
            if (it == m_connections.end() || it->busy || it->closing || it->buffer.isEmpty())
                return;
            FakeHttp::ParseResult parsed = FakeHttp::parseRequest(it->buffer, m_limits);
            if (parsed.state == FakeHttp::ParseState::Incomplete) {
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
                it->closing = true;
                it->buffer.clear();
                socket->write(FakeHttp::response(parsed.errorStatus, "text/plain; charset=utf-8",
                                                 parsed.errorText + '\n', false));
                socket->disconnectFromHost();
                return;
            }
            it->buffer.remove(0, parsed.consumed);
            it->continueSent = false;
            it->busy = true;
            handle(socket, it->id, parsed.request);
        }
    }

    void handle(QTcpSocket *socket, int connectionId, const FakeHttp::Request &http)
    {
        const bool keepAlive = http.keepAlive;
        if (http.method == "GET") {
            const QString path = QString::fromUtf8(http.path());
            if (path != SystemPath && path != BusinessPath) {
                const FakeStaticFiles::Answer file = m_state->staticFiles.get(path);
                answer(socket, FakeHttp::response(file.status, file.contentType, file.body, keepAlive), keepAlive);
                return;
            }
        }
        if (http.method != "POST") {
            answerPlain(socket, 405, "only POST is served\n", keepAlive, { { "Allow", "POST" } });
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

        FakeRequest request = makeRequest(path, call.value, connectionId);
        State::Decision decision = m_state->decide(request);
        if (decision.handler) {
            try {
                decision.action.value = decision.handler(request);
            } catch (const std::exception &e) {
                answerPlain(socket, 500, QByteArray("handler failed: ") + e.what() + '\n', keepAlive);
                return;
            } catch (...) {
                answerPlain(socket, 500, "handler failed\n", keepAlive);
                return;
            }
        }

        State::Action action = std::move(decision.action);
        auto deliver = [this, socket, action, keepAlive] {
            switch (action.kind) {
            case State::Action::Drop:
                drop(socket);
                return;
            case State::Action::Raw:
                answer(socket, FakeHttp::response(action.httpStatus, ReplyContentType, action.raw, keepAlive), keepAlive);
                return;
            case State::Action::Value:
                answer(socket, FakeHttp::response(200, ReplyContentType, RemoteCodec::encodeValue(action.value), keepAlive),
                       keepAlive);
                return;
            }
        };
        if (decision.delay.count() > 0) {
            // Bound to the socket: if the client goes away meanwhile, nothing fires.
            QTimer::singleShot(decision.delay, socket, [this, socket, deliver] {
                deliver();
                processBuffer(socket);
            });
        } else {
            deliver();
        }
    }

    void answerPlain(QTcpSocket *socket, int status, const QByteArray &text, bool keepAlive,
                     const QList<std::pair<QByteArray, QByteArray>> &extra = {})
    {
        answer(socket, FakeHttp::response(status, "text/plain; charset=utf-8", text, keepAlive, extra), keepAlive);
    }

    void answer(QTcpSocket *socket, const QByteArray &bytes, bool keepAlive)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        socket->write(bytes);
        it->busy = false;
        if (!keepAlive) {
            it->closing = true;
            socket->disconnectFromHost();
        }
    }

    // Closes the connection without a word: the call was read, no answer follows.
    void drop(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        it->closing = true;
        it->buffer.clear();
        socket->disconnectFromHost();
    }

    std::shared_ptr<State> m_state;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    FakeHttp::Limits m_limits;
};

FakePlatformServer::FakePlatformServer() : m_state(std::make_shared<State>()) { }

FakePlatformServer::~FakePlatformServer()
{
    stop();
}

bool FakePlatformServer::start(quint16 port, const QHostAddress &address)
{
    if (isRunning()) {
        QMutexLocker lock(&m_state->mutex);
        m_state->error = u"already running"_s;
        return false;
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"fakeplatform"_s);
    m_thread->start();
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
    m_state->error = error;
    return ok;
}

void FakePlatformServer::stop()
{
    if (!m_thread)
        return;
    if (QThread::currentThread() == m_thread.get()) {
        qWarning("FakePlatformServer::stop() called from the server's own thread; ignored");
        return;
    }
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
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
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port());
    return url;
}

void FakePlatformServer::setHandler(const FakeRoute &route, FakeHandler handler)
{
    QMutexLocker lock(&m_state->mutex);
    for (State::Handler &entry : m_state->handlers) {
        if (entry.route.functionName == route.functionName && entry.route.businessName == route.businessName
            && entry.route.conditions == route.conditions) {
            entry.handler = std::move(handler);
            return;
        }
    }
    m_state->handlers.append({ route, std::move(handler) });
}

void FakePlatformServer::queueReply(const FakeRoute &route, const RemoteValue &value)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->scriptFor(route).queue.append({ State::Action::Value, value, {}, 200 });
}

void FakePlatformServer::queueError(const FakeRoute &route, const QString &errorText, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    for (int i = 0; i < times; ++i)
        script.queue.append({ State::Action::Value, RemoteValue::makeError(errorText), {}, 200 });
}

void FakePlatformServer::queueDrop(const FakeRoute &route, int times)
{
    QMutexLocker lock(&m_state->mutex);
    State::Script &script = m_state->scriptFor(route);
    for (int i = 0; i < times; ++i)
        script.queue.append({ State::Action::Drop, {}, {}, 0 });
}

void FakePlatformServer::queueRawReply(const FakeRoute &route, const QByteArray &body, int httpStatus)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->scriptFor(route).queue.append({ State::Action::Raw, {}, body, httpStatus });
}

void FakePlatformServer::setDelay(const FakeRoute &route, std::chrono::milliseconds delay, int times)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->delays.append({ route, delay, times });
}

void FakePlatformServer::clearScript()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->scripts.clear();
    m_state->delays.clear();
    m_state->handlers.clear();
}

void FakePlatformServer::setStaticFile(const QString &path, const QByteArray &content)
{
    m_state->staticFiles.set(path, content);
}

void FakePlatformServer::removeStaticFile(const QString &path)
{
    m_state->staticFiles.remove(path);
}

QStringList FakePlatformServer::staticFileRequests() const
{
    return m_state->staticFiles.requests();
}

void FakePlatformServer::addUser(const FakeUser &user)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->users.append(user);
}

void FakePlatformServer::setSessionCheck(bool on)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->sessionCheck = on;
}

void FakePlatformServer::expireSessions()
{
    QMutexLocker lock(&m_state->mutex);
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
    return m_state->log;
}

QList<FakeRequest> FakePlatformServer::requests(const FakeRoute &route) const
{
    QMutexLocker lock(&m_state->mutex);
    QList<FakeRequest> found;
    for (const FakeRequest &request : std::as_const(m_state->log)) {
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
    return m_state->log.isEmpty() ? FakeRequest() : m_state->log.constLast();
}

void FakePlatformServer::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->log.clear();
}

int FakePlatformServer::connectionCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

int FakePlatformServer::badRequestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->badRequests;
}
