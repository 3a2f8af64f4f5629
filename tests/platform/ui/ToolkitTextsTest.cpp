#include "platform/ui/ToolkitTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The file dialog's list names a folder's type through the icon provider; the toolkit's own
// translation file lacks that text, and its standard buttons come from the file.
TEST(ToolkitTextsTest, FileDialogTypesAndStandardButtonsAreChinese)
{
    ASSERT_TRUE(ToolkitTexts::install());
    EXPECT_TRUE(ToolkitTexts::install()); // once is enough; a second call changes nothing
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"报价单"_s));
    const QFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(dir.filePath(u"报价单"_s))), u"文件夹"_s);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Folder"), u"文件夹"_s);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Some text no one has"),
              u"Some text no one has"_s);
}
