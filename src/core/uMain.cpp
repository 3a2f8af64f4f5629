#include "uMain.h"

#include "MessagingFacade.h"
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

namespace {
// Takes down what the run made that holds windows, with nothing sent as it goes: the messaging
// client (threads and windows), then the main window if the loop ended (a forced log-off) before
// its held closing came round.
struct Ending
{
    Ending() = default;
    Ending(const Ending &) = delete;
    Ending &operator=(const Ending &) = delete;
    ~Ending()
    {
        const RemoteCallGuard::Refusal noCalls;
        Messaging::takeDownProgramClient();
        delete mainWindow.data();
    }
    QPointer<QWidget> mainWindow;
};
} // namespace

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

    // Whichever way the run ends, the windows go while the application still lives (the caller
    // frees it after this returns; widgets freed after it crash the program).
    Ending ending;
    {
        TFrmLogin login;
        ModalDialogs::exec(login);
    }

    // The user left during the start-up load, or a forced log-off came then: the program ends
    // before its main loop ran.
    if (!dmRemoteAccess->UserLogin() || RemoteCallGuard::isQuitting())
        return 0;

    // The log-in loaded the screens; a failure there was shown, and ends the program here.
    if (ScreenModule::hasFailed() || !ScreenModule::ensureLoaded())
        return 1;
    QWidget *mainWindow = ScreenModule::createMainWindow();
    if (!mainWindow)
        return 1;
    QApplication::setQuitOnLastWindowClosed(true);
    ending.mainWindow = mainWindow;
    mainWindow->show();
    return QApplication::exec();
}

} // namespace uMain
