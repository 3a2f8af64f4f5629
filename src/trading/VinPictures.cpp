/*
 * Paints the VIN-location help picture. The drawing is designed in a fixed 300×170 space that is
 * scaled to the widget. The picture is a saloon body with windows and wheels on a ground line,
 * four numbered orange markers, and a small card for the registration papers beside marker 4.
 */
#include "VinPictures.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

VinPlacesPicture::VinPlacesPicture(QWidget *parent)
    : QWidget(parent)
{
    // The minimum size sets a lower limit on how far the fixed drawing is scaled down.
    setMinimumSize(260, 150);
}

void VinPlacesPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two axes are scaled separately, so the aspect ratio is not kept. A 600×170 widget gives
    // sx = 2 and sy = 1, which doubles the car's length only.
    const qreal sx = width() / 300.0;
    const qreal sy = height() / 170.0;
    p.scale(sx, sy);

    // Body: a saloon seen from the left, front to the left.
    QPainterPath body;
    body.moveTo(18, 118);
    body.lineTo(22, 92);
    body.quadTo(30, 82, 70, 78);
    body.lineTo(100, 52);
    body.quadTo(110, 44, 130, 44);
    body.lineTo(196, 44);
    body.quadTo(210, 44, 222, 56);
    body.lineTo(244, 78);
    body.quadTo(280, 82, 284, 96);
    body.lineTo(284, 118);
    body.closeSubpath();
    // The gradient runs from the roof (y 44) to just below the sill (y 120), so it covers the body
    // from top to bottom.
    QLinearGradient paint(0, 44, 0, 120);
    paint.setColorAt(0, QColor(0x5d, 0x8c, 0xc8));
    paint.setColorAt(1, QColor(0x2b, 0x57, 0x9a));
    p.setPen(QPen(QColor(0x1c, 0x3a, 0x66), 2));
    p.setBrush(paint);
    p.drawPath(body);

    // Windows.
    QPainterPath glass;
    glass.moveTo(106, 76);
    glass.lineTo(124, 54);
    glass.lineTo(156, 54);
    glass.lineTo(156, 76);
    glass.closeSubpath();
    glass.moveTo(162, 76);
    glass.lineTo(162, 54);
    glass.lineTo(196, 54);
    glass.quadTo(204, 54, 212, 64);
    glass.lineTo(224, 76);
    glass.closeSubpath();
    p.setBrush(QColor(0xd6, 0xea, 0xf8));
    p.setPen(QPen(QColor(0x1c, 0x3a, 0x66), 1.5));
    p.drawPath(glass);
    p.drawLine(QPointF(159, 78), QPointF(159, 116)); // door line

    // Wheels.
    for (const qreal x : {70.0, 232.0}) {
        p.setBrush(QColor(0x33, 0x33, 0x33));
        // The tyres have radius 20 around y 118, so they reach y 138, just above the ground line
        // at 139.
        p.drawEllipse(QPointF(x, 118), 20, 20);
        p.setBrush(QColor(0xbb, 0xbb, 0xbb));
        p.drawEllipse(QPointF(x, 118), 9, 9);
    }
    p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1));
    p.drawLine(QPointF(4, 139), QPointF(296, 139));

    // The places: 1 windscreen corner, 2 door pillar, 3 engine bay, 4 the registration papers.
    const struct
    {
        QPointF at;
        const char16_t *number;
    } marks[] = {{{108, 72}, u"1"}, {{160, 96}, u"2"}, {{40, 86}, u"3"}, {{270, 30}, u"4"}};
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    // Both pens are set again on each pass because the previous pass leaves the pen as plain
    // white.
    for (const auto &mark : marks) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xe6, 0x7e, 0x22));
        p.drawEllipse(mark.at, 9, 9);
        p.setPen(Qt::white);
        // Each number is centred in an 18×18 square, which matches the marker's radius of 9.
        p.drawText(QRectF(mark.at.x() - 9, mark.at.y() - 9, 18, 18), Qt::AlignCenter, QString::fromUtf16(mark.number));
    }
    // The papers of mark 4: a small card with lines.
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0xfd, 0xf6, 0xe3));
    // The card spans x 240–264 and y 8–40, next to marker 4 at (270, 30). Its four lines lie at y
    // 15, 21, 27 and 33.
    p.drawRect(QRectF(240, 8, 24, 32));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(244, 15 + i * 6), QPointF(260, 15 + i * 6));
}
