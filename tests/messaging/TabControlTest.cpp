// The tab strip: geometry and hit tests, buttons, keyboard, accelerators and its painted colours.

#include "messaging/Trzcustomtabcontrol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace {

// A strip of the given number of tabs, captioned 会话0, 会话1 and so on, in a control of the given
// width and 120 pixels high. The style, the tab height of 25 and plain fills are set before the
// tabs are added.
struct Strip
{
    Trzcustomtabcontrol control;
    explicit Strip(int tabs, int width = 400)
    {
        control.resize(width, 120);
        control.SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
        control.SetTabheight(25);
        control.SetUsegradients(false);
        for (int i = 0; i < tabs; ++i)
            control.Addtab(QStringLiteral("会话%1").arg(i));
    }
};

QColor pixelAt(QWidget &w, QPoint p)
{
    // Grabs the whole widget on every call, so the pixel reflects any setter called since the last
    // grab.
    return w.grab().toImage().pixelColor(p);
}

} // namespace

TEST(TabControlTest, EmptyStripHitsNothingAndButtonsTakeNoRoom)
{
    Strip s(0);
    s.control.SetShowclosebutton(true);
    s.control.SetShowmenubutton(true);
    // With no tabs, any point misses, and the close button has a null rectangle even though it was
    // asked for.
    EXPECT_EQ(s.control.Tabatpos(5, 5), -1);
    EXPECT_TRUE(s.control.Partrect(Trzcustomtabcontrol::Part::WindowClose).isNull());
    EXPECT_EQ(s.control.Getextentofalltabs(), 0);
    // Selecting a tab that does not exist leaves the index at -1.
    s.control.SetTabindex(3);
    EXPECT_EQ(s.control.Tabindex(), -1);
}

TEST(TabControlTest, AnIndexOutsideTheTabsLeavesNoTabActiveWithoutAsking)
{
    struct Case
    {
        const char *name;
        int tabs;
        int index;
    };
    const Case cases[] = {
        {"empty strip", 0, 3}, {"just past the last", 3, 3}, {"far past the last", 3, 9}, {"below none", 3, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(c.tabs);
        // A tab is selected first where one exists, so the case shows a change from a selected tab
        // to none.
        if (c.tabs > 0)
            s.control.SetTabindex(1);
        int asked = 0;
        s.control.Onchanging = [&](int, bool &) { ++asked; };
        s.control.SetTabindex(c.index);
        EXPECT_EQ(s.control.Tabindex(), -1);
        // Falling back to no tab never consults Onchanging, unlike the valid selections in
        // KeyboardAndChanging.
        EXPECT_EQ(asked, 0);
    }
}

TEST(TabControlTest, GeometryAndHitsByOrientation)
{
    struct Case
    {
        Trzcustomtabcontrol::TTabOrientation orientation;
        Trzcustomtabcontrol::TTabSequence sequence;
    };
    const Case cases[] = {{Trzcustomtabcontrol::Totop, Trzcustomtabcontrol::Tsstandard},
                          {Trzcustomtabcontrol::Tobottom, Trzcustomtabcontrol::Tsstandard},
                          {Trzcustomtabcontrol::Toleft, Trzcustomtabcontrol::Tsstandard},
                          {Trzcustomtabcontrol::Toright, Trzcustomtabcontrol::Tsstandard},
                          {Trzcustomtabcontrol::Totop, Trzcustomtabcontrol::Tsreverse}};
    for (const Case &c : cases) {
        // The trace key is orientation times 10 plus sequence, which tells the five cases apart.
        SCOPED_TRACE(int(c.orientation) * 10 + int(c.sequence));
        Strip s(3);
        s.control.resize(400, 400);
        s.control.SetTaborientation(c.orientation);
        s.control.SetTabsequence(c.sequence);
        s.control.SetTabindex(0);
        const QRect area = s.control.Pagearea();
        for (int i = 0; i < 3; ++i) {
            const QRect r = s.control.Tabrect(i);
            ASSERT_FALSE(r.isNull());
            // The page area is shrunk by 2 pixels on each side, because a tab's edge may meet the
            // frame.
            EXPECT_FALSE(r.intersects(area.adjusted(2, 2, -2, -2))) << i;
            // A click at a tab's centre must find that same tab, so the hit test agrees with the
            // geometry.
            EXPECT_EQ(s.control.Tabatpos(r.center().x(), r.center().y()), i);
        }
        // The tabs lie on the side asked for.
        const QRect first = s.control.Tabrect(1);
        switch (c.orientation) {
        case Trzcustomtabcontrol::Totop:
            EXPECT_LT(first.bottom(), area.top() + 2);
            break;
        case Trzcustomtabcontrol::Tobottom:
            EXPECT_GT(first.top(), area.bottom() - 2);
            break;
        case Trzcustomtabcontrol::Toleft:
            EXPECT_LT(first.right(), area.left() + 2);
            break;
        case Trzcustomtabcontrol::Toright:
            EXPECT_GT(first.left(), area.right() - 2);
            break;
        }
        if (c.sequence == Trzcustomtabcontrol::Tsreverse) {
            // In reverse sequence, on the top side, tab 0 lies to the right of tab 1.
            EXPECT_GT(s.control.Tabrect(0).left(), s.control.Tabrect(1).left());
        }
        // The middle of the page area hits no tab.
        EXPECT_EQ(s.control.Tabatpos(area.center().x(), area.center().y()), -1);
    }
}

TEST(TabControlTest, TabSizesFollowTheOutline)
{
    // Fixed content through Tabwidth/Tabheight isolates the outline formulas' row thickness.
    struct Case
    {
        Trzcustomtabcontrol::TTabStyle style;
        int thickness;
    };
    Strip probe(1);
    // h is the font's line height. Every outline adds 6 pixels to it, except the cut corner, which
    // adds 7. The page area then starts one pixel below the row.
    const int h = QFontMetrics(probe.control.font()).height();
    const Case cases[] = {{Trzcustomtabcontrol::Tssingleslant, h + 6}, {Trzcustomtabcontrol::Tsdoubleslant, h + 6},
                          {Trzcustomtabcontrol::Tscutcorner, h + 7},   {Trzcustomtabcontrol::Tsroundcorners, h + 6},
                          {Trzcustomtabcontrol::Tsbackslant, h + 6},   {Trzcustomtabcontrol::Tssquarecorners, h + 6}};
    for (const Case &c : cases) {
        Trzcustomtabcontrol control;
        control.resize(600, 100);
        control.SetTabstyle(c.style);
        control.Addtab(QStringLiteral("A"));
        control.Addtab(QStringLiteral("B"));
        EXPECT_EQ(control.Tabrect(1).height(), c.thickness) << int(c.style);
        EXPECT_EQ(control.Pagearea().top(), c.thickness + 1) << int(c.style);
    }
    // The cut corner: 6 pixels unless set; a negative size is refused.
    Trzcustomtabcontrol control;
    control.resize(600, 100);
    control.SetTabstyle(Trzcustomtabcontrol::Tscutcorner);
    control.Addtab(QStringLiteral("A"));
    EXPECT_EQ(control.Cutcornersize(), 6);
    const int width6 = control.Tabrect(0).width();
    control.SetCutcornersize(10);
    // Raising the cut corner from 6 to 10 widens the tab by twice the change, 4 × 2 = 8, which is
    // one cut at each end.
    EXPECT_EQ(control.Tabrect(0).width(), width6 + 8);
    control.SetCutcornersize(-1);
    // A negative size is ignored, so the earlier 10 stands.
    EXPECT_EQ(control.Cutcornersize(), 10);
}

TEST(TabControlTest, ActiveTabWinsWhereTabsOverlap)
{
    Strip s(3);
    // Double slants make neighbouring tabs overlap, which is what the test needs.
    s.control.SetTabstyle(Trzcustomtabcontrol::Tsdoubleslant);
    s.control.SetTabindex(1);
    const QRect left = s.control.Tabrect(0);
    const QRect active = s.control.Tabrect(1);
    ASSERT_TRUE(left.intersects(active));
    const QRect both = left.intersected(active);
    // Near the bottom of the overlap both outlines hold the point; the active tab is tested first.
    const QPoint p(both.center().x(), both.bottom() - 1);
    // The same point resolves to whichever of the two tabs is active, because the active tab's
    // outline is tested first.
    EXPECT_EQ(s.control.Tabatpos(p.x(), p.y()), 1);
    s.control.SetTabindex(0);
    EXPECT_EQ(s.control.Tabatpos(p.x(), p.y()), 0);
}

TEST(TabControlTest, ButtonsScrollerAndMenu)
{
    // Twelve tabs in 300 pixels do not fit, so the scroller is shown.
    Strip s(12, 300);
    s.control.SetShowclosebutton(true);
    s.control.SetShowmaxwinbutton(true);
    s.control.SetShowminwinbutton(true);
    s.control.SetShowmenubutton(true);
    s.control.SetShowclosebuttononactivetab(true);
    s.control.SetTabindex(0);
    ASSERT_TRUE(s.control.Scrollerneeded());
    using P = Trzcustomtabcontrol::Part;
    // From the far edge inwards: close, maximize, minimize, menu, scroller.
    const QRect close = s.control.Partrect(P::WindowClose);
    EXPECT_EQ(close.right(), s.control.width() - 1);
    EXPECT_LT(s.control.Partrect(P::MaxWin).right(), close.left());
    EXPECT_LT(s.control.Partrect(P::MinWin).right(), s.control.Partrect(P::MaxWin).left());
    EXPECT_LT(s.control.Partrect(P::Menu).right(), s.control.Partrect(P::MinWin).left());
    // The two scroll buttons share one column of pixels.
    EXPECT_EQ(s.control.Partrect(P::ScrollForward).left(), s.control.Partrect(P::ScrollBack).right());
    for (P p : {P::WindowClose, P::MaxWin, P::MinWin, P::Menu, P::ScrollBack, P::ScrollForward, P::ActiveTabClose})
        EXPECT_EQ(s.control.Partatpos(s.control.Partrect(p).center()), p) << int(p);
    // No tab runs under the buttons.
    for (int i = 0; i < 12; ++i)
        if (s.control.Tabindexinview(i)) {
            EXPECT_LT(s.control.Tabrect(i).left(), s.control.Partrect(P::ScrollBack).left());
        }
    EXPECT_FALSE(s.control.Tabindexinview(11));
    // Selecting the last tab scrolls it into view; the scroller moves back.
    s.control.SetTabindex(11);
    EXPECT_TRUE(s.control.Tabindexinview(11));
    // Firstinview moving past 0 shows that the strip scrolled in order to bring tab 11 into view.
    EXPECT_GT(s.control.Firstinview(), 0);
    int scrolled = 0;
    s.control.Onscrolledtabs = [&] { ++scrolled; };
    QTest::mouseClick(&s.control, Qt::LeftButton, {}, s.control.Partrect(P::ScrollBack).center());
    // A click on scroll back raises Onscrolledtabs exactly once.
    EXPECT_EQ(scrolled, 1);
    // The window buttons raise their events.
    QWidget *seen = nullptr;
    s.control.Onfrmclose = [&](QWidget *sender) { seen = sender; };
    QTest::mouseClick(&s.control, Qt::LeftButton, {}, close.center());
    // The control passes itself as the sender of Onfrmclose.
    EXPECT_EQ(seen, &s.control);
    // The menu lists every tab, sorted, the active one checked.
    std::unique_ptr<QMenu> menu(s.control.Buildtabmenu());
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("会话0"));
    // The captions sort as text, so the order is 会话0, 会话1, 会话10, 会话11, 会话2 and so on. Index 3 is
    // therefore 会话11, the active tab, which is why it is the checked one.
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("会话10"));
    EXPECT_TRUE(menu->actions().at(3)->isChecked());
    menu->actions().at(0)->trigger();
    // Triggering a menu action selects its tab.
    EXPECT_EQ(s.control.Tabindex(), 0);
}

