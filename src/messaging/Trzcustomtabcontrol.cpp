#include "Trzcustomtabcontrol.h"

#include "TabStripLayout.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QShortcut>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// The layout names the outlines in the strip's own order.
static_assert(int(TabStripLayout::Shape::SingleSlant) == Trzcustomtabcontrol::Tssingleslant);
static_assert(int(TabStripLayout::Shape::DoubleSlant) == Trzcustomtabcontrol::Tsdoubleslant);
static_assert(int(TabStripLayout::Shape::CutCorner) == Trzcustomtabcontrol::Tscutcorner);
static_assert(int(TabStripLayout::Shape::RoundCorners) == Trzcustomtabcontrol::Tsroundcorners);
static_assert(int(TabStripLayout::Shape::BackSlant) == Trzcustomtabcontrol::Tsbackslant);
static_assert(int(TabStripLayout::Shape::SquareCorners) == Trzcustomtabcontrol::Tssquarecorners);

namespace {

QColor lighten(const QColor &c, int by)
{
    return QColor(std::min(255, c.red() + by), std::min(255, c.green() + by), std::min(255, c.blue() + by));
}

QColor darken(const QColor &c, int by)
{
    return QColor(std::max(0, c.red() - by), std::max(0, c.green() - by), std::max(0, c.blue() - by));
}

// The unread-message fill of a tab (red 250, green 205, blue 131).
constexpr BgrColor UnreadFill = 0x83CDFA;

} // namespace

void Trztabregioncache::SetCapacity(int capacity)
{
    if (capacity == 0 || capacity < -1)
        throw Erztabcontrolerror(QStringLiteral("Capacity must be -1 (to cache all regions) or > 0"));
    m_capacity = capacity;
    while (m_capacity > 0 && m_items.size() > m_capacity)
        m_items.removeLast();
}

const QPainterPath *Trztabregioncache::Find(const QRect &rect) const
{
    for (const Item &item : m_items)
        if (item.rect == rect)
            return &item.path;
    return nullptr;
}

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

Trzcustomtabcontrol::Trzcustomtabcontrol(QWidget *parent)
    : QWidget(parent)
{
    resize(300, 100);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollTimer = new QTimer(this);
    connect(m_scrollTimer, &QTimer::timeout, this, [this] {
        m_scrollTimer->setInterval(m_pressedPart == Part::None ? 300 : 100);
        if (m_pressedPart == Part::ScrollBack) {
            Scrollback();
        } else if (m_pressedPart == Part::ScrollForward) {
            Scrollforward();
        } else if (m_dragging) {
            // Dragging a tab past the row scrolls the row toward the pointer.
            const QPointF p = toWidget().inverted().map(QPointF(mapFromGlobal(QCursor::pos())));
            if (p.x() < logicalSize().width() / 2.0)
                Scrollback();
            else
                Scrollforward();
        }
    });
    m_hotTimer = new QTimer(this);
    m_hotTimer->setInterval(60);
    connect(m_hotTimer, &QTimer::timeout, this, [this] {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))
            || Tabatpos(mapFromGlobal(QCursor::pos()).x(), mapFromGlobal(QCursor::pos()).y()) < 0) {
            const int was = m_hotTrackIndex;
            m_hotTrackIndex = -1;
            m_hotTimer->stop();
            updateTabRow(was);
        }
    });
}

Trzcustomtabcontrol::~Trzcustomtabcontrol() = default;

// --- tabs ---

int Trzcustomtabcontrol::Addtab(const QString &caption)
{
    Inserttab(Tabcount(), caption);
    return Tabcount() - 1;
}

void Trzcustomtabcontrol::Inserttab(int index, const QString &caption)
{
    index = std::clamp(index, 0, Tabcount());
    Trztabdata tab;
    tab.Fcaption = caption;
    m_tabs.insert(index, tab);
    if (m_tabIndex >= index)
        ++m_tabIndex;
    rebuildShortcuts();
    Requestrelayout();
    emit tabsChanged();
}

void Trzcustomtabcontrol::Deletetab(int index)
{
    if (index < 0 || index >= Tabcount())
        return;
    m_tabs.removeAt(index);
    if (m_tabIndex == index)
        m_tabIndex = -1;
    else if (m_tabIndex > index)
        --m_tabIndex;
    if (m_firstInView >= Tabcount())
        m_firstInView = 0;
    rebuildShortcuts();
    Requestrelayout();
    emit tabsChanged();
}

void Trzcustomtabcontrol::Movetabdata(int from, int to)
{
    if (from < 0 || from >= Tabcount() || to < 0 || to >= Tabcount() || from == to)
        return;
    const int active = m_tabIndex;
    m_tabs.move(from, to);
    if (active == from)
        m_tabIndex = to;
    else if (active >= 0) {
        if (from < active && to >= active)
            --m_tabIndex;
        else if (from > active && to <= active)
            ++m_tabIndex;
    }
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabcaption(int index, const QString &caption)
{
    if (index < 0 || index >= Tabcount() || m_tabs[index].Fcaption == caption)
        return;
    m_tabs[index].Fcaption = caption;
    rebuildShortcuts();
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabcolor(int index, BgrColor color)
{
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fcolor != color) {
        m_tabs[index].Fcolor = color;
        update();
    }
}

void Trzcustomtabcontrol::Settabenabled(int index, bool enabled)
{
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fenabled != enabled) {
        m_tabs[index].Fenabled = enabled;
        // A disabled image may have another size.
        if (m_tabs.at(index).Fdisabledindex >= 0)
            Requestrelayout();
        else
            update();
    }
}

