// The tab strip's geometry: the control's state handed to its pure layout (TabStripLayout), turned
// to the chosen side, and the tab outlines, hit tests and scrolling that painting and input share.

#include "Trzcustomtabcontrol.h"

#include "TabStripLayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

// Capacity -1 keeps every outline, and any other value must be positive. Zero or a value below -1
// throws and leaves the old capacity in place. Shrinking drops entries from the back of the list,
// which hold the rectangles added longest ago, because Add puts new and repeated rectangles at the
// front.
void Trztabregioncache::SetCapacity(int capacity)
{
    if (capacity == 0 || capacity < -1)
        throw Erztabcontrolerror(QStringLiteral("Capacity must be -1 (to cache all regions) or > 0"));
    m_capacity = capacity;
    while (m_capacity > 0 && m_items.size() > m_capacity)
        m_items.removeLast();
}

// A linear search by exact rectangle equality. The pointer points into the list itself, so it is
// only good until the next Add, SetCapacity or Clear changes the list; rawPath copies the path at
// once. A hit does not move the entry forward.
const QPainterPath *Trztabregioncache::Find(const QRect &rect) const
{
    for (const Item &item : m_items)
        if (item.rect == rect)
            return &item.path;
    return nullptr;
}

// A rectangle already present is only moved to the front and keeps its first path, so callers add
// only after Find has missed. New entries go in front, and when a positive capacity is exceeded
// the entry at the back is dropped.
void Trztabregioncache::Add(const QRect &rect, const QPainterPath &path)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).rect == rect) {
            m_items.move(i, 0);
            return;
        }
    }
    m_items.prepend(Item{rect, path});
    if (m_capacity > 0 && m_items.size() > m_capacity)
        m_items.removeLast();
}

// The layout always places the strip along the top, so this is the size it sees. For tabs on the
// left or right, width and height swap: a 30×200 widget reports 200×30.
QSize Trzcustomtabcontrol::logicalSize() const
{
    return (m_orientation == Toleft || m_orientation == Toright) ? QSize(height(), width()) : size();
}

// Maps logical coordinates (strip along the top) to widget coordinates. The mirror for reverse
// sequence is applied first and the side turn second, because the product t * side applies t
// first. On the left, logical (x, y) becomes (y, x). On the right it becomes (width − y, x), so
// the logical point (50, 10) in a 30-pixel-wide widget lands at (20, 50). At the bottom, y becomes
// height − y.
QTransform Trzcustomtabcontrol::toWidget() const
{
    const QSize l = logicalSize();
    QTransform t;
    if (m_sequence == Tsreverse)
        t = QTransform(-1, 0, 0, 1, l.width(), 0);
    switch (m_orientation) {
    case Totop:
        break;
    case Tobottom:
        t = t * QTransform(1, 0, 0, -1, 0, height());
        break;
    case Toleft:
        t = t * QTransform(0, 1, 1, 0, 0, 0);
        break;
    case Toright:
        t = t * QTransform(0, 1, -1, 0, width(), 0);
        break;
    }
    return t;
}

