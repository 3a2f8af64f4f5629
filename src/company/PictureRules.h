#pragma once
// What the picture screens send and how they sort what comes back, without any window: the
// request lines of "GetImageListSP", the marks of the picture groups, the owner lists, and the
// size rule of uploaded pictures.

#include "platform/remote/RemoteValue.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace PictureGroups {
inline constexpr char16_t Vehicle[] = u"A7B00017-BD2A-41D6-B2A6-64C97727B89C";
inline constexpr char16_t EnquiryPart[] = u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778";
inline constexpr char16_t PurchaseDocument[] = u"CDC5F116-B5DA-4678-90D2-3211E4CB7A3F";
inline constexpr char16_t PurchasePart[] = u"75F5D7F9-5094-4406-BB0A-FC49E898666D";
inline constexpr char16_t Return[] = u"B002CBE9-9486-445D-93E6-A86DE7F9DF25";
} // namespace PictureGroups

namespace PictureRules {

inline constexpr char16_t Business[] = u"GetImageListSP";
// Edge of a thumbnail and of the large picture, in pixels.
inline constexpr int ThumbnailSize = 100;
inline constexpr int LargeSize = 1000;

// The three owner lists of a page, in their order on screen.
enum Owner { Customer = 0, Supplier = 1, Platform = 2 };

// The link read of a document (and of a second one).
QStringList LinksLines(const QString &DocID, const QString &DocID2, const QString &ImageGroup, const QString &ImgGrp2);
// The picture rows of page 1: the groups, one numbered line per link file id, the count.
QStringList Page1Lines(const QString &ImageGroup, const QString &ImgGrp2, const QStringList &fileIds);
// The picture rows of page 2: only the numbered lines and the count.
QStringList Page2Lines(const QStringList &fileIds);
// Attaching an uploaded picture (large and small file) to a document.
QStringList AttachLines(const QString &largeId, const QString &smallId, const QString &linkNum, const QString &docId,
                        const QString &group);
QStringList RemarkLines(const QString &imageID, const QString &remark);

// Whether a link reply can be shown: "Dataset0", and "Dataset1" when the second page is asked
// for, each a table with "FileID". A reply that cannot is a failed read.
bool LinksUsable(const RemoteValue &reply, bool secondPage);
// The "FileID"s of a link table of the reply, in order (none when it has no such table or field).
QStringList FileIds(const RemoteValue &reply, const QString &table);
// What a reply of picture rows holds. With "ResultCount" 1 or less the server sent no large
// pictures to build the lists from: thumbnail rows at most (ThumbnailsOnly), and the lists stay as
// they are. Otherwise: no thumbnail rows (None), pictures with every field a page shows (Usable),
// or something else (Unusable).
enum class PictureRows { ThumbnailsOnly, None, Usable, Unusable };
PictureRows CheckPictureRows(const RemoteValue &reply);

// The caption prefix of a page-1 thumbnail of this group ("(询)", "(采)", "(退)" or empty).
QString Mark(const QString &group);
// "CorpKind": 2 platform, 1 supplier, anything else customer.
Owner OwnerOf(const QString &corpKind);
// "客户", "供应商", "Tollan平台".
QString OwnerWord(Owner owner);

// Edge of the square an uploaded picture of this size is put on: the given size, or the larger
// side when both sides are smaller, and never below a thumbnail's edge.
int TargetSize(const QSize &picture, int size);
// The picture scaled to fit the square of TargetSize (keeping its aspect ratio, no filter) and
// centred on an opaque white square canvas of that edge.
QImage FitOnCanvas(const QImage &picture, int size);

// One mark drawn on a picture, in the picture's own pixel coordinates.
struct PictureMark
{
    enum Kind { Rectangle, Ellipse, Text };
    Kind kind = Rectangle;
    QRectF rect; // the frame; for a text, its top-left corner is where the text starts
    QColor color = Qt::red;
    QString text;
    bool operator==(const PictureMark &other) const = default;
};
// Pen width of drawn marks and the font of texts.
inline constexpr int MarkPenWidth = 3;
QString MarkFontFamily();
inline constexpr int MarkFontPixels = 20;

// The picture with its marks drawn on it once.
QImage RenderMarked(const QImage &source, const QList<PictureMark> &marks);

} // namespace PictureRules
