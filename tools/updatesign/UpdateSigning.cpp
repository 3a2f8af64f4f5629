/*
 * Produces signed update manifests with nettle's Ed25519. A 32-byte seed is read from, or newly
 * written to, a hex key file. describeFolder hashes a folder's files into ReleaseFile entries,
 * manifestBody renders a Release as CRLF text, and sign appends the signature section to that
 * text. sign and publicKey return empty unless the seed is exactly SeedSize bytes. Failures go
 * through fail(), which fills the optional error text and returns false.
 */
#include "UpdateSigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <nettle/eddsa.h>

using namespace Qt::StringLiterals;

namespace UpdateSigning {

namespace {

// These view a byte array as nettle's uint8_t pointers. The writable one is used for buffers that
// must already have their full size, since nettle writes into them without resizing.
const uint8_t *bytes(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

uint8_t *bytes(QByteArray &data)
{
    return reinterpret_cast<uint8_t *>(data.data());
}

bool fail(QString *errorText, const QString &why)
{
    if (errorText)
        *errorText = why;
    return false;
}

} // namespace

QByteArray publicKey(const QByteArray &seed)
{
    if (seed.size() != SeedSize)
        return {};
    QByteArray pub(ED25519_KEY_SIZE, '\0');
    ed25519_sha512_public_key(bytes(pub), bytes(seed));
    return pub;
}

QByteArray sign(const QByteArray &body, const QByteArray &seed)
{
    const QByteArray pub = publicKey(seed);
    if (pub.isEmpty())
        return {};
    // The signature covers exactly the bytes returned before "[Signature]". For example, "A=1" is
    // signed as "A=1\r\n", text already ending in "\n" is left as is, and an empty body stays
    // empty.
    QByteArray signedPart = body;
    if (!signedPart.isEmpty() && !signedPart.endsWith('\n'))
        signedPart += "\r\n";
    QByteArray signature(ED25519_SIGNATURE_SIZE, '\0');
    ed25519_sha512_sign(bytes(pub), bytes(seed), size_t(signedPart.size()), bytes(signedPart), bytes(signature));
    return signedPart + "[Signature]\r\nEd25519=" + signature.toBase64() + "\r\n";
}

QByteArray readSeedFile(const QString &path, QString *errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(errorText, u"%1: %2"_s.arg(path, file.errorString()));
        return {};
    }
    // A key file is a few lines; anything long is not one.
    const QByteArray content = file.read(64 * 1024);
    // Only the first line that is neither blank nor a comment is examined. fromHex skips
    // characters that are not hex digits, so the length checks and the round trip through toHex
    // reject such a line. Lower-casing the line lets upper-case digits pass.
    for (const QByteArray &raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray seed = QByteArray::fromHex(line);
        if (line.size() == SeedSize * 2 && seed.size() == SeedSize && seed.toHex() == line.toLower())
            return seed;
        break;
    }
    fail(errorText, u"%1 holds no key (one line of 64 hex digits)"_s.arg(path));
    return {};
}

bool writeNewSeedFile(const QString &path, QByteArray *seed, QString *errorText)
{
    QByteArray fresh(SeedSize, '\0');
    QRandomGenerator::system()->generate(fresh.begin(), fresh.end());
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so an existing key is never
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(errorText, u"%1: %2"_s.arg(path, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The seed line follows comment lines, which readSeedFile skips, so the file reads back as
    // this seed.
    const QByteArray text = "# Varno update-signing key (private). Keep it secret; its public half is\n"
                            "# "
                            + publicKey(fresh).toHex() + "\n" + fresh.toHex() + "\n";
    if (file.write(text) != text.size() || !file.flush())
        return fail(errorText, u"%1: %2"_s.arg(path, file.errorString()));
    if (seed)
        *seed = fresh;
    return true;
}

bool describeFolder(const QString &folder, const QString &baseUrl, QList<ReleaseFile> &files, QString *errorText)
{
    // The list is cleared first. On failure it keeps the files described before the one that
    // failed.
    files.clear();
    const QDir dir(folder);
    if (!dir.exists())
        return fail(errorText, u"%1: no such folder"_s.arg(folder));
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : entries) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return fail(errorText, u"%1: %2"_s.arg(info.filePath(), file.errorString()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            return fail(errorText, u"%1: %2"_s.arg(info.filePath(), file.errorString()));
        QString url = baseUrl;
        if (!url.endsWith(u'/'))
            url += u'/';
        url += QString::fromLatin1(QUrl::toPercentEncoding(info.fileName()));
        files.append({info.fileName(), url, file.size(), hash.result()});
    }
    return true;
}

QByteArray manifestBody(const Release &release)
{
    // Joined piece by piece: an address or note may hold "%1"-like text that arg() would replace.
    const auto line = [](const QString &key, qsizetype index, const QString &value) -> QString {
        return key + QString::number(index) + u'=' + value + u"\r\n"_s;
    };
    QString text = u"[Base]\r\nVersion="_s + release.version + u"\r\n[Message]\r\nCount="_s
                   + QString::number(release.notes.size()) + u"\r\n"_s;
    // Indexes start at 0, so two notes give M0 and M1.
    for (qsizetype i = 0; i < release.notes.size(); ++i)
        text += line(u"M"_s, i, release.notes[i]);
    text += u"[Url]\r\nCount="_s + QString::number(release.files.size()) + u"\r\n"_s;
    for (qsizetype i = 0; i < release.files.size(); ++i) {
        const ReleaseFile &file = release.files[i];
        text += line(u"U"_s, i, file.url) + line(u"F"_s, i, file.name) + line(u"S"_s, i, QString::number(file.size))
                + line(u"H"_s, i, QString::fromLatin1(file.sha256.toHex()));
    }
    return text.toUtf8();
}

} // namespace UpdateSigning
