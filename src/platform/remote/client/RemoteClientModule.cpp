#include "platform/remote/client/RemoteClientModule.h"

#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/RemoteCodec.h"
#include "platform/remote/client/RemoteHttp.h"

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

#include <cstring>
#include <memory>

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
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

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
    case RemoteModuleKind::System: return u"/$System"_s;
    case RemoteModuleKind::Business: return u"/$Business"_s;
    }
    return {};
}

QString remoteCallStatusName(RemoteCallStatus status)
{
    switch (status) {
    case RemoteCallStatus::Reply: return u"reply"_s;
    case RemoteCallStatus::TransportFailure: return u"transport failure"_s;
    case RemoteCallStatus::BadReply: return u"bad reply"_s;
    case RemoteCallStatus::Cancelled: return u"cancelled"_s;
    }
    return {};
}

RemoteClientModule::RemoteClientModule(QNetworkAccessManager *manager, const QUrl &baseUrl, RemoteModuleKind kind)
    : m_manager(manager), m_url(baseUrl), m_kind(kind)
{
    m_url.setPath(remoteModulePath(kind));
}

RemoteClientModule::~RemoteClientModule() = default;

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
    if (RemoteCallGuard::isQuitting())
        return failure(RemoteCallStatus::Cancelled, u"not sent: the application is quitting"_s, false);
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
    int posts = 0;
    for (int attempt = 0;; ++attempt) {
        if (!m_firstPost.isValid())
            m_firstPost.start();
        RemoteCallResult result = postOnce(body);
        m_mayHaveRun = m_mayHaveRun || result.mayHaveReachedServer;
        posts += result.posts;
        result.posts = posts;
        const bool repostable = result.status == RemoteCallStatus::TransportFailure && !result.mayHaveReachedServer;
        if (!repostable || attempt >= m_maxReposts)
            return result;
        if (m_repostObserver)
            m_repostObserver(result);
    }
}

RemoteCallResult RemoteClientModule::postOnce(const QByteArray &body)
{
    QEventLoop loop;
    bool quitRequested = false;
    bool timedOut = false;
    RemoteCallGuard::Waiter waiter(&loop, [&] {
        quitRequested = true;
        loop.quit();
    });
    if (RemoteCallGuard::isQuitting())
        return failure(RemoteCallStatus::Cancelled, u"not sent: the application is quitting"_s, false);

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, RemoteHttp::ContentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    request.setHeader(QNetworkRequest::UserAgentHeader, RemoteHttp::UserAgent);
    request.setRawHeader(RemoteHttp::IdempotencyKeyHeader, RemoteHttp::idempotencyKeyValue(m_callKey));
    // A redirect would mean posting the call a second time somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // Outlives the reply (declared first): the network layer reads it until the reply is done.
    const auto device = std::make_unique<OneShotBody>(body);
    QPointer<QNetworkReply> reply;
    bool posted = false;
    // Posted from inside the loop: when the loop refuses to run because this thread was already
    // told to exit, the call is never sent.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            if (quitRequested || RemoteCallGuard::isQuitting()) {
                loop.quit();
                return;
            }
            reply = m_manager->post(request, device.get());
            posted = true;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // Deleting the manager deletes its replies without a finished signal.
            QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        },
        Qt::QueuedConnection);

    QTimer timer;
    if (m_timeout.count() > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(m_timeout);
    }

    loop.exec();

    if (!posted) {
        return failure(RemoteCallStatus::Cancelled,
                       quitRequested ? u"not sent: the application is quitting"_s
                                     : u"not sent: the event loop was ended before the call went out"_s,
                       false);
    }
    if (!reply) {
        RemoteCallResult result = failure(RemoteCallStatus::Cancelled,
                                          u"abandoned: the network manager was deleted during the call"_s,
                                          device->handedOut() > 0);
        result.posts = 1;
        return result;
    }

    const std::unique_ptr<QNetworkReply> owner(reply.data());
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    RemoteCallResult result;
    result.posts = 1;

    if (!reply->isFinished()) {
        // Whatever ended the wait, the half-done exchange is dropped, never returned.
        reply->abort();
        const bool reached = device->handedOut() > 0;
        if (timedOut && !quitRequested) {
            result = failure(RemoteCallStatus::TransportFailure,
                             u"no reply within %1 ms"_s.arg(m_timeout.count()), reached);
        } else {
            result = failure(RemoteCallStatus::Cancelled,
                             quitRequested ? u"abandoned: the application is quitting"_s
                                           : u"abandoned: the event loop was ended while waiting"_s,
                             reached);
        }
        result.posts = 1;
        return result;
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusCode.isValid()) {
        // No HTTP answer at all. Only these cases prove the call never reached the server.
        const bool notDelivered = error == QNetworkReply::ConnectionRefusedError
            || error == QNetworkReply::HostNotFoundError || device->handedOut() == 0;
        result = failure(RemoteCallStatus::TransportFailure,
                         describeNetworkError(error, m_url) + u" ("_s + reply->errorString() + u')', !notDelivered);
        result.posts = 1;
        return result;
    }

    const int code = statusCode.toInt();
    if (code != 200) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result = failure(RemoteCallStatus::BadReply,
                         u"the server answered HTTP %1 %2"_s.arg(code).arg(reason).trimmed(), true);
        result.posts = 1;
        return result;
    }
    if (error != QNetworkReply::NoError) {
        // The status line came, the body did not (connection closed part-way).
        result = failure(RemoteCallStatus::TransportFailure,
                         describeNetworkError(error, m_url) + u" ("_s + reply->errorString() + u')', true);
        result.posts = 1;
        return result;
    }

    const QByteArray replyBody = reply->readAll();
    RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(replyBody);
    if (!decoded.ok()) {
        result = failure(RemoteCallStatus::BadReply,
                         u"the reply body could not be read (%1): %2"_s.arg(remoteDecodeErrorName(decoded.error),
                                                                            decoded.message),
                         true);
        result.posts = 1;
        return result;
    }
    result.status = RemoteCallStatus::Reply;
    result.value = std::move(decoded.value);
    result.mayHaveReachedServer = true;
    return result;
}
