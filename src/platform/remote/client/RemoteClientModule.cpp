#include "platform/remote/client/RemoteClientModule.h"

#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteCallLimits.h"
#include "platform/remote/client/RemoteHttp.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The request body, readable exactly once. The network layer re-sends a request on its own
// when a kept-alive connection drops before the reply starts, and it rewinds the body to do so.
// Refusing to rewind past bytes already handed out turns that silent re-send into an error
// (ContentReSendError), so a call that may have reached the server is never sent twice without
// our knowing. Rewinding before anything was read is harmless and allowed.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override
    {
        if (pos < m_handedOut)
            return false;
        return QIODevice::seek(pos);
    }
    // The number of body bytes the network layer has taken; 0 means the call never left.
    qint64 handedOut() const { return m_handedOut; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        const qint64 count = qMin(maxSize, qint64(m_data.size()) - start);
        if (count <= 0)
            return 0;
        std::memcpy(data, m_data.constData() + start, size_t(count));
        m_handedOut = qMax(m_handedOut, start + count);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_handedOut = 0;
};

QString describeNetworkError(QNetworkReply::NetworkError error, const QUrl &url)
{
    const QString where = url.host() + u':' + QString::number(url.port());
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"connection refused by %1"_s.arg(where);
    case QNetworkReply::HostNotFoundError:
        return u"host %1 not found"_s.arg(url.host());
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return u"the connection to %1 was closed before the reply was complete"_s.arg(where);
    case QNetworkReply::TimeoutError:
        return u"the connection to %1 timed out"_s.arg(where);
    default:
        return u"network error %1 talking to %2"_s.arg(int(error)).arg(where);
    }
}

// What Qt's HTTP layer may hold of a reply that has not been read yet; our own buffer takes the
// rest, checked against the reply limit as it grows.
constexpr qint64 NetworkReadBufferBytes = 1024 * 1024;
constexpr qint64 MaxReserveBytes = 16 * 1024 * 1024;

// Why the reply headers alone make the reply unacceptable, or nothing.
QString refusalFromHeaders(const QNetworkReply &reply, qint64 maxReplyBytes)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return u"the reply came in the HTTP content encoding \"%1\", which was not asked for"_s.arg(
            QString::fromLatin1(encoding.left(40)));
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxReplyBytes)
        return u"the reply announces %1 bytes, more than the limit of %2"_s.arg(length.toLongLong()).arg(maxReplyBytes);
    return {};
}

std::atomic<void *(*)()> waitBegin{nullptr};
std::atomic<void (*)(void *)> waitEnd{nullptr};

// Tells the wait hook that this thread waits for a reply until the scope ends.
class WaitScope
{
public:
    WaitScope()
        : m_end(waitEnd.load())
    {
        if (void *(*begin)() = waitBegin.load(); begin && m_end)
            m_token = begin();
    }
    ~WaitScope()
    {
        if (m_token)
            m_end(m_token);
    }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    void (*m_end)(void *);
    void *m_token = nullptr;
};

RemoteCallResult failure(RemoteCallStatus status, const QString &text, bool mayHaveReachedServer)
{
    RemoteCallResult result;
    result.status = status;
    result.errorText = text;
    result.mayHaveReachedServer = mayHaveReachedServer;
    return result;
}

} // namespace

QString remoteModulePath(RemoteModuleKind kind)
{
    switch (kind) {
    case RemoteModuleKind::System:
        return u"/$System"_s;
    case RemoteModuleKind::Business:
        return u"/$Business"_s;
    }
    return {};
}

QString remoteCallStatusName(RemoteCallStatus status)
{
    switch (status) {
    case RemoteCallStatus::Reply:
        return u"reply"_s;
    case RemoteCallStatus::TransportFailure:
        return u"transport failure"_s;
    case RemoteCallStatus::BadReply:
        return u"bad reply"_s;
    case RemoteCallStatus::Cancelled:
        return u"cancelled"_s;
    }
    return {};
}

RemoteClientModule::RemoteClientModule(QNetworkAccessManager *manager, const QUrl &baseUrl, RemoteModuleKind kind)
    : m_manager(manager)
    , m_url(baseUrl)
    , m_kind(kind)
    , m_timeout(RemoteCallLimits::callTimeout())
    , m_maxReplyBytes(RemoteCallLimits::maxBodyForInflatedLimit(RemoteCodec::DefaultMaxInflatedBytes))
{
    m_url.setPath(remoteModulePath(kind));
}

