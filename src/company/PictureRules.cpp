/*
 * Builds the key=value lines of the picture requests, sorts the replies, and holds the size and
 * drawing rules of pictures; nothing here keeps state. A link read from LinksLines is checked with
 * LinksUsable, and FileIds pulls the "FileID" column of "Dataset0" or "Dataset1". Those ids feed
 * Page1Lines or Page2Lines, and CheckPictureRows sorts the reply that comes back. TargetSize and
 * FitOnCanvas shape uploaded pictures. RenderMarked draws the marks of PictureMarkItems onto the
 * pixels with the same pen and font.
 */
#include "PictureRules.h"

#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace PictureRules {

namespace {

// Numbering starts at 1 and the count follows the entries. For example, {"a","b"} gives
// DocEntry1=a, DocEntry2=b, DocEntryCount=2; an empty list gives only DocEntryCount=0.
void appendNumbered(QStringList &lines, const QStringList &fileIds)
{
    for (qsizetype i = 0; i < fileIds.size(); ++i)
        lines << QString(u"DocEntry"_s + QString::number(i + 1) + u'=' + fileIds[i]);
    lines << QString(u"DocEntryCount="_s + QString::number(fileIds.size()));
}

} // namespace

// DocID3 and FilGrpID3 are always sent empty.
QStringList LinksLines(const QString &DocID, const QString &DocID2, const QString &ImageGroup, const QString &ImgGrp2)
{
    return {u"DataAction=1"_s,
            QString(u"DocID="_s + DocID),
            QString(u"DocID2="_s + DocID2),
            u"DocID3="_s,
            QString(u"FilGrpID="_s + ImageGroup),
            QString(u"FilGrpID2="_s + ImgGrp2),
            u"FilGrpID3="_s,
            u"ResultDataset=1"_s};
}

// "Dataset1" is checked only when secondPage is set, so a one-page reply without it is still
// usable.
bool LinksUsable(const RemoteValue &reply, bool secondPage)
{
    const auto usable = [&reply](QStringView table) {
        const RemoteValue value = reply.value(table);
        return value.isDataSet() && value.toDataSet().hasFields({u"FileID"});
    };
    return usable(u"Dataset0") && (!secondPage || usable(u"Dataset1"));
}

// One id per row in row order, each as text. An empty list when the column is missing.
QStringList FileIds(const RemoteValue &reply, const QString &table)
{
    const RemoteDataSet links = replyTable(reply, table);
    const int column = links.fieldIndex(u"FileID");
    QStringList ids;
    if (column < 0)
        return ids;
    ids.reserve(links.rowCount());
    for (qsizetype row = 0; row < links.rowCount(); ++row)
        ids << links.value(row, column).asText();
    return ids;
}

// The checks run in this order. A "ResultCount" of 1 or less is ThumbnailsOnly even with no
// datasets at all. An empty thumbnail table is None before any field check, so its fields do not
// matter. The two tables are checked against different field lists.
PictureRows CheckPictureRows(const RemoteValue &reply)
{
    if (reply.value(u"ResultCount").toInteger() <= 1)
        return PictureRows::ThumbnailsOnly;
    const RemoteValue small = reply.value(u"Dataset0");
    const RemoteValue large = reply.value(u"Dataset1");
    if (!small.isDataSet() || !large.isDataSet())
        return PictureRows::Unusable;
    const RemoteDataSet thumbnails = small.toDataSet();
    if (thumbnails.rowCount() == 0)
        return PictureRows::None;
    if (!thumbnails.hasFields({u"DocEntry", u"CorpKind", u"FilGrpID", u"Name", u"LinkNum"})
        || !large.toDataSet().hasFields(
            {u"LinkNum", u"DocEntry", u"Remark", u"name", u"FileSize", u"Credate", u"CreManName", u"CorpID"}))
        return PictureRows::Unusable;
    return PictureRows::Usable;
}

// The group lines come first, then the numbered ids, then the action lines.
QStringList Page1Lines(const QString &ImageGroup, const QString &ImgGrp2, const QStringList &fileIds)
{
    QStringList lines{QString(u"FilGrpID="_s + ImageGroup), QString(u"FilGrpID2="_s + ImgGrp2), u"FilGrpID3="_s};
    appendNumbered(lines, fileIds);
    lines << u"DataAction=2"_s << u"ResultDataset=1"_s;
    return lines;
}

