/*
 * Paints each built-in picture with QPainter at run time on a transparent square canvas, using the
 * shared colours Ink and Accent. BuiltInPng looks up the canvas size by index, turns on
 * antialiasing and dispatches to one drawing helper. BuiltInGif draws the running-dot animation
 * itself and takes the other animation from PanelGlyphs. The Load functions are bounds-checked
 * wrappers that put the result into a button or a frame list.
 */
#include "BuiltInPictures.h"

#include "PanelGlyphs.h"
#include "PngSpeedButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor Ink(0x2f, 0x5f, 0x9e);
const QColor Accent(0xe8, 0x8a, 0x1a);

QImage canvas(int size)
{
    // The canvas is premultiplied ARGB filled with transparent, so only what the helpers paint
    // shows.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawPicture(QPainter &p, int s)
{
    // The .5 offsets used by the helpers put 1-pixel antialiased lines on pixel centres, so they
    // stay sharp.
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(0xdd, 0xea, 0xf7));
    p.drawRect(QRectF(1.5, 2.5, s - 3, s - 5));
    p.setBrush(Accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(s * 0.35, s * 0.4), s * 0.1, s * 0.1);
    QPainterPath hill;
    hill.moveTo(2, s - 3);
    hill.lineTo(s * 0.45, s * 0.5);
    hill.lineTo(s - 2, s - 3);
    p.setBrush(Ink);
    p.drawPath(hill);
}

void drawFile(QPainter &p, int s)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    QPolygonF sheet({QPointF(3.5, 1.5), QPointF(s - 5.5, 1.5), QPointF(s - 2.5, 4.5), QPointF(s - 2.5, s - 1.5),
                     QPointF(3.5, s - 1.5)});
    p.drawPolygon(sheet);
    // Ruled lines every 3 pixels; on a 16-pixel canvas they fall at y 6, 9 and 12.
    for (int y = 6; y < s - 3; y += 3)
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(s - 4.5, y + 0.5));
}

void drawCapture(QPainter &p, int s)
{
    p.setPen(QPen(Ink, 1.5));
    // Corner brackets at the top-left and bottom-right corners, each arm 0.3 of the size (4.8 on
    // 16).
    const qreal a = 2, b = s - 2, l = s * 0.3;
    p.drawLine(QPointF(a, a), QPointF(a + l, a));
    p.drawLine(QPointF(a, a), QPointF(a, a + l));
    p.drawLine(QPointF(b, b), QPointF(b - l, b));
    p.drawLine(QPointF(b, b), QPointF(b, b - l));
    p.setPen(QPen(Accent, 1.5));
    p.drawLine(QPointF(s / 2.0, 4), QPointF(s / 2.0, s - 4));
    p.drawLine(QPointF(4, s / 2.0), QPointF(s - 4, s / 2.0));
}

void drawPerson(QPainter &p, int s, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(s * 0.5, s * 0.33), s * 0.2, s * 0.2);
    // Qt pie angles are in sixteenths of a degree, so 180 * 16 gives the upper half of the
    // ellipse. On a 34-pixel canvas the body spans y 19.72 to 33.32, under a head of radius 6.8.
    p.drawPie(QRectF(s * 0.15, s * 0.58, s * 0.7, s * 0.8), 0, 180 * 16);
}

void drawInvite(QPainter &p, int s)
{
    // The person is drawn three pixels smaller to leave the bottom-right corner for the plus sign.
    // On 16 pixels its lines run at x 12 from y 7 to 15 and at y 11 from x 8 to 16.
    drawPerson(p, s - 3, Ink);
    p.setPen(QPen(Accent, 2));
    p.drawLine(QPointF(s - 4, s - 9), QPointF(s - 4, s - 1));
    p.drawLine(QPointF(s - 8, s - 5), QPointF(s, s - 5));
}

