/*
 * A four-page upload dialog on a QStackedWidget. On the first page the user chooses a file and may
 * crop it with a rubber band in PictureCropView. On the second, rectangle, ellipse and text marks
 * are drawn over the crop in PictureMarkView, and a name and remark are entered. m_marks holds the
 * marks, and every add or change is a QUndoStack command that rebuilds the view from that list, so
 * scene items are always rebuilt from the list and never read as the truth. Upload renders the
 * marks into the picture, uploads a large copy and a thumbnail as temporary JPEG files, then
 * attaches both file ids to the document and shows the success or failure page.
 */
#include "TFrmLoadImage.h"

#include "PictureMarkItems.h"

#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ServerText.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRubberBand>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;
using PictureRules::PictureMark;

namespace {

// Pictures larger than this are not taken: decoding them would hold the program for long.
constexpr qint64 MaxPicturePixels = qint64(12000) * 12000;

// Asks for the text of a text mark.
QString askMarkText(QWidget *parent)
{
    // The dialog lives on the stack and is modal, so its text is read before it is destroyed.
    QDialog dialog(parent);
    dialog.setObjectName(u"markTextDialog"_s);
    dialog.setWindowTitle(u"文字"_s);
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(u"markTextEdit"_s);
    // A text mark holds at most 100 characters.
    edit->setMaxLength(100);
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel returns an empty string. So does confirming only spaces, after trimming, and the
    // caller treats both as "no mark".
    if (ModalDialogs::exec(dialog) != QDialog::Accepted)
        return {};
    return edit->text().trimmed();
}

} // namespace

// The chosen picture with a rubber band for the crop; the selection is kept in picture pixels.
class PictureCropView : public QGraphicsView
{
public:
    explicit PictureCropView(QWidget *parent)
        : QGraphicsView(parent)
    {
        setScene(new QGraphicsScene(this));
        // As a child of the viewport, the band is placed in viewport coordinates. Selections are
        // mapped between the scene and those coordinates.
        m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        setAlignment(Qt::AlignCenter);
    }
    void setPicture(const QImage &picture)
    {
        scene()->clear();
        // A new picture drops any earlier selection and hides the band.
        m_selection = {};
        m_band->hide();
        m_size = picture.size();
        scene()->addPixmap(QPixmap::fromImage(picture));
        // The pixmap sits at the origin and the scene rect equals the picture, so scene
        // coordinates are picture pixels.
        scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
        fit();
    }
    void setSelection(const QRect &rect)
    {
        // The rectangle is normalized and then clipped to the picture: (-10,-10) with size 50×50
        // on a 100×100 picture becomes (0,0) with size 40×40. An empty result hides the band.
        m_selection = rect.normalized().intersected(QRect(QPoint(0, 0), m_size));
        if (m_selection.isEmpty()) {
            m_band->hide();
            return;
        }
        m_band->setGeometry(mapFromScene(QRectF(m_selection)).boundingRect());
        m_band->show();
    }
    QRect selection() const { return m_selection; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QGraphicsView::resizeEvent(event);
        fit();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Before a picture is chosen, a press starts no selection.
        if (m_size.isEmpty())
            return;
        m_origin = event->position().toPoint();
        m_dragging = true;
        // The band starts with zero size at the press point and grows with mouseMoveEvent.
        m_band->setGeometry(QRect(m_origin, QSize()));
        m_band->show();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging)
            m_band->setGeometry(QRect(m_origin, event->position().toPoint()).normalized());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        const QRect onScreen = QRect(m_origin, event->position().toPoint()).normalized();
        // The dragged screen rectangle is mapped into picture pixels and rounded outward to whole
        // pixels. setSelection then clips it to the picture.
        setSelection(mapToScene(onScreen).boundingRect().toAlignedRect());
    }

private:
    void fit()
    {
        // Each resize rescales the whole picture into the view. The band is then redrawn over the
        // same picture pixels at the new zoom.
        if (!m_size.isEmpty())
            fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
        if (!m_selection.isEmpty())
            m_band->setGeometry(mapFromScene(QRectF(m_selection)).boundingRect());
    }

    QRubberBand *m_band = nullptr;
    QRect m_selection;
    QSize m_size;
    QPoint m_origin;
    bool m_dragging = false;
};