void Trzcustomtabcontrol::Settabvisible(int index, bool visible)
{
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fvisible != visible) {
        m_tabs[index].Fvisible = visible;
        rebuildShortcuts();
        Requestrelayout();
    }
}

void Trzcustomtabcontrol::Settabhint(int index, const QString &hint)
{
    if (index >= 0 && index < Tabcount())
        m_tabs[index].Fhint = hint;
}

void Trzcustomtabcontrol::Settabmsghint(int index, bool on)
{
    if (index >= 0 && index < Tabcount())
        m_tabs[index].Fmsghint = on;
}

// --- selection ---

bool Trzcustomtabcontrol::selectable(int index) const
{
    return index >= 0 && index < Tabcount() && m_tabs.at(index).Fvisible && m_tabs.at(index).Fenabled;
}

bool Trzcustomtabcontrol::Askchanging(int newIndex)
{
    bool allow = true;
    if (Onchanging)
        Onchanging(newIndex, allow);
    return allow;
}

void Trzcustomtabcontrol::Change()
{
    if (Onchange)
        Onchange();
    if (Onpagechange)
        Onpagechange();
}

void Trzcustomtabcontrol::SetTabindex(int index)
{
    if (Isbusy()) {
        m_tabIndex = index;
        return;
    }
    if (index < -1 || index >= Tabcount()) {
        m_tabIndex = -1;
        Requestrelayout();
        return;
    }
    if (index == m_tabIndex)
        return;
    if (index >= 0 && !m_asked && !Askchanging(index))
        return;
    m_tabIndex = index;
    m_pinFirst = false;
    Requestrelayout();
    Change();
}

void Trzcustomtabcontrol::selectByKey(int index)
{
    if (index < 0 || index == m_tabIndex)
        return;
    SetTabindex(index);
    if (m_tabIndex == index && Ontabclick)
        Ontabclick();
}

int Trzcustomtabcontrol::nextSelectable(int from, bool forward) const
{
    const int n = Tabcount();
    if (n == 0)
        return -1;
    int i = from;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1 + n) % n : (i - 1 + n) % n;
        if (i < 0)
            i = forward ? 0 : n - 1;
        if (selectable(i))
            return i;
    }
    return -1;
}

void Trzcustomtabcontrol::Closeactivetab()
{
    if (m_tabIndex < 0)
        return;
    if (Onclose) {
        bool allow = false;
        Onclose(allow);
        if (!allow)
            return;
    }
    Doclosetab();
}

// --- layout ---

void Trzcustomtabcontrol::Requestrelayout()
{
    m_calcNeeded = true;
    m_regionCache.Clear();
    update();
}

void Trzcustomtabcontrol::SetTabheight(int v)
{
    if (v < 0)
        return;
    setLayoutProp(m_tabHeight, v);
}

void Trzcustomtabcontrol::SetTabwidth(int v)
{
    if (v < 0)
        return;
    setLayoutProp(m_tabWidth, v);
}

void Trzcustomtabcontrol::SetBackgroundcolor(BgrColor v)
{
    m_parentBackgroundColor = false;
    setPaintProp(m_backgroundColor, v);
}

void Trzcustomtabcontrol::SetShowshadow(bool v)
{
    if (v)
        m_showFullFrame = true;
    setPaintProp(m_showShadow, v);
}

QSize Trzcustomtabcontrol::logicalSize() const
{
    return (m_orientation == Toleft || m_orientation == Toright) ? QSize(height(), width()) : size();
}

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

bool Trzcustomtabcontrol::Istruetypefont(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    // TrueType outlines, or the PostScript outlines of an OpenType face, which the system handles as
    // TrueType as well; a bitmap or Type 1 face has neither table.
    return !raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty() || !raw.fontTable("CFF2").isEmpty();
}

QFont Trzcustomtabcontrol::Captionfont(bool bold) const
{
    QFont f = font();
    if (m_textOrientation == Orvertical) {
        if (m_trueTypeKey != f.key()) {
            m_trueTypeKey = f.key();
            m_trueType = Istruetypefont(f);
        }
        if (!m_trueType)
            f.setFamilies({QStringLiteral("Verdana")});
    }
    if (bold)
        f.setBold(true);
    return f;
}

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
    c.minCaptionWidth = fm.horizontalAdvance(wide ? QStringLiteral("AAA") : QStringLiteral("A"));
    c.fontHeight = fm.height();
    c.verticalText = m_textOrientation == Orvertical;
    c.sideTabs = sideTabs();
    c.image = tabImage(index).size();
    c.imagePosition = TabStripLayout::ImagePosition(m_imagePosition);
    c.imageMargin = m_imageMargin;
    c.activeClose = m_showActiveClose;
    return TabStripLayout::contentSize(layoutSettings(), c);
}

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
    const int ends = std::max(0, TabStripLayout::tabSizeFor(layoutSettings(), QSize(0, across)).width() - 6) / 2;
    area.adjust(3, 3, -3, -3);
    if (sideTabs())
        area.adjust(0, ends, 0, -ends);
    else
        area.adjust(ends, 0, -ends, 0);
    if (area.width() < 0)
        area.setWidth(0);
    if (area.height() < 0)
        area.setHeight(0);
    return area;
}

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

