// The upload dialog: the size rule, what is uploaded and attached, and a repeated attempt.

#include "PictureFixture.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include "company/PictureMarkItems.h"
#include "company/PictureRules.h"
#include "company/TFrmLoadImage.h"
#include "core/uConst.h"

#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using PictureRules::PictureMark;

struct SizeCase
{
    QSize source;
    QSize large;
    QSize small;
};

TEST(PictureSizeRule, LargeAndSmallSizesAndThePictureCentred)
{
    const SizeCase cases[] = {
        {{50, 40}, {100, 100}, {100, 100}},
        {{400, 300}, {400, 400}, {100, 100}},
        {{2000, 1000}, {1000, 1000}, {100, 100}},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.source.width()).arg(c.source.height()).toStdString());
        QImage source(c.source, QImage::Format_RGB32);
        source.fill(Qt::blue);
        const QImage large = TFrmLoadImage::LargePicture(source);
        const QImage small = TFrmLoadImage::SmallPicture(large);
        EXPECT_EQ(large.size(), c.large);
        EXPECT_EQ(small.size(), c.small);
        // Wider than high: white bands above and below, the picture in the middle.
        EXPECT_EQ(QColor(large.pixel(0, 0)), QColor(Qt::white));
        EXPECT_EQ(QColor(large.pixel(large.width() - 1, large.height() - 1)), QColor(Qt::white));
        EXPECT_EQ(QColor(large.pixel(large.width() / 2, large.height() / 2)), QColor(Qt::blue));
        EXPECT_EQ(QColor(large.pixel(0, large.height() / 2)), QColor(Qt::blue));
        EXPECT_EQ(QColor(small.pixel(small.width() / 2, small.height() / 2)), QColor(Qt::blue));
    }
}

class LoadImageTest : public PictureTest
{
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        ASSERT_FALSE(HasFailure());
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        pictureFile = folder->filePath(u"photo.png"_s);
        ASSERT_TRUE(picture.save(pictureFile));
        fileDialogs.answerEvery([this](const FileDialogRequest &) { return pictureFile; });
    }

    // Chooses the picture, crops it to 300 × 200 and marks a red frame.
    void prepare(TFrmLoadImage &dialog)
    {
        dialog.LDocID = Doc;
        dialog.LFilGrpID = QString::fromUtf16(PictureGroups::EnquiryPart);
        dialog.ChoosePicture();
        dialog.SetSelection(QRect(50, 50, 300, 200));
        dialog.ConfirmCrop();
        ASSERT_EQ(dialog.CurrentPage(), TFrmLoadImage::MarkPage);
        ASSERT_EQ(dialog.SourcePicture().size(), QSize(300, 200));
        PictureMark frame;
        frame.rect = QRectF(100, 60, 100, 80);
        frame.color = Qt::red;
        dialog.AddMark(frame);
        dialog.findChild<QLineEdit *>(u"edtName"_s)->setText(u" 左前门 "_s);
        dialog.findChild<QPlainTextEdit *>(u"mmoRemark"_s)->setPlainText(u"  划痕  "_s);
    }

    QList<FakeRequest> uploads() const { return server.requests(FakeRoute::call(u"Upload"_s)); }
    static QImage uploaded(const FakeRequest &request)
    {
        return QImage::fromData(request.params.value(u"FileStream").toBytes(), "JPEG");
    }
    static bool reddish(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

    ScriptedMessageBoxes boxes;
    QString pictureFile;
    ScriptedFileDialogs fileDialogs;
};