// The cropped picture, fitted into the view and centred, with the marks on top (in picture pixels);
// an armed tool draws a new mark.
class PictureMarkView : public QGraphicsView
{
public:
    // The view reads the owner's armed tool, pen colour and mark list directly, and reports each
    // new or changed mark back through AddMark and ChangeMark.
    PictureMarkView(TFrmLoadImage *owner, QWidget *parent)
        : QGraphicsView(parent)
        , m_owner(owner)
    {
        setScene(new QGraphicsScene(this));
        setAlignment(Qt::AlignCenter);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void show(const QImage &picture, const QList<PictureMark> &marks)
    {
        scene()->clear();
        // scene()->clear() deletes the preview rectangle too, so the pointer must not outlive it.
        m_preview = nullptr;
        scene()->addPixmap(QPixmap::fromImage(picture));
        scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
        for (qsizetype i = 0; i < marks.size(); ++i)
            scene()->addItem(PictureMarkItems::NewItem(marks[i], int(i)));
        fit();
        // Also once the page is in front and the view has its final size.
        QMetaObject::invokeMethod(
            this, [this] { fit(); }, Qt::QueuedConnection);
    }
    void select(int index)
    {
        // Exactly the items whose index equals the argument end up selected. An index of -1
        // deselects all marks.
        for (QGraphicsItem *item : scene()->items())
            item->setSelected(PictureMarkItems::IndexOf(item) == index);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QGraphicsView::resizeEvent(event);
        fit();
    }
    void showEvent(QShowEvent *event) override
    {
        QGraphicsView::showEvent(event);
        fit();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A negative m_armed means no tool is pressed, and the press selects, moves or resizes
        // marks.
        const int kind = m_owner->m_armed;
        if (kind < 0) {
            pressOnMarks(event);
            return;
        }
        m_origin = mapToScene(event->position().toPoint());
        // A text mark is placed at the click with a 1×1 box. An empty answer disarms the text tool
        // without adding anything.
        if (kind == PictureMark::Text) {
            PictureMark mark;
            mark.kind = PictureMark::Text;
            mark.color = m_owner->m_penColor;
            mark.rect = QRectF(m_origin, QSizeF(1, 1));
            mark.text = askMarkText(this);
            if (!mark.text.isEmpty())
                m_owner->AddMark(mark);
            else
                m_owner->ArmTool(PictureMark::Text, false);
            return;
        }
        // A rectangle or ellipse is first drawn as a dashed preview from the press point.
        m_preview = scene()->addRect(QRectF(m_origin, QSizeF()), QPen(Qt::white, 1, Qt::DashLine));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_preview) {
            // While a preview exists, it stretches from the press point to the cursor.
            m_preview->setRect(QRectF(m_origin, mapToScene(event->position().toPoint())).normalized());
            return;
        }
        // An armed tool with no preview under way ignores movement, so marks cannot be dragged
        // while a tool is pressed.
        if (m_owner->m_armed >= 0)
            return;
        const QPointF at = mapToScene(event->position().toPoint());
        if (m_resizing) {
            // The resize offset is measured from the press point against the frame saved then, so
            // repeated moves do not add up.
            PictureMarkItems::SetFrame(m_resizing, PictureMarkItems::Resized(m_frame, m_edges, at - m_origin));
            return;
        }
        QGraphicsView::mouseMoveEvent(event);
        // The edge cursor updates only while hovering. During a drag the cursor chosen at the
        // press stays.
        if (event->buttons() == Qt::NoButton)
            viewport()->setCursor(cursorFor(edgesUnder(at)));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release with no preview and no armed tool ends a move or resize of marks. An armed
        // tool without a preview, after a text mark, does nothing.
        if (!m_preview && m_owner->m_armed < 0) {
            releaseOnMarks(event);
            return;
        }
        if (!m_preview)
            return;
        // The preview is removed before AddMark, whose redraw rebuilds the scene anyway.
        delete m_preview;
        m_preview = nullptr;
        const QRectF rect = QRectF(m_origin, mapToScene(event->position().toPoint())).normalized();
        // A drag under 3 picture pixels in either direction adds nothing, and the tool stays
        // armed.
        if (rect.width() < 3 || rect.height() < 3)
            return;
        PictureMark mark;
        mark.kind = PictureMark::Kind(m_owner->m_armed);
        mark.color = m_owner->m_penColor;
        mark.rect = rect;
        m_owner->AddMark(mark);
    }

private:
    void fit()
    {
        if (!sceneRect().isEmpty())
            fitInView(sceneRect(), Qt::KeepAspectRatio);
    }
    // An edge of the selected mark under a point: a few screen pixels, whatever the zoom.
    std::pair<QGraphicsItem *, Qt::Edges> edgesUnder(const QPointF &at) const
    {
        // Five screen pixels converted to scene units: at a zoom of 0.25 the tolerance is 20
        // picture pixels. The floor of 0.01 keeps a near-zero scale from blowing up the division.
        const qreal tolerance = 5 / qMax(0.01, transform().m11());
        for (QGraphicsItem *item : scene()->selectedItems()) {
            if (const Qt::Edges edges = PictureMarkItems::EdgesAt(item, at, tolerance))
                return {item, edges};
        }
        return {nullptr, {}};
    }
    static Qt::CursorShape cursorFor(const std::pair<QGraphicsItem *, Qt::Edges> &under)
    {
        const Qt::Edges e = under.second;
        // Two edges on the same diagonal give the matching diagonal cursor, one side edge gives
        // the horizontal cursor, a top or bottom edge gives the vertical one, and no edge gives
        // the arrow.
        if ((e & Qt::LeftEdge && e & Qt::TopEdge) || (e & Qt::RightEdge && e & Qt::BottomEdge))
            return Qt::SizeFDiagCursor;
        if ((e & Qt::RightEdge && e & Qt::TopEdge) || (e & Qt::LeftEdge && e & Qt::BottomEdge))
            return Qt::SizeBDiagCursor;
        if (e & (Qt::LeftEdge | Qt::RightEdge))
            return Qt::SizeHorCursor;
        return e ? Qt::SizeVerCursor : Qt::ArrowCursor;
    }
    // Without an armed tool a press takes an edge of the selected mark (resizing it) or selects and
    // moves marks as the scene does.
    void pressOnMarks(QMouseEvent *event)
    {
        const QPointF at = mapToScene(event->position().toPoint());
        const auto [item, edges] = edgesUnder(at);
        // A left press on an edge of a selected mark starts a resize and is not passed on, so the
        // scene neither moves nor deselects that mark.
        if (item && event->button() == Qt::LeftButton) {
            m_resizing = item;
            m_edges = edges;
            m_frame = PictureMarkItems::FrameOf(item);
            m_origin = at;
            return;
        }
        QGraphicsView::mousePressEvent(event);
        m_moved.clear();
        // Positions are recorded after the scene has handled the press, so a mark that the press
        // itself selected is included too.
        for (QGraphicsItem *selected : scene()->selectedItems())
            m_moved.append({selected, selected->pos()});
    }
    // A mark moved or resized is written back to the list, as one undoable step each.
    void releaseOnMarks(QMouseEvent *event)
    {
        QList<std::pair<int, QGraphicsItem *>> changed;
        if (m_resizing) {
            // A resize that ends with the same frame records no change and so pushes no undo step.
            if (PictureMarkItems::FrameOf(m_resizing) != m_frame)
                changed.append({PictureMarkItems::IndexOf(m_resizing), m_resizing});
            m_resizing = nullptr;
        } else {
            QGraphicsView::mouseReleaseEvent(event);
            for (const auto &[item, was] : std::as_const(m_moved))
                if (scene()->items().contains(item) && item->pos() != was)
                    changed.append({PictureMarkItems::IndexOf(item), item});
        }
        m_moved.clear();
        QList<std::pair<int, PictureMark>> marks;
        for (const auto &[index, item] : std::as_const(changed))
            if (index >= 0 && index < m_owner->m_marks.size())
                marks.append({index, PictureMarkItems::MarkOf(item, m_owner->m_marks.at(index))});
        // Each change shows the marks again: the items above are gone after the first.
        for (const auto &[index, mark] : std::as_const(marks))
            m_owner->ChangeMark(index, mark);
    }

