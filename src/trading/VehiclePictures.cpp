/*
 * Paints its pictures with QPainter instead of loading image files. PaintCarSide draws a car in a
 * 300 by 150 design space scaled into any rectangle. VinPlacesPicture numbers four places over it,
 * and ModelPicture reuses it with a colour taken from the name's hash. OriginMap projects
 * longitude and latitude linearly between fixed north and south edges, and the one Project serves
 * painting, hit tests, tooltips, the cursor and label placement, so they agree at any widget size.
 * NameBadge and BackPicture build small pixmaps: a coloured disc with a letter, and an arrow.
 */
#include "VehiclePictures.h"

#include "platform/ui/ServerText.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void PaintCarSide(QPainter &p, const QRectF &area, const QColor &bodyColour)
{
    // save and restore keep the transform, pen and brush set here from leaking into the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.topLeft());
    // The scale maps the 300 by 150 design space onto the area, so a 600 by 300 area doubles every
    // coordinate.
    p.scale(area.width() / 300.0, area.height() / 150.0);
    // The shapes span y 44 to 139 in design units; moving them up by 20 puts them at 24 to 119,
    // inside the 150 high space.
    p.translate(0, -20);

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
    // The gradient runs from the roof at y 44 to just below the sill, lighter on top.
    QLinearGradient paint(0, 44, 0, 120);
    paint.setColorAt(0, bodyColour.lighter(135));
    paint.setColorAt(1, bodyColour);
    p.setPen(QPen(bodyColour.darker(160), 2));
    p.setBrush(paint);
    p.drawPath(body);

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
    p.setPen(QPen(bodyColour.darker(160), 1.5));
    p.drawPath(glass);
    // The vertical line at x 159 falls in the 156 to 162 gap between the two windows and runs down
    // the body as a door seam.
    p.drawLine(QPointF(159, 78), QPointF(159, 116));

    // There are two wheels, at x 70 and 232, each a tyre of radius 20 around a hub of radius 9.
    for (const qreal x : {70.0, 232.0}) {
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawEllipse(QPointF(x, 118), 20, 20);
        p.setBrush(QColor(0xbb, 0xbb, 0xbb));
        p.drawEllipse(QPointF(x, 118), 9, 9);
    }
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    // The ground line at y 139 touches the tyres' bottoms at 118 + 20 plus one unit.
    p.drawLine(QPointF(4, 139), QPointF(296, 139));
    p.restore();
}

VinPlacesPicture::VinPlacesPicture(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(260, 150);
}

void VinPlacesPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture's design space is 300 by 170, with the car in the lower 150.
    const qreal sx = width() / 300.0;
    const qreal sy = height() / 170.0;
    // The car area starts at 20·sy and is 150·sy high, so with its own shift of -20 a car point
    // (x, y) lands at (x·sx, y·sy). That means the marks, drawn after the scale below, share the
    // car's coordinates: mark 1 at (108, 72) sits beside the windscreen corner at (106, 76).
    PaintCarSide(p, QRectF(0, 20 * sy, width(), 150 * sy), QColor(0x2b, 0x57, 0x9a));
    p.scale(sx, sy);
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
    for (const auto &mark : marks) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xe6, 0x7e, 0x22));
        p.drawEllipse(mark.at, 9, 9);
        p.setPen(Qt::white);
        // The digit is centred in an 18 by 18 square, the marker's diameter.
        p.drawText(QRectF(mark.at.x() - 9, mark.at.y() - 9, 18, 18), Qt::AlignCenter, QString::fromUtf16(mark.number));
    }
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0xfd, 0xf6, 0xe3));
    // This draws a paper sheet with four text lines at y 15, 21, 27 and 33.
    p.drawRect(QRectF(240, 8, 24, 32));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(244, 15 + i * 6), QPointF(260, 15 + i * 6));
}

// ---------------------------------------------------------------------------------------------
// Map of the countries of origin

