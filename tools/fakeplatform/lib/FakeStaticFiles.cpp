#include "FakeStaticFiles.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

void FakeStaticFiles::set(const QString &path, const QByteArray &content)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(path, content);
}

void FakeStaticFiles::remove(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_files.remove(path);
}

FakeStaticFiles::Answer FakeStaticFiles::get(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(path);
    Answer answer;
    const auto it = m_files.constFind(path);
    if (it == m_files.constEnd()) {
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = "no such file\n";
        return answer;
    }
    answer.status = 200;
    answer.contentType = path.endsWith(u".inf"_s, Qt::CaseInsensitive) ? "text/plain; charset=utf-8"
                                                                        : "application/octet-stream";
    answer.body = *it;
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
