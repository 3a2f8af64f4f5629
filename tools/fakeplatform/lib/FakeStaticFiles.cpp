/*
 * Serves test-set files by path under one mutex: the setters fill maps of contents, redirects,
 * trickle intervals and endless paths, and get() records each request and builds its answer from
 * them.
 */
#include "FakeStaticFiles.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

void FakeStaticFiles::set(const QString &path, const QByteArray &content)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(path, content);
    // Setting content ends a redirect of the same path; trickle and endless settings stay.
    m_redirects.remove(path);
}

void FakeStaticFiles::setRedirect(const QString &path, const QString &location)
{
    QMutexLocker lock(&m_mutex);
    m_redirects.insert(path, location);
}

void FakeStaticFiles::setTrickle(const QString &path, std::chrono::milliseconds interval)
{
    QMutexLocker lock(&m_mutex);
    if (interval.count() > 0)
        m_trickles.insert(path, interval);
    else
        m_trickles.remove(path);
}

void FakeStaticFiles::setEndless(const QString &path, bool endless)
{
    QMutexLocker lock(&m_mutex);
    if (endless)
        m_endless.insert(path);
    else
        m_endless.remove(path);
}

void FakeStaticFiles::remove(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_files.remove(path);
    m_redirects.remove(path);
}

FakeStaticFiles::Answer FakeStaticFiles::get(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    // Every request is recorded first, whatever it is answered.
    m_requests.append(path);
    Answer answer;
    // A redirect is checked first, so it wins over the content, endless and trickle settings of
    // the same path.
    if (const auto to = m_redirects.constFind(path); to != m_redirects.constEnd()) {
        answer.status = 302;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = "moved\n";
        answer.headers.append({"Location", to->toUtf8()});
        return answer;
    }
    const auto it = m_files.constFind(path);
    // An endless path is served even without a file (with an empty body then), and it never
    // trickles.
    if (m_endless.contains(path)) {
        answer.status = 200;
        answer.contentType = "application/octet-stream";
        answer.body = it == m_files.constEnd() ? QByteArray() : *it;
        answer.endless = true;
        return answer;
    }
    // A missing file keeps the Answer default status of 404.
    if (it == m_files.constEnd()) {
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = "no such file\n";
        return answer;
    }
    answer.status = 200;
    answer.contentType =
        path.endsWith(u".inf"_s, Qt::CaseInsensitive) ? "text/plain; charset=utf-8" : "application/octet-stream";
    answer.body = *it;
    // A path without a trickle setting gets zero and is sent at once.
    answer.trickle = m_trickles.value(path, std::chrono::milliseconds(0));
    return answer;
}

QStringList FakeStaticFiles::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeStaticFiles::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}
