// The entry of the screen library (libvarno_screens.so), which the program loads after log-in:
// it registers the work screens of every subsystem, the main window and the icon theme its
// commands draw with. The library holds only the screens' own code; everything below them is the
// program's (src/app/CMakeLists.txt).

#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/ScreenModule.h"
#include "core/TFrmMain.h"
#include "messaging/TIVLK.h"
#include "platform/ui/IconTheme.h"
#include "trading/TradingForms.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// The screens of the other subsystems that the main window and the home page open.
void RegisterScreens()
{
    TradingForms::Register();

    CompanyForms::Register();
}

} // namespace

extern "C" Q_DECL_EXPORT bool varnoLoadScreens(int interfaceVersion, const char *programVersion)
{
    static_assert(std::is_same_v<decltype(&varnoLoadScreens), ScreenModule::Entry>);
    if (interfaceVersion != ScreenModule::InterfaceVersion || !programVersion
        || std::strcmp(programVersion, VARNO_VERSION) != 0)
        return false;
    // Without the theme the commands keep their drawn tiles.
    IconTheme::install(IconTheme::defaultFolders(QCoreApplication::applicationDirPath()));
    RegisterScreens();
    ScreenModule::setMainWindowFactory(&TFrmMain::CreateMainWindow);
    // The messaging client is made after log-in, once the gateway holds a session.
    Messaging::setFactory([]() -> MessagingFacade * { return TIVLK::CreateForProgram(); });
    return true;
}