QStringList Page2Lines(const QStringList &fileIds)
{
    QStringList lines;
    appendNumbered(lines, fileIds);
    lines << u"DataAction=7"_s << u"ResultDataset=1"_s;
    return lines;
}

// The values go out in this fixed order.
QStringList AttachLines(const QString &largeId, const QString &smallId, const QString &linkNum, const QString &docId,
                        const QString &group)
{
    return {QString(u"LargeID="_s + largeId), QString(u"SmallID="_s + smallId), QString(u"LinkNum="_s + linkNum),
            QString(u"DocID="_s + docId),     QString(u"FilGrpID="_s + group),  u"DataAction=4"_s};
}

// The image id is sent under the "DocEntry" key.
QStringList RemarkLines(const QString &imageID, const QString &remark)
{
    return {u"DataAction=3"_s, QString(u"DocEntry="_s + imageID), QString(u"Remark="_s + remark)};
}

// Only these three groups get a prefix; every other group, including Vehicle and PurchaseDocument,
// gets none.
QString Mark(const QString &group)
{
    if (group == QStringView(PictureGroups::EnquiryPart))
        return u"(询)"_s;
    if (group == QStringView(PictureGroups::PurchasePart))
        return u"(采)"_s;
    if (group == QStringView(PictureGroups::Return))
        return u"(退)"_s;
    return {};
}

// Surrounding spaces are ignored, so " 2 " is Platform; empty or unknown values are Customer.
Owner OwnerOf(const QString &corpKind)
{
    const QString kind = corpKind.trimmed();
    if (kind == u"2"_s)
        return Platform;
    if (kind == u"1"_s)
        return Supplier;
    return Customer;
}

// Customer breaks out of the switch to the final return, which also covers any value outside the
// enum.
QString OwnerWord(Owner owner)
{
    switch (owner) {
    case Platform:
        return u"Tollan平台"_s;
    case Supplier:
        return u"供应商"_s;
    case Customer:
        break;
    }
    return u"客户"_s;
}

// With size 1000: a 640×480 picture gives 640, 1200×300 gives 1000 (its width is not smaller),
// 60×40 gives 60 raised to 100, and a null image (0×0) gives 100.
int TargetSize(const QSize &picture, int size)
{
    int target = size;
    if (picture.width() < target && picture.height() < target)
        target = qMax(picture.width(), picture.height());
    return qMax(target, ThumbnailSize);
}

// Integer halving centres the picture; an odd leftover pixel goes to the right or bottom. A
// 640×480 picture on a 640 canvas sits 80 pixels down. Smaller pictures are scaled up to the edge.
QImage FitOnCanvas(const QImage &picture, int size)
{
    const int edge = TargetSize(picture.size(), size);
    QImage canvas(edge, edge, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (picture.isNull())
        return canvas;
    const QImage scaled = picture.scaled(edge, edge, Qt::KeepAspectRatio, Qt::FastTransformation);
    QPainter painter(&canvas);
    painter.drawImage((edge - scaled.width()) / 2, (edge - scaled.height()) / 2, scaled);
    return canvas;
}

// Shared by RenderMarked and NewItem, so texts look the same on screen and in the rendered
// picture.
QString MarkFontFamily()
{
    return u"宋体"_s;
}

// Converting to RGB32 gives a paintable copy whatever the source format. Marks are painted in list
// order, so later ones cover earlier ones.
QImage RenderMarked(const QImage &source, const QList<PictureMark> &marks)
{
    QImage marked = source.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PictureMark &mark : marks) {
        painter.setPen(QPen(mark.color, MarkPenWidth));
        painter.setBrush(Qt::NoBrush);
        switch (mark.kind) {
        case PictureMark::Rectangle:
            painter.drawRect(mark.rect);
            break;
        case PictureMark::Ellipse:
            painter.drawEllipse(mark.rect);
            break;
        case PictureMark::Text: {
            QFont font(MarkFontFamily());
            font.setPixelSize(MarkFontPixels);
            painter.setFont(font);
            // The text box starts at the mark's corner, matching TextMark's position. Without a
            // wrap flag, lines break only at newline characters.
            painter.drawText(QRectF(mark.rect.topLeft(), QSizeF(marked.width(), marked.height())),
                             Qt::AlignLeft | Qt::AlignTop, mark.text);
            break;
        }
        }
    }
    return marked;
}

} // namespace PictureRules
