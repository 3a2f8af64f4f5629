// The picture manager against the fake server: what it asks, where thumbnails land, the cache.

#include "PictureFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"

#include "company/TFrmImageDetail.h"
#include "company/TFrmImageManage.h"
#include "controls/qvPublic.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PictureRules::Owner;

// Tests TFrmImageManage against the fake server set up by PictureTest. It covers the
// GetImageListSP reads the manager sends (DataAction 1 for links, 2 for the thumbnail page, 7 for
// a second page and 3 for a remark write), how thumbnails are sorted into the lists of three
// owners with a group mark in the caption, and when the local cache makes a download unnecessary
// or repeats it. open() sets the document and group fields before Refresh, which performs the
// reads. ScriptedMessageBoxes records message boxes, and ModalAnswer runs a queued function on the
// modal detail viewer.
QStringList captions(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class ImageManageTest : public PictureTest
{
protected:
    // Refresh reads these fields, so they must be set before it. Leaving doc2 and group2 empty
    // means no second-page lookup is made.
    void open(TFrmImageManage &manager, const QString &group, const QString &doc2 = {}, const QString &group2 = {})
    {
        manager.DocID = Doc;
        manager.ImageGroup = group;
        manager.DocID2 = doc2;
        manager.ImgGrp2 = group2;
        manager.Refresh();
    }
    // A fixture member, so it records every box shown during the whole test.
    ScriptedMessageBoxes boxes;
};

TEST_F(ImageManageTest, DocumentWithoutPicturesAsksLinksThenAnEmptyPageAndShowsEmptyLists)
{
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::EnquiryPart));

    const QList<FakeRequest> reads = imageReads();
    // With no pictures, the manager still makes both reads: the links, then a page with a count of
    // 0.
    ASSERT_EQ(reads.size(), 2);
    // FilGrpID carries the group passed to open. The second and third documents and groups go out
    // empty because none were given.
    EXPECT_EQ(reads[0].paramsLines, QStringList({u"DataAction=1"_s, u"DocID="_s + Doc, u"DocID2="_s, u"DocID3="_s,
                                                 u"FilGrpID=07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"FilGrpID2="_s,
                                                 u"FilGrpID3="_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(reads[1].paramsLines,
              QStringList({u"FilGrpID=07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"FilGrpID2="_s, u"FilGrpID3="_s,
                           u"DocEntryCount=0"_s, u"DataAction=2"_s, u"ResultDataset=1"_s}));
    for (int owner = 0; owner < 3; ++owner)
        EXPECT_EQ(manager.ListOf(0, Owner(owner))->count(), 0);
    // No second page was found, so the page tabs stay hidden.
    EXPECT_FALSE(manager.PageTabsVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ImageManageTest, ThumbnailsLandInTheOwnersListWithTheMarkOfTheirGroup)
{
    storePicture(Doc, QString::fromUtf16(PictureGroups::EnquiryPart), 0, u"左前大灯"_s);
    storePicture(Doc, QString::fromUtf16(PictureGroups::PurchasePart), 1, u"包装"_s);
    storePicture(Doc, QString::fromUtf16(PictureGroups::Return), 2, u"退货"_s);
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 7, u"车头"_s);

    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::EnquiryPart));

    // Link numbers are taken in store order. The page read lists them as DocEntry1 to DocEntry4
    // right after the three FilGrpID lines, which is why mid(3, 5) is used.
    const QStringList ids = [this] {
        QStringList links;
        for (const FakePicture &p : pictures->pictures())
            links << p.linkNum;
        return links;
    }();
    const QStringList page1 = imageReads().value(1).paramsLines;
    EXPECT_EQ(page1.mid(3, 5), QStringList({u"DocEntry1="_s + ids[0], u"DocEntry2="_s + ids[1],
                                            u"DocEntry3="_s + ids[2], u"DocEntry4="_s + ids[3], u"DocEntryCount=4"_s}));
    // Enquiry, purchase and return pictures carry a bracketed mark before their text. The vehicle
    // picture has none, and it shares the customer list here.
    EXPECT_EQ(captions(manager.ListOf(0, PictureRules::Customer)), QStringList({u"(询)左前大灯"_s, u"车头"_s}));
    EXPECT_EQ(captions(manager.ListOf(0, PictureRules::Supplier)), QStringList({u"(采)包装"_s}));
    EXPECT_EQ(captions(manager.ListOf(0, PictureRules::Platform)), QStringList({u"(退)退货"_s}));
    // A non-null icon shows that the thumbnail was loaded into the item.
    EXPECT_FALSE(manager.ListOf(0, PictureRules::Customer)->item(0)->icon().isNull());

    // A click shows the remark and the owner word of the list.
    QListWidget *supplier = manager.ListOf(0, PictureRules::Supplier);
    supplier->setCurrentRow(0);
    manager.ShowPictureInfo(supplier);
    // The owner label names the list that was clicked, which here is the supplier list.
    EXPECT_EQ(manager.OwnerLabel()->text(), u"图片所属企业：供应商"_s);
}

