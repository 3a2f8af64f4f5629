#pragma once
// The log-in dialog against the fake platform server, which also plays the update server: a
// temporary program folder, the reference-table module, captured dialogs, progress windows and exits.

#include "GatewayFixture.h"

#include "core/TFrmLogin.h"
#include "core/TdmApplicationDatabase.h"
#include "core/uUpdate.h"
#include "platform/ui/ProgressWindow.h"
#include "support/TempProgramFolder.h"

#include "UpdateSigning.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <memory>

class LoginDialogFixture : public GatewayTest
{
public:
    // A company account of ten digits, as the log-in box takes them.
    static inline const QString Corp = QStringLiteral("4401062026");

    // The key the tests sign update manifests with; the fixture's client trusts it.
    static QByteArray signingSeed()
    {
        return QCryptographicHash::hash("varno tests: update signing key", QCryptographicHash::Sha256);
    }

protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        user.corp = Corp;
        server.addUser(user);
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();

        uUpdate::Environment &env = uUpdate::environment();
        env = {};
        env.updateServer = server.baseUrl();
        env.programFile = folder.filePath(QStringLiteral("varno"));
        env.startReplacement = [this] {
            ++replacementsStarted;
            ProcessExit::halt(1);
            return true;
        };
        env.timeoutMs = 5000;
        env.runningVersion = QStringLiteral("2016.9");
        env.publicKey = UpdateSigning::publicKey(signingSeed());
        answerVersion(QString());
        Messaging::setClient(&messaging);
    }

    void TearDown() override
    {
        dialog.reset();
        delete qApp->findChild<QObject *>(QStringLiteral("messagingStandIn"));
        uUpdate::environment() = {};
        dmApplicationDatabase = nullptr;
        database.reset();
        GatewayTest::TearDown();
    }

    // The platform's version record: "Result" true with this manifest as "Info".
    void answerVersion(const QString &info)
    {
        server.setHandler(FakeRoute::call(QStringLiteral("CheckUpdate")), [info](const FakeRequest &) {
            return FakeReplies::result(
                true, {{QStringLiteral("Version"), RemoteValue(2016.9)}, {QStringLiteral("Info"), RemoteValue(info)}});
        });
    }

    // A shown dialog whose update check has run.
    TFrmLogin &openChecked()
    {
        dialog = std::make_unique<TFrmLogin>();
        dialog->show();
        dialog->tmrCheckUpdateTimer();
        return *dialog;
    }

    // Remembers users of a company account as earlier log-ins would have.
    void remember(const QString &corp, const TLoginAccountList &users, int lastIndex)
    {
        gateway->CorpAccount = corp;
        database->LoginAccountList = users;
        database->SaveRegistry(lastIndex);
        database->LoginAccountList.clear();
        gateway->CorpAccount.clear();
    }

    // The remembered users of an account as a fresh start reads them.
    TLoginAccountList rememberedUsers(const QString &corp) const
    {
        TdmApplicationDatabase fresh;
        fresh.LoadUserList(corp);
        return fresh.LoginAccountList;
    }

    static QString userKey(const QString &corp) { return QStringLiteral("Software\\ZOVTA\\Varno\\UL\\") + corp; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TempProgramFolder folder;
    std::unique_ptr<TdmApplicationDatabase> database;
    RecordingMessagingFacade messaging;
    ProgressWindowRecorder progress;
    std::unique_ptr<TFrmLogin> dialog;
    int replacementsStarted = 0;
};
