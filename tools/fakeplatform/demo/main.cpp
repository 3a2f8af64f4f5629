// varno-demo-server: the fake platform server with the demo company, for trying the client.

#include "DemoPlatform.h"
#include "FakePlatformServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTime>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"varno-demo-server"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Serves the demo company on 127.0.0.1 for the Varno client."_s);
    parser.addHelpOption();
    // When --port is absent the value is the default text "7890", so the checks below always have
    // text to parse.
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (default 7890)."_s, u"N"_s, u"7890"_s);
    parser.addOption(portOption);
    const QCommandLineOption delayOption(
        u"delay"_s, u"Holds every reply this long, for trying a slow link (default 0)."_s, u"ms"_s, u"0"_s);
    parser.addOption(delayOption);
    const QCommandLineOption logOption(u"log"_s,
                                       u"Prints one line per call received (to see that a write came once)."_s);
    parser.addOption(logOption);
    // process() itself prints the help or a parse error and ends the program for --help or an
    // unknown option.
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    // toUInt reports negatives and non-numbers through ok. "0" and "70000" parse but fail the
    // range test, and both end with exit code 2.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "varno-demo-server: --port wants a number from 1 to 65535\n";
        return 2;
    }
    const uint delay = parser.value(delayOption).toUInt(&ok);
    if (!ok || delay > 600000) {
        err << "varno-demo-server: --delay wants milliseconds from 0 to 600000\n";
        return 2;
    }

    FakePlatformServer server;
    DemoPlatform::install(server);
    // With no delay, setDelay is not called at all.
    if (delay > 0)
        server.setDelay(FakeRoute{}, std::chrono::milliseconds(delay));
    // The range check above keeps the quint16 cast from changing the port. A failed listen exits
    // with 1, apart from the 2 used for bad arguments.
    if (!server.start(quint16(port))) {
        err << "varno-demo-server: cannot listen on 127.0.0.1:" << port << ": " << server.errorString() << '\n';
        return 1;
    }

    const DemoLogin login = DemoPlatform::demoLogin();
    QTextStream out(stdout);
    out << "varno-demo-server listening on " << server.baseUrl().toString() << '\n'
        << "demo log-in: company " << login.corpAccount << ", user " << login.user << ", password " << login.password
        << '\n';
    if (delay > 0)
        out << "every reply is held " << delay << " ms\n";
    // Flushes so the address and log-in appear before the event loop starts.
    out.flush();

    // The timer and the count of logged requests live in main's scope because the lambda captures
    // them by reference and runs during app.exec().
    QTimer logTimer;
    qsizetype logged = 0;
    if (parser.isSet(logOption)) {
        QObject::connect(&logTimer, &QTimer::timeout, [&] {
            const QList<FakeRequest> requests = server.requests();
            // Each tick prints only the requests past the last one logged. With 5 recorded and
            // logged at 3, entries 3 and 4 are printed and logged becomes 5.
            for (; logged < requests.size(); ++logged) {
                const FakeRequest &request = requests.at(logged);
                // Parameters are joined by '|' and cut to 160 characters, and only the first 8
                // characters of the retry key are shown.
                out << QTime::currentTime().toString(u"HH:mm:ss.zzz"_s) << ' ' << request.function << ' '
                    << request.businessName << ' ' << request.paramsLines.join(u'|').left(160) << " key "
                    << request.retryKey.left(8) << '\n';
            }
            out.flush();
        });
        logTimer.start(100);
    }
    return app.exec();
}
