/*
 * Runs a frameless, full-screen capture dialog. SnapScreen resets the state, composes every screen
 * into one desktop image, lays the dialog over the whole virtual desktop and runs it modally. The
 * mouse handlers first drag out a selection; once a large enough one is released, the tool panel
 * appears beside it, and presses inside the selection draw shapes. Shapes are kept as one list,
 * with whole-list snapshots for undo. paintEvent and MergedSelection both draw shapes through
 * paintShape in selection coordinates, so the screen and the result match. Accept writes the
 * merged picture to the bitmap buffer and the clipboard; save writes a file and closes as
 * cancelled.
 */
#include "TfrmCutPicRZ.h"

#include "MessagingPictures.h"

#include "controls/TQvSpeedButton.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// AddShape keeps at most this many snapshots and drops the oldest beyond it.
constexpr int UndoLimit = 100;
constexpr int PenWidth = 3;

// The colour box's 19 colours, red selected at first.
const QRgb Colours[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                        0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                        0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4};
constexpr int RedIndex = 9;

// The painter must already have the selection's top-left as its origin. Boxes and ellipses are
// drawn only with exactly two points; normalized() lets a drag go any way, so corners (50,40) and
// (10,10) become the rect at (10,10) sized 41x31.
void paintShape(QPainter &painter, const CaptureShape &shape)
{
    painter.setPen(QPen(shape.colour, PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (shape.kind) {
    case CaptureShape::Box:
        if (shape.points.size() == 2)
            painter.drawRect(QRect(shape.points.at(0), shape.points.at(1)).normalized());
        break;
    case CaptureShape::Ellipse:
        if (shape.points.size() == 2)
            painter.drawEllipse(QRect(shape.points.at(0), shape.points.at(1)).normalized());
        break;
    case CaptureShape::Line:
        painter.drawPolyline(shape.points);
        break;
    case CaptureShape::Text: {
        if (shape.points.isEmpty())
            break;
        QFont font(u"宋体"_s);
        // The chosen size is scaled by 4/3 and floored at 8 pixels: size 16 gives 21 pixels and
        // size 8 gives 10.
        font.setPixelSize(std::max(8, shape.fontSize * 4 / 3));
        painter.setFont(font);
        painter.setPen(shape.colour);
        // The large box with TextDontClip only anchors the text's top-left corner; the painter's
        // clip on screen, or the image edge when merged, cuts off what runs over.
        const QRect box(shape.points.first(), QSize(4000, 4000));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shape.text);
        break;
    }
    }
}

} // namespace

