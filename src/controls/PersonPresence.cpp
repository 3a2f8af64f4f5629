/*
 * Marks a person's band as on line or off line. The band's gradient start colour switches between
 * two fixed colours, and the band's first image, if it has one, gets a freshly drawn figure.
 */
#include "PersonPresence.h"

#include "QvColor.h"
#include "TqvBand.h"
#include "TqvImage.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr BgrColor OnlineColor = 65535;    // yellow
constexpr BgrColor OfflineColor = 8421504; // grey

// A person's head and shoulders, in colour when on line.
QImage personPicture(bool online)
{
    // A 32 by 32 figure on white: a 12-pixel head circle above a rounded body, green when on line
    // and grey otherwise.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(online ? QColor(0x2e, 0x8b, 0x57) : QColor(0xa0, 0xa0, 0xa0));
    painter.drawEllipse(QRectF(10, 4, 12, 12));
    painter.drawRoundedRect(QRectF(5, 18, 22, 12), 6, 6);
    return image;
}

} // namespace

void ShowPersonPresence(TqvBand *band, bool online)
{
    band->GradientStartColor = online ? OnlineColor : OfflineColor;
    // A band without a first image only changes colour.
    if (TqvImage *image = band->FristImage) {
        image->SetPicture(personPicture(online));
        image->SetTransparent(true);
    }
}
