// The log-in window's start-up reads (the company, the rights, the home page's figures and news), on
// the demo company, each failing in turn: refused, the connection lost, or a reply of another shape.
// The user logs in with real input; what the start-up read is then shown on the home page and
// decides the rights. A case fails when the user is not told exactly once (a refusal or a lost
// connection), is told in words that are not the program's, or sees figures or rights other than
// a good start-up gives without a word. Prints its table like the screens' failed-read sweep.

#include "LoginTestSupport.h"

#include "DemoPlatform.h"
#include "support/FailedReadSweep.h"

#include "core/TFrmMenu.h"
#include "platform/memtable/MemTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace FailedReadSweep;

namespace {

struct StartUp
{
    Press login;
    QStringList shown; // the home page and the rights the start-up gave
};

class StartupReadSweepTest : public LoginDialogFixture
{
protected:
    void SetUp() override
    {
        LoginDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        DemoPlatform::install(server);
        answerVersion(QString()); // no update to take
    }

    void relogin()
    {
        const DemoLogin demo = DemoPlatform::demoLogin();
        gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password);
    }

    // A log-in with real input from a fresh start: the start-up reads and the home page they fill.
    StartUp logIn(const std::function<void()> &arm, const QStringList &rights)
    {
        failer.disarm();
        DemoPlatform::install(server);
        answerVersion(QString());
        dialog.reset();
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        gateway->SetUserLogin(false);
        Presser presser(server, [this] { relogin(); });
        presser.SetProbe([this] { return failer.failedCount(); });
        TFrmLogin &login = openChecked();
        const DemoLogin demo = DemoPlatform::demoLogin();
        login.edtCorpAccount->setText(demo.corpAccount);
        login.cbbUserName->setText(demo.user);
        login.edtPassword->setText(demo.password);
        arm();
        StartUp run;
        run.login = presser.Run(u"log in"_s, [&] {
            QTest::mouseClick(login.btnLogin, Qt::LeftButton, {}, login.btnLogin->rect().center());
        });
        failer.disarm();
        try {
            TFrmMenu home(nullptr);
            home.resize(1280, 800);
            home.show();
            run.shown = shownBy(&home);
        } catch (const std::exception &e) {
            run.login.escaped = u"the home page: "_s + QString::fromUtf8(e.what());
        }
        for (const QString &right : rights)
            run.shown << u"right "_s + right + u": "_s
                             + (database->CheckOperateRights(right) ? u"granted"_s : u"refused"_s);
        return run;
    }

    ReadFailer failer{server};
};

// The rights a good start-up lists.
QStringList rightsOf(const RemoteValue &reply)
{
    QStringList rights;
    for (const QString &table : {u"Dataset0"_s, u"Dataset1"_s}) {
        const RemoteDataSet rows = reply.value(table).toDataSet();
        const int column = rows.fieldIndex(u"RightID"_s);
        for (qsizetype r = 0; column >= 0 && r < rows.rowCount(); ++r)
            if (!rights.contains(rows.value(r, column).asText()))
                rights << rows.value(r, column).asText();
    }
    return rights;
}

TEST_F(StartupReadSweepTest, AFailedStartUpReadIsToldOnceInTheProgramsWords)
{
    failer.capture(true);
    const StartUp first = logIn([] {}, {});
    failer.capture(false);
    const QStringList reads = failer.captured();
    const QStringList rights = rightsOf(failer.capturedReply(u"GetRightsList/"_s));
    const StartUp good = logIn([] {}, rights);
    ASSERT_TRUE(good.login.told.isEmpty()) << good.login.told.join(u" / "_s).toStdString();
    ASSERT_FALSE(reads.isEmpty());

    QStringList rows;
    QStringList failures;
    for (const QString &read : reads) {
        for (const Variant &variant : variantsOf(failer.capturedReply(read), true)) {
            const StartUp failed = logIn([&] { failer.arm(read, variant); }, rights);
            if (failed.login.failedReads == 0)
                continue;
            const QStringList &told = failed.login.told;
            QString fault;
            if (!failed.login.escaped.isEmpty())
                fault = u"exception escaped: "_s + failed.login.escaped;
            for (const QString &text : told)
                if (fault.isEmpty() && !programWords(text))
                    fault = u"told in words not the program's: "_s + text.left(120);
            if (fault.isEmpty() && variant.failure != Failure::Shape && told.size() != 1)
                fault = u"told "_s + QString::number(told.size()) + u" times"_s;
            if (fault.isEmpty() && told.size() > 1)
                fault = u"told "_s + QString::number(told.size()) + u" times: "_s + told.join(u" / "_s).left(160);
            // What the start-up reads fill is computed with: a figure that comes as text or
            // null is as unusable as a missing one.
            if (fault.isEmpty() && variant.mustTell() && told.isEmpty()) {
                const QString change = firstDifference(good.shown, failed.shown);
                if (!change.isEmpty())
                    fault = u"not told, and "_s + change;
            }
            const QString row = u"log-in window | "_s + read + u" | first load | "_s + variant.describe();
            const QString verdict = fault.isEmpty() ? u"ok"_s : QString(u"FAILS: "_s + fault);
            rows << row + u" | none (the start-up writes nothing) | "_s + verdict;
            if (!fault.isEmpty())
                failures << row + u": "_s + fault;
        }
    }
    QString printed;
    QTextStream out(&printed);
    out << "screen | read | load | variant | write pressed | verdict\n";
    for (const QString &line : std::as_const(rows))
        out << line << '\n';
    out << "log-in window skipped: reload (the start-up reads are made once per log-in)\n";
    out.flush();
    std::cout << printed.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
}

} // namespace
