/*
 * Computes the width a window's caption needs, set in bold, plus TitleBarButtonsWidth. It raises
 * the window's minimum width to that, never past its maximum width.
 */
#include "TitleRoom.h"

#include <QFontMetrics>
#include <QWidget>

namespace TitleRoom {

int neededWidth(const QWidget *window)
{
    QFont titleFont = window->font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + TitleBarButtonsWidth;
}

void keep(QWidget *window)
{
    const int needed = qMin(neededWidth(window), window->maximumWidth());
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
}

} // namespace TitleRoom
