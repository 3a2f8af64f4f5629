#include "TabbedWorkArea.h"

#include <QMdiSubWindow>
#include <QTabBar>

using namespace Qt::StringLiterals;

TabbedWorkArea::TabbedWorkArea(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(u"workArea"_s);
    setViewMode(QMdiArea::TabbedView);
    setDocumentMode(true);
    setTabsClosable(true);
    setTabsMovable(true);
    setTabPosition(QTabWidget::North);
    setBackground(QColor(0xf3, 0xf3, 0xf3));
}

QMdiSubWindow *TabbedWorkArea::addForm(QWidget *form)
{
    QMdiSubWindow *window = addSubWindow(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(form->windowTitle());
    // A form that frees itself (a work screen closed from its own button) leaves no empty tab. Queued:
    // the form is also freed while its tab itself is being destroyed, and a queued call to a
    // destroyed tab is dropped.
    connect(form, &QObject::destroyed, window, [window] {
        QMetaObject::invokeMethod(window, &QMdiSubWindow::close, Qt::QueuedConnection);
    });
    window->showMaximized();
    setActiveSubWindow(window);
    return window;
}

QList<QWidget *> TabbedWorkArea::forms() const
{
    QList<QWidget *> result;
    const QList<QMdiSubWindow *> windows = subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->widget())
            result.append(window->widget());
    }
    return result;
}

QMdiSubWindow *TabbedWorkArea::windowOf(const QWidget *form) const
{
    const QList<QMdiSubWindow *> windows = subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->widget() == form)
            return window;
    }
    return nullptr;
}