    TFrmLoadImage *m_owner;
    QPointF m_origin;
    QGraphicsRectItem *m_preview = nullptr;
    QGraphicsItem *m_resizing = nullptr;
    Qt::Edges m_edges;
    QRectF m_frame;
    QList<std::pair<QGraphicsItem *, QPointF>> m_moved;
};

namespace {

// The colour gallery: the sixteen colours of the extended palette.
const std::array<QColor, 16> &galleryColours()
{
    // Sixteen colours are built once; their order sets both the swatch names and the grid
    // positions.
    static const std::array<QColor, 16> colours{
        QColor(Qt::black),    QColor(Qt::darkRed),     QColor(Qt::darkGreen), QColor(Qt::darkYellow),
        QColor(Qt::darkBlue), QColor(Qt::darkMagenta), QColor(Qt::darkCyan),  QColor(Qt::gray),
        QColor(Qt::darkGray), QColor(Qt::red),         QColor(Qt::green),     QColor(Qt::yellow),
        QColor(Qt::blue),     QColor(Qt::magenta),     QColor(Qt::cyan),      QColor(Qt::white)};
    return colours;
}

QString swatchName(int index)
{
    // The names colour0 to colour15 let Wire find the swatches again by name.
    return u"colour"_s + QString::number(index);
}

QPushButton *namedButton(const QString &caption, QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The page that tells how the upload went: its title, its text and room below for its buttons.
std::pair<QWidget *, QVBoxLayout *> outcomePage(QWidget *pages, const QString &name, const QString &title,
                                                const QString &text)
{
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    auto *pageLayout = new QVBoxLayout(page);
    auto *titleLabel = new QLabel(title, page);
    QFont font = titleLabel->font();
    // The application font may be sized in pixels, then its point size is -1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.6);
    else
        font.setPixelSize(qMax(12, font.pixelSize()) * 8 / 5);
    font.setBold(true);
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignCenter);
    auto *textLabel = new QLabel(text, page);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignCenter);
    pageLayout->addStretch(1);
    pageLayout->addWidget(titleLabel);
    pageLayout->addWidget(textLabel);
    pageLayout->addStretch(1);
    return {page, pageLayout};
}

} // namespace