// Every tab is measured with the bold font whenever the current tab is shown bold, so a tab's size
// does not change when it becomes active. Accelerator markers are stripped and CRLF folded to LF
// before splitting. A caption with one line break therefore measures as its widest line by two
// font heights.
QSize Trzcustomtabcontrol::contentSize(int index) const
{
    const QFontMetrics fm(Captionfont(m_boldCurrentTab));
    QString caption = Stripaccelerator(m_tabs.at(index).Fcaption);
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = caption.split(u'\n');
    int w = 0;
    for (const QString &line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    TabStripLayout::Content c;
    c.caption = QSize(w, int(lines.size()) * fm.height());
    const bool wide = m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners;
    // The minimum caption room is one letter's width, or three letters for the two corner outlines
    // whose active tab is grown in Tabrect.
    c.minCaptionWidth = fm.horizontalAdvance(wide ? QStringLiteral("AAA") : QStringLiteral("A"));
    c.fontHeight = fm.height();
    c.verticalText = m_textOrientation == Orvertical;
    c.sideTabs = sideTabs();
    // An image index out of range gives a null pixmap, whose empty size makes the layout reserve
    // no image room.
    c.image = tabImage(index).size();
    c.imagePosition = TabStripLayout::ImagePosition(m_imagePosition);
    c.imageMargin = m_imageMargin;
    c.activeClose = m_showActiveClose;
    return TabStripLayout::contentSize(layoutSettings(), c);
}

// Returns the caption's lines with accelerator markers kept, for drawing with mnemonics. When
// reading is given, it receives the size of the text as read, measured without those markers. The
// bold font is used for that only on the active tab, and only when bold current tabs are on.
// drawTab passes null and uses only the lines.
QStringList Trzcustomtabcontrol::captionLines(int index, QSize *reading) const
{
    const QFontMetrics fm(Captionfont(m_boldCurrentTab && index == m_tabIndex));
    QString caption = m_tabs.at(index).Fcaption;
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = caption.split(u'\n');
    if (reading) {
        int w = 0;
        for (const QString &line : lines)
            w = std::max(w, fm.horizontalAdvance(Stripaccelerator(line)));
        *reading = QSize(w, int(lines.size()) * fm.height());
    }
    return lines;
}

QRect Trzcustomtabcontrol::captionArea(int index)
{
    // This works in widget coordinates, since Tabrect and Partrect are already turned to the
    // control's side; on side tabs the tab's length therefore runs vertically.
    QRect area = Tabrect(index);
    // The close button takes its room from the caption only where the caption runs along the strip
    // (that is where the tab was made longer for it).
    const bool alongStrip = (m_textOrientation == Orvertical) == sideTabs();
    if (index == m_tabIndex && m_showActiveClose && alongStrip) {
        const QRect close = Partrect(Part::ActiveTabClose);
        if (sideTabs())
            area.setBottom(close.top() - 1);
        else if (m_sequence == Tsreverse)
            area.setLeft(close.right() + 1);
        else
            area.setRight(close.left() - 1);
    }
    // The slanted or cut ends of the outline hold no content.
    const int across = std::max(0, m_fixedDimension - 6);
    // ends is half of what the outline adds to the length of a tab with no content, less the
    // 3-pixel inset taken on each side. If the layout gave such a tab a length of 26, each end
    // would lose (26 − 6) / 2 = 10 more pixels.
    const int ends = std::max(0, TabStripLayout::tabSizeFor(layoutSettings(), QSize(0, across)).width() - 6) / 2;
    area.adjust(3, 3, -3, -3);
    if (sideTabs())
        area.adjust(0, ends, 0, -ends);
    else
        area.adjust(ends, 0, -ends, 0);
    // On a narrow tab the insets can cross, so the size is clamped to zero and callers never get a
    // negative rectangle.
    if (area.width() < 0)
        area.setWidth(0);
    if (area.height() < 0)
        area.setHeight(0);
    return area;
}

// Returns an empty placement for indices out of range and for tabs the layout did not place.
// Vertical text fills its box turned a quarter, so its read width becomes the height it needs.
// That is why the reading size is transposed before placing.
TabStripLayout::Placement Trzcustomtabcontrol::Tabcontentplacement(int index)
{
    ensureCalc();
    if (index < 0 || index >= Tabcount() || Tabrect(index).isNull())
        return {};
    QSize reading;
    captionLines(index, &reading);
    if (m_textOrientation == Orvertical)
        reading.transpose();
    return TabStripLayout::place(
        captionArea(index), reading, tabImage(index).size(), TabStripLayout::ImagePosition(m_imagePosition),
        m_imageMargin, TabStripLayout::Align(m_imageAlignment), TabStripLayout::Align(m_imageAlignmentVertical),
        TabStripLayout::Align(m_textAlignment), TabStripLayout::Align(m_textAlignmentVertical));
}

TabStripLayout::Settings Trzcustomtabcontrol::layoutSettings() const
{
    TabStripLayout::Settings s;
    s.shape = TabStripLayout::Shape(m_tabStyle);
    // The layout runs along the top: on the left and right the tab's width is its thickness.
    s.tabWidth = sideTabs() ? m_tabHeight : m_tabWidth;
    s.tabHeight = sideTabs() ? m_tabWidth : m_tabHeight;
    s.tabOverlap = m_tabOverlap;
    s.cutCornerSize = m_cutCornerSize;
    s.multiline = m_multiline;
    s.rowIndent = m_rowIndent;
    s.rowOverlap = m_rowOverlap;
    s.alignTabs = m_alignTabs;
    s.margin = m_margin;
    s.verticalText = m_textOrientation == Orvertical;
    return s;
}

// The side of the square window and scroll buttons, derived by the layout from the plain caption
// font's height and the row thickness. It is only meaningful once calc has set m_fixedDimension.
int Trzcustomtabcontrol::buttonSide() const
{
    return TabStripLayout::buttonSide(layoutSettings(), QFontMetrics(Captionfont(false)).height(), m_fixedDimension);
}

// Each further row overlaps the previous one, so 3 rows of 24 pixels with an overlap of 4 give 72
// − 8 = 64. No tabs means no strip.
int Trzcustomtabcontrol::stripThickness() const
{
    if (m_tabs.isEmpty())
        return 0;
    return m_rowExtent * m_fixedDimension - (m_rowExtent - 1) * m_rowOverlap;
}

// Rebuilds the whole layout from the current state. The outline cache is emptied first, because
// its paths were built from the previous settings and rectangles.
void Trzcustomtabcontrol::calc()
{
    m_calcNeeded = false;
    m_regionCache.Clear();
    TabStripLayout::Input in;
    in.settings = layoutSettings();
    for (int i = 0; i < Tabcount(); ++i) {
        const bool shown = m_tabs.at(i).Fvisible;
        in.visible.append(shown);
        // Hidden tabs pass an empty content size but still take a slot, so the layout's results
        // line up with tab indices.
        in.contentSizes.append(shown ? contentSize(i) : QSize());
    }
    in.fontHeight = QFontMetrics(Captionfont(false)).height();
    in.stripLength = logicalSize().width();
    // Only the four window buttons are counted. The layout decides the scroller itself and reports
    // it in scrollerNeeded.
    for (bool shown : {m_showCloseButton, m_showMaxWinButton, m_showMinWinButton, m_showMenuButton})
        in.buttonCount += shown ? 1 : 0;
    in.activeIndex = m_tabIndex;
    in.firstInView = m_firstInView;
    in.pinFirst = m_pinFirst;

    const TabStripLayout::Result out = TabStripLayout::compute(in);
    for (int i = 0; i < Tabcount(); ++i) {
        m_tabs[i].Frawrect = out.rects.at(i);
        m_tabs[i].Frow = out.rows.at(i);
    }
    m_tabSize = out.tabSize;
    m_fixedDimension = out.rowThickness;
    m_rowExtent = out.rowCount;
    m_scrollerNeeded = out.scrollerNeeded;
    // The layout may return a different first tab in view than it was given, and the stored value
    // follows it.
    m_firstInView = out.firstInView;
    // Listeners are told only after every result is stored, so they can already query Pagearea and
    // the part rectangles.
    Pageareachanged();
    if (Onaligncontrols)
        Onaligncontrols();
}

int Trzcustomtabcontrol::Rowcount()
{
    ensureCalc();
    return m_rowExtent;
}

bool Trzcustomtabcontrol::Scrollerneeded()
{
    ensureCalc();
    return m_scrollerNeeded;
}

// Lays the buttons out from the strip's far end inward, in a fixed order with 2-pixel gaps, and
// puts the scroller after them. They are centred across the row-thickness band at the strip's
// outer edge. With width 300, margin 2, side 16 and only close and menu shown, close spans
// 282–297, menu 264–279, forward 246–261 and back 231–246. A part not shown gets a null rectangle,
// and so does every part when no tab is visible.
QRect Trzcustomtabcontrol::logicalButtonRect(Part part) const
{
    bool anyVisible = false;
    for (const Trztabdata &t : m_tabs)
        anyVisible = anyVisible || t.Fvisible;
    if (!anyVisible)
        return QRect();
    const int side = buttonSide();
    const int y = std::max(0, (m_fixedDimension - side) / 2);
    int right = logicalSize().width() - m_margin;
    const struct
    {
        Part part;
        bool shown;
    } order[] = {{Part::WindowClose, m_showCloseButton},
                 {Part::MaxWin, m_showMaxWinButton},
                 {Part::MinWin, m_showMinWinButton},
                 {Part::Menu, m_showMenuButton}};
    for (const auto &b : order) {
        if (!b.shown)
            continue;
        const QRect r(right - side, y, side, side);
        if (b.part == part)
            return r;
        right -= side + 2;
    }
    if (!m_scrollerNeeded)
        return QRect();
    // The scroller: two buttons sharing one pixel.
    const QRect forward(right - side, y, side, side);
    const QRect back(forward.left() - side + 1, y, side, side);
    if (part == Part::ScrollForward)
        return forward;
    if (part == Part::ScrollBack)
        return back;
    return QRect();
}

QRect Trzcustomtabcontrol::Partrect(Part part)
{
    ensureCalc();
    if (part == Part::ActiveTabClose) {
        if (!m_showActiveClose || m_tabIndex < 0 || !Tabindexinview(m_tabIndex))
            return QRect();
        const QRect r = m_tabs.at(m_tabIndex).Frawrect;
        // The close box is 9 pixels square in rows of 12 pixels or less and 13 otherwise, centred
        // across the tab. For a tab at x 100 with width 80 and a 13-pixel box, it spans 162–174, 5
        // pixels short of the tab's last column 179.
        const int size = m_fixedDimension <= 12 ? 9 : 13;
        // Its right edge a few pixels inside the tab's far edge, in the room the layout kept for it.
        const QRect logical(r.left() + r.width() - size - 5, r.top() + (r.height() - size) / 2, size, size);
        return toWidget().mapRect(QRectF(logical)).toAlignedRect();
    }
    const QRect r = logicalButtonRect(part);
    if (r.isNull())
        return QRect();
    return toWidget().mapRect(QRectF(r)).toAlignedRect();
}

// In multi-line mode every placed visible tab counts as in view. Otherwise a tab is in view when
// its left edge starts before the 2-pixel gap in front of the leftmost shown button, the back
// scroll button included. A tab partly cut off by the buttons therefore still counts.
bool Trzcustomtabcontrol::Tabindexinview(int index)
{
    ensureCalc();
    if (index < 0 || index >= Tabcount())
        return false;
    const Trztabdata &t = m_tabs.at(index);
    if (!t.Fvisible || t.Frawrect.isNull())
        return false;
    if (m_multiline)
        return true;
    int limit = logicalSize().width() - m_margin;
    for (Part p : {Part::ScrollBack, Part::WindowClose, Part::MaxWin, Part::MinWin, Part::Menu}) {
        const QRect b = logicalButtonRect(p);
        if (!b.isNull())
            limit = std::min(limit, b.left() - 2);
    }
    return t.Frawrect.left() < limit;
}

QRect Trzcustomtabcontrol::Tabrect(int index)
{
    ensureCalc();
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Frawrect.isNull())
        return QRect();
    QRect r = m_tabs.at(index).Frawrect;
    // The active tab of the two corner outlines is grown by 2 pixels at both ends and away from
    // the pages. rawPath and Tabatpos apply the same growth and paintCard its horizontal part, so
    // all of them must change together.
    if (index == m_tabIndex && (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners))
        r.adjust(-2, -2, 2, 0);
    return toWidget().mapRect(QRectF(r)).toAlignedRect();
}

