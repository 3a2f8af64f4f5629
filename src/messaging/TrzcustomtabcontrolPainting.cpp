// The tab strip's painting: the background, the cards, the tab faces with their images and turned
// captions, the painted buttons, the hot-tracked tab and the paint hooks a derived strip overrides.

#include "Trzcustomtabcontrol.h"

#include "TabStripLayout.h"

#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// Raises each channel by by, capped at 255, so (240, 100, 0) lightened by 30 becomes (255, 130,
// 30). The result is always opaque, and darken is the mirror of it, floored at 0.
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

bool Trzcustomtabcontrol::Istruetypefont(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    // A font Qt cannot open as a raw font counts as not TrueType.
    if (!raw.isValid())
        return false;
    // TrueType outlines, or the PostScript outlines of an OpenType face, which the system handles as
    // TrueType as well; a bitmap or Type 1 face has neither table.
    return !raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty() || !raw.fontTable("CFF2").isEmpty();
}

// Only for vertical text, a face that Istruetypefont rejects is replaced by Verdana. The test is
// cached in mutable members against the font's key, so it reruns only after the font changes.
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

// The disabled image is used only for a disabled tab with a valid disabled index. Otherwise the
// tab's own index is used, and a null pixmap when that is out of range.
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
    // Image sizes feed contentSize, so new images need a new layout.
    m_images = images;
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabimageindex(int index, int imageIndex)
{
    // Does nothing for an out-of-range tab or an unchanged index, so no needless relayout is asked
    // for.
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

// --- painting ---

QColor Trzcustomtabcontrol::Blend(BgrColor a, BgrColor b, double t)
{
    // Blends each channel linearly, where t 0 gives a and 1 gives b. Red sits in the low byte,
    // green in the next and blue in the third, the order UnreadFill is written in. Halfway between
    // red 0 and red 255 gives 127.5, which lround rounds up to 128.
    auto ch = [t](BgrColor x, BgrColor y, int shift) {
        const double va = double((x >> shift) & 0xFF);
        const double vb = double((y >> shift) & 0xFF);
        return int(std::lround(va * (1.0 - t) + vb * t));
    };
    return QColor(ch(a, b, 0), ch(a, b, 8), ch(a, b, 16));
}

// A horizontal gradient is drawn as one vertical line per column, with t going from 0 at the left
// to 1 at column w; right-to-left swaps the end colours. A vertical gradient fills with the base
// colour first and then shades only the first tab-height rows, mirrored for bottom-to-top. When
// the tab height is not positive, 25 rows are shaded. Other alignment values paint nothing.
void Trzcustomtabcontrol::paintBackground(QPainter &painter)
{
    BgrColor bg = m_backgroundColor;
    // When the parent's colour is chosen, the parent's window colour replaces the set background.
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
    // Complement mode inverts each channel, so (200, 50, 0) becomes (55, 205, 255).
    if (m_hotTrackColorType == Htctcomplement)
        return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
    return c;
}

QColor Trzcustomtabcontrol::frameColor() const
{
    const QColor c = qvColor(m_flatColor);
    // A positive adjustment lightens the flat colour by that much; a negative one darkens it by
    // its size.
    return m_flatColorAdjustment >= 0 ? lighten(c, m_flatColorAdjustment) : darken(c, -m_flatColorAdjustment);
}

// The active tab is always a flat fill in its own colour or the control's. An inactive tab gets a
// top-to-bottom gradient when gradients are on, otherwise the unread fill when its message hint is
// set, else the base colour. A hot tab is shaded only in the tab hot-track style, and never while
// the unread fill shows. The gradient runs down the widget whichever side the tabs are on.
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
    // With coloured tabs and a valid active tab, the pages take that tab's colour; otherwise they
    // take the control colour.
    const bool own = m_useColoredTabs && m_tabIndex >= 0 && m_tabIndex < Tabcount();
    return qvColor(own ? m_tabs.at(m_tabIndex).Fcolor : m_color);
}

void Trzcustomtabcontrol::Paintpagearea(QPainter &painter, int /*row*/, const QRect &area)
{
    painter.fillRect(area, Pageareacolor());
}