// The tab menu opens at the corner of its button that matches the strip's side and sequence: away
// from the tabs, running back along the strip.
TEST(TabControlTest, TheTabMenuOpensAtTheMatchingCornerOnEverySide)
{
    using T = Trzcustomtabcontrol;
    // Where the menu's span lies along one axis compared with the button's span.
    enum Edge { Before, SameStart, SameEnd, After }; // where the menu's span lies against the button's
    const struct
    {
        T::TTabOrientation orientation;
        T::TTabSequence sequence;
        Edge horizontal;
        Edge vertical;
    } cases[] = {
        {T::Totop, T::Tsstandard, SameEnd, After},     {T::Totop, T::Tsreverse, SameStart, After},
        {T::Tobottom, T::Tsstandard, SameEnd, Before}, {T::Tobottom, T::Tsreverse, SameStart, Before},
        {T::Toleft, T::Tsstandard, After, SameEnd},    {T::Toleft, T::Tsreverse, After, SameStart},
        {T::Toright, T::Tsstandard, Before, SameEnd},  {T::Toright, T::Tsreverse, Before, SameStart},
    };
    const auto placed = [](Edge edge, int start, int end, int menuStart, int menuEnd) {
        switch (edge) {
        case Before:
            // QRect edges are inclusive, so Before means the menu's last pixel is right beside the
            // button's first pixel, and After means the reverse.
            return menuEnd + 1 == start;
        case SameStart:
            return menuStart == start;
        case SameEnd:
            return menuEnd == end;
        case After:
            return menuStart == end + 1;
        }
        return false;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.orientation) * 10 + int(c.sequence));
        Strip s(3);
        s.control.resize(300, 300);
        // The control is moved away from the screen's corner, which leaves room for the menu on
        // every side.
        s.control.move(250, 150);
        s.control.SetTaborientation(c.orientation);
        s.control.SetTabsequence(c.sequence);
        s.control.SetShowmenubutton(true);
        s.control.show();
        const QRect button = s.control.Partrect(T::Part::Menu);
        ASSERT_FALSE(button.isNull());
        // The button's rectangle is mapped to global coordinates, because the menu's geometry is
        // global.
        const QRect b(s.control.mapToGlobal(button.topLeft()), button.size());
        s.control.Displaymenu();
        // The popup is found as a child of the control.
        auto *menu = s.control.findChild<QMenu *>();
        ASSERT_NE(menu, nullptr);
        const QRect m = menu->geometry();
        EXPECT_TRUE(placed(c.horizontal, b.left(), b.right(), m.left(), m.right()))
            << "button " << b.left() << ".." << b.right() << ", menu " << m.left() << ".." << m.right();
        EXPECT_TRUE(placed(c.vertical, b.top(), b.bottom(), m.top(), m.bottom()))
            << "button " << b.top() << ".." << b.bottom() << ", menu " << m.top() << ".." << m.bottom();
        menu->close();
        // The popup is closed and its events are processed before the next case builds a new
        // strip.
        QCoreApplication::processEvents();
    }
}

