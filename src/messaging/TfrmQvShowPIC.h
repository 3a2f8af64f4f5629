#pragma once
// The picture viewer of the messaging client: one chat picture enlarged, zoomed with the mouse,
// saved to a file. At most one exists at a time; its close button destroys it.

#include "FramelessDrag.h"
#include <QDialog>
#include <QImage>
#include <QPointer>

class QGraphicsPixmapItem;
class QGraphicsView;
class QPushButton;
class QLabel;
class TMessageEditor;

namespace PictureViewerRules {

enum class Zoom { Actual, Fit, Unchanged };
inline constexpr int TitleHeight = 26;
inline constexpr int MinWidth = 500;
inline constexpr int MinHeight = 360;
// The clicks zoom within these bounds.
inline constexpr double MaxZoom = 16.0;
inline constexpr double MinZoom = 1.0 / 16;

// The viewer's size for a picture on a work area.
QSize ViewerSize(QSize picture, QRect workArea);
// How the picture is zoomed in a view of the given size.
Zoom ZoomFor(QSize picture, QSize view);
// The name offered when saving: the file name part of FN, or the time "yyMMddHHmmss.jpg".
QString SaveName(const QString &FN, const QDateTime &now);

} // namespace PictureViewerRules

class TfrmQvShowPIC : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQvShowPIC(QWidget *parent = nullptr);

    // The one viewer, made with the given owner when there is none.
    static TfrmQvShowPIC *Instance(QWidget *owner);
    static TfrmQvShowPIC *Current() { return FInstance.data(); }
    // Shows the picture double-clicked in a message view: the full picture of its file key when
    // it can be had (the view holds a display-sized copy), else the copy.
    static void ShowFromView(TMessageEditor *view, const QImage &shown);

    int ShowPic(const QImage &DisplayPic, const QString &FN);
    void SaveClick();
    double Zoomfactor() const;
    QSize Picturesize() const { return FPicture.size(); }

    QWidget *Titlepanel = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *btnClose = nullptr;
    QGraphicsView *imgEnhance = nullptr;
    QWidget *Bottompanel = nullptr;
    QPushButton *btnSave = nullptr;
    QString FSaveFileName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QPointer<TfrmQvShowPIC> FInstance;
    QGraphicsPixmapItem *FItem = nullptr;
    QImage FPicture;
    FramelessDrag m_drag;
    int FShadow = 0; // the drop shadow's margin around the frame, 0 without one
};
