/*
 * Shows one of three painted state pictures beside the caption on a speed button. SetCheck stores
 * the number and, for a known state, installs that state's picture as the button's PNG image.
 * paintEvent draws its own face on hover or press, then the caption and the picture, centred
 * together. A click runs the base click and then switches between ticked and crossed; setValue
 * reads the design value as a number.
 */
#include "TqvDesignCheckBox.h"

#include <QPainter>
#include <QPainterPath>

TqvDesignCheckBox::TqvDesignCheckBox(QWidget *parent)
    : TQvSpeedButton(parent)
{
    // The width becomes 100 and the current height stays.
    resize(100, height());
    SetFlat(true);
    // A mark is read while disabled too: its picture keeps its colours.
    SetPngOptions({});
    SetCheck(NotSet);
}

QImage TqvDesignCheckBox::CheckImage(int check)
{
    // Out of range gives a null image, and SetCheck then keeps the previous picture while storing
    // the number.
    if (check < NotSet || check > Crossed)
        return QImage();
    // The image starts fully transparent, so only the strokes drawn below show.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (check) {
    case NotSet:
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1));
        p.setBrush(QColor(0x4a, 0x8c, 0xe8));
        p.drawEllipse(QPointF(8, 8), 6, 6);
        break;
    case Ticked: {
        QPainterPath tick;
        tick.moveTo(2.5, 8.5);
        tick.lineTo(6.5, 12.5);
        tick.lineTo(13.5, 3.5);
        p.setPen(QPen(QColor(0x1e, 0x9e, 0x3a), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        break;
    }
    // Only Crossed reaches here, since the range was checked above.
    default:
        p.setPen(QPen(QColor(0xd8, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
    return image;
}

void TqvDesignCheckBox::SetCheck(int check)
{
    m_check = check;
    const QImage image = CheckImage(check);
    if (!image.isNull())
        SetPngImage(image);
    update();
}

void TqvDesignCheckBox::setValue(const QString &text)
{
    bool ok = false;
    const int check = text.trimmed().toInt(&ok);
    // Text that is no number shows not set; a number outside 0 to 2 is stored as it is.
    SetCheck(ok ? check : NotSet);
}

void TqvDesignCheckBox::Click()
{
    TQvSpeedButton::Click();
    // Not set and crossed both become ticked, ticked becomes crossed, after the base click has
    // run.
    SetCheck(m_check == Ticked ? Crossed : Ticked);
}

void TqvDesignCheckBox::paintEvent(QPaintEvent *)
{
    // The caption first, the picture to its right.
    QPainter painter(this);
    const QRect r = rect();
    const QColor face = qvColor(Color());
    // The face is filled only while enabled and hovered or pressed; otherwise what lies behind the
    // button shows.
    if (isEnabled() && (m_hover || isDown())) {
        painter.fillRect(r, face);
        painter.setPen(face.darker(160));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QImage glyph = paintedGlyph();
    const QString text = Caption();
    const QFontMetrics metrics(font());
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    // Spacing only applies when there are both a caption and a picture.
    const int gap = textWidth > 0 && !glyph.isNull() ? Spacing : 0;
    const int offset = isDown() ? 1 : 0;
    // For example, width 100, text 40, spacing 4 and a 16-wide picture give x = (100 - 60) / 2 =
    // 20; a pressed button shifts everything 1 pixel right and down.
    int x = (r.width() - (textWidth + gap + glyph.width())) / 2 + offset;
    if (!text.isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? qvColor(FontColor()) : palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, offset, textWidth + 1, r.height()),
                         int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
        x += textWidth + gap;
    }
    if (!glyph.isNull())
        painter.drawImage(QPoint(x, (r.height() - glyph.height()) / 2 + offset), glyph);
}
