#include "uUpdate.h"

#include "IniText.h"
#include "TdmRemoteAccess.h"
#include "uTools.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

#include <chrono>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace uUpdate {

Environment &environment()
{
    static Environment env;
    return env;
}

QString ProgramFile()
{
    const QString configured = environment().programFile;
    return configured.isEmpty() ? QCoreApplication::applicationFilePath() : configured;
}

void RunningVersion(int &major, int &minor)
{
    const QStringList parts = environment().runningVersion.split(u'.');
    if (parts.size() == 2) {
        major = parts[0].toInt();
        minor = parts[1].toInt();
        return;
    }
    int release = 0, build = 0;
    uTools::GetFileVersion(major, minor, release, build);
}

QUrl UpdateAddress(QStringView path)
{
    QUrl address = environment().updateServer;
    address.setPath(path.toString());
    return address;
}

UpdateManifest UpdateManifest::parse(const IniText &ini)
{
    UpdateManifest manifest;
    manifest.version = ini.readString(u"Base"_s, u"Version"_s);
    const int noteCount = qBound(0, ini.readInteger(u"Message"_s, u"Count"_s), MaxListedItems);
    for (int i = 0; i < noteCount; ++i) {
        const QString line = ini.readString(u"Message"_s, u"M"_s + QString::number(i));
        if (!line.isEmpty())
            manifest.notes.append(line);
    }
    manifest.fileCount = qBound(0, ini.readInteger(u"Url"_s, u"Count"_s), MaxListedItems);
    for (int i = 0; i < manifest.fileCount; ++i) {
        manifest.files.append({ ini.readString(u"Url"_s, u"U"_s + QString::number(i)),
                                ini.readString(u"Url"_s, u"F"_s + QString::number(i)) });
    }
    return manifest;
}

bool IsNewerVersion(const QString &manifestVersion, int runningMajor, int runningMinor)
{
    const QString text = manifestVersion.trimmed();
    static const QRegularExpression wholeNumbers(u"^(\\d{1,9})(?:\\.(\\d{1,9}))?$"_s);
    const QRegularExpressionMatch match = wholeNumbers.match(text);
    if (match.hasMatch()) {
        const int major = match.captured(1).toInt();
        const int minor = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
        if (major == 0 && minor == 0)
            return false;
        return std::tie(major, minor) > std::tie(runningMajor, runningMinor);
    }
    bool ok = false;
    const double version = text.toDouble(&ok);
    if (!ok || !std::isfinite(version) || version <= 0)
        return false;
    return version > u"%1.%2"_s.arg(runningMajor).arg(runningMinor).toDouble();
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool CheckVersion(TdmRemoteAccess &gateway, double &version, QDateTime &credate, QString &info, bool *processEnded)
{
    version = 0;
    credate = QDateTime();
    info.clear();
    if (processEnded)
        *processEnded = false;

    std::unique_ptr<RemoteClientModule> module = uTools::CreateClientModule(0, gateway.httpClient(), gateway.serverUrl());
    module->prepare(u"CheckUpdate"_s);
    module->setParam(u"Code"_s, RemoteValue(QString::fromUtf16(TdmRemoteAccess::ClientCode)));
    // A server that accepts the call and never answers must not hold the log-in back for ever.
    module->setTimeout(std::chrono::milliseconds(environment().timeoutMs));
    const RemoteCallResult result = module->execute();

    if (result.status == RemoteCallStatus::Cancelled) {
        // The program is quitting: nothing more to check or to tell.
        if (processEnded)
            *processEnded = true;
        return false;
    }
    if (result.isReply() && !result.value.isError()) {
        const RemoteValue &reply = result.value;
        if (!reply.isRecord())
            return false;
        version = reply.value(u"Version").toFloat();
        credate = reply.value(u"Credate").toDateTime();
        info = reply.value(u"Info").asText();
        return reply.value(u"Result").toBool();
    }
    // No answer, an unreadable one or an error value: the service may have been stopped on purpose.
    const bool ended = CheckServiceStatus();
    if (processEnded)
        *processEnded = ended;
    return false;
}

bool CheckServiceStatus()
{
    QByteArray bytes;
    if (!uTools::GetHttpStream(UpdateAddress(ServiceStatusPath), bytes, nullptr, nullptr, environment().timeoutMs))
        return false;
    const IniText status = IniText::fromUtf8(bytes);
    if (status.readInteger(u"Status"_s, u"Service"_s, 1) == 1)
        return false;
    const int count = qBound(0, status.readInteger(u"Status"_s, u"MessageCount"_s), MaxListedItems);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(status.readString(u"Status"_s, u"Message"_s + QString::number(i)));
    MessageBoxes::showMessage(lines.join(u"\r\r"_s));
    ProcessExit::halt(99);
    return true;
}

bool DownloadFile(const QUrl &address, const QString &targetFile,
                  const std::function<void(qint64 received, qint64 total)> &progress, QString *errorText)
{
    const auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return fail(u"not an HTTP address: %1"_s.arg(address.toString()));

    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(environment().timeoutMs);
    QNetworkReply *reply = manager.get(request);
    const std::unique_ptr<QNetworkReply> owner(reply);

    bool writeFailed = false;
    qint64 written = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (writeFailed || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        written += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (progress)
            progress(received, total);
    });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }

    if (writeFailed) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (reply->error() != QNetworkReply::NoError) {
        file.cancelWriting();
        return fail(reply->errorString());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        file.cancelWriting();
        return fail(u"HTTP status %1"_s.arg(status));
    }
    const QByteArray rest = reply->readAll();
    if (file.write(rest) != rest.size()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    written += rest.size();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != written) {
        file.cancelWriting();
        return fail(u"the transfer stopped after %1 of %2 bytes"_s.arg(written).arg(length.toLongLong()));
    }
    if (!file.commit())
        return fail(file.errorString());
    if (errorText)
        errorText->clear();
    return true;
}

} // namespace uUpdate
