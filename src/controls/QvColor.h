#pragma once
// Colours of the panel controls are kept in the 0x00BBGGRR form the screen layouts are written in
// (blue in the high byte, red in the low byte). Values with 0x80 or 0xFF in the top byte name a
// system colour by its index (0xFF00000F is the button face). Every conversion to a QColor goes
// through qvColor(), so that no control mixes the two byte orders up.

#include <QColor>
#include <QtGlobal>

using BgrColor = quint32;

namespace QvColors {
inline constexpr BgrColor Black = 0x000000;
inline constexpr BgrColor White = 0xFFFFFF;
inline constexpr BgrColor Red = 0x0000FF;
inline constexpr BgrColor Blue = 0xFF0000;
inline constexpr BgrColor Gray = 0x808080;
// Colour of a marked label (a search hit).
inline constexpr BgrColor Mark = 0xC080FF;
// System colours, resolved through the application palette.
inline constexpr BgrColor BtnFace = 0xFF00000F;
inline constexpr BgrColor WindowText = 0xFF000008;
inline constexpr BgrColor Window = 0xFF000005;
} // namespace QvColors

// The colour to paint. System colours follow the application palette.
QColor qvColor(BgrColor color);
// The 0x00BBGGRR form of a colour (alpha is dropped).
BgrColor qvBgr(const QColor &color);
