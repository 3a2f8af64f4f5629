#pragma once
// The geometry of a screen capture, without a window: the whole virtual desktop composed from the
// screens (also those left of or above the primary one), the rectangle between the press point and
// the pointer, and where the tool panel goes beside a selection.

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>

// One screen as grabbed: its place on the virtual desktop, its work area and its pixels.
struct CapturedScreen
{
    QRect geometry;
    QRect available;
    QImage image;
};

namespace CaptureGeometry {

// The smallest selection taken, in either direction.
inline constexpr int MinSelection = 5;

// The screens of the desktop, grabbed through Qt (X11: each screen of the root window).
QList<CapturedScreen> GrabScreens();

// The bounding rectangle of all screens.
QRect VirtualGeometry(const QList<CapturedScreen> &screens);
// One picture of the whole virtual desktop: each screen's pixels at its place, black where no
// screen is. Its pixel (0, 0) is the virtual desktop's top-left corner.
QImage ComposeDesktop(const QList<CapturedScreen> &screens);

// The rectangle between the press point and the pointer, whichever way the drag went.
QRect Selection(QPoint press, QPoint pointer);
bool LargeEnough(const QRect &selection);

// Where the tool panel goes: below the selection when there is room above the work area's bottom,
// else above it, else inside along its bottom edge; its right edge on the selection's right edge,
// never left of the work area.
QPoint ToolPanelPosition(const QRect &selection, const QRect &workArea, QSize panel);

} // namespace CaptureGeometry
