/*
 * Keeps retry-key state in one pool per scope. begin() decides whether a call runs, replays, waits
 * or is refused, and finish() stores the reply of a run. purge() drops done keys once their keep
 * time has passed. Each pool holds its entries, its done keys in finishing order and the byte
 * total of its stored replies. Every call is expected to pass times from the same monotonic clock.
 */
#include "FakeRetryKeys.h"

FakeRetryKeys::FakeRetryKeys() = default;

FakeRetryKeys::Begin FakeRetryKeys::begin(const QString &scope, const QString &key, const QByteArray &fingerprint,
                                          qint64 nowMs)
{
    // operator[] creates an empty pool for a scope seen for the first time; size(nowMs) erases
    // pools that are left empty.
    Pool &pool = m_pools[scope];
    purge(pool, nowMs);
    const auto it = pool.entries.constFind(key);
    // The key quota counts running keys as well as done ones, while bytes count only stored
    // replies, so finish() can already have pushed bytes past the quota.
    if (it == pool.entries.cend()) {
        // Every key kept is one a repeat may still need: a full scope refuses the newcomer.
        if (pool.entries.size() >= maxKeysOf(scope) || pool.bytes >= maxBytesOf(scope))
            return {Outcome::Full, {}};
        pool.entries.insert(key, Entry{fingerprint, false, {}});
        return {Outcome::Execute, {}};
    }
    // The fingerprint is checked before the state, so a different call is refused whether the
    // first run is still running or done.
    if (it->fingerprint != fingerprint)
        return {Outcome::Mismatch, {}};
    if (!it->done)
        return {Outcome::Wait, {}};
    return {Outcome::Replay, it->reply};
}

void FakeRetryKeys::finish(const QString &scope, const QString &key, const Reply &reply, qint64 nowMs)
{
    const auto pool = m_pools.find(scope);
    if (pool == m_pools.end())
        return;
    const auto it = pool->entries.find(key);
    // An unknown scope or key (expired, or never begun) and a key already done are ignored, so a
    // second finish() cannot replace the stored reply.
    if (it == pool->entries.end() || it->done)
        return;
    // Stored even when it passes the byte quota: the call ran, and its repeat must not run it again.
    it->done = true;
    it->reply = reply;
    pool->bytes += reply.body.size();
    pool->doneOrder.emplace_back(nowMs, key);
    purge(*pool, nowMs);
}

qsizetype FakeRetryKeys::size(qint64 nowMs)
{
    qsizetype count = 0;
    for (auto it = m_pools.begin(); it != m_pools.end();) {
        purge(*it, nowMs);
        if (it->entries.isEmpty()) {
            it = m_pools.erase(it);
            continue;
        }
        count += it->entries.size();
        ++it;
    }
    return count;
}

qsizetype FakeRetryKeys::size(const QString &scope, qint64 nowMs)
{
    const auto pool = m_pools.find(scope);
    if (pool == m_pools.end())
        return 0;
    purge(*pool, nowMs);
    return pool->entries.size();
}

qint64 FakeRetryKeys::storedBytes() const
{
    qint64 bytes = 0;
    for (const Pool &pool : m_pools)
        bytes += pool.bytes;
    return bytes;
}

void FakeRetryKeys::purge(Pool &pool, qint64 nowMs) const
{
    const qint64 keepMs = m_limits.keep.count();
    // doneOrder follows finish time, so expiry stops at the first key still young. With keep at 10
    // minutes, a key finished at 1000 ms goes at the first call whose nowMs is 601000 or more.
    // Running keys are never in doneOrder and never expire.
    while (!pool.doneOrder.empty() && nowMs - pool.doneOrder.front().first >= keepMs) {
        const auto it = pool.entries.find(pool.doneOrder.front().second);
        if (it != pool.entries.end()) {
            pool.bytes -= it->reply.body.size();
            pool.entries.erase(it);
        }
        pool.doneOrder.pop_front();
    }
}

qsizetype FakeRetryKeys::maxKeysOf(const QString &scope) const
{
    return scope == withoutSession() ? m_limits.maxKeysWithoutSession : m_limits.maxKeys;
}

qint64 FakeRetryKeys::maxBytesOf(const QString &scope) const
{
    return scope == withoutSession() ? m_limits.maxReplyBytesWithoutSession : m_limits.maxReplyBytes;
}

bool FakeRetryKeys::isValidKey(QStringView key)
{
    if (key.isEmpty() || key.size() > 128)
        return false;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        // Rejects space and control characters (0x20 and below), DEL and everything beyond ASCII,
        // as well as the double quote and the backslash.
        if (u <= 0x20 || u >= 0x7f || u == u'"' || u == u'\\')
            return false;
    }
    return true;
}
