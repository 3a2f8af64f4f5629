// The picture viewer's size and zoom for a picture, saving it, and the member card's rows.

#include "ChatFixture.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/qvPublic.h"
#include "messaging/TfrmQvShowPIC.h"
#include "messaging/TfrmShowUserInfo.h"
#include "messaging/qvChatBase.h"
#include "platform/ui/ServerText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

TEST(PictureViewerRulesTest, SizeAndZoomForAPicture)
{
    // The expectations below show the viewer as the picture plus 30 by 56 pixels of frame, at
    // least 500 by 360 and at most 1280 by 800 in this 1600 by 1000 work area, with each side
    // bounded separately.
    const QRect work(0, 0, 1600, 1000);
    struct Case
    {
        const char *name;
        QSize picture;
        QSize viewer;
    };
    const Case cases[] = {
        {"small: the minimum", {100, 80}, {500, 360}},
        {"medium", {700, 500}, {730, 556}},
        {"larger than the work area", {3000, 2000}, {1280, 800}},
        {"wide only", {2000, 300}, {1280, 360}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureViewerRules::ViewerSize(c.picture, work), c.viewer);
    }
    using PictureViewerRules::Zoom;
    // A 100 by 80 picture fits inside a 498 by 298 view and stays at actual size. A 3000 by 2000
    // picture overflows both sides and is fitted. A 2000 by 300 picture overflows only its width
    // and leaves the zoom as it was.
    EXPECT_EQ(PictureViewerRules::ZoomFor({100, 80}, {498, 298}), Zoom::Actual);
    EXPECT_EQ(PictureViewerRules::ZoomFor({3000, 2000}, {1278, 738}), Zoom::Fit);
    EXPECT_EQ(PictureViewerRules::ZoomFor({2000, 300}, {1278, 356}), Zoom::Unchanged);

    const QDateTime now(QDate(2026, 3, 5), QTime(14, 7, 9));
    // An empty or blank name falls back to the time as yyMMddhhmmss with ".jpg". For example,
    // 14:07:09 on 2026-03-05 gives "260305140709.jpg". A full path keeps only its file name.
    EXPECT_EQ(PictureViewerRules::SaveName(QString(), now), u"260305140709.jpg"_s);
    EXPECT_EQ(PictureViewerRules::SaveName(u"  "_s, now), u"260305140709.jpg"_s);
    EXPECT_EQ(PictureViewerRules::SaveName(u"C:\\pics\\车.png"_s, now), u"车.png"_s);
}

TEST(PictureViewerTest, ShowsOneViewerAndSavesThePictureWithItsExtension)
{
    ScriptedMessageBoxes boxes;
    QWidget owner;
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    TfrmQvShowPIC *viewer = TfrmQvShowPIC::Instance(&owner);
    // A 100 by 80 picture returns 0, gets the minimum size from the rules above, and opens at zoom
    // 1.0.
    EXPECT_EQ(viewer->ShowPic(picture, QString()), 0);
    EXPECT_EQ(viewer->size(), QSize(500, 360));
    EXPECT_DOUBLE_EQ(viewer->Zoomfactor(), 1.0);
    EXPECT_TRUE(viewer->isVisible());
    // While the viewer is open, Instance hands back the same window instead of making a second
    // one.
    EXPECT_EQ(TfrmQvShowPIC::Instance(&owner), viewer);

    // Left click zooms in, right click out, each within its bound however often clicked.
    QWidget *view = viewer->imgEnhance->viewport();
    // Each left click multiplies the zoom by 1.25 and each right click by 0.8.
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer->Zoomfactor(), 1.25);
    for (int i = 0; i < 200; ++i)
        QTest::mouseClick(view, Qt::LeftButton);
    // The zoom ends within one step below MaxZoom, so a step that would pass the bound does not
    // reach it exactly.
    EXPECT_LE(viewer->Zoomfactor(), PictureViewerRules::MaxZoom);
    EXPECT_GT(viewer->Zoomfactor(), PictureViewerRules::MaxZoom / 1.25);
    for (int i = 0; i < 400; ++i)
        QTest::mouseClick(view, Qt::RightButton);
    EXPECT_GE(viewer->Zoomfactor(), PictureViewerRules::MinZoom);
    EXPECT_LT(viewer->Zoomfactor(), PictureViewerRules::MinZoom / 0.8);

    QTemporaryDir dir;
    QString filter;
    {
        // The scripted dialogs answer only inside this block and are gone before the checks below.
        ScriptedFileDialogs fileDialogs;
        // The answer has no extension, and the viewer adds ".jpg", which is the file read back
        // below.
        fileDialogs.queueAnswer(dir.filePath(u"拍照"_s));
        viewer->btnSave->click();
        filter = fileDialogs.asked().value(0).filter;
    }
    EXPECT_EQ(filter, u"图片格式 (*.jpg)"_s);
    const QImage written(dir.filePath(u"拍照.jpg"_s));
    EXPECT_EQ(written.size(), QSize(100, 80));
    // No message box means the save reported no error.
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Closed, it is gone; the next picture makes a new viewer.
    viewer->btnClose->click();
    // Closing deletes the viewer later, so deferred deletions are run here before the viewer is
    // expected gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfrmQvShowPIC::Current(), nullptr);
    EXPECT_NE(TfrmQvShowPIC::Instance(&owner), nullptr);
    // Removes the viewer made above so it does not outlive the test.
    delete TfrmQvShowPIC::Current();
}

