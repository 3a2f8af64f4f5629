#include "TqvCustomPanel.h"

TqvCustomPanel::TqvCustomPanel(QWidget *parent)
    : TqvBasePanel(parent)
{
}

void TqvCustomPanel::DoMouseEnter()
{
    setHot(true);
}

void TqvCustomPanel::DoMouseLeave()
{
    // A child that forwards its own leave while the mouse is still over this panel (it went back
    // from the child to the panel) must not end the hover.
    if (underMouse())
        return;
    setHot(false);
}

void TqvCustomPanel::MouseEnter()
{
    DoMouseEnter();
}

void TqvCustomPanel::MouseLeave()
{
    DoMouseLeave();
}

void TqvCustomPanel::MouseMove(Qt::KeyboardModifiers, QPoint) {}