void RemoteClientModule::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout.count() > 0 ? timeout : RemoteCallLimits::callTimeout();
}

RemoteClientModule::~RemoteClientModule() = default;

void RemoteClientModule::setWaitHook(WaitHook hook)
{
    waitBegin.store(hook.begin);
    waitEnd.store(hook.end);
}

void RemoteClientModule::prepare(const QString &functionName)
{
    m_call = RemoteFunction(functionName);
    m_callKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_firstPost.invalidate();
    m_mayHaveRun = false;
}

void RemoteClientModule::setParam(const QString &name, const RemoteValue &value)
{
    m_call.setParam(name, value);
}

RemoteValue RemoteClientModule::param(QStringView name) const
{
    return m_call.param(name);
}

RemoteCallResult RemoteClientModule::execute()
{
    if (RemoteCallGuard::refusesCalls())
        return failure(RemoteCallStatus::Cancelled,
                       u"not sent: the application is quitting or windows are taken down"_s, false);
    if (!m_manager || m_manager->thread() != QThread::currentThread()) {
        qWarning("RemoteClientModule: the network manager must live in the calling thread");
        return failure(RemoteCallStatus::TransportFailure, u"not sent: no network manager on this thread"_s, false);
    }

    if (m_mayHaveRun && m_firstPost.isValid() && m_firstPost.elapsed() >= m_repeatWindow.count()) {
        // The server may have forgotten the key by now: a repeat could run the call twice.
        return failure(RemoteCallStatus::Cancelled,
                       u"not repeated: the call may have run, and its first post is older than the repeat window"_s,
                       true);
    }
    if (m_callKey.isEmpty())
        m_callKey = QUuid::createUuid().toString(QUuid::WithoutBraces);

    const QByteArray body = RemoteCodec::encodeCall(m_call);
    // One limit for the whole call: re-posts do not start the clock again.
    const QDeadlineTimer deadline(m_timeout);
    int posts = 0;
    for (int attempt = 0;; ++attempt) {
        if (!m_firstPost.isValid())
            m_firstPost.start();
        RemoteCallResult result = postOnce(body, deadline);
        m_mayHaveRun = m_mayHaveRun || result.mayHaveReachedServer;
        posts += result.posts;
        result.posts = posts;
        // Quitting began while the call waited (the user left): a reply that arrived before the
        // wake-up reached this loop is not acted on either.
        if (result.status != RemoteCallStatus::Cancelled && RemoteCallGuard::isQuitting()) {
            RemoteCallResult cancelled =
                failure(RemoteCallStatus::Cancelled, u"not taken: the application is quitting"_s, m_mayHaveRun);
            cancelled.posts = posts;
            return cancelled;
        }
        const bool repostable = result.status == RemoteCallStatus::TransportFailure && !result.mayHaveReachedServer;
        if (!repostable || attempt >= m_maxReposts || deadline.hasExpired())
            return result;
        if (m_repostObserver)
            m_repostObserver(result);
    }
}

struct RemoteClientModule::Exchange
{
    QEventLoop loop;
    bool quitRequested = false;
    bool timedOut = false;
    std::optional<RemoteCallGuard::Waiter> waiter;
    // Outlives the reply (declared first): the network layer reads it until the reply is done.
    std::unique_ptr<OneShotBody> device;
    QPointer<QNetworkReply> reply;
    bool posted = false;
    // The body as it arrives, never longer than the limit; refusal says why it was abandoned.
    QByteArray replyBody;
    QString refusal;
    bool overLimit = false;

    void refuse(const QString &why)
    {
        refusal = why;
        replyBody = QByteArray();
        reply->abort(); // emits finished, which ends the loop
    }
    void takeArrived(qint64 maxReplyBytes)
    {
        if (!refusal.isEmpty())
            return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        if (available > maxReplyBytes - replyBody.size()) {
            overLimit = true;
            refuse(u"the reply body passed the limit of %1 bytes"_s.arg(maxReplyBytes));
            return;
        }
        replyBody += reply->read(available);
    }
};

RemoteCallResult RemoteClientModule::postOnce(const QByteArray &body, const QDeadlineTimer &deadline)
{
    Exchange exchange;
    if (!send(exchange, body))
        return failure(RemoteCallStatus::Cancelled, u"not sent: the application is quitting"_s, false);
    wait(exchange, deadline);
    RemoteCallResult result = interpret(exchange);
    result.posts = exchange.posted ? 1 : 0;
    return result;
}

