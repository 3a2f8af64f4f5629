#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/remote/client/ServerAddress.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    uConst::InitNumberFormatting();
    uConst::InitFolders(QCoreApplication::applicationDirPath());
    return uMain::Run(app, ServerAddresses::platformServer(QCoreApplication::arguments()).baseUrl());
}
