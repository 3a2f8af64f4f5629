#include "qvChatBase.h"

#include "controls/QvColor.h"
#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

qvChatBase::Downloader &downloader()
{
    static qvChatBase::Downloader d;
    return d;
}

QString pictureUrl(const QString &name)
{
    return u"pic:"_s + name;
}

// Line breaks of received text: the server's U+000B and any plain break show as line breaks
// inside the message's paragraph.
QString displayText(QString text)
{
    text.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x000B), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar::LineSeparator);
    return qvChatBase::WithBreakPoints(text);
}

} // namespace

namespace qvChatBase {

// The text layout looks for a place to break each line from the line's start: in a run of letters
// with no such place it scans the rest of the run for every line, so a long unbroken run takes time
// that grows with its square (10,000 letters in a narrow view took about 75 ms, a poll of them
// seconds). A zero-width space after every so many letters of such a run gives the layout a place to
// break without changing what is seen; a copy takes them out again.
QString WithBreakPoints(const QString &text)
{
    if (text.size() <= LongestUnbrokenRun)
        return text;
    QString shown;
    shown.reserve(text.size() + text.size() / LongestUnbrokenRun);
    int run = 0;
    for (const QChar c : text) {
        // Spaces and ideographs are places to break already; a pair of surrogates is not split.
        if (c.isSpace() || c.script() == QChar::Script_Han) {
            run = 0;
        } else if (++run > LongestUnbrokenRun && !c.isLowSurrogate()) {
            shown.append(BreakPoint);
            run = 1;
        }
        shown.append(c);
    }
    return shown;
}

QString WithoutBreakPoints(QString text)
{
    text.remove(BreakPoint);
    return text;
}

QTextCharFormat TextStyle(int index)
{
    QTextCharFormat f;
    f.setFontFamilies({u"宋体"_s, u"Noto Sans CJK SC"_s});
    f.setFontPointSize(10);
    switch (index) {
    case TextSendTitle:
        f.setForeground(QColor(0, 128, 0));
        break;
    case TextRecvTitle:
        f.setForeground(QColor(0, 0, 255));
        break;
    default:
        f.setForeground(QColor(0, 0, 0));
        break;
    }
    f.setProperty(StyleProperty, index);
    return f;
}

QTextBlockFormat ParaStyle(int index)
{
    QTextBlockFormat f;
    if (index == ParaSendContent || index == ParaRecvContent)
        f.setLeftMargin(10);
    f.setTopMargin(index == ParaSendTitle || index == ParaRecvTitle ? 4 : 0);
    f.setProperty(StyleProperty, index);
    return f;
}

void SetDownloader(Downloader d)
{
    downloader() = std::move(d);
}

bool LoadChatPicture(const QString &fileKey, QImage &picture)
{
    QString path;
    const bool cached = qvPublic::CacheFilePath(fileKey, path);
    if (path.isEmpty())
        return false;
    if (cached)
        return picture.load(path);
    RemoteValue reply;
    bool ok = false;
    if (downloader())
        ok = downloader()(fileKey, reply);
    else if (dmRemoteAccess)
        ok = dmRemoteAccess->DownloadFile(fileKey, reply);
    if (!ok || !reply.isRecord() || !reply.value(u"Result").toBool())
        return false;
    const QByteArray bytes = reply.value(u"FileStream").toBytes();
    if (!picture.loadFromData(bytes))
        return false;
    qvPublic::SaveToCache(fileKey, bytes);
    return true;
}

bool SavePictureFile(const QString &fileKey, const QImage &shown, const QString &path)
{
    QString cached;
    if (qvPublic::CacheFilePath(fileKey, cached)) {
        QFile original(cached);
        // Only a file that is a picture is copied as it is.
        if (!QImageReader(cached).size().isEmpty() && original.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = original.readAll();
            QSaveFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        }
    }
    if (shown.isNull())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && shown.save(&file, "JPG") && file.commit();
}

QSize ShownSize(QSize size, int maxWidth)
{
    if (size.width() <= maxWidth || size.width() <= 0)
        return size;
    const int h = int(std::lround(double(size.height()) * maxWidth / size.width()));
    return QSize(maxWidth, h);
}

static QTextCursor endCursor(QTextEdit *view, int paraStyle)
{
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    if (view->document()->isEmpty() && cursor.block().text().isEmpty() && view->document()->blockCount() == 1)
        cursor.setBlockFormat(ParaStyle(paraStyle));
    else
        cursor.insertBlock(ParaStyle(paraStyle));
    return cursor;
}

void AddTextLine(QTextEdit *view, const QString &text, int textStyle, int paraStyle)
{
    QTextCursor cursor = endCursor(view, paraStyle);
    cursor.insertText(displayText(text), TextStyle(textStyle));
}

void AddPictureLine(QTextEdit *view, const QString &name, const QImage &picture, QSize shown, int paraStyle)
{
    if (auto *doc = qobject_cast<ChatDocument *>(view->document()))
        doc->Remember(name, picture, shown);
    else
        view->document()->addResource(QTextDocument::ImageResource, QUrl(pictureUrl(name)), picture);
    QTextCursor cursor = endCursor(view, paraStyle);
    QTextImageFormat image;
    image.setName(pictureUrl(name));
    image.setWidth(shown.width());
    image.setHeight(shown.height());
    cursor.insertImage(image);
}

QString HeaderText(const QString &corpShortName, const QString &senderName, const QDateTime &when)
{
    return corpShortName + u'(' + senderName + u")： "_s + when.toString(u"yyyy-M-d H:mm:ss"_s);
}

bool AddMessageToView(QTextEdit *view, const TMsgData &message, const QString &ownCorpShortName)
{
    if (message.Content.isEmpty() && message.PicID.isEmpty() && message.FileID.isEmpty())
        return false;
    const bool own = message.CorpShortName.compare(ownCorpShortName, Qt::CaseInsensitive) == 0;
    AddTextLine(view, HeaderText(message.CorpShortName, message.SenderName, message.Credate),
                own ? TextSendTitle : TextRecvTitle, own ? ParaSendTitle : ParaRecvTitle);
    const QString content = message.Content.trimmed();
    if (!content.isEmpty())
        AddTextLine(view, content, TextSendContent, own ? ParaSendContent : ParaRecvContent);
    if (!message.PicID.isEmpty()) {
        // A view that reads its pictures when painted needs only the cached picture's size now;
        // decoding every picture of a long conversation while it is appended would be slow.
        auto *lazy = qobject_cast<ChatDocument *>(view->document());
        QString path;
        if (lazy && qvPublic::CacheFilePath(message.PicID, path)) {
            QImageReader reader(path);
            const QSize size = reader.size();
            if (size.isValid()) {
                if (size.width() > 0 && size.height() > 0)
                    AddPictureLine(view, message.PicID, QImage(), ShownSize(size, MaxPictureWidth),
                                   own ? ParaSendContent : ParaRecvContent);
                return true;
            }
        }
        QImage picture;
        const bool loaded = LoadChatPicture(message.PicID, picture);
        if (loaded && picture.width() > 0 && picture.height() > 0) {
            AddPictureLine(view, message.PicID, picture, ShownSize(picture.size(), MaxPictureWidth),
                           own ? ParaSendContent : ParaRecvContent);
        } else {
            // The sender's line is never left with nothing under it: the user sees that a picture
            // came and could not be shown.
            AddTextLine(view, loaded ? u"【图片格式错误】"_s : QString::fromUtf16(PictureNotLoadedText),
                        own ? TextSendContent : TextRecvTitle, own ? ParaSendContent : ParaRecvContent);
        }
    }
    return true;
}

void ScaleGraphicToBitmap(const QImage &graphic, QImage &bitmap, quint32 colour)
{
    if (graphic.isNull())
        return;
    bitmap = QImage(graphic.size(),
                    graphic.hasAlphaChannel() && colour == 0x1FFFFFFF ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (graphic.hasAlphaChannel() && colour == 0x1FFFFFFF)
        bitmap.fill(Qt::transparent);
    else
        bitmap.fill(graphic.hasAlphaChannel() ? qvColor(colour) : QColor(Qt::white));
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, graphic);
}

bool AddBitmapToEditor(QTextEdit *editor, const QImage &bitmap)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    bitmap.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG");
    QImage picture;
    picture.loadFromData(jpeg, "JPG");
    if (picture.isNull())
        return false;
    const QString name = u"edit-"_s + Messaging::NewGuidText();
    editor->document()->addResource(QTextDocument::ImageResource, QUrl(pictureUrl(name)), picture);
    QTextImageFormat image;
    image.setName(pictureUrl(name));
    const QSize shown = ShownSize(picture.size(), MaxPictureWidth);
    image.setWidth(shown.width());
    image.setHeight(shown.height());
    editor->textCursor().insertImage(image);
    return true;
}

} // namespace qvChatBase

