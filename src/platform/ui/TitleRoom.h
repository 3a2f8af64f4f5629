#pragma once
// The room a window's caption needs: the window system cuts a caption that is wider than the window's
// title bar leaves for it ("Toll…商端"). A window whose layout would make it narrower keeps this width.

class QWidget;

namespace TitleRoom {

// Room kept beside the caption for the title bar's icon and buttons.
inline constexpr int TitleBarButtonsWidth = 120;

// The width the window needs to show its caption whole: the caption in the bold face title bars
// commonly use, and the title bar's buttons.
int neededWidth(const QWidget *window);
// Makes the window at least that wide (not beyond a fixed width).
void keep(QWidget *window);

} // namespace TitleRoom
