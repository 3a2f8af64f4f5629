#pragma once
// Signing of update manifests: the release side of the self-update (the client only verifies,
// in src/core/uUpdate.cpp). Used by varno-sign-update, by the demo server and by tests.
//
// A signed manifest is the manifest text followed by one last section:
//     [Signature]
//     Ed25519=<base64 of the 64-byte signature>
// The signature covers every byte before the "[Signature]" line. Keys are Ed25519 (nettle's
// ed25519_sha512): the private key is a 32-byte seed, the public key 32 bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace UpdateSigning {

inline constexpr qsizetype SeedSize = 32;
inline constexpr qsizetype PublicKeySize = 32;

// The public key of a seed; empty when the seed is not 32 bytes.
QByteArray publicKey(const QByteArray &seed);

// The manifest body (a line break added when its last line lacks one) followed by its signature
// section. Empty when the seed is not 32 bytes.
QByteArray sign(const QByteArray &body, const QByteArray &seed);

// A key file: lines starting with "#" are comments; one line holds the seed as 64 hex digits.
// Empty, with the reason, when the file cannot be read or holds no seed.
QByteArray readSeedFile(const QString &path, QString *errorText = nullptr);
// Writes a new random seed to a key file that must not exist yet (readable by its owner only).
bool writeNewSeedFile(const QString &path, QByteArray *seed, QString *errorText = nullptr);

struct ReleaseFile
{
    QString name; // file name in the update folder
    QString url;  // download address
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
};

// What a manifest lists.
struct Release
{
    QString version; // "major.minor"
    QStringList notes;
    QList<ReleaseFile> files;
};

// The files of a folder (not its sub-folders; hidden files left out), sorted by name, each with
// its size, SHA-256 and address baseUrl + name (percent-encoded). False, with the reason, when a
// file cannot be read.
bool describeFolder(const QString &folder, const QString &baseUrl, QList<ReleaseFile> &files,
                    QString *errorText = nullptr);

// The unsigned manifest text: [Base] Version; [Message] Count, M0..; [Url] Count, U0.., F0..,
// S0.. (size in bytes), H0.. (SHA-256, 64 lower-case hex digits). CRLF line breaks, UTF-8.
QByteArray manifestBody(const Release &release);

} // namespace UpdateSigning
