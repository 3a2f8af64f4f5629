/*
 * Exercises a file-backed store of registry-like settings: backslash-separated key paths that hold
 * named string values, with key and value names matched without regard to case. Each call makes a
 * fresh SettingsStore on the same path inside a temporary directory, so whatever a test sees was
 * read back from the file. The tests cover several things in turn. They check the order of values
 * and subkeys, subtree deletion, and file and directory modes. They check replacement of the file
 * by rename, and how damaged, unreadable or oversized files are handled. They also check the lock
 * file beside the settings file, which writers wait on for a bounded time.
 */
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    // The file sits in a subdirectory that does not exist yet, so the first write must also create
    // that directory.
    QString path() const { return m_dir.filePath(u"conf/user-settings.json"_s); }
    // Returns a new instance on each call, so no test can rely on state held in memory by an
    // earlier one.
    SettingsStore store() const { return SettingsStore(path()); }

    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, which would spoil the comparison.
    static mode_t modeOf(const QString &file)
    {
        struct stat info
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        return info.st_mode & 07777;
    }
    // A changed inode shows that a write put a new file in place rather than rewriting the old
    // one.
    static ino_t inodeOf(const QString &file)
    {
        struct stat info
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        return info.st_ino;
    }

    // Removed with its contents when the fixture is destroyed, so each test starts without a
    // settings file.
    QTemporaryDir m_dir;
};

const QString Root = u"Software\\ZOVTA\\Varno"_s;

} // namespace

TEST_F(SettingsStoreTest, KeysAndValuesSurviveInAFreshStoreWithNamesMatchedWithoutRegardToCase)
{
    ASSERT_TRUE(store().writeValue(Root, u"LicID"_s, u"1F0C3A52-9D4E-4B7A-8C21-5E6F7A8B9C0D"_s));
    ASSERT_TRUE(store().writeValue(Root + u"\\UL\\1234567890"_s, u"Lastindex"_s, u"2"_s));
    // createKey makes a key with no values, and that key still counts as existing after a reread.
    ASSERT_TRUE(store().createKey(Root + u"\\UL\\0987654321\\List\\ABC"_s));

    const SettingsStore reread = store();
    EXPECT_EQ(reread.readValue(u"software\\zovta\\VARNO"_s, u"licid"_s), u"1F0C3A52-9D4E-4B7A-8C21-5E6F7A8B9C0D"_s);
    // Leading and trailing backslashes in a path are ignored.
    EXPECT_EQ(reread.readValue(u"\\Software\\ZOVTA\\Varno\\UL\\1234567890\\"_s, u"Lastindex"_s), u"2"_s);
    // Subkeys come back in creation order, not sorted: 1234567890 was created before 0987654321.
    EXPECT_EQ(reread.subKeyNames(Root + u"\\UL"_s), (QStringList{u"1234567890"_s, u"0987654321"_s}));
    EXPECT_TRUE(reread.keyExists(Root + u"\\UL\\0987654321\\List\\ABC"_s));
    EXPECT_FALSE(reread.keyExists(Root + u"\\UL\\1111111111"_s));
    // A missing value reads as an empty optional, not as an empty string.
    EXPECT_FALSE(reread.readValue(Root, u"Company"_s).has_value());

    // A name written again in another case is the same value; it keeps its first spelling.
    ASSERT_TRUE(store().writeValue(Root, u"LICID"_s, u"other"_s));
    EXPECT_EQ(store().valueNames(Root), QStringList{u"LicID"_s});
    EXPECT_EQ(store().readValue(Root, u"LicID"_s), u"other"_s);
}

TEST_F(SettingsStoreTest, ValuesKeepTheOrderTheyWereWrittenInAcrossRewrites)
{
    const QString key = Root + u"\\UL\\1234567890"_s;
    // Names whose sorted order differs from the written one.
    const QStringList written = {u"F9-C"_s, u"0A-C"_s, u"Lastindex"_s, u"7B-C"_s, u"3D-C"_s};
    // Passing true lets editKey create the key when it is missing; the deletion test shows that
    // false does not.
    ASSERT_TRUE(store().editKey(key, true, [&](SettingsNode &node) {
        for (const QString &name : written)
            node.setValue(name, name.toLower());
    }));
    EXPECT_EQ(store().valueNames(key), written);

    // Overwriting keeps the place; deleting closes the gap; a new value goes last.
    ASSERT_TRUE(store().writeValue(key, u"0a-c"_s, u"new"_s));
    ASSERT_TRUE(store().deleteValue(key, u"Lastindex"_s));
    ASSERT_TRUE(store().writeValue(key, u"00-C"_s, u"last"_s));
    EXPECT_EQ(store().valueNames(key), (QStringList{u"F9-C"_s, u"0A-C"_s, u"7B-C"_s, u"3D-C"_s, u"00-C"_s}));
    EXPECT_EQ(store().readValue(key, u"0A-C"_s), u"new"_s);
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(store().deleteValue(key, u"Lastindex"_s));
}

