#include "FakePlatformServer.h"
#include "StartupReplies.h"
#include "core/ScreenModule.h"
#include "core/TFrmLogin.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationData.h"
#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "core/uMain.h"
#include "core/uUpdate.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/StatusPanels.h"
#include "support/ExitRecorder.h"
#include "support/HeldReply.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class ProgramEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        user.corp = u"8620000001"_s;
        user.user = u"lina"_s;
        user.password = u"secret"_s;
        user.corpName = u"广州市恒通汽车配件有限公司"_s;
        user.userShowName = u"李娜"_s;
        server.addUser(user);
        // The update check finds nothing newer; the start-up reads answer empty tables.
        server.setHandler(FakeRoute::call(u"CheckUpdate"_s), [](const FakeRequest &) {
            return FakeReplies::result(true, {{u"Info"_s, RemoteValue(QString())}});
        });
        StartupReplies::answer(server);
        // The program's loader opens the screen library; here the screens are linked, and the
        // loader only counts and tells when it ran.
        ScreenModule::setLoader([this] {
            loads << server.requestCount();
            return loaderError;
        });
        ScreenModule::setMainWindowFactory(&TFrmMain::CreateMainWindow);
    }

    void TearDown() override
    {
        // The messaging stand-in the log-in made belongs to the application.
        delete qApp->findChild<QObject *>(u"messagingStandIn"_s);
        uUpdate::environment() = {};
        FreeModules();
        FrmMain = nullptr;
        RemoteCallGuard::reset();
        QApplication::setQuitOnLastWindowClosed(true);
        ScreenModule::setLoader({});
        ScreenModule::setMainWindowFactory({});
    }

    // Fills the log-in page with the fixture's user.
    void FillLogIn(TFrmLogin &login)
    {
        login.tmrCheckUpdateTimer(); // nothing newer: the log-in page follows
        login.edtCorpAccount->setText(user.corp);
        login.cbbUserName->setText(user.user);
        login.edtPassword->setText(user.password);
    }

    // Logs in from the log-in page with the fixture's user.
    void LogIn(TFrmLogin &login)
    {
        FillLogIn(login);
        login.btnLogin->click();
    }

    // Runs the program against the server; should a main window come up after all, it is closed,
    // so that a test fails instead of hanging. Says whether one came up.
    int RunClosingAnyMainWindow(bool &mainWindowSeen)
    {
        mainWindowSeen = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (FrmMain && FrmMain->isVisible()) {
                mainWindowSeen = true;
                boxes.queueAnswer(QMessageBox::Yes);
                FrmMain->close();
            }
        });
        closer.start(10);
        return uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl(),
                          server.baseUrl());
    }

    // The modules belong to the application object, which outlives the test.
    static void FreeModules()
    {
        delete dmRemoteAccess;
        delete dmApplicationDatabase;
        delete dmApplicationData;
        dmRemoteAccess = nullptr;
        dmApplicationDatabase = nullptr;
        dmApplicationData = nullptr;
    }

    FakePlatformServer server;
    FakeUser user;
    TempProgramFolder folder;
    ScriptedMessageBoxes boxes;
    ExitRecorder exits;
    ModalAnswer modals;
    // The number of requests the server had seen each time the loader ran; what the loader answers.
    QList<int> loads;
    QString loaderError;
};