TfrmCutPicRZ::TfrmCutPicRZ(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmCutPicRZ"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setToolTip(u"按住左键拖动进行截取，Esc取消操作。"_s);
    setMouseTracking(true);
    // The buffer stays open for the dialog's life; each accept clears it and writes it again.
    SnapPicStream = new QBuffer(this);
    SnapPicStream->open(QIODevice::ReadWrite);

    PnlTool = new QWidget(this);
    PnlTool->setObjectName(u"PnlTool"_s);
    PnlTool->setFixedSize(369, 54);
    PnlTool->setAutoFillBackground(true);
    PnlTool->setCursor(Qt::ArrowCursor);
    auto *rows = new QVBoxLayout(PnlTool);
    rows->setContentsMargins(3, 2, 3, 2);
    rows->setSpacing(2);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    first->setSpacing(3);
    second->setSpacing(3);
    rows->addLayout(first);
    rows->addLayout(second);
    using MessagingPictures::CaptureGlyph;
    auto tool = [this](CaptureGlyph glyph, const QString &hint, const QString &name, int width) {
        auto *b = new TQvSpeedButton(PnlTool);
        b->SetPngImage(MessagingPictures::CaptureGlyphImage(glyph));
        b->SetFlat(true);
        b->setToolTip(hint);
        b->setObjectName(name);
        b->setFixedSize(width, 24);
        return b;
    };
    // Each drawing button stays down while its tool is chosen, and comes up by itself.
    auto drawingTool = [&tool](CaptureGlyph glyph, const QString &hint, const QString &name, int group) {
        TQvSpeedButton *b = tool(glyph, hint, name, 25);
        b->GroupIndex = group;
        b->AllowAllUp = true;
        return b;
    };
    CbbColor = new QComboBox(PnlTool);
    CbbColor->setObjectName(u"CbbColor"_s);
    for (int i = 0; i < int(std::size(Colours)); ++i) {
        QPixmap swatch(14, 14);
        swatch.fill(QColor(Colours[i]));
        CbbColor->addItem(QIcon(swatch), QString(), QString(u"颜色"_s + QString::number(i + 1)));
    }
    CbbColor->setCurrentIndex(RedIndex);
    first->addWidget(CbbColor);
    btnPen = drawingTool(CaptureGlyph::Pen, u"画线"_s, u"btnPen"_s, 1);
    BtnPutBox = drawingTool(CaptureGlyph::Box, u"添加正方形"_s, u"BtnPutBox"_s, 2);
    BtnPutEllipse = drawingTool(CaptureGlyph::Ellipse, u"添加圆型"_s, u"BtnPutEllipse"_s, 3);
    first->addWidget(btnPen);
    first->addWidget(BtnPutBox);
    first->addWidget(BtnPutEllipse);
    Cbb1 = new QComboBox(PnlTool);
    Cbb1->setObjectName(u"Cbb1"_s);
    // CurrentFontSize reads these sizes back as numbers, and ResetCapture selects 16 at every
    // capture.
    Cbb1->addItems({u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"16"_s, u"18"_s, u"20"_s, u"22"_s, u"24"_s});
    first->addWidget(Cbb1);
    BtnPutText = drawingTool(CaptureGlyph::Text, u"添加文字"_s, u"BtnPutText"_s, 4);
    BtnUndo = tool(CaptureGlyph::Undo, u"撤销编辑"_s, u"BtnUndo"_s, 25);
    first->addWidget(BtnPutText);
    first->addWidget(BtnUndo);
    first->addStretch(1);
    BtnSave = tool(CaptureGlyph::Save, u"保存到文件"_s, u"BtnSave"_s, 96);
    BtnSave->SetCaption(u"保存到文件"_s);
    BtnCancel = tool(CaptureGlyph::Cancel, u"取消"_s, u"BtnCancel"_s, 60);
    BtnCancel->SetCaption(u"取消"_s);
    BtnAccept = tool(CaptureGlyph::Accept, u"确定"_s, u"BtnAccept"_s, 90);
    BtnAccept->SetCaption(u"完成编辑"_s);
    second->addStretch(1);
    second->addWidget(BtnSave);
    second->addWidget(BtnCancel);
    second->addWidget(BtnAccept);
    PnlTool->hide();

    // SelectTool changes the tool only once a selection is finished; before that it just resyncs,
    // so a pressed button pops back up.
    btnPen->events.OnClick = [this](QObject *) { SelectTool(Tool::Pen); };
    BtnPutBox->events.OnClick = [this](QObject *) { SelectTool(Tool::Box); };
    BtnPutEllipse->events.OnClick = [this](QObject *) { SelectTool(Tool::Ellipse); };
    BtnPutText->events.OnClick = [this](QObject *) { SelectTool(Tool::Text); };
    BtnUndo->events.OnClick = [this](QObject *) { BtnUndoClick(); };
    BtnSave->events.OnClick = [this](QObject *) { BtnSaveClick(); };
    BtnCancel->events.OnClick = [this](QObject *) { BtnCancelClick(); };
    BtnAccept->events.OnClick = [this](QObject *) { BtnAcceptClick(); };

    FTextEdit = new QLineEdit(this);
    FTextEdit->setObjectName(u"captureText"_s);
    FTextEdit->setFrame(false);
    FTextEdit->hide();
    // Return turns the typed text into a shape; Esc is handled in keyPressEvent.
    connect(FTextEdit, &QLineEdit::returnPressed, this, &TfrmCutPicRZ::CommitText);
}

TfrmCutPicRZ::~TfrmCutPicRZ() = default;

