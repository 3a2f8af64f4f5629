/*
 * Builds and drives the progress window, a frameless tool frame that stays on top, with a title
 * label and a bar. The constructor opens it, and close() or the destructor closes it exactly once.
 * Every open, position and close is also reported to one process-wide observer, which
 * ProgressWindowRecorder installs for its lifetime and keeps as text lines. ProgressWindowsHidden
 * finds the visible progress frames by their object name and hides them. It shows them again when
 * it goes, unless close() marked them as closed in the meantime.
 */
#include "ProgressWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
ProgressWindowObserver *installedObserver = nullptr;
// close() sets this property on a frame before closing it, so that ProgressWindowsHidden does not
// show again a frame that is only waiting for its deferred deletion.
constexpr char ClosedProperty[] = "progressClosed";
} // namespace

void ProgressWindow::setObserver(ProgressWindowObserver *observer)
{
    installedObserver = observer;
}

ProgressWindow::ProgressWindow(const QString &title, int maximum, QWidget *owner)
    : m_title(title)
    , m_maximum(qMax(1, maximum))
{
    // A tool window over its owner: it stays in front of the screen that reads, without taking
    // the keyboard from it.
    auto *window = new QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // ProgressWindowsHidden finds these frames by this name alone, so renaming it would leave them
    // uncovered by the hiding.
    window->setObjectName(u"progressWindow"_s);
    // The frame deletes itself once closed; m_window is a QPointer, so it then reads null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFrameShape(QFrame::Box);
    window->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(window);
    auto *label = new QLabel(title, window);
    label->setObjectName(u"progressTitle"_s);
    m_bar = new QProgressBar(window);
    m_bar->setObjectName(u"progressBar"_s);
    m_bar->setRange(0, m_maximum);
    m_bar->setValue(0);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    window->resize(320, window->sizeHint().height());
    if (owner) {
        const QWidget *top = owner->window();
        const QPoint centre = top->mapToGlobal(top->rect().center());
        // Centres the frame on the owner's top-level window in global coordinates: a top window
        // centred at (500,400) with a 320x60 frame puts the frame's top-left near (340,370).
        window->move(centre - window->rect().center());
    }
    m_window = window;
    window->show();
    if (installedObserver)
        installedObserver->progressOpened(title, m_maximum);
    // Let the window paint before the caller blocks on its read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressWindowsHidden::ProgressWindowsHidden()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == u"progressWindow"_s && window->isVisible()) {
            window->hide();
            m_hidden.append(window);
        }
    }
}

ProgressWindowsHidden::~ProgressWindowsHidden()
{
    for (const QPointer<QWidget> &window : std::as_const(m_hidden)) {
        // A window closed meanwhile is only waiting to be deleted.
        if (window && !window->property(ClosedProperty).toBool())
            window->show();
    }
}

ProgressWindow::~ProgressWindow()
{
    close();
}

void ProgressWindow::setPosition(int position)
{
    if (!m_open)
        return;
    // With maximum 100, -5 becomes 0 and 150 becomes 100; the observer hears the clamped value.
    m_position = qBound(0, position, m_maximum);
    // The frame can be gone (deleted along with its owner) while this object is still open; the
    // bar is its child, so it is touched only while the frame lives.
    if (m_window)
        m_bar->setValue(m_position);
    if (installedObserver)
        installedObserver->progressPositioned(m_position);
}

void ProgressWindow::close()
{
    if (!m_open)
        return;
    // Cleared first, so the destructor's call and any repeated close() return early and the
    // observer hears a single close per window.
    m_open = false;
    if (m_window) {
        m_window->setProperty(ClosedProperty, true);
        m_window->close();
    }
    if (installedObserver)
        installedObserver->progressClosed();
}

ProgressWindowRecorder::ProgressWindowRecorder()
{
    ProgressWindow::setObserver(this);
}

ProgressWindowRecorder::~ProgressWindowRecorder()
{
    ProgressWindow::setObserver(nullptr);
}

void ProgressWindowRecorder::progressOpened(const QString &title, int maximum)
{
    // Goes up on open and down on close, so openCount() is zero once every window has closed.
    ++m_open;
    m_events << u"open %1 %2"_s.arg(title).arg(maximum);
}

void ProgressWindowRecorder::progressPositioned(int position)
{
    m_events << u"position %1"_s.arg(position);
}

void ProgressWindowRecorder::progressClosed()
{
    --m_open;
    m_events << u"close"_s;
}