TEST_F(LoadImageTest, UploadsLargeThenSmallThenAttachesWithTheExactLines)
{
    TFrmLoadImage dialog;
    prepare(dialog);
    dialog.UploadPicture();
    EXPECT_EQ(dialog.CurrentPage(), TFrmLoadImage::SuccessPage);

    const QList<FakeRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].text(u"KindID"), u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s);
    EXPECT_EQ(sent[0].text(u"Title"), u" 左前门 "_s);
    EXPECT_EQ(sent[0].text(u"PostContent"), u"划痕"_s);
    EXPECT_EQ(sent[1].text(u"PostContent"), QString());
    EXPECT_EQ(uploaded(sent[0]).size(), QSize(300, 300));
    EXPECT_EQ(uploaded(sent[1]).size(), QSize(100, 100));

    const QList<FakeRequest> attach = imageReads();
    ASSERT_EQ(attach.size(), 1);
    const QList<FakePicture> stored = pictures->pictures();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(attach[0].paramsLines, QStringList({u"LargeID="_s + stored[0].largeId, u"SmallID="_s + stored[0].smallId,
                                                  u"LinkNum="_s + stored[0].linkNum, u"DocID="_s + Doc,
                                                  u"FilGrpID=07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"DataAction=4"_s,
                                                  u"ResultDataset=0"_s}));
    EXPECT_EQ(QDir(uConst::TempPath).entryList(QDir::Files), QStringList());
}

TEST_F(LoadImageTest, ARetryAfterGoingBackSendsTheLargePictureAtItsSizeWithTheMarkInPlace)
{
    TFrmLoadImage dialog;
    prepare(dialog);
    // The small picture's upload fails the first time.
    server.queueReply(
        FakeRoute::call(u"Upload"_s),
        FakeReplies::result(true, {{u"FileID"_s, RemoteValue(u"AAAAAAAA-0000-4000-8000-000000000001"_s)}}));
    server.queueReply(FakeRoute::call(u"Upload"_s), FakeReplies::result(false));
    dialog.UploadPicture();
    ASSERT_EQ(dialog.CurrentPage(), TFrmLoadImage::FailurePage);
    EXPECT_TRUE(imageReads().isEmpty());
    dialog.BackToMarks();
    ASSERT_EQ(dialog.CurrentPage(), TFrmLoadImage::MarkPage);
    server.clearRequests();
    dialog.UploadPicture();
    EXPECT_EQ(dialog.CurrentPage(), TFrmLoadImage::SuccessPage);

    const QList<FakeRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 2);
    const QImage large = uploaded(sent[0]);
    ASSERT_EQ(large.size(), QSize(300, 300));
    // The 300 × 200 crop sits 50 pixels down; the frame's left edge at x 100, from y 110 to 190.
    EXPECT_TRUE(reddish(large.pixel(100, 150)));
    EXPECT_TRUE(reddish(large.pixel(150, 110)));
    // Nothing red where a frame burnt into the scaled picture a second time would land.
    EXPECT_FALSE(reddish(large.pixel(33, 70)));
    EXPECT_FALSE(reddish(large.pixel(150, 150)));
    EXPECT_EQ(QDir(uConst::TempPath).entryList(QDir::Files), QStringList());
}

TEST_F(LoadImageTest, AFailedAttachKeepsTheMarksPageWithANote)
{
    TFrmLoadImage dialog;
    prepare(dialog);
    server.queueReply(FakeRoute::business(u"GetImageListSP"_s), FakeReplies::result(false));
    dialog.UploadPicture();
    EXPECT_EQ(dialog.CurrentPage(), TFrmLoadImage::MarkPage);
    EXPECT_EQ(boxes.texts(), QStringList({u"上传图片失败，请稍后重试或者联系Tollan：400-830-6688"_s}));
}

