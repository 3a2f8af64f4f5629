/*
 * Grabs every screen with its desktop and work-area rectangles, then paints the grabs into one
 * desktop picture whose origin is the top-left corner of all the screens together. It also turns a
 * press point and a pointer into a rectangle, and places a tool panel beside that rectangle.
 * GrabScreens feeds ComposeDesktop, which calls VirtualGeometry for the picture's size and offset.
 * The selection helpers keep no state.
 */
#include "CaptureGeometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

namespace CaptureGeometry {

QList<CapturedScreen> GrabScreens()
{
    QList<CapturedScreen> out;
    for (QScreen *screen : QGuiApplication::screens()) {
        CapturedScreen s;
        s.geometry = screen->geometry();
        s.available = screen->availableGeometry();
        // Window 0 is the whole screen, at the screen's own place on the desktop.
        s.image = screen->grabWindow(0).toImage();
        out.append(s);
    }
    return out;
}

QRect VirtualGeometry(const QList<CapturedScreen> &screens)
{
    // A default QRect is null, and uniting it with a rectangle gives that rectangle, so the first
    // screen starts the union. An empty list stays null, and ComposeDesktop then returns a null
    // image.
    QRect all;
    for (const CapturedScreen &s : screens)
        all = all.united(s.geometry);
    return all;
}

QImage ComposeDesktop(const QList<CapturedScreen> &screens)
{
    const QRect all = VirtualGeometry(screens);
    if (all.isEmpty())
        return QImage();
    QImage desktop(all.size(), QImage::Format_RGB32);
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    // Example: a screen at (-1920, 0) beside a primary screen at (0, 0) makes all.topLeft()
    // (-1920, 0). The left screen is then drawn at (0, 0) and the primary one at (1920, 0).
    for (const CapturedScreen &s : screens) {
        if (s.image.isNull())
            continue;
        // A screen grabbed at another scale is shown at its logical size.
        painter.drawImage(QRect(s.geometry.topLeft() - all.topLeft(), s.geometry.size()), s.image);
    }
    return desktop;
}

QRect Selection(QPoint press, QPoint pointer)
{
    // Example: press (100, 80) and pointer (40, 200) give QRect(40, 80, 60, 120). A drag that
    // stays on one column has width 0.
    return QRect(std::min(press.x(), pointer.x()), std::min(press.y(), pointer.y()), std::abs(pointer.x() - press.x()),
                 std::abs(pointer.y() - press.y()));
}

bool LargeEnough(const QRect &selection)
{
    // Both sides must reach MinSelection, so a 5 × 4 drag is refused.
    return selection.width() >= MinSelection && selection.height() >= MinSelection;
}

QPoint ToolPanelPosition(const QRect &selection, const QRect &workArea, QSize panel)
{
    const int bottom = selection.y() + selection.height();
    int top;
    // Example: a work area from y 0 to 1040, a selection bottom of 900 and a panel 40 high leave
    // 140 rows, more than 50, so top is 903. Failing that, the panel goes above the selection when
    // more than height + 10 rows are free there, else inside.
    if (workArea.y() + workArea.height() - bottom > panel.height() + 10)
        top = bottom + 3;
    else if (selection.y() - workArea.y() > panel.height() + 10)
        top = selection.y() - panel.height() - 3;
    else
        top = bottom - panel.height() - 3;
    // Only the left edge is clamped to the work area; the right edge and top are not.
    const int left = std::max(workArea.x(), selection.x() + selection.width() - panel.width());
    return {left, top};
}

} // namespace CaptureGeometry
