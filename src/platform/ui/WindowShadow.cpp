/*
 * Gives a frameless window a drawn shadow when desktopComposes says the desktop composes. install
 * makes the window translucent and attaches a ShadowPainter, an event filter owned by the window
 * that paints the rings, background and frame on each paint event before the window's own
 * painting. desktopComposes first checks a test override, then the platform name, then, on X11,
 * whether any screen's compositing selection has an owner.
 */
#include "WindowShadow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

#ifdef VARNO_HAVE_X11_GRAB
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace WindowShadow {

namespace {

// Paints the shadow, the frame and the background before the window paints itself.
class ShadowPainter : public QObject
{
public:
    ShadowPainter(QWidget *window, const QColor &frame, const QBrush &background)
        : QObject(window)
        , m_frame(frame)
        , m_background(background)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *window = static_cast<QWidget *>(watched);
            QPainter painter(window);
            const QRect inner = window->rect().adjusted(Margin, Margin, -Margin, -Margin);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            // Rings that fade outward, a little lower than the frame, as from a light above.
            for (int d = Margin; d >= 1; --d) {
                // With Margin 10, the outermost ring (d=10) gets t≈0.09 and alpha 0, and the
                // innermost (d=1) gets t≈0.91 and alpha 57.
                const double t = 1.0 - double(d) / (Margin + 1);
                painter.setPen(QPen(QColor(0, 0, 0, int(70 * t * t)), 1.0));
                // Each ring reaches d-0.5 to the sides, d-2.5 above and d+0.5 below the frame
                // rectangle, so the shadow lies lower than the frame. The half-pixel offsets put
                // the 1-pixel pen on pixel centres.
                const QRectF ring = QRectF(inner).adjusted(-d + 0.5, -d + 2.5, d - 0.5, d + 0.5);
                painter.drawRoundedRect(ring, d, d);
            }
            // Background and frame are drawn sharp, over the inner edges of the rings.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(inner, m_background);
            painter.setPen(m_frame);
            // Shrunk by one so the frame's right and bottom lines fall inside inner.
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QColor m_frame;
    QBrush m_background;
};

std::optional<bool> forcedComposes;

} // namespace

void setDesktopComposesForTests(std::optional<bool> composes)
{
    forcedComposes = composes;
}

bool desktopComposes()
{
    if (forcedComposes)
        return *forcedComposes;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(u"wayland"_s))
        return true;
#ifdef VARNO_HAVE_X11_GRAB
    if (platform == u"xcb"_s) {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return false;
        // A compositing manager owns the selection "_NET_WM_CM_S<screen>".
        const xcb_setup_t *setup = xcb_get_setup(connection);
        int screens = setup ? xcb_setup_roots_length(setup) : 0;
        for (int screen = 0; screen < screens; ++screen) {
            // Screen 0 asks for _NET_WM_CM_S0, screen 1 for _NET_WM_CM_S1.
            const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
            // A screen whose atom cannot be obtained is skipped, and the next one is still asked.
            if (!atom)
                continue;
            xcb_get_selection_owner_reply_t *owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            const bool owned = owner && owner->owner != XCB_NONE;
            // Both replies are allocated by xcb and freed here, before any return.
            free(owner);
            free(atom);
            if (owned)
                return true;
        }
    }
#endif
    return false;
}

int install(QWidget *window, const QColor &frame, const QBrush &background)
{
    // A null window, or a desktop that does not compose, leaves the window untouched and answers
    // 0.
    if (!window || !desktopComposes())
        return 0;
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->installEventFilter(new ShadowPainter(window, frame, background));
    return Margin;
}

int installAroundFixedContent(QWidget *window, const QColor &frame, const QBrush &background)
{
    const int margin = install(window, frame, background);
    if (margin == 0)
        return 0;
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        child->move(child->pos() + QPoint(margin, margin));
    // With Margin 10, a 300×200 window becomes 320×220.
    window->setFixedSize(window->width() + 2 * margin, window->height() + 2 * margin);
    return margin;
}

} // namespace WindowShadow