QColor TfrmCutPicRZ::CurrentColour() const
{
    // An index outside the table, such as -1 when nothing is chosen, falls back to the red entry.
    const int i = CbbColor->currentIndex();
    return QColor(Colours[i >= 0 && i < int(std::size(Colours)) ? i : RedIndex]);
}

int TfrmCutPicRZ::CurrentFontSize() const
{
    // Text that is not a number gives 0, which the clamp raises to 8.
    return std::clamp(Cbb1->currentText().toInt(), 8, 24);
}

void TfrmCutPicRZ::ResetCapture()
{
    PnlTool->hide();
    FTextEdit->hide();
    FTextEdit->clear();
    FSnapFinish = false;
    FMouseDown = false;
    FDrawing = false;
    FSnapRect = QRect();
    setCursor(Qt::CrossCursor);
    FShapes.clear();
    FUndo.clear();
    FUndoPos = 0;
    // No tool is carried over from the last capture.
    FTool = Tool::None;
    SyncToolButtons();
    Cbb1->setCurrentText(u"16"_s);
    setToolTip(u"按住鼠标左键拖动进行截取，Esc取消截图。"_s);
}

// FOrigin can be negative when a screen lies left of or above the primary one; widget coordinates
// are desktop coordinates minus FOrigin. With no Grabscreens set, the screen list is empty.
void TfrmCutPicRZ::GrabScreen()
{
    FScreens = Grabscreens ? Grabscreens() : QList<CapturedScreen>();
    const QRect all = CaptureGeometry::VirtualGeometry(FScreens);
    FOrigin = all.topLeft();
    FScreenSource = CaptureGeometry::ComposeDesktop(FScreens);
}

bool TfrmCutPicRZ::SnapScreen()
{
    ResetCapture();
    GrabScreen();
    FSnaped = false;
    // With no desktop image the dialog is never shown and the capture counts as not taken.
    if (FScreenSource.isNull())
        return false;
    // The dialog covers the composed image exactly, so widget pixel (x,y) is FScreenSource pixel
    // (x,y), and copy(FSnapRect) needs no conversion.
    setGeometry(QRect(FOrigin, FScreenSource.size()));
    ModalDialogs::exec(*this);
    return FSnaped;
}

QRect TfrmCutPicRZ::WorkAreaAt(const QRect &selection) const
{
    // The centre is moved back to desktop coordinates to test the screens, and the result is moved
    // back to widget coordinates. With origin (-1920,0), a centre at (2000,500) is desktop
    // (80,500). When no screen holds the centre, the whole dialog is used.
    const QPoint centre = selection.center() + FOrigin;
    for (const CapturedScreen &s : FScreens)
        if (s.geometry.contains(centre))
            return (s.available.isValid() ? s.available : s.geometry).translated(-FOrigin);
    return QRect(QPoint(0, 0), FScreenSource.size());
}

void TfrmCutPicRZ::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FScreenSource);
    // The frozen desktop shows dimmed; the selection at full brightness.
    painter.fillRect(rect(), QColor(0, 0, 0, 155));
    if (FSnapRect.isValid() && CaptureGeometry::LargeEnough(FSnapRect)) {
        painter.drawImage(FSnapRect.topLeft(), FScreenSource.copy(FSnapRect));
        painter.setPen(QPen(QColor(0x1E, 0x90, 0xFF), 1));
        // A stroked rect is one pen width larger than the rect, so this puts the 1-pixel frame
        // just outside the selection on every side.
        painter.drawRect(FSnapRect.adjusted(-1, -1, 0, 0));
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip and translation place shapes, stored in selection coordinates, correctly and
        // stop them spilling outside the selection; the draft shows only during a drag.
        painter.setClipRect(FSnapRect);
        painter.translate(FSnapRect.topLeft());
        for (const CaptureShape &shape : FShapes)
            paintShape(painter, shape);
        if (FDrawing)
            paintShape(painter, FDraft);
    }
}

