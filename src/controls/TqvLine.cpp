/*
 * Paints the line item as a rectangle filled with the brush colour and outlined in the pen colour;
 * each setter stores its value and repaints.
 */
#include "TqvLine.h"

#include <QPainter>

TqvLine::TqvLine(QWidget *parent)
    : QvControl(parent)
{
    resize(65, 65);
}

void TqvLine::SetPenColor(BgrColor color)
{
    m_penColor = color;
    update();
}

void TqvLine::SetPenWidth(int width)
{
    m_penWidth = width;
    update();
}

void TqvLine::SetBrushColor(BgrColor color)
{
    m_brushColor = color;
    update();
}

void TqvLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), qvColor(m_brushColor));
    // A pen width of zero or less draws no border.
    if (m_penWidth > 0)
        QvPaint::borderLines(painter, size(), blLeft | blTop | blRight | blBottom, m_penWidth, m_penColor);
}