// The logical length the tabs take in single-line mode; it is 0 in multi-line mode or when nothing
// is placed. It is the exclusive end of the last placed visible tab plus one pixel, plus 3 for the
// shadow, but only with tabs on top in standard order. A last tab ending at column 249 gives 251,
// or 254 with the shadow.
int Trzcustomtabcontrol::Getextentofalltabs()
{
    ensureCalc();
    if (m_multiline)
        return 0;
    int last = -1;
    for (int i = 0; i < Tabcount(); ++i)
        if (m_tabs.at(i).Fvisible && !m_tabs.at(i).Frawrect.isNull())
            last = i;
    if (last < 0)
        return 0;
    int extent = m_tabs.at(last).Frawrect.right() + 1 + 1;
    if (m_orientation == Totop && m_sequence == Tsstandard && m_showShadow)
        extent += 3;
    return extent;
}

// Row 0 is the pages' card below the whole strip. A further row's card runs from under that row's
// tabs down to the strip's edge, between the indented row start and the window buttons. With 3
// rows of 24 and overlap 4 (strip 64), row 1 starts at 1×20 + 24 = 44 and is 20 high; row 2 starts
// at 24 and is 40 high.
QRect Trzcustomtabcontrol::logicalCard(int row) const
{
    const QSize l = logicalSize();
    const int strip = stripThickness();
    if (row == 0) {
        QRect card(0, strip, l.width(), std::max(0, l.height() - strip));
        // The shadow takes the last two pixels on the right and at the bottom.
        if (shadowShown())
            card.adjust(0, 0, -2, -2);
        return card;
    }
    if (row < 0 || row >= m_rowExtent || m_tabs.isEmpty())
        return QRect();
    // From under the row's tabs down to the pages, as long as the row may run.
    const int top = (m_rowExtent - 1 - row) * (m_fixedDimension - m_rowOverlap) + m_fixedDimension;
    int end = l.width() - m_margin;
    // Only the four window buttons are kept clear here; the scroll buttons are not.
    for (bool shown : {m_showCloseButton, m_showMaxWinButton, m_showMinWinButton, m_showMenuButton})
        if (shown)
            end -= buttonSide() + 2;
    const int start = m_margin + row * m_rowIndent;
    if (end <= start || strip <= top)
        return QRect();
    return QRect(start, top, end - start, strip - top);
}

