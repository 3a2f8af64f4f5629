/*
 * Paints the panel and runs its pressed effect. A press, only when ClickColorChange is set, raises
 * the panel, saves its bounds and grows it by 2 pixels on each side. A release restores the saved
 * bounds. Between the two, an application-wide event filter catches releases that reach other
 * widgets, and hiding, deactivation or disabling also release. Painting runs in layers: base
 * paint, then gradient with caption, border, hover line, thick bottom line, and finally the head
 * and footer bands, which stop above the filter strip.
 */
#include "TqvBasePanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// a × (1 − t) + b × t, each channel rounded to the nearest integer.
QColor mix(const QColor &a, const QColor &b, double t)
{
    // std::lround rounds halves away from zero: x = 0, y = 255, t = 0.5 gives 127.5, painted as
    // 128.
    auto channel = [t](int x, int y) { return int(std::lround(double(x) * (1.0 - t) + double(y) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// The rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded; empty when inverted.
QRect spanRect(int x1, int y1, int x2, int y2)
{
    // A band thinner than the border on both sides comes out empty, so nothing is painted: for
    // example y1 = 2 with y2 = 1.
    if (x2 <= x1 || y2 <= y1)
        return QRect();
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace

TqvBasePanel::TqvBasePanel(QWidget *parent)
    : QvControl(parent)
{
    // DEFAULTCOLOR starts as the colour the control has when built; copyLookFrom passes it on.
    DEFAULTCOLOR = Color();
}

TqvBasePanel::~TqvBasePanel()
{
    // Pairs with the install in press, for a panel destroyed while still pressed.
    if (m_pressed)
        qApp->removeEventFilter(this);
}

void TqvBasePanel::copyLookFrom(const TqvBasePanel &o)
{
    Gradient = o.Gradient;
    GradientStartColor = o.GradientStartColor;
    GradientEndColor = o.GradientEndColor;
    GradientPosition = o.GradientPosition;
    ClickColorChange = o.ClickColorChange;
    GradientOnClickColor = o.GradientOnClickColor;
    BorderColor = o.BorderColor;
    BorderLine = o.BorderLine;
    BorderLineWidthst = o.BorderLineWidthst;
    BottomLime = o.BottomLime;
    BottomLimeColor = o.BottomLimeColor;
    BottomLimeBig = o.BottomLimeBig;
    BottomLimeBigColor = o.BottomLimeBigColor;
    isCurrently = o.isCurrently;
    isCurrentlyColor = o.isCurrentlyColor;
    DEFAULTCOLOR = o.DEFAULTCOLOR;
    HeadLine1 = o.HeadLine1;
    HeadLineHeight1 = o.HeadLineHeight1;
    HeadLineColor1 = o.HeadLineColor1;
    HeadLine2 = o.HeadLine2;
    HeadLineHeight2 = o.HeadLineHeight2;
    HeadLineColor2 = o.HeadLineColor2;
    FooterLine1 = o.FooterLine1;
    FooterLineHeight1 = o.FooterLineHeight1;
    FooterLineColor1 = o.FooterLineColor1;
    FooterLine2 = o.FooterLine2;
    FooterLineHeight2 = o.FooterLineHeight2;
    FooterLineColor2 = o.FooterLineColor2;
}

BgrColor TqvBasePanel::paintedGradientStart() const
{
    if (m_pressed)
        return GradientOnClickColor;
    return m_hot ? GradientEndColor : GradientStartColor;
}

BgrColor TqvBasePanel::paintedGradientEnd() const
{
    return m_hot ? GradientStartColor : GradientEndColor;
}

void TqvBasePanel::DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    MouseDown(button, shift, QPoint(x, y));
}

void TqvBasePanel::doMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    MouseUp(button, shift, QPoint(x, y));
}

void TqvBasePanel::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    QvControl::MouseDown(button, shift, pos);
    // Only the press depends on ClickColorChange; MouseUp always calls release, which returns at
    // once when not pressed.
    if (ClickColorChange)
        press();
}

void TqvBasePanel::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    QvControl::MouseUp(button, shift, pos);
    release();
}

void TqvBasePanel::press()
{
    // A second press before a release keeps the bounds saved by the first one.
    if (m_pressed)
        return;
    m_pressed = true;
    // Raising lets the grown bounds overlap the neighbouring controls instead of hiding under
    // them.
    raise();
    FStoreRect = geometry();
    // Bounds (10, 10, 100, 40) become (8, 8, 104, 44); release puts back exactly the saved
    // rectangle.
    setGeometry(FStoreRect.adjusted(-2, -2, 2, 2));
    // A release that reaches another control (a child that does not forward it, a pop-up) must
    // still shrink the panel back.
    qApp->installEventFilter(this);
    update();
}

void TqvBasePanel::release()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    qApp->removeEventFilter(this);
    setGeometry(FStoreRect);
    update();
}

