#pragma once
// The messaging client's own pictures: the member card's banner and logo, and the glyphs of the
// capture's tool buttons. The glyphs come from the program's icon theme where it has them and
// are drawn here otherwise, so a button never shows empty.

#include <QImage>
#include <QSize>

namespace MessagingPictures {

// The card's banner: a light sky across the top of the head.
QImage CardBanner(QSize size);
// The card's logo: a speech bubble on a rounded blue tile.
QImage CardLogo(int size);

enum class CaptureGlyph { Pen, Box, Ellipse, Text, Undo, Save, Cancel, Accept };
// A 16 × 16 glyph of a capture tool button.
QImage CaptureGlyphImage(CaptureGlyph glyph);
// The same glyph as drawn here, without the icon theme.
QImage DrawnCaptureGlyph(CaptureGlyph glyph);

} // namespace MessagingPictures