QRect Trzcustomtabcontrol::Pagearea()
{
    ensureCalc();
    QRect logical = logicalCard(0);
    // The area lies inside the card's one-pixel frame when the frame is shown. The size is clamped
    // to zero for a strip that fills the control.
    if (m_showCardFrame)
        logical.adjust(1, 1, -1, -1);
    if (logical.width() < 0)
        logical.setWidth(0);
    if (logical.height() < 0)
        logical.setHeight(0);
    return onWidget(logical);
}

QRect Trzcustomtabcontrol::Cardrect(int row)
{
    ensureCalc();
    const QRect logical = logicalCard(row);
    return logical.isEmpty() ? QRect() : onWidget(logical);
}

// Builds the tab's outline in logical coordinates and caches it by its possibly grown rectangle.
// Each shape starts at the bottom-left corner (x0, y1) and ends at the bottom-right (x1, y1), so
// closing the subpath adds the base as the last element. drawTab drops that element to leave the
// active tab open toward the pages.
QPainterPath Trzcustomtabcontrol::rawPath(int index) const
{
    QRect r = m_tabs.at(index).Frawrect;
    if (index == m_tabIndex && (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners))
        r.adjust(-2, -2, 2, 0);
    if (const QPainterPath *cached = m_regionCache.Find(r))
        return *cached;
    const qreal x0 = r.left(), x1 = r.left() + r.width(), y0 = r.top(), y1 = r.top() + r.height();
    const qreal h = r.height();
    // A cut corner can be no deeper than the tab is high.
    const qreal c = std::min<qreal>(m_cutCornerSize, h);
    QPolygonF poly;
    switch (m_tabStyle) {
    case Tssingleslant:
        // The slanted ends take as much length as the tab's height, so they run at 45 degrees.
        poly << QPointF(x0, y1) << QPointF(x0, y0 + 2) << QPointF(x0 + 2, y0) << QPointF(x1 - h, y0) << QPointF(x1, y1);
        break;
    case Tsdoubleslant:
        poly << QPointF(x0, y1) << QPointF(x0 + h, y0) << QPointF(x1 - h, y0) << QPointF(x1, y1);
        break;
    case Tscutcorner:
        poly << QPointF(x0, y1) << QPointF(x0, y0) << QPointF(x1 - c, y0) << QPointF(x1, y0 + c) << QPointF(x1, y1);
        break;
    case Tsroundcorners:
        poly << QPointF(x0, y1) << QPointF(x0, y0 + 2) << QPointF(x0 + 2, y0) << QPointF(x1 - 2, y0)
             << QPointF(x1, y0 + 2) << QPointF(x1, y1);
        break;
    case Tsbackslant:
        poly << QPointF(x0, y1) << QPointF(x0 + h, y0) << QPointF(x1 - 2, y0) << QPointF(x1, y0 + 2) << QPointF(x1, y1);
        break;
    case Tssquarecorners:
        poly << QPointF(x0, y1) << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1);
        break;
    }
    if (m_softCorners) {
        // The sharp top ends of the slants get a small corner point each.
        auto soften = [&poly](int at, bool slantOnRight) {
            const QPointF p = poly.at(at);
            const QPointF a = slantOnRight ? QPointF(p.x() - 3, p.y()) : QPointF(p.x() - 1, p.y() + 1);
            const QPointF b = slantOnRight ? QPointF(p.x() + 1, p.y() + 1) : QPointF(p.x() + 3, p.y());
            poly.replace(at, a);
            poly.insert(at + 1, b);
        };
        switch (m_tabStyle) {
        case Tssingleslant:
            soften(3, true);
            break;
        case Tsdoubleslant:
            // The later vertex is softened first. Each insertion shifts everything after it, so
            // softening index 1 first would move the vertex meant for index 2.
            soften(2, true);
            soften(1, false);
            break;
        case Tsbackslant:
            soften(1, false);
            break;
        default:
            break;
        }
    }
    // A style outside the switch leaves the polygon empty and ends up here.
    if (poly.size() < 4)
        throw Erztabcontrolerror(QStringLiteral("Incorrect number of points in tab shape"));
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    // The cache is filled from a const method, so it is reached through const_cast.
    const_cast<Trztabregioncache &>(m_regionCache).Add(r, path);
    return path;
}

