#include "FakePlatformServer.h"
#include "core/TFrmLogin.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationData.h"
#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "core/uMain.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "support/ExitRecorder.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class ProgramEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        user.corp = u"TLQP000001"_s;
        user.user = u"lina"_s;
        user.password = u"secret"_s;
        user.corpName = u"广州市恒通汽车配件有限公司"_s;
        user.userShowName = u"李娜"_s;
        server.addUser(user);
    }

    void TearDown() override
    {
        // The modules belong to the application object, which outlives the test.
        delete dmRemoteAccess;
        delete dmApplicationDatabase;
        delete dmApplicationData;
        dmRemoteAccess = nullptr;
        dmApplicationDatabase = nullptr;
        dmApplicationData = nullptr;
        FrmMain = nullptr;
        RemoteCallGuard::reset();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    FakePlatformServer server;
    FakeUser user;
    TempProgramFolder folder;
    ScriptedMessageBoxes boxes;
    ExitRecorder exits;
    ModalAnswer modals;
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
    EXPECT_EQ(QApplication::applicationDisplayName(), u"Tollan系统 - 供应商端"_s);
}

TEST_F(ProgramEntryTest, AfterLogInTheMainWindowRunsUntilItIsClosed)
{
    modals.queue([this](QDialog &dialog) {
        auto &login = static_cast<TFrmLogin &>(dialog);
        login.corpAccountEdit->setText(user.corp);
        login.userEdit->setText(user.user);
        login.passwordEdit->setText(u"wrong"_s);
        login.loginButton->click(); // refused: the dialog stays
        EXPECT_TRUE(login.isVisible());
        login.passwordEdit->setText(user.password);
        login.loginButton->click();
    });
    bool mainWindowSeen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (FrmMain && FrmMain->isVisible()) {
            mainWindowSeen = true;
            EXPECT_TRUE(FrmMain->welcomeLabel->text().contains(u"李娜"_s));
            FrmMain->close();
        }
    });
    closer.start(10);

    const int code = uMain::Run(*static_cast<QApplication *>(QCoreApplication::instance()), server.baseUrl());

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_EQ(boxes.shown().size(), 1); // the refusal of the wrong password
    EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 2);
}
