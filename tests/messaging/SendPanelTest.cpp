// The send panel: what is sent for texts and pictures, what the view shows, uploads and leaving.

#include "ChatFixture.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/TQvSpeedButton.h"
#include "controls/qvPublic.h"
#include "messaging/TfrmQvShowPIC.h"
#include "messaging/qvChatBase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Encodes a single-colour image of the given size as JPEG bytes in memory. The QBuffer writes
// straight into the returned array, so tests can serve, cache or paste pictures without temporary
// files.
QByteArray jpegOf(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The style indices and texts of the view's paragraphs, and its pictures' shown sizes.
struct ViewContent
{
    QStringList lines;
    QList<int> paraStyles;
    // The shown sizes of every image in the view, across all paragraphs and in document order; one
    // paragraph may hold several.
    QList<QSize> pictures;
};

// Reads back what the chat view shows, block by block, so tests check paragraphs, their chat style
// and picture sizes rather than HTML.
ViewContent contentOf(QTextEdit *view)
{
    ViewContent c;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // An empty paragraph counts only when the chat code styled it. Unstyled empty blocks, such
        // as the one every empty document has, are left out so the line counts match the messages.
        if (block.text().isEmpty() && !block.blockFormat().hasProperty(qvChatBase::StyleProperty))
            continue;
        c.lines << block.text();
        // A block without the style property yields 0 from intProperty.
        c.paraStyles << block.blockFormat().intProperty(qvChatBase::StyleProperty);
        // Each image is its own fragment, so scanning fragments finds every picture in the block,
        // including one that sits next to text.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                // The image format's width and height are the size the view draws, not the
                // picture's own pixels. int() drops any fraction, so 189.6 becomes 189.
                c.pictures << QSize(int(f.width()), int(f.height()));
            }
    }
    return c;
}

class SendPanelTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        ASSERT_TRUE(cache.isValid());
        qvPublic::SetCacheFolder(cache.path() + u'/');
        // The downloader records each key it is asked for and always answers Result true. A key
        // not in served gets an empty FileStream, which is how a picture that cannot be downloaded
        // is produced.
        qvChatBase::SetDownloader([this](const QString &key, RemoteValue &reply) {
            downloads << key;
            RemoteRecord r;
            r.insert(u"Result"_s, RemoteValue(true));
            r.insert(u"FileStream"_s, RemoteValue(served.value(key)));
            reply = RemoteValue(r);
            return true;
        });
        page = open(ConversationReply(), 2);
        ASSERT_NE(page, nullptr);
        panel = page->ChartPanel;
        RemoteRecord ok;
        ok.insert(u"Result"_s, RemoteValue(true));
        // Every message send is accepted by default; tests change this through results or answers.
        answer(u"VLK_SendMsg"_s, RemoteValue(ok));
        // Upload hook: it checks that this page's panel is the sender and that the request is
        // threaded, then records what was uploaded.
        control->Onupdatefile = [this](Tchartpanel *sender, TOpenData &info, const QString &kind, const QString &title,
                                       const QString &file, const QString &content, RemoteValue &reply) {
            EXPECT_EQ(sender, panel);
            EXPECT_TRUE(info.IsThread);
            // Only the first three characters of the file name are kept, because the rest varies.
            // The recorded list is kind, title, that prefix and content.
            uploads << QStringList{kind, title, QFileInfo(file).fileName().left(3), content};
            // -1 marks a file that could not be opened, so the check that uploadedBytes is above
            // zero catches a missing temporary file.
            uploadedBytes = QFile(file).open(QIODevice::ReadOnly) ? QFile(file).size() : -1;
            if (QFile f(file); f.open(QIODevice::ReadOnly))
                uploadedData = f.readAll();
            RemoteRecord r;
            // The upload is accepted exactly when uploadKey holds a value. Resetting uploadKey
            // makes the reply refuse the upload and give an empty FileID.
            r.insert(u"Result"_s, RemoteValue(uploadKey.has_value()));
            r.insert(u"FileID"_s, RemoteValue(uploadKey.value_or(QString())));
            reply = RemoteValue(r);
            info.Result = true;
        };
        // Cleared last, so requests raised while the page opened do not show up in sentLines or
        // businesses.
        calls.clear();
    }
    void TearDown() override
    {
        qvChatBase::SetDownloader({});
        ChatFixture::TearDown();
    }
    // Picks out the index-th VLK_SendMsg among all raised calls.
    QStringList sentLines(int index) const
    {
        QList<RaisedCall> sends;
        for (const RaisedCall &c : calls)
            if (c.business == u"VLK_SendMsg"_s)
                sends << c;
        // QList::value gives an empty list when there are fewer sends, instead of reading out of
        // range. In a send, index 4 is Content, 5 is Picguid, 6 is GTfileguid and 7 is GTfileName.
        return sends.value(index).lines;
    }

    QTemporaryDir cache;
    // The picture bytes the downloader hands out, by key.
    QMap<QString, QByteArray> served;
    QStringList downloads;
    QList<QStringList> uploads;
    qint64 uploadedBytes = 0;
    QByteArray uploadedData;
    // The key the upload hook returns; reset it to make uploads fail.
    std::optional<QString> uploadKey = u"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;
    // Tests that close the page set page to nullptr and reopen it on the next round of their loop.
    Trztabsheet *page = nullptr;
    Tchartpanel *panel = nullptr;
};