QPixmap Trzcustomtabcontrol::tabImage(int index) const
{
    const Trztabdata &tab = m_tabs.at(index);
    int image = tab.Fimageindex;
    if (!tab.Fenabled && tab.Fdisabledindex >= 0 && tab.Fdisabledindex < m_images.size())
        image = tab.Fdisabledindex;
    if (image < 0 || image >= m_images.size())
        return QPixmap();
    return m_images.at(image);
}

void Trzcustomtabcontrol::SetImages(const QList<QPixmap> &images)
{
    m_images = images;
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabimageindex(int index, int imageIndex)
{
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Fimageindex == imageIndex)
        return;
    m_tabs[index].Fimageindex = imageIndex;
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabdisabledindex(int index, int imageIndex)
{
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Fdisabledindex == imageIndex)
        return;
    m_tabs[index].Fdisabledindex = imageIndex;
    Requestrelayout();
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

int Trzcustomtabcontrol::buttonSide() const
{
    return TabStripLayout::buttonSide(layoutSettings(), QFontMetrics(Captionfont(false)).height(), m_fixedDimension);
}

int Trzcustomtabcontrol::stripThickness() const
{
    if (m_tabs.isEmpty())
        return 0;
    return m_rowExtent * m_fixedDimension - (m_rowExtent - 1) * m_rowOverlap;
}

void Trzcustomtabcontrol::calc()
{
    m_calcNeeded = false;
    m_regionCache.Clear();
    TabStripLayout::Input in;
    in.settings = layoutSettings();
    for (int i = 0; i < Tabcount(); ++i) {
        const bool shown = m_tabs.at(i).Fvisible;
        in.visible.append(shown);
        in.contentSizes.append(shown ? contentSize(i) : QSize());
    }
    in.fontHeight = QFontMetrics(Captionfont(false)).height();
    in.stripLength = logicalSize().width();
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
    m_firstInView = out.firstInView;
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
    if (index == m_tabIndex && (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners))
        r.adjust(-2, -2, 2, 0);
    return toWidget().mapRect(QRectF(r)).toAlignedRect();
}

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

QPainterPath Trzcustomtabcontrol::rawPath(int index) const
{
    QRect r = m_tabs.at(index).Frawrect;
    if (index == m_tabIndex && (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners))
        r.adjust(-2, -2, 2, 0);
    if (const QPainterPath *cached = m_regionCache.Find(r))
        return *cached;
    const qreal x0 = r.left(), x1 = r.left() + r.width(), y0 = r.top(), y1 = r.top() + r.height();
    const qreal h = r.height();
    const qreal c = std::min<qreal>(m_cutCornerSize, h);
    QPolygonF poly;
    switch (m_tabStyle) {
    case Tssingleslant:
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
    if (poly.size() < 4)
        throw Erztabcontrolerror(QStringLiteral("Incorrect number of points in tab shape"));
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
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

void Trzcustomtabcontrol::calcKeepingFirst(int first)
{
    m_firstInView = first;
    m_pinFirst = true;
    calc();
    update();
}

// --- menu ---

QMenu *Trzcustomtabcontrol::Buildtabmenu()
{
    auto *menu = new QMenu(this);
    QList<int> order;
    for (int i = 0; i < Tabcount(); ++i)
        if (m_tabs.at(i).Fvisible)
            order.append(i);
    if (m_sortTabMenu)
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return Stripaccelerator(m_tabs.at(a).Fcaption).localeAwareCompare(Stripaccelerator(m_tabs.at(b).Fcaption))
                   < 0;
        });
    for (int i : order) {
        QAction *action = menu->addAction(Stripaccelerator(m_tabs.at(i).Fcaption));
        action->setEnabled(m_tabs.at(i).Fenabled);
        action->setCheckable(true);
        action->setChecked(i == m_tabIndex);
        action->setToolTip(m_tabs.at(i).Fhint);
        const QPixmap image = tabImage(i);
        if (!image.isNull())
            action->setIcon(QIcon(image));
        connect(action, &QAction::triggered, this, [this, i] {
            SetTabindex(i);
            if (m_tabIndex == i && Ontabclick)
                Ontabclick();
        });
    }
    return menu;
}

void Trzcustomtabcontrol::Displaymenu()
{
    QMenu *menu = Buildtabmenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // In strip terms the menu hangs below the button's far corner and runs back along the strip; the
    // strip's turn for its side and sequence says where that is on the widget.
    ensureCalc();
    const QRect button = logicalButtonRect(Part::Menu);
    const QTransform turn = toWidget();
    const QPointF corner = turn.map(QPointF(button.right() + 1, button.bottom() + 1));
    const QPointF away = turn.map(QPointF(-1, 1)) - turn.map(QPointF(0, 0));
    const QSize size = menu->sizeHint();
    const QPoint at(qRound(away.x() > 0 ? corner.x() : corner.x() - size.width()),
                    qRound(away.y() > 0 ? corner.y() : corner.y() - size.height()));
    menu->popup(mapToGlobal(at));
}

// --- captions ---

QString Trzcustomtabcontrol::Stripaccelerator(const QString &caption, int *underlined)
{
    QString out;
    out.reserve(caption.size());
    int under = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out.append(u'&');
                ++i;
                continue;
            }
            if (i + 1 < caption.size() && under < 0)
                under = int(out.size());
            continue;
        }
        out.append(caption.at(i));
    }
    if (underlined)
        *underlined = under;
    return out;
}

