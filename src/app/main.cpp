#include "core/ProgramApplication.h"
#include "core/ScreenModule.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/remote/client/ServerAddress.h"
#include "platform/ui/ToolkitTexts.h"

#include <QApplication>
#include <QDir>
#include <QFont>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // An exception a handler let escape ends the operation, not the program.
    ProgramApplication app(argc, argv);
    // The program speaks Chinese, standard buttons and dialogs of the toolkit included.
    ToolkitTexts::install();
    // The forms are laid out for "宋体". Where it is missing, a TrueType CJK face comes before the
    // system's default: that default is often a CFF collection whose shared glyph programs alone
    // hold several MiB before the first window shows.
    QFont interfaceFont = QApplication::font();
    interfaceFont.setFamilies({u"宋体"_s, u"SimSun"_s, u"WenQuanYi Micro Hei"_s, interfaceFont.family()});
    QApplication::setFont(interfaceFont);
    uConst::InitNumberFormatting();
    uConst::InitFolders(QCoreApplication::applicationDirPath());
    // The main window and the work screens (src/app/ScreensModule.cpp registers them) are loaded
    // after log-in: the log-in window starts without them.
    ScreenModule::setLoader(ScreenModule::libraryLoader(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf16(ScreenModule::LibraryFile))));
    const QStringList arguments = QCoreApplication::arguments();
    return uMain::Run(app, ServerAddresses::platformServer(arguments).baseUrl(),
                      ServerAddresses::updateServer(arguments).baseUrl());
}
