// The sweep over every screen the main window opens, on the demo company: each button a user can
// press is pressed a second time while the first press's first call waits at the server, and each
// list whose choice starts a read gets a second choice meanwhile. Nothing may be sent for the second
// press or choice, and a second choice made while the read waits must not move the list. The table
// of what was pressed, what it did and what was left out (and why) is printed.

#include "support/ScreenSweep.h"
#include "ScreenRegistryFixture.h"

#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ScreenGate.h"
#include "trading/TradingForms.h"

#include <QScopeGuard>
#include <QTextStream>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

struct Screen
{
    const char16_t *name;
    FormRequest request;
    QString command; // as the main window runs it when it opens the screen
};

// Every screen of the registry, opened as the main window opens it (a screen with two pages twice).
const QList<Screen> &Screens()
{
    static const QList<Screen> screens{
        {FormNames::OfferPrice, {}, u"待报价配件"_s},
        {FormNames::OfferPrice, {}, u"已报价配件"_s},
        {FormNames::EnquiryDistribution, {}, {}},
        {FormNames::EnquirySolution, {}, {}},
        {FormNames::PurchaseSP, {}, u"待处理"_s},
        {FormNames::SpStock, {}, u"待备货"_s},
        {FormNames::RightSet, {}, {}},
        {FormNames::CorpAccount, {}, {}},
        {FormNames::CompanyBusiness, {}, {}},
        {FormNames::SetHintUser, {}, {}},
        {FormNames::CompanyDepartDetail, {TTableAction::TaAppend, {}}, {}},
        {FormNames::CompanyStaff, {TTableAction::TaAppend, {}}, {}},
        {FormNames::CompanyDepartment, {}, u"刷新列表"_s},
        {FormNames::UserInfoManage, {}, u"刷新列表"_s},
        {FormNames::CompanyWellRegister, {}, {}},
        {FormNames::CompanyBankManage, {}, u"刷新列表"_s},
        {FormNames::CompanyDlvAdressManage, {}, u"刷新列表"_s},
        {FormNames::UserManagement, {TTableAction::TaRead, u"登录密码修改"_s}, {}},
        {FormNames::UserManagement, {TTableAction::TaRead, u"输入法设置"_s}, {}},
        {FormNames::VINFastSearch, {}, {}},
        {FormNames::CarTypeViewOrigin, {}, {}},
    };
    return screens;
}

// What the sweep leaves out, and why.
const QList<ScreenSweep::Skip> &Skips()
{
    static const QList<ScreenSweep::Skip> skips{
        {{}, u"关闭"_s, u"closes the screen; a close during a call is held by the gate, tested on its own"_s},
        {{}, u"取消"_s, u"closes the dialog without a call"_s},
        {{}, u"退出"_s, u"closes the screen without a call"_s},
        {{}, u"返回"_s, u"closes the dialog without a call"_s},
    };
    return skips;
}

class ScreenSweepTest : public ScreenRegistryFixture
{
};

} // namespace

TEST_F(ScreenSweepTest, EveryCommandOfEveryScreenRunsOnceWhileItsCallWaits)
{
    // VARNO_SWEEP_GATE_OFF=1 runs the sweep without the busy-screen gate, to see what it prevents.
    const bool gateOff = qEnvironmentVariableIntValue("VARNO_SWEEP_GATE_OFF") == 1;
    ScreenGate::setEnabled(!gateOff);
    const auto gateBack = qScopeGuard([] { ScreenGate::setEnabled(true); });
    ScreenSweep::Sweeper sweeper(server, Skips());
    for (const Screen &screen : Screens()) {
        const QString name = QString::fromUtf16(screen.name);
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QWidget> form(FormRegistry::create(name));
        ASSERT_NE(form, nullptr);
        {
            ScreenSweep::YesBoxes yes;
            FormRegistry::prepare(form.get(), screen.request);
            form->resize(1280, 800);
            form->show();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            // The first reads, as the main window runs them once the screen is shown.
            FormRegistry::open(form.get());
            if (!screen.command.isEmpty())
                FormRegistry::runCommand(form.get(), screen.command);
        }
        const QString title = screen.command.isEmpty() ? name : name + u" ("_s + screen.command + u')';
        sweeper.Sweep(form.get(), title);
    }
    QString printed;
    QTextStream out(&printed);
    out << "screen | command | outcome\n";
    for (const QString &line : sweeper.table())
        out << line << '\n';
    if (!sweeper.Stray().isEmpty())
        out << "closed by the sweep (would have waited for ever): " << sweeper.Stray().join(u", "_s) << '\n';
    out.flush();
    std::cout << printed.toStdString();
    EXPECT_TRUE(sweeper.failures().isEmpty()) << sweeper.failures().join(u'\n').toStdString();
}