// The callback may take over the card's fill. The frame is still drawn whenever it is on and there
// are tabs.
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
    // Only row 0 opens under the active tab. For a card spanning 0–299 and an active square-corner
    // tab at 100–179, grown to 98–181, the gap is 99–180 and the top line is drawn as 0–98 and
    // 181–299. Without a gap, gapFrom starts one past the right edge, so the whole top line is
    // drawn.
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
            // Offsets of 1 and 2 pixels fall in the two pixels logicalCard left free for the
            // shadow.
            painter.fillRect(onWidget(QRect(logical.right() + step, logical.top() + step, 1, logical.height())),
                             QColor(0, 0, 0, alpha));
            painter.fillRect(
                onWidget(QRect(logical.left() + step, logical.bottom() + step, logical.width() - step + 1, 1)),
                QColor(0, 0, 0, alpha));
        }
    }
}

// Invalidates only the band of the tab's row along the full strip, not the whole control; an
// unplaced tab invalidates nothing.
void Trzcustomtabcontrol::updateTabRow(int index)
{
    if (index < 0 || index >= Tabcount() || m_tabs.at(index).Frawrect.isNull())
        return;
    // The row's band across the strip; the active tab of some outlines reaches two pixels higher.
    const int top = m_tabs.at(index).Frawrect.top();
    update(onWidget(QRect(0, std::max(0, top - 2), logicalSize().width(), m_fixedDimension + 2)));
}