TEST_F(ImageManageTest, SecondPageOnlyForAPurchaseLineWhoseEnquiryLineHasPictures)
{
    storePicture(Doc, QString::fromUtf16(PictureGroups::PurchasePart), 1, u"包装"_s);
    {
        TFrmImageManage manager;
        open(manager, QString::fromUtf16(PictureGroups::PurchasePart), Doc2,
             QString::fromUtf16(PictureGroups::EnquiryPart));
        // The enquiry line Doc2 has no pictures yet, so only the two reads happen and no second
        // page is offered.
        EXPECT_EQ(imageReads().size(), 2);
        EXPECT_FALSE(manager.PageTabsVisible());
    }
    // Clears the log, so imageReads counts only the second manager's reads.
    server.clearRequests();
    const FakePicture enquiryPicture =
        storePicture(Doc2, QString::fromUtf16(PictureGroups::EnquiryPart), 0, u"询价图"_s);
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::PurchasePart), Doc2,
         QString::fromUtf16(PictureGroups::EnquiryPart));
    const QList<FakeRequest> reads = imageReads();
    ASSERT_EQ(reads.size(), 3);
    // The second page is read with DataAction 7 by the link of the enquiry picture alone.
    EXPECT_EQ(reads[2].paramsLines, QStringList({u"DocEntry1="_s + enquiryPicture.linkNum, u"DocEntryCount=1"_s,
                                                 u"DataAction=7"_s, u"ResultDataset=1"_s}));
    EXPECT_TRUE(manager.PageTabsVisible());
    // The second page shows no marks.
    EXPECT_EQ(captions(manager.ListOf(1, PictureRules::Customer)), QStringList({u"询价图"_s}));
}

TEST_F(ImageManageTest, EmptyRefreshClearsTheThumbnailsOfTheVisitBefore)
{
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s);
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    ASSERT_EQ(manager.ListOf(0, PictureRules::Supplier)->count(), 1);
    // Answers the next link read with two empty tables, so the following Refresh finds no pictures
    // and must empty the list it filled before.
    server.queueReply(FakeRoute::business(u"GetImageListSP"_s).where(u"DataAction"_s, u"1"_s),
                      FakeReplies::dataSets({FakeReplies::table({{u"FileID"_s, FieldType::Text, 36}}, {}),
                                             FakeReplies::table({{u"FileID"_s, FieldType::Text, 36}}, {})}));
    manager.Refresh();
    EXPECT_EQ(manager.ListOf(0, PictureRules::Supplier)->count(), 0);
}

TEST_F(ImageManageTest, ASecondVisitDownloadsNothing)
{
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 0, u"车头"_s);
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车尾"_s);
    {
        TFrmImageManage manager;
        open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    }
    // The first visit downloads both thumbnails into the cache.
    EXPECT_EQ(downloads(), 2);
    server.clearRequests();
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    // With the log cleared, the second visit finds both files in the cache and fetches none.
    EXPECT_EQ(downloads(), 0);
    // The sum counts both pictures, whichever list each one is in.
    EXPECT_EQ(manager.ListOf(0, PictureRules::Customer)->count() + manager.ListOf(0, PictureRules::Supplier)->count(),
              2);
}

