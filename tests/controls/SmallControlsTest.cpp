// The item controls: data-bound label, check box, image, line and PNG speed button.

#include "ControlsTestSupport.h"
#include "controls/PanelGlyphs.h"
#include "controls/PictureList.h"
#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvImage.h"
#include "controls/TqvLine.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace ControlsTest;
using namespace Qt::StringLiterals;

namespace {

// ---- Label

TEST(DBLableTest, AutoSizeFitsTheCaptionAndRightJustifiedKeepsItsRightEdge)
{
    // Auto-size is expected to be on by default, since only `fixed` turns it off: setting the
    // caption shrinks the 200x40 geometry to the caption's advance width and font height, while x
    // stays at 100.
    TqvDBLable label;
    label.setGeometry(100, 10, 200, 40);
    label.SetCaption(u"报价录入"_s);
    const QFontMetrics metrics(label.font());
    EXPECT_EQ(label.width(), metrics.horizontalAdvance(u"报价录入"_s));
    EXPECT_EQ(label.height(), metrics.height());
    EXPECT_EQ(label.x(), 100);

    TqvDBLable right;
    // Alignment is set before the geometry and the caption. With right alignment, auto-size keeps
    // the right edge at 100 + 200 = 300 and moves x left to fit.
    right.SetAlignment(Qt::AlignRight);
    right.setGeometry(100, 10, 200, 40);
    right.SetCaption(u"W"_s);
    EXPECT_EQ(right.x() + right.width(), 300);

    TqvDBLable fixed;
    // With auto-size off, the caption leaves the 200x40 size as it was.
    fixed.SetAutoSize(false);
    fixed.setGeometry(0, 0, 200, 40);
    fixed.SetCaption(u"W"_s);
    EXPECT_EQ(fixed.size(), QSize(200, 40));
}

TEST(DBLableTest, BorderLinesAndBackgroundFollowTheFlags)
{
    QWidget parent;
    parent.resize(50, 50);
    // The label is a child so the parent can later be grabbed to see through a transparent label.
    auto *label = new TqvDBLable(&parent);
    label->SetAutoSize(false);
    label->setGeometry(0, 0, 10, 8);
    label->SetParentColor(false);
    label->SetColor(0xFFFFFF);
    // On a 10x8 label, the right line is column 9 and the bottom line is row 7. Column 8 and row 6
    // must still show the white fill, so each line is expected to be one pixel wide.
    label->BorderLine = blRight | blBottom;
    label->BorderColor = 0x0000FF;
    QImage image = grab(label);
    EXPECT_EQ(pixel(image, 9, 3), qvColor(0x0000FF));
    EXPECT_EQ(pixel(image, 8, 3), qvColor(0xFFFFFF));
    EXPECT_EQ(pixel(image, 3, 7), qvColor(0x0000FF));
    EXPECT_EQ(pixel(image, 3, 6), qvColor(0xFFFFFF));
    EXPECT_EQ(label->BorderLineWidthst, 1);

    // Transparent: the parent shows through.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    parent.setPalette(palette);
    // Pixel (3,3) lies inside the label. Once the label is transparent, the grab of the parent
    // shows the parent's green window colour there.
    label->SetTransparent(true);
    image = grab(&parent);
    EXPECT_EQ(pixel(image, 3, 3), QColor(0, 200, 0));
}

TEST(DBLableTest, ClickAndDoubleClickReachTheBandOnlyWhenAsked)
{
    QWidget window;
    auto *band = new TqvBand(&window);
    band->setGeometry(0, 0, 200, 40);
    // The label sits on a band so that DoParentClick and DoParentDBLClick have a parent whose
    // handlers can be counted.
    auto *label = new TqvDBLable(band);
    label->SetCaption(u"名称"_s);
    window.show();
    int labelClicks = 0;
    int bandClicks = 0;
    int bandDoubleClicks = 0;
    label->events.OnClick = [&](QObject *) { ++labelClicks; };
    band->events.OnClick = [&](QObject *) { ++bandClicks; };
    band->events.OnDblClick = [&](QObject *) { ++bandDoubleClicks; };

    // Without DoParentClick, a click raises only the label's own OnClick.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(bandClicks, 0);

    label->DoParentClick = true;
    // With the flag set, the label still raises its own OnClick and also forwards to the band, so
    // both counters go up by one.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(labelClicks, 2);
    EXPECT_EQ(bandClicks, 1);

    QTest::mouseDClick(label, Qt::LeftButton);
    // The first double click reaches the band's OnDblClick 0 times; only after DoParentDBLClick is
    // set does the count become 1.
    EXPECT_EQ(bandDoubleClicks, 0);
    label->DoParentDBLClick = true;
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(bandDoubleClicks, 1);
}

TEST(DBLableTest, LabelRaisesNoEnterOrLeave)
{
    TqvDBLable label;
    int raised = 0;
    // Both handlers share one counter, so any enter or leave event would make it nonzero.
    label.events.OnMouseEnter = [&](QObject *) { ++raised; };
    label.events.OnMouseLeave = [&](QObject *) { ++raised; };
    enter(&label);
    leave(&label);
    EXPECT_EQ(raised, 0);
}

// ---- Check box

struct ToggleCase
{
    // One row of the toggle table: the state before the click, whether AllowGrayed is on, and the
    // state expected after one click.
    Qt::CheckState from;
    bool allowGrayed;
    Qt::CheckState to;
};

class CheckBoxToggleTest : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P(CheckBoxToggleTest, ClickTogglesAndRaisesOnQvClickOnce)
{
    const ToggleCase c = GetParam();
    TqvCheckBox box;
    box.AllowGrayed = c.allowGrayed;
    box.SetState(c.from);
    int clicks = 0;
    Qt::CheckState seen = c.from;
    // The handler reads State() itself, so the test shows whether the state had already changed
    // when OnQvClick ran.
    box.OnQvClick = [&](QObject *) {
        ++clicks;
        seen = box.State();
    };
    box.show();
    // Point (5,8) lies inside the box's default 97x17 size checked in the next test.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(box.State(), c.to);
    EXPECT_EQ(seen, c.to) << "the handler sees the new state";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.Checked(), c.to == Qt::Checked);
}

