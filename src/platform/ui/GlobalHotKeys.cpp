/*
 * Registers named hot keys with their actions, trying a global X11 key grab first and falling back
 * to an application-wide QShortcut on the given window. Private is both the key table and the
 * native event filter: the filter is installed with the first global key, matches incoming key
 * presses against the grabbed keycodes and modifiers, and runs the matching action. clear releases
 * every grab and shortcut and removes the filter, and the destructor calls it.
 */
#include "GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QShortcut>
#include <QWidget>

#ifdef VARNO_HAVE_X11_GRAB
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

struct GlobalHotKeys::Private : public QAbstractNativeEventFilter
{
    struct Key
    {
        std::function<void()> action;
        bool global = false;
        unsigned keycode = 0;
        unsigned modifiers = 0;
        // Set only for keys that fell back to a shortcut; a QPointer, so a shortcut already
        // deleted with its window reads as null in clear.
        QPointer<QShortcut> shortcut;
    };
    QPointer<QWidget> window;
    QHash<QString, Key> keys;
    bool filterInstalled = false;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
#ifdef VARNO_HAVE_X11_GRAB
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // The high bit of response_type only marks an event sent by another client; masking it
        // treats such key presses like real ones.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto *press = static_cast<xcb_key_press_event_t *>(message);
        // Only the four modifiers that grab maps are kept, so Caps Lock and Num Lock in the state
        // do not stop a match against the grabbed combination.
        const unsigned state = press->state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (it->global && it->keycode == press->detail && it->modifiers == state) {
                if (it->action)
                    it->action();
                // Returning true swallows the press, even when the key has no action.
                return true;
            }
        }
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

#ifdef VARNO_HAVE_X11_GRAB
    static Display *display()
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->display() : nullptr;
    }
    // A plain static flag, since the X error handler is a free function with no access to the
    // object.
    static int &grabFailed()
    {
        static int failed = 0;
        return failed;
    }
    static int onError(Display *, XErrorEvent *) // another program holds the key
    {
        grabFailed() = 1;
        return 0;
    }
    // The lock modifiers must not stop the key: grab it with each combination of them.
    static QList<unsigned> lockVariants()
    {
        return {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    }

    bool grab(Key &key, const QKeySequence &sequence)
    {
        Display *dpy = display();
        if (!dpy || sequence.isEmpty())
            return false;
        // Only the first key of the sequence is grabbed; later chords are ignored.
        const QKeyCombination combination = sequence[0];
        const Qt::Key qtKey = combination.key();
        KeySym sym = NoSymbol;
        // Just letters and digits are mapped to key symbols; any other key leaves sym unset and
        // the key falls back to a shortcut, e.g. Ctrl+F5 is never global.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            sym = XK_a + (qtKey - Qt::Key_A);
        else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            sym = XK_0 + (qtKey - Qt::Key_0);
        if (sym == NoSymbol)
            return false;
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (code == 0)
            return false;
        unsigned mods = 0;
        const Qt::KeyboardModifiers qm = combination.keyboardModifiers();
        if (qm & Qt::ControlModifier)
            mods |= ControlMask;
        if (qm & Qt::AltModifier)
            mods |= Mod1Mask;
        if (qm & Qt::ShiftModifier)
            mods |= ShiftMask;
        if (qm & Qt::MetaModifier)
            mods |= Mod4Mask;
        // Flushes earlier requests first, so an error from them does not land in the handler and
        // count as a failed grab.
        XSync(dpy, False);
        grabFailed() = 0;
        XErrorHandler previous = XSetErrorHandler(&onError);
        for (unsigned lock : lockVariants())
            XGrabKey(dpy, code, mods | lock, DefaultRootWindow(dpy), True, GrabModeAsync, GrabModeAsync);
        // Forces the server to answer the grabs while onError is still installed; without it a
        // refusal could arrive after the handler is restored.
        XSync(dpy, False);
        XSetErrorHandler(previous);
        if (grabFailed()) {
            // Some lock combinations may have been grabbed before one failed; all four are
            // released so no half grab remains.
            for (unsigned lock : lockVariants())
                XUngrabKey(dpy, code, mods | lock, DefaultRootWindow(dpy));
            XSync(dpy, False);
            return false;
        }
        key.keycode = code;
        key.modifiers = mods;
        return true;
    }

    void ungrab(const Key &key)
    {
        Display *dpy = display();
        if (!dpy || !key.global)
            return;
        for (unsigned lock : lockVariants())
            XUngrabKey(dpy, key.keycode, key.modifiers | lock, DefaultRootWindow(dpy));
        XSync(dpy, False);
    }
#endif
};

GlobalHotKeys::GlobalHotKeys(QWidget *window)
    : QObject(window)
    , d(std::make_unique<Private>())
{
    d->window = window;
}

GlobalHotKeys::~GlobalHotKeys()
{
    clear();
}

bool GlobalHotKeys::add(const QString &name, const QKeySequence &key, std::function<void()> action)
{
    Private::Key entry;
    entry.action = std::move(action);
#ifdef VARNO_HAVE_X11_GRAB
    if (QGuiApplication::platformName() == u"xcb"_s)
        entry.global = d->grab(entry, key);
#endif
    if (entry.global) {
        if (!d->filterInstalled && qGuiApp) {
            qGuiApp->installNativeEventFilter(d.get());
            d->filterInstalled = true;
        }
    } else if (d->window) {
        auto *shortcut = new QShortcut(key, d->window);
        shortcut->setContext(Qt::ApplicationShortcut);
        // The lambda looks the key up by name when it fires, so the action run is whatever is
        // registered under that name then.
        connect(shortcut, &QShortcut::activated, this, [this, name] { trigger(name); });
        entry.shortcut = shortcut;
    }
    const bool global = entry.global;
    d->keys.insert(name, std::move(entry));
    return global;
}

bool GlobalHotKeys::trigger(const QString &name)
{
    const auto it = d->keys.constFind(name);
    if (it == d->keys.constEnd() || !it->action)
        return false;
    // The action is copied before it runs, so it stays alive even if it calls clear and empties
    // the table.
    const std::function<void()> action = it->action;
    action();
    return true;
}

bool GlobalHotKeys::isGlobal(const QString &name) const
{
    // An unknown name yields a default Key, so the answer is false.
    return d->keys.value(name).global;
}

void GlobalHotKeys::clear()
{
    for (auto it = d->keys.begin(); it != d->keys.end(); ++it) {
#ifdef VARNO_HAVE_X11_GRAB
        d->ungrab(*it);
#endif
        // Deleting the null pointer of an already destroyed shortcut does nothing.
        delete it->shortcut.data();
    }
    d->keys.clear();
    if (d->filterInstalled && qGuiApp)
        qGuiApp->removeNativeEventFilter(d.get());
    d->filterInstalled = false;
}
