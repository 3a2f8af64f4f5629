// Demo area "users": more people of the demo company, so that the main window can be tried as the
// built-in administrator (every command allowed) and as an ordinary colleague.

#include "DemoPeople.h"
#include "DemoPlatform.h"

using namespace Qt::StringLiterals;

void installDemoUsers(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const DemoCompany &company = state->company;
    const auto person = [&](const QString &account, const QString &password, const QString &guid,
                            const QString &shown) {
        FakeUser user;
        user.corp = company.corpAccount;
        user.user = account;
        user.password = password;
        user.corpGUID = company.corpGUID;
        user.corpName = company.corpName;
        user.corpShortName = company.corpShortName;
        user.userGUID = guid;
        user.userName = account;
        user.userShowName = shown;
        return user;
    };
    // The built-in administrator account passes every rights check of the client; the quoting
    // staff are ordinary colleagues.
    for (const DemoPeople::User &u : DemoPeople::users()) {
        if (u.account != DemoPlatform::demoLogin().user)
            server.addUser(person(u.account, u.password, u.key, u.showName));
    }
}