TEST(TabControlTest, CloseButtonOnActiveTabAsksThenCloses)
{
    struct Closing : Trzcustomtabcontrol
    {
        int closed = 0;
        // Counts the calls instead of closing a tab, so the test sees whether a close was carried
        // out.
        void Doclosetab() override { ++closed; }
    } control;
    control.resize(400, 100);
    control.SetShowclosebuttononactivetab(true);
    control.Addtab(QStringLiteral("甲"));
    control.Addtab(QStringLiteral("乙"));
    control.SetTabindex(1);
    const QRect button = control.Partrect(Trzcustomtabcontrol::Part::ActiveTabClose);
    // The close button lies inside the active tab.
    ASSERT_TRUE(control.Tabrect(1).contains(button));
    QTest::mouseClick(&control, Qt::LeftButton, {}, button.center());
    EXPECT_EQ(control.closed, 1);
    control.Onclose = [](bool &allow) { allow = false; };
    // Once Onclose sets allow to false, the click no longer reaches Doclosetab, so the count stays
    // at 1.
    QTest::mouseClick(&control, Qt::LeftButton, {}, button.center());
    EXPECT_EQ(control.closed, 1);
}

TEST(TabControlTest, KeyboardAndChanging)
{
    Strip s(4);
    s.control.Settabenabled(2, false);
    s.control.SetTabindex(1);
    int clicks = 0;
    s.control.Ontabclick = [&] { ++clicks; };
    QTest::keyClick(&s.control, Qt::Key_Right);
    EXPECT_EQ(s.control.Tabindex(), 3); // the disabled tab is skipped
    QTest::keyClick(&s.control, Qt::Key_Right);
    EXPECT_EQ(s.control.Tabindex(), 0); // wraps round
    QTest::keyClick(&s.control, Qt::Key_End);
    EXPECT_EQ(s.control.Tabindex(), 3);
    QTest::keyClick(&s.control, Qt::Key_Home);
    EXPECT_EQ(s.control.Tabindex(), 0);
    // Each of the four key moves raised Ontabclick once.
    EXPECT_EQ(clicks, 4);
    int asked = 0;
    s.control.Onchanging = [&](int, bool &allow) {
        ++asked;
        allow = false;
    };
    QTest::keyClick(&s.control, Qt::Key_Left);
    s.control.SetTabindex(1);
    EXPECT_EQ(s.control.Tabindex(), 0);
    // The Left key and SetTabindex(1) are both put to Onchanging, and both are refused, so tab 0
    // stays selected and the handler was asked twice.
    EXPECT_EQ(asked, 2);
}

TEST(TabControlTest, Accelerators)
{
    struct Case
    {
        const char16_t *caption;
        const char16_t *shown;
        int underlined;
    };
    // A single & marks the next character and is dropped. && becomes one literal & with no mark,
    // and a trailing & is dropped with nothing marked. In a&b&c, both markers go and the first one
    // wins: index 1, the b of abc.
    const Case cases[] = {{u"&File", u"File", 0}, {u"A&&B", u"A&B", -1}, {u"End&", u"End", -1}, {u"a&b&c", u"abc", 1}};
    for (const Case &c : cases) {
        int under = -2;
        EXPECT_EQ(Trzcustomtabcontrol::Stripaccelerator(QString::fromUtf16(c.caption), &under),
                  QString::fromUtf16(c.shown));
        EXPECT_EQ(under, c.underlined) << QString::fromUtf16(c.caption).toStdString();
    }
    // The accelerator character comes back in upper case: 'd' in &docs gives 'D'.
    EXPECT_EQ(Trzcustomtabcontrol::Acceleratorchar(QStringLiteral("&docs")), QChar(u'D'));
}