TEST_F(LoadImageTest, NothingIsSentWithoutAName)
{
    TFrmLoadImage dialog;
    prepare(dialog);
    dialog.findChild<QLineEdit *>(u"edtName"_s)->setText(u"   "_s);
    dialog.UploadPicture();
    EXPECT_EQ(boxes.texts(), QStringList({u"请先输入图片的名称再进行提交操作。"_s}));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LoadImageTest, CropConfirmationAndUndo)
{
    TFrmLoadImage dialog;
    dialog.ConfirmCrop();
    EXPECT_EQ(boxes.texts(), QStringList({u"请先选择要处理的图片文件。"_s}));
    boxes.clear();
    dialog.ChoosePicture();
    boxes.queueAnswer(QMessageBox::No);
    dialog.ConfirmCrop();
    EXPECT_EQ(dialog.CurrentPage(), TFrmLoadImage::ChoosePage);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"询问"_s);
    boxes.queueAnswer(QMessageBox::Yes);
    dialog.ConfirmCrop();
    EXPECT_EQ(dialog.CurrentPage(), TFrmLoadImage::MarkPage);
    EXPECT_EQ(dialog.SourcePicture().size(), QSize(400, 300));

    auto *ellipseButton = dialog.findChild<QToolButton *>(u"btnEllipse"_s);
    ellipseButton->click();
    EXPECT_TRUE(dialog.ToolArmed(PictureMark::Ellipse));
    // A second click does not release an armed tool; another tool replaces it.
    ellipseButton->click();
    EXPECT_TRUE(ellipseButton->isChecked());
    dialog.findChild<QToolButton *>(u"btnRect"_s)->click();
    EXPECT_FALSE(ellipseButton->isChecked());
    EXPECT_TRUE(dialog.ToolArmed(PictureMark::Rectangle));
    ellipseButton->click();
    PictureMark ring;
    ring.kind = PictureMark::Ellipse;
    ring.rect = QRectF(10, 10, 50, 50);
    dialog.AddMark(ring);
    EXPECT_FALSE(dialog.ToolArmed(PictureMark::Ellipse));
    dialog.AddMark(ring);
    dialog.UndoMark();
    EXPECT_EQ(dialog.Marks().size(), 1);
    dialog.UndoMark();
    dialog.UndoMark();
    EXPECT_TRUE(dialog.Marks().isEmpty());

    // Leaving with a chosen picture asks first, Escape included.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    boxes.clear();
    boxes.queueAnswer(QMessageBox::No);
    dialog.reject();
    EXPECT_EQ(rejected.size(), 0);
    EXPECT_EQ(boxes.texts(), QStringList({u"您添加的图片尚未成功上传，是否确定直接退出？"_s}));
    boxes.queueAnswer(QMessageBox::Yes);
    dialog.CancelClicked();
    EXPECT_EQ(rejected.size(), 1);
}

} // namespace

namespace {

TEST_F(LoadImageTest, TheCroppedPictureIsFittedAndCentredForMarking)
{
    for (const QRect &crop : {QRect(10, 10, 60, 40), QRect(0, 0, 400, 300), QRect(100, 20, 30, 250)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(crop.width()).arg(crop.height()).toStdString());
        TFrmLoadImage dialog;
        dialog.resize(700, 700);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.ChoosePicture();
        dialog.SetSelection(crop);
        dialog.ConfirmCrop();
        ASSERT_EQ(dialog.CurrentPage(), TFrmLoadImage::MarkPage);
        auto *view = dialog.findChild<QGraphicsView *>(u"imgnvctUser"_s);
        ASSERT_NE(view, nullptr);
        // The page comes to the front and the view takes its size: the picture follows it.
        const auto centred = [view] {
            const QRect shown = view->mapFromScene(view->sceneRect()).boundingRect();
            return view->isVisible() && (shown.center() - view->viewport()->rect().center()).manhattanLength() <= 3;
        };
        EXPECT_TRUE(QTest::qWaitFor(centred, 2000));
        const QRect viewport = view->viewport()->rect();
        const QRect shown = view->mapFromScene(view->sceneRect()).boundingRect();
        // Inside the view, touching two opposite sides, in the middle of the other two.
        // (the view keeps a margin of two pixels on each side)
        EXPECT_TRUE(viewport.adjusted(-2, -2, 2, 2).contains(shown)) << shown.width() << "x" << shown.height();
        EXPECT_TRUE(qAbs(shown.width() - viewport.width()) <= 6 || qAbs(shown.height() - viewport.height()) <= 6);
        EXPECT_LE((shown.center() - viewport.center()).manhattanLength(), 3);
        boxes.queueAnswer(QMessageBox::Yes);
        dialog.CancelClicked();
    }
}

} // namespace