void TfrmCutPicRZ::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // After the selection is finished, a press outside it or with no tool chosen is ignored.
    if (FSnapFinish) {
        if (FTool == Tool::None || !FSnapRect.contains(at))
            return;
        const QPoint local = at - FSnapRect.topLeft();
        if (FTool == Tool::Text) {
            FTextAt = local;
            QFont font(u"宋体"_s);
            // The same 4/3 scaling as paintShape, so the edited text looks like the drawn one.
            font.setPixelSize(CurrentFontSize() * 4 / 3);
            FTextEdit->setFont(font);
            FTextEdit->setStyleSheet(u"color: "_s + CurrentColour().name() + u"; background: transparent;"_s);
            // The field reaches the selection's right edge but is at least 60 pixels wide.
            FTextEdit->setGeometry(at.x(), at.y(), std::max(60, FSnapRect.right() - at.x()),
                                   FTextEdit->sizeHint().height());
            FTextEdit->clear();
            FTextEdit->show();
            FTextEdit->setFocus();
            return;
        }
        FDrawing = true;
        FDraft = CaptureShape();
        FDraft.kind = FTool == Tool::Pen       ? CaptureShape::Line
                      : FTool == Tool::Ellipse ? CaptureShape::Ellipse
                                               : CaptureShape::Box;
        FDraft.colour = CurrentColour();
        // Both points start equal, so a move can always set points[1], and a line already has its
        // first segment.
        FDraft.points = QPolygon({local, local});
        update();
        return;
    }
    FMouseDown = true;
    // Each coordinate is kept at least 1: a press at (0,7) is stored as (1,7).
    FPress = QPoint(std::max(at.x(), 1), std::max(at.y(), 1));
}

void TfrmCutPicRZ::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // While drawing, a line gains one point per move, but a box or an ellipse only moves its
    // second corner.
    if (FDrawing) {
        const QPoint local = at - FSnapRect.topLeft();
        if (FDraft.kind == CaptureShape::Line)
            FDraft.points << local;
        else
            FDraft.points[1] = local;
        update();
        return;
    }
    if (!FMouseDown)
        return;
    FSnapRect = CaptureGeometry::Selection(FPress, at);
    update();
}

void TfrmCutPicRZ::mouseReleaseEvent(QMouseEvent *event)
{
    if (FDrawing) {
        FDrawing = false;
        // A click without moving still adds the shape, with its two points equal.
        AddShape(FDraft);
        return;
    }
    if (!FMouseDown)
        return;
    FMouseDown = false;
    FSnapRect = CaptureGeometry::Selection(FPress, event->position().toPoint());
    // A selection that is too small stays in the dragging stage; FMouseDown is already cleared, so
    // the next press starts a new one.
    if (!CaptureGeometry::LargeEnough(FSnapRect)) {
        update();
        return;
    }
    FSnapFinish = true;
    unsetCursor();
    setToolTip(QString());
    // The tool panel is placed within the work area of the screen holding the selection.
    PnlTool->move(CaptureGeometry::ToolPanelPosition(FSnapRect, WorkAreaAt(FSnapRect), PnlTool->size()));
    PnlTool->show();
    PnlTool->raise();
    update();
}

void TfrmCutPicRZ::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click anywhere before a selection is finished, or outside a finished one, cancels
    // the capture.
    if (!FSnapFinish || !FSnapRect.contains(event->position().toPoint()))
        BtnCancelClick();
}

void TfrmCutPicRZ::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The first Esc drops an open text field and the Text tool; only a further Esc cancels the
        // capture.
        if (FTextEdit->isVisible()) {
            FTextEdit->hide();
            FTool = Tool::None;
            SyncToolButtons();
            return;
        }
        BtnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmCutPicRZ::SelectTool(Tool tool)
{
    if (FSnapFinish)
        FTool = FTool == tool ? Tool::None : tool;
    SyncToolButtons();
}

void TfrmCutPicRZ::SyncToolButtons()
{
    btnPen->SetDown(FTool == Tool::Pen);
    BtnPutBox->SetDown(FTool == Tool::Box);
    BtnPutEllipse->SetDown(FTool == Tool::Ellipse);
    BtnPutText->SetDown(FTool == Tool::Text);
}