QChar Trzcustomtabcontrol::Acceleratorchar(const QString &caption)
{
    int under = -1;
    const QString shown = Stripaccelerator(caption, &under);
    return under >= 0 ? shown.at(under).toUpper() : QChar();
}

void Trzcustomtabcontrol::rebuildShortcuts()
{
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    for (int i = 0; i < Tabcount(); ++i) {
        const QChar c = Acceleratorchar(m_tabs.at(i).Fcaption);
        if (c.isNull() || !m_tabs.at(i).Fvisible)
            continue;
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + c), this);
        connect(shortcut, &QShortcut::activated, this, [this, c] {
            for (int k = 0; k < Tabcount(); ++k) {
                if (selectable(k) && Acceleratorchar(m_tabs.at(k).Fcaption) == c) {
                    selectByKey(k);
                    setFocus(Qt::ShortcutFocusReason);
                    return;
                }
            }
        });
        m_shortcuts.append(shortcut);
    }
}

// --- painting ---

QColor Trzcustomtabcontrol::Blend(BgrColor a, BgrColor b, double t)
{
    auto ch = [t](BgrColor x, BgrColor y, int shift) {
        const double va = double((x >> shift) & 0xFF);
        const double vb = double((y >> shift) & 0xFF);
        return int(std::lround(va * (1.0 - t) + vb * t));
    };
    return QColor(ch(a, b, 0), ch(a, b, 8), ch(a, b, 16));
}

void Trzcustomtabcontrol::paintBackground(QPainter &painter)
{
    BgrColor bg = m_backgroundColor;
    if (m_parentBackgroundColor && parentWidget())
        bg = qvBgr(parentWidget()->palette().color(QPalette::Window));
    const int w = width();
    const int h = height();
    switch (m_gradientAlign) {
    case gpLeftToRight:
    case gpRightToLeft:
        for (int x = 0; x <= w; ++x) {
            const double t = w > 0 ? double(x) / w : 0.0;
            painter.setPen(m_gradientAlign == gpLeftToRight ? Blend(bg, m_endColor, t) : Blend(m_endColor, bg, t));
            painter.drawLine(x, 0, x, h);
        }
        break;
    case gpTopToBottom:
    case gpBottomToTop: {
        painter.fillRect(rect(), qvColor(bg));
        const int rows = m_tabHeight > 0 ? m_tabHeight : 25;
        for (int y = 0; y <= rows; ++y) {
            const double t = double(y) / rows;
            painter.setPen(Blend(bg, m_endColor, t));
            painter.drawLine(0, m_gradientAlign == gpTopToBottom ? y : rows - y, w,
                             m_gradientAlign == gpTopToBottom ? y : rows - y);
        }
        break;
    }
    }
}

QColor Trzcustomtabcontrol::hotColor() const
{
    const QColor c = qvColor(m_hotTrackColor);
    if (m_hotTrackColorType == Htctcomplement)
        return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
    return c;
}

QColor Trzcustomtabcontrol::frameColor() const
{
    const QColor c = qvColor(m_flatColor);
    return m_flatColorAdjustment >= 0 ? lighten(c, m_flatColorAdjustment) : darken(c, -m_flatColorAdjustment);
}

void Trzcustomtabcontrol::paintTabFace(QPainter &painter, int index, const QPainterPath &path, bool hot)
{
    const Trztabdata &tab = m_tabs.at(index);
    const bool active = index == m_tabIndex;
    QColor base = m_useColoredTabs ? lighten(qvColor(tab.Fcolor), 30) : qvColor(m_tabUnselected);
    const bool shaded = hot && m_hotTrackStyle == Htstab;
    // The hot tab's shade: the tab's own colours darker, or the hot-track colour lightened.
    const bool fromProperty = m_hotTrackColorSource == Htcsproperty;
    if (active) {
        painter.fillPath(path, qvColor(m_useColoredTabs ? tab.Fcolor : m_color));
    } else if (m_useGradients) {
        QColor end = m_useColoredTabs ? darken(qvColor(tab.Fcolor), 30) : qvColor(m_tabShadow);
        if (shaded)
            end = fromProperty ? lighten(hotColor(), 60) : darken(end, 30);
        const QRectF b = path.boundingRect();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, base);
        g.setColorAt(1, end);
        painter.fillPath(path, g);
    } else if (tab.Fmsghint) {
        painter.fillPath(path, qvColor(UnreadFill));
    } else {
        if (shaded)
            base = fromProperty ? lighten(hotColor(), 60) : darken(base, 30);
        painter.fillPath(path, base);
    }
}