// Without AllowGrayed, a click takes unchecked to checked. With it, the cases trace the cycle
// unchecked, partially checked, checked, then unchecked again.
INSTANTIATE_TEST_SUITE_P(States, CheckBoxToggleTest,
                         ::testing::Values(ToggleCase{Qt::Unchecked, false, Qt::Checked},
                                           ToggleCase{Qt::Unchecked, true, Qt::PartiallyChecked},
                                           ToggleCase{Qt::Checked, true, Qt::Unchecked},
                                           ToggleCase{Qt::PartiallyChecked, true, Qt::Checked}));

TEST(CheckBoxTest, CodeChangesRaiseNothingAndSpaceToggles)
{
    TqvCheckBox box;
    int clicks = 0;
    box.OnQvClick = [&](QObject *) { ++clicks; };
    // Changes made from code through SetChecked and SetState must not raise OnQvClick; only user
    // input does.
    box.SetChecked(true);
    box.SetState(Qt::PartiallyChecked);
    box.SetChecked(false);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(box.size(), QSize(97, 17));

    box.show();
    // Focus is needed so the space key goes to the box and toggles it like a click.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
}

TEST(CheckBoxTest, DoubleClickTogglesTwice)
{
    TqvCheckBox box;
    int clicks = 0;
    box.OnQvClick = [&](QObject *) { ++clicks; };
    box.show();
    // A click, then a double click with its release, must raise OnQvClick twice and leave the box
    // unchecked. That is an even number of toggles, so the double-click sequence toggles only
    // once.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box.Checked());
}

// ---- Image

class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The band owns the picture list. Both pictures are 4x4: index 0 is all red, and index 1
        // is blue with a single green pixel at (1,1).
        pictures = new PictureList(QSize(4, 4), &band);
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        QImage framed(4, 4, QImage::Format_RGB32);
        framed.fill(QColor(0, 0, 255));
        framed.setPixel(1, 1, qRgb(0, 255, 0));
        pictures->add(red);
        pictures->add(framed);
        // Images take their pictures from their parent band's ImageList, so the list is set before
        // any image is created.
        band.ImageList = pictures;
    }
    TqvBand band;
    PictureList *pictures = nullptr;
};

