/*
 * Carries out the checks and downloads of the self-update before log-in, all driven by one
 * process-wide Environment whose empty fields fall back to the running executable, the compiled-in
 * key and the executable's version. A manifest is trusted by splitting off its trailing
 * "[Signature]" section and verifying the bytes before it with Ed25519; it is then parsed through
 * IniText into file entries whose counts, sizes and hashes are bounded or dropped when unreadable.
 * CheckVersion asks the platform server for its version record and, when no usable answer comes,
 * falls back on CheckServiceStatus, which may end the process. DownloadFile streams one file into
 * a QSaveFile, hashing as it goes, and commits it only when the size and SHA-256 match.
 */
#include "uUpdate.h"

#include "IniText.h"
#include "TdmRemoteAccess.h"
#include "platform/remote/client/NetworkReadAhead.h"
#include "platform/remote/client/RemoteCallLimits.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"
#include "uTools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <nettle/eddsa.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace uUpdate {

Environment &environment()
{
    // A function-local static: one instance for the whole process, built on first use, so whatever
    // the program or a test writes into it holds for every later call.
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
    // "2016.10" gives 2016 and 10, and a part that is not a number reads as 0; anything that does
    // not split into exactly two parts ("", "3", "1.2.3") falls back to the executable's version.
    const QStringList parts = environment().runningVersion.split(u'.');
    if (parts.size() == 2) {
        major = parts[0].toInt();
        minor = parts[1].toInt();
        return;
    }
    // Release and build are fetched only because GetFileVersion fills all four, then dropped.
    int release = 0, build = 0;
    uTools::GetFileVersion(major, minor, release, build);
}

QUrl UpdateAddress(QStringView path)
{
    QUrl address = environment().updateServer;
    address.setPath(path.toString());
    return address;
}

QByteArray CompiledPublicKey()
{
    // The build option is hex text; a value that does not decode to ED25519_KEY_SIZE bytes makes
    // VerifyManifest refuse every manifest.
    return QByteArray::fromHex(QByteArrayLiteral(VARNO_UPDATE_PUBLIC_KEY));
}

bool CompiledKeyIsDemo()
{
    return VARNO_UPDATE_KEY_IS_DEMO != 0;
}

QByteArray PublicKey()
{
    const QByteArray configured = environment().publicKey;
    // PublicKey and KeyIsDemo test the same emptiness, so the demo flag always describes the key
    // actually used.
    return configured.isEmpty() ? CompiledPublicKey() : configured;
}

bool KeyIsDemo()
{
    const Environment &env = environment();
    return env.publicKey.isEmpty() ? CompiledKeyIsDemo() : env.publicKeyIsDemo;
}

QString NotesText(const QStringList &notes)
{
    return ServerText::readable(notes.join(u'\n'), MaxNotesChars, MaxNotesLines);
}

bool IsLoopbackAddress(const QUrl &address)
{
    const QString host = address.host();
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress ip;
    return ip.setAddress(host) && ip.isLoopback();
}

bool MayApplyUpdate(const QUrl &updateServer, const QList<UpdateFileEntry> &files, bool demoKey)
{
    // With a build's own key every server and file address passes.
    if (!demoKey)
        return true;
    if (!IsLoopbackAddress(updateServer))
        return false;
    // Blank entries pass, as they are left out anyway; every other entry's own URL must be on this
    // machine too.
    return std::all_of(files.cbegin(), files.cend(), [](const UpdateFileEntry &entry) {
        return entry.isBlank() || IsLoopbackAddress(QUrl(entry.url));
    });
}

