/*
 * Stores the settings tree as one JSON file and serves reads and edits of single keys. Every read
 * loads and parses the whole file again. Every change goes through editKey(), which takes a lock
 * file, loads the current tree, applies the change to one key and writes the whole tree back
 * through QSaveFile, so the file on disk is replaced in one step. toJson() and fromJson() map each
 * node to an object holding an ordered array of [name, text] pairs and an array of child objects
 * that carry their own name.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr auto FormatName = u"varno-user-settings";
constexpr int FormatVersion = 1;
// Deeper trees than this are not ours: the file is treated as damaged.
constexpr int MaxDepth = 64;
// A settings file of this size is not ours either, and is not read into memory.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// How long a change waits for another program that is writing the file.
constexpr int LockWaitMs = 5000;

// An empty override means the standard location is used, so setting an empty path restores it.
QString &defaultPathOverride()
{
    static QString path;
    return path;
}

// A folder we create for the file is the user's alone.
bool ensureFolder(const QString &path)
{
    // Only a folder created here gets owner-only permissions; an existing one keeps its own, and
    // parent folders made along the way by mkpath keep the defaults.
    if (QDir(path).exists())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QJsonObject toJson(const SettingsNode &node)
{
    QJsonArray values;
    for (const QString &name : node.valueNames())
        values.append(QJsonArray{name, node.value(name).value_or(QString())});
    QJsonArray keys;
    for (const QString &name : node.subKeyNames()) {
        QJsonObject child = toJson(*node.subKey(name));
        child.insert(u"name"_s, name);
        keys.append(child);
    }
    return QJsonObject{{u"values"_s, values}, {u"keys"_s, keys}};
}

bool fromJson(const QJsonObject &object, SettingsNode &node, int depth)
{
    // The root object is depth 0, so a child at depth 65 makes the whole load fail.
    if (depth > MaxDepth)
        return false;
    const QJsonValue values = object.value(u"values"_s);
    const QJsonValue keys = object.value(u"keys"_s);
    if (!values.isArray() || !keys.isArray())
        return false;
    for (const QJsonValue &entry : values.toArray()) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString())
            return false;
        // A value name repeated in another case keeps the first text, where setValue would
        // otherwise overwrite it with the later one.
        if (!node.hasValue(pair.at(0).toString()))
            node.setValue(pair.at(0).toString(), pair.at(1).toString());
    }
    for (const QJsonValue &entry : keys.toArray()) {
        const QJsonObject child = entry.toObject();
        const QString name = child.value(u"name"_s).toString();
        // An entry that is not an object reads as one without a name and is refused, as is a name
        // holding the path separator or repeating a sibling's name in any case; each of these
        // fails the whole load.
        if (name.isEmpty() || name.contains(u'\\') || node.subKey(name))
            return false;
        if (!fromJson(child, node.ensureSubKey(name), depth + 1))
            return false;
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath)
    : m_filePath(filePath)
{
}

QString SettingsStore::defaultFilePath()
{
    if (!defaultPathOverride().isEmpty())
        return defaultPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/user-settings.json"_s;
}

void SettingsStore::setDefaultFilePath(const QString &filePath)
{
    defaultPathOverride() = filePath;
}

SettingsStore::LoadResult SettingsStore::load(SettingsNode &root) const
{
    // root is cleared first, so on every result other than Loaded the caller holds an empty tree.
    root = SettingsNode();
    QFile file(m_filePath);
    if (!file.exists())
        return LoadResult::Missing;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return LoadResult::Unreadable;
    // A file that is not JSON yields an empty object here and falls into the damaged case below.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject top = document.object();
    SettingsNode parsed;
    // A damaged file reads as empty: the settings it held are lost either way, and the next
    // change writes a sound file in its place.
    if (top.value(u"format"_s).toString() != FormatName || top.value(u"version"_s).toInt() != FormatVersion
        || !fromJson(top.value(u"root"_s).toObject(), parsed, 0))
        return LoadResult::Missing;
    root = std::move(parsed);
    return LoadResult::Loaded;
}

bool SettingsStore::save(const SettingsNode &root) const
{
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
        // Restrict the new file before anything is written into it.
#ifdef Q_OS_UNIX
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return false;
    }
#else
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    const QJsonObject top{
        {u"format"_s, QString::fromUtf16(FormatName)}, {u"version"_s, FormatVersion}, {u"root"_s, toJson(root)}};
    if (file.write(QJsonDocument(top).toJson(QJsonDocument::Indented)) < 0)
        return false;
    // The old file is replaced only by commit(); on any earlier return the unfinished QSaveFile is
    // discarded and the old file stays as it was.
    return file.commit();
}

std::optional<SettingsNode> SettingsStore::readKey(const QString &keyPath) const
{
    SettingsNode root;
    // A missing or damaged file loads as an empty root, on which every non-empty path finds
    // nothing.
    if (load(root) == LoadResult::Unreadable)
        return std::nullopt;
    const SettingsNode *key = root.find(keyPath);
    if (!key)
        return std::nullopt;
    return *key;
}

std::optional<QString> SettingsStore::readValue(const QString &keyPath, const QString &name) const
{
    const std::optional<SettingsNode> key = readKey(keyPath);
    if (!key)
        return std::nullopt;
    return key->value(name);
}

QStringList SettingsStore::valueNames(const QString &keyPath) const
{
    const std::optional<SettingsNode> key = readKey(keyPath);
    return key ? key->valueNames() : QStringList();
}

QStringList SettingsStore::subKeyNames(const QString &keyPath) const
{
    const std::optional<SettingsNode> key = readKey(keyPath);
    return key ? key->subKeyNames() : QStringList();
}

bool SettingsStore::editKey(const QString &keyPath, bool create, const std::function<void(SettingsNode &)> &change)
{
    if (!ensureFolder(QFileInfo(m_filePath).absolutePath()))
        return false;
    // The lock covers the whole read, change and write, so two programs editing at once do not
    // lose each other's change; after five seconds of waiting the change is given up.
    QLockFile lock(m_filePath + u".lock"_s);
    if (!lock.tryLock(LockWaitMs))
        return false;

    SettingsNode root;
    if (load(root) == LoadResult::Unreadable)
        return false; // never replace a file we could not read
    // With create the missing keys of the path are made; without it a missing key ends the edit
    // before anything is written.
    SettingsNode *key = create ? &root.ensure(keyPath) : root.find(keyPath);
    if (!key)
        return false;
    if (change)
        change(*key);
    return save(root);
}

bool SettingsStore::createKey(const QString &keyPath)
{
    return editKey(keyPath, true, {});
}

bool SettingsStore::writeValue(const QString &keyPath, const QString &name, const QString &text)
{
    return editKey(keyPath, true, [&](SettingsNode &key) { key.setValue(name, text); });
}

bool SettingsStore::deleteValue(const QString &keyPath, const QString &name)
{
    bool removed = false;
    // The file is rewritten even when the value is absent, but the answer is false unless
    // something was removed.
    const bool written = editKey(keyPath, false, [&](SettingsNode &key) { removed = key.removeValue(name); });
    return written && removed;
}

bool SettingsStore::deleteKey(const QString &keyPath)
{
    // The last part names the subkey and the rest its parent: "A\B\C" removes C from A\B, a
    // one-part path removes from the root, and an empty path cannot remove the root itself.
    QStringList parts = SettingsNode::splitPath(keyPath);
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    bool removed = false;
    const bool written =
        editKey(parts.join(u'\\'), false, [&](SettingsNode &parent) { removed = parent.removeSubKey(last); });
    return written && removed;
}

QString SettingsStore::dateTimeText(const QDateTime &value)
{
    // Stored in local time with milliseconds; parseDateTime reads the same format back.
    return value.toLocalTime().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> SettingsStore::parseDateTime(const QString &text)
{
    const QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        return std::nullopt;
    return value;
}
