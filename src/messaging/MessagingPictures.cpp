/*
 * Paints the messaging client's pictures into QImages with QPainter. These are a gradient banner
 * with light spots and two translucent hills, a rounded tile logo holding a speech bubble, and
 * 16-pixel tool glyphs. The banner and logo scale their coordinates from the requested size, while
 * the glyphs use a fixed 16-pixel grid. CaptureGlyphImage asks the icon theme by a name from
 * themeName and falls back to DrawnCaptureGlyph when the theme is not installed, lacks the name or
 * gives a null image.
 */
#include "MessagingPictures.h"

#include "platform/ui/IconTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace MessagingPictures {

namespace {

constexpr int GlyphSize = 16;

// Starting image of the logo and the glyphs: whatever is not painted stays see-through.
QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QString themeName(CaptureGlyph glyph)
{
    switch (glyph) {
    case CaptureGlyph::Pen:
        return u"draw-freehand"_s;
    case CaptureGlyph::Box:
    case CaptureGlyph::Ellipse:
        // The theme's shapes are filled and rounded: the outlines drawn here say what is drawn.
        return QString();
    case CaptureGlyph::Text:
        return u"insert-text"_s;
    case CaptureGlyph::Undo:
        return u"edit-undo"_s;
    case CaptureGlyph::Save:
        return u"document-save"_s;
    case CaptureGlyph::Cancel:
        return u"dialog-cancel"_s;
    case CaptureGlyph::Accept:
        return u"dialog-ok-apply"_s;
    }
    // Reached only for a value outside the enum's listed cases.
    return QString();
}

} // namespace

QImage CardBanner(QSize size)
{
    // Needs no transparent fill: the gradient at the next steps covers every pixel with opaque
    // colours.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x4A, 0x8E, 0xDB));
    sky.setColorAt(0.6, QColor(0x9C, 0xC6, 0xF1));
    sky.setColorAt(1, QColor(0xE9, 0xF3, 0xFC));
    painter.fillRect(image.rect(), sky);
    // A few soft light spots and two gentle hills of lighter blue.
    const struct
    {
        double x, y, r;
        int alpha;
    } spots[] = {{0.82, 0.18, 0.22, 90}, {0.62, 0.05, 0.12, 60}, {0.15, 0.25, 0.16, 50}};
    for (const auto &s : spots) {
        const QPointF centre(s.x * size.width(), s.y * size.height());
        // The radius uses the width on both axes, so the spots stay round on a wide banner.
        const double radius = s.r * size.width();
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor(255, 255, 255, s.alpha));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
    const double w = size.width();
    const double h = size.height();
    // The far hill runs from 78% of the height at the left to 62% at the right and closes along
    // the bottom edge.
    QPainterPath far;
    far.moveTo(0, h * 0.78);
    far.cubicTo(w * 0.3, h * 0.55, w * 0.55, h * 0.95, w, h * 0.62);
    far.lineTo(w, h);
    far.lineTo(0, h);
    far.closeSubpath();
    painter.fillPath(far, QColor(255, 255, 255, 70));
    // Drawn after the far hill, lower and more opaque (110 against 70), so it overlaps the far
    // hill's foot.
    QPainterPath near;
    near.moveTo(0, h * 0.9);
    near.cubicTo(w * 0.35, h * 0.78, w * 0.7, h * 1.02, w, h * 0.82);
    near.lineTo(w, h);
    near.lineTo(0, h);
    near.closeSubpath();
    painter.fillPath(near, QColor(255, 255, 255, 110));
    return image;
}

QImage CardLogo(int size)
{
    QImage image = transparentImage(QSize(size, size));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the outline's stroke is not clipped at the image edge.
    const QRectF tile(1, 1, size - 2, size - 2);
    QLinearGradient face(tile.topLeft(), tile.bottomLeft());
    face.setColorAt(0, QColor(0x5D, 0xA2, 0xEE));
    face.setColorAt(1, QColor(0x1F, 0x5F, 0xB8));
    // Example: size 64 gives a 2-pixel pen; anything up to 32 gives 1.
    painter.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, size / 32.0)));
    painter.setBrush(face);
    painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
    // A speech bubble with three dots.
    const double u = size / 16.0;
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3 * u, 3.5 * u, 10 * u, 7 * u), 2 * u, 2 * u);
    QPainterPath tail;
    tail.moveTo(5 * u, 10 * u);
    tail.lineTo(4.5 * u, 13 * u);
    tail.lineTo(8 * u, 10 * u);
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The union fills the bubble and its tail as one shape, with no seam between them.
    painter.drawPath(bubble.united(tail));
    painter.setBrush(QColor(0x1F, 0x5F, 0xB8));
    // The three dots sit at x 5.5, 8 and 10.5 units on the bubble's middle line, y 7.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF((5.5 + 2.5 * i) * u, 7 * u), 0.8 * u, 0.8 * u);
    return image;
}

QImage DrawnCaptureGlyph(CaptureGlyph glyph)
{
    QImage image = transparentImage(QSize(GlyphSize, GlyphSize));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x23, 0x26, 0x29);
    // The shared outline pen; Cancel and Accept replace it with their own coloured 2-pixel pens.
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case CaptureGlyph::Pen: {
        QPainterPath line;
        line.moveTo(2, 13);
        line.cubicTo(5, 4, 9, 14, 14, 3);
        painter.drawPath(line);
        break;
    }
    case CaptureGlyph::Box:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case CaptureGlyph::Ellipse:
        painter.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    case CaptureGlyph::Text: {
        QPainterPath a;
        a.moveTo(3, 14);
        a.lineTo(8, 2);
        a.lineTo(13, 14);
        a.moveTo(5, 9.5);
        a.lineTo(11, 9.5);
        painter.drawPath(a);
        break;
    }
    case CaptureGlyph::Undo: {
        QPainterPath arc;
        arc.moveTo(4, 7);
        arc.cubicTo(8, 3, 15, 5, 13, 12);
        painter.drawPath(arc);
        // The polyline is the arrowhead, meeting the arc at its start (4, 7).
        painter.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(4, 7), QPointF(8, 7.5)}));
        break;
    }
    case CaptureGlyph::Save:
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
        painter.drawRect(QRectF(5, 2.5, 6, 4));
        painter.drawRect(QRectF(4.5, 9, 7, 4.5));
        break;
    case CaptureGlyph::Cancel:
        painter.setPen(QPen(QColor(0xDA, 0x44, 0x53), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case CaptureGlyph::Accept:
        painter.setPen(QPen(QColor(0x27, 0xAE, 0x60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    }
    return image;
}

QImage CaptureGlyphImage(CaptureGlyph glyph)
{
    const QString name = themeName(glyph);
    if (IconTheme::isInstalled() && QIcon::hasThemeIcon(name)) {
        const QImage themed = QIcon::fromTheme(name).pixmap(GlyphSize, GlyphSize).toImage();
        if (!themed.isNull())
            return themed.size() == QSize(GlyphSize, GlyphSize)
                       ? themed
                       : themed.scaled(GlyphSize, GlyphSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return DrawnCaptureGlyph(glyph);
}

} // namespace MessagingPictures
