#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "messaging/TIVLK.h"
#include "platform/remote/client/ServerAddress.h"
#include "platform/ui/IconTheme.h"
#include "trading/TradingForms.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The screens of the other subsystems that the main window and the home page open. Screens that
// are not part of the program yet open a stand-in that says so.
void RegisterScreens()
{
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        bool modal;
    } notYetBuilt[] = {
        {FormNames::EnquiryDistribution, u"报价分配", false},
        {FormNames::EnquirySolution, u"解决方案", false},
    };
    for (const auto &screen : notYetBuilt)
        FormRegistry::addNotAvailable(QString::fromUtf16(screen.name), QString::fromUtf16(screen.caption),
                                      screen.modal);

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
    // The messaging client is made after log-in, once the gateway holds a session.
    Messaging::setFactory([]() -> MessagingFacade * { return TIVLK::CreateForProgram(); });
    const QStringList arguments = QCoreApplication::arguments();
    return uMain::Run(app, ServerAddresses::platformServer(arguments).baseUrl(),
                      ServerAddresses::updateServer(arguments).baseUrl());
}