namespace {

struct Place
{
    const char16_t *name;
    double longitude;
    double latitude;
};

// Fourteen places, each with its name, longitude and latitude; the list order is also the order in
// which labels are placed.
const Place Origins[] = {
    {u"中国", 104, 35},      {u"韩国", 127.8, 36.4},  {u"日本", 138.5, 36.5}, {u"马来西亚", 102, 4},
    {u"澳大利亚", 134, -25}, {u"美国", -98, 39},      {u"英国", -2, 53.5},    {u"西班牙", -4, 40},
    {u"法国", 2.3, 46.6},    {u"荷兰", 5.3, 52.2},    {u"德国", 10.4, 51},    {u"捷克", 15.5, 49.8},
    {u"瑞典", 16, 62},       {u"意大利", 12.5, 42.8},
};

// Coarse outlines of the land masses (longitude, latitude), enough to place the markers.
const QList<QList<QPointF>> &Land()
{
    // This is built once on the first call and shared by every later paint.
    static const QList<QList<QPointF>> land{
        {{-168, 66}, {-140, 70}, {-95, 72},  {-80, 63},  {-60, 55},  {-52, 47},  {-70, 43}, {-76, 35},
         {-81, 25},  {-97, 26},  {-97, 20},  {-87, 15},  {-83, 9},   {-79, 8},   {-92, 15}, {-105, 20},
         {-112, 30}, {-118, 33}, {-124, 40}, {-125, 49}, {-135, 58}, {-150, 60}, {-165, 60}},
        {{-55, 60}, {-42, 60}, {-20, 70}, {-20, 80}, {-60, 82}, {-70, 77}},
        {{-80, 8},
         {-72, 12},
         {-60, 10},
         {-50, 0},
         {-35, -6},
         {-39, -15},
         {-48, -26},
         {-58, -35},
         {-65, -42},
         {-68, -54},
         {-74, -50},
         {-73, -38},
         {-71, -18},
         {-81, -5}},
        {{-10, 36}, {-9, 43}, {-2, 44}, {-5, 48}, {2, 51},  {8, 54},  {5, 58},  {10, 63}, {20, 70}, {30, 70}, {40, 66},
         {50, 68},  {60, 55}, {50, 45}, {40, 42}, {28, 41}, {24, 37}, {15, 38}, {12, 44}, {8, 44},  {3, 42},  {-2, 37}},
        {{-17, 21},
         {-10, 35},
         {10, 37},
         {32, 31},
         {35, 28},
         {43, 12},
         {51, 12},
         {40, -5},
         {40, -15},
         {33, -25},
         {20, -35},
         {15, -28},
         {12, -15},
         {9, -1},
         {9, 4},
         {-8, 5},
         {-17, 14}},
        {{28, 41},  {36, 36},  {35, 30},  {48, 30},  {57, 25},  {62, 25},  {67, 24},  {73, 20},  {77, 8},   {80, 15},
         {90, 22},  {98, 16},  {100, 5},  {104, 1},  {106, 10}, {109, 12}, {108, 21}, {117, 23}, {122, 30}, {121, 40},
         {126, 35}, {129, 35}, {130, 43}, {140, 48}, {142, 54}, {138, 56}, {155, 59}, {163, 61}, {180, 66}, {180, 72},
         {140, 73}, {110, 77}, {80, 74},  {60, 70},  {50, 68},  {40, 66},  {60, 55},  {50, 45},  {40, 42}},
        {{130, 31}, {134, 33}, {140, 35}, {142, 40}, {141, 45}, {145, 44}, {140, 41}, {136, 36}, {131, 34}},
        {{-5, 50}, {1, 51}, {0, 53}, {-2, 56}, {-5, 58}, {-6, 55}, {-3, 54}, {-4, 52}},
        {{109, 1}, {117, 7}, {119, 5}, {117, -3}, {111, -3}},
        {{95, 5}, {106, -6}, {114, -8}, {105, -6}, {96, 3}},
        {{114, -22},
         {122, -18},
         {130, -12},
         {137, -12},
         {142, -11},
         {146, -19},
         {153, -25},
         {150, -37},
         {141, -38},
         {135, -34},
         {129, -32},
         {115, -34}},
    };
    return land;
}

// The map shows latitudes from 78 north to 50 south; land beyond these edges falls outside the
// widget.
constexpr double NorthEdge = 78;
constexpr double SouthEdge = -50;
// Markers are drawn with this radius; hits count up to 3 pixels further out.
constexpr qreal MarkerRadius = 6;

} // namespace

OriginMap::OriginMap(QWidget *parent)
    : QWidget(parent)
{
    // Tracking delivers moves without a pressed button, so the cursor can change over a marker.
    setMouseTracking(true);
    setMinimumSize(480, 260);
}

QStringList OriginMap::Countries()
{
    QStringList names;
    for (const Place &place : Origins)
        names << QString::fromUtf16(place.name);
    return names;
}

