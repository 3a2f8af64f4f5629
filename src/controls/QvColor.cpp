/*
 * Converts between stored colour values and QColor. A top byte of 0x80 or 0xFF sends the low byte
 * to the application palette as a system-colour index; any other value is split into red (low
 * byte), green and blue (third byte).
 */
#include "QvColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

bool isSystemColor(BgrColor color)
{
    const quint32 top = color >> 24;
    // For 0xFF00000F the top byte is 0xFF and the index is 15, the button face.
    return top == 0xFF || top == 0x80;
}

QColor systemColor(quint32 index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    // Any index not listed gives the window colour.
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor qvColor(BgrColor color)
{
    if (isSystemColor(color))
        return systemColor(color & 0xFF);
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

BgrColor qvBgr(const QColor &color)
{
    // The top byte stays 0, so qvColor never reads the result as a system colour.
    return BgrColor(color.red()) | (BgrColor(color.green()) << 8) | (BgrColor(color.blue()) << 16);
}