void drawCalculator(QPainter &p, int s)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawRoundedRect(QRectF(2.5, 1.5, s - 5, s - 3), 1.5, 1.5);
    p.setBrush(QColor(0xbf, 0xe0, 0xbf));
    p.drawRect(QRectF(4.5, 3.5, s - 9, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(4.5 + c * 2.6, 8.5 + r * 2.2, 1.6, 1.4));
}

void drawHistory(QPainter &p, int s)
{
    p.setPen(QPen(Ink, 1.3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, s - 3, s - 3));
    p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s / 2.0, 4));
    p.setPen(QPen(Accent, 1.3));
    p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s - 4.5, s / 2.0));
}

void drawCompany(QPainter &p, int s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xea, 0xf7));
    p.drawRoundedRect(QRectF(0, 0, s, s), 4, 4);
    p.setBrush(Ink);
    p.drawRect(QRectF(s * 0.2, s * 0.3, s * 0.35, s * 0.55));
    p.drawRect(QRectF(s * 0.58, s * 0.5, s * 0.22, s * 0.35));
    p.setBrush(Qt::white);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawRect(QRectF(s * (0.26 + c * 0.14), s * (0.37 + r * 0.14), s * 0.08, s * 0.08));
}

} // namespace

QImage qvPublic::BuiltInPng(int index)
{
    // Indexed like the switch below; the array length is BuiltInPngCount.
    static const int sizes[BuiltInPngCount] = {16, 16, 16, 16, 16, 16, 40, 42, 34};
    // Checked before the size lookup, so an index outside the table never reads past the array and
    // yields a null image.
    if (index < 0 || index >= BuiltInPngCount)
        return {};
    const int s = sizes[index];
    QImage image = canvas(s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        drawPicture(p, s);
        break;
    case 1:
        drawFile(p, s);
        break;
    case 2:
        drawCapture(p, s);
        break;
    case 3:
        drawInvite(p, s);
        break;
    case 4:
        drawCalculator(p, s);
        break;
    case 5:
        drawHistory(p, s);
        break;
    case 6:
        drawCompany(p, s);
        break;
    case 7:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdd, 0xea, 0xf7));
        p.drawRoundedRect(QRectF(0, 0, s, s), 4, 4);
        drawPerson(p, s, Ink);
        break;
    case 8:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xee, 0xf3, 0xf9));
        p.drawEllipse(QRectF(0, 0, s, s));
        drawPerson(p, s, Ink);
        break;
    }
    return image;
}

QList<QImage> qvPublic::BuiltInGif(int index)
{
    if (index == 1)
        return PanelGlyphs::busyAnimation();
    if (index != 0)
        return {};
    // A ring of twelve dots with one bright dot running round.
    QList<QImage> frames;
    constexpr int size = 20;
    constexpr int count = 12;
    for (int f = 0; f < count; ++f) {
        QImage image = canvas(size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int d = 0; d < count; ++d) {
            const qreal angle = 2 * M_PI * d / count;
            // The number of frames since this dot was the bright one. In frame 3, dot 3 has age 0
            // and alpha 255, dot 2 has age 1 and alpha 237, and dot 4 has age 11 and alpha 57.
            const int age = (f - d + count) % count;
            QColor dot = Ink;
            dot.setAlpha(255 - age * 18);
            p.setBrush(dot);
            // Dots sit on a circle of radius 7 around (10, 10); with y pointing down, the bright
            // dot moves clockwise as f rises.
            p.drawEllipse(QPointF(size / 2.0 + 7 * qCos(angle), size / 2.0 + 7 * qSin(angle)), 1.6, 1.6);
        }
        frames << image;
    }
    return frames;
}

void qvPublic::LoadPngFromHex(PngSpeedButton *button, int index)
{
    // A null button is also ignored.
    if (!button || index < 0 || index >= BuiltInPngCount)
        return;
    button->SetPngImage(BuiltInPng(index));
    button->update();
}

void qvPublic::LoadGifFromHex(QList<QImage> &frames, int index)
{
    if (index < 0 || index >= BuiltInGifCount)
        return;
    frames = BuiltInGif(index);
}