// A picture with detail in it (a plain fill would survive any scaling).
QImage detailedPicture(QSize size)
{
    // Each pixel's colour comes from its coordinates. For example, pixel (10, 3) is qRgb(70, 15,
    // 27), since 10 xor 3 is 9 and 9 × 3 is 27. Scaling or re-encoding changes such pixels, unlike
    // a flat fill.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
    return image;
}

// Clicks the first picture of a view, as the user does before "保存图片".
bool clickFirstPicture(TMessageEditor *view)
{
    QTextDocument *doc = view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                QTextCursor cursor(doc);
                cursor.setPosition(it.fragment().position());
                const QRect at = view->cursorRect(cursor);
                // Clicks four pixels right of the cursor's left edge, at mid-height, which lands
                // inside the picture that starts at that position.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(at.x() + 4, at.center().y()));
                // The click counts only if the view then reports a picture name. With no picture
                // in the document, the function returns false.
                return !view->Lastpicturename().isEmpty();
            }
    return false;
}

} // namespace

TEST(SendContentTest, EveryLineBreakBecomesAVerticalTab)
{
    // U+000B, the vertical tab, is the line break the sent content carries.
    const QChar v(0x000B);
    struct Case
    {
        QString in;
        QString out;
    };
    // CR LF, LF, CR, U+2028 and U+2029 each become one tab, and text with any break also ends with
    // one extra tab. So a\r\n\r\nb\n gives a, tab, tab, b, the LF's tab, then the closing tab. LF
    // followed by CR counts as two breaks, and text without a break is sent unchanged.
    const Case cases[] = {
        {u"一行"_s, u"一行"_s},
        {u"a\r\nb"_s, u"a"_s + v + u"b"_s + v},
        {u"a\nb"_s, u"a"_s + v + u"b"_s + v},
        {u"a\rb"_s, u"a"_s + v + u"b"_s + v},
        {u"a"_s + QChar(0x2028) + u"b"_s, u"a"_s + v + u"b"_s + v},
        {u"a"_s + QChar(0x2029) + u"b"_s, u"a"_s + v + u"b"_s + v},
        {u"a\r\n\r\nb\n"_s, u"a"_s + v + v + u"b"_s + v + v},
        {u"a\n\rb"_s, u"a"_s + v + v + u"b"_s + v},
    };
    for (const Case &c : cases) {
        const QString sent = Messaging::ConvertSendContent(c.in);
        EXPECT_EQ(sent, c.out) << c.in.toStdString();
        EXPECT_FALSE(sent.contains(u'\n') || sent.contains(u'\r'));
    }
}

TEST(SendPanelToolsTest, TheHistoryButtonIsTheLastOneAtTheRightEdge)
{
    Tchartpanel panel;
    panel.show();
    // Checked at two widths, so the layout is shown to follow a resize rather than sit at a fixed
    // position.
    for (const int width : {420, 700}) {
        SCOPED_TRACE(width);
        panel.resize(width, 500);
        // Lets the pending layout run before any geometry is read.
        QCoreApplication::processEvents();
        const QWidget *bar = panel.FCtrpnl;
        ASSERT_GT(bar->width(), 300);
        EXPECT_EQ(panel.FQrybtn->geometry().right(), bar->width() - 2);
        // Every other tool ends more than 11 pixels left of the history button, so none of them
        // touches it.
        for (const QWidget *tool :
             {static_cast<QWidget *>(panel.FSendpicbtn), static_cast<QWidget *>(panel.FSendfilebtn),
              static_cast<QWidget *>(panel.FCutpicbtn), static_cast<QWidget *>(panel.FAdduserbtn),
              static_cast<QWidget *>(panel.FJsqbtn)})
            EXPECT_LT(tool->geometry().right() + 11, panel.FQrybtn->x());
    }
}

