#pragma once
// An image item of a band: takes its picture from the band's picture list by index, or shows the
// built-in busy animation, and can forward mouse presses to the band.

#include "QvControl.h"
#include "TqvDBLable.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <optional>

class QTimer;

class TqvImage : public QvControl, public QvUserSlots
{
    Q_OBJECT

public:
    explicit TqvImage(QWidget *parent = nullptr);

    // Index into the parent band's picture list, -1 for none. Setting it copies that picture
    // when the parent is a band with a picture list.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    QPointer<TqvImage> NextImage;
    bool DoParentMouseDown = false;
    bool DoParentMouseUp = false;
    TqvCtlAlign CtlAlign = TqvCtlAlign::qvAlNone;
    ControlAlign Align = ControlAlign::None;
    // Turning it on shows the built-in busy animation; turning it off is only stored.
    bool UserGif() const { return m_userGif; }
    void SetUserGif(bool on);

    // A transparent picture leaves out the pixels of its transparent colour: the colour of its
    // bottom-left pixel, or the colour fixed by ReloadImage.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    QImage Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);

    // Reloads the picture from the parent band's list at the index, with the colour of its pixel
    // (0, 0) as transparent colour; nothing without a list or while ImageIndex is -1.
    void ReloadImage(int index);

    bool isAnimating() const;
    // The picture as painted now (transparency applied, the current animation frame).
    QImage shownImage() const;

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const class PictureList *bandPictures() const;
    void nextFrame();

    int m_imageIndex = 0;
    QImage m_picture;
    bool m_transparent = false;
    std::optional<QRgb> m_fixedTransparentColor;
    bool m_userGif = false;
    QTimer *m_animation = nullptr;
    QList<QImage> m_frames;
    int m_frame = 0;
};