bool SplitManifest(const QByteArray &manifest, QByteArray &signedPart, QByteArray &signature)
{
    // Starts as the whole text so that a manifest without the section still hands back everything.
    signedPart = manifest;
    signature.clear();
    // The first line that reads "[Signature]" (any case, blanks around it) starts the section.
    qsizetype sectionStart = -1;
    qsizetype lineStart = 0;
    while (lineStart < manifest.size()) {
        qsizetype lineEnd = manifest.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = manifest.size();
        // Trimmed, so "  [SIGNATURE]\r" also starts the section.
        const QByteArray line = manifest.mid(lineStart, lineEnd - lineStart).trimmed();
        if (line.compare("[Signature]", Qt::CaseInsensitive) == 0) {
            // The offset of the section line's first byte: for "A=1\n[Signature]\n…" sectionStart
            // is 4 and signedPart "A=1\n", the newline before the section being signed too.
            sectionStart = lineStart;
            break;
        }
        lineStart = lineEnd + 1;
    }
    if (sectionStart < 0)
        return false;
    signedPart = manifest.left(sectionStart);

    // Nothing may follow but the signature: keys added after it would not be covered.
    QByteArray encoded;
    // mid(1) drops the "[Signature]" line itself.
    const QList<QByteArray> rest = manifest.mid(sectionStart).split('\n').mid(1);
    for (const QByteArray &raw : rest) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // A line without "=", a key other than Ed25519, or a further key once encoded holds a
        // value, ends the check.
        if (eq < 0 || !encoded.isNull() || line.left(eq).trimmed().compare("Ed25519", Qt::CaseInsensitive) != 0)
            return false;
        encoded = line.mid(eq + 1).trimmed();
    }
    // Any non-base64 character fails; an absent key leaves encoded empty, which decodes to nothing
    // and fails the 64-byte test.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ED25519_SIGNATURE_SIZE)
        return false;
    signature = decoded.decoded;
    return true;
}

bool VerifyManifest(const QByteArray &manifest, const QByteArray &publicKey)
{
    QByteArray signedPart, signature;
    if (publicKey.size() != ED25519_KEY_SIZE || !SplitManifest(manifest, signedPart, signature))
        return false;
    // The signature covers exactly signedPart's bytes, so any change above the section, even a
    // blank or a line ending, fails.
    return ed25519_sha512_verify(reinterpret_cast<const uint8_t *>(publicKey.constData()), size_t(signedPart.size()),
                                 reinterpret_cast<const uint8_t *>(signedPart.constData()),
                                 reinterpret_cast<const uint8_t *>(signature.constData()))
           != 0;
}