TEST_F(SendPanelTest, TextOfTwoLinesIsSentAndShown)
{
    panel->FMsgEditor->setPlainText(u"第一行\n第二行"_s);
    QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    const QChar v(0x000B);
    // The fields come in a fixed order. Content holds the tab-converted text with its closing tab,
    // and the empty Picguid and GTfile fields mark a plain text.
    EXPECT_EQ(sentLines(0), (QStringList{u"RecGUID="_s, u"SendManGUID=U-ME"_s, u"ChartType=2"_s,
                                         u"AboutID="_s + ConversationReply().chatCorpID,
                                         u"Content=第一行"_s + v + u"第二行"_s + v, u"Picguid="_s, u"GTfileguid="_s,
                                         u"GTfileName="_s, u"ChatCropGUID="_s + ConversationReply().chatCorpID,
                                         u"CropGUID=CORP-ME"_s, u"ResultDataset=0"_s}));
    // The call is raised on behalf of the page, not the panel.
    EXPECT_EQ(last(u"VLK_SendMsg"_s).sender, page);
    const ViewContent view = contentOf(panel->FMsgShow);
    ASSERT_EQ(view.lines.size(), 2);
    EXPECT_TRUE(view.lines[0].startsWith(u"我方公司(小李)： "_s));
    // In the view, each tab becomes a Unicode line separator within one paragraph, and the closing
    // tab leaves nothing behind.
    EXPECT_EQ(view.lines[1], u"第一行"_s + QChar(QChar::LineSeparator) + u"第二行"_s);
    EXPECT_EQ(view.paraStyles, (QList<int>{qvChatBase::ParaSendTitle, qvChatBase::ParaSendContent}));
    EXPECT_TRUE(panel->FMsgEditor->document()->isEmpty());
}

// The chat window takes input while a send waits: a second press of "发送" meanwhile sends
// nothing more, and what the user types meanwhile stays in the editor as the next message.
TEST_F(SendPanelTest, ASecondSendWhileTheFirstWaitsIsIgnoredAndTypingGoesOn)
{
    RemoteRecord ok;
    ok.insert(u"Result"_s, RemoteValue(true));
    bool first = true;
    // This answer runs while the first send still waits for its reply, so the presses and typing
    // inside it happen mid-send. The flag keeps the later send from repeating them.
    answers[u"VLK_SendMsg"_s] = [&](const RaisedCall &) {
        if (first) {
            first = false;
            QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
            QTest::keyClicks(panel->FMsgEditor, u"next"_s);
            QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
        }
        return RemoteValue(ok);
    };
    panel->FMsgEditor->setPlainText(u"你好"_s);
    QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    // Only one send was raised, so both presses during the wait were dropped.
    ASSERT_EQ(linesOf(u"VLK_SendMsg"_s).size(), 1);
    EXPECT_TRUE(sentLines(0).contains(u"Content=你好"_s));
    // Clearing the sent message did not remove what was typed during the wait.
    EXPECT_EQ(panel->FMsgEditor->toPlainText(), u"next"_s);
    // Once the send is over the next one goes.
    QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    ASSERT_EQ(linesOf(u"VLK_SendMsg"_s).size(), 2);
    EXPECT_TRUE(sentLines(1).contains(u"Content=next"_s));
}

// A double click on "发送", as the window system delivers it (press, release, press, release in
// quick succession): the first click sends; the second press is part of the same gesture and does
// nothing, though the editor is empty by then. A later single click is a click again.
TEST_F(SendPanelTest, ADoubleClickOnSendSendsOnceAndSaysNothing)
{
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The button's centre in window coordinates, because the clicks go through the window handle
    // as real input.
    const QPoint onButton = panel->FSendbtn->mapTo(window.get(), panel->FSendbtn->rect().center());
    panel->FMsgEditor->setPlainText(u"你好"_s);
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_EQ(linesOf(u"VLK_SendMsg"_s).size(), 1);
    EXPECT_TRUE(sentLines(0).contains(u"Content=你好"_s));
    // The gesture's second press found an empty editor, yet it showed no notice.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, onButton);
    // A separate click on the empty editor does show the notice asking for content first.
    EXPECT_EQ(boxes.texts(), QStringList{u"请先输入您要发送的内容。"_s});
    panel->FMsgEditor->setPlainText(u"再见"_s);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_EQ(linesOf(u"VLK_SendMsg"_s).size(), 2);
    EXPECT_TRUE(sentLines(1).contains(u"Content=再见"_s));
}

