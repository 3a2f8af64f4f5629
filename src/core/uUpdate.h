#pragma once
// The self-update before log-in: the manifest and the service-status file of the update server,
// the version record of the platform server, and the download of the files a manifest lists. The
// log-in dialog runs the steps (TFrmLoginUpdate.cpp); this unit holds what they are made of.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class IniText;
class TdmRemoteAccess;

namespace uUpdate {

// Paths on the update server.
inline constexpr char16_t ManifestPath[] = u"/update/GS/Update.inf";
inline constexpr char16_t ServiceStatusPath[] = u"/update/status/Service.inf";

// Longest manifest or service-status file read; a longer reply is refused as it arrives. The
// manifest in the version record's "Info" is held to the same length.
inline constexpr qint64 MaxManifestBytes = 1024 * 1024;
// The version record as it arrives and inflated: its manifest and a few fields.
inline constexpr qint64 MaxVersionRecordBytes = MaxManifestBytes + 64 * 1024;
// Largest file a manifest may list.
inline constexpr qint64 MaxUpdateFileBytes = qint64(1) << 30;
// Redirects followed, and only within the address's own scheme, host and port.
inline constexpr int MaxRedirects = 5;
// An Ed25519 public key.
inline constexpr qsizetype PublicKeySize = 32;

// What the update needs from its surroundings. The program sets the update server at start;
// tests point everything into their own folders.
struct Environment
{
    // "http://host:port" of the update server.
    QUrl updateServer;
    // The executable an update replaces; empty: the running one.
    QString programFile;
    // Writes and starts the update script, then ends the process (code 1); false when the script
    // could not be written or started. Empty: uTools::RunUpdateBatch.
    std::function<bool()> startReplacement;
    // Tries per file before the update is given up.
    int downloadAttempts = 3;
    // Longest wait for a reply (whole, so that a trickle counts as well as silence), and for the
    // next bytes of a download.
    int timeoutMs = 30000;
    // A download may take timeoutMs plus its size at this many bytes a second, no longer.
    qint64 minimumBytesPerSecond = 4096;
    // The key manifests must be signed with; empty: the one compiled in.
    QByteArray publicKey;
    // Whether publicKey is the demo key, whose private half is published (ignored while publicKey
    // is empty: then the compiled key says).
    bool publicKeyIsDemo = false;
    // The running version as "major.minor"; empty: the executable's.
    QString runningVersion;
};
Environment &environment();
// The environment's program file, or the running executable.
QString ProgramFile();
// Major and minor of the running version.
void RunningVersion(int &major, int &minor);
// An address on the update server.
QUrl UpdateAddress(QStringView path);
// The public key compiled in (the build option VARNO_UPDATE_PUBLIC_KEY), and whether it is the
// demo key whose private half is published.
QByteArray CompiledPublicKey();
bool CompiledKeyIsDemo();
// The environment's key, or the compiled one.
QByteArray PublicKey();
// Whether PublicKey() is the demo key.
bool KeyIsDemo();

// A signed manifest ends with the section "[Signature]" holding "Ed25519" = the base64 of the
// signature of every byte before the "[Signature]" line. Splits a manifest into that part and the
// signature; false when the section is missing, when anything but that one key (and blank lines)
// follows it, or when the signature is not 64 bytes. signedPart is the part before the section,
// or the whole text when there is none.
bool SplitManifest(const QByteArray &manifest, QByteArray &signedPart, QByteArray &signature);
// True when a manifest is signed with the key's private half.
bool VerifyManifest(const QByteArray &manifest, const QByteArray &publicKey);
// "Base"/"Version" of a manifest as written, trimmed, read without taking in the rest: enough to
// tell whether an unsigned manifest claims a newer version.
QString ManifestVersion(const QByteArray &manifest);

// Bound on the counts a manifest or status file gives, so that a damaged one cannot keep the
// program looping.
inline constexpr int MaxListedItems = 1000;

struct UpdateFileEntry
{
    QString url;       // "U" + i, trimmed
    QString fileName;  // "F" + i, trimmed
    qint64 size = -1;  // "S" + i: bytes, 0 .. MaxUpdateFileBytes; -1 when absent or unreadable
    QByteArray sha256; // "H" + i: 64 hex digits read as 32 bytes; empty when absent or unreadable

