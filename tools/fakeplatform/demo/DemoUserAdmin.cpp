// Demo area "user administration": the demo company's log-in users as the user screens list and
// change them through "GetUserInfoKH": added, edited, deleted, passwords set (a new password works
// at the next log-in) and the preferred input method kept for the next log-in. Also the rights of
// each user ("GetRightSP"): right groups in a tree (with a branch outside the shown group and a
// group whose parent is missing, which the screen leaves out), granted rights saved per user and
// read by the rights check at the user's next log-in ("GetRightsList").

#include "DemoPeople.h"
#include "DemoPlatform.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// One log-in user of the demo company, as both the user screens and the log-in registration see
// it. key is the identity every handler matches on. name is the log-in account and can change on
// edit.
struct AdminUser
{
    // key goes out as DocEntry and number as DocNum. staffName is always looked up from staffKey
    // and is never taken from the client.
    QString key, number, name, staffName, showName;
    bool enabled = true;
    QString remark, staffKey;
    QDateTime created;
    // password and ime never appear in UserTable; they reach only the FakeUser that loginOf
    // builds, so a change to either shows at the next log-in.
    QString password, ime;
};

// Builds the nine-column user list. Values are matched to fields by position, so each row must
// keep the order of the field list below.
RemoteDataSet UserTable(const QList<AdminUser> &users)
{
    QList<QVariantList> rows;
    for (const AdminUser &u : users)
        rows.append({u.key, u.number, u.name, u.staffName, u.showName, u.enabled, u.remark, u.staffKey, u.created});
    // Text fields carry their declared width; the Boolean and DateTime fields carry 0.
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

const QString ShownTop = u"AD219A2B-1496-412F-96D1-10598ED8595F"_s;
const QString RootKey = u"103B6F2D-BC60-4CDD-93C5-01A73340CBC1"_s;

// One node of the rights tree. parent holds another entry's key, except for the top entries and
// the last entry of RightGroups, whose parent appears as no key in the list.
struct DemoGroup
{
    const char16_t *key, *name, *parent;
};
// Children come before their parents in places, as the platform sends them.
constexpr DemoGroup RightGroups[] = {
    {u"C1000000-0000-4000-8000-000000000011", u"部门与员工", u"C1000000-0000-4000-8000-000000000001"},
    {u"C1000000-0000-4000-8000-000000000001", u"企业管理", u"AD219A2B-1496-412F-96D1-10598ED8595F"},
    {u"AD219A2B-1496-412F-96D1-10598ED8595F", u"供应商端权限", u"103B6F2D-BC60-4CDD-93C5-01A73340CBC1"},
    {u"C1000000-0000-4000-8000-000000000002", u"系统设置", u"AD219A2B-1496-412F-96D1-10598ED8595F"},
    {u"C1000000-0000-4000-8000-000000000003", u"交易平台", u"AD219A2B-1496-412F-96D1-10598ED8595F"},
    {u"C1000000-0000-4000-8000-000000000009", u"采购商端权限", u"103B6F2D-BC60-4CDD-93C5-01A73340CBC1"},
    {u"C1000000-0000-4000-8000-000000000091", u"采购订单", u"C1000000-0000-4000-8000-000000000009"},
    {u"C1000000-0000-4000-8000-000000000099", u"旧版功能", u"C1000000-0000-4000-8000-0000000000FF"},
};

// One grantable right; group names the RightGroups entry it hangs under.
struct DemoRight
{
    const char16_t *key, *name, *group;
};
// Order matters: the log-in check reads only the first CheckedRights entries. The four entries
// whose keys begin with E1000000 are shown on the rights screen but never reported at log-in.
constexpr DemoRight RightList[] = {
    {u"D2ED6320-19DB-46DB-8468-35A945ABCD3E", u"部门与员工管理", u"C1000000-0000-4000-8000-000000000011"},
    {u"BCB2BCEC-C68A-4D5C-BA75-790307A8104F", u"企业信息", u"C1000000-0000-4000-8000-000000000001"},
    {u"16D8C069-8363-4607-A08B-AB237CDF04F0", u"银行账号与收货地址", u"C1000000-0000-4000-8000-000000000001"},
    {u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF", u"我的账目", u"C1000000-0000-4000-8000-000000000001"},
    {u"CC02D6ED-F062-45E3-AEB3-109EAF232575", u"经营车型", u"C1000000-0000-4000-8000-000000000001"},
    {u"E0CCD310-1C88-483C-8956-2285A641FB9B", u"登录用户名", u"C1000000-0000-4000-8000-000000000002"},
    {u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988", u"提醒人员设置", u"C1000000-0000-4000-8000-000000000002"},
    {u"A991E829-EEFB-4246-829F-736B72267293", u"权限设置", u"C1000000-0000-4000-8000-000000000002"},
    {u"E1000000-0000-4000-8000-000000000001", u"报价录入", u"C1000000-0000-4000-8000-000000000003"},
    {u"E1000000-0000-4000-8000-000000000002", u"开单管理", u"C1000000-0000-4000-8000-000000000003"},
    {u"E1000000-0000-4000-8000-000000000003", u"采购下单", u"C1000000-0000-4000-8000-000000000091"},
    {u"E1000000-0000-4000-8000-000000000004", u"旧版报价", u"C1000000-0000-4000-8000-000000000099"},
};

// The rights the rights check reads at log-in (the ones the main window asks for).
constexpr int CheckedRights = 8;

} // namespace

// Seeds the user list and per-user grants from DemoPeople, then installs the GetRightSP,
// GetRightsList and GetUserInfoKH handlers. All three share the same two heap objects, so a change
// made through one is seen by the others for the rest of the run.
void installDemoUserAdmin(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    // Copied by value, so the handlers below read company data without going back through state.
    const DemoCompany company = state->company;
    const QDateTime created(QDate(2025, 9, 1), QTime(10, 0));
    // Reads the shared "BCFL" table at call time, so a user added or edited later picks up the
    // staff name as it stands then.
    const auto staffName = [state](const QString &key) {
        return state->tables->value(u"BCFL"_s, key, u"Name"_s).toString();
    };
    // The same people the accounts and users areas let log in, each with the staff record of the
    // company's staff list.
    const auto users = std::make_shared<QList<AdminUser>>();
    // Every seeded user starts enabled, with an empty input method and the same creation time.
    for (const DemoPeople::User &u : DemoPeople::users())
        users->append({u.key, u.number, u.account, staffName(u.staffKey), u.showName, true, u.remark, u.staffKey,
                       created, u.password, QString()});
    // Turns a user into the platform's log-in record. Both user and userName come from name, so a
    // renamed user logs in under the new name once the edit re-registers them.
    const auto loginOf = [company](const AdminUser &u) {
        FakeUser login;
        login.corp = company.corpAccount;
        login.user = u.name;
        login.password = u.password;
        login.corpGUID = company.corpGUID;
        login.corpName = company.corpName;
        login.corpShortName = company.corpShortName;
        login.userGUID = u.key;
        login.userName = u.name;
        login.userShowName = u.showName;
        login.defImeName = u.ime;
        return login;
    };
    // Granted rights per user key: everything, but the clerk's account and user administration.
    const auto granted = std::make_shared<QHash<QString, QSet<QString>>>();
    // Each user starts with every key of RightList. Clerk-role users then lose the four keys
    // listed below, all of which lie among the first CheckedRights entries and so take effect at
    // log-in.
    for (const AdminUser &u : *users) {
        QSet<QString> rights;
        for (const DemoRight &right : RightList)
            rights.insert(QString::fromUtf16(right.key));
        // A user with no DemoPeople match keeps the full set.
        const DemoPeople::User *person = DemoPeople::userByKey(u.key);
        if (person && person->role == DemoPeople::Role::Clerk) {
            for (const char16_t *refused :
                 {u"E0CCD310-1C88-483C-8956-2285A641FB9B", u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF",
                  u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988", u"A991E829-EEFB-4246-829F-736B72267293"})
                rights.remove(QString::fromUtf16(refused));
        }
        granted->insert(u.key, rights);
    }
    // DataAction 3 lists the users, 1 reads one user's tree and ticks, and 2 saves ticks; any
    // other action fails.
    server.setHandler(FakeRoute::business(u"GetRightSP"_s), [users, granted](const FakeRequest &request) {
        const QString action = request.paramsValue(u"DataAction"_s);
        if (action == u"3"_s) {
            QList<QVariantList> rows;
            for (const AdminUser &u : *users)
                rows.append({u.key, u.name, u.staffName});
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"showname"_s, FieldType::Text, 50},
                                                              {u"StaffName"_s, FieldType::Text, 50}},
                                                             rows)});
        }
        // LinkerID carries the user key, not the account name. An unknown key reads as an empty
        // grant set, so every right comes back unticked.
        const QString user = request.paramsValue(u"LinkerID"_s);
        if (action == u"1"_s) {
            const QSet<QString> mine = granted->value(user);
            QList<QVariantList> groups;
            // Groups are sent in RightGroups order, where a child can come before its parent, so
            // linking them has to go by ParentID rather than by row order.
            for (const DemoGroup &g : RightGroups)
                groups.append({QString::fromUtf16(g.key), QString::fromUtf16(g.name), QString::fromUtf16(g.parent)});
            QList<QVariantList> rights;
            // sele is 1 for a granted right and 0 otherwise, sent as an Integer field rather than
            // a Boolean.
            for (const DemoRight &r : RightList)
                rights.append({QString::fromUtf16(r.key), QString::fromUtf16(r.name), QString::fromUtf16(r.group),
                               mine.contains(QString::fromUtf16(r.key)) ? 1 : 0});
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"Name"_s, FieldType::Text, 50},
                                                              {u"ParentID"_s, FieldType::Text, 36}},
                                                             groups),
                                          FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"Name"_s, FieldType::Text, 50},
                                                              {u"DaGupID"_s, FieldType::Text, 36},
                                                              {u"sele"_s, FieldType::Integer, 0}},
                                                             rights)});
        }
        // The ticked keys arrive as RightID1 up to RightID<Count>. A missing or non-numeric Count
        // reads as 0, which clears every shown right.
        if (action == u"2"_s && !user.isEmpty()) {
            QSet<QString> chosen;
            const int count = request.paramsValue(u"Count"_s).toInt();
            for (int i = 1; i <= count; ++i)
                chosen.insert(request.paramsValue(u"RightID"_s + QString::number(i)));
            // Rights the screen does not show are kept as they were.
            for (const QString &kept : granted->value(user)) {
                // A held key that RightList lacks, such as an id an earlier save sent, is carried
                // into the new set, so it survives every later save.
                bool shown = false;
                for (const DemoRight &r : RightList)
                    shown = shown || QString::fromUtf16(r.key) == kept;
                if (!shown)
                    chosen.insert(kept);
            }
            (*granted)[user] = chosen;
            return FakeReplies::result(true);
        }
        return FakeReplies::result(false);
    });
    // Finds the caller's key by log-in account, ignoring case. With no match the key stays empty
    // and every right reads as off; if several names matched, the last one listed would win.
    server.setHandler(FakeRoute::business(u"GetRightsList"_s), [users, granted](const FakeRequest &request) {
        QString key;
        for (const AdminUser &u : *users) {
            if (u.name.compare(request.userAccount, Qt::CaseInsensitive) == 0)
                key = u.key;
        }
        const QSet<QString> mine = granted->value(key);
        QList<QVariantList> own;
        QList<QVariantList> all;
        // Only the first CheckedRights entries are reported. For a Clerk, with CheckedRights at 8,
        // own carries 4 true and 4 false rows.
        for (int i = 0; i < CheckedRights; ++i) {
            const QString id = QString::fromUtf16(RightList[i].key);
            own.append({id, mine.contains(id)});
            all.append({id, false});
        }
        const QList<RemoteField> fields{{u"RightID"_s, FieldType::Text, 36}, {u"Enabled"_s, FieldType::Boolean, 0}};
        // "Dataset0": the user's own settings; "Dataset1": every right, off unless granted.
        return FakeReplies::dataSets({FakeReplies::table(fields, own), FakeReplies::table(fields, all)});
    });

    // Reads the list when called, so users added or deleted afterwards show up on the next call.
    state->companyUsers = [users] {
        QList<DemoCompanyUser> listed;
        for (const AdminUser &u : std::as_const(*users))
            listed.append({u.key, u.name, u.showName});
        return listed;
    };

    // The handler keeps this raw pointer to register and drop log-ins, so the server has to
    // outlive every call of the handler.
    FakePlatformServer *platform = &server;
    // Captures the shared list, the grant map and the helper lambdas by value, so each request
    // works on the same live data. Actions: 3 list, 9 and 10 name checks, 1 add, 2 edit, 5 delete,
    // 6 password, 8 input method.
    server.setHandler(FakeRoute::business(u"GetUserInfoKH"_s), [=](const FakeRequest &request) {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString key = request.paramsValue(u"DocEntry"_s);
        // Returns a pointer into *users. It stays valid only until an entry is appended to or
        // removed from the list.
        const auto find = [&](const QString &wanted) -> AdminUser * {
            for (AdminUser &u : *users) {
                if (u.key == wanted)
                    return &u;
            }
            return nullptr;
        };
        // Collects users whose name equals the given one, ignoring case, and skips the key in
        // except; with an empty except no user is skipped.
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
        // Name check on edit. The user's own row is left out, so keeping an unchanged name finds
        // nothing.
        if (action == u"10"_s)
            return FakeReplies::dataSets({UserTable(byName(request.paramsValue(u"Name"_s), key))});
        if (action == u"1"_s) {
            const QString name = request.paramsValue(u"Name"_s);
            // An add is refused for an empty or already used key, for an empty name, or for a name
            // any user already holds, ignoring case.
            if (key.isEmpty() || find(key) || name.isEmpty() || !byName(name, QString()).isEmpty())
                return FakeReplies::result(false);
            // The number follows the list size: with three users, the new one gets U0004.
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
            granted->insert(u.key, {}); // a new user starts without rights
            // A user added as disabled gets no log-in until an edit enables them.
            if (u.enabled)
                platform->putUser(loginOf(u));
            return FakeReplies::result(true);
        }
        AdminUser *u = find(key);
        // Action 8 ignores DocEntry and acts on the user whose name matches the caller's account.
        // An empty account or no match ends in failure below.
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
        // Kept before any change, so that after a rename the log-in registered under the previous
        // name can still be dropped.
        const QString oldName = u->name;
        if (action == u"2"_s) {
            u->name = request.paramsValue(u"Name"_s);
            u->showName = request.paramsValue(u"ShowName"_s);
            u->staffKey = request.paramsValue(u"StaffID"_s);
            u->staffName = staffName(u->staffKey);
            u->enabled = request.paramsValue(u"Enabled"_s) == u"1"_s;
            u->remark = request.paramsValue(u"Remark"_s);
        } else if (action == u"5"_s) {
            // Deletion removes the log-in and the row; the key's entry in the grant map stays.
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
        // Every successful change re-registers the log-in: it is dropped under the old name and
        // put back only if the user is enabled. So disabling a user blocks their next log-in, and
        // a new password or input method applies to it.
        platform->removeUser(company.corpAccount, oldName);
        if (u->enabled)
            platform->putUser(loginOf(*u));
        return FakeReplies::result(true);
    });
}
