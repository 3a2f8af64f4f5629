// The program's run from log-in to its end with the real messaging client, on the demo company:
// whichever way the run ends, the messaging client's threads and windows are gone when uMain::Run
// returns, since the caller frees the application right after it (widgets freed after the
// application crash the program). Run it under the address sanitizer too.

#include "DemoLoginFixture.h"
#include "support/ExitRecorder.h"
#include "support/HeldReply.h"
#include "support/ModalAnswer.h"
#include "support/ProgramLoop.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

#include "core/ScreenModule.h"
#include "core/TFrmLogin.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationData.h"
#include "core/uMain.h"
#include "core/uUpdate.h"
#include "messaging/TFrmTZHint.h"
#include "messaging/TFrmVLKMsgList.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/RibbonBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class ProgramEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        DemoPlatform::install(server);
        ASSERT_TRUE(cache.isValid());
        qvPublic::SetCacheFolder(cache.path() + u'/');
        // The screens are linked here: the loader has nothing to open.
        ScreenModule::setLoader([] { return QString(); });
        ScreenModule::setMainWindowFactory(&TFrmMain::CreateMainWindow);
        Messaging::setFactory([]() -> MessagingFacade * { return TIVLK::CreateForProgram(); });
    }

    void TearDown() override
    {
        FreeRun();
        Messaging::setFactory({});
        uUpdate::environment() = {};
        QApplication::setQuitOnLastWindowClosed(true);
        ScreenModule::setLoader({});
        ScreenModule::setMainWindowFactory({});
    }

    // What a run left behind (the modules belong to the application, which outlives the test; the
    // messaging client should be gone already) goes before the next run.
    static void FreeRun()
    {
        Messaging::takeDownProgramClient();
        delete qApp->findChild<QObject *>(u"messagingStandIn"_s);
        delete dmRemoteAccess;
        delete dmApplicationDatabase;
        delete dmApplicationData;
        dmRemoteAccess = nullptr;
        dmApplicationDatabase = nullptr;
        dmApplicationData = nullptr;
        FrmMain = nullptr;
        RemoteCallGuard::reset();
    }

    // The log-in page filled with the demo user, after the update check found nothing newer.
    void FillLogIn(TFrmLogin &login)
    {
        login.tmrCheckUpdateTimer();
        const DemoLogin demo = DemoPlatform::demoLogin();
        login.edtCorpAccount->setText(demo.corpAccount);
        login.cbbUserName->setText(demo.user);
        login.edtPassword->setText(demo.password);
    }

    int RunProgram()
    {
        return uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl(),
                          server.baseUrl());
    }

    // The messaging client's windows that still exist, by class.
    static std::string MessagingWindows()
    {
        QStringList classes;
        const QList<QWidget *> widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (qobject_cast<TFrmVLKChat *>(widget) || qobject_cast<TFrmTZHint *>(widget)
                || qobject_cast<TFrmVLKMsgList *>(widget))
                classes << QString::fromLatin1(widget->metaObject()->className());
        }
        classes.sort();
        return classes.join(u' ').toStdString();
    }

    FakePlatformServer server;
    QTemporaryDir cache;
    TempProgramFolder folder;
    ScriptedMessageBoxes boxes;
    ExitRecorder exits;
    ModalAnswer modals;
};

// "退出系统" of the log-in window pressed while a start-up read waits: the program ends before its
// main loop ran, and the messaging client (made at log-in) goes with its windows before the run
// returns.
TEST_F(ProgramEndTest, TheLogInLeftDuringAStartUpReadTakesTheMessagingWindowsDownBeforeTheRunReturns)
{
    const FakeRoute reads[] = {
        FakeRoute::business(u"GetCompanyInfo"_s),
        FakeRoute::business(u"GetRightsList"_s),
        FakeRoute::business(u"GetDataForMainUI"_s),
    };
    for (const FakeRoute &read : reads) {
        SCOPED_TRACE(read.businessName.toStdString());
        bool held = false;
        bool clientMade = false;
        modals.queue([&](QDialog &dialog) {
            auto &login = static_cast<TFrmLogin &>(dialog);
            FillLogIn(login);
            HeldReply hold(server, read);
            held = hold.run([&] { QTest::mouseClick(login.btnLogin, Qt::LeftButton); },
                            [&] {
                                clientMade = Messaging::client() != nullptr;
                                QTest::mouseClick(login.lblExit, Qt::LeftButton);
                            });
        });

        EXPECT_EQ(RunProgram(), 0);

        EXPECT_TRUE(held);
        EXPECT_EQ(FrmMain, nullptr);
        EXPECT_EQ(exits.firstCode(), 0);
        EXPECT_EQ(Messaging::client(), nullptr);
        EXPECT_EQ(MessagingWindows(), "");
        // The client is made after the first two reads: it must have existed once.
        if (read.businessName == u"GetDataForMainUI"_s) {
            EXPECT_TRUE(clientMade);
        }
        EXPECT_EQ(boxes.texts().join(u'\n').toStdString(), "");
        boxes.clear();
        FreeRun();
    }
}

// The main window closed with "退出系统" and "是", the history of conversations ("沟通记录") open: the
// messaging client's windows go too before the run returns.
TEST_F(ProgramEndTest, TheMainWindowLeftTakesTheMessagingWindowsDownBeforeTheRunReturns)
{
    modals.queue([this](QDialog &dialog) {
        auto &login = static_cast<TFrmLogin &>(dialog);
        FillLogIn(login);
        QTest::mouseClick(login.btnLogin, Qt::LeftButton);
    });
    bool mainWindowSeen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!FrmMain || !FrmMain->isVisible() || mainWindowSeen)
            return;
        mainWindowSeen = true;
        ClickRibbonCommand(FrmMain, u"沟通记录"_s);
        EXPECT_NE(TFrmVLKMsgList::Current(), nullptr);
        EXPECT_EQ(MessagingWindows(), "TFrmTZHint TFrmVLKChat TFrmVLKMsgList");
        boxes.queueAnswer(QMessageBox::Yes);
        ClickRibbonCommand(FrmMain, u"退出系统"_s);
    });
    closer.start(10);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(mainWindowSeen);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(Messaging::client(), nullptr);
    EXPECT_EQ(MessagingWindows(), "");
}

} // namespace
