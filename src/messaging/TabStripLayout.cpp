/*
 * Works out the geometry of a tab strip: each tab's outer size from its content and shape, where
 * the image and caption go inside a tab, and where every visible tab sits, either in one scrolling
 * row or in several rows. compute is the entry point: it takes the largest size among the visible
 * tabs (a fixed width or height overrides it), subtracts the margins and button room from the
 * strip length, then hands off to the single-row or multi-row layout. Results are indexed by tab;
 * hidden tabs, and in one row the tabs before the first in view, keep a null rect. All functions
 * are pure and share no state.
 */
#include "TabStripLayout.h"

#include <algorithm>

namespace TabStripLayout {

// Adds each shape's padding around the content. Slanted shapes also add room for the slants, which
// grows with the height. For example, SingleSlant content of 40x14 with no fixed tab height gives
// 2*((14+6)/2)+40+6 = 66 wide and 20 tall.
QSize tabSizeFor(const Settings &settings, const QSize &content)
{
    const int w = content.width();
    const int h = content.height();
    switch (settings.shape) {
    case Shape::SingleSlant:
    case Shape::BackSlant:
        return QSize(2 * ((h + 6) / 2) + w + 6 + settings.tabHeight / 2, h + 6);
    case Shape::DoubleSlant:
        return QSize(2 * (h + 2) + w + 6 + settings.tabHeight, h + 6);
    case Shape::CutCorner:
        return QSize(w + 8 + 2 * settings.cutCornerSize, h + 7);
    case Shape::RoundCorners:
    case Shape::SquareCorners:
        return QSize(w + 6, h + 6);
    }
    // Reached only for a shape value outside the listed cases.
    return QSize(w + 6, h + 6);
}

QSize contentSize(const Settings &settings, const Content &content)
{
    // A caption is at least one letter wide and one line tall unless the tab size is fixed.
    QSize caption = content.caption;
    if (settings.tabWidth <= 0)
        caption.setWidth(std::max(caption.width(), content.minCaptionWidth));
    if (settings.tabHeight <= 0)
        caption.setHeight(std::max(caption.height(), content.fontHeight));
    // The caption is transposed before the image is added, so the image is combined with the
    // caption as it lies on screen.
    if (content.verticalText)
        caption.transpose();
    // On screen: the caption and the image side by side, stacked or on top of each other.
    int w = caption.width();
    int h = caption.height();
    const QSize image = content.image;
    if (!image.isEmpty()) {
        switch (content.imagePosition) {
        case ImagePosition::Left:
        case ImagePosition::Right:
            w += image.width() + content.imageMargin;
            h = std::max(h, image.height());
            break;
        case ImagePosition::Top:
        case ImagePosition::Bottom:
            h += image.height() + content.imageMargin;
            w = std::max(w, image.width());
            break;
        case ImagePosition::Back:
            w = std::max(w, image.width());
            h = std::max(h, image.height());
            break;
        // A stretched image fills whatever the tab becomes and adds nothing to it.
        case ImagePosition::Stretch:
            break;
        }
    }
    // The active tab's close button sits at the far end of the caption where the caption runs along
    // the strip.
    if (content.activeClose) {
        // In the two mixed cases (vertical text on top tabs, horizontal text on side tabs) the
        // close button gets no room.
        if (!content.verticalText && !content.sideTabs)
            w += 20;
        else if (content.verticalText && content.sideTabs)
            h += 20;
    }
    // Side tabs: the screen's height runs along the strip.
    return content.sideTabs ? QSize(h, w) : QSize(w, h);
}

namespace {

int alignedStart(int start, int room, int size, Align align)
{
    switch (align) {
    case Align::Near:
        return start;
    case Align::Centre:
        // When the leftover room is odd, the box sits one pixel nearer the start: room 10 and size
        // 5 give start+2.
        return start + (room - size) / 2;
    case Align::Far:
        return start + room - size;
    }
    return start;
}

QRect aligned(const QRect &area, const QSize &size, Align h, Align v)
{
    // A box larger than the area keeps to the area.
    const QSize s = size.boundedTo(area.size());
    return QRect(alignedStart(area.left(), area.width(), s.width(), h),
                 alignedStart(area.top(), area.height(), s.height(), v), s.width(), s.height());
}

} // namespace

// The image takes a band along one edge of the area, a margin separates it from the text area, and
// the caption is aligned within the rest; Back and Stretch leave the whole area to the caption.
Placement place(const QRect &area, const QSize &caption, const QSize &image, ImagePosition position, int margin,
                Align imageH, Align imageV, Align textH, Align textV)
{
    Placement out;
    QRect textArea = area;
    if (!image.isEmpty()) {
        switch (position) {
        case ImagePosition::Left:
            out.image =
                aligned(QRect(area.left(), area.top(), image.width(), area.height()), image, Align::Near, imageV);
            textArea.setLeft(area.left() + image.width() + margin);
            break;
        case ImagePosition::Right:
            // QRect's right edge is inclusive, hence the +1. For example, an area covering x 0..99
            // and a 16-wide image put the image at 84..99, and with margin 4 the text area's right
            // edge becomes 79.
            out.image = aligned(QRect(area.right() - image.width() + 1, area.top(), image.width(), area.height()),
                                image, Align::Near, imageV);
            textArea.setRight(area.right() - image.width() - margin);
            break;
        case ImagePosition::Top:
            out.image =
                aligned(QRect(area.left(), area.top(), area.width(), image.height()), image, imageH, Align::Near);
            textArea.setTop(area.top() + image.height() + margin);
            break;
        case ImagePosition::Bottom:
            out.image = aligned(QRect(area.left(), area.bottom() - image.height() + 1, area.width(), image.height()),
                                image, imageH, Align::Near);
            textArea.setBottom(area.bottom() - image.height() - margin);
            break;
        case ImagePosition::Back:
            out.image = aligned(area, image, imageH, imageV);
            break;
        case ImagePosition::Stretch:
            out.image = area;
            break;
        }
    }
    // An image plus margin wider or taller than the area would leave a negative text area;
    // clamping it to zero makes the caption rect empty.
    if (textArea.width() < 0)
        textArea.setWidth(0);
    if (textArea.height() < 0)
        textArea.setHeight(0);
    out.caption = aligned(textArea, caption, textH, textV);
    return out;
}

// Slanted shapes overlap by half or all of the row thickness, whatever tabOverlap says;
// SquareCorners overlaps by one pixel more than the setting.
int overlap(const Settings &settings, int rowThickness)
{
    switch (settings.shape) {
    case Shape::SingleSlant:
    case Shape::BackSlant:
        return rowThickness / 2;
    case Shape::DoubleSlant:
        return rowThickness;
    case Shape::SquareCorners:
        return settings.tabOverlap + 1;
    case Shape::RoundCorners:
    case Shape::CutCorner:
        return settings.tabOverlap;
    }
    return 0;
}

// For example, font height 13 gives 17, or 19 with vertical text; a fixed tab height with a row
// thickness of 24 raises it to 22.
int buttonSide(const Settings &settings, int fontHeight, int rowThickness)
{
    int side = fontHeight + 4 + (settings.verticalText ? 2 : 0);
    if (settings.tabHeight > 0)
        side = std::max(side, rowThickness - 2);
    return side;
}

namespace {

// One row that scrolls: the tabs before the first in view are not shown.
void layoutSingleRow(const Input &in, const QList<int> &visible, int avail, int side, Result &out)
{
    const QSize common = out.tabSize;
    const int ov = overlap(in.settings, out.rowThickness);
    const int step = std::max(1, common.width() - ov);
    // Adjacent tabs share ov pixels: 5 tabs 66 wide with ov 10 span 330-40 = 290.
    const int extent = int(visible.size()) * common.width() - std::max(0, int(visible.size()) - 1) * ov;
    if (!visible.isEmpty() && extent > avail) {
        out.scrollerNeeded = true;
        // When the row overflows, the available room shrinks by a further 2*side+1; with side 17
        // that is 35.
        avail -= 2 * side - 1 + 2;
    } else {
        // Without scrolling, the row starts at the first visible tab and ignores the requested
        // firstInView.
        out.firstInView = visible.isEmpty() ? 0 : visible.first();
    }
    // With pinFirst, the requested first tab stays in place even if the active tab is then out of
    // view.
    if (out.scrollerNeeded && !in.pinFirst) {
        const int first = out.firstInView;
        if (first >= 0 && first < in.visible.size() && !in.visible.at(first))
            out.firstInView = visible.first();
        if (in.activeIndex >= 0 && in.activeIndex < out.firstInView)
            out.firstInView = in.activeIndex;
        // Move forward until the active tab fits.
        while (in.activeIndex > out.firstInView) {
            int k = 0;
            for (int i : visible)
                if (i >= out.firstInView && i <= in.activeIndex)
                    ++k;
            // Since step = width-ov, this asks whether the tabs from the first in view through the
            // active one fit. For example, with width 66, ov 10 and avail 215, four tabs need 234
            // and the start moves on; three need 178 and it stops.
            if (k * step + ov <= avail + ov && k * common.width() - (k - 1) * ov <= avail)
                break;
            const auto it = std::upper_bound(visible.begin(), visible.end(), out.firstInView);
            if (it == visible.end())
                break;
            out.firstInView = *it;
        }
    }
    int x = in.settings.margin;
    for (int i : visible) {
        if (i < out.firstInView)
            continue;
        // Every tab from the first in view onward gets a rect at y 0, including those whose x runs
        // past the available room.
        out.rects[i] = QRect(x, 0, common.width(), common.height());
        x += step;
    }
}

// Fills rows greedily; each later row is shorter by rowIndent. A tab always goes into an empty row
// even when it is wider than the row. No tabs still yield one empty row, so rowCount is at least
// 1. For example, avail 200, width 66 and step 56 give rows of three (66, 122, 178).
QList<QList<int>> breakIntoRows(const Settings &s, const QList<int> &visible, int avail, int tabWidth, int step)
{
    QList<QList<int>> rows;
    QList<int> current;
    int used = 0;
    for (int i : visible) {
        const int rowLen = avail - int(rows.size()) * s.rowIndent;
        const int need = current.isEmpty() ? tabWidth : used + step;
        if (!current.isEmpty() && need > rowLen) {
            rows.append(current);
            current.clear();
            used = 0;
        }
        used = current.isEmpty() ? tabWidth : used + step;
        current.append(i);
    }
    if (!current.isEmpty())
        rows.append(current);
    if (rows.isEmpty())
        rows.append(QList<int>());
    return rows;
}

// Several rows; the active tab's row lies next to the pages and the others rotate behind it.
void layoutRows(const Input &in, const QList<int> &visible, int avail, Result &out)
{
    const Settings &s = in.settings;
    const QSize common = out.tabSize;
    const int ov = overlap(s, out.rowThickness);
    const int step = std::max(1, common.width() - ov);
    const QList<QList<int>> rows = breakIntoRows(s, visible, avail, common.width(), step);
    out.rowCount = int(rows.size());
    int activeRow = 0;
    for (int r = 0; r < rows.size(); ++r)
        if (rows.at(r).contains(in.activeIndex))
            activeRow = r;
    const int n = out.rowCount;
    for (int r = 0; r < n; ++r) {
        // shown is how far a row sits behind the active row; the active row gets 0 and the largest
        // y. For example, with n 3, activeRow 1, thickness 20 and rowOverlap 2, rows 1, 2 and 0
        // land at y 36, 18 and 0.
        const int shown = (r - activeRow + n) % n;
        const int y = (n - 1 - shown) * (out.rowThickness - s.rowOverlap);
        const QList<int> &row = rows.at(r);
        const int rowLen = avail - shown * s.rowIndent;
        int extra = 0;
        // With alignTabs and no fixed width, the row's unused length is spread over its tabs. Any
        // remainder goes one pixel each to the first tabs: extra 22 over 3 tabs gives 8, 7, 7.
        if (s.alignTabs && s.tabWidth <= 0 && !row.isEmpty())
            extra = std::max(0, rowLen - (int(row.size()) * step + ov));
        int x = s.margin + shown * s.rowIndent;
        for (int k = 0; k < row.size(); ++k) {
            int w = common.width();
            if (extra > 0)
                w += extra / int(row.size()) + (k < extra % int(row.size()) ? 1 : 0);
            out.rects[row.at(k)] = QRect(x, y, w, common.height());
            out.rows[row.at(k)] = shown;
            x += w - ov;
        }
    }
    // Several rows never scroll, so the view always starts at the first visible tab.
    out.firstInView = visible.isEmpty() ? 0 : visible.first();
}

} // namespace

Result compute(const Input &in)
{
    const Settings &s = in.settings;
    const int count = int(in.visible.size());
    Result out;
    out.rects = QList<QRect>(count);
    out.rows = QList<int>(count, 0);
    out.firstInView = in.firstInView;

    QSize common(0, 0);
    QList<int> visible;
    for (int i = 0; i < count; ++i) {
        if (!in.visible.at(i))
            continue;
        visible.append(i);
        common = common.expandedTo(tabSizeFor(s, in.contentSizes.value(i)));
    }
    // With no visible tab, the size comes from an empty caption of one font height, so the row
    // thickness is never zero from content alone.
    if (visible.isEmpty())
        common = tabSizeFor(s, QSize(0, in.fontHeight));
    if (s.tabWidth > 0)
        common.setWidth(s.tabWidth);
    if (s.tabHeight > 0)
        common.setHeight(s.tabHeight);
    out.tabSize = common;
    out.rowThickness = common.height();

    const int side = buttonSide(s, in.fontHeight, out.rowThickness);
    // Room for the buttons is reserved only when some tab is shown.
    const int buttons = visible.isEmpty() ? 0 : in.buttonCount * (side + 2);
    const int avail = in.stripLength - 2 * s.margin - buttons;
    if (s.multiline)
        layoutRows(in, visible, avail, out);
    else
        layoutSingleRow(in, visible, avail, side, out);
    return out;
}

} // namespace TabStripLayout