TFrmLoadImage::TFrmLoadImage(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmLoadImage"_s);
    setWindowTitle(u"图片上传"_s);
    m_undo = new QUndoStack(this);
    auto *layout = new QVBoxLayout(this);
    pgcMain = new QStackedWidget(this);
    pgcMain->setObjectName(u"pgcMain"_s);
    layout->addWidget(pgcMain);
    // The order in which pages are added sets their stack index, which SetPage and CurrentPage
    // treat as the Page value, so this order matters.
    pgcMain->addWidget(BuildChoosePage());
    pgcMain->addWidget(BuildMarkPage());
    pgcMain->addWidget(BuildSuccessPage());
    pgcMain->addWidget(BuildFailurePage());
    // Wire looks buttons up by object name, so it must run after all four pages exist.
    Wire();

    SetPage(ChoosePage);
    resize(960, 620);
}

// Page 1: choose and crop.
QWidget *TFrmLoadImage::BuildChoosePage()
{
    auto *choose = new QWidget(pgcMain);
    choose->setObjectName(u"tsChoose"_s);
    auto *chooseLayout = new QVBoxLayout(choose);
    chooseLayout->addWidget(new QLabel(u"选择图片并裁剪"_s, choose));
    imgnvctSource = new PictureCropView(choose);
    imgnvctSource->setObjectName(u"imgnvctSource"_s);
    chooseLayout->addWidget(imgnvctSource, 1);
    auto *chooseBar = new QHBoxLayout;
    QPushButton *btnChoose = namedButton(u"选择图片"_s, choose, u"btnChoose"_s);
    auto *hint = new QLabel(u"*可先选择图片的区域进行裁剪"_s, choose);
    hint->setStyleSheet(u"color: red"_s);
    QPushButton *btnConfirm = namedButton(u"确定"_s, choose, u"btnConfirm"_s);
    QPushButton *btnCancel1 = namedButton(u"取消"_s, choose, u"btnCancel1"_s);
    chooseBar->addWidget(btnChoose);
    chooseBar->addWidget(hint);
    chooseBar->addStretch(1);
    chooseBar->addWidget(btnConfirm);
    chooseBar->addWidget(btnCancel1);
    chooseLayout->addLayout(chooseBar);
    return choose;
}