// Deleting a key matches its name without regard to case and removes every key below it. Deleting
// an absent key or an empty path fails. editKey with false on a missing key neither calls the
// callback nor creates the key.
TEST_F(SettingsStoreTest, DeletingAKeyTakesItsSubtreeAndMissingKeysAreNotCreatedByEdits)
{
    ASSERT_TRUE(store().writeValue(Root + u"\\UL\\1234567890\\List\\G1"_s, u"LastDateTime"_s, u"x"_s));
    ASSERT_TRUE(store().writeValue(Root + u"\\UL\\0987654321"_s, u"Lastindex"_s, u"0"_s));

    EXPECT_TRUE(store().deleteKey(Root + u"\\ul\\1234567890"_s));
    EXPECT_FALSE(store().keyExists(Root + u"\\UL\\1234567890\\List\\G1"_s));
    EXPECT_EQ(store().subKeyNames(Root + u"\\UL"_s), QStringList{u"0987654321"_s});
    EXPECT_FALSE(store().deleteKey(Root + u"\\UL\\1234567890"_s));
    EXPECT_FALSE(store().deleteKey(QString()));

    bool called = false;
    EXPECT_FALSE(store().editKey(Root + u"\\Missing"_s, false, [&](SettingsNode &) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(store().keyExists(Root + u"\\Missing"_s));
}

// The file is created with mode 0600 and its new directory with 0700. A later write narrows a file
// whose mode was widened.
TEST_F(SettingsStoreTest, TheFileIsTheUsersAloneFromItsCreation)
{
    ASSERT_FALSE(QFileInfo::exists(path()));
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(path()).absolutePath()), mode_t(0700));

    // A file that others could read is restricted by the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    EXPECT_EQ(modeOf(path()), mode_t(0600));
}

TEST_F(SettingsStoreTest, ARewriteReplacesTheWholeFileAndLeavesNoScratchFilesBehind)
{
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    const ino_t before = inodeOf(path());
    ASSERT_TRUE(store().writeValue(Root, u"LastCorpAccount"_s, u"1234567890"_s));

    // A new file renamed over the old one, never the old one truncated and written in place.
    EXPECT_NE(inodeOf(path()), before);
    // Hidden entries are listed too, so a leftover scratch file or lock file would fail the
    // comparison.
    const QStringList left = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{u"user-settings.json"_s});
    EXPECT_EQ(store().readValue(Root, u"Company"_s), u"Tollan"_s);
    EXPECT_EQ(store().readValue(Root, u"LastCorpAccount"_s), u"1234567890"_s);
}

// Content without the expected shape reads as an empty store, and the next write replaces it. The
// cases run from text that is not JSON, through JSON of another format, to the right format with a
// malformed value or a key with no name.
TEST_F(SettingsStoreTest, ADamagedFileReadsEmptyAndAnUnreadableOneIsNeverReplaced)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } damaged[] = {
        {"not json", "{{{"},
        {"foreign json", R"({"a": 1})"},
        {"value not a pair", R"({"format":"varno-user-settings","version":1,"root":{"values":[["a"]],"keys":[]}})"},
        {"key without name",
         R"({"format":"varno-user-settings","version":1,"root":{"values":[],"keys":[{"values":[],"keys":[]}]}})"},
    };
    for (const auto &c : damaged) {
        // Each iteration overwrites the file the previous one wrote, so every case starts from its
        // own damaged content.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_FALSE(store().keyExists(Root)) << c.name;
        EXPECT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s)) << c.name;
        EXPECT_EQ(store().readValue(Root, u"Company"_s), u"Tollan"_s) << c.name;
    }

    // Something at the file's place that cannot be read as a file stays as it is.
    const SettingsStore blocked(m_dir.filePath(u"blocked"_s));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"blocked/inside"_s));
    EXPECT_FALSE(blocked.keyExists(QString()));
    SettingsStore writer(m_dir.filePath(u"blocked"_s));
    // A directory in the file's place can be neither read nor replaced. The write fails and the
    // directory keeps its contents.
    EXPECT_FALSE(writer.writeValue(Root, u"Company"_s, u"Tollan"_s));
    EXPECT_TRUE(QDir(m_dir.filePath(u"blocked/inside"_s)).exists());
}

