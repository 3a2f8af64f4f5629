/*
 * Gathers small helpers for the client: quality grade names and GUIDs, input checks, size and
 * version texts, and file and folder work. EncryptText and DecryptText form a pair over the same
 * key, which is derived from uConst::InstallID; both answer empty until that identifier is set.
 * GetHttpStream fetches one bounded reply inside a local event loop, stopping early on a size
 * limit, a deadline or the program ending. For self-update, RunUpdateBatch writes the script that
 * UpdateBatchText builds, starts it detached and halts the process, and the script waits for that
 * process id before replacing the executable.
 */
#include "uTools.h"

#include "ScreenModule.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/client/NetworkReadAhead.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/TabbedWorkArea.h"
#include "uConst.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>
#include <QVersionNumber>

#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>

using namespace Qt::StringLiterals;

#ifndef VARNO_VERSION
#error "VARNO_VERSION (the project's version) must be defined by the build"
#endif

std::unique_ptr<RemoteClientModule> uTools::CreateClientModule(int kind, QNetworkAccessManager *httpClient,
                                                               const QUrl &serverUrl)
{
    // Kind 0 gives the system module; any other value gives the business module.
    const auto module = kind == 0 ? RemoteModuleKind::System : RemoteModuleKind::Business;
    return std::make_unique<RemoteClientModule>(httpClient, serverUrl, module);
}

bool uTools::ListHasNil(const QList<RemoteValue> &list)
{
    // An empty list answers false.
    for (const RemoteValue &item : list) {
        if (item.isNull())
            return true;
    }
    return false;
}

