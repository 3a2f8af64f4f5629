// The tab strip's geometry without a widget: sizes, overlaps, the scrolled row, rotating rows.
#include "messaging/TabStripLayout.h"

#include <gtest/gtest.h>

using namespace TabStripLayout;

namespace {

Input strip(int tabs, int length, Shape shape = Shape::SingleSlant)
{
    Input in;
    in.settings.shape = shape;
    in.contentSizes = QList<QSize>(tabs, QSize(40, 13));
    in.visible = QList<bool>(tabs, true);
    in.fontHeight = 13;
    in.stripLength = length;
    in.activeIndex = tabs > 0 ? 0 : -1;
    return in;
}

} // namespace

TEST(TabStripLayoutTest, SizeAndOverlapOfEachOutline)
{
    struct Case
    {
        const char *name;
        Shape shape;
        int tabHeight;
        QSize size;
        int overlap;
    };
    // Content 40×13, cut corner 6, overlap setting -1.
    const Case cases[] = {
        {"single slant", Shape::SingleSlant, 0, QSize(64, 19), 9},
        {"back slant", Shape::BackSlant, 0, QSize(64, 19), 9},
        {"double slant", Shape::DoubleSlant, 0, QSize(76, 19), 19},
        {"cut corner", Shape::CutCorner, 0, QSize(60, 20), -1},
        {"round corners", Shape::RoundCorners, 0, QSize(46, 19), -1},
        {"square corners", Shape::SquareCorners, 0, QSize(46, 19), 0},
        // A set tab height widens the slants by half of it and fixes the row thickness.
        {"single slant, height 24", Shape::SingleSlant, 24, QSize(76, 24), 12},
        {"double slant, height 24", Shape::DoubleSlant, 24, QSize(100, 24), 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input in = strip(2, 1000, c.shape);
        in.settings.tabHeight = c.tabHeight;
        const Result r = compute(in);
        EXPECT_EQ(r.tabSize, c.size);
        EXPECT_EQ(r.rowThickness, c.size.height());
        EXPECT_EQ(overlap(in.settings, r.rowThickness), c.overlap);
        EXPECT_EQ(r.rects.at(1).left() - r.rects.at(0).left(), c.size.width() - c.overlap);
        EXPECT_FALSE(r.scrollerNeeded);
    }
}

TEST(TabStripLayoutTest, OneRow)
{
    struct Case
    {
        const char *name;
        std::function<void(Input &)> change;
        QList<QRect> rects;
        bool scroller;
        int first;
    };
    const QRect none;
    const Case cases[] = {
        {"three fit", [](Input &) {}, {QRect(0, 0, 64, 19), QRect(55, 0, 64, 19), QRect(110, 0, 64, 19)}, false, 0},
        {"margin",
         [](Input &in) { in.settings.margin = 4; },
         {QRect(4, 0, 64, 19), QRect(59, 0, 64, 19), QRect(114, 0, 64, 19)},
         false,
         0},
        {"hidden tab takes no room",
         [](Input &in) { in.visible[1] = false; },
         {QRect(0, 0, 64, 19), none, QRect(55, 0, 64, 19)},
         false,
         0},
        {"set width",
         [](Input &in) { in.settings.tabWidth = 30; },
         {QRect(0, 0, 30, 19), QRect(21, 0, 30, 19), QRect(42, 0, 30, 19)},
         false,
         0},
        // 174 wide: two buttons of 17 + 2 leave 162 of 200, so the scroller comes.
        {"buttons take room",
         [](Input &in) { in.buttonCount = 2; },
         {QRect(0, 0, 64, 19), QRect(55, 0, 64, 19), QRect(110, 0, 64, 19)},
         true,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input in = strip(3, 200);
        c.change(in);
        const Result r = compute(in);
        EXPECT_EQ(r.rects, c.rects);
        EXPECT_EQ(r.scrollerNeeded, c.scroller);
        EXPECT_EQ(r.firstInView, c.first);
        EXPECT_EQ(r.rowCount, 1);
    }
}

TEST(TabStripLayoutTest, ScrolledRowKeepsTheActiveTabInView)
{
    // Ten tabs of 64 with overlap 9 need 559 of 300; the scroller's two buttons (17 each, sharing a
    // pixel, 2 apart) leave 265: four tabs.
    Input in = strip(10, 300);
    in.activeIndex = 9;
    Result r = compute(in);
    EXPECT_TRUE(r.scrollerNeeded);
    EXPECT_EQ(r.firstInView, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(r.rects.at(i).isNull()) << i;
    EXPECT_EQ(r.rects.at(6), QRect(0, 0, 64, 19));
    EXPECT_EQ(r.rects.at(9), QRect(165, 0, 64, 19));

    // Selecting a tab before the first in view brings it to the front.
    in.firstInView = 6;
    in.activeIndex = 2;
    r = compute(in);
    EXPECT_EQ(r.firstInView, 2);
    EXPECT_EQ(r.rects.at(2).left(), 0);

    // Where the user scrolled, the first tab stays even though the active one is out of view.
    in.firstInView = 5;
    in.activeIndex = 0;
    in.pinFirst = true;
    r = compute(in);
    EXPECT_EQ(r.firstInView, 5);
    EXPECT_TRUE(r.rects.at(0).isNull());
    EXPECT_EQ(r.rects.at(5).left(), 0);

    // A hidden first tab is not kept as the first in view: the row starts again at the first shown.
    in.pinFirst = false;
    in.firstInView = 3;
    in.visible[3] = false;
    in.activeIndex = 4;
    r = compute(in);
    EXPECT_EQ(r.firstInView, 0);
    EXPECT_TRUE(r.rects.at(3).isNull());
    EXPECT_EQ(r.rects.at(4).left(), 3 * 55);
}

TEST(TabStripLayoutTest, RowsRotateToTheActiveTab)
{
    // Tabs of 46 with overlap -1 step 47: 150 holds three in the first row, the second row is 5 shorter.
    Input in = strip(5, 150, Shape::RoundCorners);
    in.settings.multiline = true;
    in.activeIndex = 4;
    Result r = compute(in);
    EXPECT_EQ(r.rowCount, 2);
    EXPECT_FALSE(r.scrollerNeeded);
    // The active tab's row lies next to the pages (lowest, row 0); the other is indented behind it.
    EXPECT_EQ(r.rows, (QList<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(r.rects, (QList<QRect>{QRect(5, 0, 46, 19), QRect(52, 0, 46, 19), QRect(99, 0, 46, 19),
                                     QRect(0, 14, 46, 19), QRect(47, 14, 46, 19)}));

    in.activeIndex = 0;
    r = compute(in);
    EXPECT_EQ(r.rows, (QList<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(r.rects.at(0), QRect(0, 14, 46, 19));
    EXPECT_EQ(r.rects.at(3), QRect(5, 0, 46, 19));

    // Aligned rows share the row's spare length among their tabs.
    in.activeIndex = 4;
    in.settings.alignTabs = true;
    r = compute(in);
    EXPECT_EQ(r.rects.at(3), QRect(0, 14, 75, 19));
    EXPECT_EQ(r.rects.at(4), QRect(76, 14, 74, 19));
}

TEST(TabStripLayoutTest, EmptyStrip)
{
    Input in = strip(0, 300);
    in.buttonCount = 3;
    const Result r = compute(in);
    EXPECT_TRUE(r.rects.isEmpty());
    EXPECT_EQ(r.tabSize, QSize(24, 19));
    EXPECT_EQ(r.rowCount, 1);
    EXPECT_FALSE(r.scrollerNeeded);
}

TEST(TabStripLayoutTest, SmallButtonSide)
{
    struct Case
    {
        const char *name;
        int tabHeight;
        bool verticalText;
        int rowThickness;
        int side;
    };
    // Letter height 13.
    const Case cases[] = {
        {"from the letter", 0, false, 19, 17},
        {"turned captions", 0, true, 19, 19},
        {"fixed row, thicker", 30, false, 30, 28},
        {"fixed row, thinner than the letter", 12, false, 12, 17},
        {"fixed row, turned captions", 20, true, 20, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.tabHeight = c.tabHeight;
        s.verticalText = c.verticalText;
        EXPECT_EQ(buttonSide(s, 13, c.rowThickness), c.side);
    }
}

TEST(TabStripLayoutTest, ContentCombinesCaptionAndImageBySideAndTextDirection)
{
    // Caption 40×13 as it reads, image 16×20, margin 2, "A" 8 wide, font 13 tall.
    using IP = ImagePosition;
    struct Case
    {
        const char *name;
        IP position;
        bool vertical;
        bool side;
        bool activeClose;
        QSize expected; // width along the strip
    };
    const Case cases[] = {
        {"left of the caption", IP::Left, false, false, false, QSize(58, 20)},
        {"right of the caption", IP::Right, false, false, false, QSize(58, 20)},
        {"above the caption", IP::Top, false, false, false, QSize(40, 35)},
        {"below the caption", IP::Bottom, false, false, false, QSize(40, 35)},
        {"behind the caption", IP::Back, false, false, false, QSize(40, 20)},
        {"stretched under the caption", IP::Stretch, false, false, false, QSize(40, 13)},
        {"close button on a top tab", IP::Stretch, false, false, true, QSize(60, 13)},
        // Turned text on top tabs: 13×40 on screen, the image still beside it on screen.
        {"vertical text, image left", IP::Left, true, false, false, QSize(31, 40)},
        {"vertical text, image above", IP::Top, true, false, false, QSize(16, 62)},
        {"vertical text on top: no close room", IP::Stretch, true, false, true, QSize(13, 40)},
        // Side tabs: the screen's height runs along the strip.
        {"upright text on a side tab", IP::Stretch, false, true, false, QSize(13, 40)},
        {"upright text, image above, side tab", IP::Top, false, true, false, QSize(35, 40)},
        {"upright text on a side tab: no close room", IP::Stretch, false, true, true, QSize(13, 40)},
        {"vertical text on a side tab", IP::Stretch, true, true, false, QSize(40, 13)},
        {"vertical text on a side tab, image left", IP::Left, true, true, false, QSize(40, 31)},
        {"vertical text on a side tab, close room", IP::Stretch, true, true, true, QSize(60, 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Content content;
        content.caption = QSize(40, 13);
        content.minCaptionWidth = 8;
        content.fontHeight = 13;
        content.verticalText = c.vertical;
        content.sideTabs = c.side;
        content.image = QSize(16, 20);
        content.imagePosition = c.position;
        content.imageMargin = 2;
        content.activeClose = c.activeClose;
        EXPECT_EQ(contentSize(Settings(), content), c.expected);
    }
}

TEST(TabStripLayoutTest, ContentMinimumUnlessTheTabSizeIsFixed)
{
    Content content;
    content.caption = QSize(3, 0); // an empty-looking caption
    content.minCaptionWidth = 24;
    content.fontHeight = 13;
    EXPECT_EQ(contentSize(Settings(), content), QSize(24, 13));
    Settings fixedWidth;
    fixedWidth.tabWidth = 50;
    EXPECT_EQ(contentSize(fixedWidth, content), QSize(3, 13));
    Settings fixedHeight;
    fixedHeight.tabHeight = 25;
    EXPECT_EQ(contentSize(fixedHeight, content), QSize(24, 0));
    // No image: nothing added for the margin.
    content.imageMargin = 10;
    content.imagePosition = ImagePosition::Left;
    EXPECT_EQ(contentSize(Settings(), content), QSize(24, 13));
}

TEST(TabStripLayoutTest, ImageAndCaptionPlacement)
{
    // Area 100×40 at (10,5); caption 30×13; image 16×20; margin 2.
    using IP = ImagePosition;
    const QRect area(10, 5, 100, 40);
    struct Case
    {
        const char *name;
        IP position;
        Align imageH, imageV, textH, textV;
        QRect image, caption;
    };
    const Case cases[] = {
        {"left, all centred", IP::Left, Align::Centre, Align::Centre, Align::Centre, Align::Centre,
         QRect(10, 15, 16, 20), QRect(28 + (82 - 30) / 2, 18, 30, 13)},
        {"left, image at the top, text at the near end", IP::Left, Align::Centre, Align::Near, Align::Near, Align::Far,
         QRect(10, 5, 16, 20), QRect(28, 32, 30, 13)},
        {"right, image at the bottom", IP::Right, Align::Near, Align::Far, Align::Far, Align::Centre,
         QRect(94, 25, 16, 20), QRect(62, 18, 30, 13)},
        {"top, image right", IP::Top, Align::Far, Align::Near, Align::Centre, Align::Near, QRect(94, 5, 16, 20),
         QRect(45, 27, 30, 13)},
        {"bottom, image left", IP::Bottom, Align::Near, Align::Near, Align::Centre, Align::Centre,
         QRect(10, 25, 16, 20), QRect(45, 5 + (18 - 13) / 2, 30, 13)},
        {"back, both centred", IP::Back, Align::Centre, Align::Centre, Align::Centre, Align::Centre,
         QRect(52, 15, 16, 20), QRect(45, 18, 30, 13)},
        {"stretched over the area", IP::Stretch, Align::Near, Align::Near, Align::Centre, Align::Centre, area,
         QRect(45, 18, 30, 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Placement p =
            place(area, QSize(30, 13), QSize(16, 20), c.position, 2, c.imageH, c.imageV, c.textH, c.textV);
        EXPECT_EQ(p.image, c.image);
        EXPECT_EQ(p.caption, c.caption);
    }
    // No image: the caption has the whole area; a caption wider than the area keeps to it.
    const Placement none =
        place(area, QSize(300, 13), QSize(), IP::Left, 2, Align::Centre, Align::Centre, Align::Centre, Align::Centre);
    EXPECT_TRUE(none.image.isNull());
    EXPECT_EQ(none.caption, QRect(10, 18, 100, 13));
}
