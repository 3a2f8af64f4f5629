/*
 * Installs every demo area onto the server in the order of the Areas table, all sharing one
 * DemoState. After the areas it registers the generic "UpdateData" handler over the shared tables
 * and turns on the session check with the idle limit.
 */
#include "DemoPlatform.h"

using namespace Qt::StringLiterals;

namespace {

// Every area of the demo, in the order they are installed.
constexpr DemoArea Areas[] = {
    {"accounts", &installDemoAccounts},
    {"update", &installDemoUpdate},
    {"home", &installDemoHome},
    {"company bank", &installDemoCompanyBank},
    {"company departments", &installDemoCompanyDepartments},
    {"company addresses", &installDemoCompanyAddresses},
    {"company profile", &installDemoCompanyProfile},
    {"company business", &installDemoCompanyBusiness},
    {"company account", &installDemoCompanyAccount},
    {"quotation", &installDemoQuotation},
    {"users", &installDemoUsers},
    {"user administration", &installDemoUserAdmin},
    {"registration", &installDemoRegistration},
    {"vehicles", &installDemoVehicles},
    {"vehicle details", &installDemoVehicleDetails},
    {"part logs", &installDemoPartLogs},
    {"catalogue", &installDemoCatalogue},
    {"pictures", &installDemoPictures},
    {"purchase", &installDemoPurchase},
    {"part configuration", &installDemoPartConfig},
    {"chat", &installDemoChat},
    {"solutions", &installDemoSolutions},
    {"distribution", &installDemoDistribution},
};

} // namespace

namespace DemoPlatform {

DemoCompany demoCompany()
{
    // Fields in DemoCompany order: account, GUID, full name, short name.
    return {u"8602012026"_s, u"7C1E4A52-3B9D-4F60-8A21-5D6E9F0B1C34"_s, u"广州市穗安汽车配件有限公司"_s, u"穗安汽配"_s};
}

DemoLogin demoLogin()
{
    // Reuses the company account from demoCompany(), so the log-in and the company always agree.
    return {demoCompany().corpAccount, u"chenli"_s, u"demo123"_s};
}

void install(FakePlatformServer &server)
{
    // Each area receives this same state object and may keep it alive in its handlers.
    auto state = std::make_shared<DemoState>();
    state->company = demoCompany();
    for (const DemoArea &area : Areas)
        area.install(server, state);
    // Registered after every area has run, so it writes to the tables those areas filled.
    server.setHandler(FakeRoute::call(u"UpdateData"_s), FakeTables::updateData(state->tables));
    // As the platform does: a key it never issued, or one left unused too long, gets "E0001".
    server.setSessionCheck(true);
    server.setSessionIdleLimit(SessionIdleLimit);
}

} // namespace DemoPlatform