QColor Trzcustomtabcontrol::Pageareacolor() const
{
    const bool own = m_useColoredTabs && m_tabIndex >= 0 && m_tabIndex < Tabcount();
    return qvColor(own ? m_tabs.at(m_tabIndex).Fcolor : m_color);
}

void Trzcustomtabcontrol::Paintpagearea(QPainter &painter, int /*row*/, const QRect &area)
{
    painter.fillRect(area, Pageareacolor());
}

void Trzcustomtabcontrol::paintCard(QPainter &painter, int row, int activeInView)
{
    const QRect logical = logicalCard(row);
    if (logical.isEmpty())
        return;
    const QRect card = onWidget(logical);
    bool handled = false;
    if (Onpaintcardbackground)
        Onpaintcardbackground(painter, row, card, handled);
    if (!handled)
        Paintpagearea(painter, row, card);
    if (!m_showCardFrame || m_tabs.isEmpty())
        return;
    const QColor frame = frameColor();
    auto line = [&](const QRect &l) {
        if (!l.isEmpty())
            painter.fillRect(onWidget(l), frame);
    };
    // The side next to the tabs, open under the active tab.
    int gapFrom = logical.right() + 1;
    int gapTo = logical.right();
    if (row == 0 && activeInView >= 0) {
        QRect a = m_tabs.at(activeInView).Frawrect;
        if (m_tabStyle == Tsroundcorners || m_tabStyle == Tssquarecorners)
            a.adjust(-2, 0, 2, 0);
        gapFrom = std::max(logical.left(), a.left() + 1);
        gapTo = std::min(logical.right(), a.right() - 1);
    }
    if (gapFrom > gapTo) {
        line(QRect(logical.left(), logical.top(), logical.width(), 1));
    } else {
        line(QRect(QPoint(logical.left(), logical.top()), QPoint(gapFrom - 1, logical.top())));
        line(QRect(QPoint(gapTo + 1, logical.top()), QPoint(logical.right(), logical.top())));
    }
    if (!m_showFullFrame)
        return;
    line(QRect(logical.left(), logical.top(), 1, logical.height()));
    line(QRect(logical.right(), logical.top(), 1, logical.height()));
    if (row > 0)
        return; // the nearer rows and the pages close a further card
    line(QRect(logical.left(), logical.bottom(), logical.width(), 1));
    if (shadowShown()) {
        // Two steps of shadow darken what lies under them.
        for (auto [step, alpha] : {std::pair{1, 30}, std::pair{2, 15}}) {
            painter.fillRect(onWidget(QRect(logical.right() + step, logical.top() + step, 1, logical.height())),
                             QColor(0, 0, 0, alpha));
            painter.fillRect(
                onWidget(QRect(logical.left() + step, logical.bottom() + step, logical.width() - step + 1, 1)),
                QColor(0, 0, 0, alpha));
        }
    }
}

void Trzcustomtabcontrol::updateTabRow(int index)
{
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Frawrect.isNull())
        return;
    // The row's band across the strip; the active tab of some outlines reaches two pixels higher.
    const int top = m_tabs.at(index).Frawrect.top();
    update(onWidget(QRect(0, std::max(0, top - 2), logicalSize().width(), m_fixedDimension + 2)));
}

