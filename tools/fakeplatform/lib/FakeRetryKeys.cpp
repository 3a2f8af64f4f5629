#include "FakeRetryKeys.h"

FakeRetryKeys::FakeRetryKeys() = default;

FakeRetryKeys::Begin FakeRetryKeys::begin(const QString &scope, const QString &key, const QByteArray &fingerprint,
                                          qint64 nowMs)
{
    purge(nowMs);
    const Id id(scope, key);
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend()) {
        m_entries.insert(id, Entry{fingerprint, false, {}});
        return {Outcome::Execute, {}};
    }
    if (it->fingerprint != fingerprint)
        return {Outcome::Mismatch, {}};
    if (!it->done)
        return {Outcome::Wait, {}};
    return {Outcome::Replay, it->reply};
}

void FakeRetryKeys::finish(const QString &scope, const QString &key, const Reply &reply, qint64 nowMs)
{
    const Id id(scope, key);
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->done)
        return;
    it->done = true;
    it->reply = reply;
    m_bytes += reply.body.size();
    m_doneOrder.emplace_back(nowMs, id);
    purge(nowMs);
}

qsizetype FakeRetryKeys::size(qint64 nowMs)
{
    purge(nowMs);
    return m_entries.size();
}

void FakeRetryKeys::purge(qint64 nowMs)
{
    const qint64 keepMs = m_limits.keep.count();
    while (!m_doneOrder.empty()) {
        const auto &[finished, id] = m_doneOrder.front();
        const bool expired = nowMs - finished >= keepMs;
        const bool tooMany = qsizetype(m_doneOrder.size()) > m_limits.maxKeys;
        // The newest reply stays even when it alone passes the byte limit: a repeat of the call
        // that just ran must not run it again.
        const bool tooLarge = m_bytes > m_limits.maxReplyBytes && m_doneOrder.size() > 1;
        if (!expired && !tooMany && !tooLarge)
            break;
        const auto it = m_entries.find(id);
        if (it != m_entries.end()) {
            m_bytes -= it->reply.body.size();
            m_entries.erase(it);
        }
        m_doneOrder.pop_front();
    }
}

bool FakeRetryKeys::isValidKey(QStringView key)
{
    if (key.isEmpty() || key.size() > 128)
        return false;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == u'"' || u == u'\\')
            return false;
    }
    return true;
}