namespace {

struct QualityGrade
{
    const char16_t *guid;
    const char16_t *name;
    // When false, the grade is found only by its GUID; its name is handled by QualityAliases
    // instead.
    bool nameGivesGuid; // "新件" and "旧件" are answered with other grades' GUIDs
};

// Searched in this order by QualityText, so the first matching entry wins.
constexpr QualityGrade QualityGrades[] = {
    {u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05", u"原厂品质", true},
    {u"F4756355-B17D-4F08-8B0C-73D72FC07614", u"配套品牌", true},
    {u"AE3CE50B-BC91-4662-A8BF-721BDCB91C45", u"进口品牌", true},
    {u"8B45DECB-07BE-416C-87D8-4C41208E1211", u"台湾品牌", true},
    {u"E8FABB86-F822-4990-867C-F64E3E3392E2", u"国产品牌", true},
    {u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3", u"旧件品质", true},
    {u"D60F2B01-550D-4FD9-B6AC-E944D3546390", u"新件", false},
    {u"67C20AF6-E447-4B46-8D27-CC8D77FD2727", u"旧件", false},
};

struct NameAlias
{
    const char16_t *name;
    const char16_t *guid;
};

constexpr NameAlias QualityAliases[] = {
    {u"新件", u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"},
    {u"旧件", u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"},
};

// "0.##": up to two decimals, trailing zeros and a bare point dropped; never the locale's digits.
QString formatUpToTwoDecimals(double value)
{
    // Example: 1.5 becomes "1.50" and then "1.5"; 2.0 becomes "2.00", then "2.", then "2". The
    // loop stops at the point, so "10.00" keeps its tens digit.
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The extension as the file system shows it: from the last "." of the name on, or empty.
QString extensionOf(const QString &fileName)
{
    // "a.tar.gz" gives ".gz"; ".bashrc" gives the whole name; "README" gives an empty string.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Removes matching files in the folder and in every subfolder, but never the folders themselves.
// It stops at the first file it cannot remove, and answers false; the files removed before that
// stay removed.
bool deleteFilesIn(const QString &folder, const QString &wanted)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir() && !entry.isSymLink()) {
            // Make sure we may enter the folder and delete in it, as a plain folder of ours.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
            if (!deleteFilesIn(path, wanted))
                return false;
            continue;
        }
        // A link is deleted as a file: whatever it points to is left alone.
        if (wanted == u".*"_s || extensionOf(entry.fileName()).compare(wanted, Qt::CaseInsensitive) == 0) {
            if (!QFile::remove(path))
                return false;
        }
    }
    return true;
}

using Md5Digest = std::array<uint8_t, MD5_DIGEST_SIZE>;

Md5Digest md5Of(const QByteArray &data)
{
    md5_ctx context;
    md5_init(&context);
    // Operates on the raw bytes, so the caller's encoding (UTF-8 here) decides the digest.
    md5_update(&context, size_t(data.size()), reinterpret_cast<const uint8_t *>(data.constData()));
    Md5Digest digest{};
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

// The key: the first 8 characters of the upper-case hexadecimal MD5 of the installation identifier.
bool setCipherKey(des_ctx &context)
{
    if (uConst::InstallID.isEmpty())
        return false; // never encipher under a key everybody can make
    const Md5Digest digest = md5Of(uConst::InstallID.toUtf8());
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex().toUpper();
    // des_set_key reads only DES_KEY_SIZE (8) bytes, so only the first 8 of the 32 hexadecimal
    // characters form the key.
    des_set_key(&context, reinterpret_cast<const uint8_t *>(hex.constData()));
    // Hexadecimal digits never make one of the weak DES keys, so the result needs no check.
    return true;
}

// The first block of every cipher text: the start of the MD5 of the text, checked when reading back.
QByteArray checkBlock(const QByteArray &plain)
{
    const Md5Digest digest = md5Of(plain);
    // The first DES_BLOCK_SIZE (8) bytes of the 16-byte digest.
    return QByteArray(reinterpret_cast<const char *>(digest.data()), DES_BLOCK_SIZE);
}

bool isLowerOrUpperHex(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// Single quotes keep every character of a path literal in a POSIX shell.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), because nothing inside
    // single quotes can escape one.
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

} // namespace

QString uTools::QualityText(const QString &text)
{
    // First pass: a GUID of any grade, including 新件 and 旧件, gives its name.
    for (const QualityGrade &grade : QualityGrades) {
        if (text == QStringView(grade.guid))
            return QString::fromUtf16(grade.name);
    }
    // Second pass: a grade name gives its own GUID, but only for grades whose name leads to their
    // own GUID.
    for (const QualityGrade &grade : QualityGrades) {
        if (grade.nameGivesGuid && text == QStringView(grade.name))
            return QString::fromUtf16(grade.guid);
    }
    // Third pass: "新件" gives 原厂品质's GUID and "旧件" gives 旧件品质's. Any other text is answered
    // unchanged.
    for (const NameAlias &alias : QualityAliases) {
        if (text == QStringView(alias.name))
            return QString::fromUtf16(alias.guid);
    }
    return text;
}

void uTools::BeepOnRefusedKeys(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        // When the box is full and nothing is selected, a key refused by the length limit stays
        // silent. A refusal while there is room, or while a selection would be replaced, beeps.
        if (box->text().size() < box->maxLength() || box->hasSelectedText())
            QApplication::beep();
    });
}

QString uTools::NewGUIDText()
{
    const QUuid id = QUuid::createUuid();
    // A null UUID means no identifier could be made; the caller then gets an empty text rather
    // than the all-zero one.
    if (id.isNull())
        return QString();
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool uTools::IsMobileNumber(const QString &text)
{
    // At least 11 characters, starting with 13, 14, 15 or 18; the other characters are not
    // checked.
    if (text.size() <= 10)
        return false;
    for (const QStringView prefix : {u"13", u"14", u"15", u"18"}) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

bool uTools::IsEmail(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 1)
        return false;
    const QString rest = text.mid(at + 1);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 1)
        return false;
    return dot < rest.size() - 1;
}

int uTools::GetCharKinds(const QString &text)
{
    bool letters = false;
    bool digits = false;
    for (const QChar c : text) {
        // Only ASCII letters and digits count; every other character is ignored.
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letters = true;
        else if (c >= u'0' && c <= u'9')
            digits = true;
    }
    // 3 means letters and digits, 1 means digits only, and 2 covers everything else: letters only,
    // no letters or digits at all, or an empty text.
    if (letters && digits)
        return 3;
    if (digits)
        return 1;
    return 2;
}

QString uTools::FormatByteSize(qint64 size)
{
    constexpr double KB = 1024.0;
    constexpr double MB = KB * 1024.0;
    constexpr double GB = MB * 1024.0;
    const double value = double(size);
    // Units step by 1024: 1536 gives "1.5 KB", 1048576 gives "1 MB" and 1023 gives "1023 B".
    if (value >= GB)
        return formatUpToTwoDecimals(value / GB) + u" GB"_s;
    if (value >= MB)
        return formatUpToTwoDecimals(value / MB) + u" MB"_s;
    if (value >= KB)
        return formatUpToTwoDecimals(value / KB) + u" KB"_s;
    return QString::number(size) + u" B"_s;
}

QString uTools::ReplaceLineBreaks(const QString &text)
{
    QString result = text;
    // CRLF is replaced first, so a pair becomes one vertical tab and not two.
    result.replace(u"\r\n"_s, u"\v"_s);
    result.replace(u'\r', u'\v');
    // Qt's text boxes break lines with LF alone.
    result.replace(u'\n', u'\v');
    return result;
}

void uTools::ShowInfo(const QString &text)
{
    MessageBoxes::show(u"提示"_s, text, QMessageBox::Information, QMessageBox::Ok);
}

// Every subwindow whose form is of formClass, or derived from it, is restored and activated in
// turn. Answers whether any window matched.
bool uTools::ActivateMDIChild(QMdiArea *area, const QMetaObject &formClass)
{
    if (!area)
        return false;
    bool found = false;
    // From the bottom of the stack to its top, so that the topmost of them ends up in front.
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow *window : windows) {
        QWidget *form = TabbedWorkArea::formOf(window);
        if (!form || !formClass.cast(form))
            continue;
        if (window->isMinimized())
            window->showNormal();
        else if (window->isHidden())
            window->show();
        area->setActiveSubWindow(window);
        found = true;
    }
    return found;
}

bool uTools::DeleteFolderFiles(const QString &folder, const QString &extension)
{
    QString wanted = extension;
    // "txt" and ".txt" mean the same; "*" becomes ".*", which matches every file.
    if (!wanted.startsWith(u'.'))
        wanted.prepend(u'.');
    return deleteFilesIn(folder, wanted);
}

bool uTools::SaveResourceToFile(const QString &fileName, const QString &resourceName)
{
    // Only the program's own resources, never a file of the disk under another name.
    if (!resourceName.startsWith(u':'))
        return false;
    QFile resource(resourceName);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = resource.readAll();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // On a short write the save is cancelled, so an existing file of that name stays as it was.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString uTools::EncryptText(const QString &text)
{
    QByteArray plain = text.toUtf8();
    // Trailing zero bytes could not be told from the filling of the last block.
    while (plain.endsWith('\0'))
        plain.chop(1);
    if (plain.isEmpty())
        return QString();
    des_ctx context;
    if (!setCipherKey(context))
        return QString();

    // Layout: 8 check bytes, then the text, then zero bytes up to a whole block. Example: a 5-byte
    // text gives 8 + 5 = 13 bytes, 3 zero bytes are added, and the 16 bytes become 32 hexadecimal
    // characters.
    QByteArray block = checkBlock(plain) + plain;
    const qsizetype rest = block.size() % DES_BLOCK_SIZE;
    if (rest != 0)
        block.append(DES_BLOCK_SIZE - rest, '\0');
    QByteArray cipher(block.size(), '\0');
    // Each 8-byte block is enciphered on its own, with no chaining between blocks.
    des_encrypt(&context, size_t(block.size()), reinterpret_cast<uint8_t *>(cipher.data()),
                reinterpret_cast<const uint8_t *>(block.constData()));
    // toHex writes lower-case digits; DecryptText accepts either case.
    return QString::fromLatin1(cipher.toHex());
}

QString uTools::DecryptText(const QString &text)
{
    // The check block plus at least one block of text makes two blocks at the least: 32
    // hexadecimal characters, and always a multiple of 16.
    if (text.isEmpty() || text.size() % (2 * DES_BLOCK_SIZE) != 0 || text.size() < 4 * DES_BLOCK_SIZE
        || !isLowerOrUpperHex(text))
        return QString();
    des_ctx context;
    if (!setCipherKey(context))
        return QString();

    const QByteArray cipher = QByteArray::fromHex(text.toLatin1());
    QByteArray block(cipher.size(), '\0');
    des_decrypt(&context, size_t(cipher.size()), reinterpret_cast<uint8_t *>(block.data()),
                reinterpret_cast<const uint8_t *>(cipher.constData()));
    const QByteArray check = block.left(DES_BLOCK_SIZE);
    QByteArray plain = block.mid(DES_BLOCK_SIZE);
    // Removes the filling. EncryptText never keeps trailing zero bytes in the text, so nothing of
    // the text is lost here.
    while (plain.endsWith('\0'))
        plain.chop(1);
    // Another key, or damage, shows as a check block that does not fit the text.
    if (plain.isEmpty() || check != checkBlock(plain))
        return QString();
    // Stateless, so bytes that are not UTF-8 show up as an error rather than as replacement
    // characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = decoder(plain);
    if (decoder.hasError())
        return QString();
    return result;
}

bool uTools::GetHttpStream(const QUrl &address, QByteArray &stream, const QStringList *fields, QString *errorText,
                           int timeoutMs, qint64 maxBytes, bool *cutOff)
{
    stream.clear();
    if (cutOff)
        *cutOff = false;
    const auto fail = [&](const QString &why) {
        stream.clear();
        if (errorText)
            *errorText = why;
        return false;
    };
    // Only http and https, in any letter case; a file: or other address is refused before any
    // request is made.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http"_s && scheme != u"https"_s))
        return fail(u"Not an HTTP address: %1"_s.arg(address.toString()));

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    // This Qt timeout covers silence between bytes. The deadline timer below bounds the whole
    // reply.
    request.setTransferTimeout(timeoutMs);
    // Another host could answer anything in the name of this one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The size limit is of the bytes as they come: nothing for the network layer to inflate on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = nullptr;
    if (fields) {
        QByteArrayList pairs;
        for (const QString &line : *fields) {
            const qsizetype eq = line.indexOf(u'=');
            // A line without "=" is sent as a name with an empty value: {"a=1", "b"} gives
            // "a=1&b=".
            const QString name = eq < 0 ? line : line.left(eq);
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // A non-null but empty list still posts, with an empty body.
        reply = manager.post(request, pairs.join('&'));
    } else {
        reply = manager.get(request);
    }
    const std::unique_ptr<QNetworkReply> owner(reply);
    // The read-ahead limit is maxBytes (at least 1), capped at NetworkReadAhead::DefaultBytes.
    NetworkReadAhead::limit(reply, qMin<qint64>(qMax<qint64>(maxBytes, 1), NetworkReadAhead::DefaultBytes));

    // Read as it arrives, so that the limit holds before Qt has buffered a whole endless reply.
    QString problem;
    QByteArray received;
    const auto stop = [&](const QString &why) {
        // Only the first cause is kept, and it sets cutOff; later stops just abort again.
        if (problem.isEmpty()) {
            problem = why;
            if (cutOff)
                *cutOff = true;
        }
        reply->abort();
    };
    const auto take = [&](const QByteArray &chunk) {
        if (!problem.isEmpty())
            return;
        // Written as a subtraction so that received plus chunk cannot overflow. Example: with
        // maxBytes 100 and 90 bytes received, a 20-byte chunk exceeds the 10 left and stops the
        // read.
        if (chunk.size() > maxBytes - received.size()) {
            stop(u"The reply from %1 is larger than %2 bytes."_s.arg(address.toString()).arg(maxBytes));
            return;
        }
        received += chunk;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit stops before any body is read. Without the header, the
        // check in take still applies.
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(u"The reply from %1 is larger than %2 bytes."_s.arg(address.toString()).arg(maxBytes));
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            stop(u"The reply from %1 came in an encoding that was not asked for."_s.arg(address.toString()));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { take(reply->readAll()); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        stop(u"No complete reply from %1 within %2 ms."_s.arg(address.toString()).arg(timeoutMs));
    });
    deadline.start(timeoutMs);
    // The program is ending: nothing more to wait for, and no cut-off reply to tell of.
    const auto leave = [&] {
        if (problem.isEmpty())
            problem = u"The program is ending."_s;
        reply->abort();
    };
    const RemoteCallGuard::Waiter quitting(reply, leave);
    // Quitting may have begun before the Waiter existed; this aborts at once in that case.
    if (RemoteCallGuard::isQuitting())
        leave();
    // An abort or a fast failure can finish the reply already, and then no loop is run.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    deadline.stop();
    // The loop was ended from outside (the program quits): what came so far is not the reply.
    if (!reply->isFinished()) {
        reply->abort();
        return fail(u"The program is ending."_s);
    }
    // A stop already recorded takes precedence over the OperationCanceledError that the abort
    // causes.
    if (problem.isEmpty() && reply->error() != QNetworkReply::NoError) {
        problem = reply->errorString();
        // Qt's own transfer timeout: the server fell silent.
        if (cutOff)
            *cutOff = reply->error() == QNetworkReply::OperationCanceledError;
    }
    if (problem.isEmpty())
        take(reply->readAll());
    if (!problem.isEmpty())
        return fail(problem);
    // The stream is filled only on success; every failure path clears it.
    stream = received;
    if (errorText)
        errorText->clear();
    return true;
}

void uTools::GetFileVersion(int &major, int &minor, int &release, int &build)
{
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(VARNO_VERSION));
    // segmentAt answers 0 for a missing segment, so "1.2" gives 1, 2, 0, 0.
    major = version.segmentAt(0);
    minor = version.segmentAt(1);
    release = version.segmentAt(2);
    build = version.segmentAt(3);
}

QString uTools::GetVersionText(int kind, bool prefix)
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetFileVersion(major, minor, release, build);
    QString text =
        kind == 0 ? u"%1.%2.%3.%4"_s.arg(major).arg(minor).arg(release).arg(build) : u"%1.%2"_s.arg(major).arg(minor);
    if (prefix)
        text.prepend(u"GS"_s);
    return text;
}

QString uTools::UpdateBatchFileName()
{
    return uConst::AppPath + u"~~Update.sh"_s;
}

QString uTools::UpdateBatchText(const QString &programFile, const QString &updateFolder, const QString &batchFile,
                                qint64 waitForPid)
{
    const QFileInfo program(programFile);
    const QString exe = shellQuoted(program.absoluteFilePath());
    const QString fresh = shellQuoted(program.absoluteFilePath() + u".new"_s);
    const QString source = shellQuoted(QDir(updateFolder).absoluteFilePath(program.fileName()));
    // The screen library belongs to the program it was built with: when the update brings one, both
    // are put in place, or neither.
    const QString libraryName = QString::fromUtf16(ScreenModule::LibraryFile);
    const QString library = shellQuoted(QDir(program.absolutePath()).absoluteFilePath(libraryName));
    const QString freshLibrary = shellQuoted(QDir(program.absolutePath()).absoluteFilePath(libraryName + u".new"_s));
    const QString librarySource = shellQuoted(QDir(updateFolder).absoluteFilePath(libraryName));
    QStringList lines;
    lines << u"#!/bin/sh"_s
          << u"# Puts the downloaded program in place of the old one, starts it and removes itself."_s;
    if (waitForPid > 0) {
        // The old program ends itself right after starting this script; give it a minute at most.
        lines << u"n=0"_s
              << u"while kill -0 %1 2>/dev/null && [ \"$n\" -lt 60 ]; do sleep 1; n=$((n + 1)); done"_s.arg(waitForPid);
    }
    // Copied beside the old files first, then renamed over them: a failed copy leaves the old ones.
    lines << u"ok=1"_s                                                                                             //
          << u"cp -f %1 %2 && chmod 755 %2 || ok=0"_s.arg(source, fresh)                                           //
          << u"if [ -f %1 ]; then cp -f %1 %2 || ok=0; fi"_s.arg(librarySource, freshLibrary)                      //
          << u"if [ \"$ok\" = 1 ]; then"_s                                                                         //
          << u"    if [ -f %1 ]; then mv -f %1 %2; fi"_s.arg(freshLibrary, library)                                //
          << u"    mv -f %1 %2"_s.arg(fresh, exe)                                                                  //
          << u"else"_s                                                                                             //
          << u"    rm -f %1 %2"_s.arg(fresh, freshLibrary)                                                         //
          << u"fi"_s                                                                                               //
          << u"cd %1 2>/dev/null"_s.arg(shellQuoted(program.absolutePath())) << u"%1 >/dev/null 2>&1 &"_s.arg(exe) //
          << u"rm -f %1"_s.arg(shellQuoted(QFileInfo(batchFile).absoluteFilePath()))                               //
          << u"exit 0"_s;
    // Ends with a newline, so the last command line is complete.
    return lines.join(u'\n') + u'\n';
}

bool uTools::RunUpdateBatch()
{
    const QString batch = UpdateBatchFileName();
    const QString text = UpdateBatchText(QCoreApplication::applicationFilePath(), uConst::UpdatePath, batch,
                                         QCoreApplication::applicationPid());
    // Written whole or not at all, so a broken half script is never started.
    QSaveFile file(batch);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Started through /bin/sh, so the script needs no execute permission.
    if (!QProcess::startDetached(u"/bin/sh"_s, {batch}, uConst::AppPath)) {
        QFile::remove(batch);
        return false;
    }
    // The process halts right away, so the script's wait loop sees this process id end and can
    // replace the executable.
    ProcessExit::halt(1);
    return true;
}

void uTools::DataSetToMemTable(const RemoteDataSet &source, MemTable &target)
{
    target.copyFromDataSet(source);
}