void Trzcustomtabcontrol::drawTab(QPainter &painter, int index)
{
    const Trztabdata &tab = m_tabs.at(index);
    const bool active = index == m_tabIndex;
    const bool hot = m_hotTrack && index == m_hotTrackIndex && !active;
    const QPainterPath path = toWidget().map(rawPath(index));
    bool faceHandled = false;
    if (Onpainttabbackground)
        Onpainttabbackground(painter, index, path.boundingRect().toAlignedRect(), faceHandled);
    if (!faceHandled)
        paintTabFace(painter, index, path, hot);
    painter.setPen(qvColor(m_flatColor));
    if (active) {
        // The active tab is open toward the pages: its outline without the closing base.
        QPainterPath open;
        for (int e = 0; e + 1 < path.elementCount(); ++e) {
            const QPointF p = path.elementAt(e);
            e == 0 ? open.moveTo(p) : open.lineTo(p);
        }
        painter.drawPath(open);
    } else {
        painter.drawPath(path);
    }
    if (m_hotTrackStyle == Htstabbar && (hot || active)) {
        const QRect r = Tabrect(index);
        const int bar = (m_orientation == Tobottom || m_orientation == Toright) ? 4 : 6;
        QRect b;
        switch (m_orientation) {
        case Totop:
            b = QRect(r.left(), r.top(), r.width(), bar);
            break;
        case Tobottom:
            b = QRect(r.left(), r.bottom() - bar + 1, r.width(), bar);
            break;
        case Toleft:
            b = QRect(r.left(), r.top(), bar, r.height());
            break;
        case Toright:
            b = QRect(r.right() - bar + 1, r.top(), bar, r.height());
            break;
        }
        painter.fillRect(b, active ? qvColor(m_highlightBar) : hotColor());
    }
    // Image and caption.
    const TabStripLayout::Placement place = Tabcontentplacement(index);
    const QPixmap image = tabImage(index);
    if (!image.isNull()) {
        // A disabled tab without an image of its own for that shows its image greyed.
        const bool greyed = !tab.Fenabled && (tab.Fdisabledindex < 0 || tab.Fdisabledindex >= m_images.size());
        const QPixmap shown = greyed ? QIcon(image).pixmap(image.size(), QIcon::Disabled) : image;
        painter.drawPixmap(place.image, shown);
    }
    painter.setFont(Captionfont(m_boldCurrentTab && active));
    QColor text = qvColor(!tab.Fenabled ? m_textDisabled : active ? m_textSelected : m_textUnselected);
    if (hot && m_hotTrackStyle == Htstext)
        text = hotColor();
    if (Ongettextcolor) {
        bool handled = false;
        const TTabState state = !tab.Fenabled ? Tsdisabled : active ? Tsselected : hot ? Tshottrack : Tsunselected;
        QColor asked = text;
        Ongettextcolor(index, state, asked, handled);
        if (handled)
            text = asked;
    }
    painter.setPen(text);
    const QString caption = captionLines(index, nullptr).join(u'\n');
    const int lineAlign = m_textAlignment == Haleft    ? Qt::AlignLeft
                          : m_textAlignment == Haright ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
    if (m_textOrientation == Orvertical) {
        // Vertical text reads upwards, on right-side tabs downwards.
        const QRect box = place.caption;
        painter.save();
        painter.translate(QRectF(box).center());
        painter.rotate(m_orientation == Toright ? 90 : -90);
        const QRectF turned(-box.height() / 2.0, -box.width() / 2.0, box.height(), box.width());
        painter.drawText(turned, lineAlign | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
        painter.restore();
    } else {
        painter.drawText(place.caption, lineAlign | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }
    if (active && m_showActiveClose) {
        const QRect close = Partrect(Part::ActiveTabClose);
        painter.setPen(QPen(qvColor(m_textSelected), 1.5));
        painter.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
        painter.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
    }
    if (active && hasFocus() && m_showFocusRect) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.drawRect(place.caption.adjusted(-2, -2, 1, 1).intersected(Tabrect(index).adjusted(1, 1, -2, -2)));
    }
}

void Trzcustomtabcontrol::drawButton(QPainter &painter, Part part)
{
    const QRect r = Partrect(part);
    if (r.isNull())
        return;
    bool enabled = true;
    if (part == Part::ScrollBack)
        enabled = m_firstInView > 0;
    else if (part == Part::ScrollForward) {
        int last = -1;
        for (int i = 0; i < Tabcount(); ++i)
            if (m_tabs.at(i).Fvisible)
                last = i;
        enabled =
            !(Tabindexinview(last) && m_tabs.at(last).Frawrect.right() < logicalButtonRect(Part::ScrollBack).left());
    }
    const bool pressed = m_pressedPart == part && r.contains(mapFromGlobal(QCursor::pos()));
    const bool over = underMouse() && r.contains(mapFromGlobal(QCursor::pos()));
    QColor base = enabled                           ? qvColor(m_buttonColor)
                  : m_buttonColorDisabled != Clnone ? qvColor(m_buttonColorDisabled)
                                                    : lighten(palette().color(QPalette::Dark), 30);
    if (enabled && m_useGradients) {
        QColor top = lighten(base, 20), bottom = darken(base, 20);
        if (pressed) {
            top = darken(top, 30);
            bottom = darken(bottom, 30);
        } else if (over) {
            top = lighten(top, 30);
            bottom = lighten(bottom, 30);
        }
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        painter.fillRect(r, g);
        painter.setPen(frameColor());
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(r, pressed ? darken(base, 30) : over ? lighten(base, 30) : base);
    }
    QColor symbol = enabled ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid);
    if (enabled && m_buttonSymbolColor != Clnone)
        symbol = qvColor(m_buttonSymbolColor);
    else if (!enabled && m_buttonSymbolColorDisabled != Clnone)
        symbol = qvColor(m_buttonSymbolColorDisabled);
    painter.setPen(QPen(symbol, 2));
    const QRect g = r.adjusted(5, 5, -5, -5);
    switch (part) {
    case Part::WindowClose:
        painter.drawLine(g.topLeft(), g.bottomRight());
        painter.drawLine(g.topRight(), g.bottomLeft());
        break;
    case Part::MaxWin:
        if (m_maxWinGlyph == 3) {
            painter.drawRect(g.adjusted(5, 0, 0, -5));
            painter.drawRect(g.adjusted(0, 5, -5, 0));
        } else {
            painter.drawRect(g);
        }
        break;
    case Part::MinWin:
        painter.drawLine(r.left() + 5, r.bottom() - 5, r.right() - 5, r.bottom() - 5);
        break;
    case Part::Menu:
    case Part::ScrollBack:
    case Part::ScrollForward: {
        QPolygon arrow;
        const QPoint c = r.center();
        if (part == Part::Menu)
            arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2);
        else if (part == Part::ScrollBack)
            arrow << QPoint(c.x() + 1, c.y() - 3) << QPoint(c.x() + 1, c.y() + 3) << QPoint(c.x() - 2, c.y());
        else
            arrow << QPoint(c.x() - 1, c.y() - 3) << QPoint(c.x() - 1, c.y() + 3) << QPoint(c.x() + 2, c.y());
        painter.setBrush(painter.pen().color());
        painter.drawPolygon(arrow);
        painter.setBrush(Qt::NoBrush);
        break;
    }
    default:
        break;
    }
}

