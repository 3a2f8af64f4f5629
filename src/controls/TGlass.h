#pragma once
// The transparent overlay that covers a designed control in design mode: selects, moves and
// resizes it. All overlays of a panel form a chain (FirstPanel, NextPanel) in the panel's order.

#include <QPointer>
#include <QWidget>

enum class TGlassStyle {
    gsBlackness,
    gsDstInvert,
    gsMergeCopy,
    gsMergePaint,
    gsNotSrcCopy,
    gsNotSrcErase,
    gsPatCopy,
    gsPatInvert,
    gsPatPaint,
    gsSrcAnd,
    gsSrcCopy,
    gsSrcErase,
    gsSrcInvert,
    gsSrcPaint,
    gsWhiteness
};

class TGlass : public QWidget
{
    Q_OBJECT
public:
    // Edge of a move: 0 moves, 6 resizes at the right edge, 8 at the left edge.
    enum : int { MoveWhole = 0, ResizeRight = 6, ResizeLeft = 8 };
    static constexpr int MinimumSize = 6;

    explicit TGlass(QWidget *parent = nullptr);

    // Kept for the layout's sake; painting does not use them.
    TGlassStyle Style = TGlassStyle::gsBlackness;
    QColor Color;

    bool CanMove = false;
    int movetype = MoveWhole;
    QPointer<QWidget> CTL;
    bool IsFocus = false;
    QPointer<TGlass> NextPanel;
    QPointer<TGlass> FirstPanel;
    int CtlType = 0;
    QString CtlGuid;

    // Covers the control: Left - 2, Top, Width + 4, Height.
    void followControl();
    // Puts the control under the overlay: Left + 2, Top, Width - 4, Height.
    void placeControl();
    // Overlay geometry for a control geometry, and back.
    static QRect overlayRectFor(const QRect &control);
    static QRect controlRectFor(const QRect &overlay);

    QRect leftGrip() const;
    QRect rightGrip() const;
    // Every overlay of the chain, from the first.
    QList<TGlass *> chain() const;
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPoint m_press;
};