namespace {

// A drag on the mark view as the user's mouse makes it: press, two moves, release (scene points).
void drag(QGraphicsView *view, const QPointF &from, const QPointF &to)
{
    QWidget *port = view->viewport();
    const QPointF a = view->mapFromScene(from);
    const QPointF b = view->mapFromScene(to);
    const auto send = [port](QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, port->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
    };
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

TEST_F(LoadImageTest, DrawnMarksCanBeSelectedMovedAndResizedAfterwards)
{
    TFrmLoadImage dialog;
    dialog.resize(700, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    prepare(dialog); // a red frame at (100, 60), 100 × 80, in picture pixels
    auto *view = dialog.findChild<QGraphicsView *>(u"imgnvctUser"_s);
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    const auto frameItem = [view]() -> QGraphicsItem * {
        for (QGraphicsItem *item : view->scene()->items())
            if (item->flags() & QGraphicsItem::ItemIsSelectable)
                return item;
        return nullptr;
    };
    const auto near = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.left() - b.left()) <= 2 && qAbs(a.top() - b.top()) <= 2 && qAbs(a.right() - b.right()) <= 2
               && qAbs(a.bottom() - b.bottom()) <= 2;
    };

    // Moved from inside: the mark goes with the mouse, and stays selected.
    drag(view, {150, 100}, {170, 130});
    ASSERT_EQ(dialog.Marks().size(), 1);
    EXPECT_TRUE(near(dialog.Marks().first().rect, QRectF(120, 90, 100, 80))) << dialog.Marks().first().rect.x();
    ASSERT_NE(frameItem(), nullptr);
    EXPECT_TRUE(frameItem()->isSelected());

    // Resized by its bottom-right corner.
    drag(view, {220, 170}, {260, 190});
    EXPECT_TRUE(near(dialog.Marks().first().rect, QRectF(120, 90, 140, 100))) << dialog.Marks().first().rect.width();

    // What is uploaded is the marks as they now stand; each change is one step back.
    dialog.UndoMark();
    EXPECT_TRUE(near(dialog.Marks().first().rect, QRectF(120, 90, 100, 80)));
    dialog.UndoMark();
    EXPECT_TRUE(near(dialog.Marks().first().rect, QRectF(100, 60, 100, 80)));

    // With a tool armed a drag draws a new mark instead.
    dialog.ArmTool(PictureMark::Rectangle, true);
    drag(view, {150, 100}, {180, 120});
    ASSERT_EQ(dialog.Marks().size(), 2);
    EXPECT_TRUE(near(dialog.Marks().first().rect, QRectF(100, 60, 100, 80)));
    boxes.queueAnswer(QMessageBox::Yes);
    dialog.CancelClicked();
}

} // namespace

