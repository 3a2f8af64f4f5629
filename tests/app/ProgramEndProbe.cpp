// The program as main.cpp makes it (its application object, the screen library loaded from its
// file, uMain::Run), against the demo company served in this process, left at its log-in window
// while one start-up read waits: "退出系统" is clicked once the read named by the first argument
// has come to the server. The process then leaves main() as the real one does, the application
// freed after the run; it must end with code 0 (a widget freed after the application crashes it).

#include "DemoPlatform.h"
#include "FakePlatformServer.h"

#include "core/ProgramApplication.h"
#include "core/ScreenModule.h"
#include "core/TFrmLogin.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A box would wait for a user; each is printed and answered with OK instead (none is expected).
class PrintedBoxes : public MessageBoxService
{
public:
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override
    {
        std::fprintf(stderr, "box: %s\n", qUtf8Printable(request.text));
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    ProgramApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString business = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    uConst::InitNumberFormatting();
    uConst::InitFolders(folder.path());
    PrintedBoxes boxes;
    MessageBoxes::setService(&boxes);
    ScreenModule::setLoader(ScreenModule::libraryLoader(QString::fromUtf8(VARNO_SCREEN_LIBRARY)));

    FakePlatformServer server;
    if (!server.start())
        return 2;
    DemoPlatform::install(server);
    const FakeRoute held = FakeRoute::business(business);
    server.queueHold(held);

    ModalDialogs::setHandler([&server, held](QDialog &dialog) {
        auto *login = qobject_cast<TFrmLogin *>(&dialog);
        if (!login)
            return;
        ModalDialogs::setHandler({});
        login->tmrCheckUpdateTimer();
        const DemoLogin demo = DemoPlatform::demoLogin();
        login->edtCorpAccount->setText(demo.corpAccount);
        login->cbbUserName->setText(demo.user);
        login->edtPassword->setText(demo.password);
        // Watches from inside the log-in's wait for the held read, then leaves.
        auto *watch = new QTimer(login);
        QObject::connect(watch, &QTimer::timeout, login, [&server, held, login, watch] {
            if (server.requests(held).isEmpty())
                return;
            watch->stop();
            QTest::mouseClick(login->lblExit, Qt::LeftButton);
            server.releaseHeld();
        });
        watch->start(5);
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    });
    const int code = uMain::Run(app, server.baseUrl(), server.baseUrl());
    std::fprintf(stderr, "run ended: %d, held read came: %s\n", code, server.requests(held).isEmpty() ? "no" : "yes");
    return server.requests(held).isEmpty() ? 3 : code;
}