TEST_F(ImageManageTest, AFileIdThatIsNoKeyIsNeverFetchedNorWritten)
{
    const FakePicture p = storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s);
    RemoteRecord reply;
    reply.insert(u"Result"_s, true);
    // The queued page reply gives relative-path FileIDs. The test expects no download, no file
    // written to the cache or the picture folder, and the item still listed.
    reply.insert(u"Dataset0"_s, FakePictures::smallPictureTable({{u"../x"_s, p.group, u"1"_s, u"坏"_s, p.linkNum}}));
    reply.insert(u"Dataset1"_s, FakePictures::largePictureTable(
                                    {{p.linkNum, u"../y"_s, QString(), QVariant(), u"坏"_s, QString(), 0, QString()}}));
    reply.insert(u"ResultCount"_s, RemoteValue(qint64(2)));
    server.queueReply(FakeRoute::business(u"GetImageListSP"_s).where(u"DataAction"_s, u"2"_s), reply);

    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    EXPECT_EQ(downloads(), 0);
    ASSERT_EQ(manager.ListOf(0, PictureRules::Supplier)->count(), 1);
    // Shown with the placeholder instead.
    EXPECT_FALSE(manager.ListOf(0, PictureRules::Supplier)->item(0)->icon().isNull());
    EXPECT_FALSE(QFile::exists(qvPublic::CacheFolder() + u"x"_s));
    EXPECT_FALSE(QFile::exists(folder->filePath(u"x"_s)));
}

TEST_F(ImageManageTest, ACachedFileThatDoesNotDecodeIsFetchedOnceMore)
{
    const FakePicture p = storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s);
    QString path;
    // CacheFilePath returns the path through its out parameter. This is the file the manager
    // checks before downloading.
    qvPublic::CacheFilePath(p.smallId, path);
    {
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(jpeg({100, 100}, Qt::blue).left(40)); // cut off mid-way
    }
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    // The truncated file does not decode, so exactly one Download of the small picture is
    // expected, and afterwards the cached file decodes.
    const QList<FakeRequest> fetched = server.requests(FakeRoute::call(u"Download"_s));
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].text(u"FileID"), p.smallId);
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ImageManageTest, DownloadRefusedWithAnErrorShowsTheServersTextAndAPlaceholder)
{
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s);
    // The Download call fails with this text. The manager is expected to show it exactly as given,
    // tags included, and still list the picture.
    server.queueError(FakeRoute::call(u"Download"_s), u"文件服务<b>暂停</b>"_s);
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    EXPECT_EQ(boxes.texts(), QStringList({u"文件服务<b>暂停</b>"_s}));
    EXPECT_EQ(manager.ListOf(0, PictureRules::Supplier)->count(), 1);
}

TEST_F(ImageManageTest, ViewerOfAnotherCompanysPictureOffersNoRemarkChange)
{
    // Stored under OtherCorp with a remark, so the viewer must show the remark but hide btnModify.
    storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 0, u"车头"_s, OtherCorp, u"客户备注"_s);
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    ModalAnswer answers;
    // Starts true, so the check fails if the queued function never ran.
    bool modifyVisible = true;
    QString remark;
    answers.queue([&](QDialog &dialog) {
        auto &viewer = dynamic_cast<TFrmImageDetail &>(dialog);
        modifyVisible = !viewer.findChild<QPushButton *>(u"btnModify"_s)->isHidden();
        remark = viewer.RemarkText();
        // Closing ends the modal loop, so OpenPictureDetail returns.
        viewer.CloseClicked();
    });
    QListWidget *list = manager.ListOf(0, PictureRules::Customer);
    list->setCurrentRow(0);
    manager.OpenPictureDetail(list);
    EXPECT_EQ(answers.shownCount(), 1);
    EXPECT_FALSE(modifyVisible);
    EXPECT_EQ(remark, u"客户备注"_s);
}

