/*
 * Shows one picture in a frameless tool dialog reached through a guarded static pointer, so a new
 * request reuses the open viewer until closing it deletes it. ShowPic sizes the window from the
 * picture and the screen's work area with the PictureViewerRules helpers. It then puts the picture
 * as a pixmap item into the graphics view's scene and picks actual size, fit-to-view or the
 * current zoom. SaveClick writes the kept RGB32 copy through a save file. The event filter turns
 * clicks on the view into zoom steps and lets the title and bottom panels drag the window.
 */
#include "TfrmQvShowPIC.h"

#include "Tchartpanel.h"
#include "Trztabsheet.h"
#include "qvChatBase.h"

#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/WindowShadow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// QPointer clears itself when the viewer is deleted on close, so Instance makes a fresh one next
// time.
QPointer<TfrmQvShowPIC> TfrmQvShowPIC::FInstance;

namespace PictureViewerRules {

// Worked: on a 1920×1040 work area, a 2000×500 picture is wider than 1536 (80%), so the width is
// 1536. Its height of 500 is under 832, so the height is 500+26+30 = 556. The minimums then lift
// any side below 500×360.
QSize ViewerSize(QSize picture, QRect workArea)
{
    int width =
        picture.width() > 0.8 * workArea.width() ? int(std::lround(0.8 * workArea.width())) : picture.width() + 30;
    int height = picture.height() > 0.8 * workArea.height() ? int(std::lround(0.8 * workArea.height()))
                                                            : picture.height() + TitleHeight + 30;
    width = std::max(width, MinWidth);
    height = std::max(height, MinHeight);
    return {width, height};
}

// Actual size only when the whole picture fits, and Fit only when it overflows both ways. A
// picture overflowing one side alone keeps the view's present transform.
Zoom ZoomFor(QSize picture, QSize view)
{
    if (view.height() >= picture.height() && view.width() >= picture.width())
        return Zoom::Actual;
    if (view.height() < picture.height() && view.width() < picture.width())
        return Zoom::Fit;
    return Zoom::Unchanged;
}

QString SaveName(const QString &FN, const QDateTime &now)
{
    // Backslashes become slashes so QFileInfo finds the last part of a Windows-style path. A blank
    // FN, or one ending in a separator (empty file name), falls to the twelve-digit time name with
    // ".jpg".
    if (!FN.trimmed().isEmpty()) {
        const QString name = QFileInfo(QString(FN).replace(u'\\', u'/')).fileName();
        if (!name.isEmpty())
            return name;
    }
    return now.toString(u"yyMMddHHmmss"_s) + u".jpg"_s;
}

} // namespace PictureViewerRules

