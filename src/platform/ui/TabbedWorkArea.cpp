#include "TabbedWorkArea.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

// The scroll area between a tab and its form: the form gets the whole tab, or at least the size
// its layout needs, and closing the tab closes the form (which may refuse).
class FormScroller : public QScrollArea
{
public:
    explicit FormScroller(QWidget *form)
    {
        setObjectName(u"workFormScroller"_s);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(form);
        setFocusProxy(form);
        setWindowTitle(form->windowTitle());
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The tab follows the form's title.
        if (watched == widget() && event->type() == QEvent::WindowTitleChange)
            setWindowTitle(widget()->windowTitle());
        // A form that closed itself hides its tab at once, as a tab's own widget would: the next
        // tab comes to the front before the form is freed.
        if (watched == widget() && event->type() == QEvent::HideToParent) {
            if (auto *tab = qobject_cast<QMdiSubWindow *>(parentWidget()))
                tab->hide();
        }
        return QScrollArea::eventFilter(watched, event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (widget() && !widget()->close())
            event->ignore();
        else
            event->accept();
    }
};

} // namespace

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
    m_emptyState = new QLabel(viewport());
    m_emptyState->setObjectName(u"emptyState"_s);
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setWordWrap(true);
    m_emptyState->setAutoFillBackground(true);
    m_emptyState->setStyleSheet(u"QLabel#emptyState { background: white; color: #808080; font-size: 14px; }"_s);
    updateEmptyState();
}

void TabbedWorkArea::setEmptyText(const QString &text)
{
    m_emptyState->setText(text);
}

bool TabbedWorkArea::viewportEvent(QEvent *event)
{
    const bool handled = QMdiArea::viewportEvent(event);
    // A tab's window comes and goes as a child of the viewport; it is gone only after this event.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        QMetaObject::invokeMethod(this, &TabbedWorkArea::updateEmptyState, Qt::QueuedConnection);
    return handled;
}

void TabbedWorkArea::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    m_emptyState->setGeometry(viewport()->rect());
}

void TabbedWorkArea::updateEmptyState()
{
    const bool empty = subWindowList().isEmpty();
    m_emptyState->setGeometry(viewport()->rect());
    m_emptyState->setVisible(empty);
    if (empty)
        m_emptyState->raise();
}

QMdiSubWindow *TabbedWorkArea::addForm(QWidget *form)
{
    QMdiSubWindow *window = addSubWindow(new FormScroller(form));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A form that frees itself (a work screen closed from its own button) leaves no empty tab. Queued:
    // the form is also freed while its tab itself is being destroyed, and a queued call to a
    // destroyed tab is dropped.
    connect(form, &QObject::destroyed, window,
            [window] { QMetaObject::invokeMethod(window, &QMdiSubWindow::close, Qt::QueuedConnection); });
    window->showMaximized();
    setActiveSubWindow(window);
    updateEmptyState();
    return window;
}

QList<QWidget *> TabbedWorkArea::forms() const
{
    QList<QWidget *> result;
    const QList<QMdiSubWindow *> windows = subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (QWidget *form = formOf(window))
            result.append(form);
    }
    return result;
}

QMdiSubWindow *TabbedWorkArea::windowOf(const QWidget *form) const
{
    const QList<QMdiSubWindow *> windows = subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (formOf(window) == form)
            return window;
    }
    return nullptr;
}

QWidget *TabbedWorkArea::formOf(const QMdiSubWindow *window)
{
    if (!window)
        return nullptr;
    QWidget *shown = window->widget();
    if (shown && shown->objectName() == u"workFormScroller"_s) {
        if (auto *scroller = qobject_cast<QScrollArea *>(shown))
            return scroller->widget();
    }
    return shown;
}
