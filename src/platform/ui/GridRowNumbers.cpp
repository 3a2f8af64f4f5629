/*
 * Draws the row-number header of a grid in its two looks. rowNumberLook decides each cell's text,
 * colour and weight; paintSection paints the cell background and borders for the header's style,
 * draws that text, and in IndicatorCell style adds a triangle focus mark inside a strip reserved
 * at the right edge. setFocusedRow repaints only when the row changes, and sizeHint widens the
 * header for the largest row number, the mark strip and the corner caption.
 */
#include "GridRowNumbers.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

using namespace Qt::StringLiterals;

namespace {

// Width of the strip at the right of an IndicatorCell kept free for the focus mark; sizeHint adds
// it and paintSection keeps the number out of it.
constexpr int FocusMarkWidth = 10;

void drawHeaderBackground(QPainter *painter, const QRect &rect, const QWidget *widget)
{
    QStyleOptionHeader option;
    option.initFrom(widget);
    option.rect = rect;
    option.state |= QStyle::State_Enabled;
    option.position = QStyleOptionHeader::Middle;
    // The label is cleared so the style paints only the section's frame and fill; callers draw
    // their own text on top.
    option.text.clear();
    widget->style()->drawControl(QStyle::CE_HeaderSection, &option, painter, widget);
}

} // namespace

namespace GridRowNumbers {

CellLook rowNumberLook(int row, bool focused, const QPalette &palette)
{
    CellLook look;
    // Numbers are 1-based: row 0 shows "1".
    look.text = QString::number(row + 1);
    look.color = focused ? QColor(Qt::red) : palette.color(QPalette::WindowText);
    look.bold = focused;
    return look;
}

void drawCornerCell(QPainter *painter, const QRect &rect, const QString &caption, const QWidget *widget)
{
    // The painter's pen is changed below, so its state is saved and restored around the drawing.
    painter->save();
    drawHeaderBackground(painter, rect, widget);
    painter->setPen(widget->palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(widget->palette().color(QPalette::WindowText));
    painter->drawText(rect, Qt::AlignCenter, caption);
    painter->restore();
}

} // namespace GridRowNumbers

RowNumberHeader::RowNumberHeader(RowNumberStyle style, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_style(style)
{
    setObjectName(u"rowNumberHeader"_s);
    // Every row keeps the height set on the header, and the numbers are neither clickable nor
    // highlighted with the selection.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RowNumberHeader::setFocusedRow(int row)
{
    if (row == m_focusedRow)
        return;
    m_focusedRow = row;
    // The whole viewport is repainted because both the previously focused section and the new one
    // change look.
    viewport()->update();
}

QSize RowNumberHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    QFont bold = font();
    bold.setBold(true);
    const int rows = model() ? model()->rowCount() : 0;
    // Room for the widest number in bold, at least three digits, and the focus mark.
    const QString widest(qMax(3, int(QString::number(rows).size())), u'9');
    int width = QFontMetrics(bold).horizontalAdvance(widest) + 12;
    if (m_style == RowNumberStyle::IndicatorCell)
        width = qMax(width + FocusMarkWidth, QFontMetrics(font()).horizontalAdvance(u"序号"_s) + 12);
    size.setWidth(width);
    return size;
}

void RowNumberHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const bool hasRows = model() && model()->rowCount() > 0;
    // With no rows nothing is drawn as focused, whatever m_focusedRow holds.
    const bool focused = hasRows && logicalIndex == m_focusedRow;
    const GridRowNumbers::CellLook look = GridRowNumbers::rowNumberLook(logicalIndex, focused, palette());

    painter->save();
    const QColor border = palette().color(QPalette::Mid);
    QRect textRect = rect;
    if (m_style == RowNumberStyle::IndicatorCell) {
        drawHeaderBackground(painter, rect, this);
        painter->setPen(border);
        // Left, right and bottom borders; the cell above draws the top.
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The number is centred in the part of the cell left of the mark strip.
        textRect.setRight(rect.right() - FocusMarkWidth);
    } else {
        painter->fillRect(rect, palette().color(QPalette::Base));
        painter->setPen(border);
        // Shrunk by one pixel so the right and bottom border lines fall inside the section.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }

    QFont font = this->font();
    font.setBold(look.bold);
    painter->setFont(font);
    painter->setPen(look.color);
    painter->drawText(textRect, Qt::AlignCenter, look.text);

    if (m_style == RowNumberStyle::IndicatorCell && focused) {
        // The focus mark: a small triangle at the right edge, vertically centred.
        const int h = 8;
        // With h = 8 the triangle points right, 4 pixels wide and 8 tall, starting 2 pixels into
        // the mark strip.
        const int x = rect.right() - FocusMarkWidth + 2;
        const int y = rect.center().y() - h / 2;
        QPainterPath mark;
        mark.moveTo(x, y);
        mark.lineTo(x + h / 2, y + h / 2);
        mark.lineTo(x, y + h);
        mark.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(mark, palette().color(QPalette::WindowText));
    }
    painter->restore();
}