TEST_F(ImageTest, ImageIndexTakesThePictureFromTheBandsList)
{
    auto *image = new TqvImage(&band);
    // A new image starts at index 0.
    EXPECT_EQ(image->ImageIndex(), 0);
    image->SetImageIndex(1);
    EXPECT_EQ(QColor(image->Picture().pixel(1, 1)), QColor(0, 255, 0));

    auto *none = new TqvImage(&band);
    // Index -1 means no picture, and a later ReloadImage keeps the picture null.
    none->SetImageIndex(-1);
    EXPECT_TRUE(none->Picture().isNull());
    none->ReloadImage(1);
    EXPECT_TRUE(none->Picture().isNull()) << "ImageIndex -1 reloads nothing";
}

TEST_F(ImageTest, ReloadMakesThePixelAtTheOriginTransparent)
{
    auto *image = new TqvImage(&band);
    image->SetImageIndex(0);
    // After ReloadImage(1), picture 1 is shown and the colour at (0,0), blue, becomes the
    // transparent colour. So (3,3), also blue, has alpha 0, while the green (1,1) stays opaque.
    image->ReloadImage(1);
    EXPECT_TRUE(image->Transparent());
    const QImage shown = image->shownImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(3, 3)), 0);
    EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 255, 0));
}

TEST_F(ImageTest, PressesReachTheBandOnlyWhenAsked)
{
    QWidget window;
    // The fixture's band is borrowed into a stack window and detached at the end. The window would
    // otherwise delete it as a child, and the fixture would then destroy it a second time as its
    // member.
    band.setParent(&window);
    band.setGeometry(10, 10, 100, 40);
    // ClickColorChange is what lets the band be pressed, so isPressed shows whether the image
    // forwarded the press.
    band.ClickColorChange = true;
    auto *image = new TqvImage(&band);
    image->setGeometry(0, 0, 20, 20);
    window.show();
    QTest::mousePress(image, Qt::LeftButton);
    EXPECT_FALSE(band.isPressed());
    QTest::mouseRelease(image, Qt::LeftButton);
    image->DoParentMouseDown = true;
    image->DoParentMouseUp = true;
    QTest::mousePress(image, Qt::LeftButton);
    EXPECT_TRUE(band.isPressed());
    QTest::mouseRelease(image, Qt::LeftButton);
    EXPECT_FALSE(band.isPressed());
    // Forwarding the press and release must not move or resize the band.
    EXPECT_EQ(band.geometry(), QRect(10, 10, 100, 40));
    band.setParent(nullptr);
}

TEST(ImageGifTest, UserGifShowsTheBusyAnimation)
{
    TqvImage image;
    // Turning on UserGif starts an animation whose frames are 26x26.
    image.SetUserGif(true);
    EXPECT_TRUE(image.isAnimating());
    EXPECT_EQ(image.shownImage().size(), QSize(26, 26));
}

// ---- Line

TEST(LineTest, PenOutlineOverWhiteFill)
{
    TqvLine line;
    line.resize(5, 5);
    // The 5x5 line is filled white with a one-pixel outline in the pen colour, so columns 0 and 4
    // of row 2 are blue and the centre (2,2) is white.
    line.SetPenColor(0x0000FF);
    const QImage image = grab(&line);
    EXPECT_EQ(pixel(image, 0, 2), qvColor(0x0000FF));
    EXPECT_EQ(pixel(image, 4, 2), qvColor(0x0000FF));
    EXPECT_EQ(pixel(image, 2, 2), QColor(Qt::white));
}

// ---- Speed button and glyphs

TEST(GlyphTest, SevenBuiltInGlyphsOfTheirSizes)
{
    // Indexes 0 to 4 give 16x16 glyphs; indexes 5 and 6 give distinct 12x12 glyphs.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(PanelGlyphs::glyph(i).size(), QSize(16, 16)) << i;
    EXPECT_EQ(PanelGlyphs::glyph(5).size(), QSize(12, 12));
    EXPECT_EQ(PanelGlyphs::glyph(6).size(), QSize(12, 12));
    EXPECT_NE(PanelGlyphs::glyph(5), PanelGlyphs::glyph(6));

    TQvSpeedButton button;
    PanelGlyphs::LoadGlyph(&button, 2);
    const QImage loaded = button.PngImage();
    // Indexes 7 and -1 lie outside 0 to 6 and must leave the glyph loaded from index 2.
    PanelGlyphs::LoadGlyph(&button, 7);
    PanelGlyphs::LoadGlyph(&button, -1);
    EXPECT_EQ(button.PngImage(), loaded) << "an unknown index leaves the button unchanged";
}