// The remark change: saved only when the server says so; the manager shows what was saved.
TEST_F(ImageManageTest, RemarkChangeFlows)
{
    const FakePicture p = storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s, {}, u"旧备注"_s);
    TFrmImageManage manager;
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    QListWidget *list = manager.ListOf(0, PictureRules::Supplier);
    list->setCurrentRow(0);

    ModalAnswer answers;
    // A refused write keeps the editing and the text; leaving is refused until it is cancelled.
    answers.queue([&](QDialog &dialog) {
        auto &viewer = dynamic_cast<TFrmImageDetail &>(dialog);
        // The shown picture carries the hidden text under the watermark's key.
        EXPECT_FALSE(viewer.ShownPicture().text(u"Tollan"_s).isEmpty());
        // The first click enters editing; the second click, after the text is set, saves.
        viewer.ModifyRemarkClicked();
        viewer.findChild<QPlainTextEdit *>(u"mmoRemark"_s)->setPlainText(u"  新备注  "_s);
        // Queued before the save, so the write is refused.
        server.queueReply(FakeRoute::business(u"GetImageListSP"_s).where(u"DataAction"_s, u"3"_s),
                          FakeReplies::result(false));
        viewer.ModifyRemarkClicked();
        EXPECT_TRUE(viewer.Editing());
        EXPECT_EQ(viewer.RemarkText(), u"  新备注  "_s);
        viewer.CloseClicked();
        // Closing while still editing is refused, and the viewer stays open.
        EXPECT_TRUE(viewer.isVisible());
        viewer.CancelEditClicked();
        EXPECT_EQ(viewer.RemarkText(), u"旧备注"_s);
        viewer.CloseClicked();
    });
    manager.OpenPictureDetail(list);
    // First the refused save is reported, then the refused close.
    EXPECT_EQ(boxes.texts(), QStringList({u"修改备注失败，请稍后重试或者联系Tollan：400-830-6688"_s,
                                          u"您修改的图片备注尚未保存或者取消，不能直接退出！"_s}));
    // After a refused save, the manager's memo shows no remark.
    EXPECT_EQ(manager.RemarkMemo()->toPlainText(), QString());
    EXPECT_EQ(pictures->pictures()[0].remark, u"旧备注"_s);

    // Clears the log, so imageReads holds only the write of the second visit.
    server.clearRequests();
    answers.queue([&](QDialog &dialog) {
        auto &viewer = dynamic_cast<TFrmImageDetail &>(dialog);
        viewer.ModifyRemarkClicked();
        viewer.findChild<QPlainTextEdit *>(u"mmoRemark"_s)->setPlainText(u"  新备注  "_s);
        viewer.ModifyRemarkClicked();
        EXPECT_FALSE(viewer.Editing());
        viewer.CloseClicked();
    });
    manager.OpenPictureDetail(list);
    const QList<FakeRequest> writes = imageReads();
    ASSERT_EQ(writes.size(), 1);
    // The remark goes out trimmed and is addressed by the large picture's id. No dataset is asked
    // back.
    EXPECT_EQ(writes[0].paramsLines,
              QStringList({u"DataAction=3"_s, u"DocEntry="_s + p.largeId, u"Remark=新备注"_s, u"ResultDataset=0"_s}));
    // The manager shows the saved, trimmed text.
    EXPECT_EQ(manager.RemarkMemo()->toPlainText(), u"新备注"_s);
    EXPECT_EQ(pictures->pictures()[0].remark, u"新备注"_s);
}

