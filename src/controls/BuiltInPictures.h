#pragma once
// The built-in pictures of the messaging screens: the send-panel and page button icons, the member
// and company pictures, and the two small busy animations. Drawn at run time.

#include <QImage>
#include <QList>

class PngSpeedButton;

namespace qvPublic {

// Number of built-in button pictures and of animations.
inline constexpr int BuiltInPngCount = 9;
inline constexpr int BuiltInGifCount = 2;

// The button picture at the index: 0 send picture, 1 send file, 2 screen capture, 3 invite members,
// 4 calculator, 5 history (16 × 16 each), 6 company (40 × 40), 7 spare (42 × 42), 8 member (34 × 34).
// A null image outside the table.
QImage BuiltInPng(int index);
// The frames of animation 0 (20 × 20, shown while a file uploads) or 1 (26 × 26); none outside.
QList<QImage> BuiltInGif(int index);

// Puts the picture into the button and repaints it; an index outside the table leaves it unchanged.
void LoadPngFromHex(PngSpeedButton *button, int index);
// Replaces the frames with the animation's; an index outside the table leaves them unchanged.
void LoadGifFromHex(QList<QImage> &frames, int index);

} // namespace qvPublic