TfrmQvShowPIC::TfrmQvShowPIC(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmQvShowPIC"_s);
    setWindowTitle(u"图片显示"_s);
    // WA_DeleteOnClose makes closing destroy the viewer, which also empties FInstance.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(598, 458);
    setStyleSheet(u"TfrmQvShowPIC { border: 1px solid #5B9BD5; }"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    Titlepanel = new QWidget(this);
    Titlepanel->setObjectName(u"viewerTitle"_s);
    Titlepanel->setFixedHeight(PictureViewerRules::TitleHeight);
    Titlepanel->setAttribute(Qt::WA_StyledBackground);
    Titlepanel->setStyleSheet(
        u"#viewerTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E9F3FC, stop:1 #7CAFE9); }"_s);
    lblTitle = new QLabel(u"  图片预览"_s, Titlepanel);
    lblTitle->move(0, 5);
    lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnClose = new QPushButton(u"×"_s, Titlepanel);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setFixedSize(24, 22);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(Titlepanel);

    imgEnhance = new QGraphicsView(this);
    imgEnhance->setObjectName(u"imgEnhance"_s);
    // The scene is parented to the view and goes with it.
    imgEnhance->setScene(new QGraphicsScene(imgEnhance));
    imgEnhance->setBackgroundBrush(QColor(0xFF, 0xFB, 0xF0));
    imgEnhance->setToolTip(u"鼠标左键放大，右键缩小"_s);
    imgEnhance->setRenderHint(QPainter::SmoothPixmapTransform);
    imgEnhance->setDragMode(QGraphicsView::ScrollHandDrag);
    // Mouse presses on a graphics view arrive at its viewport, so the filter sits there and not on
    // the view.
    imgEnhance->viewport()->installEventFilter(this);
    layout->addWidget(imgEnhance, 1);

    Bottompanel = new QWidget(this);
    Bottompanel->setFixedHeight(36);
    auto *bottom = new QHBoxLayout(Bottompanel);
    bottom->addStretch(1);
    btnSave = new QPushButton(u"保存图片到本地"_s, Bottompanel);
    btnSave->setObjectName(u"btnSave"_s);
    connect(btnSave, &QPushButton::clicked, this, &TfrmQvShowPIC::SaveClick);
    bottom->addWidget(btnSave);
    layout->addWidget(Bottompanel);
    // Both panels are filtered so that dragging either of them moves the frameless window.
    Titlepanel->installEventFilter(this);
    Bottompanel->installEventFilter(this);

    // The drop shadow, where the desktop can show one: it paints the frame and background then.
    FShadow = WindowShadow::install(this, QColor(0x5B, 0x9B, 0xD5), palette().window());
    // With a shadow, the style-sheet border is dropped and the window grows by the margin on each
    // side, with the layout insetting the content by the same amount. ShowPic adds 2*FShadow for
    // the same reason.
    if (FShadow > 0) {
        setStyleSheet(QString());
        resize(598 + 2 * FShadow, 458 + 2 * FShadow);
        layout->setContentsMargins(1 + FShadow, 1 + FShadow, 1 + FShadow, 1 + FShadow);
    }
}

// The owner only matters when a viewer is made; while one exists, later calls keep its first
// owner.
TfrmQvShowPIC *TfrmQvShowPIC::Instance(QWidget *owner)
{
    if (!FInstance)
        FInstance = new TfrmQvShowPIC(owner);
    return FInstance;
}

// A failed or null load of the full picture falls back to the shown copy. No file name is passed,
// so saving offers the time name.
void TfrmQvShowPIC::ShowFromView(TMessageEditor *view, const QImage &shown)
{
    QImage picture;
    if (!qvChatBase::LoadChatPicture(view->Lastpicturename(), picture) || picture.isNull())
        picture = shown;
    Instance(view->window())->ShowPic(picture, QString());
}

// m11 is the horizontal scale. The zoom clicks and fitInView with KeepAspectRatio scale both axes
// alike, so it stands for the zoom.
double TfrmQvShowPIC::Zoomfactor() const
{
    return imgEnhance->transform().m11();
}

// Always returns 0. A null picture leaves the viewer as it was.
int TfrmQvShowPIC::ShowPic(const QImage &DisplayPic, const QString &FN)
{
    if (DisplayPic.isNull())
        return 0;
    // Uses the parent's screen, else the primary one, else a fixed 1024×768 area.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = PictureViewerRules::ViewerSize(DisplayPic.size(), work);
    resize(size + QSize(2 * FShadow, 2 * FShadow));
    // size excludes the shadow, and the title panel is size.width()-2 wide inside the margins, so
    // the button lands near its right end.
    btnClose->move(size.width() - btnClose->width() - 3, 1);
    FSaveFileName = PictureViewerRules::SaveName(FN, QDateTime::currentDateTime());
    // The RGB32 copy is both what is saved and what the scene's pixmap is made from.
    FPicture = DisplayPic.convertToFormat(QImage::Format_RGB32);
    // clear deletes the previous pixmap item, so FItem is replaced at once.
    imgEnhance->scene()->clear();
    FItem = imgEnhance->scene()->addPixmap(QPixmap::fromImage(FPicture));
    FItem->setTransformationMode(Qt::SmoothTransformation);
    // The scene rect is pinned to the item so the scrollable area is the picture alone.
    imgEnhance->scene()->setSceneRect(FItem->boundingRect());
    // The view's size once the viewer has its new size.
    const QSize view(size.width() - 2, size.height() - 2 - PictureViewerRules::TitleHeight - Bottompanel->height());
    switch (PictureViewerRules::ZoomFor(FPicture.size(), view)) {
    case PictureViewerRules::Zoom::Actual:
        imgEnhance->resetTransform();
        break;
    case PictureViewerRules::Zoom::Fit:
        // fitInView scales to the view's current size, so the view is given the expected size
        // before the call.
        imgEnhance->resize(view);
        imgEnhance->fitInView(FItem, Qt::KeepAspectRatio);
        break;
    case PictureViewerRules::Zoom::Unchanged:
        break;
    }
    // Centred on the work area only when first shown; an open viewer keeps its place.
    if (!isVisible())
        move(work.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    return 0;
}

void TfrmQvShowPIC::SaveClick()
{
    if (FPicture.isNull())
        return;
    // The dialog's filter offers only the extension of the offered name.
    const QString extension = u'.' + QFileInfo(FSaveFileName).suffix();
    QString path = FileDialogs::saveFile(this, QString(), FSaveFileName, u"图片格式 (*"_s + extension + u')');
    if (path.isEmpty())
        return;
    // A path typed without a suffix gets the offered extension, and the image format is then read
    // from the final suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // QSaveFile only replaces the target on commit, so a failed write leaves an existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !FPicture.save(&file, format.constData()) || !file.commit())
        MessageBoxes::showError(u"图片保存失败。"_s);
}

bool TfrmQvShowPIC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgEnhance->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // A left click without Ctrl zooms in by 1.25 while the result stays within MaxZoom. From
        // 1.0, twelve clicks reach about 14.55 and a thirteenth (18.19) is refused. Returning
        // false passes the press on so hand-drag scrolling still starts.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier) == 0) {
            if (Zoomfactor() * 1.25 <= PictureViewerRules::MaxZoom)
                imgEnhance->scale(1.25, 1.25);
            return false;
        }
        // A right click zooms out by 0.8, down to twelve steps from 1.0 (about 0.069). It is
        // consumed, so the view never acts on it.
        if (e->button() == Qt::RightButton) {
            if (Zoomfactor() * 0.8 >= PictureViewerRules::MinZoom)
                imgEnhance->scale(0.8, 0.8);
            return true;
        }
    }
    if (watched == Titlepanel || watched == Bottompanel)
        m_drag.follow(this, event);
    return QDialog::eventFilter(watched, event);
}
