#pragma once
// A painted panel: gradient, border lines, a hover line, a thick bottom line, head and footer
// bands of colour, a current-item colour and a pressed effect.
//
// The look properties are plain stored values: setting one does not repaint. Hover and press never
// change them; the painted colours are derived from the hover and pressed state instead.

#include "QvControl.h"

#include <QPointer>
#include <QRect>

enum class TGradientPosition : quint8 { gpLeftToRight, gpTopToBottom, gpRightToLeft, gpBottomToTop };

class TqvBasePanel : public QvControl
{
    Q_OBJECT

public:
    explicit TqvBasePanel(QWidget *parent = nullptr);
    ~TqvBasePanel() override;

    bool Gradient = false;
    BgrColor GradientStartColor = 0;
    BgrColor GradientEndColor = 0;
    TGradientPosition GradientPosition = TGradientPosition::gpLeftToRight;
    bool ClickColorChange = false;
    BgrColor GradientOnClickColor = 0;
    BgrColor BorderColor = 0;
    TBorderLine BorderLine;
    // Border line width; painting turns 0 into 1 (and stores the 1).
    int BorderLineWidthst = 0;
    bool BottomLime = false;
    BgrColor BottomLimeColor = 0;
    bool BottomLimeBig = false;
    BgrColor BottomLimeBigColor = 0;
    bool isCurrently = false;
    BgrColor isCurrentlyColor = 0;
    BgrColor DEFAULTCOLOR = 0;
    bool HeadLine1 = false;
    int HeadLineHeight1 = 0;
    BgrColor HeadLineColor1 = 0;
    bool HeadLine2 = false;
    int HeadLineHeight2 = 0;
    BgrColor HeadLineColor2 = 0;
    bool FooterLine1 = false;
    int FooterLineHeight1 = 0;
    BgrColor FooterLineColor1 = 0;
    bool FooterLine2 = false;
    int FooterLineHeight2 = 0;
    BgrColor FooterLineColor2 = 0;

    // Copies every look property above from another panel.
    void copyLookFrom(const TqvBasePanel &other);

    // Runs the panel's own mouse-down or mouse-up handling as if it had been pressed or released
    // (child controls forward presses with these).
    void DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void doMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // State behind the painted colours.
    bool isPressed() const { return m_pressed; }
    bool isHot() const { return m_hot; }
    bool bottomLimeHot() const { return m_hot && BottomLime; }
    // The two gradient colours as painted now: hover exchanges start and end, a press paints the
    // click colour as start.
    BgrColor paintedGradientStart() const;
    BgrColor paintedGradientEnd() const;

    // The strip a filter puts at the bottom of a band; the footer bands leave its height free.
    QWidget *filterClickPanel() const { return FFilterClickPanel; }

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Sets the hover state behind the painted colours (the custom panel's enter and leave).
    void setHot(bool hot) { m_hot = hot; }

    QPointer<QWidget> FFilterClickPanel;

private:
    void press();
    void release();

    bool m_hot = false;
    bool m_pressed = false;
    QRect FStoreRect;
};
