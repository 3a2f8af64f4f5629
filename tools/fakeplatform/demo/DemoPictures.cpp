// Demo area "pictures": the pictures of enquiries, part lines and purchase documents, drawn at
// start as small JPEGs; uploads are stored and attached, and show after a refresh.

#include "DemoPlatform.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A made-up photo: a sky-to-ground gradient with a car-like body and two wheels (no text, so that
// no font is needed).
QImage drawPicture(const QSize &size, int hue)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue % 360, 60, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 120, 140));
    painter.fillRect(image.rect(), sky);
    const qreal w = size.width(), h = size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 200, 200));
    painter.drawRoundedRect(QRectF(w * 0.15, h * 0.40, w * 0.70, h * 0.25), w * 0.04, w * 0.04);
    painter.drawRoundedRect(QRectF(w * 0.30, h * 0.25, w * 0.38, h * 0.20), w * 0.05, w * 0.05);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QRectF(w * 0.22, h * 0.58, w * 0.14, w * 0.14));
    painter.drawEllipse(QRectF(w * 0.62, h * 0.58, w * 0.14, w * 0.14));
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

} // namespace

void seedDemoPicture(FakePictures &pictures, const QString &docId, const QString &group, const QString &name,
                     const QString &remark, int corpKind, const QString &corpId, int hue)
{
    FakePicture p;
    p.linkNum = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    p.largeId = pictures.addFile(jpeg(drawPicture(QSize(800, 600), hue)), name, remark);
    p.smallId = pictures.addFile(jpeg(drawPicture(QSize(100, 100), hue)), name);
    p.docId = docId;
    p.group = group;
    p.name = name;
    p.remark = remark;
    p.corpKind = corpKind;
    p.corpId = corpId;
    p.creatorName = corpKind == 1 ? u"陈丽"_s : corpKind == 2 ? u"平台客服"_s : u"客户"_s;
    p.created = QDateTime::currentDateTime().addDays(-1);
    pictures.addPicture(p);
}

void installDemoPictures(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    state->pictures->setUploader(state->company.corpGUID, u"陈丽"_s);
    FakePictures::install(server, state->pictures);
}