TEST(SpeedButtonTest, DisabledGlyphFollowsItsOptions)
{
    // Two opaque pixels with unequal red and green, so greying shows as red equal to green.
    QImage glyph(2, 1, QImage::Format_ARGB32);
    glyph.setPixel(0, 0, qRgba(200, 40, 40, 255));
    glyph.setPixel(1, 0, qRgba(40, 200, 40, 255));
    TQvSpeedButton button;
    button.SetPngImage(glyph);
    button.setEnabled(false);

    // With no options, a disabled button paints its glyph in its own colours.
    button.SetPngOptions({});
    EXPECT_EQ(button.paintedGlyph().pixel(0, 0), qRgba(200, 40, 40, 255)) << "no option: own colours";

    // Grayscale equalises the channels but keeps full alpha.
    button.SetPngOptions(PngSpeedButton::GrayscaleOnDisabled);
    const QRgb grey = button.paintedGlyph().pixel(0, 0);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qAlpha(grey), 255);

    // Blend keeps the colour but halves alpha, so 255 becomes 127.
    button.SetPngOptions(PngSpeedButton::BlendOnDisabled);
    EXPECT_EQ(qAlpha(button.paintedGlyph().pixel(0, 0)), 127);

    // Once the button is enabled again, the options no longer apply and the second pixel comes
    // back in its own colour.
    button.setEnabled(true);
    EXPECT_EQ(button.paintedGlyph().pixel(1, 0), qRgba(40, 200, 40, 255));
}

TEST(SpeedButtonTest, DisabledButtonWithoutOptionsPaintsItsGlyphInColour)
{
    QImage glyph(8, 8, QImage::Format_ARGB32);
    glyph.fill(QColor(200, 40, 40));
    TQvSpeedButton button;
    button.resize(20, 20);
    button.SetPngImage(glyph);
    button.SetPngOptions({});
    button.setEnabled(false);
    // The middle pixel of a grab of the 20x20 button is expected to come from the 8x8 glyph, drawn
    // in colour although the button is disabled.
    EXPECT_EQ(pixel(grab(&button), 10, 10), QColor(200, 40, 40));
}

TEST(SpeedButtonTest, ClickOnReleaseInsideOnly)
{
    TQvSpeedButton button;
    button.resize(30, 20);
    button.show();
    int clicks = 0;
    button.events.OnClick = [&](QObject *) { ++clicks; };
    // A click at the centre counts once. A press at (5,5) released at x 50, outside the 30-wide
    // button, does not count, and neither does a click on a disabled button.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(SpeedButtonTest, GroupedButtonsStayDownAndRaiseEachOther)
{
    QWidget panel;
    // Box and ellipse share group 1, other is alone in group 2, and plain has no group index set.
    TQvSpeedButton box(&panel), ellipse(&panel), plain(&panel), other(&panel);
    for (TQvSpeedButton *b : {&box, &ellipse, &plain, &other})
        b->resize(25, 25);
    box.GroupIndex = 1;
    ellipse.GroupIndex = 1;
    box.AllowAllUp = true;
    other.GroupIndex = 2;
    panel.show();
    bool downInHandler = false;
    // Reading Down() inside OnClick checks that the down state is updated before the click handler
    // runs.
    box.events.OnClick = [&](QObject *) { downInHandler = box.Down(); };

    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.Down());
    EXPECT_TRUE(downInHandler); // the handler sees the new state
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_TRUE(box.Down()); // another group leaves it alone
    QTest::mouseClick(&ellipse, Qt::LeftButton);
    EXPECT_FALSE(box.Down());
    EXPECT_TRUE(ellipse.Down());
    QTest::mouseClick(&ellipse, Qt::LeftButton); // no AllowAllUp: stays down
    EXPECT_TRUE(ellipse.Down());
    // The first click puts box down and raises ellipse. The second click raises box, because box
    // has AllowAllUp, leaving group 1 all up.
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton); // AllowAllUp: up again
    EXPECT_FALSE(box.Down());
    EXPECT_FALSE(ellipse.Down());
    QTest::mouseClick(&plain, Qt::LeftButton); // not grouped: never stays down
    EXPECT_FALSE(plain.Down());
    // A button outside any group ignores both clicks and SetDown(true), so it stays up.
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down());
}

} // namespace