// Page 2: marks, name and remark.
QWidget *TFrmLoadImage::BuildMarkPage()
{
    auto *markPage = new QWidget(pgcMain);
    markPage->setObjectName(u"tsMark"_s);
    auto *markLayout = new QHBoxLayout(markPage);
    // The mark view gets this dialog, whose tool and mark state it reads and updates.
    imgnvctUser = new PictureMarkView(this, markPage);
    imgnvctUser->setObjectName(u"imgnvctUser"_s);
    markLayout->addWidget(imgnvctUser, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(u"图片处理"_s, markPage));
    side->addLayout(BuildMarkTools(markPage));
    side->addLayout(BuildColourGallery(markPage));
    auto *nameRow = new QHBoxLayout;
    auto *nameCaption = new QLabel(u"图片名称：<font color=red>*</font>"_s, markPage);
    edtName = new QLineEdit(markPage);
    edtName->setObjectName(u"edtName"_s);
    // Picture names are limited to 50 characters.
    edtName->setMaxLength(50);
    nameRow->addWidget(nameCaption);
    nameRow->addWidget(edtName);
    side->addLayout(nameRow);
    side->addWidget(new QLabel(u"图片备注："_s, markPage));
    mmoRemark = new QPlainTextEdit(markPage);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    side->addWidget(mmoRemark, 1);
    auto *markBar = new QHBoxLayout;
    btnUpload = namedButton(u"上传图片"_s, markPage, u"btnUpload"_s);
    QPushButton *btnCancel2 = namedButton(u"取消"_s, markPage, u"btnCancel2"_s);
    markBar->addWidget(btnUpload);
    markBar->addWidget(btnCancel2);
    side->addLayout(markBar);
    markLayout->addLayout(side);
    return markPage;
}

// The drawing tools and the undo button of the mark page.
QLayout *TFrmLoadImage::BuildMarkTools(QWidget *markPage)
{
    auto *tools = new QHBoxLayout;
    const auto toolButton = [markPage](const QString &name, const QString &text) {
        auto *button = new QToolButton(markPage);
        button->setObjectName(name);
        button->setText(text);
        // Checkable buttons show which tool is pressed. SyncToolButtons resets their state from
        // m_armed after every change.
        button->setCheckable(true);
        return button;
    };
    btnRect = toolButton(u"btnRect"_s, u"矩形"_s);
    btnEllipse = toolButton(u"btnEllipse"_s, u"椭圆"_s);
    btnText = toolButton(u"btnText"_s, u"文字"_s);
    btnUndo = namedButton(u"撤销"_s, markPage, u"btnUndo"_s);
    tools->addWidget(btnRect);
    tools->addWidget(btnEllipse);
    tools->addWidget(btnText);
    tools->addWidget(btnUndo);
    return tools;
}

QLayout *TFrmLoadImage::BuildColourGallery(QWidget *markPage)
{
    auto *gallery = new QGridLayout;
    int index = 0;
    for (const QColor &colour : galleryColours()) {
        auto *swatch = new QToolButton(markPage);
        swatch->setObjectName(swatchName(index));
        swatch->setFixedSize(22, 22);
        swatch->setStyleSheet(u"background-color: "_s + colour.name());
        // Eight swatches per row make a 2×8 grid: index 9 lands in row 1, column 1.
        gallery->addWidget(swatch, index / 8, index % 8);
        ++index;
    }
    return gallery;
}