QPointF OriginMap::Project(double longitude, double latitude) const
{
    // x is linear over 360 degrees of longitude and y over the 128 degrees between the edges. On a
    // 480 by 260 widget, China at (104, 35) lands at about (378.7, 87.3).
    return {(longitude + 180.0) / 360.0 * width(), (NorthEdge - latitude) / (NorthEdge - SouthEdge) * height()};
}

QPointF OriginMap::MarkerAt(const QString &country) const
{
    for (const Place &place : Origins) {
        if (country == QStringView(place.name))
            return Project(place.longitude, place.latitude);
    }
    // An unknown name gives the point (0, 0).
    return {};
}

QString OriginMap::CountryAt(const QPointF &point) const
{
    QString best;
    // The search starts at 9 pixels, so only a marker within that distance wins. On equal distance
    // the later place in Origins replaces the earlier one, and an empty name means no marker.
    qreal bestDistance = MarkerRadius + 3;
    for (const Place &place : Origins) {
        const QPointF at = Project(place.longitude, place.latitude);
        const qreal distance = std::hypot(at.x() - point.x(), at.y() - point.y());
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = QString::fromUtf16(place.name);
        }
    }
    return best;
}

QFont OriginMap::LabelFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

// Labels are placed greedily. Every marker first reserves a 14 by 14 box, and each label in list
// order takes the first free spot right, left, above or below its marker, 8 pixels off. A label
// with no free spot joins the crowded list.
QList<OriginMap::Label> OriginMap::Labels() const
{
    const QFontMetricsF metrics(LabelFont());
    const qreal height = metrics.height();
    QList<QRectF> taken;
    for (const Place &place : Origins) {
        const QPointF at = Project(place.longitude, place.latitude);
        taken << QRectF(at.x() - MarkerRadius - 1, at.y() - MarkerRadius - 1, 2 * MarkerRadius + 2,
                        2 * MarkerRadius + 2);
    }
    const auto isFree = [&](const QRectF &r) {
        // A spot is free only when it lies wholly inside the widget and meets no box already
        // taken.
        if (!QRectF(rect()).contains(r))
            return false;
        return std::none_of(taken.cbegin(), taken.cend(), [&r](const QRectF &t) { return t.intersects(r); });
    };
    QList<Label> labels;
    QList<const Place *> crowded;
    for (const Place &place : Origins) {
        const QString name = QString::fromUtf16(place.name);
        const QPointF at = Project(place.longitude, place.latitude);
        const QSizeF size(metrics.horizontalAdvance(name) + 2, height);
        const qreal gap = MarkerRadius + 2;
        const QRectF candidates[] = {
            {QPointF(at.x() + gap, at.y() - size.height() / 2), size},
            {QPointF(at.x() - gap - size.width(), at.y() - size.height() / 2), size},
            {QPointF(at.x() - size.width() / 2, at.y() - gap - size.height()), size},
            {QPointF(at.x() - size.width() / 2, at.y() + gap), size},
        };
        const auto free = std::find_if(std::begin(candidates), std::end(candidates), isFree);
        if (free == std::end(candidates)) {
            crowded << &place;
            continue;
        }
        // Reserving the chosen spot keeps every later label off it.
        taken << *free;
        labels << Label{name, *free, false};
    }
    // The crowded ones (Europe's): a column west of them over the Atlantic, north to south.
    std::sort(crowded.begin(), crowded.end(), [](const Place *a, const Place *b) { return a->latitude > b->latitude; });
    // Labels are right-aligned at the projection of longitude -28; on a 480 wide widget that edge
    // is at about 202.7.
    const qreal right = Project(-28, 0).x();
    qreal next = 0;
    for (const Place *place : std::as_const(crowded)) {
        const QString name = QString::fromUtf16(place->name);
        const QPointF at = Project(place->longitude, place->latitude);
        const qreal width = metrics.horizontalAdvance(name) + 2;
        // Each label starts level with its marker, but never above the previous label's bottom
        // plus one pixel.
        QRectF r(right - width, qMax(next, at.y() - height / 2), width, height);
        // A label slides down a pixel at a time until it is free, or until its bottom reaches the
        // widget's bottom, where it stays even if it overlaps.
        while (!isFree(r) && r.bottom() < this->height())
            r.translate(0, 1);
        next = r.bottom() + 1;
        taken << r;
        labels << Label{name, r, true};
    }
    return labels;
}