    // Blank address or name: the entry is left out.
    bool isBlank() const { return url.isEmpty() || fileName.isEmpty(); }
    // A size and a hash to check the download against.
    bool isCheckable() const { return size >= 0 && sha256.size() == 32; }
};

// An update manifest ("Update.inf", or the "Info" text of the version record).
struct UpdateManifest
{
    QString version;              // "Base"/"Version" as written, trimmed
    QStringList notes;            // "Message"/"M" + i, trimmed, blank lines left out
    int fileCount = 0;            // "Url"/"Count", 0 .. MaxListedItems
    QList<UpdateFileEntry> files; // one per index below fileCount, blank ones included

    static UpdateManifest parse(const IniText &ini);
};

// What of a manifest's notes the log-in dialog shows: laying out one endless line would keep the
// window from answering, so the notes are cut after this many characters and lines.
inline constexpr qsizetype MaxNotesChars = 4000;
inline constexpr int MaxNotesLines = 100;
// The notes as shown: one a line, cut to the bounds above with "…" where they were cut.
QString NotesText(const QStringList &notes);

// An address on this machine: the host is "localhost" or a loopback address (127.0.0.0/8, ::1).
// Names are not resolved, so that no name server decides.
bool IsLoopbackAddress(const QUrl &address);
// Whether an update may be applied. With a key of the build's own, always; with the demo key, whose
// private half anyone can read, only when the update server and every file listed are on this
// machine, where the demo server runs.
bool MayApplyUpdate(const QUrl &updateServer, const QList<UpdateFileEntry> &files, bool demoKey);

// True when a manifest version is newer than the running major.minor. "a" and "a.b" are
// compared as whole numbers, major first, so that "2016.10" is newer than 2016.9; any other
// decimal is compared with the running version read as a decimal. Absent, zero, negative or
// unreadable versions are never newer.
bool IsNewerVersion(const QString &manifestVersion, int runningMajor, int runningMinor);

// A name that stays inside the folder it is joined to: not empty, not "." or "..", without "/",
// "\" or control characters.
bool IsPlainFileName(const QString &name);

// Asks the platform server for its version record ("CheckUpdate", "Code" = "GS", no session, one
// attempt). True when the server answered a record whose "Result" is true; version, credate and
// info are then its "Version", "Credate" and "Info". The record is read within
// MaxVersionRecordBytes; a larger one, or an "Info" longer than MaxManifestBytes (in UTF-8), is an
// answer with a manifest too large: true, info empty and infoTooLarge set. When no answer came or
// the answer is an error value, the service-status check runs; processEnded tells whether the
// process is ending (the check ended it, or the program was already quitting).
bool CheckVersion(TdmRemoteAccess &gateway, double &version, QDateTime &credate, QString &info,
                  bool *processEnded = nullptr, bool *infoTooLarge = nullptr);

// Reads "Service.inf" from the update server. When it says the service is stopped, shows its
// lines and ends the process with code 99; answers whether it did. A file that cannot be fetched
// says nothing.
bool CheckServiceStatus();

// Downloads one file over HTTP(S) into targetFile, which appears under its name only when it has
// exactly expectedSize bytes whose SHA-256 is expectedSha256 (an earlier file of that name is then
// replaced). The transfer stops as soon as it would pass expectedSize; redirects to another
// scheme, host or port are not followed; no content encoding is asked for or accepted. progress
// sees bytes received and the total (-1 while unknown). False, with the reason, when the address
// is not HTTP(S), the server refuses, the transfer stalls for timeoutMs, takes longer than
// timeoutMs plus its size at minimumBytesPerSecond, or the bytes are not the ones stated.
bool DownloadFile(const QUrl &address, const QString &targetFile, qint64 expectedSize, const QByteArray &expectedSha256,
                  const std::function<void(qint64 received, qint64 total)> &progress, QString *errorText = nullptr);

} // namespace uUpdate
