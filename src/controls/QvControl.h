#pragma once
// A control with its own painting: background colour, a caption, a font colour and the mouse
// handling the panel controls share (press, release, click, double click, move, enter, leave,
// pop-up menu). On its own it paints as a plain panel without bevel; labels, images and buttons
// replace the painting.

#include "QvCommon.h"

#include <QWidget>

class QvControl : public QWidget
{
    Q_OBJECT

public:
    explicit QvControl(QWidget *parent = nullptr);

    BgrColor Color() const { return m_color; }
    void SetColor(BgrColor color);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Horizontal placement of the caption (left, right or centre).
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    BgrColor FontColor() const { return m_fontColor; }
    void SetFontColor(BgrColor color);

    QvControlEvents events;

    // The colour the background is painted in now (children that take their parent's colour).
    QColor currentBackground() const { return paintColor(); }

    // How many events of these controls are being handled right now. A grid that frees its
    // bands while one of them (or an item) is still inside its handler defers the freeing.
    static int handlingDepth();

protected:
    // The colour the background is painted in (bands override it for the current-band colour).
    virtual QColor paintColor() const;
    // The standard handling of the mouse: raises the matching handler of events.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    virtual void MouseMove(Qt::KeyboardModifiers shift, QPoint pos);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();

    // Called after SetCaption stored a new caption (labels fit their size to it).
    virtual void captionChanged() {}

    // Draws the caption in the rectangle, vertically centred, after the caption alignment.
    void drawCaption(QPainter &painter, const QRect &rect) const;

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    BgrColor m_color = QvColors::BtnFace;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    BgrColor m_fontColor = QvColors::WindowText;
    bool m_clickPending = false;
};
