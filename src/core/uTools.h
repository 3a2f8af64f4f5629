#pragma once
// Shared tools of the program.

#include "platform/remote/RemoteValue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <memory>

class MemTable;
class QMdiArea;
class QNetworkAccessManager;
class RemoteClientModule;
struct QMetaObject;

class QLineEdit;

namespace uTools {

// A fresh client module for one call: kind 0 is the system module "/$System" (log-in, files, version),
// kind 1 the business module "/$Business" (reads and writes).
std::unique_ptr<RemoteClientModule> CreateClientModule(int kind, QNetworkAccessManager *httpClient,
                                                       const QUrl &serverUrl);

// Copies a reply table into an in-memory table: controls off, emptied, fields of the reply, rows;
// the controls come back on and the table stands on its first row even when the copy fails.
void DataSetToMemTable(const RemoteDataSet &source, MemTable &target);

// True when a list handed to a call holds a missing (null) item.
bool ListHasNil(const QList<RemoteValue> &list);

// --- Texts and checks ---

// Quality grades both ways: a grade's GUID gives its name, a name gives its GUID ("新件" and "旧件"
// give the GUIDs of "原厂品质" and "旧件品质"). Anything else comes back unchanged; exact comparison.
QString QualityText(const QString &text);

// A character the box's validator refuses sounds the default beep (a box already at its length
// limit stays silent, as a limit is no refusal).
void BeepOnRefusedKeys(QLineEdit *box);

// A new GUID: 36 upper-case characters without braces; empty when none can be made.
QString NewGUIDText();

// Longer than 10 characters and starting with "13", "14", "15" or "18".
bool IsMobileNumber(const QString &text);

// Something before the first "@", and after it a "." that is neither its first nor its last character.
bool IsEmail(const QString &text);

// Password character classes: 1 digits only, 2 letters only (also when neither occurs), 3 both.
// Only ASCII letters and digits count.
int GetCharKinds(const QString &text);

// "1023 B", "1.5 KB", "1 MB", "2.25 GB": up to two decimals, no trailing zeros.
QString FormatByteSize(qint64 size);

// Every line break (CR LF, CR or LF) becomes the vertical tab U+000B that the server keeps in texts.
QString ReplaceLineBreaks(const QString &text);

// An information box with the text, captioned "提示", with an OK button.
void ShowInfo(const QString &text);

// --- Windows ---

// Brings every child window of the area whose form is of the given class (or derives from it) to the
// front, the topmost of them last; true when there is at least one. Work screens open once each.
bool ActivateMDIChild(QMdiArea *area, const QMetaObject &formClass);
template <typename Form>
bool ActivateMDIChild(QMdiArea *area)
{
    return ActivateMDIChild(area, Form::staticMetaObject);
}

// --- Files ---

// Deletes, in the folder and all its sub-folders, every file with the extension (without regard to
// case; "*" or ".*" deletes every file). Folders are kept and symbolic links are never followed.
// Stops at the first file or folder that fails and answers false.
bool DeleteFolderFiles(const QString &folder, const QString &extension);

// Writes a resource of the program (a Qt resource path such as ":/data/DATA001") to the file,
// replacing it whole or not at all; false on any failure.
bool SaveResourceToFile(const QString &fileName, const QString &resourceName);

// --- Cipher of the remembered log-ins ---

// Enciphers with DES (ECB) under a key drawn from the installation identifier (uConst::InstallID);
// lower-case hexadecimal text, empty for an empty text or on any failure. The text travels as
// UTF-8 behind a check block, so that a value made on another installation, or damaged, is
// recognised when read back.
QString EncryptText(const QString &text);
// The reverse; empty when the value is damaged, was made under another installation identifier, or
// anything else fails.
QString DecryptText(const QString &text);

// --- Network ---

// Fetches the address into stream: a GET, or a form POST of the "name=value" lines when fields is
// given. Waits with a local event loop (the caller's window keeps working) for at most timeoutMs
// in all, however slowly the bytes come. No content encoding is asked for, and an encoded reply is
// refused. A reply longer than maxBytes is refused as it arrives (the network layer reads no more
// than a bounded buffer ahead); redirects are followed only within the address's own scheme, host
// and port. On failure answers false, leaves stream empty and, when asked, says
// why in errorText; cutOff tells whether the time or size limit ended it.
bool GetHttpStream(const QUrl &address, QByteArray &stream, const QStringList *fields = nullptr,
                   QString *errorText = nullptr, int timeoutMs = 30000, qint64 maxBytes = 64 * 1024 * 1024,
                   bool *cutOff = nullptr);

// --- Version ---

// The program's version: major, minor, release and build.
void GetFileVersion(int &major, int &minor, int &release, int &build);
// Kind 0 "major.minor.release.build", kind 1 "major.minor"; with prefix "GS" in front.
QString GetVersionText(int kind, bool prefix);

// --- Self-update ---

// The update script beside the executable; a left-over one is deleted at the next start.
QString UpdateBatchFileName();
// The script that waits for the process waitForPid to end (none when 0 or less), puts the new
// program from the update folder in place of programFile (the old one stays when the copy fails),
// starts it from its folder and deletes itself.
QString UpdateBatchText(const QString &programFile, const QString &updateFolder, const QString &batchFile,
                        qint64 waitForPid);
// Writes the script for this process and starts it detached, then ends the process with code 1.
// Answers false (and the process goes on) only when the script cannot be written or started.
bool RunUpdateBatch();

} // namespace uTools