void OriginMap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sea(0, 0, 0, height());
    sea.setColorAt(0, QColor(0xd8, 0xea, 0xf7));
    sea.setColorAt(1, QColor(0xb9, 0xd7, 0xef));
    p.fillRect(rect(), sea);
    // Graticule every 30 degrees.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::DotLine));
    // Meridians from -150 to 150 and parallels at -30, 0, 30 and 60 are drawn at 30-degree steps.
    for (int lon = -150; lon <= 150; lon += 30)
        p.drawLine(Project(lon, NorthEdge), Project(lon, SouthEdge));
    for (int lat = -30; lat <= 60; lat += 30)
        p.drawLine(Project(-180, lat), Project(180, lat));
    p.setPen(QPen(QColor(0x7f, 0x9f, 0x6a), 1));
    p.setBrush(QColor(0xcf, 0xe3, 0xb5));
    // Outlines are projected on each paint, so they follow the widget's size.
    for (const QList<QPointF> &outline : Land()) {
        QPolygonF polygon;
        for (const QPointF &point : outline)
            polygon << Project(point.x(), point.y());
        p.drawPolygon(polygon);
    }
    for (const Place &place : Origins) {
        const QPointF at = Project(place.longitude, place.latitude);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xd3, 0x3b, 0x2f));
        p.drawEllipse(at, MarkerRadius, MarkerRadius);
        p.setBrush(Qt::white);
        p.drawEllipse(at, 2, 2);
    }
    p.setFont(LabelFont());
    // Labels are recomputed on each paint because their places depend on the current size and
    // font.
    for (const Label &label : Labels()) {
        if (label.joined) {
            const QPointF at = MarkerAt(label.country);
            const QPointF end(label.rect.right(), label.rect.center().y());
            p.setPen(QPen(QColor(0x66, 0x66, 0x66), 0.8));
            // The leader runs from the label's right middle to the marker's rim: the point
            // MarkerRadius pixels from the centre toward the label.
            p.drawLine(end, at + (end - at) * (MarkerRadius / std::hypot(end.x() - at.x(), end.y() - at.y())));
        }
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(label.rect, Qt::AlignCenter, label.country);
    }
}

void OriginMap::mousePressEvent(QMouseEvent *event)
{
    // The hit is computed for any button, but only a left press on a marker emits; the base
    // handler still runs.
    const QString country = CountryAt(event->position());
    if (event->button() == Qt::LeftButton && !country.isEmpty())
        emit originClicked(country);
    QWidget::mousePressEvent(event);
}

void OriginMap::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(CountryAt(event->position()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

bool OriginMap::event(QEvent *event)
{
    // The tooltip event is consumed either way: it shows the country under the pointer and hides
    // any tooltip elsewhere.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString country = CountryAt(help->pos());
        if (country.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), country, this);
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------------------------
// Badges

namespace {
QColor ColourOf(const QString &name)
{
    // The seeded hash gives a name the same hue each time with this seed; saturation and value are
    // fixed.
    const int hue = int(qHash(name, 7) % 360);
    return QColor::fromHsv(hue, 150, 190);
}
} // namespace

QPixmap NameBadge(const QString &name, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = ColourOf(name);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(115));
    // This leaves a 2-pixel margin around a centred square: a 40 by 32 size gives a 28-pixel badge
    // at (6, 2).
    const qreal side = std::min(size.width(), size.height()) - 4;
    const QRectF badge((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(fill);
    p.drawEllipse(badge);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    // The inner ring is inset 4 pixels from the badge's edge.
    p.drawEllipse(badge.adjusted(4, 4, -4, -4));
    QFont font = p.font();
    font.setBold(true);
    // The letter's pixel size is 45 percent of the badge's side; only the name's first character
    // is drawn.
    font.setPixelSize(int(side * 0.45));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, ServerText::readable(name.left(1), 1));
    return pixmap;
}

QPixmap ModelPicture(const QString &name, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xf4, 0xf7, 0xfb));
    QPainter p(&pixmap);
    // The car fills the middle half of the height, with 4-pixel margins at both sides.
    PaintCarSide(p, QRectF(4, size.height() * 0.25, size.width() - 8, size.height() * 0.5), ColourOf(name));
    return pixmap;
}

QPixmap BackPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x57, 0x9a));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // The pen's width is a tenth of the size, and round caps and joins soften the arrow's shaft
    // and head.
    p.setPen(QPen(Qt::white, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal c = size / 2.0;
    p.drawLine(QPointF(size * 0.7, c), QPointF(size * 0.3, c));
    p.drawPolyline(QPolygonF{QPointF(c, size * 0.3), QPointF(size * 0.3, c), QPointF(c, size * 0.7)});
    return pixmap;
}