TEST_F(ProgramEntryTest, ClosingTheLogInDialogEndsWithCodeZeroAndNoMainWindow)
{
    modals.queue([](QDialog &dialog) {
        EXPECT_NE(qobject_cast<TFrmLogin *>(&dialog), nullptr);
        // The modules exist before the dialog, in their order.
        const QObjectList children = qApp->children();
        const qsizetype data = children.indexOf(dmApplicationData);
        const qsizetype database = children.indexOf(dmApplicationDatabase);
        const qsizetype gateway = children.indexOf(dmRemoteAccess);
        EXPECT_GE(data, 0);
        EXPECT_LT(data, database);
        EXPECT_LT(database, gateway);
        dialog.close();
    });
    const int code = uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(MessageBoxes::programCaption(), u"Tollan系统 - 供应商端"_s);
    // No display name of the toolkit's: the window system would append it to every window's title.
    EXPECT_EQ(QApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The log-in window alone loads no screen.
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(ProgramEntryTest, AfterLogInTheMainWindowRunsUntilItIsClosed)
{
    modals.queue([this](QDialog &dialog) {
        auto &login = static_cast<TFrmLogin &>(dialog);
        login.tmrCheckUpdateTimer(); // nothing newer: the log-in page follows
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        login.edtCorpAccount->setText(user.corp);
        login.cbbUserName->setText(user.user);
        login.edtPassword->setText(u"wrong"_s);
        login.btnLogin->click(); // refused: the dialog stays
        EXPECT_TRUE(login.isVisible());
        login.edtPassword->setText(user.password);
        login.btnLogin->click();
    });
    bool mainWindowSeen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (FrmMain && FrmMain->isVisible()) {
            mainWindowSeen = true;
            EXPECT_EQ(FrmMain->statusPanels->panelText(2), u"已成功登录Tollan系统"_s);
            // Every window shown carries a name of its own or the program's caption, never the
            // executable's name (the window system's name for a window without a caption).
            const ProgressWindow progress(u"正在加载数据："_s, 100, FrmMain);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->windowHandle()) {
                    EXPECT_FALSE(w->windowHandle()->title().isEmpty()) << w->metaObject()->className();
                }
            }
            EXPECT_EQ(progress.window()->windowHandle()->title(), MessageBoxes::programCaption());
            boxes.queueAnswer(QMessageBox::Yes); // "您确定要退出 Tollan系统 吗？"
            FrmMain->close();
        }
    });
    closer.start(10);

    const int code =
        uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl(), server.baseUrl());

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_EQ(server.staticFileRequests(), QStringList{u"/update/GS/Update.inf"_s});
    // The refusal of the wrong password, then the question before closing.
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 2);
    // The screens were loaded once: after the accepted log-in, before the first start-up read.
    ASSERT_EQ(loads.size(), 1);
    const QList<FakeRequest> requests = server.requests();
    ASSERT_GT(loads[0], 0);
    ASSERT_LT(loads[0], requests.size());
    EXPECT_EQ(requests[loads[0] - 1].function, u"Login"_s);
    EXPECT_EQ(requests[loads[0]].businessName, u"GetCompanyInfo"_s);
}

TEST_F(ProgramEntryTest, ScreensThatCannotBeLoadedAreReportedAndTheProgramEndsAfterTheLogIn)
{
    loaderError = u"libvarno_screens.so: cannot open shared object file"_s;
    modals.queue([this](QDialog &dialog) { LogIn(static_cast<TFrmLogin &>(dialog)); });
    QTimer closer; // should a main window come up after all
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (FrmMain && FrmMain->isVisible())
            FrmMain->close();
    });
    closer.start(10);

    const int code =
        uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl(), server.baseUrl());

    EXPECT_EQ(code, 1);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(loads.size(), 1);
    // Told once, with the reason, as plain text after the program's own words.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, MessageBoxes::normalizeLineBreaks(ScreenModule::LoadFailedText(loaderError)));
    EXPECT_TRUE(boxes.shown().first().text.endsWith(loaderError));
    // Nothing of the start-up load was read.
    EXPECT_TRUE(server.requests(FakeRoute::business(u"GetCompanyInfo"_s)).isEmpty());
    EXPECT_TRUE(exits.exits().isEmpty());
}

TEST_F(ProgramEntryTest, TheRegistrationScreenLoadsTheScreensAndSaysWhenThatFails)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "loads");
        loads.clear();
        loaderError = fails ? u"undefined symbol: x"_s : QString();
        ScreenModule::setLoader([this] {
            loads << server.requestCount();
            return loaderError;
        });
        const qsizetype boxesBefore = boxes.shown().size();
        int registrationScreens = 0;
        modals.queue([&](QDialog &dialog) {
            auto &login = static_cast<TFrmLogin &>(dialog);
            login.tmrCheckUpdateTimer();
            EXPECT_TRUE(loads.isEmpty());
            login.lblRegister->click();
            login.lblRegister->click();
            QTimer::singleShot(0, &login, [&login] { login.close(); });
        });
        for (int i = 0; i < (fails ? 0 : 2); ++i)
            modals.queue([&](QDialog &screen) {
                ++registrationScreens;
                screen.reject();
            });

        EXPECT_EQ(uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl()), 0);

        // Loaded once, whatever the number of clicks; a failure is told at every click and opens nothing.
        EXPECT_EQ(loads.size(), 1);
        EXPECT_EQ(registrationScreens, fails ? 0 : 2);
        EXPECT_EQ(boxes.shown().size() - boxesBefore, fails ? 2 : 0);
        FreeModules();
    }
}

