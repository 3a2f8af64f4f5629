// Demo area "users": more people of the demo company, so that the main window can be tried as the
// built-in administrator (every command allowed) and as an ordinary colleague.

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
    // The built-in administrator account passes every rights check of the client.
    server.addUser(person(u"quelp"_s, u"admin123"_s, u"A43C9E17-5B2D-4F08-9C61-3E7B0D4A8F25"_s, u"系统管理员"_s));
    server.addUser(person(u"wangfang"_s, u"demo123"_s, u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s, u"王芳"_s));
}
