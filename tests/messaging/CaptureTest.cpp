// Screen capture: the virtual desktop made of all screens, the selection in every drag direction,
// the tool panel beside it, and one capture after another through the modal form.

#include "ChatFixture.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/TQvSpeedButton.h"
#include "messaging/CaptureGeometry.h"
#include "messaging/TfrmCutPicRZ.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Two screens: the primary at (0, 0) and one left of and above it.
QList<CapturedScreen> twoScreens()
{
    // The primary screen is 200×120 at the origin, and its available area leaves out its bottom 10
    // rows.
    CapturedScreen primary;
    primary.geometry = QRect(0, 0, 200, 120);
    primary.available = QRect(0, 0, 200, 110);
    primary.image = QImage(200, 120, QImage::Format_RGB32);
    primary.image.fill(QColor(0, 0, 255));
    CapturedScreen left;
    // The second screen covers desktop x −160..−1 and y −40..59. This puts the virtual desktop's
    // origin at negative coordinates, and the area below this screen is covered by no screen.
    left.geometry = QRect(-160, -40, 160, 100);
    left.available = left.geometry;
    left.image = QImage(160, 100, QImage::Format_RGB32);
    left.image.fill(QColor(0, 200, 0));
    return {primary, left};
}

// The move to the midpoint gives the widget one motion event before the final point, so code that
// tracks the pointer during a drag sees it move and not just jump.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A pixel counts as red when red exceeds 200 and green and blue stay under 60. Every pixel is
// scanned, and the first hit ends the scan.
bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

} // namespace

TEST(CaptureGeometryTest, SelectionInEveryDirection)
{
    struct Case
    {
        const char *name;
        QPoint press;
        QPoint pointer;
        QRect rect;
        bool taken;
    };
    // Selection normalises the press and pointer into a rectangle of positive size whatever the
    // drag direction. For example, (10,50)→(70,10) gives (10,10,60,40). A side of 4 is refused by
    // LargeEnough whichever way it runs, while 5×5 is taken.
    const Case cases[] = {
        {"down right", {10, 10}, {70, 50}, {10, 10, 60, 40}, true},
        {"up left", {70, 50}, {10, 10}, {10, 10, 60, 40}, true},
        {"up right", {10, 50}, {70, 10}, {10, 10, 60, 40}, true},
        {"down left", {70, 10}, {10, 50}, {10, 10, 60, 40}, true},
        {"4 x 100", {10, 10}, {14, 110}, {10, 10, 4, 100}, false},
        {"100 x 4 up", {10, 110}, {110, 106}, {10, 106, 100, 4}, false},
        {"5 x 5", {10, 10}, {15, 15}, {10, 10, 5, 5}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = CaptureGeometry::Selection(c.press, c.pointer);
        EXPECT_EQ(r, c.rect);
        EXPECT_EQ(CaptureGeometry::LargeEnough(r), c.taken);
    }
}

TEST(CaptureGeometryTest, ToolPanelBelowAboveOrInside)
{
    const QRect work(0, 0, 1920, 1040);
    const QSize panel(369, 54);
    struct Case
    {
        const char *name;
        QRect selection;
        QPoint at;
    };
    // With a 369×54 panel, "room below" puts it right-aligned at 700−369 = 331 and 3 px under the
    // selection's end at 400, giving y 403. Near the bottom, 1030+3+54 passes 1040, so it goes
    // above at 980−54−3 = 923. A full-screen selection puts it inside at 1920−369 = 1551 and
    // 1040−54−3 = 983. Near the left edge, the negative x 100−369 is pulled to 0.
    const Case cases[] = {
        {"room below", {500, 300, 200, 100}, {331, 403}},
        {"near the bottom: above", {500, 980, 200, 50}, {331, 923}},
        {"the whole screen: inside", {0, 0, 1920, 1040}, {1551, 983}},
        {"near the left edge", {0, 300, 100, 100}, {0, 403}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureGeometry::ToolPanelPosition(c.selection, work, panel), c.at);
    }
}

TEST(CaptureGeometryTest, VirtualDesktopTakesScreensAtNegativeCoordinates)
{
    const QList<CapturedScreen> screens = twoScreens();
    // The union spans x −160..199 and y −40..119, giving 360×160.
    EXPECT_EQ(CaptureGeometry::VirtualGeometry(screens), QRect(-160, -40, 360, 160));
    const QImage desktop = CaptureGeometry::ComposeDesktop(screens);
    ASSERT_EQ(desktop.size(), QSize(360, 160));
    // Picture (0, 0) is the desktop's (-160, -40).
    EXPECT_EQ(desktop.pixelColor(5, 5), QColor(0, 200, 0));     // left screen
    EXPECT_EQ(desktop.pixelColor(159, 99), QColor(0, 200, 0));  // its last pixel
    EXPECT_EQ(desktop.pixelColor(160, 40), QColor(0, 0, 255));  // the primary's first
    EXPECT_EQ(desktop.pixelColor(359, 159), QColor(0, 0, 255)); // and last
    // Desktop pixels that no screen covers come out black.
    EXPECT_EQ(desktop.pixelColor(5, 150), QColor(Qt::black));   // below the left screen
}

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form gets the two fake screens instead of grabbing the real display, so geometry and
        // colours are fixed.
        form.Grabscreens = [] { return twoScreens(); };
    }

    TfrmCutPicRZ form;
    // ModalAnswer runs each queued callback on the dialog once it is shown modally, and the script
    // stands in for the user.
    ModalAnswer modals;
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs fileDialogs;
};

