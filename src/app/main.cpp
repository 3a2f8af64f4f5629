#include "core/ScreenModule.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/remote/client/ServerAddress.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program speaks Chinese, standard buttons and dialogs of the toolkit included.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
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