TEST_F(ProgramEntryTest, ALogOffDuringTheStartUpLoadEndsWithoutAMainWindow)
{
    server.queueError(FakeRoute::business(u"GetRightsList"_s), u"E9999"_s);
    modals.queue([this](QDialog &dialog) {
        auto &login = static_cast<TFrmLogin &>(dialog);
        LogIn(login);
        if (login.isVisible())
            login.reject();
    });
    bool mainWindowSeen = false;
    const int code = RunClosingAnyMainWindow(mainWindowSeen);

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(mainWindowSeen);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().first().caption, u"下线通知"_s);
    ASSERT_FALSE(exits.exits().isEmpty());
    EXPECT_EQ(exits.exits().first().kind, ExitRecorder::Kind::Quit);
    // Nothing was read after the log-off.
    EXPECT_TRUE(server.requests(FakeRoute::business(u"GetDataForMainUI"_s)).isEmpty());
}

TEST_F(ProgramEntryTest, ALogOffWhileAHandlerWaitsTakesTheMainWindowDownBeforeTheRunReturns)
{
    // The log-off ends the program's loops at once, as the program's exit does, while the main
    // window's closing waits for a handler under way (one waiting in a loop of its own, as in a
    // dialog): that closing never comes round, and the run must take the window down itself.
    // The caller frees the application right after the run; a window freed after it crashes.
    exits.setEndsLoops(true);
    modals.queue([this](QDialog &dialog) { LogIn(static_cast<TFrmLogin &>(dialog)); });
    QPointer<QWidget> window;
    QTimer handler;
    handler.setSingleShot(true);
    QObject::connect(&handler, &QTimer::timeout, [&] {
        QEventLoop own;
        QTimer::singleShot(0, &own, [&] { dmRemoteAccess->ForcedLogoff(); });
        own.exec();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!FrmMain || !FrmMain->isVisible() || window)
            return;
        window = FrmMain;
        handler.start(0);
    });
    watch.start(10);

    EXPECT_EQ(uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl()), 0);

    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().first().caption, u"下线通知"_s);
    EXPECT_EQ(exits.firstCode(), 0);
    EXPECT_TRUE(window.isNull()) << "the main window outlived the run";
    EXPECT_EQ(FrmMain, nullptr);
    // Not left to the tests after this one.
    delete window.data();
}

