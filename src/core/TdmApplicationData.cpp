/*
 * Holds the program's shared picture lists and chat text styles, plus word filtering for messages.
 * Icons are not files: each is a drawing function on a 24 x 24 grid, kept in one static list per
 * kind. imageList paints a whole list at its target size the first time it is asked for, and
 * caches it in a mutable member array. The constructor builds only the chat styles, as named
 * character and paragraph formats in rvstylMessage. SendMsgFilter checks text against MsgFlt, and
 * ReplaceContent masks the words of MsgRpl with MaskWord.
 */
#include "TdmApplicationData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

using namespace Qt::StringLiterals;

// Null until some other code creates the module and assigns it.
TdmApplicationData *dmApplicationData = nullptr;

// --- Image lists ------------------------------------------------------------------------------------

void ImageList::add(const QImage &image)
{
    // A list with no size takes every image as it is. Otherwise KeepAspectRatio means a 48 x 24
    // image added to a 16 x 16 list is stored as 16 x 8, not stretched.
    if (image.size() == m_size || m_size.isEmpty())
        m_images.append(image);
    else
        m_images.append(image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QImage ImageList::image(int index) const
{
    // Negative and too-large indexes both give a null image, never an assertion.
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
}

QIcon ImageList::icon(int index) const
{
    const QImage picture = image(index);
    // A null image becomes an empty QIcon, not an icon built from a null pixmap.
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

namespace {

// The images are drawn at run time on a 24 x 24 grid and scaled to the list's size.
using Drawing = std::function<void(QPainter &)>;

const QColor Green(0x2E, 0x9E, 0x44);
const QColor Red(0xD6, 0x45, 0x41);
const QColor Blue(0x2F, 0x6F, 0xD6);
const QColor Orange(0xE8, 0x91, 0x2D);
const QColor Gold(0xE0, 0xB4, 0x3A);
const QColor Grey(0x6B, 0x72, 0x80);
const QColor Dark(0x37, 0x41, 0x51);
const QColor Light(0xF3, 0xF4, 0xF6);

QPen strokePen(const QColor &color, qreal width)
{
    // Round caps and joins soften the ends of every stroke drawn by the helpers below.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void disc(QPainter &p, const QColor &color, QPointF centre, qreal radius)
{
    // With the pen off, the disc covers exactly the given radius, with no outline widening it.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
}

void line(QPainter &p, const QColor &color, qreal width, QPointF from, QPointF to)
{
    p.setPen(strokePen(color, width));
    p.drawLine(from, to);
}

void polygon(QPainter &p, const QColor &fill, std::initializer_list<QPointF> points)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// An invalid colour, as from QColor(), means no border or no fill, which the drawings use for
// borderless boxes.
void box(QPainter &p, const QColor &fill, const QColor &border, QRectF rect, qreal radius = 1.5)
{
    p.setPen(border.isValid() ? strokePen(border, 1.2) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(rect, radius, radius);
}

void cross(QPainter &p, const QColor &color, qreal width, QRectF within)
{
    line(p, color, width, within.topLeft(), within.bottomRight());
    line(p, color, width, within.topRight(), within.bottomLeft());
}

void tick(QPainter &p, const QColor &color, qreal width)
{
    p.setPen(strokePen(color, width));
    p.setBrush(Qt::NoBrush);
    // The three points make a short downstroke and a long upstroke across the 24-unit grid.
    p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 6.5)}));
}

void arrow(QPainter &p, const QColor &color, QPointF from, QPointF to)
{
    // d is the unit direction of the shaft and n is at right angles to it. For (2,12) to (15,12),
    // d=(1,0) and n=(0,1), so base=(10,12) and the head is the triangle (15,12),(10,16),(10,8): 5
    // long and 8 wide.
    const QLineF shaft(from, to);
    const QLineF unit = shaft.unitVector();
    const QPointF d(unit.dx(), unit.dy());
    const QPointF n(-d.y(), d.x());
    const QPointF base = to - d * 5.0;
    // The shaft stops at the head's base so its round cap stays under the head and does not blunt
    // the tip.
    line(p, color, 2.6, from, base);
    polygon(p, color, {to, base + n * 4.0, base - n * 4.0});
}

void person(QPainter &p, const QColor &color, qreal dx = 0)
{
    disc(p, color, QPointF(12 + dx, 8), 4);
    p.setBrush(color);
    // Chord angles are in sixteenths of a degree; 0 to 180*16 is the upper half of a 16-unit
    // circle, drawn as shoulders starting at y=13.
    p.drawChord(QRectF(4 + dx, 13, 16, 16), 0, 180 * 16);
}

void padlock(QPainter &p, bool open)
{
    p.setPen(strokePen(Grey, 2.4));
    p.setBrush(Qt::NoBrush);
    // The open shackle is shifted 4 units right and has only its right leg going down to the body;
    // the closed one has both legs.
    if (open) {
        p.drawArc(QRectF(12, 4, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(20, 9), QPointF(20, 11));
    } else {
        p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 9), QPointF(8, 11));
        p.drawLine(QPointF(16, 9), QPointF(16, 11));
    }
    // The body is drawn after the shackle so that it covers the shackle's lower ends.
    box(p, Gold, Dark, QRectF(5, 11, 14, 10));
    disc(p, Dark, QPointF(12, 15.5), 1.6);
}

void door(QPainter &p, QRectF rect)
{
    box(p, Light, Grey, rect, 0.8);
    disc(p, Grey, QPointF(rect.right() - 2.2, rect.center().y()), 0.9);
}

void questionMark(QPainter &p, const QColor &color)
{
    QPainterPath hook;
    // arcMoveTo starts the path on the circle at 160 degrees; the negative sweep of arcTo then
    // runs clockwise over the top before the stem drops to y=14.5.
    hook.arcMoveTo(QRectF(8.5, 5.5, 7, 7), 160);
    hook.arcTo(QRectF(8.5, 5.5, 7, 7), 160, -250);
    hook.lineTo(12, 14.5);
    p.setPen(strokePen(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    disc(p, color, QPointF(12, 18), 1.5);
}

void plus(QPainter &p, const QColor &color, QPointF centre, qreal half, qreal width)
{
    line(p, color, width, centre - QPointF(half, 0), centre + QPointF(half, 0));
    line(p, color, width, centre - QPointF(0, half), centre + QPointF(0, half));
}

const QList<Drawing> &toolbarDrawings()
{
    // Built once on first call; the order must match the ToolbarImage enum, 22 drawings for 22
    // indexes, because images are found by position.
    static const QList<Drawing> drawings = {
        [](QPainter &p) {
            disc(p, Green, {12, 12}, 10);
            plus(p, Qt::white, {12, 12}, 5, 3);
        },                // add
        [](QPainter &p) { // edit: a pencil
            // The pencil is drawn upright around the origin and then tilted. paint() gives each
            // drawing a fresh painter, so this transform does not carry over to the next image.
            p.translate(12, 12);
            p.rotate(45);
            box(p, Orange, Dark, QRectF(-3, -9, 6, 13), 0.5);
            polygon(p, QColor(0xF5, 0xD0, 0xA0), {QPointF(-3, 4), QPointF(3, 4), QPointF(0, 10)});
            box(p, Red, QColor(), QRectF(-3, -11.5, 6, 2.5), 0.5);
        },
        [](QPainter &p) {
            disc(p, Red, {12, 12}, 10);
            cross(p, Qt::white, 3, QRectF(8, 8, 8, 8));
        },                // delete
        [](QPainter &p) { // save: a diskette
            box(p, Blue, Dark, QRectF(3, 3, 18, 18));
            box(p, Qt::white, QColor(), QRectF(6, 12.5, 12, 7), 0.5);
            box(p, Light, QColor(), QRectF(7.5, 4, 9, 5), 0.5);
            box(p, Dark, QColor(), QRectF(13, 4.8, 2, 3.4), 0.3);
        },
        [](QPainter &p) { // cancel: a barred circle
            p.setPen(strokePen(Red, 2.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            line(p, Red, 2.6, {6, 18}, {18, 6});
        },
        [](QPainter &p) { // refresh: a turning arrow
            p.setPen(strokePen(Green, 2.6));
            p.setBrush(Qt::NoBrush);
            // Starting at 40 degrees and spanning 290 leaves a 70-degree gap at upper right, where
            // the arrowhead polygon sits.
            p.drawArc(QRectF(4.5, 4.5, 15, 15), 40 * 16, 290 * 16);
            polygon(p, Green, {QPointF(21, 3.5), QPointF(21.5, 11), QPointF(14, 9)});
        },
        [](QPainter &p) {
            box(p, QColor(0x9B, 0x2C, 0x2C), QColor(), QRectF(3, 3, 18, 18), 3);
            cross(p, Qt::white, 2.8, QRectF(8, 8, 8, 8));
        },                // close
        [](QPainter &p) { // search: a magnifier
            line(p, Dark, 3.6, {14.5, 14.5}, {20.5, 20.5});
            p.setPen(strokePen(Blue, 2.6));
            p.setBrush(QColor(0xDB, 0xE8, 0xFB));
            p.drawEllipse(QPointF(10, 10), 6.2, 6.2);
        },
        [](QPainter &p) { // print: a printer
            box(p, Qt::white, Grey, QRectF(7, 3, 10, 7), 0.3);
            box(p, Grey, Dark, QRectF(3, 9, 18, 8), 2);
            box(p, Qt::white, Grey, QRectF(7, 14, 10, 7), 0.3);
            disc(p, Green, {18, 11.5}, 1);
        },
        [](QPainter &p) { // export: a sheet and an arrow out of it
            box(p, Qt::white, Grey, QRectF(3.5, 3, 12, 18), 0.8);
            for (int y : {7, 10, 13, 16})
                line(p, QColor(0xC0, 0xC4, 0xCC), 1.2, QPointF(6, y), QPointF(11, y));
            arrow(p, Green, {10, 13}, {22, 13});
        },
        [](QPainter &p) {
            box(p, Blue, QColor(), QRectF(5, 6, 2.6, 12), 0.5);
            polygon(p, Blue, {QPointF(19, 6), QPointF(19, 18), QPointF(9, 12)});
        }, // first
        [](QPainter &p) {
            polygon(p, Blue, {QPointF(16.5, 6), QPointF(16.5, 18), QPointF(6.5, 12)});
        }, // prior
        [](QPainter &p) {
            polygon(p, Blue, {QPointF(7.5, 6), QPointF(7.5, 18), QPointF(17.5, 12)});
        }, // next
        [](QPainter &p) {
            box(p, Blue, QColor(), QRectF(16.4, 6, 2.6, 12), 0.5);
            polygon(p, Blue, {QPointF(5, 6), QPointF(5, 18), QPointF(15, 12)});
        },                                        // last
        [](QPainter &p) { tick(p, Green, 3.6); }, // ok
        [](QPainter &p) {                         // upload
            p.setPen(strokePen(Grey, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
            arrow(p, Blue, {12, 17}, {12, 3});
        },
        [](QPainter &p) { // download
            p.setPen(strokePen(Grey, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
            arrow(p, Blue, {12, 3}, {12, 17});
        },
        [](QPainter &p) { // picture: a framed landscape
            box(p, QColor(0xDB, 0xE8, 0xFB), Grey, QRectF(3, 5, 18, 14), 1);
            polygon(p, Green,
                    {QPointF(4, 18), QPointF(10, 10.5), QPointF(14, 15), QPointF(16.5, 12.5), QPointF(20, 18)});
            disc(p, Gold, {16.5, 8.5}, 2);
        },
        [](QPainter &p) { person(p, Blue); },   // user
        [](QPainter &p) { padlock(p, false); }, // lock
        [](QPainter &p) { padlock(p, true); },  // unlock
        [](QPainter &p) {
            disc(p, Blue, {12, 12}, 10);
            questionMark(p, Qt::white);
        }, // help
    };
    return drawings;
}

const QList<Drawing> &loginDrawings()
{
    // The order must match the LoginImage enum, seven drawings for seven indexes.
    static const QList<Drawing> drawings = {
        [](QPainter &p) { // company: two buildings
            box(p, Grey, Dark, QRectF(4, 4, 10, 17), 0.5);
            box(p, Dark, QColor(), QRectF(14, 10, 6, 11), 0.5);
            // Two columns of four windows, 4 units apart across and 3.5 units apart down.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 2; ++col)
                    box(p, Light, QColor(), QRectF(6 + col * 4, 6.5 + row * 3.5, 2, 2), 0.2);
        },
        [](QPainter &p) { person(p, Blue); }, // user
        [](QPainter &p) {                     // password: a key
            p.setPen(strokePen(Gold, 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(7.5, 12), 4, 4);
            line(p, Gold, 3, {11.5, 12}, {21, 12});
            line(p, Gold, 2.6, {17.5, 12}, {17.5, 16});
            line(p, Gold, 2.6, {20.5, 12}, {20.5, 15});
        },
        [](QPainter &p) {
            door(p, QRectF(12, 3, 9, 18));
            arrow(p, Green, {2, 12}, {15, 12});
        }, // log in
        [](QPainter &p) {
            door(p, QRectF(3, 3, 9, 18));
            arrow(p, Red, {8, 12}, {22, 12});
        }, // exit
        [](QPainter &p) {
            person(p, Blue, -2);
            disc(p, Green, {18, 18}, 5);
            plus(p, Qt::white, {18, 18}, 2.8, 2);
        }, // register
        [](QPainter &p) {
            disc(p, Orange, {12, 12}, 10);
            questionMark(p, Qt::white);
        }, // help
    };
    return drawings;
}

const QList<Drawing> &markDrawings()
{
    // The order must match the MarkImage enum, seven drawings for seven indexes.
    static const QList<Drawing> drawings = {
        [](QPainter &p) { tick(p, Green, 3.6); },                      // tick
        [](QPainter &p) { cross(p, Red, 3.6, QRectF(6, 6, 12, 12)); }, // cross
        [](QPainter &p) {
            disc(p, Blue, {12, 12}, 7);
        },                // disc
        [](QPainter &p) { // warning
            p.setPen(strokePen(Dark, 1));
            p.setBrush(Gold);
            p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(22, 20.5), QPointF(2, 20.5)}));
            line(p, Dark, 2.4, {12, 9}, {12, 14});
            disc(p, Dark, {12, 17.3}, 1.3);
        },
        [](QPainter &p) { // information
            disc(p, Blue, {12, 12}, 10);
            disc(p, Qt::white, {12, 7.2}, 1.6);
            line(p, Qt::white, 2.6, {12, 11}, {12, 17.5});
        },
        [](QPainter &p) {
            box(p, Qt::white, Grey, QRectF(4, 4, 16, 16), 1);
            plus(p, Dark, {12, 12}, 4.5, 2);
        }, // expand
        [](QPainter &p) {
            box(p, Qt::white, Grey, QRectF(4, 4, 16, 16), 1);
            line(p, Dark, 2, {7.5, 12}, {16.5, 12});
        }, // collapse
    };
    return drawings;
}

QImage paint(const Drawing &drawing, int size)
{
    // The transparent fill keeps everything outside the drawing see-through in toolbars and lists.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 24-unit grid onto the image: at size 16 the factor is 2/3, so the point
    // (12,12) lands on (8,8); at size 48 it is 2.
    painter.scale(size / 24.0, size / 24.0);
    drawing(painter);
    // Ending the painter makes sure the painting is finished on the image before it is copied out.
    painter.end();
    return image;
}

ImageList makeList(const QList<Drawing> &drawings, int size)
{
    // The list's size equals the painted size, so add never has to rescale.
    ImageList list(QSize(size, size));
    for (const Drawing &drawing : drawings)
        list.add(paint(drawing, size));
    return list;
}

} // namespace

// --- Text styles --------------------------------------------------------------------------------------

int TextStyleSheet::textStyleIndex(const QString &name) const
{
    // The search is linear and case-sensitive, and a duplicated name always finds its first entry.
    for (int i = 0; i < TextStyles.size(); ++i) {
        if (TextStyles.at(i).name == name)
            return i;
    }
    return -1;
}

int TextStyleSheet::paraStyleIndex(const QString &name) const
{
    for (int i = 0; i < ParaStyles.size(); ++i) {
        if (ParaStyles.at(i).name == name)
            return i;
    }
    return -1;
}

QTextCharFormat TextStyleSheet::textStyle(const QString &name) const
{
    const int index = textStyleIndex(name);
    // An unknown name gives a default-constructed format rather than a failure.
    return index < 0 ? QTextCharFormat() : TextStyles.at(index).format;
}

QTextBlockFormat TextStyleSheet::paraStyle(const QString &name) const
{
    const int index = paraStyleIndex(name);
    return index < 0 ? QTextBlockFormat() : ParaStyles.at(index).format;
}

bool TextStyleSheet::isProtected(const QString &paraStyleName) const
{
    const int index = paraStyleIndex(paraStyleName);
    // An unknown paragraph style counts as not protected.
    return index >= 0 && ParaStyles.at(index).protectedText;
}

// --- The module -------------------------------------------------------------------------------------

TdmApplicationData::TdmApplicationData(QObject *parent)
    : QObject(parent)
{
    setObjectName(u"dmApplicationData"_s);
    // Only the styles are built here; the image lists wait for their first use.
    CreateMessageStyles();
}

const ImageList &TdmApplicationData::imageList(ListId id) const
{
    // A list with an empty size has not been drawn yet. Once painted it keeps a non-empty size, so
    // each list is drawn at most once, and the reference stays valid because the array is a
    // member.
    ImageList &list = m_imageLists[id];
    if (list.size().isEmpty()) {
        switch (id) {
        case ListToolbar:
            // The toolbar drawings are painted at three sizes (24, 32 and 16) as three separate
            // lists, so the same index gives the same picture in each.
            list = makeList(toolbarDrawings(), 24);
            break;
        case ListBig:
            list = makeList(toolbarDrawings(), 32);
            break;
        case ListSmall:
            list = makeList(toolbarDrawings(), 16);
            break;
        case ListLogin24:
            list = makeList(loginDrawings(), 24);
            break;
        case ListMarks:
            list = makeList(markDrawings(), 16);
            break;
        case ListLogin48:
            list = makeList(loginDrawings(), 48);
            break;
        case ListCount:
            break;
        }
    }
    return list;
}

void TdmApplicationData::CreateMessageStyles()
{
    const QColor blue(0, 0, 255);
    const QColor navy(0, 0, 128);
    const QColor maroon(128, 0, 0);
    const QColor green(0, 128, 0);

    QTextCharFormat base;
    // Every character style starts from this face at 10 points.
    base.setFontFamilies({u"宋体"_s});
    base.setFontPointSize(10);

    // Each style is a copy of base with the change applied; an empty function, as for Normal text,
    // keeps base as it is.
    const auto text = [&](const QString &name, const std::function<void(QTextCharFormat &)> &change) {
        QTextCharFormat format = base;
        if (change)
            change(format);
        rvstylMessage.TextStyles.append({name, format});
    };
    text(u"Normal text"_s, {});
    text(u"Heading"_s, [&](QTextCharFormat &f) {
        f.setFontWeight(QFont::Bold);
        f.setForeground(blue);
    });
    text(u"Subheading"_s, [&](QTextCharFormat &f) {
        f.setFontWeight(QFont::Bold);
        f.setForeground(navy);
    });
    text(u"Keywords"_s, [&](QTextCharFormat &f) {
        f.setFontItalic(true);
        f.setForeground(maroon);
    });
    // Both jump styles get the same format, marked as anchors.
    for (const QString &jump : {u"Jump 1"_s, u"Jump 2"_s}) {
        text(jump, [&](QTextCharFormat &f) {
            f.setFontUnderline(true);
            f.setForeground(green);
            f.setAnchor(true);
        });
    }
    // These names are also used by paragraph styles below; the two kinds sit in separate lists and
    // lookups, so they do not clash.
    text(u"SendTitle"_s, [&](QTextCharFormat &f) { f.setForeground(green); });
    text(u"RecvTitle"_s, [&](QTextCharFormat &f) { f.setForeground(blue); });
    text(u"SendContent"_s, {});

    const auto paragraph = [&](const QString &name, bool protectedText,
                               const std::function<void(QTextBlockFormat &)> &change) {
        // Paragraph styles start from a default block format, not from base.
        QTextBlockFormat format;
        if (change)
            change(format);
        rvstylMessage.ParaStyles.append({name, format, protectedText});
    };
    // 120 with ProportionalHeight means lines at 120% of their normal height.
    const auto spacing120 = [](QTextBlockFormat &f) { f.setLineHeight(120, QTextBlockFormat::ProportionalHeight); };
    const auto title = [](QTextBlockFormat &f) {
        f.setTopMargin(10);
        f.setBottomMargin(5);
        // Title paragraphs are not broken across lines.
        f.setNonBreakableLines(true);
    };
    const auto content = [&](QTextBlockFormat &f) {
        f.setLeftMargin(10);
        spacing120(f);
    };
    paragraph(u"Paragraph Style"_s, false, spacing120);
    paragraph(u"Centered"_s, false, [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignHCenter); });
    // Only the two title styles are protected, so isProtected is true for them and false for every
    // other style.
    paragraph(u"SendTitle"_s, true, title);
    paragraph(u"RecvTitle"_s, true, title);
    paragraph(u"SendContent"_s, false, content);
    paragraph(u"RecvContent"_s, false, content);
}

// --- Word lists -----------------------------------------------------------------------------------

QString TdmApplicationData::SendMsgFilter(const QString &Content) const
{
    // Empty entries are skipped, and the match is case-sensitive. The result follows list order,
    // not position in Content: with MsgFlt {"b","a"} and Content "ab" it returns "b".
    for (const QString &word : MsgFlt) {
        if (!word.isEmpty() && Content.contains(word))
            return word;
    }
    return QString();
}

QString TdmApplicationData::ReplaceContent(const QString &Content) const
{
    QString result = Content;
    // Matching ignores case, but the mask is built from the list's spelling, so "ABC" in Content
    // with the list word "abc" becomes "a_b_c_". Later words are searched in the text already
    // masked by earlier ones.
    for (const QString &word : MsgRpl) {
        // An empty line would match everywhere.
        if (!word.isEmpty() && result.contains(word, Qt::CaseInsensitive))
            result.replace(word, MaskWord(word), Qt::CaseInsensitive);
    }
    return result;
}

QString TdmApplicationData::MaskWord(const QString &Word)
{
    QString masked;
    // Twice the length is the most the result can need, one underscore per UTF-16 unit.
    masked.reserve(Word.size() * 2);
    // The loop walks UTF-16 units: for "a" followed by one surrogate pair, the result is "a_", the
    // pair, then "_".
    for (const QChar c : Word) {
        masked.append(c);
        // After whole characters only, never between the halves of a surrogate pair.
        if (!c.isHighSurrogate())
            masked.append(u'_');
    }
    return masked;
}
