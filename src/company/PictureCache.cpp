/*
 * Gives the picture of a server file ID from a local cache file, downloading it when the cache
 * holds no non-empty copy, and decodes it to fit a square of the given size. LoadPicture goes
 * through GetCachedFile; when the cached file does not decode, it deletes that file and downloads
 * once more. Placeholder draws a grey crossed box for when there is no picture.
 */
#include "PictureCache.h"

#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QString download(const QString &fileId)
{
    if (!dmRemoteAccess)
        return {};
    RemoteValue reply;
    const bool ok = dmRemoteAccess->DownloadFile(fileId, reply);
    // A server error is shown to the user; the other failures (no record, Result false, the cache
    // write failing) give an empty path without a message.
    if (reply.isError()) {
        MessageBoxes::showMessage(
            ServerText::readable(reply.errorText(), ServerText::MessageChars, ServerText::MessageLines));
        return {};
    }
    if (!ok || !reply.isRecord() || !reply.value(u"Result").toBool())
        return {};
    QString path;
    if (!qvPublic::SaveToCache(fileId, reply.value(u"FileStream").toBytes(), &path))
        return {};
    return path;
}

QImage decode(const QString &path, int size)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // A scaled read lets a large file decode straight at the smaller size, e.g. 1600×1200 with
    // size 200 reads as 200×150; a picture already within the size is left as it is.
    if (size > 0 && reader.canRead()) {
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > size || full.height() > size))
            reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // This second check shrinks the image when the reader did not honour the scaled size.
    if (!image.isNull() && size > 0 && (image.width() > size || image.height() > size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

} // namespace

namespace PictureCache {

QString GetCachedFile(const QString &fileId)
{
    QString path;
    // A missing or zero-length cache file counts as absent. When CacheFilePath yields no path at
    // all, nothing is downloaded.
    if (qvPublic::CacheFilePath(fileId, path) && QFile(path).size() > 0)
        return path;
    if (path.isEmpty())
        return {};
    return download(fileId);
}

QImage LoadPicture(const QString &fileId, int size)
{
    const QString path = GetCachedFile(fileId);
    if (path.isEmpty())
        return {};
    QImage image = decode(path, size);
    if (!image.isNull())
        return image;
    // A broken copy (cut off, overwritten) would be trusted for ever: fetch it once more.
    QFile::remove(path);
    const QString again = download(fileId);
    // Only one retry: when the new copy does not decode either, a null image is returned and that
    // file stays.
    return again.isEmpty() ? QImage() : decode(again, size);
}

QImage Placeholder(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
    // The frame is inset by one pixel so the 2-pixel pen stays inside the image; the two diagonals
    // span the middle half.
    painter.drawRect(1, 1, size - 3, size - 3);
    painter.drawLine(size / 4, size / 4, size * 3 / 4, size * 3 / 4);
    painter.drawLine(size * 3 / 4, size / 4, size / 4, size * 3 / 4);
    return image;
}

} // namespace PictureCache
