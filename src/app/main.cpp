#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/remote/client/ServerAddress.h"
#include "platform/ui/IconTheme.h"
#include "trading/TradingForms.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The screens of the other subsystems that the main window and the home page open.
void RegisterScreens()
{
    TradingForms::Register();

    CompanyForms::Register();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program speaks Chinese, standard buttons and dialogs of the toolkit included.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    // Without the theme the commands keep their drawn tiles.
    IconTheme::install(IconTheme::defaultFolders(QCoreApplication::applicationDirPath()));
    uConst::InitNumberFormatting();
    uConst::InitFolders(QCoreApplication::applicationDirPath());
    RegisterScreens();
    const QStringList arguments = QCoreApplication::arguments();
    return uMain::Run(app, ServerAddresses::platformServer(arguments).baseUrl(),
                      ServerAddresses::updateServer(arguments).baseUrl());
}