QPainterPath Trzcustomtabcontrol::Tabpath(int index)
{
    ensureCalc();
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Frawrect.isNull())
        return QPainterPath();
    return toWidget().map(rawPath(index));
}

// Maps the pixel's centre back to logical coordinates. It tests the active tab first, because that
// tab is drawn over its neighbours, then the rest in order from the first tab in view, wrapping
// round. The bounding rectangle is checked before the outline, so distant tabs need no path test.
// Returns -1 when nothing is hit or the first-in-view index is out of range.
int Trzcustomtabcontrol::Tabatpos(int X, int Y)
{
    ensureCalc();
    if (m_tabs.isEmpty() || m_firstInView < 0 || m_firstInView >= Tabcount())
        return -1;
    const QPointF p = toWidget().inverted().map(QPointF(X + 0.5, Y + 0.5));
    auto hit = [&](int i) {
        if (!Tabindexinview(i))
            return false;
        QRect r = m_tabs.at(i).Frawrect;
        if (i == m_tabIndex && (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners))
            r.adjust(-2, -2, 2, 0);
        return QRectF(r).contains(p) && rawPath(i).contains(p);
    };
    if (m_tabIndex >= 0 && hit(m_tabIndex))
        return m_tabIndex;
    const int n = Tabcount();
    for (int k = 0; k < n; ++k) {
        const int i = (m_firstInView + k) % n;
        if (i != m_tabIndex && hit(i))
            return i;
    }
    return -1;
}

