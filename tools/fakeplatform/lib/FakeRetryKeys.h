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
// Done keys are kept for a limited time, and their number and reply bytes are limited: the
// oldest go first. Running keys are never dropped (one per open connection at most).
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
        qsizetype maxKeys = 10000;
        qint64 maxReplyBytes = qint64(256) * 1024 * 1024;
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
    };
    struct Begin
    {
        Outcome outcome = Outcome::Execute;
        Reply reply; // Replay only
    };

    FakeRetryKeys();
    explicit FakeRetryKeys(const Limits &limits)
        : m_limits(limits)
    {
    }

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    // scope: who the key belongs to (the company user); fingerprint: what the call is.
    Begin begin(const QString &scope, const QString &key, const QByteArray &fingerprint, qint64 nowMs);
    // Stores the reply of a key begin() told to execute.
    void finish(const QString &scope, const QString &key, const Reply &reply, qint64 nowMs);

    // Keys stored or running (after dropping the expired ones as of nowMs).
    qsizetype size(qint64 nowMs);
    qint64 storedBytes() const { return m_bytes; }

    // A key as clients send it: 1 to 128 visible ASCII characters without '"' or '\'.
    static bool isValidKey(QStringView key);

private:
    using Id = std::pair<QString, QString>;
    struct Entry
    {
        QByteArray fingerprint;
        bool done = false;
        Reply reply;
    };

    void purge(qint64 nowMs);

    Limits m_limits;
    QHash<Id, Entry> m_entries;
    // Done keys in the order they finished, with the time.
    std::deque<std::pair<qint64, Id>> m_doneOrder;
    qint64 m_bytes = 0;
};
