// The painted panel: gradient directions and rounding, border lines and their exclusive edges, head
// and footer bands, hover and bottom lines.

#include "ControlsTestSupport.h"
#include "controls/TqvBasePanel.h"
#include "controls/TqvCustomPanel.h"

#include <gtest/gtest.h>

using namespace ControlsTest;

namespace {

// Shorthand so expected colours can be written as the same blue-green-red integers the panel
// properties take.
QColor bgr(BgrColor c)
{
    return qvColor(c);
}

// The lowest byte holds red and the third byte holds blue, so 0x00C080FF is red FF, green 80, blue
// C0. qvBgr packs a colour back the same way. A system colour constant such as QvColors::BtnFace
// resolves through the application palette.
TEST(QvColorTest, ConvertsBlueGreenRedOrder)
{
    EXPECT_EQ(qvColor(0x00C080FF), QColor(0xFF, 0x80, 0xC0));
    EXPECT_EQ(qvColor(0x00ECBA8C), QColor(0x8C, 0xBA, 0xEC));
    EXPECT_EQ(qvBgr(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(qvColor(QvColors::BtnFace), QApplication::palette().color(QPalette::Button));
}

// position is the GradientPosition under test. The two flags tell the check which axis the colour
// varies along and which end holds the start colour.
struct GradientCase
{
    TGradientPosition position;
    bool alongX;     // lines are vertical, one per x
    bool startAtEnd; // the start colour sits at x = W (or y = H)
};

class GradientTest : public ::testing::TestWithParam<GradientCase>
{
};

// S = pure red 200, E = pure blue 100; over 4 pixels each channel mixes linearly and rounds.
TEST_P(GradientTest, OneLinePerPositionMixedAndRounded)
{
    // Worked case, left to right at i = 1: t = 0.25, so the start weight is 0.25, red = lround(50)
    // = 50 and blue = lround(75) = 75. Right to left, the same pixel gets weight 0.75, so red is
    // 150 and blue is 25.
    const GradientCase c = GetParam();
    TqvBasePanel panel;
    // The panel is 4 pixels along the gradient and 3 across it, so each line can be checked at two
    // cross positions.
    panel.resize(c.alongX ? 4 : 3, c.alongX ? 3 : 4);
    panel.Gradient = true;
    panel.GradientStartColor = 0x0000C8; // red 200
    panel.GradientEndColor = 0x640000;   // blue 100
    panel.GradientPosition = c.position;
    panel.BorderColor = 0x00FF00;
    const QImage image = grab(&panel);

    for (int i = 0; i < 4; ++i) {
        const double t = i / 4.0;
        // Weight of the start colour at this position.
        const double s = c.startAtEnd ? t : 1.0 - t;
        const QColor expected(int(std::lround(200 * s)), 0, int(std::lround(100 * (1 - s))));
        const QColor got = c.alongX ? pixel(image, i, 1) : pixel(image, 1, i);
        EXPECT_EQ(got, expected) << "position " << i;
        // The line spans the whole other direction.
        EXPECT_EQ(c.alongX ? pixel(image, i, 2) : pixel(image, 2, i), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, GradientTest,
                         ::testing::Values(GradientCase{TGradientPosition::gpLeftToRight, true, true},
                                           GradientCase{TGradientPosition::gpTopToBottom, false, true},
                                           GradientCase{TGradientPosition::gpRightToLeft, true, false},
                                           GradientCase{TGradientPosition::gpBottomToTop, false, false}));

// At x 0 the start weight is 0, so the first pixel is pure end colour (black). Only x 1 is
// checked.
TEST(GradientTest, HalfwayRoundsEachChannelToNearest)
{
    TqvBasePanel panel;
    panel.resize(2, 1);
    panel.Gradient = true;
    panel.GradientStartColor = 0x030303; // 3,3,3
    panel.GradientEndColor = 0x000000;
    panel.GradientPosition = TGradientPosition::gpLeftToRight;
    // x = 1, t = 0.5: 1.5 rounds to 2.
    EXPECT_EQ(pixel(grab(&panel), 1, 0), QColor(2, 2, 2));
}

// Gradient is left at its default, so the gradient colours set here must not show. Both edges of
// the middle row keep the SetColor background.
TEST(GradientTest, OffShowsPlainBackground)
{
    TqvBasePanel panel;
    panel.resize(10, 10);
    panel.SetColor(0x102030);
    panel.GradientStartColor = 0x0000FF;
    panel.GradientEndColor = 0xFF0000;
    const QImage image = grab(&panel);
    EXPECT_EQ(pixel(image, 0, 5), bgr(0x102030));
    EXPECT_EQ(pixel(image, 9, 5), bgr(0x102030));
}

// Start and end are both white, so the gradient is plain. Any change after setting a caption can
// only come from the text painted on top.
TEST(GradientTest, CaptionIsDrawnOverTheGradient)
{
    TqvBasePanel panel;
    panel.resize(80, 30);
    panel.Gradient = true;
    panel.GradientStartColor = 0xFFFFFF;
    panel.GradientEndColor = 0xFFFFFF;
    panel.SetFontColor(0x000000);
    const QImage blank = grab(&panel);
    panel.SetCaption(QStringLiteral("WWW"));
    const QImage withText = grab(&panel);
    EXPECT_NE(blank, withText);
}

// Border lines of width w are drawn inside the panel: the right line ends at W - 1, the bottom line
// at H - 1, and nothing is drawn beyond.
TEST(BorderLineTest, LinesCoverExactlyTheirWidthInside)
{
    // A 10 x 8 panel with width 2 on all four sides: columns 0 to 1 and 8 to 9, and rows 0 to 1
    // and 6 to 7, are red. White begins right at column 2 and row 2.
    TqvBasePanel panel;
    panel.resize(10, 8);
    panel.SetColor(0xFFFFFF);
    panel.BorderColor = 0x0000FF;
    panel.BorderLineWidthst = 2;
    panel.BorderLine = blLeft | blTop | blRight | blBottom;
    const QImage image = grab(&panel);
    const QColor red = bgr(0x0000FF);
    const QColor white = bgr(0xFFFFFF);
    EXPECT_EQ(pixel(image, 0, 4), red);
    EXPECT_EQ(pixel(image, 1, 4), red);
    EXPECT_EQ(pixel(image, 2, 4), white);
    EXPECT_EQ(pixel(image, 7, 4), white);
    EXPECT_EQ(pixel(image, 8, 4), red);
    EXPECT_EQ(pixel(image, 9, 4), red);
    EXPECT_EQ(pixel(image, 4, 1), red);
    EXPECT_EQ(pixel(image, 4, 2), white);
    EXPECT_EQ(pixel(image, 4, 5), white);
    EXPECT_EQ(pixel(image, 4, 6), red);
    EXPECT_EQ(pixel(image, 4, 7), red);
}

TEST(BorderLineTest, OnlyTheChosenLinesArePainted)
{
    TqvBasePanel panel;
    panel.resize(10, 8);
    panel.SetColor(0xFFFFFF);
    panel.BorderColor = 0x0000FF;
    // With only the bottom flag and the default width, just the last row (y 7) is painted. Row 6
    // and the other three edges keep the background.
    panel.BorderLine = blBottom;
    const QImage image = grab(&panel);
    EXPECT_EQ(pixel(image, 5, 7), bgr(0x0000FF));
    EXPECT_EQ(pixel(image, 5, 6), bgr(0xFFFFFF));
    EXPECT_EQ(pixel(image, 0, 3), bgr(0xFFFFFF));
    EXPECT_EQ(pixel(image, 9, 3), bgr(0xFFFFFF));
    EXPECT_EQ(pixel(image, 5, 0), bgr(0xFFFFFF));
}

TEST(BorderLineTest, ZeroWidthPaintsOnePixelAndReadsOneAfterwards)
{
    TqvBasePanel panel;
    panel.resize(10, 8);
    panel.SetColor(0xFFFFFF);
    panel.BorderColor = 0x0000FF;
    panel.BorderLine = blRight;
    // A width of 0 is painted as a one-pixel line. Painting stores 1 back into BorderLineWidthst,
    // so the value read after grab differs from the one set.
    ASSERT_EQ(panel.BorderLineWidthst, 0);
    const QImage image = grab(&panel);
    EXPECT_EQ(pixel(image, 9, 4), bgr(0x0000FF));
    EXPECT_EQ(pixel(image, 8, 4), bgr(0xFFFFFF));
    EXPECT_EQ(panel.BorderLineWidthst, 1);
}

// Head and footer bands are rectangles that exclude their right and bottom edges.
TEST(HeadFooterTest, BandsFillTheirRectanglesExclusively)
{
    // BorderLineWidthst 1 insets the bands by one pixel even though no border line is chosen, so
    // column 0 stays white.
    TqvBasePanel panel;
    panel.resize(20, 40);
    panel.SetColor(0xFFFFFF);
    panel.BorderLineWidthst = 1;
    panel.HeadLine1 = true;
    panel.HeadLineHeight1 = 6;
    panel.HeadLineColor1 = 0x0000FF;
    panel.HeadLine2 = true;
    panel.HeadLineHeight2 = 5;
    panel.HeadLineColor2 = 0x00FF00;
    panel.FooterLine1 = true;
    panel.FooterLineHeight1 = 4;
    panel.FooterLineColor1 = 0xFF0000;
    panel.FooterLine2 = true;
    panel.FooterLineHeight2 = 3;
    panel.FooterLineColor2 = 0x00FFFF;
    const QImage image = grab(&panel);
    const QColor white = bgr(0xFFFFFF);

    // HeadLine1: (1,1) to (19,5): x 1..18, y 1..4.
    EXPECT_EQ(pixel(image, 0, 2), white);
    EXPECT_EQ(pixel(image, 1, 1), bgr(0x0000FF));
    EXPECT_EQ(pixel(image, 18, 4), bgr(0x0000FF));
    EXPECT_EQ(pixel(image, 19, 4), white);
    EXPECT_EQ(pixel(image, 10, 5), white);
    // HeadLine2 after the first: (1,7) to (19,10): y 7..9.
    EXPECT_EQ(pixel(image, 10, 6), white);
    EXPECT_EQ(pixel(image, 10, 7), bgr(0x00FF00));
    EXPECT_EQ(pixel(image, 10, 9), bgr(0x00FF00));
    EXPECT_EQ(pixel(image, 10, 10), white);
    // FooterLine1 with FooterLine2: (1, 40-4-3+1 = 34) to (19, 40-3-1 = 36): y 34..35.
    EXPECT_EQ(pixel(image, 10, 33), white);
    EXPECT_EQ(pixel(image, 10, 34), bgr(0xFF0000));
    EXPECT_EQ(pixel(image, 10, 35), bgr(0xFF0000));
    // FooterLine2: (1, 37) to (19, 39): y 37..38.
    EXPECT_EQ(pixel(image, 10, 36), white);
    EXPECT_EQ(pixel(image, 10, 37), bgr(0x00FFFF));
    EXPECT_EQ(pixel(image, 10, 38), bgr(0x00FFFF));
    EXPECT_EQ(pixel(image, 10, 39), white);
}

// Height 5 starting at the border fills y 1 to 3. That is height minus 2 rows, the same as
// HeadLine1 of height 6 filling y 1 to 4 in the previous test. Row 4 is the excluded bottom edge.
TEST(HeadFooterTest, SecondHeadBandAloneStartsAtTheBorder)
{
    TqvBasePanel panel;
    panel.resize(20, 20);
    panel.SetColor(0xFFFFFF);
    panel.BorderLineWidthst = 1;
    panel.HeadLine2 = true;
    panel.HeadLineHeight2 = 5;
    panel.HeadLineColor2 = 0x00FF00;
    const QImage image = grab(&panel);
    EXPECT_EQ(pixel(image, 10, 1), bgr(0x00FF00));
    EXPECT_EQ(pixel(image, 10, 3), bgr(0x00FF00));
    EXPECT_EQ(pixel(image, 10, 4), bgr(0xFFFFFF));
}

// TqvCustomPanel draws BottomLime only between DoMouseEnter and DoMouseLeave, as a one-pixel line
// on the last row, y 9.
TEST(BottomLineTest, HoverLineOnlyWhileTheMouseIsOver)
{
    TqvCustomPanel panel;
    panel.resize(20, 10);
    panel.SetColor(0xFFFFFF);
    panel.BottomLime = true;
    panel.BottomLimeColor = 0x0000FF;
    EXPECT_EQ(pixel(grab(&panel), 5, 9), bgr(0xFFFFFF));
    panel.DoMouseEnter();
    const QImage hot = grab(&panel);
    EXPECT_EQ(pixel(hot, 5, 9), bgr(0x0000FF));
    EXPECT_EQ(pixel(hot, 5, 8), bgr(0xFFFFFF));
    panel.DoMouseLeave();
    EXPECT_EQ(pixel(grab(&panel), 5, 9), bgr(0xFFFFFF));
}

// BottomLimeBig needs no hover on a plain TqvBasePanel and covers the last two rows, y 8 and 9.
TEST(BottomLineTest, ThickLineIsTwoPixelsAlways)
{
    TqvBasePanel panel;
    panel.resize(20, 10);
    panel.SetColor(0xFFFFFF);
    panel.BottomLimeBig = true;
    panel.BottomLimeBigColor = 0xFF0000;
    const QImage image = grab(&panel);
    EXPECT_EQ(pixel(image, 5, 9), bgr(0xFF0000));
    EXPECT_EQ(pixel(image, 5, 8), bgr(0xFF0000));
    EXPECT_EQ(pixel(image, 5, 7), bgr(0xFFFFFF));
}

} // namespace