ChatDocument::ChatDocument(QObject *parent)
    : QTextDocument(parent)
{
    // About 16 MiB of decoded pictures (cost in kilobytes).
    m_pictures.setMaxCost(16 * 1024);
}

void ChatDocument::Remember(const QString &name, const QImage &picture, QSize shown)
{
    if (shown.isValid()) {
        QSize &largest = m_shown[name];
        largest = largest.expandedTo(shown);
        // A picture shown larger than the copy kept is read again from the picture cache.
        if (const QImage *kept = m_pictures.object(name); kept && kept->width() < largest.width())
            m_pictures.remove(name);
    }
    if (picture.isNull())
        return;
    QSize size = m_shown.value(name, qvChatBase::ShownSize(picture.size(), qvChatBase::MaxPictureWidth));
    if (size.width() >= picture.width() || size.height() >= picture.height())
        size = picture.size();
    const QImage small =
        size == picture.size() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictures.insert(name, new QImage(small), std::max<qsizetype>(1, small.sizeInBytes() / 1024));
}

QVariant ChatDocument::loadResource(int type, const QUrl &name)
{
    const QString url = name.toString();
    if (type != QTextDocument::ImageResource || !url.startsWith(u"pic:"_s))
        return QTextDocument::loadResource(type, name);
    const QString key = url.mid(4);
    if (QImage *picture = m_pictures.object(key))
        return *picture;
    QImage picture;
    QString path;
    if (qvPublic::CacheFilePath(key, path) && picture.load(path)) {
        Remember(key, picture);
        if (QImage *kept = m_pictures.object(key))
            return *kept;
    }
    // Remote addresses are never fetched.
    return QVariant();
}
