#pragma once
// Helpers of the control package shared by other screens.

#include <QString>
#include <functional>

class MemTable;
class QTextEdit;
class RemoteValue;

namespace qvPublic {

// Gives every paragraph of the text one-and-a-half line spacing; nothing without a text box.
// The selection ends up empty, also when the format cannot be applied.
void SetRichEditLineSpacing(QTextEdit *edit);

// Plays the new-message sound without waiting for it.
void PlayMailBeep();
// Replaces the sound (tests record it); an empty function restores the system's.
void SetMailBeepPlayer(std::function<void()> player);

// Copies the named table of a reply record ("Dataset0", ...) into the table. False, with the table
// emptied, when the reply lacks it or the copy fails; the table ends on its first row with its
// controls enabled in every case.
bool LoadMemTableFromRecord(const RemoteValue &reply, MemTable &table, const QString &dataSetName);

// Path of a downloaded file in the local cache: cache folder / first character / second character /
// key. The key must be a GUID text of 36 characters; anything else (a path, "..") gives false and an
// empty path, so a key from the server never leaves the cache folder. When the folder exists the
// result says whether the file is there; otherwise the folder is created and the result is false.
bool CacheFilePath(const QString &FileGUID, QString &Path);
// Stores downloaded bytes under the key's cache path: written under a temporary name and renamed,
// so that a half-written file is never taken for a cached one. False for a key that is not a GUID
// text or when the file cannot be written.
bool SaveToCache(const QString &FileGUID, const QByteArray &bytes, QString *Path = nullptr);
// The cache folder CacheFilePath works in (with a trailing separator); the program sets it at start.
void SetCacheFolder(const QString &folder);
QString CacheFolder();
// Whether a text is a GUID of 36 characters without braces.
bool IsGuidText(const QString &text);

// Display name of an order state ("未知" for an unknown or empty one; compared as exact text).
QString OrderStateName(const QString &StateGUID);

} // namespace qvPublic
