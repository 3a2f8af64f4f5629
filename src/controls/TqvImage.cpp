/*
 * Shows a picture taken from the parent band's picture list, or frames of a busy animation
 * advanced by a timer, and passes mouse presses and releases to a TqvBasePanel parent. shownImage
 * chooses what is painted: the current animation frame, the plain picture, or a copy with the
 * transparent colour cleared. ReloadImage fixes that colour to the top-left pixel, which otherwise
 * defaults to the bottom-left one.
 */
#include "TqvImage.h"

#include "PanelGlyphs.h"
#include "PictureList.h"
#include "TqvBand.h"

#include <QPainter>
#include <QTimer>

TqvImage::TqvImage(QWidget *parent)
    : QvControl(parent)
{
    resize(105, 105);
}

const PictureList *TqvImage::bandPictures() const
{
    const auto *band = qobject_cast<const TqvBand *>(parentWidget());
    // A parent that is not a band gives no list.
    return band ? band->ImageList.data() : nullptr;
}

void TqvImage::SetImageIndex(int index)
{
    m_imageIndex = index;
    // The index is stored in every case, but index -1, a missing list or an empty slot leave the
    // shown picture as it is.
    if (const PictureList *pictures = bandPictures(); pictures && index != -1) {
        const QImage picture = pictures->image(index);
        if (!picture.isNull())
            SetPicture(picture);
    }
}

void TqvImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TqvImage::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TqvImage::ReloadImage(int index)
{
    const PictureList *pictures = bandPictures();
    if (!pictures || m_imageIndex == -1)
        return;
    const QImage picture = pictures->image(index);
    if (picture.isNull())
        return;
    m_picture = picture;
    // Nothing here clears the fixed colour, so later pictures keep the same transparent colour.
    m_fixedTransparentColor = picture.pixel(0, 0);
    m_transparent = true;
    update();
}

void TqvImage::SetUserGif(bool on)
{
    m_userGif = on;
    if (!on)
        return;
    // The frames and the timer are made on the first switch-on only; later calls restart from
    // frame 0.
    if (!m_animation) {
        m_frames = PanelGlyphs::busyAnimation();
        m_animation = new QTimer(this);
        m_animation->setInterval(80);
        connect(m_animation, &QTimer::timeout, this, &TqvImage::nextFrame);
    }
    m_frame = 0;
    m_animation->start();
    update();
}

bool TqvImage::isAnimating() const
{
    return m_animation && m_animation->isActive();
}

void TqvImage::nextFrame()
{
    if (m_frames.isEmpty())
        return;
    // Wraps around: with 8 frames, frame 7 is followed by frame 0.
    m_frame = (m_frame + 1) % int(m_frames.size());
    update();
}

QImage TqvImage::shownImage() const
{
    if (isAnimating() && !m_frames.isEmpty())
        return m_frames.at(m_frame);
    if (!m_transparent || m_picture.isNull())
        return m_picture;
    const QRgb key = m_fixedTransparentColor ? *m_fixedTransparentColor : m_picture.pixel(0, m_picture.height() - 1);
    // The conversion makes each scan line an array of 32-bit QRgb values.
    QImage image = m_picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha bits are forced on both sides, so only the colour is compared; a match becomes
            // fully transparent.
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                line[x] = 0;
        }
    }
    return image;
}

void TqvImage::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    const QPointer<TqvImage> self(this);
    QvControl::MouseDown(button, shift, pos);
    // A press handler may delete the image, so the band is only told while the guard is still set.
    if (!self || !DoParentMouseDown)
        return;
    if (auto *panel = qobject_cast<TqvBasePanel *>(parentWidget()))
        panel->DoMouseDown(button, shift, pos.x(), pos.y());
}

void TqvImage::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    const QPointer<TqvImage> self(this);
    QvControl::MouseUp(button, shift, pos);
    if (!self || !DoParentMouseUp)
        return;
    if (auto *panel = qobject_cast<TqvBasePanel *>(parentWidget()))
        panel->doMouseUp(button, shift, pos.x(), pos.y());
}

void TqvImage::paintEvent(QPaintEvent *)
{
    const QImage image = shownImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    // Drawn unscaled at the top-left corner; a larger picture is clipped.
    painter.drawImage(QPoint(0, 0), image);
}
