#pragma once
// Hot keys that work while another program has the focus: a key grab on the X11 root window,
// reported through Qt's native event filter. Where the session offers no such grab (Wayland, the
// offscreen platform, a key another program holds), the key works inside this program only, as an
// application-wide shortcut of the given window.

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

class GlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    explicit GlobalHotKeys(QWidget *window);
    ~GlobalHotKeys() override;

    // Registers a key (one key with modifiers) under a name. Answers true when the grab is
    // global; false when it works inside the program only.
    bool add(const QString &name, const QKeySequence &key, std::function<void()> action);
    // Runs the action of the named key as if it had been pressed (tests, other entries).
    bool trigger(const QString &name);
    bool isGlobal(const QString &name) const;
    // Releases every grab.
    void clear();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