TEST_F(SendPanelTest, PictureAndWordAreTwoMessagesUnderOneHeader)
{
    qvChatBase::AddBitmapToEditor(panel->FMsgEditor, QImage::fromData(jpegOf(QSize(800, 400))));
    panel->FMsgEditor->textCursor().insertText(u"看图"_s);
    panel->SendContent();
    ASSERT_EQ(uploads.size(), 1);
    // One upload for the picture. vr_ is the start of the temporary file's name.
    EXPECT_EQ(uploads[0], (QStringList{u"B58296B9-000B-4147-B8DB-88C4071A7208"_s, u"BMP"_s, u"vr_"_s, u"BMP"_s}));
    EXPECT_GT(uploadedBytes, 0);
    // A picture followed by text makes two sends: the first has empty Content and the uploaded key
    // in Picguid, and the second has the text with no picture.
    EXPECT_EQ(businesses(), (QStringList{u"VLK_SendMsg"_s, u"VLK_SendMsg"_s}));
    EXPECT_EQ(sentLines(0)[4], u"Content="_s);
    EXPECT_EQ(sentLines(0)[5], u"Picguid="_s + *uploadKey);
    EXPECT_EQ(sentLines(1)[4], u"Content=看图"_s);
    EXPECT_EQ(sentLines(1)[5], u"Picguid="_s);
    const ViewContent view = contentOf(panel->FMsgShow);
    // Three paragraphs: one title covering both messages, then the picture, then the word.
    ASSERT_EQ(view.lines.size(), 3);
    EXPECT_EQ(view.paraStyles[0], qvChatBase::ParaSendTitle);
    ASSERT_EQ(view.pictures.size(), 1);
    // Wider than the view less 120 pixels: shown at that width, height in proportion.
    const int limit = panel->FMsgShow->viewport()->width() - 120;
    ASSERT_LT(limit, 800);
    // For example, a 500-pixel viewport gives a limit of 380, so the 800 by 400 picture shows as
    // 380 by qRound(400 × 380 / 800) = 190.
    EXPECT_EQ(view.pictures[0], QSize(limit, qRound(400.0 * limit / 800)));
    EXPECT_EQ(view.lines[2], u"看图"_s);
    // The sent picture is kept in the cache under its key.
    QString path;
    EXPECT_TRUE(qvPublic::CacheFilePath(*uploadKey, path));
}

TEST_F(SendPanelTest, NothingToSend)
{
    // Spaces and a line break alone count as nothing to send, so the user is told, and neither a
    // send nor an upload starts.
    panel->FMsgEditor->setPlainText(u"  \n "_s);
    panel->SendContent();
    EXPECT_EQ(boxes.texts(), QStringList{u"请先输入您要发送的内容。"_s});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(uploads.isEmpty());
}

TEST_F(SendPanelTest, FailedSendsStayVisible)
{
    struct Case
    {
        const char *name;
        bool picture;
        bool uploadRefused;
        bool sendRefused;
        QString expected;
    };
    // The failure notice is one paragraph of two lines: the message text or a picture placeholder,
    // then the failure words.
    const QString failedText = u"您的信息：你好"_s + QChar(QChar::LineSeparator) + u"发送失败！"_s;
    const QString failedPicture = u"您的信息：[图片]"_s + QChar(QChar::LineSeparator) + u"发送失败！"_s;
    const Case cases[] = {{"text refused", false, false, true, failedText},
                          {"picture upload refused", true, true, false, failedPicture},
                          {"picture message refused", true, false, true, failedPicture}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty view, so the check sees only its own notice.
        panel->FMsgShow->clear();
        if (c.uploadRefused)
            uploadKey.reset();
        else
            uploadKey = u"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;
        // Sets what VLK_SendMsg replies in this case.
        results[u"VLK_SendMsg"_s] = !c.sendRefused;
        if (c.picture)
            qvChatBase::AddBitmapToEditor(panel->FMsgEditor, QImage::fromData(jpegOf(QSize(40, 30))));
        else
            panel->FMsgEditor->setPlainText(u"你好"_s);
        panel->SendContent();
        const ViewContent view = contentOf(panel->FMsgShow);
        // Whichever step failed, the view ends with only the notice: no title, and no picture even
        // when the upload itself went through.
        EXPECT_EQ(view.lines, QStringList{c.expected});
        EXPECT_TRUE(view.pictures.isEmpty());
        EXPECT_TRUE(panel->FMsgEditor->document()->isEmpty());
    }
}