// Page 3: the upload went through.
QWidget *TFrmLoadImage::BuildSuccessPage()
{
    auto [success, successLayout] = outcomePage(pgcMain, u"tsSuccess"_s, u"图片成功递交"_s,
                                                u"您的图片已经成功提交，在图片管理界面可以进行相关图片的管理。"_s);
    QPushButton *btnSuccessClose = namedButton(u"关闭"_s, success, u"btnSuccessClose"_s);
    successLayout->addWidget(btnSuccessClose, 0, Qt::AlignRight);
    return success;
}

// Page 4: the upload failed.
QWidget *TFrmLoadImage::BuildFailurePage()
{
    auto [failure, failureLayout] =
        outcomePage(pgcMain, u"tsFailure"_s, u"数据递交失败"_s,
                    u"您提交的图片未能成功提交到服务平台，您可以返回上一步重新发送提交并检查网络是否正常。"_s);
    auto *failureBar = new QHBoxLayout;
    QPushButton *btnBack = namedButton(u"上一步"_s, failure, u"btnBack"_s);
    QPushButton *btnFailureClose = namedButton(u"关闭"_s, failure, u"btnFailureClose"_s);
    failureBar->addStretch(1);
    failureBar->addWidget(btnBack);
    failureBar->addWidget(btnFailureClose);
    failureLayout->addLayout(failureBar);
    return failure;
}