TEST(PictureViewerTest, ADoubleClickInAMessageViewShowsTheWholePicture)
{
    const QString key = u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s;
    QTemporaryDir cache;
    qvPublic::SetCacheFolder(cache.path() + u'/');
    QImage full(600, 400, QImage::Format_RGB32);
    full.fill(QColor(10, 120, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    full.save(&buffer, "PNG");
    // The downloader serves the full PNG bytes but reports success only for the picture's key.
    qvChatBase::SetDownloader([&](const QString &asked, RemoteValue &reply) {
        RemoteRecord r;
        r.insert(u"Result"_s, RemoteValue(asked == key));
        r.insert(u"FileStream"_s, RemoteValue(png));
        reply = RemoteValue(r);
        return asked == key;
    });
    TMessageEditor view;
    view.resize(400, 300);
    view.Onpicturedoubleclick = [&view](const QImage &shown) { TfrmQvShowPIC::ShowFromView(&view, shown); };
    // The view holds only a 60 by 40 thumbnail, tied to the key.
    qvChatBase::AddPictureLine(&view, key, full.scaled(60, 40), QSize(60, 40), qvChatBase::ParaRecvContent);
    view.show();
    QTextCursor at(view.document());
    at.movePosition(QTextCursor::End);
    // Thirty pixels left of the end of the text lands inside the 60-pixel-wide thumbnail, which is
    // the last thing in the document.
    const QPoint point = view.cursorRect(at).center() - QPoint(30, 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    // The downloader is cleared because its lambda refers to locals of this test.
    qvChatBase::SetDownloader({});
    TfrmQvShowPIC *viewer = TfrmQvShowPIC::Current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(view.Lastpicturename(), key);
    // The viewer shows the downloaded 600 by 400 picture, not the thumbnail.
    EXPECT_EQ(viewer->Picturesize(), QSize(600, 400));
    delete viewer;
}

TEST_F(ChatFixture, TheMemberCardShowsTheMembersDetails)
{
    struct Case
    {
        const char *name;
        QString docNum;
        QString account;
        QString address = u"广州市天河区"_s;
    };
    const QString longAddress = QString(u"广州市天河区"_s).repeated(20000);
    const Case cases[] = {
        {"a company", u"8602012026"_s, u"8602012026"_s},
        {"the platform", u"7359284613"_s, u"Tollan在线汽配平台"_s},
        {"an address of a megabyte", u"8602012026"_s, u"8602012026"_s, longAddress},
    };
    Trztabsheet *page = open(ConversationReply(), 2);
    ASSERT_NE(page, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case scripts one row for the lookup before the card is asked for.
        answer(u"VLK_GetUserInfo"_s,
               replyWith({textTable(
                   {u"DocNum"_s, u"showname"_s, u"Mobile1"_s, u"Telephone"_s, u"Name"_s, u"Address"_s},
                   {{c.docNum, u"王芳"_s, u"13900001111"_s, u"020-1234"_s, u"广州宏达汽配有限公司"_s, c.address}})}));
        page->Showmembercard(u"U-WANG"_s);
        EXPECT_EQ(last(u"VLK_GetUserInfo"_s).lines, (QStringList{u"MyUserGuid=U-WANG"_s, u"ResultDataset=1"_s}));
        TfrmShowUserInfo *card = TfrmShowUserInfo::Current();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->lbl1->text(), u"王芳"_s);
        // A company's DocNum is shown as it is, while the platform's number is shown as its name.
        EXPECT_EQ(card->dblb1->text(), c.account);
        EXPECT_EQ(card->dblb2->text(), QString());
        EXPECT_EQ(card->dblb3->text(), u"王芳"_s);
        EXPECT_EQ(card->dblb4->text(), u"13900001111"_s); // 电话: Mobile1
        EXPECT_EQ(card->dblb5->text(), u"020-1234"_s);    // 传真: Telephone
        EXPECT_EQ(card->dblb6->text(), u"广州宏达汽配有限公司"_s);
        // A long text is cut where a person stops reading.
        const QString shown = card->dblb7->text();
        // The shown text begins like the address, is the whole address only when it has at most
        // LabelChars characters, and is never more than one character longer than that.
        EXPECT_TRUE(c.address.startsWith(shown.left(100)));
        EXPECT_EQ(shown == c.address, c.address.size() <= ServerText::LabelChars);
        EXPECT_LE(shown.size(), ServerText::LabelChars + 1);
    }
    // A leading space does not change the account text.
    EXPECT_EQ(TfrmShowUserInfo::AccountText(u"7359284613"_s), TfrmShowUserInfo::AccountText(u" 7359284613"_s));
    // Closes the card so no card stays open after the test.
    delete TfrmShowUserInfo::Current();
}