void Trzcustomtabcontrol::paintEvent(QPaintEvent *)
{
    ensureCalc();
    QPainter painter(this);
    bool handled = false;
    if (Onpaintbackground)
        Onpaintbackground(painter, rect(), handled);
    if (!handled && m_transparent && parentWidget() && !m_paintingParent) {
        // The parent's own painting, without its children (this strip is one of them).
        m_paintingParent = true;
        QPixmap behind(size());
        behind.fill(Qt::transparent);
        parentWidget()->render(&behind, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        m_paintingParent = false;
        painter.drawPixmap(0, 0, behind);
        handled = true;
    }
    if (!handled)
        paintBackground(painter);
    // Tabs row by row from the farthest, each further row's card after its tabs so that the nearer rows
    // cover it; the active tab last (it overlaps its neighbours), then the pages' area and its frame,
    // open where the active tab joins it.
    const int active = m_tabIndex >= 0 && Tabindexinview(m_tabIndex) ? m_tabIndex : -1;
    for (int row = m_rowExtent - 1; row >= 0; --row) {
        for (int i = Tabcount() - 1; i >= 0; --i)
            if (i != active && m_tabs.at(i).Frow == row && Tabindexinview(i))
                drawTab(painter, i);
        if (row > 0)
            paintCard(painter, row, active);
    }
    if (active >= 0)
        drawTab(painter, active);
    paintCard(painter, 0, active);
    for (Part p : {Part::WindowClose, Part::MaxWin, Part::MinWin, Part::Menu, Part::ScrollBack, Part::ScrollForward})
        drawButton(painter, p);
    if (m_dragging && m_dropTarget >= 0) {
        const QRect t = Tabrect(m_dropTarget);
        // The arrows invert what lies under them against the parent's colour: on the parent's colour
        // they show in the indicator colour, and they stand out on any other.
        const QColor parentColour = (parentWidget() ? parentWidget() : this)->palette().color(QPalette::Window);
        const QColor indicator = qvColor(m_dragIndicatorColor);
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setBrush(QColor(parentColour.red() ^ indicator.red(), parentColour.green() ^ indicator.green(),
                                parentColour.blue() ^ indicator.blue()));
        painter.setPen(Qt::NoPen);
        const int x = m_dropTarget < m_pressedTab ? t.left() : t.right();
        painter.drawPolygon(QPolygon({QPoint(x - 4, t.top()), QPoint(x + 4, t.top()), QPoint(x, t.top() + 8)}));
        painter.drawPolygon(
            QPolygon({QPoint(x - 4, t.bottom()), QPoint(x + 4, t.bottom()), QPoint(x, t.bottom() - 8)}));
        painter.restore();
    }
}

void Trzcustomtabcontrol::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Requestrelayout();
    calc();
}

void Trzcustomtabcontrol::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        Requestrelayout();
    QWidget::changeEvent(event);
}

bool Trzcustomtabcontrol::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_tabHints) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = Tabatpos(help->pos().x(), help->pos().y());
        if (i >= 0 && !m_tabs.at(i).Fhint.isEmpty())
            QToolTip::showText(help->globalPos(), m_tabs.at(i).Fhint, this);
        else
            QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

// --- mouse ---

void Trzcustomtabcontrol::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    int tab = -1;
    const Part part = Partatpos(event->position().toPoint(), &tab);
    m_pressPos = event->position().toPoint();
    m_pressedTab = -1;
    m_pressedPart = Part::None;
    if (part != Part::Tab && part != Part::None) {
        m_pressedPart = part;
        if (part == Part::ScrollBack || part == Part::ScrollForward)
            m_scrollTimer->start(400);
        update();
        return;
    }
    if (part == Part::None) {
        if (!m_lockMove && window()) {
            m_canMove = true;
            m_donwPoint = event->globalPosition().toPoint();
            m_windowAtPress = window()->pos();
        }
        return;
    }
    // A drag from a tab moves the window too, unless it reorders the tabs.
    if (!m_lockMove && window()) {
        m_movePending = true;
        m_donwPoint = event->globalPosition().toPoint();
        m_windowAtPress = window()->pos();
    }
    if (!m_tabs.at(tab).Fenabled)
        return;
    if (tab == m_tabIndex) {
        if (focusPolicy() == Qt::NoFocus)
            return;
        setFocus(Qt::MouseFocusReason);
    }
    SetTabindex(tab);
    if (m_tabIndex == tab && Ontabclick)
        Ontabclick();
    m_pressedTab = tab;
}

