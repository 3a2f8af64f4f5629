#pragma once
// What a widget draws, as text: each piece of text the widget paints, where it lands and how much of
// it can be seen. A text is cut when what shows of it (the widget's rectangle, and the painter's
// clip where the widget sets one) is less than the font's metrics say the text needs.

#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace DrawnText {

struct Piece
{
    QString text;
    QRectF drawn;   // where the font's metrics put it, in the widget's coordinates
    QRectF visible; // the part of it that can be seen
    QRectF inClip;  // the part of it inside the painter's clip (all of it without a clip)
};

// Paints the widget alone (without its children) and returns the texts it drew.
QList<Piece> piecesOf(QWidget *widget);

// One line for every text cut in the widget or the visible widgets in it: "<where>: <class>
// <objectName> "<text>" drawn WxH, shown wxh". Inside a list or table only a cut made by the item
// itself counts (the list's own edge scrolls).
QStringList cutTexts(QWidget *root, const QString &where);

} // namespace DrawnText
