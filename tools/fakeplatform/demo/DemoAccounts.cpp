// Demo area "accounts": the company and the people who log in to it.

#include "DemoPlatform.h"

using namespace Qt::StringLiterals;

void installDemoAccounts(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const DemoCompany &company = state->company;
    const DemoLogin login = DemoPlatform::demoLogin();

    FakeUser user;
    user.corp = company.corpAccount;
    user.user = login.user;
    user.password = login.password;
    user.corpGUID = company.corpGUID;
    user.corpName = company.corpName;
    user.corpShortName = company.corpShortName;
    user.userGUID = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
    user.userName = login.user; // "UserName" is the account name; the name people read is "UserShowName"
    user.userShowName = u"陈丽"_s;
    user.defImeName = QString(); // no preferred input method
    server.addUser(user);
}
