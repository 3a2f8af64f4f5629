#pragma once
// A small window that shows a title and a bar while a screen reads its lists: the scale runs from
// 0 to a maximum, the caller sets positions step by step, and the window closes when the object
// goes out of scope, so that every way out of a read (failure, exception, early return) closes it.
//
//   ProgressWindow progress(u"正在加载数据："_s, 100, this);
//   ... progress.setPosition(50); ...
//
// Tests install a ProgressWindowRecorder to see what was shown, in order.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QWidget;

// Told about every progress window: opened, moved, closed.
class ProgressWindowObserver
{
public:
    virtual ~ProgressWindowObserver() = default;
    virtual void progressOpened(const QString &title, int maximum) = 0;
    virtual void progressPositioned(int position) = 0;
    virtual void progressClosed() = 0;
};

class ProgressWindow
{
public:
    // Shows the window at once (over owner when given) and lets it paint.
    explicit ProgressWindow(const QString &title, int maximum = 100, QWidget *owner = nullptr);
    // Closes the window unless close() already did.
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    // Clamped to 0..maximum.
    void setPosition(int position);
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    QString title() const { return m_title; }
    // Closes the window now; later calls do nothing.
    void close();
    bool isOpen() const { return m_open; }

    // The window itself (null once closed); for screenshots and tests.
    QWidget *window() const { return m_window; }

    // Installs an observer (nullptr removes it). The caller keeps ownership.
    static void setObserver(ProgressWindowObserver *observer);

private:
    QString m_title;
    int m_maximum;
    int m_position = 0;
    bool m_open = true;
    QPointer<QWidget> m_window;
    QProgressBar *m_bar = nullptr;
};

// Hides every open progress window while it lives, so that a dialog shown over them (every message
// box and modal dialog, the network-failure dialog) is neither covered nor framed by them, they
// being on top of every window; shows them again when it goes, unless they were closed meanwhile.
class ProgressWindowsHidden
{
public:
    ProgressWindowsHidden();
    ~ProgressWindowsHidden();
    ProgressWindowsHidden(const ProgressWindowsHidden &) = delete;
    ProgressWindowsHidden &operator=(const ProgressWindowsHidden &) = delete;

private:
    QList<QPointer<QWidget>> m_hidden;
};

// Records every progress window as lines: "open <title> <maximum>", "position <n>", "close".
// Installs itself for its lifetime.
class ProgressWindowRecorder : public ProgressWindowObserver
{
public:
    ProgressWindowRecorder();
    ~ProgressWindowRecorder() override;

    void progressOpened(const QString &title, int maximum) override;
    void progressPositioned(int position) override;
    void progressClosed() override;

    const QStringList &events() const { return m_events; }
    // Windows opened and not yet closed.
    int openCount() const { return m_open; }
    void clear() { m_events.clear(); }

private:
    QStringList m_events;
    int m_open = 0;
};