TEST(TabControlTest, MaximizeTogglesAndLockmoveKeepsTheWindow)
{
    QWidget window;
    window.resize(500, 300);
    auto *strip = new Trzcustomtabcontrol(&window);
    strip->setGeometry(0, 0, 500, 100);
    strip->Addtab(QStringLiteral("甲"));
    strip->SetShowmaxwinbutton(true);
    strip->SetShowminwinbutton(true);
    QList<QWidget *> maxRaised, minRaised;
    strip->Onmaxwin = [&](QWidget *sender) { maxRaised << sender; };
    strip->Onminwin = [&](QWidget *sender) { minRaised << sender; };
    window.show();
    const QPoint max = strip->Partrect(Trzcustomtabcontrol::Part::MaxWin).center();
    QTest::mouseClick(strip, Qt::LeftButton, {}, max);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // The glyph switches between 3 while the window is maximised and 1 after it is restored.
    EXPECT_EQ(strip->Maxwinglyph(), 3);
    QTest::mouseClick(strip, Qt::LeftButton, {}, max);
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(strip->Maxwinglyph(), 1);
    // Both clicks raised Onmaxwin with the strip as the sender, and neither click raised Onminwin.
    EXPECT_EQ(maxRaised, (QList<QWidget *>{strip, strip}));
    EXPECT_TRUE(minRaised.isEmpty());

    strip->SetLockmove(true);
    const QPoint before = window.pos();
    // A point in the middle of the strip near its bottom edge, away from its only tab.
    const QPoint empty(strip->width() / 2, strip->height() - 10);
    QTest::mousePress(strip, Qt::LeftButton, {}, empty);
    // The move event carries the held left button in its buttons, the way a real drag does.
    // Without Lockmove, such a drag moves the window.
    QMouseEvent move(QEvent::MouseMove, QPointF(empty + QPoint(40, 30)),
                     QPointF(strip->mapToGlobal(empty + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, empty + QPoint(40, 30));
    EXPECT_EQ(window.pos(), before);

    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->Partrect(Trzcustomtabcontrol::Part::MinWin).center());
    EXPECT_EQ(minRaised, QList<QWidget *>{strip});
    // The minimise button raises Onminwin and minimises the window, and Onmaxwin gets no further
    // calls.
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(maxRaised.size(), 2);
}

TEST(TabControlTest, RegionCacheCapacity)
{
    Trztabregioncache cache;
    // A capacity below 1 is refused with Erztabcontrolerror.
    EXPECT_THROW(cache.SetCapacity(0), Erztabcontrolerror);
    EXPECT_THROW(cache.SetCapacity(-2), Erztabcontrolerror);
    cache.SetCapacity(2);
    QPainterPath p;
    cache.Add(QRect(0, 0, 1, 1), p);
    cache.Add(QRect(0, 0, 2, 2), p);
    cache.Add(QRect(0, 0, 1, 1), p); // found: moved to the front
    cache.Add(QRect(0, 0, 3, 3), p); // the least recently used goes
    EXPECT_NE(cache.Find(QRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(cache.Find(QRect(0, 0, 2, 2)), nullptr);
    // Trace of the eviction at capacity 2: the entries become 1×1, 2×2; then 1×1 moves to the
    // front; then 3×3 pushes out 2×2, the least recently used.
    EXPECT_EQ(cache.Count(), 2);
}

TEST(TabControlTest, UnreadFillColoursAndGradient)
{
    Strip s(3);
    s.control.SetUsecoloredtabs(false);
    s.control.SetTabcolorunselected(0xFFFFFF);
    s.control.SetColor(0x00FF00);
    s.control.SetTabindex(0);
    s.control.Settabmsghint(2, true);
    s.control.Settabmsghint(0, true); // never shown on the active tab
    s.control.SetShowclosebuttononactivetab(false);
    auto inside = [&](int i) {
        const QRect r = s.control.Tabrect(i);
        // Four pixels in from the left and three up from the bottom, which keeps the probe off the
        // caption.
        return QPoint(r.left() + 4, r.bottom() - 3);
    };
    // The tab with the unread hint gets its own fill, distinct from the white of unselected tabs.
    // The active tab keeps its colour despite having the hint set.
    EXPECT_EQ(pixelAt(s.control, inside(2)), QColor(250, 205, 131));
    EXPECT_EQ(pixelAt(s.control, inside(1)), QColor(255, 255, 255));
    EXPECT_EQ(pixelAt(s.control, inside(0)), QColor(0, 255, 0));
    // The gradient background: each column blends the two colours; the setters repaint.
    s.control.SetBackgroundcolor(0x000000);
    s.control.SetEndcolor(0xFFFFFF);
    ASSERT_EQ(s.control.width(), 400);
    ASSERT_EQ(s.control.Tabatpos(300, 1), -1);
    // The gradient runs from black on the left to white on the right across 400 pixels. Column 300
    // gets 255 × 300 / 400 = 191.25, which is 191, and column 399 gets 254.
    EXPECT_EQ(pixelAt(s.control, QPoint(300, 1)).red(), 191);
    EXPECT_EQ(pixelAt(s.control, QPoint(399, 1)).red(), 254);
    // Blending at 0.5 averages each channel and rounds halves up. The low byte is red: E9 and FC
    // give 242.5, which becomes F3; AF and F4 give D2; 7C and E9 give B3.
    EXPECT_EQ(Trzcustomtabcontrol::Blend(0x7CAFE9, 0xE9F4FC, 0.5), QColor(0xF3, 0xD2, 0xB3));
    s.control.SetGradientalign(Trzcustomtabcontrol::gpRightToLeft);
    // Reversing the gradient turns column 300 from 191 to 64.
    EXPECT_EQ(pixelAt(s.control, QPoint(300, 1)).red(), 64);
}

TEST(TabControlTest, ColourAndGradientSettersRepaint)
{
    struct Counting : Trzcustomtabcontrol
    {
        int paints = 0;
        // Counts every paint of the control while still painting it, so the setters can be checked
        // for scheduling a repaint.
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            Trzcustomtabcontrol::paintEvent(event);
        }
    } control;
    control.resize(300, 80);
    control.Addtab(QStringLiteral("甲"));
    control.show();
    // The first paint is flushed here, so each later count starts from a settled widget.
    QApplication::processEvents();
    const std::function<void()> setters[] = {
        [&] { control.SetEndcolor(0x123456); }, [&] { control.SetGradientalign(Trzcustomtabcontrol::gpTopToBottom); },
        [&] { control.SetBackgroundcolor(0x654321); }, [&] { control.SetColor(0x00FF00); }};
    for (const auto &set : setters) {
        control.paints = 0;
        set();
        QApplication::processEvents();
        EXPECT_GT(control.paints, 0);
    }
}

TEST(TabControlTest, MultilineRowsRotateToTheActiveTab)
{
    Strip s(10, 300);
    s.control.SetMultiline(true);
    s.control.SetTabindex(0);
    // Ten tabs in 300 pixels need at least two rows.
    const int rows = s.control.Rowcount();
    ASSERT_GE(rows, 2);
    // Row 0 lies next to the page area; the active tab is in it.
    EXPECT_EQ(s.control.Tab(0).Frow, 0);
    const int pageTop = s.control.Pagearea().top();
    // The 3 pixels allow for the gap and frame between the row and the page area.
    EXPECT_GE(s.control.Tabrect(0).bottom(), pageTop - 3);
    // Selecting a tab of another row brings that row next to the page area.
    const int far = 9;
    ASSERT_NE(s.control.Tab(far).Frow, 0);
    s.control.SetTabindex(far);
    EXPECT_EQ(s.control.Tab(far).Frow, 0);
    // Selecting tab 9 renumbers the rows, so its row becomes row 0, and tab 0's row moves away
    // from the pages.
    EXPECT_NE(s.control.Tab(0).Frow, 0);
    EXPECT_GE(s.control.Tabrect(far).bottom(), pageTop - 3);
    // Each tab is still hit where it is drawn, and no scroller is needed.
    EXPECT_FALSE(s.control.Scrollerneeded());
    for (int i = 0; i < 10; ++i) {
        const QRect r = s.control.Tabrect(i);
        EXPECT_EQ(s.control.Tabatpos(r.center().x(), r.center().y()), i) << i;
    }
    // Aligned rows run to the full length.
    s.control.SetAligntabs(true);
    int rightmost = 0;
    for (int i = 0; i < 10; ++i)
        if (s.control.Tab(i).Frow == 0)
            rightmost = std::max(rightmost, s.control.Tabrect(i).right());
    // With aligned rows, row 0 stretches to within 4 pixels of the control's width.
    EXPECT_GE(rightmost, s.control.width() - 4);
}

TEST(TabControlTest, EveryStyleAndSidePaintsItsActiveTab)
{
    const Trzcustomtabcontrol::TTabStyle styles[] = {
        Trzcustomtabcontrol::Tssingleslant,  Trzcustomtabcontrol::Tsdoubleslant, Trzcustomtabcontrol::Tscutcorner,
        Trzcustomtabcontrol::Tsroundcorners, Trzcustomtabcontrol::Tsbackslant,   Trzcustomtabcontrol::Tssquarecorners};
    const Trzcustomtabcontrol::TTabOrientation sides[] = {Trzcustomtabcontrol::Totop, Trzcustomtabcontrol::Tobottom,
                                                          Trzcustomtabcontrol::Toleft, Trzcustomtabcontrol::Toright};
    // A contact sheet with one 230 × 170 cell per style and side, saved only when VARNO_SHOTS_DIR
    // is set.
    QImage sheet(6 * 230, 4 * 170, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    for (int st = 0; st < 6; ++st) {
        for (int si = 0; si < 4; ++si) {
            SCOPED_TRACE(st * 10 + si);
            Trzcustomtabcontrol control;
            control.resize(220, 160);
            control.SetTabstyle(styles[st]);
            control.SetTaborientation(sides[si]);
            control.SetUsegradients(false);
            control.SetColor(0x00FF00);
            // The selected caption is drawn in the same green, so a probe that lands on text still
            // reads green.
            control.SetTextcolorselected(0x00FF00); // the probe may fall on the caption
            control.SetTabcolorunselected(0xFFFFFF);
            control.SetBoldcurrenttab(true);
            for (const char16_t *caption : {u"询价", u"&报价", u"售后"})
                control.Addtab(QString::fromUtf16(caption));
            control.SetTabindex(1);
            // The unread hint sits on another tab and must not tint the active one.
            control.Settabmsghint(2, true);
            const QImage shot = control.grab().toImage();
            // Inside the active tab's outline, away from its caption, the active colour shows.
            const QRect r = control.Tabrect(1);
            // Two pixels inside the edge that joins the page area, halfway along the tab.
            QPoint probe;
            switch (sides[si]) {
            case Trzcustomtabcontrol::Totop:
                probe = QPoint(r.center().x(), r.bottom() - 2);
                break;
            case Trzcustomtabcontrol::Tobottom:
                probe = QPoint(r.center().x(), r.top() + 2);
                break;
            case Trzcustomtabcontrol::Toleft:
                probe = QPoint(r.right() - 2, r.center().y());
                break;
            case Trzcustomtabcontrol::Toright:
                probe = QPoint(r.left() + 2, r.center().y());
                break;
            }
            // The probe is tested at its pixel's centre, hence the half-pixel offset, to confirm
            // it lies inside the drawn outline before its colour is compared.
            ASSERT_TRUE(control.Tabpath(1).contains(QPointF(probe) + QPointF(0.5, 0.5)));
            EXPECT_EQ(shot.pixelColor(probe), QColor(0, 255, 0));
            sheetPainter.drawImage(st * 230, si * 170, shot);
        }
    }
    const QString dir = qEnvironmentVariable("VARNO_SHOTS_DIR");
    if (!dir.isEmpty())
        sheet.save(dir + u"/0-tab-styles.png");
}

namespace {
// The box round the pixels of a tab that differ clearly from the tab's face at its corner.
QRect inkBox(const QImage &image, const QRect &tab, QColor text)
{
    QRect box;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as ink when the sum of its red, green and blue distances from the
            // given colour is under 60. The box is the union of all such pixels.
            if (std::abs(c.red() - text.red()) + std::abs(c.green() - text.green()) + std::abs(c.blue() - text.blue())
                < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}
} // namespace

TEST(TabControlTest, TextOrientationTurnsTheCaptionAndTheTab)
{
    struct Case
    {
        Trzcustomtabcontrol::TTabOrientation side;
        Trzcustomtabcontrol::TTextOrientation text;
        bool tallInk; // the caption's ink is taller than wide
    };
    const Case cases[] = {
        {Trzcustomtabcontrol::Totop, Trzcustomtabcontrol::Orhorizontal, false},
        {Trzcustomtabcontrol::Totop, Trzcustomtabcontrol::Orvertical, true},
        {Trzcustomtabcontrol::Toleft, Trzcustomtabcontrol::Orhorizontal, false},
        {Trzcustomtabcontrol::Toleft, Trzcustomtabcontrol::Orvertical, true},
        {Trzcustomtabcontrol::Toright, Trzcustomtabcontrol::Orvertical, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.side) * 10 + int(c.text));
        Trzcustomtabcontrol control;
        control.resize(400, 400);
        control.SetTabstyle(Trzcustomtabcontrol::Tssquarecorners);
        control.SetUsegradients(false);
        control.SetTextcolorselected(0x000000);
        control.SetTextcolorunselected(0x000000);
        control.SetTaborientation(c.side);
        control.SetTextorientation(c.text);
        // A long caption beside a one-character one makes the first tab's shape depend clearly on
        // how its text runs.
        control.Addtab(QStringLiteral("WWWWWWWW"));
        control.Addtab(QStringLiteral("x"));
        // Tab 1 is made active, so tab 0 is drawn unselected, in the black text set just above.
        control.SetTabindex(1);
        const QRect tab = control.Tabrect(0);
        // The tab follows its caption: long across the text's reading direction.
        EXPECT_EQ(tab.height() > tab.width(), c.tallInk) << tab.width() << "x" << tab.height();
        // The tab is shrunk by 2 pixels on each side, so its outline does not count as ink.
        const QRect ink = inkBox(control.grab().toImage(), tab.adjusted(2, 2, -2, -2), Qt::black);
        ASSERT_FALSE(ink.isNull());
        EXPECT_EQ(ink.height() > ink.width(), c.tallInk) << ink.width() << "x" << ink.height();
    }
}

TEST(TabControlTest, TabImagesArePlacedPaintedAndListed)
{
    QPixmap red(12, 12), blue(12, 12);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    Strip s(3);
    s.control.SetShowmenubutton(true);
    const int plainWidth = s.control.Tabrect(0).width();
    s.control.SetImages({red, blue});
    s.control.Settabimageindex(0, 0);
    s.control.Settabimageindex(1, 0);
    s.control.Settabdisabledindex(1, 1);
    s.control.Settabimageindex(2, 7); // beyond the list: no image
    s.control.SetTabindex(2);
    // The common tab size makes room for the image beside the caption.
    EXPECT_EQ(s.control.Tabrect(0).width(), plainWidth + 12 + 2);

    struct Case
    {
        Trzcustomtabcontrol::TImagePosition position;
        bool imageBeforeCaption;
    };
    for (const Case &c : {Case{Trzcustomtabcontrol::Ipleft, true}, Case{Trzcustomtabcontrol::Ipright, false}}) {
        SCOPED_TRACE(int(c.position));
        s.control.SetImageposition(c.position);
        const TabStripLayout::Placement p = s.control.Tabcontentplacement(0);
        ASSERT_EQ(p.image.size(), QSize(12, 12));
        EXPECT_TRUE(s.control.Tabrect(0).contains(p.image));
        EXPECT_EQ(p.image.right() < p.caption.left(), c.imageBeforeCaption);
        EXPECT_EQ(p.caption.right() < p.image.left(), !c.imageBeforeCaption);
        const QImage shot = s.control.grab().toImage();
        EXPECT_EQ(shot.pixelColor(p.image.center()), QColor(Qt::red));
    }
    // An image index past the end of the list gives no image.
    EXPECT_TRUE(s.control.Tabcontentplacement(2).image.isNull());

    // A disabled tab shows its disabled image, in the strip and in the menu.
    s.control.Settabenabled(1, false);
    const TabStripLayout::Placement disabled = s.control.Tabcontentplacement(1);
    EXPECT_EQ(s.control.grab().toImage().pixelColor(disabled.image.center()), QColor(Qt::blue));
    std::unique_ptr<QMenu> menu(s.control.Buildtabmenu());
    ASSERT_EQ(menu->actions().size(), 3);
    // Menu actions follow the sorted captions, which here keep tab order. The disabled tab's icon
    // is its disabled image, blue; tab 0 keeps red, and tab 2, with no image, gets no icon.
    EXPECT_EQ(menu->actions().at(1)->icon().pixmap(12, 12).toImage().pixelColor(6, 6), QColor(Qt::blue));
    EXPECT_EQ(menu->actions().at(0)->icon().pixmap(12, 12).toImage().pixelColor(6, 6), QColor(Qt::red));
    EXPECT_TRUE(menu->actions().at(2)->icon().isNull());
}

TEST(TabControlTest, CaptionFollowsTheTextAlignment)
{
    Trzcustomtabcontrol control;
    control.resize(400, 120);
    control.SetTabstyle(Trzcustomtabcontrol::Tssquarecorners);
    // A fixed size of 150 × 40 gives the caption room to move in both directions.
    control.SetTabwidth(150);
    control.SetTabheight(40);
    control.Addtab(QStringLiteral("ab"));
    control.SetTabindex(0);
    const QRect tab = control.Tabrect(0);
    control.SetTextalignment(Trzcustomtabcontrol::Haleft);
    control.SetTextalignmentvertical(Trzcustomtabcontrol::Vatop);
    const QRect nearBox = control.Tabcontentplacement(0).caption;
    control.SetTextalignment(Trzcustomtabcontrol::Haright);
    control.SetTextalignmentvertical(Trzcustomtabcontrol::Vabottom);
    const QRect farBox = control.Tabcontentplacement(0).caption;
    EXPECT_LT(nearBox.left() - tab.left(), 10);
    EXPECT_LT(tab.right() - farBox.right(), 10);
    EXPECT_LT(nearBox.bottom(), farBox.top());
    // Alignment moves the caption's box without resizing it.
    EXPECT_EQ(nearBox.size(), farBox.size());
}

TEST(TabControlTest, PaintHooksReplaceOnlyWhenTheyHandle)
{
    for (bool handle : {false, true}) {
        SCOPED_TRACE(handle);
        Strip s(2);
        s.control.SetColor(0xFFFFFF);
        s.control.SetTabcolorunselected(0xFFFFFF);
        s.control.SetTabindex(0);
        QList<int> faces;
        QList<int> rows;
        s.control.Onpainttabbackground = [&](QPainter &canvas, int tab, const QRect &rect, bool &handled) {
            faces.append(tab);
            canvas.fillRect(rect, Qt::magenta);
            // The hook paints over the face either way; handled decides whether the control then
            // paints its own face on top.
            handled = handle;
        };
        s.control.Onpaintcardbackground = [&](QPainter &canvas, int row, const QRect &rect, bool &handled) {
            rows.append(row);
            canvas.fillRect(rect, Qt::cyan);
            handled = handle;
        };
        const QImage shot = s.control.grab().toImage();
        // Tab 1, the inactive one, is painted first and the active tab last. The page area is row
        // 0 and is painted once.
        EXPECT_EQ(faces, QList<int>({1, 0})); // the active tab last
        EXPECT_EQ(rows, QList<int>({0}));
        // A spot of the face away from the caption, and the middle of the page area.
        const QRect tab = s.control.Tabrect(1);
        const QPoint face(tab.left() + 4, tab.bottom() - 2);
        // When the hook does not handle the paint, the control's own white covers the hook's
        // magenta and cyan.
        EXPECT_EQ(shot.pixelColor(face), handle ? QColor(Qt::magenta) : QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(s.control.Pagearea().center()), handle ? QColor(Qt::cyan) : QColor(Qt::white));
        // The caption is still painted over a handled face.
        bool ink = false;
        for (int y = tab.top() + 3; y < tab.bottom() - 2; ++y)
            for (int x = tab.left() + 3; x < tab.right() - 2; ++x)
                ink = ink || shot.pixelColor(x, y).lightness() < 100;
        EXPECT_TRUE(ink);
    }
}

TEST(TabControlTest, TransparentStripShowsItsParent)
{
    QWidget parent;
    parent.resize(420, 140);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    auto *control = new Trzcustomtabcontrol(&parent);
    control->setGeometry(10, 10, 400, 120);
    // With the parent's colour switched off, the strip paints its own background.
    control->SetParentbackgroundcolor(false);
    control->SetBackgroundcolor(0x0000FF);
    control->SetEndcolor(0x0000FF);
    control->Addtab(QStringLiteral("a"));
    const QPoint empty(390, 3); // beyond the tabs, above the page area
    // Colours are given with red in the low byte, so 0x0000FF paints as red.
    EXPECT_EQ(control->grab().toImage().pixelColor(empty), QColor(Qt::red));
    control->SetTransparent(true);
    // When transparent, the parent's green shows through the empty area.
    EXPECT_EQ(control->grab().toImage().pixelColor(empty), QColor(0, 128, 0));
}

TEST(TabControlTest, SoftCornersRoundTheSlants)
{
    struct Case
    {
        Trzcustomtabcontrol::TTabStyle style;
        bool slantOnRight;
        bool slantOnLeft;
    };
    const Case cases[] = {{Trzcustomtabcontrol::Tssingleslant, true, false},
                          {Trzcustomtabcontrol::Tsdoubleslant, true, true},
                          {Trzcustomtabcontrol::Tsbackslant, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        Trzcustomtabcontrol control;
        control.resize(600, 100);
        control.SetTabstyle(c.style);
        control.Addtab(QStringLiteral("abc"));
        control.Addtab(QStringLiteral("def"));
        control.SetTabindex(0);
        const QRect r = control.Tabrect(1);
        const qreal h = r.height();
        // Just inside the sharp top end of each slant.
        const QPointF right(r.left() + r.width() - h - 0.5, r.top() + 0.3);
        const QPointF left(r.left() + h + 0.5, r.top() + 0.3);
        const QPainterPath hard = control.Tabpath(1);
        control.SetSoftcorners(true);
        const QPainterPath soft = control.Tabpath(1);
        if (c.slantOnRight) {
            EXPECT_TRUE(hard.contains(right));
            EXPECT_FALSE(soft.contains(right));
        }
        if (c.slantOnLeft) {
            EXPECT_TRUE(hard.contains(left));
            EXPECT_FALSE(soft.contains(left));
        }
        // Softening the corners leaves the body of the tab intact.
        EXPECT_TRUE(soft.contains(QRectF(r).center()));
    }
}

namespace {
void hover(QWidget *w, QPoint at)
{
    // A move with no buttons held is a plain hover, which drives hot tracking.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
} // namespace

TEST(TabControlTest, HotTrackStylesAndColourSources)
{
    using T = Trzcustomtabcontrol;
    // Hot-track colour 1350640 is red 240, green 155, blue 20; faces are white.
    struct Case
    {
        const char *name;
        T::THotTrackStyle style;
        T::THotTrackColorSource source;
        T::THotTrackColorType type;
        QColor face; // the face away from the caption
        QColor bar;  // the outer edge's middle
    };
    const QColor white(255, 255, 255);
    // Shading from the white tab colour gives 225 on each channel. The property colour is raised
    // by 60 per channel and capped at 255: 240, 155, 20 becomes 255, 215, 80. The complement is
    // 255 minus each channel, 15, 100, 235, which the same raise turns into 75, 160, 255.
    const Case cases[] = {
        {"shaded from the tab colour", T::Htstab, T::Htcstabcolor, T::Htctactual, QColor(225, 225, 225), QColor()},
        {"shaded from the property", T::Htstab, T::Htcsproperty, T::Htctactual, QColor(255, 215, 80), QColor()},
        {"shaded from the complement", T::Htstab, T::Htcsproperty, T::Htctcomplement, QColor(75, 160, 255), QColor()},
        {"text only", T::Htstext, T::Htcstabcolor, T::Htctactual, white, QColor()},
        {"bar", T::Htstabbar, T::Htcsproperty, T::Htctactual, white, QColor(240, 155, 20)},
        {"bar in the complement", T::Htstabbar, T::Htcsproperty, T::Htctcomplement, white, QColor(15, 100, 235)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(2);
        s.control.SetColor(0xFFFFFF);
        s.control.SetTabcolorunselected(0xFFFFFF);
        s.control.SetHottrackstyle(c.style);
        s.control.SetHottrackcolorsource(c.source);
        s.control.SetHottrackcolortype(c.type);
        s.control.SetTabindex(0);
        const QRect tab = s.control.Tabrect(1);
        hover(&s.control, tab.center());
        // The hover must land on tab 1, the inactive tab, before the paint is checked.
        ASSERT_EQ(s.control.Hottrackindex(), 1);
        const QImage shot = s.control.grab().toImage();
        EXPECT_EQ(shot.pixelColor(tab.left() + 4, tab.bottom() - 2), c.face);
        if (c.bar.isValid()) {
            // The bar styles paint the hot colour along the tab's outer edge, and the face stays
            // white.
            EXPECT_EQ(shot.pixelColor(tab.center().x(), tab.top() + 2), c.bar);
        }
        // Text style: the caption takes the hot-track colour.
        // (below the 6-pixel bar)
        QRect caption = s.control.Tabcontentplacement(1).caption;
        caption.setTop(std::max(caption.top(), tab.top() + 6));
        ASSERT_FALSE(caption.isEmpty());
        const bool hotInk = !inkBox(shot, caption, QColor(240, 155, 20)).isNull();
        // Only the text style puts hot-coloured ink inside the caption.
        EXPECT_EQ(hotInk, c.style == T::Htstext);
    }
}

TEST(TabControlTest, SmallButtonAndFrameColours)
{
    Strip s(12);
    s.control.SetTabindex(0);
    using P = Trzcustomtabcontrol::Part;
    const QRect back = s.control.Partrect(P::ScrollBack); // disabled: the first tab is in view
    const QRect forward = s.control.Partrect(P::ScrollForward);
    ASSERT_FALSE(back.isNull());
    QImage shot = s.control.grab().toImage();
    // The default face is sampled before any colour is set, so the green that follows cannot have
    // come from the default.
    const QColor derivedFace = shot.pixelColor(back.topLeft() + QPoint(1, 1));
    s.control.SetButtoncolordisabled(0x00FF00);
    s.control.SetButtonsymbolcolor(0xFF0000);
    s.control.SetButtonsymbolcolordisabled(0x0000FF);
    shot = s.control.grab().toImage();
    EXPECT_NE(derivedFace, QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(back.topLeft() + QPoint(1, 1)), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(back.center()), QColor(255, 0, 0));
    // Scroll back is disabled and shows the disabled symbol colour 0x0000FF, red. Scroll forward
    // is enabled and shows 0xFF0000, which is blue in this byte order.
    EXPECT_EQ(shot.pixelColor(forward.center()), QColor(0, 0, 255));

    // The page frame in the frame colour, adjusted.
    s.control.SetFlatcolor(0x646464);
    const QRect area = s.control.Pagearea();
    const QPoint edge(area.left() - 1, area.center().y());
    for (auto [adjust, grey] : {std::pair{0, 100}, std::pair{40, 140}, std::pair{-40, 60}}) {
        s.control.SetFlatcoloradjustment(adjust);
        // 0x646464 is grey 100 on each channel, and the adjustment adds to each one: +40 gives 140
        // and -40 gives 60.
        EXPECT_EQ(s.control.grab().toImage().pixelColor(edge), QColor(grey, grey, grey)) << adjust;
    }
}

TEST(TabControlTest, DraggingFromATabMovesTheWindowUnlessItReordersTabs)
{
    struct Case
    {
        const char *name;
        bool allowTabDragging;
        bool refuseTabDrag;
        bool lockMove;
        bool windowMoves;
    };
    const Case cases[] = {
        {"no tab reordering", false, false, false, true},
        {"tab reordering wins", true, false, false, false},
        {"tab drag refused", true, true, false, true},
        {"locked", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(500, 300);
        auto *strip = new Trzcustomtabcontrol(&window);
        strip->setGeometry(0, 0, 500, 100);
        strip->Addtab(QStringLiteral("甲"));
        strip->Addtab(QStringLiteral("乙"));
        strip->SetAllowtabdragging(c.allowTabDragging);
        strip->SetLockmove(c.lockMove);
        // The handler is used only when tab reordering is allowed.
        strip->Ontabdragging = [&](int, bool &allow) { allow = !c.refuseTabDrag; };
        window.show();
        const QPoint before = window.pos();
        const QPoint at = strip->Tabrect(1).center();
        QTest::mousePress(strip, Qt::LeftButton, {}, at);
        // The press selects tab 1 even when the drag that follows moves the window.
        EXPECT_EQ(strip->Tabindex(), 1); // the press still selects
        const QPoint delta(40, 30);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + delta), QPointF(strip->mapToGlobal(at) + delta), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
        // The window follows the drag by exactly its offset, unless tab reordering takes the drag
        // or the strip is locked.
        EXPECT_EQ(window.pos(), c.windowMoves ? before + delta : before);
    }
}

namespace {
// A Type 1 face (not TrueType) under a family name of its own, so that no TrueType or OpenType copy
// of the same family can stand in for it. The name is changed in the font's clear-text header,
// keeping its length so that the file's segment lengths stay right.
int typeOneFace()
{
    // Tries two usual locations of the same Type 1 font. A path that cannot be opened, or a file
    // with no eexec marker, is skipped.
    for (const char *path :
         {"/usr/share/fonts/X11/Type1/URWGothic-Book.pfb", "/usr/share/fonts/type1/urw-base35/URWGothic-Book.t1"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = file.readAll();
        // Only the bytes before eexec are clear text, so the family name is changed there alone.
        const qsizetype clear = data.indexOf("eexec");
        if (clear < 0)
            continue;
        // "URW Gothic" and "VarnoType1" are both 10 characters, so the byte count of the header is
        // unchanged.
        data = data.left(clear).replace("URW Gothic", "VarnoType1") + data.mid(clear);
        return QFontDatabase::addApplicationFontFromData(data);
    }
    return -1;
}
} // namespace

TEST(TabControlTest, TurnedCaptionsLeaveAFaceThatIsNotTrueTypeForVerdana)
{
    // The font is added once per process, however often the test runs.
    static const int id = typeOneFace();
    if (id < 0)
        GTEST_SKIP() << "no Type 1 face on this system";
    QFont blocks(QStringLiteral("VarnoType1"));
    blocks.setPixelSize(13);
    ASSERT_EQ(QFontInfo(blocks).family(), QStringLiteral("VarnoType1"));
    EXPECT_FALSE(Trzcustomtabcontrol::Istruetypefont(blocks));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    EXPECT_TRUE(Trzcustomtabcontrol::Istruetypefont(verdana)); // or what stands in for it here

    auto shot = [](const QFont &font, Trzcustomtabcontrol::TTextOrientation text) {
        Trzcustomtabcontrol control;
        control.resize(300, 160);
        control.setFont(font);
        control.SetTabstyle(Trzcustomtabcontrol::Tssquarecorners);
        control.SetUsegradients(false);
        control.SetTextorientation(text);
        control.Addtab(QStringLiteral("Wagon"));
        control.Addtab(QStringLiteral("Tab"));
        control.SetTabindex(0);
        return control.grab().toImage();
    };
    // Upright captions keep the face; turned ones are measured and painted as in Verdana.
    EXPECT_NE(shot(blocks, Trzcustomtabcontrol::Orhorizontal), shot(verdana, Trzcustomtabcontrol::Orhorizontal));
    const QImage turned = shot(blocks, Trzcustomtabcontrol::Orvertical);
    EXPECT_EQ(turned, shot(verdana, Trzcustomtabcontrol::Orvertical));
    // A TrueType face stays as it is when turned.
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(13);
    // The check runs only when DejaVu Sans is TrueType and is not itself what Verdana resolves to
    // here; otherwise both would give the same image.
    if (Trzcustomtabcontrol::Istruetypefont(sans) && QFontInfo(sans).family() != QFontInfo(verdana).family()) {
        EXPECT_NE(shot(sans, Trzcustomtabcontrol::Orvertical), turned);
    }
    const QString dir = qEnvironmentVariable("VARNO_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    turned.save(dir + u"/0-vertical-text.png");
    // For the eye: turned captions with images on tabs down the left and the right.
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 120, 220));
    p.drawEllipse(1, 1, 10, 10);
    p.end();
    for (auto side : {Trzcustomtabcontrol::Toleft, Trzcustomtabcontrol::Toright}) {
        Trzcustomtabcontrol control;
        control.resize(260, 360);
        control.SetTaborientation(side);
        control.SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
        control.SetTextorientation(Trzcustomtabcontrol::Orvertical);
        control.SetImages({dot});
        control.SetBoldcurrenttab(true);
        for (const char16_t *caption : {u"询价沟通", u"报价", u"售后服务"})
            control.Settabimageindex(control.Addtab(QString::fromUtf16(caption)), 0);
        control.SetTabindex(1);
        control.grab().save(dir
                            + (side == Trzcustomtabcontrol::Toleft ? QStringLiteral("/0-vertical-left.png")
                                                                   : QStringLiteral("/0-vertical-right.png")));
    }
}

TEST(TabControlTest, FurtherRowsPaintTheirCardsBehindTheNearerRows)
{
    for (bool handle : {false, true}) {
        SCOPED_TRACE(handle);
        Strip s(7);
        // Three tabs to a row: rows of tabs 0-2, 3-5 and 6.
        s.control.resize(3 * s.control.Tabrect(0).width() + 14, 160);
        s.control.SetMultiline(true);
        s.control.SetShowshadow(false);
        s.control.SetColor(0x00FF00);
        s.control.SetFlatcolor(0x0000FF);
        s.control.SetTabindex(6); // the last, short row comes next to the pages
        const int rows = s.control.Rowcount();
        ASSERT_EQ(rows, 3);
        QList<int> painted;
        s.control.Onpaintcardbackground = [&](QPainter &canvas, int row, const QRect &rect, bool &handled) {
            painted.append(row);
            if (row > 0)
                canvas.fillRect(rect, Qt::magenta);
            // Row 0, the pages' own area, is always left to the control. A further row's card
            // keeps the hook's magenta only when handle is set.
            handled = handle && row > 0;
        };
        const QImage shot = s.control.grab().toImage();
        QList<int> expected;
        for (int row = rows - 1; row >= 0; --row)
            expected.append(row);
        EXPECT_EQ(painted, expected); // the farthest first, the pages' own area last
        // Beside the one tab of the nearest row the card of the row behind it shows, in the page colour
        // unless its hook painted it.
        const QRect active = s.control.Tabrect(6);
        const QRect card = s.control.Cardrect(1);
        ASSERT_FALSE(card.isNull());
        // This point lies on the card of row 1, between the single active tab and the card's right
        // edge, where no tab is drawn.
        const QPoint beside((active.right() + card.right()) / 2, active.center().y());
        ASSERT_TRUE(card.contains(beside));
        EXPECT_EQ(s.control.Tabatpos(beside.x(), beside.y()), -1);
        // The card takes the page colour, green, unless its hook handled it.
        EXPECT_EQ(shot.pixelColor(beside), handle ? QColor(Qt::magenta) : QColor(0, 255, 0));
        // Its edge under the row's tabs is framed.
        EXPECT_EQ(shot.pixelColor(beside.x(), card.top()), QColor(255, 0, 0));
    }
}

TEST(TabControlTest, PageFrameOpensUnderTheActiveTab)
{
    Strip s(3);
    s.control.SetShowshadow(false);
    s.control.SetColor(0x00FF00);
    s.control.SetFlatcolor(0x0000FF);
    s.control.SetTabindex(1);
    const QRect area = s.control.Pagearea();
    const int frameRow = area.top() - 1;
    QImage shot = s.control.grab().toImage();
    // The frame row is open under the active tab, which shows the page's green there, and drawn in
    // red under the others.
    EXPECT_EQ(shot.pixelColor(s.control.Tabrect(1).center().x(), frameRow), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(s.control.Tabrect(0).center().x(), frameRow), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(area.left() - 1, area.center().y()), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(area.center().x(), area.bottom() + 1), QColor(255, 0, 0));
    // Without the full frame only the side next to the tabs is drawn.
    s.control.SetShowfullframe(false);
    shot = s.control.grab().toImage();
    EXPECT_EQ(shot.pixelColor(s.control.Tabrect(0).center().x(), frameRow), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(area.left() - 1, area.center().y()), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(area.center().x(), area.bottom() + 1), QColor(0, 255, 0));
    // The shadow darkens two pixels beyond the right and bottom edges.
    s.control.SetShowshadow(true);
    s.control.SetBackgroundcolor(0xFFFFFF);
    s.control.SetEndcolor(0xFFFFFF);
    const QRect shaded = s.control.Pagearea();
    // Showing the shadow takes 2 pixels off the page area's right side, to make room for the
    // shadow.
    EXPECT_EQ(shaded.right(), area.right() - 2);
    shot = s.control.grab().toImage();
    EXPECT_EQ(shot.pixelColor(shaded.right() + 1, shaded.center().y()), QColor(255, 0, 0));
    const int first = shot.pixelColor(shaded.right() + 2, shaded.center().y()).lightness();
    const int second = shot.pixelColor(shaded.right() + 3, shaded.center().y()).lightness();
    EXPECT_LT(first, second);
    EXPECT_LT(second, 255);
    // The shadow fades outward: the column next to the frame is darker than the one beyond it,
    // which is still below white. The bottom shadow matches the outer column's shade.
    EXPECT_EQ(shot.pixelColor(shaded.center().x(), shaded.bottom() + 3).lightness(), second);
}

namespace {
// Collects what the strip is asked to repaint.
struct PaintedRegions : QObject
{
    QRegion painted;
    // Adds up every region the strip is asked to paint, and returns false so that the painting
    // still happens.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};
} // namespace

TEST(TabControlTest, HotTrackingRepaintsOnlyTheRowsConcerned)
{
    Strip s(7);
    s.control.resize(3 * s.control.Tabrect(0).width() + 14, 160);
    s.control.SetMultiline(true);
    s.control.SetTabindex(6);
    s.control.show();
    // Exposure is awaited and pending events are flushed before the filter is installed, so the
    // first full paint is not counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.control));
    ASSERT_EQ(s.control.Rowcount(), 3);
    int far = -1;
    // Finds a tab in row 2, the row farthest from the pages.
    for (int i = 0; i < 7 && far < 0; ++i)
        if (s.control.Tab(i).Frow == 2)
            far = i;
    ASSERT_GE(far, 0);
    QCoreApplication::processEvents();
    PaintedRegions regions;
    s.control.installEventFilter(&regions);
    hover(&s.control, s.control.Tabrect(far).center());
    ASSERT_EQ(s.control.Hottrackindex(), far);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.painted.isEmpty(); }, 2000));
    EXPECT_TRUE(regions.painted.contains(s.control.Tabrect(far).center()));
    EXPECT_FALSE(regions.painted.intersects(s.control.Pagearea()));
    // Hovering the far row's tab repaints that tab, but neither the page area nor the nearest row,
    // which holds the active tab 6.
    EXPECT_FALSE(regions.painted.contains(s.control.Tabrect(6).center())); // the nearest row stays
    s.control.removeEventFilter(&regions);
}

TEST(TabControlTest, FixedTabSizeIsTakenAsOnScreen)
{
    using T = Trzcustomtabcontrol;
    struct Case
    {
        T::TTabOrientation side;
        int thickness; // across the strip, on screen
    };
    // Tabwidth 40 and Tabheight 30 are the tab's width and height on screen on every side; the row's
    // thickness is the height on top and bottom, the width on the left and right.
    for (const Case &c : {Case{T::Totop, 30}, Case{T::Tobottom, 30}, Case{T::Toleft, 40}, Case{T::Toright, 40}}) {
        SCOPED_TRACE(int(c.side));
        T control;
        control.resize(400, 400);
        control.SetTabstyle(T::Tssquarecorners);
        control.SetTaborientation(c.side);
        control.SetShowclosebutton(true);
        control.Addtab(QStringLiteral("甲"));
        control.Addtab(QStringLiteral("乙"));
        control.SetTabindex(0);
        control.SetTabwidth(40);
        control.SetTabheight(30);
        // Tabwidth and Tabheight are set after the tabs are added and still take effect: each tab
        // is 40 × 30 on screen, whatever the side.
        EXPECT_EQ(control.Tabrect(1).size(), QSize(40, 30));
        // The small buttons fill the fixed row but for its edges.
        EXPECT_EQ(control.Partrect(T::Part::WindowClose).width(), c.thickness - 2);
    }
}

TEST(TabControlTest, DropArrowsInvertAgainstTheParentsColour)
{
    QWidget parent;
    parent.resize(500, 200);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
    parent.setPalette(pal);
    auto *strip = new Trzcustomtabcontrol(&parent);
    strip->setGeometry(0, 0, 500, 150);
    strip->SetHottrack(false);
    strip->SetAllowtabdragging(true);
    strip->SetLockmove(true);
    strip->SetDragindicatorcolor(0x0000FF); // red
    for (const char *caption : {"one", "two", "three"})
        strip->Addtab(QString::fromLatin1(caption));
    strip->SetTabindex(0);
    const QRect target = strip->Tabrect(2);
    // The far edge of the drop target's upper arrow, two rows below the tab's top.
    const QPoint probe(target.right(), target.top() + 2); // inside the upper arrow at the far edge
    // The pixel is sampled before the drag, so the arrow's colour can be compared with what lay
    // under it.
    const QColor under = strip->grab().toImage().pixelColor(probe);
    const QPoint from = strip->Tabrect(0).center();
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(target.center()), QPointF(strip->mapToGlobal(target.center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    const QColor shown = strip->grab().toImage().pixelColor(probe);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, target.center());
    // Each channel is the colour underneath, XORed with the parent's colour and with the indicator
    // colour. The indicator 0x0000FF is red FF, so the red channel takes both 0x30 and 0xFF, while
    // green and blue take only 0x60 and 0x90.
    EXPECT_EQ(shown, QColor(under.red() ^ 0x30 ^ 0xFF, under.green() ^ 0x60, under.blue() ^ 0x90));
}
