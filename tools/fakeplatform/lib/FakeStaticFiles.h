#pragma once
// Plain files the fake server hands out to HTTP GET, as an update server does ("/update/GS/Update.inf").
// Thread-safe: tests set files from their thread, the server reads them on its own.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

class FakeStaticFiles
{
public:
    struct Answer
    {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
    };

    void set(const QString &path, const QByteArray &content);
    void remove(const QString &path);
    // Records the request and answers the file (200) or 404.
    Answer get(const QString &path);
    // Paths asked for, in order, served or not.
    QStringList requests() const;
    void clearRequests();

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_files;
    QStringList m_requests;
};
