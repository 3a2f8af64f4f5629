#pragma once
// What a widget draws, as text: each piece of text the widget paints, where it lands and how much of
// it can be seen. A text is cut when what shows of it (the widget's rectangle, and the painter's
// clip where the widget sets one) is less than the font's metrics say the text needs.

#include <QModelIndex>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractItemView;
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

// An item of a visible list drawn shortened to "…" although its own text has no "…": whether that
// is a fault depends on the column (a squeezed one, or one kept narrow on purpose).
struct Elided
{
    QAbstractItemView *view;
    QModelIndex index;
    QString text;  // the item's own text
    QString shown; // what was drawn of it
};
QList<Elided> elidedItems(QWidget *root);

} // namespace DrawnText
