/*
 * Checks two start-up steps. uConst::InitFolders roots the program's fixed folders under a given
 * path, creates the missing ones, leaves existing content alone and goes on past a folder it
 * cannot make. uConst::InitNumberFormatting makes the process locale print numbers without
 * grouping, whatever default locale was set before it.
 */
#include "core/uConst.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProgramFolders, MissingFoldersAreCreatedAndExistingOnesLeftAlone)
{
    QTemporaryDir dir;
    // A nested folder with a file in it stands for an existing cache, which InitFolders must find
    // already there and leave as it was.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"Cache/A/B"_s));
    QFile kept(dir.filePath(u"Cache/A/B/picture.jpg"_s));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("jpeg");
    kept.close();

    uConst::InitFolders(dir.path());

    // AppPath uses forward slashes and ends in a slash, so each folder below is AppPath, then its
    // name, then a slash.
    EXPECT_EQ(uConst::AppPath, QDir::fromNativeSeparators(dir.path()) + u'/');
    const QList<QPair<QString, QString>> folders = {
        {uConst::BinPath, u"Bin"_s},     {uConst::DataPath, u"Data"_s},     {uConst::TempPath, u"Temp"_s},
        {uConst::CachePath, u"Cache"_s}, {uConst::UpdatePath, u"Update"_s}, {uConst::UserPath, u"User"_s},
    };
    for (const auto &[path, name] : folders) {
        EXPECT_EQ(path, uConst::AppPath + name + u'/');
        EXPECT_TRUE(QDir(path).exists()) << name.toStdString();
    }
    QFile reread(dir.filePath(u"Cache/A/B/picture.jpg"_s));
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("jpeg"));
}

TEST(ProgramFolders, AFolderThatCannotBeCreatedIsNotReported)
{
    QTemporaryDir dir;
    // A file where the folder should be: creating it fails, and start-up goes on.
    QFile blocker(dir.filePath(u"Temp"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_NO_THROW(uConst::InitFolders(dir.path()));
    // Only Temp is blocked by the file: User is still created, so one failed folder does not stop
    // the rest.
    EXPECT_FALSE(QDir(uConst::TempPath).exists());
    EXPECT_TRUE(QDir(uConst::UserPath).exists());
}

TEST(NumberFormatting, NoGroupingAndNoCurrencySignWhateverTheUserLocale)
{
    // The default locale is shared by the whole process, so it is saved here and put back after
    // the loop.
    const QLocale before;
    for (const QLocale &userLocale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::Chinese, QLocale::China)}) {
        QLocale::setDefault(userLocale);
        uConst::InitNumberFormatting();
        // A default-constructed QLocale takes whatever default InitNumberFormatting left, which is
        // the locale the program formats with.
        const QLocale process;
        EXPECT_EQ(process.toString(12345.5, 'f', 1), u"12345.5"_s) << userLocale.name().toStdString();
        EXPECT_EQ(process.toString(1234567), u"1234567"_s);
        EXPECT_EQ(process.toString(12345.5), u"12345.5"_s);
    }
    QLocale::setDefault(before);
}
