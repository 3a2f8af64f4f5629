#pragma once
// The per-user settings tree, kept in one file that only the user can read. Keys are addressed by
// paths of names separated by "\" ("Software\Maker\Program\Sub"); each key holds named text values
// and subkeys. Every change reads the file, applies the change and writes the whole file again
// atomically, so that a crash never leaves half a file and two running programs do not lose each
// other's keys.

#include "SettingsNode.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class SettingsStore
{
public:
    // Uses the file at filePath; by default the one under the user's configuration folder.
    explicit SettingsStore(const QString &filePath = defaultFilePath());

    const QString &filePath() const { return m_filePath; }

    // How long a change waits for another program that is writing the file before it gives up
    // and changes nothing (milliseconds).
    static constexpr int DefaultLockWaitMs = 5000;
    int lockWaitMs() const { return m_lockWaitMs; }
    void setLockWaitMs(int milliseconds) { m_lockWaitMs = milliseconds; }

    // The file used when none is named: the override when one is set, else "user-settings.json"
    // in the application's configuration folder.
    static QString defaultFilePath();
    // Points every store created afterwards at another file (tests); an empty path removes the
    // override.
    static void setDefaultFilePath(const QString &filePath);

    // A copy of the key at keyPath, or nothing when the key is missing or the file cannot be read.
    std::optional<SettingsNode> readKey(const QString &keyPath) const;
    bool keyExists(const QString &keyPath) const { return readKey(keyPath).has_value(); }
    std::optional<QString> readValue(const QString &keyPath, const QString &name) const;
    QStringList valueNames(const QString &keyPath) const;
    QStringList subKeyNames(const QString &keyPath) const;

    // Applies change to the key at keyPath and writes the file. With create the missing keys of the
    // path are made; without it a missing key fails and nothing is written. False when the file
    // cannot be read or written.
    bool editKey(const QString &keyPath, bool create, const std::function<void(SettingsNode &key)> &change);
    bool createKey(const QString &keyPath);
    bool writeValue(const QString &keyPath, const QString &name, const QString &text);
    bool deleteValue(const QString &keyPath, const QString &name);
    // Deletes the key with all it holds; the root cannot be deleted.
    bool deleteKey(const QString &keyPath);

    // Date-times are kept as text; these give the one form used for them.
    static QString dateTimeText(const QDateTime &value);
    static std::optional<QDateTime> parseDateTime(const QString &text);

private:
    enum class LoadResult { Loaded, Missing, Unreadable };
    LoadResult load(SettingsNode &root) const;
    bool save(const SettingsNode &root) const;

    QString m_filePath;
    int m_lockWaitMs = DefaultLockWaitMs;
};
