#pragma once
// Screen capture for a chat message: freezes the whole virtual desktop as a dimmed full-screen
// picture, lets the user drag a rectangle, draw boxes, ellipses, lines and texts on it, and then
// hands the picture to the caller, saves it as a file, or cancels.

#include "CaptureGeometry.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QPolygon>

#include <functional>

class QComboBox;
class QLineEdit;
class TQvSpeedButton;

// One drawn object, in the selection's coordinates.
struct CaptureShape
{
    enum Kind { Box, Ellipse, Line, Text };
    Kind kind = Box;
    QColor colour;
    int fontSize = 16;
    QPolygon points; // the line's points; two corners for a box or an ellipse; the place of a text
    QString text;
};

class TfrmCutPicRZ : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCutPicRZ(QWidget *parent = nullptr);
    ~TfrmCutPicRZ() override;

    // Runs one capture modally: true after "完成编辑", with the picture in SnapPicStream (a bitmap
    // file from position 0), in SnapImage() and on the clipboard.
    bool SnapScreen();
    QImage SnapImage() const { return FSnapImage; }
    QBuffer *SnapPicStream = nullptr;

    // Where the screens come from (the real desktop unless a test gives others).
    std::function<QList<CapturedScreen>()> Grabscreens = &CaptureGeometry::GrabScreens;

    enum class Tool { None, Pen, Box, Ellipse, Text };
    Tool ActiveTool() const { return FTool; }
    QRect SnapRect() const { return FSnapRect; }
    bool SnapFinish() const { return FSnapFinish; }
    const QList<CaptureShape> &Shapes() const { return FShapes; }
    QImage ScreenSource() const { return FScreenSource; }
    // The selection with the drawn objects merged in.
    QImage MergedSelection() const;

    QWidget *PnlTool = nullptr;
    QComboBox *CbbColor = nullptr;
    TQvSpeedButton *btnPen = nullptr;
    TQvSpeedButton *BtnPutBox = nullptr;
    TQvSpeedButton *BtnPutEllipse = nullptr;
    QComboBox *Cbb1 = nullptr;
    TQvSpeedButton *BtnPutText = nullptr;
    TQvSpeedButton *BtnUndo = nullptr;
    TQvSpeedButton *BtnSave = nullptr;
    TQvSpeedButton *BtnCancel = nullptr;
    TQvSpeedButton *BtnAccept = nullptr;
    QLineEdit *FTextEdit = nullptr;

    void BtnAcceptClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnUndoClick();
    void SelectTool(Tool tool);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ResetCapture();
    void GrabScreen();
    void SyncToolButtons();
    void AddShape(const CaptureShape &shape);
    void CommitText();
    QColor CurrentColour() const;
    int CurrentFontSize() const;
    QRect WorkAreaAt(const QRect &selection) const;

    QImage FScreenSource;
    QImage FSnapImage;
    QList<CapturedScreen> FScreens;
    QPoint FOrigin; // the virtual desktop's top-left corner
    QPoint FPress;
    bool FMouseDown = false;
    QRect FSnapRect;
    bool FSnapFinish = false;
    bool FSnaped = false;
    Tool FTool = Tool::None;
    bool FDrawing = false;
    CaptureShape FDraft;
    QList<CaptureShape> FShapes;
    QList<QList<CaptureShape>> FUndo; // object states before each change, oldest first
    int FUndoPos = 0;
    QPoint FTextAt;
};