// Draws one tab in widget coordinates. The order is face (or the callback's), outline, highlight
// bar, image, caption, the active tab's close cross and the focus rectangle.
void Trzcustomtabcontrol::drawTab(QPainter &painter, int index)
{
    const Trztabdata &tab = m_tabs.at(index);
    const bool active = index == m_tabIndex;
    // The active tab is never hot, so hot-track shading and colours apply only to the other tabs.
    const bool hot = m_hotTrack && index == m_hotTrackIndex && !active;
    const QPainterPath path = toWidget().map(rawPath(index));
    bool faceHandled = false;
    if (Onpainttabbackground)
        Onpainttabbackground(painter, index, path.boundingRect().toAlignedRect(), faceHandled);
    if (!faceHandled)
        paintTabFace(painter, index, path, hot);
    // The outline uses the plain flat colour, not frameColor's adjusted one.
    painter.setPen(qvColor(m_flatColor));
    if (active) {
        // The active tab is open toward the pages: its outline without the closing base.
        QPainterPath open;
        // Copies every element but the last, which is the base that closeSubpath added in rawPath.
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
        // The bar lies on the tab's edge away from the pages. It is 6 pixels thick on top and left
        // tabs and 4 on bottom and right ones.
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
        // The greyed form comes from QIcon's disabled mode at the image's own size.
        const QPixmap shown = greyed ? QIcon(image).pixmap(image.size(), QIcon::Disabled) : image;
        painter.drawPixmap(place.image, shown);
    }
    painter.setFont(Captionfont(m_boldCurrentTab && active));
    // Disabled beats selected, which beats unselected. The text hot-track style then swaps in the
    // hot colour, and the callback may still override the result.
    QColor text = qvColor(!tab.Fenabled ? m_textDisabled : active ? m_textSelected : m_textUnselected);
    if (hot && m_hotTrackStyle == Htstext)
        text = hotColor();
    if (Ongettextcolor) {
        bool handled = false;
        const TTabState state = !tab.Fenabled ? Tsdisabled : active ? Tsselected : hot ? Tshottrack : Tsunselected;
        QColor asked = text;
        // The callback gets the chosen colour and state, and its colour is used only if it sets
        // handled.
        Ongettextcolor(index, state, asked, handled);
        if (handled)
            text = asked;
    }
    painter.setPen(text);
    const QString caption = captionLines(index, nullptr).join(u'\n');
    // Only the horizontal alignment comes from the setting. Lines are always centred vertically in
    // the box that Tabcontentplacement placed.
    const int lineAlign = m_textAlignment == Haleft    ? Qt::AlignLeft
                          : m_textAlignment == Haright ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
    if (m_textOrientation == Orvertical) {
        // Vertical text reads upwards, on right-side tabs downwards.
        const QRect box = place.caption;
        painter.save();
        painter.translate(QRectF(box).center());
        painter.rotate(m_orientation == Toright ? 90 : -90);
        // After the quarter turn the box's width and height swap. So the text rectangle is built
        // centred on the origin, with the box's height as its width.
        const QRectF turned(-box.height() / 2.0, -box.width() / 2.0, box.height(), box.width());
        painter.drawText(turned, lineAlign | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
        painter.restore();
    } else {
        painter.drawText(place.caption, lineAlign | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }
    // The cross is inset 3 pixels from each corner of the close box and drawn in the selected text
    // colour.
    if (active && m_showActiveClose) {
        const QRect close = Partrect(Part::ActiveTabClose);
        painter.setPen(QPen(qvColor(m_textSelected), 1.5));
        painter.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
        painter.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
    }
    if (active && hasFocus() && m_showFocusRect) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        // The dotted rectangle hugs the caption with a 2-pixel margin and is clipped to the inside
        // of the tab.
        painter.drawRect(place.caption.adjusted(-2, -2, 1, 1).intersected(Tabrect(index).adjusted(1, 1, -2, -2)));
    }
}

// Draws one window or scroll button, or nothing when its rectangle is null. The back button is
// enabled while the first tab in view has an index above 0. The forward button is disabled on the
// same test Scrollforward uses.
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
    // Pressed shows only while the cursor is still over the button, so moving off it while pressed
    // shows it unpressed.
    const bool pressed = m_pressedPart == part && r.contains(mapFromGlobal(QCursor::pos()));
    const bool over = underMouse() && r.contains(mapFromGlobal(QCursor::pos()));
    // A disabled button uses its own colour when one is set, else the palette's dark colour
    // lightened by 30.
    QColor base = enabled                           ? qvColor(m_buttonColor)
                  : m_buttonColorDisabled != Clnone ? qvColor(m_buttonColorDisabled)
                                                    : lighten(palette().color(QPalette::Dark), 30);
    // Disabled buttons, and all buttons without gradients, get a flat fill. Pressed darkens and
    // hover lightens by 30 in either style.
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
    // Symbols are drawn in a box inset 5 pixels from the button's edges.
    const QRect g = r.adjusted(5, 5, -5, -5);
    switch (part) {
    case Part::WindowClose:
        painter.drawLine(g.topLeft(), g.bottomRight());
        painter.drawLine(g.topRight(), g.bottomLeft());
        break;
    case Part::MaxWin:
        // With the glyph setting 3, the maximise symbol is two overlapping squares offset by 5
        // pixels; any other value draws one square.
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
        // The three triangles are small fixed shapes around the button's centre, filled in the pen
        // colour, and the brush is reset afterwards.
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

// Paints in three stages: the background, then the tabs and cards, then the buttons and the drop
// indicator.
void Trzcustomtabcontrol::paintEvent(QPaintEvent *)
{
    ensureCalc();
    QPainter painter(this);
    bool handled = false;
    // The background callback may take over. Otherwise a transparent strip copies the parent's
    // painting, and if neither applies the strip paints its own background.
    if (Onpaintbackground)
        Onpaintbackground(painter, rect(), handled);
    if (!handled && m_transparent && parentWidget() && !m_paintingParent) {
        // The parent's own painting, without its children (this strip is one of them).
        m_paintingParent = true;
        QPixmap behind(size());
        behind.fill(Qt::transparent);
        // The parent renders only the region under this strip, taken from geometry() in the
        // parent's coordinates, to the pixmap's origin.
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
    // Buttons come last so that no tab or card covers them; parts not shown draw nothing.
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
        // The marks sit on the target's left edge when the target lies before the pressed tab, and
        // on its right edge otherwise. Each is an 8-pixel triangle pointing inward, one from the
        // top edge and one from the bottom edge.
        const int x = m_dropTarget < m_pressedTab ? t.left() : t.right();
        painter.drawPolygon(QPolygon({QPoint(x - 4, t.top()), QPoint(x + 4, t.top()), QPoint(x, t.top() + 8)}));
        painter.drawPolygon(
            QPolygon({QPoint(x - 4, t.bottom()), QPoint(x + 4, t.bottom()), QPoint(x, t.bottom() - 8)}));
        painter.restore();
    }
}
