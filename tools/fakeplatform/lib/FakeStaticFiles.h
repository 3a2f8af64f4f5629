#pragma once
// Plain files the fake server hands out to HTTP GET, as an update server does ("/update/GS/Update.inf").
// Thread-safe: tests set files from their thread, the server reads them on its own.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>

class FakeStaticFiles
{
public:
    struct Answer
    {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Above zero: the body goes out one byte per interval, then the connection closes.
        std::chrono::milliseconds trickle{0};
        // The body, then filler without end; no Content-Length.
        bool endless = false;
    };

    void set(const QString &path, const QByteArray &content);
    // Answers this path with "302 Found" to location (set() or remove() of the path ends it).
    void setRedirect(const QString &path, const QString &location);
    // Sends the file at this path one byte per interval (zero: at once again).
    void setTrickle(const QString &path, std::chrono::milliseconds interval);
    // Sends the file at this path (or nothing, when none is set) and then filler without end.
    void setEndless(const QString &path, bool endless);
    void remove(const QString &path);
    // Records the request and answers the file (200) or 404.
    Answer get(const QString &path);
    // Paths asked for, in order, served or not.
    QStringList requests() const;
    void clearRequests();

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QString> m_redirects;
    QHash<QString, std::chrono::milliseconds> m_trickles;
    QSet<QString> m_endless;
    QStringList m_requests;
};
