/*
 * Turns the environment's call time limit override into a duration, falling back to the default
 * when the variable is unset or invalid.
 */
#include "platform/remote/client/RemoteCallLimits.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace RemoteCallLimits {

std::optional<std::chrono::milliseconds> parseCallTimeout(QStringView seconds)
{
    bool ok = false;
    const qint64 value = seconds.trimmed().toLongLong(&ok);
    // The text is trimmed first, so " 90 " gives 90 s; "0", "-5", "86401" and "1.5" all give
    // nothing.
    if (!ok || value <= 0 || value > MaxCallTimeoutSeconds)
        return std::nullopt;
    return std::chrono::seconds(value);
}

std::chrono::milliseconds callTimeout()
{
    const QString name = QString::fromUtf16(CallTimeoutVariable);
    // Read again at each call, not cached.
    const QString text = qEnvironmentVariable(name.toLatin1().constData());
    if (text.isEmpty())
        return DefaultCallTimeout;
    if (const std::optional<std::chrono::milliseconds> parsed = parseCallTimeout(text))
        return *parsed;
    // Said once per value, not at every call.
    static QMutex warnedLock;
    static QString warnedAbout;
    QMutexLocker lock(&warnedLock);
    // Only the last bad value is remembered, so switching back and forth between two bad values
    // warns at each switch.
    if (warnedAbout != text) {
        warnedAbout = text;
        qWarning("%s=\"%s\" is not a number of seconds from 1 to %lld; the default of %lld s applies", qPrintable(name),
                 qPrintable(text), MaxCallTimeoutSeconds,
                 qint64(std::chrono::duration_cast<std::chrono::seconds>(DefaultCallTimeout).count()));
    }
    return DefaultCallTimeout;
}

} // namespace RemoteCallLimits
