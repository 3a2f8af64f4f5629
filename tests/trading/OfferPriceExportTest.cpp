// Export of the current enquiry's lines to a spreadsheet file.

#include "OfferPriceFixture.h"
#include "XlsxReader.h"
#include "support/ScriptedFileDialogs.h"

#include "platform/memtable/MemTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

class OfferPriceExportTest : public OfferPriceTest
{
protected:
    // Every save dialog answers with chosen and counts the call, so a test can see whether the
    // chooser was reached at all.
    void SetUp() override
    {
        OfferPriceTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        fileDialogs.answerEvery([this](const FileDialogRequest &) {
            ++chooserCalls;
            return chosen;
        });
    }

    ScriptedFileDialogs fileDialogs;
    QTemporaryDir folder;
    // Empty until a test sets it; the extension is added by the screen when the name lacks one.
    QString chosen;
    int chooserCalls = 0;
};

TEST_F(OfferPriceExportTest, WritesOneRowPerLineOfTheCurrentEnquiryUnderTheHeaderRows)
{
    TFrmOfferPrice &f = openAndLoad();
    // Given without an extension; the file is read back at chosen + ".xlsx".
    chosen = folder.filePath(u"朗逸询价"_s);
    boxes.queueAnswer(QMessageBox::Yes);
    f.ExportCommand();

    // Expected boxes: the confirmation and the completion message; on failure the joined texts
    // show what appeared instead.
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join(u'|').toStdString();
    const MessageBoxRequest &ask = boxes.shown()[0];
    EXPECT_EQ(ask.caption, u"信息"_s);
    EXPECT_EQ(ask.text, u"您确认要将当前车型所有配件记录导出到Excel吗？"_s);
    EXPECT_EQ(ask.icon, QMessageBox::Warning);
    EXPECT_EQ(ask.defaultButton, QMessageBox::No);
    EXPECT_EQ(boxes.shown()[1].caption, u"系统提示"_s);
    EXPECT_EQ(boxes.shown()[1].text, u"数据导出完毕！"_s);
    // Asked once, in the current folder; the overwrite question is the screen's, on the name written.
    ASSERT_EQ(fileDialogs.asked().size(), 1);
    EXPECT_EQ(fileDialogs.asked()[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(fileDialogs.asked()[0].startPath, QDir::currentPath());
    EXPECT_EQ(fileDialogs.asked()[0].filter, u"Excel 工作簿 (*.xlsx)"_s);
    EXPECT_EQ(fileDialogs.asked()[0].overwrite, FileDialogRequest::Overwrite::CallerAsks);

    QString error;
    const QList<QStringList> rows = XlsxReader::firstSheet(chosen + u".xlsx"_s, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(rows, (QList<QStringList>{
                        {u"车型名称:大众朗逸 2019款 1.5L"_s},
                        {u"车架号(VIN):LSVNV2182K2123456"_s},
                        {},
                        {u"序号"_s, u"配件编码"_s, u"配件名称"_s},
                        {u"1"_s, u"    "_s, u"前保险杠皮"_s},
                        {u"2"_s, u"    "_s, u"左前大灯总成"_s},
                    }));

    // The other enquiry, under a name that already ends with the extension.
    boxes.clear();
    // Record 3 belongs to the other enquiry; the uppercase .XLSX name is kept as given, with no
    // second extension added.
    f.pending()->kbmtblQVPart->setRecNo(3);
    ASSERT_TRUE(f.ExportToExcel(folder.filePath(u"凯美瑞.XLSX"_s)));
    const QList<QStringList> other = XlsxReader::firstSheet(folder.filePath(u"凯美瑞.XLSX"_s), &error);
    // Four header rows plus the single line of that enquiry.
    ASSERT_EQ(other.size(), 5) << error.toStdString();
    EXPECT_EQ(other[0], QStringList{u"车型名称:丰田凯美瑞 2018款 2.5G"_s});
    EXPECT_EQ(other[4], (QStringList{u"1"_s, u"    "_s, u"机油滤清器"_s}));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"凯美瑞.XLSX.xlsx"_s)));
}

TEST_F(OfferPriceExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    TFrmOfferPrice &f = openAndLoad();
    const QString target = folder.filePath(u"报价.xlsx"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    boxes.queueAnswer(QMessageBox::No);
    // Answering No returns false and leaves the earlier bytes untouched.
    EXPECT_FALSE(f.ExportToExcel(target));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"询问"_s);
    EXPECT_EQ(boxes.shown()[0].text, u"该文件已经存在，要覆盖吗？"_s);
    EXPECT_EQ(boxes.shown()[0].icon, QMessageBox::Question);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier export"));
    kept.close();

    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    // A name without extension still reaches the same existing file, so the overwrite question
    // comes again; with Yes the file is replaced by six rows.
    EXPECT_TRUE(f.ExportToExcel(folder.filePath(u"报价"_s)));
    EXPECT_EQ(boxes.texts(), (QStringList{u"该文件已经存在，要覆盖吗？"_s, u"数据导出完毕！"_s}));
    EXPECT_EQ(XlsxReader::firstSheet(target).size(), 6);
}

// An empty list stops before the chooser, and so does answering No; an unwritable folder gives a
// box starting with the error text and leaves no file, hidden temporary ones included.
TEST_F(OfferPriceExportTest, NothingIsWrittenOrClaimedWithoutLinesOrAPlaceToWrite)
{
    Served empty = threeLines();
    empty.lines.clear();
    serve(empty);
    TFrmOfferPrice &f = openAndLoad();
    f.ExportCommand();
    EXPECT_EQ(boxes.texts(), (QStringList{u"没有数据可以导出！"_s}));
    EXPECT_EQ(chooserCalls, 0);

    serve(threeLines());
    f.Refresh();
    boxes.clear();
    boxes.queueAnswer(QMessageBox::No);
    f.ExportCommand();
    EXPECT_EQ(chooserCalls, 0) << "the user said no";

    boxes.clear();
    chosen = folder.filePath(u"missing/报价.xlsx"_s);
    boxes.queueAnswer(QMessageBox::Yes);
    f.ExportCommand();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(u"无法调用Excel！"_s)) << boxes.shown()[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no partial file left";
}

} // namespace