// A file one byte over 16 MiB is refused for reading and for every kind of change. No edit can
// therefore replace a large file with one that holds only the new value.
TEST_F(SettingsStoreTest, AFileOverTheSizeLimitIsRefusedAndNeverReplacedByANearlyEmptyOne)
{
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1)); // sparse: cheap to make
    }
    // Size and inode are taken before the attempts, so the checks below prove that none of them
    // touched the file.
    const qint64 size = QFileInfo(path()).size();
    const ino_t inode = inodeOf(path());

    EXPECT_FALSE(store().keyExists(Root));
    EXPECT_FALSE(store().writeValue(Root, u"LastCorpAccount"_s, u"1234567890"_s));
    EXPECT_FALSE(store().createKey(Root + u"\\UL"_s));
    EXPECT_FALSE(store().deleteKey(Root));
    EXPECT_EQ(QFileInfo(path()).size(), size);
    EXPECT_EQ(inodeOf(path()), inode);
}

// A writer that cannot take the lock within its wait fails every kind of change and leaves the
// file byte for byte as it was. The same writer succeeds once the lock is freed.
TEST_F(SettingsStoreTest, AChangeThatCannotGetAnotherWritersLockFailsAndChangesNothing)
{
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    const auto content = [this] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = content();
    EXPECT_EQ(store().lockWaitMs(), SettingsStore::DefaultLockWaitMs);

    // Takes the same lock file path the store uses.
    QLockFile otherWriter(path() + u".lock"_s);
    ASSERT_TRUE(otherWriter.tryLock(0));
    SettingsStore waiting(path());
    // A short wait keeps the failing attempts quick.
    waiting.setLockWaitMs(10);
    EXPECT_FALSE(waiting.writeValue(Root, u"Company"_s, u"other"_s));
    EXPECT_FALSE(waiting.writeValue(Root + u"\\UL"_s, u"Lastindex"_s, u"1"_s));
    EXPECT_FALSE(waiting.deleteKey(Root));
    EXPECT_EQ(content(), before);

    // Once the other writer is done, the same change goes through.
    otherWriter.unlock();
    EXPECT_TRUE(waiting.writeValue(Root, u"Company"_s, u"other"_s));
    EXPECT_EQ(store().readValue(Root, u"Company"_s), u"other"_s);
}

// With the default wait, a write that meets a lock held for about 200 ms still succeeds, so the
// default wait must outlast such a hold.
TEST_F(SettingsStoreTest, AChangeWaitsForAWriterThatHoldsTheLockBriefly)
{
    ASSERT_TRUE(store().writeValue(Root, u"Company"_s, u"Tollan"_s));
    // Another writer takes the lock and keeps it 200 ms, as a program rewriting the file does.
    std::atomic<int> other = 0; // 1: holds the lock; -1: could not take it
    std::thread otherWriter([this, &other] {
        QLockFile lock(path() + u".lock"_s);
        if (!lock.tryLock(0)) {
            other = -1;
            return;
        }
        other = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    // Spins until the other thread has either taken the lock or failed to, so the write below is
    // sure to meet a held lock.
    while (other == 0)
        std::this_thread::yield();
    SettingsStore waiting(path());
    // Short-circuits when the other thread could not lock, leaving the assertion after join to
    // report it.
    const bool written = other == 1 && waiting.writeValue(Root, u"Company"_s, u"other"_s);
    // Joined before any assertion: an ASSERT returning while the thread is still joinable would
    // end the program in std::thread's destructor.
    otherWriter.join();
    ASSERT_EQ(other, 1);
    EXPECT_EQ(waiting.lockWaitMs(), SettingsStore::DefaultLockWaitMs);
    EXPECT_TRUE(written);
    EXPECT_EQ(store().readValue(Root, u"Company"_s), u"other"_s);
}

// A leap-day time with milliseconds survives the trip through text. An empty text, a word or an
// out-of-range month gives no value.
TEST(SettingsDateTimes, TextFormKeepsMillisecondsAndRefusesGarbage)
{
    const QDateTime value(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    const QString text = SettingsStore::dateTimeText(value);
    EXPECT_EQ(SettingsStore::parseDateTime(text), value);
    for (const QString &bad : {QString(), u"yesterday"_s, u"2024-13-01T00:00:00"_s})
        EXPECT_FALSE(SettingsStore::parseDateTime(bad).has_value()) << bad.toStdString();
}

// The override is process-wide. Stores made afterwards without a path use it, and an empty path
// brings back the normal location.
TEST(SettingsDefaultFile, AnOverrideRedirectsNewStoresAndCanBeRemoved)
{
    const QString normal = SettingsStore::defaultFilePath();
    EXPECT_TRUE(normal.endsWith(u"/user-settings.json"_s));
    SettingsStore::setDefaultFilePath(u"/tmp/elsewhere.json"_s);
    EXPECT_EQ(SettingsStore().filePath(), u"/tmp/elsewhere.json"_s);
    SettingsStore::setDefaultFilePath(QString());
    EXPECT_EQ(SettingsStore().filePath(), normal);
}
