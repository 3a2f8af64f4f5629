/*
 * Implements the speed button's states and painting. Three flags drive the face: m_down while the
 * left button is held, m_stuck while the button is held down in its group, and m_hover while the
 * mouse is over it. Each setter and mouse override changes its flag, schedules a repaint and then
 * calls the QvControl version, so the handlers in events still run. paintEvent draws the face, the
 * bevel, the glyph, the caption and, last, paintOverlay.
 */
#include "PngSpeedButton.h"

#include <QEvent>
#include <QPainter>

PngSpeedButton::PngSpeedButton(QWidget *parent)
    : QvControl(parent)
{
    resize(23, 22);
}

void PngSpeedButton::SetPngImage(const QImage &image)
{
    m_png = image;
    update();
}

void PngSpeedButton::SetPngOptions(PngOptions options)
{
    m_options = options;
    update();
}

void PngSpeedButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

QImage PngSpeedButton::paintedGlyph() const
{
    // Enabled buttons, buttons without a picture and buttons with no option all draw the stored
    // picture unchanged.
    if (m_png.isNull() || isEnabled() || !m_options)
        return m_png;
    // Straight (not premultiplied) ARGB lets alpha be halved on its own without darkening the
    // colour channels; an opaque pixel ends with alpha 255 / 2 = 127.
    QImage glyph = m_png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < glyph.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            QRgb p = line[x];
            int alpha = qAlpha(p);
            int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (m_options & GrayscaleOnDisabled)
                r = g = b = qGray(r, g, b);
            if (m_options & BlendOnDisabled)
                alpha /= 2;
            line[x] = qRgba(r, g, b, alpha);
        }
    }
    return glyph;
}

void PngSpeedButton::SetDown(bool down)
{
    // Ungrouped buttons never stay down, and setting the current state again does nothing.
    if (GroupIndex == 0 || m_stuck == down)
        return;
    m_stuck = down;
    if (down && parentWidget()) {
        // Only direct children of the same parent count, so a group with the same number under
        // another parent is left alone. The sibling's flag is cleared directly rather than through
        // SetDown.
        const auto siblings = parentWidget()->findChildren<PngSpeedButton *>(Qt::FindDirectChildrenOnly);
        for (PngSpeedButton *other : siblings)
            if (other != this && other->GroupIndex == GroupIndex && other->m_stuck) {
                other->m_stuck = false;
                other->update();
            }
    }
    update();
}

void PngSpeedButton::Click()
{
    if (GroupIndex != 0) {
        // The down state changes before the base raises OnClick, so the handler reads the new
        // Down(). Without AllowAllUp, a click on the held button leaves it down.
        if (!m_stuck)
            SetDown(true);
        else if (AllowAllUp)
            SetDown(false);
    }
    QvControl::Click();
}

void PngSpeedButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    if (button == Qt::LeftButton) {
        m_down = true;
        update();
    }
    QvControl::MouseDown(button, shift, pos);
}

void PngSpeedButton::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    // QvControl raises Click before MouseUp, so m_down is still set while OnClick runs.
    if (button == Qt::LeftButton && m_down) {
        m_down = false;
        update();
    }
    QvControl::MouseUp(button, shift, pos);
}

void PngSpeedButton::MouseEnter()
{
    m_hover = true;
    update();
    QvControl::MouseEnter();
}

void PngSpeedButton::MouseLeave()
{
    m_hover = false;
    update();
    QvControl::MouseLeave();
}

void PngSpeedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QvControl::changeEvent(event);
}

void PngSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const QColor face = qvColor(Color());
    const bool down = isDown();
    // A flat button shows its parent until the mouse is over it or it is down.
    if (!m_flat || m_hover || down)
        painter.fillRect(r, m_stuck && !m_down ? face.lighter(108) : face);
    // Flat buttons show the bevel when down, or when hovered only while enabled. Down swaps the
    // light and dark edges for a sunken look.
    if (!m_flat || down || (isEnabled() && m_hover)) {
        const QColor light = face.lighter(150);
        const QColor dark = face.darker(160);
        const QColor topLeft = down ? dark : light;
        const QColor bottomRight = down ? light : dark;
        painter.fillRect(QRect(0, 0, r.width(), 1), topLeft);
        painter.fillRect(QRect(0, 0, 1, r.height()), topLeft);
        painter.fillRect(QRect(0, r.height() - 1, r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.width() - 1, 0, 1, r.height()), bottomRight);
    }

    const QImage glyph = paintedGlyph();
    const QString text = Caption();
    const QFontMetrics metrics(font());
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const int gap = glyphWidth > 0 && textWidth > 0 ? Spacing : 0;
    const int offset = down ? 1 : 0;
    // Glyph and caption are centred as one block and move by a pixel while down. A width of 23, a
    // 16-pixel glyph and no caption give x = (23 - 16) / 2 = 3, or 4 when down.
    int x = (r.width() - (glyphWidth + gap + textWidth)) / 2 + offset;
    if (!glyph.isNull()) {
        painter.drawImage(QPoint(x, (r.height() - glyph.height()) / 2 + offset), glyph);
        x += glyphWidth + gap;
    }
    if (!text.isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? qvColor(FontColor()) : palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, offset, textWidth + 1, r.height()),
                         int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
    paintOverlay(painter);
}