TEST_F(SendPanelTest, ReceivedContentIsPlainText)
{
    TMsgData m;
    m.SenderID = u"U-OTHER"_s;
    // Markup in the sender's name and in the content must come out as literal characters.
    m.SenderName = u"<i>王</i>"_s;
    m.CorpShortName = u"宏达汽配"_s;
    m.Credate = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3));
    m.Content = u"<b>粗</b><img src=\"http://example.invalid/x.png\"><a href=\"http://x\">链接</a>"_s + QChar(0x000B)
                + u"下一行"_s + QChar(0x000B);
    EXPECT_TRUE(panel->Addmsgto(m));
    const ViewContent view = contentOf(panel->FMsgShow);
    ASSERT_EQ(view.lines.size(), 2);
    // The title shows the company, the sender's name in brackets with its tags intact, and the
    // time with no leading zeros on month, day or hour.
    EXPECT_EQ(view.lines[0], u"宏达汽配(<i>王</i>)： 2026-3-5 9:07:03"_s);
    EXPECT_EQ(view.lines[1], u"<b>粗</b><img src=\"http://example.invalid/x.png\"><a href=\"http://x\">链接</a>"_s
                                 + QChar(QChar::LineSeparator) + u"下一行"_s);
    EXPECT_TRUE(view.pictures.isEmpty());
    // No image element reaches the view's HTML, so the img tag in the text stayed text.
    EXPECT_FALSE(panel->FMsgShow->toHtml().contains(u"<img"_s));
    EXPECT_EQ(view.paraStyles, (QList<int>{qvChatBase::ParaRecvTitle, qvChatBase::ParaRecvContent}));
}

