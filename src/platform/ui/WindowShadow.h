#pragma once
// A soft drop shadow around a frameless window. It is drawn in a see-through margin around the
// window's frame, which only a desktop that composes its windows shows as such (without a
// compositor the margin would show black): there the window goes without a shadow.

#include <QBrush>
#include <QColor>

#include <optional>

class QWidget;

namespace WindowShadow {

// The width of the shadow margin on each side.
inline constexpr int Margin = 10;

// Whether the desktop composes windows (a compositing manager on X11, always on Wayland; never
// on the offscreen platform of the tests).
bool desktopComposes();

// Prepares a frameless window that is not shown yet: where the desktop composes, the window is
// made see-through and paints the shadow, its 1-pixel frame and its background around the frame
// rectangle (the window's rectangle less Margin on each side). A gradient background in object
// bounding mode spans the frame rectangle. Answers the margin the caller adds around its content
// and to the window's size, or 0 when the window stays as it was.
int install(QWidget *window, const QColor &frame, const QBrush &background);

// For windows whose children sit at fixed places: after a successful install, moves every direct
// child by the margin and widens the window's fixed size by twice the margin, so the content stays
// where it was relative to the frame. Answers the margin, or 0 when nothing changed.
int installAroundFixedContent(QWidget *window, const QColor &frame, const QBrush &background);

// Tests force the answer of desktopComposes(); nullopt asks the desktop again.
void setDesktopComposesForTests(std::optional<bool> composes);

} // namespace WindowShadow
