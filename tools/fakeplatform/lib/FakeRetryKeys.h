#pragma once
// The server side of retry keys ("Idempotency-Key"): runs each key at most once per company user
// and answers a repeat with the reply of the first run.
//
// A key moves through two states: running (begin() said Execute, finish() not yet called) and
// done (its reply is stored). A repeat of a running key is told to wait; the caller parks it and
// answers it when finish() stores the reply. A repeat of a done key gets the stored reply. The
// same key with a different call (another function or other parameters) is refused: the client
// would otherwise get the reply of a call it did not make.
//
// Keys are kept in one pool per scope: each company user has a quota of its own, and calls without
// a session (log-in, registration) share a small pool, so that no flood of calls from anyone can
// push out a user's stored write. A done key is kept for the promised time and dropped only when
// that has passed; a scope whose quota of keys or reply bytes is taken refuses new keys (Full)
// instead of dropping one a repeat may still need. Running keys count towards the quota.
//
// Not thread-safe: the server uses it under its own lock. Times are milliseconds of a monotonic
// clock passed in by the caller, so tests can move time without waiting.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <utility>

class FakeRetryKeys
{
public:
    struct Limits
    {
        std::chrono::milliseconds keep{std::chrono::minutes(10)};
        // For each company user.
        qsizetype maxKeys = 10000;
        qint64 maxReplyBytes = qint64(256) * 1024 * 1024;
        // For all calls without a session together.
        qsizetype maxKeysWithoutSession = 1000;
        qint64 maxReplyBytesWithoutSession = qint64(16) * 1024 * 1024;
    };

    // A stored answer: an HTTP status and its body (a 200 body is the encoded reply value).
    struct Reply
    {
        int httpStatus = 200;
        QByteArray body;
    };

    enum class Outcome {
        Execute,  // new key: run the call, then finish()
        Replay,   // done before: send the stored reply, run nothing
        Wait,     // still running: park the repeat until finish()
        Mismatch, // the key was used for a different call: refuse, run nothing
        Full,     // a new key, but the scope's quota is taken by keys still kept: refuse (503), run nothing
    };
    struct Begin
    {
        Outcome outcome = Outcome::Execute;
        Reply reply; // Replay only
    };

    // The scope of calls made without a session.
    static QString withoutSession() { return QString(); }

    FakeRetryKeys();
    explicit FakeRetryKeys(const Limits &limits)
        : m_limits(limits)
    {
    }

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    // scope: who the key belongs to (the company user, or withoutSession()); fingerprint: what the
    // call is.
    Begin begin(const QString &scope, const QString &key, const QByteArray &fingerprint, qint64 nowMs);
    // Stores the reply of a key begin() told to execute.
    void finish(const QString &scope, const QString &key, const Reply &reply, qint64 nowMs);

    // Keys stored or running (after dropping the expired ones as of nowMs), in all scopes or in one.
    qsizetype size(qint64 nowMs);
    qsizetype size(const QString &scope, qint64 nowMs);
    qint64 storedBytes() const;

    // A key as clients send it: 1 to 128 visible ASCII characters without '"' or '\'.
    static bool isValidKey(QStringView key);

private:
    struct Entry
    {
        QByteArray fingerprint;
        bool done = false;
        Reply reply;
    };
    struct Pool
    {
        QHash<QString, Entry> entries;
        // Done keys in the order they finished, with the time.
        std::deque<std::pair<qint64, QString>> doneOrder;
        qint64 bytes = 0;
    };

    void purge(Pool &pool, qint64 nowMs) const;
    qsizetype maxKeysOf(const QString &scope) const;
    qint64 maxBytesOf(const QString &scope) const;

    Limits m_limits;
    QHash<QString, Pool> m_pools;
};
