/*
 * Checks how a server address is parsed from text, how the platform and update addresses are
 * chosen, and how an address is written back out as a base URL and as text. parse takes the text
 * and a port to use when the text names none. resolve takes a source, the argument list and an
 * environment value, and chooses among a command-line option, that value and a built-in default.
 * platformServer reads the real process environment itself, which is why one test sets and
 * restores the variable.
 */
#include "platform/remote/client/ServerAddress.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each case gives the input, the expected host and the expected port. The default 7890 passed to
// parse appears whenever the text has no port. Surrounding blanks are dropped, and an IPv6 host
// must be bracketed and loses its brackets in the result.
TEST(ServerAddressParse, AcceptsHostsWithAndWithoutPort)
{
    struct Case
    {
        QString text;
        QString host;
        quint16 port;
    };
    const Case cases[] = {
        {u"192.168.1.20"_s, u"192.168.1.20"_s, 7890},
        {u"platform.example.com:8080"_s, u"platform.example.com"_s, 8080},
        {u"  10.0.0.5:65535 "_s, u"10.0.0.5"_s, 65535},
        {u"[::1]"_s, u"::1"_s, 7890},
        {u"[fe80::1]:7000"_s, u"fe80::1"_s, 7000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<ServerAddress> address = ServerAddresses::parse(c.text, 7890);
        // ASSERT ends this iteration before the empty optional would be dereferenced below.
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

// Every one of these is refused whatever the default port. That covers empty or blank text, a
// missing host or port, a port of 0, above 65535 or with non-digits, a bare or unclosed IPv6
// literal, text after the bracket, a bracketed non-IPv6 host, and anything with a scheme, a path,
// an inner blank or a user part.
TEST(ServerAddressParse, RefusesMalformedValues)
{
    const QString bad[] = {
        u""_s,        u"   "_s,       u":7890"_s, u"host:"_s,  u"host:0"_s,      u"host:65536"_s,  u"host:80a"_s,
        u"host:-1"_s, u"::1"_s,       u"[::1"_s,  u"[::1]x"_s, u"[not-v6]:80"_s, u"http://host"_s, u"host/path"_s,
        u"ho st"_s,   u"user@host"_s,
    };
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ServerAddresses::parse(text, 7890).has_value());
    }
}

TEST(ServerAddressResolve, OptionWinsOverEnvironmentWhichWinsOverTheDefault)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        QString environment;
        ServerAddress expected;
    };
    const QString program = u"varno"_s;
    const Case cases[] = {
        {"default", {program}, {}, {u"127.0.0.1"_s, 7890}},
        {"environment", {program}, u"10.1.2.3"_s, {u"10.1.2.3"_s, 7890}},
        {"environment with port", {program}, u"10.1.2.3:9000"_s, {u"10.1.2.3"_s, 9000}},
        {"option", {program, u"--server"_s, u"srv.local"_s}, {}, {u"srv.local"_s, 7890}},
        {"option wins", {program, u"--server"_s, u"srv.local:81"_s}, u"10.1.2.3:9000"_s, {u"srv.local"_s, 81}},
        {"option with =", {program, u"--server=srv.local:82"_s}, u"10.1.2.3"_s, {u"srv.local"_s, 82}},
        {"last option wins", {program, u"--server=a.local"_s, u"--server"_s, u"b.local"_s}, {}, {u"b.local"_s, 7890}},
        {"malformed option falls back", {program, u"--server"_s, u"bad:port"_s}, u"10.1.2.3"_s, {u"10.1.2.3"_s, 7890}},
        {"option without value falls back", {program, u"--server"_s}, {}, {u"127.0.0.1"_s, 7890}},
        {"malformed environment falls back", {program}, u"10.1.2.3:0"_s, {u"127.0.0.1"_s, 7890}},
        {"other options are not mistaken",
         {program, u"--server-x"_s, u"zz"_s, u"--update-server"_s, u"u.local"_s},
         {},
         {u"127.0.0.1"_s, 7890}},
        {"the program name is not an option", {u"--server"_s, u"x.local"_s}, {}, {u"127.0.0.1"_s, 7890}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerAddresses::resolve(ServerAddresses::platformSource(), c.arguments, c.environment), c.expected);
    }
}

// The update source has its own variable, its own option --update-server and a default port of 80.
// It ignores --server, so in the second call the environment value wins.
TEST(ServerAddressResolve, UpdateServerHasItsOwnNamesAndPort)
{
    const ServerAddressSource source = ServerAddresses::updateSource();
    EXPECT_EQ(source.environmentVariable, u"VARNO_UPDATE_SERVER"_s);
    EXPECT_EQ(ServerAddresses::resolve(source, {u"varno"_s}, {}), (ServerAddress{u"127.0.0.1"_s, 80}));
    EXPECT_EQ(ServerAddresses::resolve(source, {u"varno"_s, u"--server"_s, u"p.local"_s}, u"u.local"_s),
              (ServerAddress{u"u.local"_s, 80}));
    EXPECT_EQ(ServerAddresses::resolve(source, {u"varno"_s, u"--update-server"_s, u"v.local:8080"_s}, u"u.local"_s),
              (ServerAddress{u"v.local"_s, 8080}));
}

TEST(ServerAddressResolve, ReadsTheProcessEnvironment)
{
    // The earlier value and whether it was set at all are saved, so the environment can be left as
    // other tests expect it.
    const QByteArray saved = qgetenv("VARNO_SERVER");
    const bool wasSet = qEnvironmentVariableIsSet("VARNO_SERVER");
    qputenv("VARNO_SERVER", "172.16.0.9:7001");
    EXPECT_EQ(ServerAddresses::platformServer({u"varno"_s}), (ServerAddress{u"172.16.0.9"_s, 7001}));
    EXPECT_EQ(ServerAddresses::platformServer({u"varno"_s, u"--server=a.local"_s}),
              (ServerAddress{u"a.local"_s, 7890}));
    qunsetenv("VARNO_SERVER");
    EXPECT_EQ(ServerAddresses::platformServer({u"varno"_s}), (ServerAddress{u"127.0.0.1"_s, 7890}));
    if (wasSet)
        qputenv("VARNO_SERVER", saved);
}

// In both forms an IPv6 host is bracketed, which keeps the colon before the port unambiguous.
TEST(ServerAddressFormat, BaseUrlAndText)
{
    const ServerAddress v4{u"10.0.0.1"_s, 7890};
    EXPECT_EQ(v4.baseUrl().toString(), u"http://10.0.0.1:7890"_s);
    EXPECT_EQ(v4.toString(), u"10.0.0.1:7890"_s);
    const ServerAddress v6{u"::1"_s, 7890};
    EXPECT_EQ(v6.baseUrl().toString(), u"http://[::1]:7890"_s);
    EXPECT_EQ(v6.toString(), u"[::1]:7890"_s);
}

} // namespace
