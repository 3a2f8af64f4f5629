#pragma once
// How long a remote call may take and how large its reply may grow, for every call the program
// makes (log-in, session calls, the messaging threads, downloads that want the same bound).

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace RemoteCallLimits {

// The whole call, from posting to the last byte of the reply, slow trickles included.
constexpr std::chrono::milliseconds DefaultCallTimeout{std::chrono::seconds(60)};
// Names the environment variable that overrides the default: whole seconds, 1 to 86400.
inline constexpr char16_t CallTimeoutVariable[] = u"VARNO_CALL_TIMEOUT";
constexpr qint64 MaxCallTimeoutSeconds = 86400;

// "90" gives 90 s; nothing for an empty, non-numeric, zero, negative or too large value.
std::optional<std::chrono::milliseconds> parseCallTimeout(QStringView seconds);
// The time limit of a call made now: VARNO_CALL_TIMEOUT when it is set and valid (an invalid value
// is ignored with a warning), the default otherwise.
std::chrono::milliseconds callTimeout();

// Largest reply body taken from the network: a compressed body that could still inflate within
// the decoder's inflated-size limit (zlib adds at most a few bytes per 16 KiB it cannot shrink).
constexpr qint64 maxBodyForInflatedLimit(qint64 maxInflatedBytes)
{
    return maxInflatedBytes + maxInflatedBytes / 1024 + 1024;
}

} // namespace RemoteCallLimits
