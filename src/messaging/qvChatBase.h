#pragma once
// Rendering of chat messages into the message views, and the picture helpers they share.

#include "MessagingRecords.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace qvChatBase {

// Style indices of the message text style: paragraph styles 2 to 5, text styles 6 to 8.
enum Style {
    ParaSendTitle = 2,
    ParaRecvTitle = 3,
    ParaSendContent = 4,
    ParaRecvContent = 5,
    TextSendTitle = 6,
    TextRecvTitle = 7,
    TextSendContent = 8
};
// The property under which a format keeps its style index (tests read it back).
inline constexpr int StyleProperty = QTextFormat::UserProperty + 1;
QTextCharFormat TextStyle(int index);
QTextBlockFormat ParaStyle(int index);

// Widest a received or composed picture is shown.
inline constexpr int MaxPictureWidth = 230;
// Shown in place of a message's picture that could be neither found nor downloaded.
inline constexpr char16_t PictureNotLoadedText[] = u"【图片无法加载】";

// Downloads a file by key (the gateway's download by default); tests replace it.
using Downloader = std::function<bool(const QString &fileGuid, RemoteValue &reply)>;
void SetDownloader(Downloader downloader);

// The picture of a file key: from the local cache, or downloaded once and cached. Only a GUID
// key is looked up; anything else is "no picture" and nothing is requested.
bool LoadChatPicture(const QString &fileKey, QImage &picture);

// Appends one line in the given styles; text goes in as plain text, never as markup, and the
// server's U+000B line breaks show as line breaks.
// The longest run of characters the views show without a place to break the line, and the
// invisible mark that gives one (U+200B, zero-width space).
constexpr int LongestUnbrokenRun = 64;
constexpr QChar BreakPoint = QChar(0x200B);
// The text with a break point after every LongestUnbrokenRun characters of a run that has none
// (no space, no ideograph): what a view lays out; and the text without them: what a copy takes.
QString WithBreakPoints(const QString &text);
QString WithoutBreakPoints(QString text);
void AddTextLine(QTextEdit *view, const QString &text, int textStyle, int paraStyle);
// Appends a picture block shown at the given size.
void AddPictureLine(QTextEdit *view, const QString &name, const QImage &picture, QSize shown, int paraStyle);
// The header line of a message: company short name, sender and time.
QString HeaderText(const QString &corpShortName, const QString &senderName, const QDateTime &when);

// Adds a received message to a view; false (nothing added) for an empty message.
bool AddMessageToView(QTextEdit *view, const TMsgData &message, const QString &ownCorpShortName);

// Copies a picture onto a bitmap of its own size (no scaling); a transparent picture keeps its
// transparency unless a fill colour is given (0x1FFFFFFF: none).
void ScaleGraphicToBitmap(const QImage &graphic, QImage &bitmap, quint32 colour = 0x1FFFFFFF);
// Inserts a picture into the editor, shown at most 230 pixels wide.
bool AddBitmapToEditor(QTextEdit *editor, const QImage &bitmap);
// Writes the picture of a message view to a file: the bytes as received when the picture cache
// holds them (its pixels and format unchanged), else the shown picture as JPEG.
bool SavePictureFile(const QString &fileKey, const QImage &shown, const QString &path);
// The display size of a picture no wider than maxWidth.
QSize ShownSize(QSize size, int maxWidth);

} // namespace qvChatBase

// The document of a message view: pictures are read from the picture cache when painted and kept,
// at the size they are shown, in a small cache of their own, so that thousands of pictures do not
// stay decoded. The picture itself stays as received in the picture cache.
class ChatDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit ChatDocument(QObject *parent = nullptr);
    // Keeps a picture for painting, scaled down to the largest size it is shown at.
    void Remember(const QString &name, const QImage &picture, QSize shown = QSize());
    int Decodedcount() const { return int(m_pictures.count()); }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QCache<QString, QImage> m_pictures;
    QHash<QString, QSize> m_shown; // the size each picture is shown at
};