namespace {

// A click on the mark view that does not move: press and release at one point (a scene point).
void clickAt(QGraphicsView *view, const QPointF &at)
{
    QWidget *port = view->viewport();
    const QPointF a = view->mapFromScene(at);
    for (const auto &[type, button, held] :
         {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, a, port->mapToGlobal(a), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
    }
}

// A click that selects a mark, or takes its corner and lets go, moves nothing and adds no step:
// "撤销" afterwards takes back the mark drawn, not a move that never happened.
TEST_F(LoadImageTest, AClickWithoutAMoveAddsNoUndoStep)
{
    TFrmLoadImage dialog;
    dialog.resize(700, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    prepare(dialog); // a red frame at (100, 60), 100 × 80, in picture pixels
    auto *view = dialog.findChild<QGraphicsView *>(u"imgnvctUser"_s);
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    clickAt(view, {150, 100}); // inside: selects it
    ASSERT_EQ(view->scene()->selectedItems().size(), 1);
    clickAt(view, {200, 140}); // its bottom-right corner, let go where taken
    ASSERT_EQ(dialog.Marks().size(), 1);
    EXPECT_EQ(dialog.Marks().first().rect, QRectF(100, 60, 100, 80));
    auto *undo = dialog.findChild<QPushButton *>(u"btnUndo"_s);
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(dialog.Marks().isEmpty());
    boxes.queueAnswer(QMessageBox::Yes);
    dialog.CancelClicked();
}

// A selected mark is framed in red around its bounding box, outside its own line (which keeps its
// colour: no frame of the scene's own drawn across it); an unselected mark has no frame.
TEST(PictureMarkItemsRules, ASelectedMarkIsFramedInRedOutsideItsOwnLine)
{
    QGraphicsScene scene(0, 0, 100, 80);
    PictureMark mark;
    mark.rect = QRectF(20, 20, 60, 40);
    mark.color = Qt::blue;
    QGraphicsItem *item = PictureMarkItems::NewItem(mark, 0);
    scene.addItem(item);
    const auto render = [&scene] {
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 100, 80), QRectF(0, 0, 100, 80));
        return image;
    };
    const auto reds = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == QColor(Qt::red) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(reds(render()), 0);
    item->setSelected(true);
    const QImage selected = render();
    EXPECT_GT(reds(selected), 20);
    // The middle of the mark's own line, all along its top edge.
    for (int x = 25; x < 75; ++x)
        EXPECT_EQ(QColor(selected.pixel(x, 20)), QColor(Qt::blue)) << x;
}

// A moved mark reports where it now stands: a text by its top-left corner, a frame by its rectangle.
TEST(PictureMarkItemsRules, AMovedMarkReportsWhereItNowStands)
{
    PictureMark text;
    text.kind = PictureMark::Text;
    text.rect = QRectF(10, 10, 50, 20);
    text.text = u"划痕"_s;
    std::unique_ptr<QGraphicsItem> textItem(PictureMarkItems::NewItem(text, 0));
    textItem->setPos(30, 45);
    const PictureMark movedText = PictureMarkItems::MarkOf(textItem.get(), text);
    EXPECT_EQ(movedText.rect, QRectF(30, 45, 50, 20));
    EXPECT_EQ(movedText.text, u"划痕"_s);

    PictureMark frame;
    frame.rect = QRectF(10, 10, 50, 20);
    std::unique_ptr<QGraphicsItem> frameItem(PictureMarkItems::NewItem(frame, 1));
    frameItem->setPos(5, -3);
    EXPECT_EQ(PictureMarkItems::MarkOf(frameItem.get(), frame).rect, QRectF(15, 7, 50, 20));
}

// A mark resized by an edge or a corner never gets smaller than its smallest size (4 pixels a
// side), however far the edge is pulled across the opposite one.
TEST(PictureMarkItemsRules, AResizedMarkKeepsItsSmallestSize)
{
    const QRectF frame(10, 10, 40, 30);
    const struct
    {
        Qt::Edges edges;
        QPointF distance;
        QRectF resized;
    } cases[] = {
        {Qt::LeftEdge, {100, 0}, QRectF(46, 10, 4, 30)},
        {Qt::RightEdge, {-100, 0}, QRectF(10, 10, 4, 30)},
        {Qt::TopEdge, {0, 100}, QRectF(10, 36, 40, 4)},
        {Qt::BottomEdge, {0, -100}, QRectF(10, 10, 40, 4)},
        {Qt::RightEdge | Qt::BottomEdge, {5, 6}, QRectF(10, 10, 45, 36)},
        {Qt::LeftEdge | Qt::TopEdge, {-5, -6}, QRectF(5, 4, 45, 36)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.edges));
        EXPECT_EQ(PictureMarkItems::Resized(frame, c.edges, c.distance), c.resized);
    }
}

} // namespace
