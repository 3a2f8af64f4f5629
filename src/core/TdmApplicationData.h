#pragma once
// Shared images and text styles of the program; created first at start, with no start-up work.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// Same-sized images addressed by index, as toolbars and buttons take them.
class ImageList
{
public:
    ImageList() = default;
    explicit ImageList(QSize size)
        : m_size(size)
    {
    }

    QSize size() const { return m_size; }
    int count() const { return int(m_images.size()); }
    // Added images of another size are scaled to the list's size.
    void add(const QImage &image);
    // A null image or icon for an index out of range.
    QImage image(int index) const;
    QIcon icon(int index) const;

private:
    QSize m_size;
    QList<QImage> m_images;
};

// Named character and paragraph styles, looked up by name (exact) or by index.
class TextStyleSheet
{
public:
    struct TextStyle
    {
        QString name;
        QTextCharFormat format;
    };
    struct ParagraphStyle
    {
        QString name;
        QTextBlockFormat format;
        bool protectedText = false; // the user cannot change or delete such a paragraph
    };

    QList<TextStyle> TextStyles;
    QList<ParagraphStyle> ParaStyles;

    // -1 when there is no such style.
    int textStyleIndex(const QString &name) const;
    int paraStyleIndex(const QString &name) const;
    // The default format when there is no such style.
    QTextCharFormat textStyle(const QString &name) const;
    QTextBlockFormat paraStyle(const QString &name) const;
    bool isProtected(const QString &paraStyleName) const;
};

class TdmApplicationData : public QObject
{
    Q_OBJECT
public:
    explicit TdmApplicationData(QObject *parent = nullptr);

    // Indexes of cxmglstToolbar, cxmglstSmall and cxmglstBig (the same images in three sizes).
    enum ToolbarImage {
        imgAdd,
        imgEdit,
        imgDelete,
        imgSave,
        imgCancel,
        imgRefresh,
        imgClose,
        imgSearch,
        imgPrint,
        imgExport,
        imgFirst,
        imgPrior,
        imgNext,
        imgLast,
        imgOk,
        imgUpload,
        imgDownload,
        imgPicture,
        imgUser,
        imgLock,
        imgUnlock,
        imgHelp,
        ToolbarImageCount
    };
    // Indexes of cxmglst1 and cxmglst3 (the log-in dialog's images in two sizes).
    enum LoginImage {
        imgCompany,
        imgLoginUser,
        imgPassword,
        imgLogin,
        imgExit,
        imgRegister,
        imgLoginHelp,
        LoginImageCount
    };
    // Indexes of cxmglst2 (marks in lists and bands).
    enum MarkImage { imgTick, imgCross, imgDisc, imgWarning, imgInfo, imgExpand, imgCollapse, MarkImageCount };

    // Each list is drawn when it is first asked for: the log-in window shows without them.
    const ImageList &cxmglstToolbar() const { return imageList(ListToolbar); } // 22 toolbar images, 24 x 24
    const ImageList &cxmglstBig() const { return imageList(ListBig); }         // the toolbar images, 32 x 32
    const ImageList &cxmglstSmall() const { return imageList(ListSmall); }     // the toolbar images, 16 x 16
    const ImageList &cxmglst1() const { return imageList(ListLogin24); }       // log-in dialog images, 24 x 24
    const ImageList &cxmglst2() const { return imageList(ListMarks); }         // marks, 16 x 16
    const ImageList &cxmglst3() const { return imageList(ListLogin48); }       // log-in dialog images, 48 x 48

    // Text and paragraph styles of the chat message views.
    TextStyleSheet rvstylMessage;

    // Words that stop a message from being sent, and words masked in shown messages (one per line;
    // nothing fills them yet).
    QStringList MsgFlt;
    QStringList MsgRpl;

    // The first word of MsgFlt that occurs in Content, or empty.
    QString SendMsgFilter(const QString &Content) const;
    // Content with every occurrence (without regard to case) of each word of MsgRpl masked.
    QString ReplaceContent(const QString &Content) const;
    // "_" after every character: "abc" gives "a_b_c_".
    static QString MaskWord(const QString &Word);

private:
    enum ListId { ListToolbar, ListBig, ListSmall, ListLogin24, ListMarks, ListLogin48, ListCount };
    const ImageList &imageList(ListId id) const;
    void CreateMessageStyles();

    mutable ImageList m_imageLists[ListCount]; // of no size until drawn
};

extern TdmApplicationData *dmApplicationData;