TEST_F(ProgramEntryTest, ClosingTheWindowWhileTheVersionCheckWaitsEndsTheProgramAndTellsNothing)
{
    const QString manifest = QString::fromUtf16(uUpdate::ManifestPath);
    const FakeRoute check = FakeRoute::call(u"CheckUpdate"_s);
    struct Case
    {
        const char *name;
        bool manifestTrickles; // else the version record is held
    };
    const Case cases[] = {{"the manifest trickles in", true}, {"the version record is held", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype exitsBefore = exits.exits().size();
        if (c.manifestTrickles) {
            // An unsigned manifest of a newer version, a byte at a time: seconds to come whole, and
            // refused with a word once it has.
            server.setStaticFile(manifest, QByteArray("[Base]\r\nVersion=9999.1\r\n[Message]\r\nCount=0\r\n"));
            server.setStaticTrickle(manifest, std::chrono::milliseconds(100));
        } else {
            server.removeStaticFile(manifest);
            server.queueHold(check);
        }
        bool closed = false;
        bool shownAfterClosing = true;
        modals.queue([&](QDialog &dialog) {
            auto &login = static_cast<TFrmLogin &>(dialog);
            // The window system's close button, pressed once the check waits for the server.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                const bool waiting = c.manifestTrickles ? server.staticFileRequests().contains(manifest)
                                                        : !server.requests(check).isEmpty();
                if (!waiting || closed)
                    return;
                closed = true;
                QCloseEvent close;
                QCoreApplication::sendEvent(login.windowHandle(), &close);
                shownAfterClosing = login.isVisible();
                if (!c.manifestTrickles)
                    server.releaseHeld();
            });
            closer.start(5);
            login.tmrCheckUpdateTimer();
            // Without a way out, the check ends on the log-in page: leave from there.
            if (login.isVisible())
                login.lblExit->click();
        });
        bool mainWindowSeen = false;
        const int code = RunClosingAnyMainWindow(mainWindowSeen);

        EXPECT_EQ(code, 0);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(shownAfterClosing);
        const QList<ExitRecorder::Exit> asked = exits.exits().mid(exitsBefore);
        EXPECT_TRUE(!asked.isEmpty() && asked.first().kind == ExitRecorder::Kind::Quit && asked.first().code == 0);
        // Neither a cut-off manifest nor an unreachable platform is told to a user who left.
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        EXPECT_FALSE(mainWindowSeen);
        // The manifest was not read to its end, so the version record was never asked for.
        if (c.manifestTrickles) {
            EXPECT_TRUE(server.requests(check).isEmpty());
        }

        server.clearRequests();
        boxes.clear();
        FreeModules();
        RemoteCallGuard::reset();
    }
}

TEST_F(ProgramEntryTest, LeavingWhileTheLogInWaitsEndsAtOnceAndTheLateReplyIsIgnored)
{
    struct Case
    {
        const char *name;
        std::function<void(TFrmLogin &)> leave;
    };
    const Case cases[] = {
        {"退出系统", [](TFrmLogin &login) { QTest::mouseClick(login.lblExit, Qt::LeftButton); }},
        {"退出系统 under the busy cursor",
         [](TFrmLogin &login) {
             // A slow link: the busy cursor's cover is up, and the click comes through the window
             // as the mouse's does, to whatever lies under it.
             const auto cover = [&] {
                 return login.findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName));
             };
             ASSERT_TRUE(QTest::qWaitFor([&] { return cover() && cover()->isVisible(); }, 5000));
             const QPoint at = login.lblExit->mapTo(&login, login.lblExit->rect().center());
             QTest::mouseClick(login.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
         }},
        {"window close",
         [](TFrmLogin &login) {
             // The window system's close: the button in the window's frame.
             QCloseEvent close;
             QCoreApplication::sendEvent(login.windowHandle(), &close);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool held = false;
        bool shownAfterLeaving = true;
        const qsizetype exitsBefore = exits.exits().size();
        modals.queue([&](QDialog &dialog) {
            auto &login = static_cast<TFrmLogin &>(dialog);
            FillLogIn(login);
            HeldReply logIn(server, FakeRoute::call(u"Login"_s));
            held = logIn.run([&] { QTest::mouseClick(login.btnLogin, Qt::LeftButton); },
                             [&] {
                                 c.leave(login);
                                 shownAfterLeaving = login.isVisible();
                             });
        });
        bool mainWindowSeen = false;
        const int code = RunClosingAnyMainWindow(mainWindowSeen);

        EXPECT_EQ(code, 0);
        EXPECT_TRUE(held);
        // The dialog went while the log-in still waited, and the program was asked to end.
        EXPECT_FALSE(shownAfterLeaving);
        const QList<ExitRecorder::Exit> asked = exits.exits().mid(exitsBefore);
        EXPECT_FALSE(asked.isEmpty());
        EXPECT_TRUE(!asked.isEmpty() && asked.first().kind == ExitRecorder::Kind::Quit && asked.first().code == 0);
        // The reply that came afterwards opened nothing and loaded nothing.
        EXPECT_FALSE(mainWindowSeen);
        EXPECT_FALSE(dmRemoteAccess->UserLogin());
        EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 1);
        EXPECT_TRUE(server.requests(FakeRoute::business(u"GetCompanyInfo"_s)).isEmpty());
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();

        server.clearRequests();
        FreeModules();
        RemoteCallGuard::reset();
    }
}