TEST_F(SendPanelTest, ReceivedMessagesByOwnerAndPicture)
{
    const QString cachedKey = u"11111111-AAAA-BBBB-CCCC-000000000001"_s;
    const QString remoteKey = u"11111111-AAAA-BBBB-CCCC-000000000002"_s;
    // One picture is put in the cache beforehand and another exists only on the server, so both
    // the cached path and the download path are covered.
    ASSERT_TRUE(qvPublic::SaveToCache(cachedKey, jpegOf(QSize(100, 50))));
    served[remoteKey] = jpegOf(QSize(500, 300));
    struct Case
    {
        const char *name;
        QString corp;
        QString picture;
        int titleStyle;
        QList<QSize> shown;
        QStringList downloaded;
        bool notLoaded = false; // the picture's place says it could not be loaded
    };
    const QString missingKey = u"11111111-AAAA-BBBB-CCCC-000000000003"_s;
    // A short name with letters, so that the case of the own company's name is tried.
    me.CorpShortName = u"HD Auto汽配"_s;
    // A 500 by 300 download shows 230 wide and 300 × 230 / 500 = 138 high. The cached 100 by 50
    // picture keeps its size. A non-GUID key is never downloaded, and neither it nor an empty
    // download shows a picture.
    const Case cases[] = {
        {"own company", u"HD Auto汽配"_s, QString(), qvChatBase::ParaSendTitle, {}, {}},
        {"own company, another case", u"hd AUTO汽配"_s, QString(), qvChatBase::ParaSendTitle, {}, {}},
        {"other, cached picture", u"宏达汽配"_s, cachedKey, qvChatBase::ParaRecvTitle, {QSize(100, 50)}, {}},
        {"other, picture downloaded",
         u"宏达汽配"_s,
         remoteKey,
         qvChatBase::ParaRecvTitle,
         {QSize(230, 138)},
         {remoteKey}},
        {"picture key not a GUID", u"宏达汽配"_s, u"../../x"_s, qvChatBase::ParaRecvTitle, {}, {}, true},
        {"picture that cannot be downloaded",
         u"宏达汽配"_s,
         missingKey,
         qvChatBase::ParaRecvTitle,
         {},
         {missingKey},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel->FMsgShow->clear();
        downloads.clear();
        TMsgData m;
        m.SenderID = u"U-1"_s;
        m.SenderName = u"甲"_s;
        m.CorpShortName = c.corp;
        m.Content = u"内容"_s;
        m.PicID = c.picture;
        EXPECT_TRUE(panel->Addmsgto(m));
        const ViewContent view = contentOf(panel->FMsgShow);
        // value(0) gives 0 when the view is empty, so a missing title fails the comparison.
        EXPECT_EQ(view.paraStyles.value(0), c.titleStyle);
        EXPECT_EQ(view.pictures, c.shown);
        EXPECT_EQ(downloads, c.downloaded);
        EXPECT_EQ(view.lines.contains(QString::fromUtf16(qvChatBase::PictureNotLoadedText)), c.notLoaded)
            << view.lines.join(u" / "_s).toStdString();
    }
    // The downloaded picture is now cached: shown again without a download.
    QString path;
    EXPECT_TRUE(qvPublic::CacheFilePath(remoteKey, path));
    downloads.clear();
    TMsgData again;
    again.SenderID = u"U-1"_s;
    again.PicID = remoteKey;
    EXPECT_TRUE(panel->Addmsgto(again));
    // The repeated message finds the cached file and asks for no download.
    EXPECT_TRUE(downloads.isEmpty());
    // The non-GUID key left no file named x in the cache folder.
    EXPECT_FALSE(QDir(cache.path()).exists(u"x"_s));
    // A message with nothing in it shows nothing and returns false.
    EXPECT_FALSE(panel->Addmsgto(TMsgData()));
}

TEST_F(SendPanelTest, FileUploadEachWithItsIndicator)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.txt"_s), b = dir.filePath(u"b.txt"_s);
    for (const QString &p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QList<TCallBackUpdateFile> jobs;
    // Jobs are collected instead of run, so the test decides when, and in what order, each upload
    // finishes.
    control->Onpostupload = [&](const TCallBackUpdateFile &job) { jobs << job; };
    panel->SendFile(a);
    panel->SendFile(b);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].KindID, u"B58296B9-000B-4147-B8DB-88C4071A7208"_s);
    EXPECT_EQ(jobs[0].FileTitle, u"BMP"_s);
    EXPECT_EQ(jobs[0].Remark, u"BMP"_s);
    EXPECT_EQ(jobs[0].FileName, a);
    // Two running uploads, each with its own indicator, grow the tool bar to at least 60 pixels.
    EXPECT_EQ(panel->Uploadsrunning(), 2);
    EXPECT_GE(panel->FCtrpnl->height(), 60);
    // The second finishes first, refused; then the first succeeds.
    jobs[1].Callback(b, RemoteValue::makeError(u"上传文件不能大于5M"_s));
    EXPECT_EQ(panel->Uploadsrunning(), 1);
    EXPECT_TRUE(panel->FMsgShow->toPlainText().contains(u"您的文件 b.txt 上传失败!"_s))
        << "an upload that failed is said, not only its indicator taken away";
    RemoteRecord ok;
    ok.insert(u"Result"_s, RemoteValue(true));
    ok.insert(u"FileID"_s, RemoteValue(u"FFFFFFFF-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s));
    jobs[0].Callback(a, RemoteValue(ok));
    EXPECT_EQ(panel->Uploadsrunning(), 0);
    // With no upload left, the tool bar is back to 29 pixels high.
    EXPECT_EQ(panel->FCtrpnl->height(), 29);
    // The success sends a share message whose GTfile fields carry the returned key and the bare
    // file name.
    EXPECT_EQ(sentLines(0)[4], u"Content=小李上传了a.txt到文件共享"_s);
    EXPECT_EQ(sentLines(0)[6], u"GTfileguid=FFFFFFFF-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s);
    EXPECT_EQ(sentLines(0)[7], u"GTfileName=a.txt"_s);
    // The sender sees the file's name, not the folder it came from.
    const QString shown = panel->FMsgShow->toPlainText();
    EXPECT_TRUE(shown.contains(u"您的文件 a.txt 上传成功!"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QDir::toNativeSeparators(dir.path()))) << shown.toStdString();
}

// "关闭" while a file goes up: the file that reached the server is still shared with the
// conversation, and one that was not shared is told, as for a text whose page was closed.
TEST_F(SendPanelTest, AnUploadWhosePageWasClosedIsStillSharedOrTold)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.txt"_s);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString fileKey = u"FFFFFFFF-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;
    const struct
    {
        const char *name;
        bool uploaded;
        bool sendTaken;
        bool sent; // a share message was sent
        QStringList told;
    } cases[] = {
        {"shared", true, true, true, {}},
        {"share message refused", true, false, true, {u"您的文件 a.txt 上传失败!"_s}},
        {"upload refused", false, true, false, {u"您的文件 a.txt 上传失败!"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Closing deletes the page, so each round after the first opens a new one.
        if (!page) {
            page = open(ConversationReply(), 2);
            ASSERT_NE(page, nullptr);
            panel = page->ChartPanel;
        }
        // Read before the close, because the share must still go to this conversation afterwards.
        const QString chat = page->Fcropinfoa.ChatCorpID;
        QList<TCallBackUpdateFile> jobs;
        control->Onpostupload = [&](const TCallBackUpdateFile &job) { jobs << job; };
        panel->SendFile(a);
        ASSERT_EQ(jobs.size(), 1);
        QTest::mouseClick(panel->FClosebtn, Qt::LeftButton);
        ASSERT_EQ(control->Pagecount(), 0);
        page = nullptr;
        // Calls and boxes from before the close are dropped, so only the late callback's effects
        // are checked.
        calls.clear();
        boxes.clear();
        results[u"VLK_SendMsg"_s] = c.sendTaken;
        RemoteRecord reply;
        reply.insert(u"Result"_s, RemoteValue(c.uploaded));
        reply.insert(u"FileID"_s, RemoteValue(c.uploaded ? fileKey : QString()));
        jobs[0].Callback(a, RemoteValue(reply));
        if (c.sent) {
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].business, u"VLK_SendMsg"_s);
            // Fields 3 to 9 of the share name the same conversation and company that an open page
            // would use.
            EXPECT_EQ(calls[0].lines.mid(3, 7),
                      (QStringList{u"AboutID="_s + chat, u"Content=小李上传了a.txt到文件共享"_s, u"Picguid="_s,
                                   u"GTfileguid="_s + fileKey, u"GTfileName=a.txt"_s, u"ChatCropGUID="_s + chat,
                                   u"CropGUID=CORP-ME"_s}));
        } else {
            EXPECT_TRUE(calls.isEmpty());
        }
        // Failures are told in a message box, since the page that would show them is gone.
        EXPECT_EQ(boxes.texts(), c.told);
    }
}

// A send whose page was closed tells what did not go: a picture that went is not among it.
TEST_F(SendPanelTest, APageClosedWhileAPictureIsSentTellsOnlyWhatDidNotGo)
{
    const struct
    {
        const char *name;
        bool pictureTaken;
        QString told;
    } cases[] = {
        {"the picture went", true, u"您的信息：hi\n发送失败！"_s},
        {"the picture was refused", false, u"您的信息：[图片] hi\n发送失败！"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!page) {
            page = open(ConversationReply(), 2);
            ASSERT_NE(page, nullptr);
            panel = page->ChartPanel;
        }
        boxes.clear();
        // The close happens while the picture's message waits for its reply, so the text that
        // follows has no page left.
        answers[u"VLK_SendMsg"_s] = [this, taken = c.pictureTaken](const RaisedCall &) {
            // The user closes the page while the picture's message waits.
            QTest::mouseClick(panel->FClosebtn, Qt::LeftButton);
            RemoteRecord r;
            r.insert(u"Result"_s, RemoteValue(taken));
            return RemoteValue(r);
        };
        qvChatBase::AddBitmapToEditor(panel->FMsgEditor, QImage::fromData(jpegOf(QSize(40, 30))));
        QTest::keyClicks(panel->FMsgEditor, u"hi"_s);
        QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
        page = nullptr;
        EXPECT_EQ(control->Pagecount(), 0);
        // The box lists only what failed, with its lines joined by a newline rather than a line
        // separator.
        EXPECT_EQ(boxes.texts(), QStringList{c.told});
    }
}

TEST_F(SendPanelTest, LeavingAGroup)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        QString result;
        bool asked;
        bool closed;
    };
    // Declining raises nothing and keeps the page. Result 2 reports that the own side has a single
    // member and keeps the page. Result 1 closes the page, which is why that case comes last.
    const Case cases[] = {{"no", QMessageBox::No, u"1"_s, false, false},
                          {"only member", QMessageBox::Yes, u"2"_s, true, false},
                          {"left", QMessageBox::Yes, u"1"_s, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        boxes.clear();
        answer(u"VLK_OutChat"_s, replyWith({textTable({u"Result"_s}, {{c.result}})}));
        boxes.queueAnswer(c.answer);
        QTest::mouseClick(panel->FOutbtn, Qt::LeftButton);
        // The confirmation box is the first one shown in every case, whatever the answer.
        EXPECT_EQ(boxes.shown().value(0).text, u"您确定要退出本群吗？退出后将不能接收本群的信息。"_s);
        EXPECT_EQ(boxes.shown().value(0).caption, u"确认"_s);
        EXPECT_EQ(!calls.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(last(u"VLK_OutChat"_s).lines,
                      (QStringList{u"ChatCropItemGUID=B-ITEM"_s, u"myuserguid=U-ME"_s, u"ResultDataset=1"_s}));
        }
        if (c.result == u"2"_s && c.asked) {
            EXPECT_EQ(boxes.texts().value(1), u"无法退出,因为该群内本方只有一个人"_s);
        }
        EXPECT_EQ(control->Pagecount(), c.closed ? 0 : 1);
    }
}