bool TqvBasePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only releases on other widgets count here; the panel's own release arrives through MouseUp.
    if (m_pressed && event->type() == QEvent::MouseButtonRelease && watched != this && watched->isWidgetType())
        release();
    return QvControl::eventFilter(watched, event);
}

void TqvBasePanel::hideEvent(QHideEvent *event)
{
    release();
    QvControl::hideEvent(event);
}

void TqvBasePanel::changeEvent(QEvent *event)
{
    // A window losing activation or a disabled panel may never see the release, so the grown
    // bounds are undone here.
    if ((event->type() == QEvent::ActivationChange && !isActiveWindow())
        || (event->type() == QEvent::EnabledChange && !isEnabled()))
        release();
    QvControl::changeEvent(event);
}

void TqvBasePanel::paintEvent(QPaintEvent *event)
{
    QvControl::paintEvent(event);
    QPainter painter(this);
    const int W = width();
    const int H = height();

    if (Gradient) {
        const QColor S = qvColor(paintedGradientStart());
        const QColor E = qvColor(paintedGradientEnd());
        // Here "vertical" means the strokes are vertical, so the colour changes across the width.
        const bool vertical = GradientPosition == TGradientPosition::gpLeftToRight
                              || GradientPosition == TGradientPosition::gpRightToLeft;
        const bool startFirst = GradientPosition == TGradientPosition::gpLeftToRight
                                || GradientPosition == TGradientPosition::gpTopToBottom;
        const int extent = vertical ? W : H;
        // One line per position from 0 to the extent inclusive; the last one lies outside the
        // panel, and with an extent of 0 the single line takes the start colour exactly.
        for (int i = 0; i <= extent; ++i) {
            const double t = extent == 0 ? 1.0 : double(i) / double(extent);
            // With gpLeftToRight and W = 100, column 0 gets the end colour, column 50 the even
            // mix, and column 100 the start colour.
            const QColor c = startFirst ? mix(E, S, t) : mix(S, E, t);
            if (vertical)
                painter.fillRect(QRect(i, 0, 1, H), c);
            else
                painter.fillRect(QRect(0, i, W, 1), c);
        }
        const int textHeight = QFontMetrics(font()).height();
        // The caption is centred vertically and is drawn only on the gradient path.
        drawCaption(painter, QRect(0, (0 + H - textHeight) / 2, W, textHeight));
    }

    // The 1 is written back into the property, not just used for this paint.
    if (BorderLineWidthst == 0)
        BorderLineWidthst = 1;
    const int w = qMax(1, BorderLineWidthst);
    QvPaint::borderLines(painter, size(), BorderLine, w, BorderColor);

    if (bottomLimeHot())
        painter.fillRect(QRect(0, H - 1, W, 1), qvColor(BottomLimeColor));
    if (BottomLimeBig)
        painter.fillRect(QRect(0, H - 2, W, 2), qvColor(BottomLimeBigColor));

    // c is the filter strip's height; subtracting it keeps the footer bands above the strip.
    const int c = FFilterClickPanel ? FFilterClickPanel->height() : 0;
    const int h1 = HeadLineHeight1;
    const int h2 = HeadLineHeight2;
    const int f1 = FooterLineHeight1;
    const int f2 = FooterLineHeight2;
    if (HeadLine1)
        painter.fillRect(spanRect(w, w, W - w, h1 - w), qvColor(HeadLineColor1));
    if (HeadLine2) {
        // The second head band starts just under the first when both are shown, otherwise at the
        // top.
        const QRect r = HeadLine1 ? spanRect(w, h1 + w, W - w, h1 + h2 - w) : spanRect(w, w, W - w, h2 - w);
        painter.fillRect(r, qvColor(HeadLineColor2));
    }
    if (FooterLine1) {
        const QRect r = FooterLine2 ? spanRect(w, H - f1 - f2 - c + w, W - w, H - f2 - c - w)
                                    : spanRect(w, H - f1 - c + w, W - w, H - c - w);
        painter.fillRect(r, qvColor(FooterLineColor1));
    }
    // Unlike the first footer, this band's top has no border offset, and its bottom stops w above
    // the strip.
    if (FooterLine2)
        painter.fillRect(spanRect(w, H - f2 - c, W - w, H - c - w), qvColor(FooterLineColor2));
}