QString ManifestVersion(const QByteArray &manifest)
{
    QByteArrayView rest(manifest);
    // Without dropping the UTF-8 byte-order mark, a first "[Base]" line would not start with "[".
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    bool inBase = false;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // A header without "]" leaves the current section as it was; "[ base ]" counts as
            // Base.
            if (close > 0)
                inBase = line.sliced(1, close - 1).trimmed().compare("Base", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // The first "Version" of the section counts, as when the whole manifest is read.
        if (inBase && eq > 0 && line.first(eq).trimmed().compare("Version", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.sliced(eq + 1).trimmed());
    }
    return QString();
}

UpdateManifest UpdateManifest::parse(const IniText &ini)
{
    UpdateManifest manifest;
    manifest.version = ini.readString(u"Base"_s, u"Version"_s);
    // Counts are clamped: a Count of 5000 reads only M0 to M999, a negative one none.
    const int noteCount = qBound(0, ini.readInteger(u"Message"_s, u"Count"_s), MaxListedItems);
    for (int i = 0; i < noteCount; ++i) {
        const QString line = ini.readString(u"Message"_s, u"M"_s + QString::number(i));
        if (!line.isEmpty())
            manifest.notes.append(line);
    }
    manifest.fileCount = qBound(0, ini.readInteger(u"Url"_s, u"Count"_s), MaxListedItems);
    // A size must be 1 to 12 digits and at most 1 GiB; "-5", "1e3" or "2000000000" leave size at
    // -1, which DownloadFile refuses.
    static const QRegularExpression digits(u"^\\d{1,12}$"_s);
    // Anything but exactly 64 hex digits leaves sha256 empty, which DownloadFile also refuses.
    static const QRegularExpression hexDigits(u"^[0-9A-Fa-f]{64}$"_s);
    for (int i = 0; i < manifest.fileCount; ++i) {
        const QString index = QString::number(i);
        UpdateFileEntry entry;
        entry.url = ini.readString(u"Url"_s, u"U"_s + index);
        entry.fileName = ini.readString(u"Url"_s, u"F"_s + index);
        const QString size = ini.readString(u"Url"_s, u"S"_s + index);
        if (digits.match(size).hasMatch() && size.toLongLong() <= MaxUpdateFileBytes)
            entry.size = size.toLongLong();
        const QString hash = ini.readString(u"Url"_s, u"H"_s + index);
        if (hexDigits.match(hash).hasMatch())
            entry.sha256 = QByteArray::fromHex(hash.toLatin1());
        // Blank entries are kept so that files[i] stays entry i of the manifest.
        manifest.files.append(entry);
    }
    return manifest;
}

bool IsNewerVersion(const QString &manifestVersion, int runningMajor, int runningMinor)
{
    const QString text = manifestVersion.trimmed();
    // At most nine digits a part, so toInt cannot overflow.
    static const QRegularExpression wholeNumbers(u"^(\\d{1,9})(?:\\.(\\d{1,9}))?$"_s);
    const QRegularExpressionMatch match = wholeNumbers.match(text);
    if (match.hasMatch()) {
        const int major = match.captured(1).toInt();
        const int minor = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
        if (major == 0 && minor == 0)
            return false;
        // Major first: "2016.10" gives (2016, 10) > (2016, 9), where reading both as decimals
        // would call 2016.10 older than 2016.9; "3" means 3.0, and "0" or "0.0" is never newer.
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
        // Only separators, control characters and DEL are refused; names such as "GS.exe" or
        // "a..b" pass.
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool CheckVersion(TdmRemoteAccess &gateway, double &version, QDateTime &credate, QString &info, bool *processEnded,
                  bool *infoTooLarge)
{
    // Outputs are reset first, so every early return leaves them defined.
    version = 0;
    credate = QDateTime();
    info.clear();
    if (processEnded)
        *processEnded = false;
    if (infoTooLarge)
        *infoTooLarge = false;

    // Kind 0: the system module.
    std::unique_ptr<RemoteClientModule> module =
        uTools::CreateClientModule(0, gateway.httpClient(), gateway.serverUrl());
    module->prepare(u"CheckUpdate"_s);
    module->setParam(u"Code"_s, RemoteValue(QString::fromUtf16(TdmRemoteAccess::ClientCode)));
    // A server that accepts the call and never answers must not hold the log-in back for ever.
    module->setTimeout(std::chrono::milliseconds(environment().timeoutMs));
    // The record carries one manifest: an answer that would need more is read no further.
    module->setMaxReplyBytes(RemoteCallLimits::maxBodyForInflatedLimit(MaxVersionRecordBytes));
    RemoteCodec::Limits limits;
    limits.maxInflatedBytes = MaxVersionRecordBytes;
    module->setDecodeLimits(limits);
    const RemoteCallResult result = module->execute();

    if (result.status == RemoteCallStatus::Cancelled) {
        // The program is quitting: nothing more to check or to tell.
        if (processEnded)
            *processEnded = true;
        return false;
    }
    // The platform answered, with more than a manifest may hold: say so, and go on to the log-in.
    const auto tooLarge = [&] {
        info.clear();
        if (infoTooLarge)
            *infoTooLarge = true;
        return true;
    };
    // An oversize reply still counts as answered, so the log-in goes on, only without a manifest.
    if (result.status == RemoteCallStatus::BadReply && result.replyTooLarge)
        return tooLarge();
    if (result.isReply() && !result.value.isError()) {
        const RemoteValue &reply = result.value;
        // An answer that is not a record returns false without the status check.
        if (!reply.isRecord())
            return false;
        version = reply.value(u"Version").toFloat();
        credate = reply.value(u"Credate").toDateTime();
        info = reply.value(u"Info").asText();
        const bool answered = reply.value(u"Result").toBool();
        // Measured in UTF-8 bytes: 400,000 CJK characters take 1.2 million bytes, beyond the
        // 1,048,576 allowed.
        if (answered && info.toUtf8().size() > MaxManifestBytes)
            return tooLarge();
        return answered;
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
    // The status file is fetched within the same timeout and the manifest's byte limit; a failed
    // fetch means "running".
    if (!uTools::GetHttpStream(UpdateAddress(ServiceStatusPath), bytes, nullptr, nullptr, environment().timeoutMs,
                               MaxManifestBytes))
        return false;
    const IniText status = IniText::fromUtf8(bytes);
    // A missing Service key defaults to 1, running; any other value, 0 or 2, stops the service.
    if (status.readInteger(u"Status"_s, u"Service"_s, 1) == 1)
        return false;
    const int count = qBound(0, status.readInteger(u"Status"_s, u"MessageCount"_s), MaxListedItems);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(status.readString(u"Status"_s, u"Message"_s + QString::number(i)));
    // Messages are joined with two CRs before the process is halted with code 99.
    MessageBoxes::showMessage(lines.join(u"\r\r"_s));
    ProcessExit::halt(99);
    return true;
}

bool DownloadFile(const QUrl &address, const QString &targetFile, qint64 expectedSize, const QByteArray &expectedSha256,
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
    // A size of 0 is allowed for an empty file, but both checks must exist.
    if (expectedSize < 0 || expectedSize > MaxUpdateFileBytes || expectedSha256.size() != 32)
        return fail(u"no size or hash to check the download against"_s);

    // QSaveFile writes to a temporary file; the target keeps its old content until commit.
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    const Environment &env = environment();
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(env.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // The hash is of the file's own bytes: nothing for Qt to decode on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = manager.get(request);
    // Declared after manager, so the reply is destroyed before its manager.
    const std::unique_ptr<QNetworkReply> owner(reply);
    // The transfer stops at the stated size only if the network has not read far beyond it meanwhile.
    NetworkReadAhead::limit(reply, qBound<qint64>(64 * 1024, expectedSize + 1, NetworkReadAhead::DefaultBytes));

    QString problem;
    // Only the first reason is kept; abort makes the reply finish, which ends the loop below.
    const auto stop = [&](const QString &why) {
        if (problem.isEmpty())
            problem = why;
        reply->abort();
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    const auto take = [&](const QByteArray &chunk) {
        if (!problem.isEmpty() || chunk.isEmpty())
            return;
        // With expectedSize 100 and 90 written, a 20-byte chunk stops the transfer, so written
        // never exceeds the stated size.
        if (chunk.size() > expectedSize - written) {
            stop(u"more than the %1 bytes the manifest states"_s.arg(expectedSize));
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            stop(file.errorString());
            return;
        }
        hash.addData(chunk);
        written += chunk.size();
    };
    // Only status 200 counts; bodies of other statuses are read and dropped, never written.
    const auto isOk = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200; };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (!isOk())
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length over the stated size stops the transfer before any body byte
        // arrives.
        if (length.isValid() && length.toLongLong() > expectedSize)
            stop(u"the server announces %1 bytes, the manifest %2"_s.arg(length.toLongLong()).arg(expectedSize));
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            stop(u"an encoded reply (%1)"_s.arg(QString::fromLatin1(encoding)));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (isOk())
            take(chunk);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (progress && problem.isEmpty())
            progress(qMin(received, expectedSize), total);
    });
    // Bytes that keep trickling in reset the transfer timeout; this limit holds however they come.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] { stop(u"the transfer took too long"_s); });
    // timeoutMs 30000 and 1 GiB at 4096 B/s allow 30000 + 262144000 ms; qMax avoids division by
    // zero.
    const qint64 allowedMs = qint64(env.timeoutMs) + expectedSize * 1000 / qMax<qint64>(1, env.minimumBytesPerSecond);
    // Capped to int, the largest interval QTimer takes.
    deadline.start(int(qMin<qint64>(allowedMs, std::numeric_limits<int>::max())));
    // A reply already finished will not emit finished again, so the loop would never end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Stopped so the timer cannot abort a reply that is done.
    deadline.stop();

    if (problem.isEmpty() && reply->error() != QNetworkReply::NoError)
        problem = reply->errorString();
    if (problem.isEmpty() && !isOk())
        problem = u"HTTP status %1"_s.arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    // Bytes still buffered after finished go through the same size and write checks.
    if (problem.isEmpty())
        take(reply->readAll());
    // Catches a transfer that ended early without a network error.
    if (problem.isEmpty() && written != expectedSize)
        problem = u"the transfer stopped after %1 of %2 bytes"_s.arg(written).arg(expectedSize);
    if (problem.isEmpty() && hash.result() != expectedSha256)
        problem = u"the file's SHA-256 is not the one the manifest states"_s;
    if (!problem.isEmpty()) {
        // Discards the temporary file; an earlier file of that name stays as it was.
        file.cancelWriting();
        return fail(problem);
    }
    // Commit, which puts the file under its name, can still fail.
    if (!file.commit())
        return fail(file.errorString());
    if (errorText)
        errorText->clear();
    return true;
}

} // namespace uUpdate