void TFrmLoadImage::Wire()
{
    // Buttons made without a member are found by object name. A name that finds nothing gives a
    // null sender, and that connection does nothing.
    const auto button = [this](const QString &name) { return pgcMain->findChild<QAbstractButton *>(name); };
    int index = 0;
    // index advances in the same order as in BuildColourGallery, so each swatch gets its own
    // colour.
    for (const QColor &colour : galleryColours())
        connect(button(swatchName(index++)), &QAbstractButton::clicked, this, [this, colour] { SetPenColor(colour); });
    connect(button(u"btnChoose"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::ChoosePicture);
    connect(button(u"btnConfirm"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::ConfirmCrop);
    connect(button(u"btnCancel1"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::CancelClicked);
    connect(button(u"btnCancel2"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::CancelClicked);
    connect(button(u"btnFailureClose"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::CancelClicked);
    connect(btnUpload, &QPushButton::clicked, this, &TFrmLoadImage::UploadPicture);
    connect(button(u"btnBack"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::BackToMarks);
    connect(button(u"btnSuccessClose"_s), &QAbstractButton::clicked, this, &TFrmLoadImage::SuccessClose);
    connect(btnUndo, &QPushButton::clicked, this, &TFrmLoadImage::UndoMark);
    // A pressed tool stays pressed until an object is drawn or another tool is chosen.
    connect(btnRect, &QToolButton::clicked, this, [this] { ArmTool(PictureMark::Rectangle, true); });
    connect(btnEllipse, &QToolButton::clicked, this, [this] { ArmTool(PictureMark::Ellipse, true); });
    connect(btnText, &QToolButton::clicked, this, [this] { ArmTool(PictureMark::Text, true); });
}

TFrmLoadImage::~TFrmLoadImage() = default;

TFrmLoadImage::Page TFrmLoadImage::CurrentPage() const
{
    // The stack index is read back as a Page, relying on the order in the constructor.
    return Page(pgcMain->currentIndex());
}

void TFrmLoadImage::SetPage(Page page)
{
    pgcMain->setCurrentIndex(page);
}

void TFrmLoadImage::ChoosePicture()
{
    const QString path =
        FileDialogs::openFile(this, u"选择图片"_s, QString(), u"图片文件 (*.jpg *.jpeg *.png *.bmp)"_s);
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Auto-transform applies the file's orientation tag, so a rotated photo is shown and cropped
    // upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is read from the header without decoding. 15000×10000 = 150 million pixels exceeds
    // the 144 million limit, and an unreadable size skips this check.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels) {
        MessageBoxes::showMessage(u"图片太大，请选择较小的图片。"_s);
        return;
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        MessageBoxes::showMessage(u"无法读取所选的图片文件。"_s);
        return;
    }
    // The path and picture are stored only after a successful read, so a failed choice keeps the
    // earlier picture.
    Ffullname = path;
    FFileName = QFileInfo(path).fileName();
    m_original = picture;
    imgnvctSource->setPicture(picture);
}

void TFrmLoadImage::SetSelection(const QRect &rect)
{
    imgnvctSource->setSelection(rect);
}

QRect TFrmLoadImage::Selection() const
{
    return imgnvctSource->selection();
}

void TFrmLoadImage::ConfirmCrop()
{
    if (Ffullname.isEmpty()) {
        MessageBoxes::showMessage(u"请先选择要处理的图片文件。"_s);
        return;
    }
    const QRect selection = imgnvctSource->selection();
    bool proceed = true;
    // A non-empty selection crops the original. Without one the user is asked whether to use the
    // whole picture.
    if (!selection.isEmpty()) {
        m_source = m_original.copy(selection);
    } else {
        proceed =
            MessageBoxes::show(u"询问"_s, u"您当前还没有选择要截取的范围，确定要选择整个图片进行下一步的操作吗？"_s,
                               QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
        if (proceed)
            m_source = m_original;
    }
    // The selection is cleared whatever the choice, so returning to this page starts without a
    // band.
    imgnvctSource->setSelection({});
    if (!proceed)
        return;
    // A new crop starts with no marks and no undo history, since the old commands refer to entries
    // in the old list.
    m_undo->clear();
    m_marks.clear();
    ShowMarks();
    SetPage(MarkPage);
}

void TFrmLoadImage::ShowMarks()
{
    imgnvctUser->show(m_source, m_marks);
}

void TFrmLoadImage::ArmTool(PictureMark::Kind kind, bool armed)
{
    // Arming always selects the kind. Disarming clears it only if that same kind is armed, so
    // disarming one tool never drops another.
    if (armed)
        m_armed = kind;
    else if (m_armed == kind)
        m_armed = -1;
    SyncToolButtons();
}

bool TFrmLoadImage::ToolArmed(PictureMark::Kind kind) const
{
    return m_armed == kind;
}

void TFrmLoadImage::SyncToolButtons()
{
    btnRect->setChecked(m_armed == PictureMark::Rectangle);
    btnEllipse->setChecked(m_armed == PictureMark::Ellipse);
    btnText->setChecked(m_armed == PictureMark::Text);
}

void TFrmLoadImage::SetPenColor(const QColor &color)
{
    m_penColor = color;
}

void TFrmLoadImage::AddMark(const PictureMark &mark)
{
    // QUndoStack::push runs the command at once: the mark is added and the view redrawn. The tool
    // is then disarmed, so each drawing needs a fresh press of its tool.
    m_undo->push(new PictureMarkItems::AddMarkCommand(m_marks, mark, [this] { ShowMarks(); }));
    m_armed = -1;
    SyncToolButtons();
}

void TFrmLoadImage::ChangeMark(int index, const PictureMark &mark)
{
    // The push rebuilds the view right away.
    m_undo->push(new PictureMarkItems::ChangeMarkCommand(m_marks, index, mark, [this] { ShowMarks(); }));
    // The mark stays selected, to be moved or resized again.
    imgnvctUser->select(index);
}

void TFrmLoadImage::UndoMark()
{
    // Undo with an empty history does nothing.
    if (m_undo->canUndo())
        m_undo->undo();
}

QImage TFrmLoadImage::LargePicture(const QImage &marked)
{
    // Marks are rendered before scaling, so they keep their place in the large picture.
    return PictureRules::FitOnCanvas(marked, PictureRules::LargeSize);
}

QImage TFrmLoadImage::SmallPicture(const QImage &large)
{
    // The thumbnail is made from the large picture, not from the source.
    return PictureRules::FitOnCanvas(large, PictureRules::ThumbnailSize);
}

QString TFrmLoadImage::UploadScaledPicture(const QImage &picture, const QString &content)
{
    // A fresh GUID names the temporary file, and the guard deletes it on every return, including a
    // failed write.
    const QString path = uConst::TempPath + uTools::NewGUIDText() + u".jpg"_s;
    QFile::remove(path);
    auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
    QImageWriter writer(path, "jpeg");
    // JPEG quality 90 is used for both uploaded sizes.
    writer.setQuality(90);
    if (!writer.write(picture)) {
        MessageBoxes::showMessage(u"无法写入临时图片文件："_s + writer.errorString());
        return {};
    }
    if (!dmRemoteAccess)
        return {};
    RemoteValue reply;
    try {
        // An exception from the upload is shown as a message and counts as failure.
        dmRemoteAccess->UpdateFile(LFilGrpID, edtName->text(), path, content, reply);
    } catch (const std::exception &error) {
        MessageBoxes::showMessage(QString::fromUtf8(error.what()));
        return {};
    }
    if (reply.isError()) {
        MessageBoxes::showMessage(
            ServerText::readable(reply.errorText(), ServerText::MessageChars, ServerText::MessageLines));
        return {};
    }
    // A reply that is not a record, or whose Result is false, fails without a message of its own;
    // the caller shows the failure page.
    if (!reply.isRecord() || !reply.value(u"Result").toBool())
        return {};
    const QString id = reply.value(u"FileID").asText().trimmed();
    // Only an id that is GUID text counts as a successful upload. Anything else is treated as
    // failure.
    return qvPublic::IsGuidText(id) ? id : QString();
}

void TFrmLoadImage::UploadPicture()
{
    if (edtName->text().trimmed().isEmpty()) {
        MessageBoxes::showMessage(u"请先输入图片的名称再进行提交操作。"_s);
        edtName->setFocus();
        return;
    }
    btnUpload->setEnabled(false);
    auto enable = qScopeGuard([this] { btnUpload->setEnabled(true); });

    const QImage large = LargePicture(PictureRules::RenderMarked(m_source, m_marks));
    const QString largeId = UploadScaledPicture(large, mmoRemark->toPlainText().trimmed());
    // The thumbnail is uploaded only after the large picture succeeded, and it goes without a
    // remark.
    const QString smallId = largeId.isEmpty() ? QString() : UploadScaledPicture(SmallPicture(large), QString());
    // If either upload failed, the failure page offers "上一步", which goes back to the marks as they
    // were.
    if (largeId.isEmpty() || smallId.isEmpty()) {
        SetPage(FailurePage);
        return;
    }
    // A new GUID is generated for each attach attempt, and the two file ids are tied to the
    // document and group in one UpdateTable call.
    const bool attached = dmRemoteAccess
                          && dmRemoteAccess->UpdateTable(
                              PictureRules::AttachLines(largeId, smallId, uTools::NewGUIDText(), LDocID, LFilGrpID),
                              QString::fromUtf16(PictureRules::Business));
    if (attached)
        SetPage(SuccessPage);
    else
        uTools::ShowInfo(u"上传图片失败，请稍后重试或者联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone));
}

void TFrmLoadImage::BackToMarks()
{
    // The mark view is rebuilt from the list before the page returns to the front.
    ShowMarks();
    SetPage(MarkPage);
}

void TFrmLoadImage::CancelClicked()
{
    reject();
}

void TFrmLoadImage::reject()
{
    // Escape and the window's close button leave the same way as the page's own buttons.
    if (CurrentPage() == SuccessPage) {
        accept();
        return;
    }
    // Confirmation is asked only once a file has been chosen. Answering No keeps the dialog open.
    if (!Ffullname.isEmpty()
        && MessageBoxes::show(u"信息"_s, u"您添加的图片尚未成功上传，是否确定直接退出？"_s, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    TFrmBase::reject();
}

void TFrmLoadImage::SuccessClose()
{
    // Accepting is what makes TFrmImageManage::AddPicture refresh and set HasAppend.
    accept();
}
