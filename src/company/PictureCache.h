#pragma once
// The local picture cache of the picture screens: a file is fetched from the server at most once
// and kept under the cache folder (see qvPublic::CacheFilePath); pictures are decoded from there.

#include <QImage>
#include <QString>

namespace PictureCache {

// The cached file of this id, downloaded through the gateway when missing. Empty when the id is
// not a file id or the file cannot be obtained; a download refused with an error value shows the
// server's text in a plain message box.
QString GetCachedFile(const QString &fileId);

// The picture of this id decoded, scaled to fit size × size when size > 0 (decoded straight at
// that size). A cached file that does not decode is deleted and fetched once more; a null image
// when that fails as well.
QImage LoadPicture(const QString &fileId, int size = 0);

// What a list shows for a picture that cannot be obtained: a grey square with a cross.
QImage Placeholder(int size);

} // namespace PictureCache