void TfrmCutPicRZ::AddShape(const CaptureShape &shape)
{
    // The snapshot is the list before the change; resetting FUndoPos makes the next undo start
    // from the newest snapshot.
    FUndo.append(FShapes);
    if (FUndo.size() > UndoLimit)
        FUndo.removeFirst();
    FShapes.append(shape);
    FUndoPos = 0;
    // Every tool press draws one object.
    FTool = Tool::None;
    SyncToolButtons();
    update();
}

void TfrmCutPicRZ::CommitText()
{
    // The text is cut to 500 characters; blank input adds nothing but still drops the tool. Focus
    // goes back to the dialog afterwards so Esc reaches it.
    const QString text = FTextEdit->text().left(500);
    FTextEdit->hide();
    if (text.trimmed().isEmpty()) {
        FTool = Tool::None;
        SyncToolButtons();
        return;
    }
    CaptureShape shape;
    shape.kind = CaptureShape::Text;
    shape.colour = CurrentColour();
    shape.fontSize = CurrentFontSize();
    shape.points = QPolygon({FTextAt});
    shape.text = text;
    AddShape(shape);
    setFocus();
}

void TfrmCutPicRZ::BtnUndoClick()
{
    // Snapshots are never removed here. After three shapes FUndo holds the states with 0, 1 and 2
    // shapes, and presses give 2, 1, 0, then 0 again. A new shape after undo appends the reduced
    // list and restarts from there.
    if (FUndo.isEmpty())
        return;
    FShapes = FUndo.at(FUndo.size() - 1 - FUndoPos);
    if (FUndoPos < FUndo.size() - 1)
        ++FUndoPos;
    update();
}

QImage TfrmCutPicRZ::MergedSelection() const
{
    // Before any selection this returns a null image, and accept then does nothing.
    if (!FSnapRect.isValid())
        return QImage();
    // The copy is converted to RGB32 so it can be painted on; its origin is already the
    // selection's top-left, so shapes need no translation.
    QImage picture = FScreenSource.copy(FSnapRect).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const CaptureShape &shape : FShapes)
        paintShape(painter, shape);
    return picture;
}

void TfrmCutPicRZ::BtnAcceptClick()
{
    // Text that was typed but not confirmed with Return is committed first, so it is part of the
    // result.
    if (FTextEdit->isVisible())
        CommitText();
    const QImage picture = MergedSelection();
    if (picture.isNull())
        return;
    FSnapImage = picture;
    // Cleared and rewound before writing and rewound after, so the caller reads one bitmap from
    // position 0.
    SnapPicStream->buffer().clear();
    SnapPicStream->seek(0);
    picture.save(SnapPicStream, "BMP");
    SnapPicStream->seek(0);
    QApplication::clipboard()->setImage(picture);
    FSnaped = true;
    accept();
}

void TfrmCutPicRZ::BtnCancelClick()
{
    FSnaped = false;
    reject();
}

void TfrmCutPicRZ::BtnSaveClick()
{
    if (FTextEdit->isVisible())
        CommitText();
    const QString proposed = QDateTime::currentDateTime().toString(u"yyMMddHHmmss"_s) + u".jpg"_s;
    QString path = FileDialogs::saveFile(this, u"保存图片为"_s, proposed, u"图片格式 (*.jpg)"_s);
    if (path.isEmpty())
        return;
    // A name without a suffix gets .jpg; the image format then follows the suffix, so a .png name
    // is written as PNG.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".jpg"_s;
    QSaveFile file(path);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // QSaveFile replaces the target only on commit. A failure to open, encode or commit shows one
    // error and keeps the dialog open.
    if (!file.open(QIODevice::WriteOnly) || !MergedSelection().save(&file, format.constData()) || !file.commit()) {
        MessageBoxes::showError(u"图片保存失败。"_s);
        return;
    }
    MessageBoxes::showMessage(u"图片保存成功。"_s);
    // A saved picture closes the capture as cancelled, so SnapScreen returns false and nothing is
    // sent.
    FSnaped = false;
    reject();
}
