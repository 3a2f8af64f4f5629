#include "WindowCaptions.h"

#include "MessageBoxService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

WindowCaptions::WindowCaptions(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

WindowCaptions::~WindowCaptions()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool WindowCaptions::eventFilter(QObject *watched, QEvent *event)
{
    // A window is told it is shown before the window system maps it: the caption is there in time.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->windowType() != Qt::Desktop && widget->windowTitle().isEmpty()) {
            const QString caption = MessageBoxes::programCaption();
            if (!caption.isEmpty())
                widget->setWindowTitle(caption);
        }
    }
    return false;
}
