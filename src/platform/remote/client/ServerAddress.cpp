/*
 * Turns a host[:port] text into a ServerAddress and picks each server's address from, in order, a
 * command-line option, an environment variable and a compiled default. parse() checks both
 * override sources: resolve() hands it the option value first, then the environment value, and
 * falls through to the next source whenever parse() refuses one. baseUrl() also serves as the
 * final check of a parsed host, and toString() writes an address back in the form parse() reads.
 */
#include "platform/remote/client/ServerAddress.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcAddress, "varno.remote.address")

bool isIPv6(const QString &host)
{
    // A colon can only reach a parsed host through the bracketed form, so any colon marks an IPv6
    // literal that has to be bracketed again.
    return host.contains(u':');
}

std::optional<quint16> parsePort(QStringView text)
{
    // At most five characters, all ASCII digits, are let through before the number is read, so
    // signs or blanks never reach toUInt(); "99999" passes the length check but fails the range
    // check, while "00080" reads as 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const uint port = text.toUInt();
    if (port == 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// The value of "--name value" or "--name=value"; the last occurrence wins, as a later argument
// usually means a deliberate override. found tells whether the option appeared at all.
QString optionValue(const QStringList &arguments, const QString &option, bool *found)
{
    *found = false;
    QString value;
    const QString withEquals = option + u'=';
    // Index 0 is the program itself and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == option) {
            *found = true;
            // A trailing option with nothing after it counts as given with an empty value, which
            // parse() then refuses; the ++i keeps the value from being read as an option of its
            // own, so in "--server --server" the second one is the value.
            value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
            ++i;
        } else if (arg.startsWith(withEquals)) {
            *found = true;
            value = arg.mid(withEquals.size());
        }
    }
    return value;
}

} // namespace

QUrl ServerAddress::baseUrl() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(host);
    url.setPort(port);
    return url;
}

QString ServerAddress::toString() const
{
    const QString hostText = isIPv6(host) ? u'[' + host + u']' : host;
    return hostText + u':' + QString::number(port);
}

namespace ServerAddresses {

ServerAddressSource platformSource()
{
    return {u"127.0.0.1"_s, PlatformDefaultPort, u"VARNO_SERVER"_s, u"--server"_s};
}

ServerAddressSource updateSource()
{
    return {u"127.0.0.1"_s, UpdateDefaultPort, u"VARNO_UPDATE_SERVER"_s, u"--update-server"_s};
}

std::optional<ServerAddress> parse(QStringView text, quint16 defaultPort)
{
    // Surrounding blanks are trimmed, but a blank, slash, at-sign, question mark or hash left
    // inside means something other than host[:port] was given.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c.isSpace() || c == u'/' || c == u'@' || c == u'?' || c == u'#')
            return std::nullopt;
    }

    QStringView hostPart;
    QStringView portPart;
    bool hasPort = false;
    if (text.startsWith(u'[')) {
        // For "[::1]:7890" the host is "::1" and the port text is "7890"; anything after the
        // bracket other than a colon, as in "[::1]x", is refused, and the bracketed text must read
        // as an IPv6 address.
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        hostPart = text.mid(1, close - 1);
        const QStringView rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portPart = rest.mid(1);
            hasPort = true;
        }
        if (QHostAddress(hostPart.toString()).protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
    } else {
        const qsizetype colon = text.indexOf(u':');
        if (colon >= 0) {
            // A bare IPv6 address would be ambiguous with a port; it must be bracketed.
            if (text.indexOf(u':', colon + 1) >= 0)
                return std::nullopt;
            // "host:" leaves an empty port text, which parsePort() refuses; ":80" leaves an empty
            // host, refused just below.
            hostPart = text.first(colon);
            portPart = text.mid(colon + 1);
            hasPort = true;
        } else {
            hostPart = text;
        }
    }
    if (hostPart.isEmpty())
        return std::nullopt;

    ServerAddress address{hostPart.toString(), defaultPort};
    if (hasPort) {
        const std::optional<quint16> port = parsePort(portPart);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    // QUrl is the final judge of what a host may hold ("a_b" or "ex ample" are refused).
    if (!address.baseUrl().isValid() || address.baseUrl().host().isEmpty())
        return std::nullopt;
    return address;
}

ServerAddress resolve(const ServerAddressSource &source, const QStringList &arguments, const QString &environmentValue)
{
    bool optionGiven = false;
    const QString fromOption = optionValue(arguments, source.option, &optionGiven);
    if (optionGiven) {
        if (const auto address = parse(fromOption, source.defaultPort))
            return *address;
        // A malformed option does not stop the search: the environment value is tried next.
        qCWarning(lcAddress).noquote() << source.option << "ignored: not host[:port]:" << fromOption;
    }
    // An empty environment value counts as unset.
    if (!environmentValue.isEmpty()) {
        if (const auto address = parse(environmentValue, source.defaultPort))
            return *address;
        qCWarning(lcAddress).noquote() << source.environmentVariable << "ignored: not host[:port]:" << environmentValue;
    }
    return {source.defaultHost, source.defaultPort};
}

ServerAddress platformServer(const QStringList &arguments)
{
    const ServerAddressSource source = platformSource();
    return resolve(source, arguments, QProcessEnvironment::systemEnvironment().value(source.environmentVariable));
}

ServerAddress updateServer(const QStringList &arguments)
{
    const ServerAddressSource source = updateSource();
    return resolve(source, arguments, QProcessEnvironment::systemEnvironment().value(source.environmentVariable));
}

} // namespace ServerAddresses
