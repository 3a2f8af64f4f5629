/*
 * Checks the package helpers of qvPublic, each test working against its own TempProgramFolder so
 * cache paths can be compared under that folder. Cache keys must be upper-case 36-character GUIDs:
 * the file then goes to Cache/<first char>/<second char>/<key>, and anything else yields no path
 * and no folder. The other tests cover mapping order-state GUIDs to display names, loading a named
 * dataset from a remote reply into a MemTable, replacing the mail beep with a callback, and
 * loading the built-in PNG and GIF pictures, where an index out of range leaves the target as it
 * was.
 */
#include "controls/qvPublic.h"
#include "controls/BuiltInPictures.h"
#include "controls/PngSpeedButton.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PackageHelpers, CacheFilePathSplitsByTheKeysFirstTwoCharacters)
{
    TempProgramFolder folder;
    const QString key = u"AB3C1F4B-7A52-4E0D-9B3A-2F6C8D1E5A70"_s;
    QString path;
    // The file does not exist yet, so the call returns false. It still fills the path and creates
    // the folders: the key starting "AB" goes to Cache/A/B/<key>.
    EXPECT_FALSE(qvPublic::CacheFilePath(key, path));
    EXPECT_EQ(path, folder.filePath(u"Cache/A/B/"_s + key));
    EXPECT_TRUE(QDir(folder.filePath(u"Cache/A/B"_s)).exists());

    EXPECT_FALSE(qvPublic::CacheFilePath(key, path)); // folder there, file not yet
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    // The result turns true only once a file exists at that path.
    EXPECT_TRUE(qvPublic::CacheFilePath(key, path));
}

TEST(PackageHelpers, CacheKeysThatAreNotGuidsNeverBecomePaths)
{
    TempProgramFolder folder;
    // Relative and absolute paths, backslashes, braces, a slash inside the GUID and the empty
    // string are all refused. The path comes back cleared, and the Cache folder stays empty.
    for (const QString &key :
         {u"../x"_s, u"..\\..\\etc\\passwd"_s, u"/tmp/AB3C1F4B-7A52-4E0D-9B3A-2F6C8D1E"_s,
          u"{AB3C1F4B-7A52-4E0D-9B3A-2F6C8D1E5A70}"_s, u"AB3C1F4B/7A52-4E0D-9B3A-2F6C8D1E5A70"_s, QString()}) {
        QString path = u"left over"_s;
        EXPECT_FALSE(qvPublic::CacheFilePath(key, path)) << key.toStdString();
        EXPECT_TRUE(path.isEmpty());
    }
    EXPECT_TRUE(QDir(folder.filePath(u"Cache"_s)).isEmpty());
}

TEST(PackageHelpers, OrderStateNames)
{
    // Only the exact upper-case GUIDs match: the lower-case form of a known one and the empty
    // string both get the fallback name.
    const QList<std::pair<QString, QString>> cases = {
        {u"F107ACEB-1DDB-44C1-A99E-CF04C7E07B5E"_s, u"已作废"_s},
        {u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64"_s, u"已报价/确认"_s},
        {u"1E86CAA0-41E5-409A-9206-FD3F43D61B36"_s, u"已收货"_s},
        {u"1e86caa0-41e5-409a-9206-fd3f43d61b36"_s, u"未知"_s},
        {QString(), u"未知"_s},
    };
    for (const auto &[state, name] : cases)
        EXPECT_EQ(qvPublic::OrderStateName(state), name) << state.toStdString();
}

TEST(PackageHelpers, LoadMemTableFromRecordTakesTheNamedTable)
{
    RemoteDataSetBuilder contacts(
        {RemoteField{u"UserGUID"_s, FieldType::Text, 36}, RemoteField{u"Name"_s, FieldType::Text, 20}});
    contacts.appendRow({u"U1"_s, u"王强"_s});
    contacts.appendRow({u"U2"_s, u"赵敏"_s});
    RemoteRecord record;
    record.insert(u"Result"_s, true);
    record.insert(u"Dataset1"_s, contacts.finish());
    const RemoteValue reply(record);

    MemTable table;
    // The dataset is found by its key in the reply record, and after loading the first record is
    // current.
    ASSERT_TRUE(qvPublic::LoadMemTableFromRecord(reply, table, u"Dataset1"_s));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.asString(u"Name"), u"王强"_s);

    // An absent key returns false and leaves the table empty with its controls enabled again.
    EXPECT_FALSE(qvPublic::LoadMemTableFromRecord(reply, table, u"Dataset0"_s));
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_FALSE(table.controlsDisabled());
}

TEST(PackageHelpers, MailBeepCanBeRecorded)
{
    int played = 0;
    // The callback replaces the sound for one PlayMailBeep, and an empty function is set back
    // afterwards.
    qvPublic::SetMailBeepPlayer([&] { ++played; });
    qvPublic::PlayMailBeep();
    qvPublic::SetMailBeepPlayer({});
    EXPECT_EQ(played, 1);
}

TEST(PackageHelpers, SaveToCacheWritesWholeFilesOnly)
{
    TempProgramFolder folder;
    const QString key = u"9A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36"_s;
    QString path;
    // Key "9A…" is saved as Cache/9/A/<key>, and the full path comes back through the pointer.
    ASSERT_TRUE(qvPublic::SaveToCache(key, QByteArray("PNGDATA"), &path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("PNGDATA"));
    // Only the finished file sits in the folder: no temporary left behind.
    EXPECT_EQ(QDir(folder.filePath(u"Cache/9/A"_s)).entryList(QDir::Files), QStringList{key});
    EXPECT_FALSE(qvPublic::SaveToCache(u"../evil"_s, QByteArray("x")));
}

TEST(PackageHelpers, BuiltInPicturesHaveTheirSizesAndOutOfRangeChangesNothing)
{
    const QList<int> sizes = {16, 16, 16, 16, 16, 16, 40, 42, 34};
    for (int i = 0; i < sizes.size(); ++i) {
        const QImage image = qvPublic::BuiltInPng(i);
        EXPECT_EQ(image.size(), QSize(sizes[i], sizes[i])) << i;
        // The centre and (3,3) cannot both be fully transparent, so no picture is blank.
        EXPECT_NE(image.pixelColor(sizes[i] / 2, sizes[i] / 2).alpha() + image.pixelColor(3, 3).alpha(), 0) << i;
    }
    PngSpeedButton button;
    qvPublic::LoadPngFromHex(&button, 2);
    EXPECT_EQ(button.PngImage(), qvPublic::BuiltInPng(2));
    // Indexes 9 and -1 lie outside the nine pictures and leave picture 2 in place.
    qvPublic::LoadPngFromHex(&button, 9);
    qvPublic::LoadPngFromHex(&button, -1);
    EXPECT_EQ(button.PngImage(), qvPublic::BuiltInPng(2));

    QList<QImage> frames;
    // GIF 0 has at least 10 frames of 20x20, and its first two frames differ; GIFs 1 and 2 have
    // 26x26 frames.
    qvPublic::LoadGifFromHex(frames, 0);
    ASSERT_GE(frames.size(), 10);
    EXPECT_EQ(frames.first().size(), QSize(20, 20));
    EXPECT_NE(frames[0], frames[1]);
    qvPublic::LoadGifFromHex(frames, 1);
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first().size(), QSize(26, 26));
    qvPublic::LoadGifFromHex(frames, 2);
    EXPECT_EQ(frames.first().size(), QSize(26, 26));
}