bool RemoteClientModule::send(Exchange &exchange, const QByteArray &body)
{
    exchange.waiter.emplace(&exchange.loop, [&exchange] {
        exchange.quitRequested = true;
        exchange.loop.quit();
    });
    if (RemoteCallGuard::isQuitting())
        return false;

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, RemoteHttp::ContentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    request.setHeader(QNetworkRequest::UserAgentHeader, RemoteHttp::UserAgent);
    request.setRawHeader(RemoteHttp::IdempotencyKeyHeader, RemoteHttp::idempotencyKeyValue(m_callKey));
    // A redirect would mean posting the call a second time somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The bodies are compressed by the protocol itself. Naming an encoding also turns off the
    // network layer's own decompression, which would inflate a small hostile body without bound.
    request.setRawHeader("Accept-Encoding", "identity");

    exchange.device = std::make_unique<OneShotBody>(body);
    // Posted from inside the loop: when the loop refuses to run because this thread was already
    // told to exit, the call is never sent.
    QMetaObject::invokeMethod(
        &exchange.loop,
        [this, &exchange, request] {
            QEventLoop &loop = exchange.loop;
            if (exchange.quitRequested || RemoteCallGuard::isQuitting()) {
                loop.quit();
                return;
            }
            exchange.reply = m_manager->post(request, exchange.device.get());
            exchange.posted = true;
            QNetworkReply *reply = exchange.reply.data();
            // The network thread learns the limit only once its side of the request exists, which
            // the reply sets up in an event of its own: posted after that one, the limit arrives
            // before any byte of the answer, and the thread reads no faster than we take.
            QMetaObject::invokeMethod(
                reply, [reply] { reply->setReadBufferSize(NetworkReadBufferBytes); }, Qt::QueuedConnection);
            QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [this, &exchange] {
                if (!exchange.refusal.isEmpty())
                    return;
                const QString why = refusalFromHeaders(*exchange.reply, m_maxReplyBytes);
                if (!why.isEmpty()) {
                    exchange.refuse(why);
                    return;
                }
                // An announced length within the limit sizes the buffer, up to a point: a few
                // header bytes must not make us take the whole limit before the body comes.
                const QVariant length = exchange.reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid())
                    exchange.replyBody.reserve(qsizetype(qMin(length.toLongLong(), MaxReserveBytes)));
            });
            QObject::connect(reply, &QNetworkReply::readyRead, &loop,
                             [this, &exchange] { exchange.takeArrived(m_maxReplyBytes); });
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // Deleting the manager deletes its replies without a finished signal.
            QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        },
        Qt::QueuedConnection);
    return true;
}

void RemoteClientModule::wait(Exchange &exchange, const QDeadlineTimer &deadline)
{
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &exchange.loop, [&exchange] {
        exchange.timedOut = true;
        exchange.loop.quit();
    });
    timer.start(std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime())));

    const WaitScope scope;
    exchange.loop.exec();
}

