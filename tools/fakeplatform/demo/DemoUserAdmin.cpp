// Demo area "user administration": the demo company's log-in users as the user screens list and
// change them through "GetUserInfoKH": added, edited, deleted, passwords set (a new password works
// at the next log-in) and the preferred input method kept for the next log-in.

#include "DemoPlatform.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

struct AdminUser
{
    QString key, number, name, staffName, showName;
    bool enabled = true;
    QString remark, staffKey;
    QDateTime created;
    QString password, ime;
};

RemoteDataSet UserTable(const QList<AdminUser> &users)
{
    QList<QVariantList> rows;
    for (const AdminUser &u : users)
        rows.append({u.key, u.number, u.name, u.staffName, u.showName, u.enabled, u.remark, u.staffKey, u.created});
    return FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                               {u"DocNum"_s, FieldType::Text, 10},
                               {u"Name"_s, FieldType::Text, 50},
                               {u"StaffName"_s, FieldType::Text, 50},
                               {u"ShowName"_s, FieldType::Text, 50},
                               {u"Enabled"_s, FieldType::Boolean, 0},
                               {u"Remark"_s, FieldType::Text, 500},
                               {u"StaffID"_s, FieldType::Text, 36},
                               {u"Credate"_s, FieldType::DateTime, 0}},
                              rows);
}

} // namespace

void installDemoUserAdmin(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const DemoCompany company = state->company;
    const QDateTime created(QDate(2025, 9, 1), QTime(10, 0));
    // The same people the accounts and users areas let log in.
    const auto users = std::make_shared<QList<AdminUser>>(QList<AdminUser>{
        {u"A43C9E17-5B2D-4F08-9C61-3E7B0D4A8F25"_s, u"U0001"_s, u"quelp"_s, QString(), u"系统管理员"_s, true,
         u"内置管理员"_s, QString(), created, u"admin123"_s, QString()},
        {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"U0002"_s, u"chenli"_s, u"陈立"_s, u"陈丽"_s, true, QString(),
         u"A0010000-0000-4000-8000-000000000001"_s, created, u"demo123"_s, QString()},
        {u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s, u"U0003"_s, u"wangfang"_s, u"周敏"_s, u"王芳"_s, true, u"报价员"_s,
         u"A0010000-0000-4000-8000-000000000002"_s, created, u"demo123"_s, QString()},
    });
    const auto staffName = [state](const QString &key) {
        return state->tables->value(u"BCFL"_s, key, u"Name"_s).toString();
    };
    const auto loginOf = [company](const AdminUser &u) {
        FakeUser login;
        login.corp = company.corpAccount;
        login.user = u.name;
        login.password = u.password;
        login.corpGUID = company.corpGUID;
        login.corpName = company.corpName;
        login.corpShortName = company.corpShortName;
        login.userGUID = u.key;
        login.userName = u.showName;
        login.userShowName = u.showName;
        login.defImeName = u.ime;
        return login;
    };
    FakePlatformServer *platform = &server;
    server.setHandler(FakeRoute::business(u"GetUserInfoKH"_s), [=](const FakeRequest &request) {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString key = request.paramsValue(u"DocEntry"_s);
        const auto find = [&](const QString &wanted) -> AdminUser * {
            for (AdminUser &u : *users) {
                if (u.key == wanted)
                    return &u;
            }
            return nullptr;
        };
        const auto byName = [&](const QString &name, const QString &except) {
            QList<AdminUser> same;
            for (const AdminUser &u : *users) {
                if (u.key != except && u.name.compare(name, Qt::CaseInsensitive) == 0)
                    same.append(u);
            }
            return same;
        };
        if (action == u"3"_s)
            return FakeReplies::dataSets({UserTable(*users)});
        if (action == u"9"_s)
            return FakeReplies::dataSets({UserTable(byName(request.paramsValue(u"Name"_s), QString()))});
        if (action == u"10"_s)
            return FakeReplies::dataSets({UserTable(byName(request.paramsValue(u"Name"_s), key))});
        if (action == u"1"_s) {
            const QString name = request.paramsValue(u"Name"_s);
            if (key.isEmpty() || find(key) || name.isEmpty() || !byName(name, QString()).isEmpty())
                return FakeReplies::result(false);
            AdminUser u{key,
                        u"U%1"_s.arg(users->size() + 1, 4, 10, QChar(u'0')),
                        name,
                        staffName(request.paramsValue(u"StaffID"_s)),
                        request.paramsValue(u"ShowName"_s),
                        request.paramsValue(u"Enabled"_s) == u"1"_s,
                        request.paramsValue(u"Remark"_s),
                        request.paramsValue(u"StaffID"_s),
                        QDateTime::currentDateTime(),
                        request.paramsValue(u"Password"_s),
                        QString()};
            users->append(u);
            if (u.enabled)
                platform->putUser(loginOf(u));
            return FakeReplies::result(true);
        }
        AdminUser *u = find(key);
        if (action == u"8"_s) {
            // The preferred input method is the caller's own.
            u = nullptr;
            for (AdminUser &known : *users) {
                if (!request.userAccount.isEmpty() && known.name.compare(request.userAccount, Qt::CaseInsensitive) == 0)
                    u = &known;
            }
        }
        if (!u)
            return FakeReplies::result(false);
        const QString oldName = u->name;
        if (action == u"2"_s) {
            u->name = request.paramsValue(u"Name"_s);
            u->showName = request.paramsValue(u"ShowName"_s);
            u->staffKey = request.paramsValue(u"StaffID"_s);
            u->staffName = staffName(u->staffKey);
            u->enabled = request.paramsValue(u"Enabled"_s) == u"1"_s;
            u->remark = request.paramsValue(u"Remark"_s);
        } else if (action == u"5"_s) {
            platform->removeUser(company.corpAccount, oldName);
            users->removeIf([&](const AdminUser &known) { return known.key == key; });
            return FakeReplies::result(true);
        } else if (action == u"6"_s) {
            u->password = request.paramsValue(u"Password"_s);
        } else if (action == u"8"_s) {
            u->ime = request.paramsValue(u"DefImeName"_s);
        } else {
            return FakeReplies::result(false);
        }
        platform->removeUser(company.corpAccount, oldName);
        if (u->enabled)
            platform->putUser(loginOf(*u));
        return FakeReplies::result(true);
    });
}
