#include "uMain.h"

#include "ScreenModule.h"
#include "TFrmLogin.h"
#include "TdmApplicationData.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/WindowCaptions.h"
#include "uConst.h"
#include "uUpdate.h"

#include <QApplication>
#include <QPointer>

namespace uMain {

int Run(QApplication &app, const QUrl &serverUrl, const QUrl &updateUrl)
{
    // Not the toolkit's display name: the window system would add that to every window's title, and a
    // small message box would show "提… 端".
    MessageBoxes::setProgramCaption(QString::fromUtf16(uConst::AppTitle));
    // Nor the executable's name on a window without a caption of its own (an overlay, a progress
    // window): such windows carry the program's caption.
    const WindowCaptions captions;
    // Only the main window, once it exists, ends the program by closing.
    QApplication::setQuitOnLastWindowClosed(false);

    dmApplicationData = new TdmApplicationData(&app);
    dmApplicationDatabase = new TdmApplicationDatabase(&app);
    dmRemoteAccess = new TdmRemoteAccess(&app);
    dmRemoteAccess->setServerUrl(serverUrl);
    if (!updateUrl.isEmpty())
        uUpdate::environment().updateServer = updateUrl;

    {
        TFrmLogin login;
        ModalDialogs::exec(login);
    }

    // A forced log-off during the start-up load asked the program to end before its main loop ran.
    if (!dmRemoteAccess->UserLogin() || RemoteCallGuard::isQuitting())
        return 0;

    // The log-in loaded the screens; a failure there was shown, and ends the program here.
    if (ScreenModule::hasFailed() || !ScreenModule::ensureLoaded())
        return 1;
    QWidget *mainWindow = ScreenModule::createMainWindow();
    if (!mainWindow)
        return 1;
    QApplication::setQuitOnLastWindowClosed(true);
    const QPointer<QWidget> shown = mainWindow;
    shown->show();
    const int code = QApplication::exec();
    // The loop was ended (a forced log-off) before the window's held closing came round: the
    // window goes now, with nothing under way any more and nothing sent.
    if (shown) {
        const RemoteCallGuard::Refusal noCalls;
        delete shown.data();
    }
    return code;
}

} // namespace uMain
