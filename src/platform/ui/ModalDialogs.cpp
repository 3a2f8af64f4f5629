#include "ModalDialogs.h"

#include "ScreenGate.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include <QPointer>
#include <QTimer>

namespace {
ModalDialogs::Handler &currentHandler()
{
    static ModalDialogs::Handler handler;
    return handler;
}
} // namespace

namespace ModalDialogs {

int exec(QDialog &dialog)
{
    // The program is ending (the user left while the call of the handler that shows the form
    // waited): the form would hold the ending back until closed, with nothing read into it. So
    // with a screen the user closed meanwhile: nobody is there to fill the form in.
    if (RemoteCallGuard::isQuitting() || ScreenGate::actingForClosedScreen())
        return QDialog::Rejected;
    if (currentHandler()) {
        QPointer<QDialog> guard(&dialog);
        Handler handler = currentHandler();
        // Runs inside the dialog's own modal loop, as a user's click would.
        QTimer::singleShot(0, &dialog, [guard, handler] {
            if (guard)
                handler(*guard);
        });
    }
    const ModalWindows::Up up;
    return dialog.exec();
}

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

} // namespace ModalDialogs

ModalWindows &ModalWindows::instance()
{
    static ModalWindows windows;
    return windows;
}

ModalWindows::Up::Up()
{
    ModalWindows &windows = instance();
    if (windows.m_depth++ == 0)
        emit windows.firstUp();
}

ModalWindows::Up::~Up()
{
    ModalWindows &windows = instance();
    if (--windows.m_depth == 0)
        emit windows.allGone();
}