void Trzcustomtabcontrol::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_movePending && (event->buttons() & Qt::LeftButton)) {
        const QPoint global = event->globalPosition().toPoint();
        if ((global - m_donwPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_movePending = false;
            if (m_allowTabDragging && m_pressedTab >= 0) {
                bool allow = true;
                if (Ontabdragging)
                    Ontabdragging(m_pressedTab, allow);
                m_dragging = allow;
            }
            m_canMove = !m_dragging;
        }
    }
    if (m_canMove && window()) {
        window()->move(m_windowAtPress + (event->globalPosition().toPoint() - m_donwPoint));
        return;
    }
    if (m_hotTrack) {
        const int hot = Tabatpos(pos.x(), pos.y());
        if (hot != m_hotTrackIndex) {
            // Only the rows of the tab that was hot and of the one that is now are painted again.
            const int was = m_hotTrackIndex;
            m_hotTrackIndex = hot;
            updateTabRow(was);
            updateTabRow(hot);
            if (hot >= 0)
                m_hotTimer->start();
        }
    }
    if (m_allowTabDragging && (event->buttons() & Qt::LeftButton) && m_pressedTab >= 0) {
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            bool allow = true;
            if (Ontabdragging)
                Ontabdragging(m_pressedTab, allow);
            m_dragging = allow;
        }
        if (m_dragging) {
            const int target = Tabatpos(pos.x(), pos.y());
            m_dropTarget = target != m_pressedTab ? target : -1;
            if (target < 0 && m_scrollerNeeded && !m_scrollTimer->isActive())
                m_scrollTimer->start(400);
            update();
        }
    }
}

void Trzcustomtabcontrol::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_scrollTimer->stop();
    m_canMove = false;
    m_movePending = false;
    if (m_pressedPart != Part::None) {
        const Part pressed = m_pressedPart;
        m_pressedPart = Part::None;
        if (Partatpos(pos) == pressed)
            fireButton(pressed);
        update();
        return;
    }
    if (m_dragging) {
        const int target = Tabatpos(pos.x(), pos.y());
        const int from = m_tabIndex;
        m_dragging = false;
        m_dropTarget = -1;
        if (target >= 0 && from >= 0 && target != from) {
            Domovetab(from, target);
            if (Ontaborderchange)
                Ontaborderchange(from, target);
        }
        update();
    }
    m_pressedTab = -1;
}

void Trzcustomtabcontrol::leaveEvent(QEvent *event)
{
    if (m_hotTrackIndex >= 0) {
        const int was = m_hotTrackIndex;
        m_hotTrackIndex = -1;
        updateTabRow(was);
    }
    QWidget::leaveEvent(event);
}

void Trzcustomtabcontrol::fireButton(Part part)
{
    QWidget *win = window();
    switch (part) {
    case Part::WindowClose:
        if (Onfrmclose)
            Onfrmclose(this);
        break;
    case Part::MaxWin:
        if (Onmaxwin)
            Onmaxwin(this);
        if (win && (win->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            win->showNormal();
            m_maxWinGlyph = 1;
        } else if (win) {
            win->showMaximized();
            m_maxWinGlyph = 3;
        }
        break;
    case Part::MinWin:
        if (Onminwin)
            Onminwin(this);
        if (win)
            win->showMinimized();
        break;
    case Part::Menu:
        Displaymenu();
        break;
    case Part::ScrollBack:
        Scrollback();
        break;
    case Part::ScrollForward:
        Scrollforward();
        break;
    case Part::ActiveTabClose:
        Closeactivetab();
        break;
    default:
        break;
    }
    update();
}

// --- keyboard ---

void Trzcustomtabcontrol::keyPressEvent(QKeyEvent *event)
{
    bool reversed = m_orientation == Toleft || m_sequence == Tsreverse;
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        target = nextSelectable(m_tabIndex < 0 ? 0 : m_tabIndex, reversed);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = nextSelectable(m_tabIndex < 0 ? -1 : m_tabIndex, !reversed);
        break;
    case Qt::Key_Home:
        reversed ? target = nextSelectable(0, false) : target = nextSelectable(-1, true);
        break;
    case Qt::Key_End:
        reversed ? target = nextSelectable(-1, true) : target = nextSelectable(0, false);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (target >= 0 && target != m_tabIndex && Askchanging(target)) {
        m_asked = true; // a keyboard move has asked already
        selectByKey(target);
        m_asked = false;
    }
    event->accept();
}
