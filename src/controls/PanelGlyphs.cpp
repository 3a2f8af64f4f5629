/*
 * Draws the panel pictures at run time into transparent premultiplied ARGB images with QPainter.
 * glyph maps an index to a pager arrow or a tree box. LoadGlyph draws all seven on its first call,
 * caches them and hands one to a button; busyAnimation draws its twelve frames once, on first use.
 */
#include "PanelGlyphs.h"

#include "PngSpeedButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor ArrowColor(0x2F, 0x5F, 0xA8);
const QColor TreeBorder(0x80, 0x80, 0x80);
const QColor TreeSign(0x20, 0x20, 0x20);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A triangle pointing left (or right) with its flat side at x.
void triangle(QPainter &painter, qreal flatX, qreal tipX)
{
    // The points span y 3.5 to 12.5 with the tip at 8, centred on the 16-pixel glyph; a tipX below
    // flatX points left.
    QPainterPath path;
    path.moveTo(flatX, 3.5);
    path.lineTo(flatX, 12.5);
    path.lineTo(tipX, 8.0);
    path.closeSubpath();
    painter.fillPath(path, ArrowColor);
}

QImage pagerGlyph(int index)
{
    QImage image = blank(PanelGlyphs::PagerGlyphSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case PanelGlyphs::PagerFirst:
        // First and Last add a 2-pixel bar beyond the tip: here x 3 to 5, just before the left tip
        // at 5.5.
        painter.fillRect(QRectF(3, 3.5, 2, 9), ArrowColor);
        triangle(painter, 12, 5.5);
        break;
    case PanelGlyphs::PagerPrior:
        triangle(painter, 11, 4.5);
        break;
    case PanelGlyphs::PagerNext:
        triangle(painter, 5, 11.5);
        break;
    case PanelGlyphs::PagerLast:
        triangle(painter, 4, 10.5);
        painter.fillRect(QRectF(11, 3.5, 2, 9), ArrowColor);
        break;
    case PanelGlyphs::PagerGo: {
        painter.fillRect(QRectF(2, 7, 7, 2), ArrowColor);
        QPainterPath head;
        head.moveTo(8, 3.5);
        head.lineTo(14, 8);
        head.lineTo(8, 12.5);
        head.closeSubpath();
        painter.fillPath(head, ArrowColor);
        break;
    }
    default:
        break;
    }
    return image;
}

QImage treeGlyph(bool collapsed)
{
    QImage image = blank(12);
    QPainter painter(&image);
    // A white 10 × 10 square with a grey frame; the horizontal bar alone reads as minus, and the
    // extra vertical bar of a collapsed node makes it a plus.
    painter.fillRect(QRect(1, 1, 10, 10), Qt::white);
    painter.setPen(TreeBorder);
    painter.drawRect(QRect(1, 1, 9, 9));
    painter.fillRect(QRect(3, 5, 6, 2), TreeSign);
    if (collapsed)
        painter.fillRect(QRect(5, 3, 2, 6), TreeSign);
    return image;
}

QList<QImage> makeBusyAnimation()
{
    constexpr int frames = 12;
    QList<QImage> result;
    for (int frame = 0; frame < frames; ++frame) {
        QImage image = blank(26);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(13, 13);
        for (int spoke = 0; spoke < frames; ++spoke) {
            // The spoke at the frame's position is darkest; the ones behind it fade out.
            const int age = (frame - spoke + frames) % frames;
            QColor color(0x40, 0x40, 0x40);
            // Each step of age takes 18 off the alpha: in frame 3, spoke 3 has 255, spoke 2 has
            // 237, and spoke 4 (age 11) has 57.
            color.setAlpha(255 - age * 18);
            painter.save();
            // Twelve spokes 30° apart, each a 3 × 6 rounded bar reaching from 6 to 12 pixels above
            // the centre at (13, 13).
            painter.rotate(spoke * 360.0 / frames);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRoundedRect(QRectF(-1.5, -12, 3, 6), 1.5, 1.5);
            painter.restore();
        }
        result.append(image);
    }
    return result;
}

} // namespace

namespace PanelGlyphs {

QImage glyph(int index)
{
    switch (index) {
    case PagerFirst:
    case PagerPrior:
    case PagerNext:
    case PagerLast:
    case PagerGo:
        return pagerGlyph(index);
    case TreeCollapsed:
        return treeGlyph(true);
    case TreeExpanded:
        return treeGlyph(false);
    default:
        return QImage();
    }
}

void LoadGlyph(PngSpeedButton *button, int index)
{
    if (!button)
        return;
    // Built on the first call only, from index 0 up to TreeExpanded, so a list position equals its
    // enum value.
    static const QList<QImage> glyphs = [] {
        QList<QImage> all;
        for (int i = PagerFirst; i <= TreeExpanded; ++i)
            all.append(glyph(i));
        return all;
    }();
    if (index < 0 || index >= glyphs.size())
        return;
    button->SetPngImage(glyphs.at(index));
}

const QList<QImage> &busyAnimation()
{
    // Drawn on the first call; every call returns the same frames by reference.
    static const QList<QImage> frames = makeBusyAnimation();
    return frames;
}

} // namespace PanelGlyphs