TEST(ImageDetailRules, HiddenTextHasNoLeadingZerosAndTheWatermarkIsCentredOnce)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
    // Single-digit date and time parts print without leading zeros, and the milliseconds print as
    // given (45 stays 45).
    EXPECT_EQ(TFrmImageDetail::HiddenText(when), u"Tollan 2024-3-5 7:8:9.45"_s);
    QImage plain(300, 200, QImage::Format_RGB32);
    plain.fill(Qt::black);
    const QImage marked = TFrmImageDetail::Watermarked(plain, when);
    EXPECT_EQ(marked.text(u"Tollan"_s), u"Tollan 2024-3-5 7:8:9.45"_s);
    // The corner pixel is unchanged, so the mark is not drawn over the whole image.
    EXPECT_EQ(marked.pixel(0, 0), plain.pixel(0, 0));
    bool changedNearCentre = false;
    // Scans row 100 from x 100 to 199 of the 300 by 200 image, around its centre at (150, 100).
    for (int x = 100; x < 200 && !changedNearCentre; ++x)
        changedNearCentre = marked.pixel(x, 100) != plain.pixel(x, 100);
    EXPECT_TRUE(changedNearCentre);
}

TEST_F(ImageManageTest, APictureReplyWithoutLargePicturesLeavesTheListsAsTheyAre)
{
    const FakePicture p =
        storePicture(Doc, QString::fromUtf16(PictureGroups::Vehicle), 1, u"车头"_s, QString(), u"左侧划痕"_s);
    TFrmImageManage manager;
    // The window is shown at a fixed size so the item rectangles are real and the mouse clicks
    // below reach the item.
    manager.resize(900, 560);
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    open(manager, QString::fromUtf16(PictureGroups::Vehicle));
    QListWidget *supplier = manager.ListOf(0, PictureRules::Supplier);
    ASSERT_EQ(captions(supplier), QStringList{u"车头"_s});

    const FakeRoute pictureRows = FakeRoute::business(u"GetImageListSP"_s).where(u"DataAction"_s, u"2"_s);
    // Builds a page reply holding only Dataset0, with the given ResultCount and an optional
    // thumbnail row.
    const auto thumbnails = [&p](qint64 resultCount, bool withRow) {
        RemoteRecord reply;
        reply.insert(u"Result"_s, true);
        QList<QVariantList> rows;
        if (withRow)
            rows << QVariantList{p.smallId, p.group, u"1"_s, u"车头"_s, p.linkNum};
        reply.insert(u"Dataset0"_s, FakePictures::smallPictureTable(rows));
        reply.insert(u"ResultCount"_s, RemoteValue(resultCount));
        return RemoteValue(reply);
    };
    // "ResultCount" 1 with thumbnail rows, then with none: the list keeps its picture, which still
    // shows its remark when clicked.
    for (const bool withRow : {true, false}) {
        SCOPED_TRACE(withRow);
        server.queueReply(pictureRows, thumbnails(1, withRow));
        QTest::mouseClick(manager.findChild<QPushButton *>(u"btnRefresh"_s), Qt::LeftButton);
        EXPECT_TRUE(boxes.shown().isEmpty());
        ASSERT_EQ(captions(supplier), QStringList{u"车头"_s});
        // Cleared first, so the check proves that the click refilled the memo.
        manager.RemarkMemo()->clear();
        QTest::mouseClick(supplier->viewport(), Qt::LeftButton, Qt::NoModifier,
                          supplier->visualItemRect(supplier->item(0)).center());
        EXPECT_EQ(manager.RemarkMemo()->toPlainText(), u"左侧划痕"_s);
    }

    // A full answer without pictures: the document has none any more, and the list says so.
    RemoteRecord none = thumbnails(2, false).toRecord();
    // A second, empty table with ResultCount 2 means the document has no pictures, so the list
    // must be emptied.
    none.insert(u"Dataset1"_s, FakeReplies::table({{u"LinkNum"_s, FieldType::Text, 36}}, {}));
    server.queueReply(pictureRows, RemoteValue(none));
    QTest::mouseClick(manager.findChild<QPushButton *>(u"btnRefresh"_s), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(supplier->count(), 0);
}

} // namespace
