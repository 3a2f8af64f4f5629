#pragma once
// Where the platform server and the update server are: a compiled default, overridden by an
// environment variable, overridden in turn by a command-line option.
//
//   platform server: default 127.0.0.1:7890, VARNO_SERVER=host[:port], --server host[:port]
//   update server:   default 127.0.0.1:80,   VARNO_UPDATE_SERVER=host[:port], --update-server host[:port]
//
// The option is accepted as "--server value" and as "--server=value". A port that is not given
// stays the default one. IPv6 hosts are written in brackets ("[::1]:7890"). A malformed value is
// ignored with a warning, and the next source down is used.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <optional>

struct ServerAddress
{
    QString host;
    quint16 port = 0;

    // "http://host:port" without a path.
    QUrl baseUrl() const;
    // "host:port" ("[::1]:7890" for IPv6).
    QString toString() const;

    friend bool operator==(const ServerAddress &, const ServerAddress &) = default;
};

// The defaults and the names of the overrides of one server.
struct ServerAddressSource
{
    QString defaultHost;
    quint16 defaultPort = 0;
    QString environmentVariable; // "VARNO_SERVER"
    QString option;              // "--server"
};

namespace ServerAddresses {

constexpr quint16 PlatformDefaultPort = 7890;
constexpr quint16 UpdateDefaultPort = 80;

ServerAddressSource platformSource();
ServerAddressSource updateSource();

// Parses "host", "host:port", "[v6]" or "[v6]:port". Nothing when the host is empty, the port is
// not a number in 1..65535, or the text holds blanks, a path or a scheme.
std::optional<ServerAddress> parse(QStringView text, quint16 defaultPort);

// The pure rule: option value (from arguments) wins over environmentValue, which wins over the
// default. arguments are the program's arguments (the first one, the program, is skipped).
ServerAddress resolve(const ServerAddressSource &source, const QStringList &arguments, const QString &environmentValue);

// The platform / update server for this process: arguments as given (normally
// QCoreApplication::arguments()) and the process environment.
ServerAddress platformServer(const QStringList &arguments);
ServerAddress updateServer(const QStringList &arguments);

} // namespace ServerAddresses