// Buttons win over tabs, and the active tab's close box comes first because it lies on the tab
// itself. tab stays -1 unless a tab is hit, so a button hit always reports -1.
Trzcustomtabcontrol::Part Trzcustomtabcontrol::Partatpos(const QPoint &pos, int *tab)
{
    ensureCalc();
    if (tab)
        *tab = -1;
    for (Part p : {Part::ActiveTabClose, Part::WindowClose, Part::MaxWin, Part::MinWin, Part::Menu, Part::ScrollBack,
                   Part::ScrollForward}) {
        const QRect r = Partrect(p);
        if (!r.isNull() && r.contains(pos))
            return p;
    }
    const int i = Tabatpos(pos.x(), pos.y());
    if (tab)
        *tab = i;
    return i >= 0 ? Part::Tab : Part::None;
}

// Moves the first tab in view back to the nearest visible tab before it and lays out again with it
// pinned. Returns false when no scroller is shown or no visible tab lies before.
bool Trzcustomtabcontrol::Scrollback()
{
    ensureCalc();
    if (!m_scrollerNeeded)
        return false;
    for (int i = m_firstInView - 1; i >= 0; --i) {
        if (m_tabs.at(i).Fvisible) {
            calcKeepingFirst(i);
            if (Onscrolledtabs)
                Onscrolledtabs();
            return true;
        }
    }
    return false;
}

bool Trzcustomtabcontrol::Scrollforward()
{
    ensureCalc();
    if (!m_scrollerNeeded)
        return false;
    int last = -1;
    for (int i = 0; i < Tabcount(); ++i)
        if (m_tabs.at(i).Fvisible)
            last = i;
    // Scrolling forward stops once the last visible tab is in view and ends before the back scroll
    // button, so nothing is hidden behind the buttons. drawButton greys the forward button on the
    // same test.
    if (last < 0
        || (Tabindexinview(last) && m_tabs.at(last).Frawrect.right() < logicalButtonRect(Part::ScrollBack).left()))
        return false;
    for (int i = m_firstInView + 1; i < Tabcount(); ++i) {
        if (m_tabs.at(i).Fvisible) {
            calcKeepingFirst(i);
            if (Onscrolledtabs)
                Onscrolledtabs();
            return true;
        }
    }
    return false;
}

// Pins the given tab as first in view for the next layout, then repaints the strip with the
// result.
void Trzcustomtabcontrol::calcKeepingFirst(int first)
{
    m_firstInView = first;
    m_pinFirst = true;
    calc();
    update();
}