TEST_F(CaptureTest, AnAnnotatedRegionIsHandedBackAndTheNextCaptureStartsClean)
{
    modals.queue([](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        // The form covers the whole virtual desktop, and the tool panel stays hidden until a
        // selection is taken.
        EXPECT_EQ(f.geometry(), QRect(-160, -40, 360, 160));
        EXPECT_TRUE(f.PnlTool->isHidden());
        // A drag toward the upper right over both screens.
        drag(&f, {120, 130}, {220, 30});
        EXPECT_TRUE(f.SnapFinish());
        EXPECT_EQ(f.SnapRect(), QRect(120, 30, 100, 100));
        EXPECT_FALSE(f.PnlTool->isHidden());
        // One red box; a second drag without pressing the button again draws nothing.
        QTest::mouseClick(f.BtnPutBox, Qt::LeftButton);
        // The box button stays down only for one drag. The drag that draws the box releases it, so
        // the next drag adds no shape.
        EXPECT_TRUE(f.BtnPutBox->Down());
        drag(&f, {140, 50}, {200, 110});
        EXPECT_FALSE(f.BtnPutBox->Down());
        drag(&f, {130, 40}, {150, 60});
        EXPECT_EQ(f.Shapes().size(), 1);
        // Leaving the pen active here lets the next capture show that no tool carries over.
        QTest::mouseClick(f.btnPen, Qt::LeftButton); // left active
        QTest::mouseClick(f.BtnAccept, Qt::LeftButton);
    });
    ASSERT_TRUE(form.SnapScreen());
    const QImage shot = form.SnapImage();
    ASSERT_EQ(shot.size(), QSize(100, 100));
    // Shot (5,5) is form (125,35), which is desktop (−35,−5) on the left screen. Shot (5,95) is
    // desktop (−35,85), below the left screen's last row 59, so it is black. Shot (95,95) is
    // desktop (55,85), on the primary. The box drawn from form x 140 has its left edge at shot x
    // 20, and its inside at (50,50) stays blue.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 200, 0));   // left screen part
    EXPECT_EQ(shot.pixelColor(5, 95), QColor(Qt::black));  // below the left screen
    EXPECT_EQ(shot.pixelColor(95, 95), QColor(0, 0, 255)); // primary part
    EXPECT_EQ(shot.pixelColor(20, 50), QColor(255, 0, 0)); // the box's left edge
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255)); // not filled
    QImage fromStream;
    // The accepted picture is handed back as BMP data in SnapPicStream and also put on the
    // clipboard.
    ASSERT_TRUE(fromStream.loadFromData(form.SnapPicStream->data(), "BMP"));
    EXPECT_EQ(fromStream.convertToFormat(QImage::Format_RGB32), shot.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QApplication::clipboard()->image().size(), shot.size());
    // Kept to show that a cancelled capture leaves the last accepted picture in the stream.
    const QByteArray accepted = form.SnapPicStream->data();

    // Next capture: no tool carried over; Esc ends it and the stream stays.
    modals.queue([](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        EXPECT_EQ(f.ActiveTool(), TfrmCutPicRZ::Tool::None);
        EXPECT_FALSE(f.btnPen->Down());
        EXPECT_TRUE(f.Shapes().isEmpty());
        // A 4 px wide drag is not taken, so SnapFinish stays false and the panel stays hidden.
        drag(&f, {10, 10}, {14, 110}); // too narrow: not taken
        EXPECT_FALSE(f.SnapFinish());
        EXPECT_TRUE(f.PnlTool->isHidden());
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(form.SnapScreen());
    EXPECT_EQ(form.SnapPicStream->data(), accepted);
}

TEST_F(CaptureTest, SavingToAFileEndsTheCaptureWithoutAPicture)
{
    QTemporaryDir dir;
    // The scripted answer has no extension, and the saved file appears with ".jpg" added.
    fileDialogs.queueAnswer(dir.filePath(u"截图"_s));
    modals.queue([](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        drag(&f, {170, 50}, {230, 90});
        QTest::mouseClick(f.BtnPutEllipse, Qt::LeftButton);
        drag(&f, {180, 55}, {220, 85});
        QTest::mouseClick(f.BtnSave, Qt::LeftButton);
    });
    EXPECT_FALSE(form.SnapScreen());
    ASSERT_EQ(fileDialogs.asked().size(), 1);
    const FileDialogRequest &asked = fileDialogs.asked().first();
    EXPECT_EQ(asked.caption, u"保存图片为"_s);
    // The suggested file name is twelve digits followed by .jpg.
    EXPECT_TRUE(QRegularExpression(u"^\\d{12}\\.jpg$"_s).match(asked.startPath).hasMatch())
        << asked.startPath.toStdString();
    EXPECT_EQ(asked.filter, u"图片格式 (*.jpg)"_s);
    QImage saved(dir.filePath(u"截图.jpg"_s));
    // The saved image has the selection's 60×40 size.
    EXPECT_EQ(saved.size(), QSize(60, 40));
    EXPECT_EQ(boxes.texts(), QStringList{u"图片保存成功。"_s});
    // Saving ends the capture with SnapScreen false and nothing in the stream.
    EXPECT_TRUE(form.SnapPicStream->data().isEmpty());
}

TEST_F(CaptureTest, UndoStepsBackThroughTheDrawnObjects)
{
    modals.queue([](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        drag(&f, {170, 20}, {350, 150});
        QTest::mouseClick(f.BtnPutBox, Qt::LeftButton);
        drag(&f, {180, 30}, {220, 60});
        QTest::mouseClick(f.btnPen, Qt::LeftButton);
        drag(&f, {230, 70}, {300, 120});
        ASSERT_EQ(f.Shapes().size(), 2);
        // The pen draws a Line shape. Each Undo removes the newest shape, and an Undo with no
        // shapes left changes nothing.
        EXPECT_EQ(f.Shapes().at(1).kind, CaptureShape::Line);
        QTest::mouseClick(f.BtnUndo, Qt::LeftButton);
        EXPECT_EQ(f.Shapes().size(), 1);
        QTest::mouseClick(f.BtnUndo, Qt::LeftButton);
        EXPECT_TRUE(f.Shapes().isEmpty());
        QTest::mouseClick(f.BtnUndo, Qt::LeftButton); // nothing older
        EXPECT_TRUE(f.Shapes().isEmpty());
        QTest::mouseClick(f.BtnAccept, Qt::LeftButton);
    });
    ASSERT_TRUE(form.SnapScreen());
    // No red in the result shows that undone shapes are not painted into the picture.
    EXPECT_FALSE(hasRed(form.SnapImage()));
}

TEST_F(ChatFixture, TheCaptureButtonPutsTheAnnotatedPictureIntoTheEditor)
{
    ModalAnswer modals;
    Trztabsheet *page = open(ConversationReply(), 2);
    ASSERT_NE(page, nullptr);
    // The capture form is parented to the chat window and handed to the control, so the capture
    // button uses this form with its fake screens.
    auto *capture = new TfrmCutPicRZ(window.get());
    capture->Grabscreens = [] { return twoScreens(); };
    control->SetFrmcutpic(capture);
    modals.queue([](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        drag(&f, {170, 50}, {230, 90});
        QTest::mouseClick(f.BtnPutBox, Qt::LeftButton);
        drag(&f, {175, 55}, {225, 85});
        QTest::mouseClick(f.BtnAccept, Qt::LeftButton);
    });
    // Calls the button's click handler directly, which shows the form modally once.
    page->ChartPanel->FCutpicbtn->events.OnClick(page->ChartPanel->FCutpicbtn);
    EXPECT_EQ(modals.shownCount(), 1);
    QImage inEditor;
    // Images in the editor are found by walking every fragment of every block for an image format,
    // then loading the resource its name refers to.
    for (QTextBlock b = page->ChartPanel->FMsgEditor->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                inEditor = page->ChartPanel->FMsgEditor->document()
                               ->resource(QTextDocument::ImageResource,
                                          QUrl(it.fragment().charFormat().toImageFormat().name()))
                               .value<QImage>();
    ASSERT_FALSE(inEditor.isNull());
    // The inserted picture matches the 60×40 selection and carries the red box drawn on it.
    EXPECT_EQ(inEditor.size(), QSize(60, 40));
    EXPECT_TRUE(hasRed(inEditor));
}
