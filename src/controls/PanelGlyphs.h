#pragma once
// The built-in pictures of the panel controls, drawn at run time: the pager and tree-button glyphs
// and the busy animation of an image item.

#include <QImage>
#include <QList>

class PngSpeedButton;

namespace PanelGlyphs {

enum Index : int {
    PagerFirst = 0,    // 16 × 16
    PagerPrior = 1,    // 16 × 16
    PagerNext = 2,     // 16 × 16
    PagerLast = 3,     // 16 × 16
    PagerGo = 4,       // 16 × 16
    TreeCollapsed = 5, // 12 × 12
    TreeExpanded = 6,  // 12 × 12
};

// The side of the pager glyphs.
constexpr int PagerGlyphSize = 16;

// The glyph at the index (0 to 6), or a null image for any other index.
QImage glyph(int index);
// Loads a glyph into the button and repaints it; any other index leaves the button unchanged.
void LoadGlyph(PngSpeedButton *button, int index);
// Frames of the busy animation, 26 × 26 each.
const QList<QImage> &busyAnimation();

} // namespace PanelGlyphs
