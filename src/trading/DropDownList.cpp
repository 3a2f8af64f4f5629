#include "DropDownList.h"

#include <QAbstractItemView>
#include <QTimer>

DropDownList::DropDownList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void DropDownList::hidePopup()
{
    const bool wasShown = view() && view()->isVisible();
    QComboBox::hidePopup();
    // A click on an item closes the list before the item becomes current: say so once it has.
    if (wasShown)
        QTimer::singleShot(0, this, [this] { emit closedUp(); });
}