RemoteCallResult RemoteClientModule::interpret(Exchange &exchange)
{
    if (!exchange.posted) {
        return failure(RemoteCallStatus::Cancelled,
                       exchange.quitRequested ? u"not sent: the application is quitting"_s
                                              : u"not sent: the event loop was ended before the call went out"_s,
                       false);
    }
    QPointer<QNetworkReply> &reply = exchange.reply;
    const OneShotBody &device = *exchange.device;
    if (!reply) {
        return failure(RemoteCallStatus::Cancelled, u"abandoned: the network manager was deleted during the call"_s,
                       device.handedOut() > 0);
    }

    const std::unique_ptr<QNetworkReply> owner(reply.data());
    QObject::disconnect(reply, nullptr, &exchange.loop, nullptr);

    if (!reply->isFinished()) {
        // Whatever ended the wait, the half-done exchange is dropped, never returned.
        reply->abort();
        const bool reached = device.handedOut() > 0;
        if (exchange.timedOut && !exchange.quitRequested)
            return failure(RemoteCallStatus::TransportFailure, u"no reply within %1 ms"_s.arg(m_timeout.count()),
                           reached);
        return failure(RemoteCallStatus::Cancelled,
                       exchange.quitRequested ? u"abandoned: the application is quitting"_s
                                              : u"abandoned: the event loop was ended while waiting"_s,
                       reached);
    }

    if (exchange.refusal.isEmpty()) {
        // The last bytes may have come with the finished signal, and the headers too.
        exchange.refusal = refusalFromHeaders(*reply, m_maxReplyBytes);
        if (exchange.refusal.isEmpty())
            exchange.takeArrived(m_maxReplyBytes);
    }
    if (!exchange.refusal.isEmpty()) {
        RemoteCallResult refused = failure(RemoteCallStatus::BadReply, exchange.refusal, true);
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        refused.replyTooLarge = exchange.overLimit || (announced.isValid() && announced.toLongLong() > m_maxReplyBytes);
        return refused;
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusCode.isValid()) {
        // No HTTP answer at all. Only these cases prove the call never reached the server.
        const bool notDelivered = error == QNetworkReply::ConnectionRefusedError
                                  || error == QNetworkReply::HostNotFoundError || device.handedOut() == 0;
        return failure(RemoteCallStatus::TransportFailure,
                       describeNetworkError(error, m_url) + u" ("_s + reply->errorString() + u')', !notDelivered);
    }

    const int code = statusCode.toInt();
    if (code != 200) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return failure(RemoteCallStatus::BadReply, u"the server answered HTTP %1 %2"_s.arg(code).arg(reason).trimmed(),
                       true);
    }
    if (error != QNetworkReply::NoError) {
        // The status line came, the body did not (connection closed part-way).
        return failure(RemoteCallStatus::TransportFailure,
                       describeNetworkError(error, m_url) + u" ("_s + reply->errorString() + u')', true);
    }

    std::optional<RemoteDecoded<RemoteValue>> decodedOrNot = decodeBody(std::move(exchange.replyBody));
    if (!decodedOrNot)
        return failure(RemoteCallStatus::Cancelled, u"abandoned while the reply was decoded"_s, true);
    RemoteDecoded<RemoteValue> &decoded = *decodedOrNot;
    if (!decoded.ok()) {
        RemoteCallResult unreadable = failure(
            RemoteCallStatus::BadReply,
            u"the reply body could not be read (%1): %2"_s.arg(remoteDecodeErrorName(decoded.error), decoded.message),
            true);
        unreadable.replyTooLarge =
            decoded.error == RemoteDecodeError::InflatedTooLarge || decoded.error == RemoteDecodeError::DecodedTooLarge;
        return unreadable;
    }
    RemoteCallResult result;
    result.status = RemoteCallStatus::Reply;
    result.value = std::move(decoded.value);
    result.mayHaveReachedServer = true;
    return result;
}

std::optional<RemoteDecoded<RemoteValue>> RemoteClientModule::decodeBody(QByteArray body)
{
    if (body.size() <= InPlaceDecodeBytes) {
        if (m_decodeObserver)
            m_decodeObserver();
        return RemoteCodec::decodeValue(body, m_decodeLimits);
    }

    // A large body takes long enough to decode that the calling thread's window would freeze:
    // a worker decodes it while this thread's loop keeps turning.
    struct Job
    {
        QByteArray body;
        std::function<void()> observer;
        RemoteCodec::Limits limits;
        RemoteDecoded<RemoteValue> decoded;
    };
    const auto job = std::make_shared<Job>();
    job->body = std::move(body);
    job->observer = m_decodeObserver;
    job->limits = m_decodeLimits;

    QEventLoop loop;
    bool abandoned = false;
    RemoteCallGuard::Waiter waiter(&loop, [&] {
        abandoned = true;
        loop.quit();
    });
    // The worker holds its own reference to the job: it may outlive this call when we stop waiting.
    QThread *worker = QThread::create([job] {
        if (job->observer)
            job->observer();
        job->decoded = RemoteCodec::decodeValue(job->body, job->limits);
        job->body = QByteArray();
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!RemoteCallGuard::isQuitting()) {
        const WaitScope scope;
        loop.exec();
    }

    if (!worker->isFinished()) {
        // The wait was ended from outside (the application is quitting, or the loop was told to
        // exit): the worker finishes on its own and deletes itself; its result is not wanted.
        QObject::disconnect(worker, nullptr, &loop, nullptr);
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        if (!worker->isFinished())
            return std::nullopt;
    }
    worker->wait();
    delete worker;
    if (abandoned)
        return std::nullopt;
    return std::move(job->decoded);
}