TEST_F(SendPanelTest, CtrlEnterSendsCtrlShiftEnterDoesNot)
{
    panel->FMsgEditor->setPlainText(u"快"_s);
    // Ctrl+Shift+Enter must not send; only Ctrl+Enter does.
    QTest::keyClick(panel->FMsgEditor, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(calls.isEmpty());
    QTest::keyClick(panel->FMsgEditor, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(businesses(), QStringList{u"VLK_SendMsg"_s});
    EXPECT_TRUE(sentLines(0)[4].startsWith(u"Content=快"_s));
}

TEST_F(SendPanelTest, PicturesSentAndReceivedAreSavedWithTheirPixelsAndBytes)
{
    QTemporaryDir saveDir;
    ScriptedFileDialogs fileDialogs;
    // Every save dialog is answered with its proposed name inside saveDir, so saved files land
    // where the test reads them.
    fileDialogs.answerEvery([&](const FileDialogRequest &request) { return saveDir.filePath(request.startPath); });
    const QSize Size(1200, 800);
    TMessageEditor *view = panel->FMsgShow;
    // Shown and exposed, so the view has a real size to scale the picture to.
    view->window()->resize(900, 700);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));

    // Sent: the view draws it from a copy at least as large as it is shown, never blown up.
    qvChatBase::AddBitmapToEditor(panel->FMsgEditor, detailedPicture(Size));
    panel->SendContent();
    ASSERT_FALSE(uploadedData.isEmpty());
    const QList<QSize> shown = contentOf(view).pictures;
    ASSERT_EQ(shown.size(), 1);
    // The view draws from a document resource named pic: plus the upload key. Its width lies
    // between the shown width and the original 1200.
    const QImage drawn =
        view->document()->resource(QTextDocument::ImageResource, QUrl(u"pic:"_s + *uploadKey)).value<QImage>();
    EXPECT_GE(drawn.width(), shown[0].width());
    EXPECT_LE(drawn.width(), Size.width());

    // Received: shown small, kept as it came.
    const QString receivedKey = u"11111111-AAAA-BBBB-CCCC-000000001200"_s;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    detailedPicture(Size).save(&buffer, "PNG");
    // The received picture is served as PNG, so its saved bytes can be told apart from the JPEG
    // that was uploaded.
    served[receivedKey] = png;

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString suffix;
    };
    for (const Case &c : {Case{"sent", uploadedData, u"jpg"_s}, Case{"received", png, u"png"_s}}) {
        SCOPED_TRACE(c.name);
        // The received round replaces the view's content with a received picture message; the sent
        // round uses the picture already shown.
        if (c.bytes == png) {
            view->clear();
            TMsgData m;
            m.SenderID = u"U-1"_s;
            m.CorpShortName = u"宏达汽配"_s;
            m.PicID = receivedKey;
            ASSERT_TRUE(panel->Addmsgto(m));
        }
        ASSERT_TRUE(clickFirstPicture(view));
        boxes.clear();
        view->Savepicture();
        EXPECT_EQ(boxes.texts(), QStringList{u"图片保存成功。"_s});
        // The view asks before replacing a file itself, so the dialog must not ask as well.
        EXPECT_EQ(fileDialogs.asked().last().filter, u"图片文件 (*."_s + c.suffix + u')');
        EXPECT_EQ(fileDialogs.asked().last().overwrite, FileDialogRequest::Overwrite::CallerAsks);
        const QStringList files = QDir(saveDir.path()).entryList({u"*."_s + c.suffix});
        ASSERT_EQ(files.size(), 1);
        QFile saved(saveDir.filePath(files.first()));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The saved file holds the bytes as sent or received, not a re-encoding of the shown copy,
        // and they decode to the full 1200 by 800.
        EXPECT_TRUE(bytes == c.bytes) << "the bytes as they were sent or received";
        EXPECT_EQ(QImage::fromData(bytes).size(), Size);
        // Removed, so the next round again finds exactly one file with its suffix.
        saved.remove();
    }
}

TEST_F(SendPanelTest, ADoubleClickOnAPictureInTheEditorOpensItWhole)
{
    TMessageDisplay *editor = panel->FMsgEditor;
    editor->textCursor().insertText(u"看"_s);
    ASSERT_TRUE(qvChatBase::AddBitmapToEditor(editor, detailedPicture(QSize(600, 400))));
    QTextCursor before(editor->document());
    // Position 1 is just after the word, where the picture starts; its cursor rectangle separates
    // the word from the picture.
    before.setPosition(1);
    const QRect at = editor->cursorRect(before);
    // Deletes any viewer left open earlier, so Current reports only one opened by this test.
    delete TfrmQvShowPIC::Current();

    // On the word: no viewer.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(at.x() - 4, at.bottom() - 4));
    EXPECT_EQ(TfrmQvShowPIC::Current(), nullptr);

    // On the picture, shown 230 pixels wide: the viewer has it at its own size.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(at.x() + 20, at.center().y()));
    TfrmQvShowPIC *viewer = TfrmQvShowPIC::Current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The viewer holds the picture at its full 600 by 400, not the smaller size shown in the
    // editor.
    EXPECT_EQ(viewer->Picturesize(), QSize(600, 400));
    delete viewer;
}
