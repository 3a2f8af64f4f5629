/*
 * Holds the demo's fixed people: staff records, log-in users and buyers' companies. Each list is a
 * function-local static built on its first call and returned by reference, so the pointers the
 * lookups return stay valid for the rest of the run. The lookups scan their list in order and
 * return the first match. Users are found by key or account without regard to case, a staff record
 * by the exact key a user carries, and a buyer by its exact full or short name. Buyer keys are
 * derived from the full name through DemoKeys::stable.
 */
#include "DemoPeople.h"

#include "DemoKeys.h"

using namespace Qt::StringLiterals;

namespace DemoPeople {

// staffOf matches a user's staffKey against these keys exactly, so changing a key here also needs
// the same change in users().
const QList<StaffRecord> &staff()
{
    // Fields in StaffRecord order: key, name, sex, department, area code, telephone, extension,
    // mobile, qq, email; an empty QString means no value.
    static const QList<StaffRecord> records = {
        {u"A0010000-0000-4000-8000-000000000001"_s, u"陈丽"_s, u"女"_s, Department::Office, u"020"_s, u"38801234"_s,
         u"801"_s, u"13802212345"_s, u"20261001"_s, u"chenli@suian-parts.cn"_s},
        {u"A0010000-0000-4000-8000-000000000002"_s, u"周敏"_s, u"女"_s, Department::Office, u"020"_s, u"38801235"_s,
         QString(), u"13902278811"_s, QString(), u"zhoumin@suian-parts.cn"_s},
        {u"A0010000-0000-4000-8000-000000000003"_s, u"黄志强"_s, u"男"_s, Department::Sales, u"020"_s, u"38801240"_s,
         QString(), u"13600011223"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000004"_s, u"李海燕"_s, u"女"_s, Department::SalesNorth, QString(), QString(),
         QString(), u"13711002233"_s, u"45120078"_s, QString()},
        {u"A0010000-0000-4000-8000-000000000005"_s, u"梁伟"_s, u"男"_s, Department::SalesNorth, QString(), QString(),
         QString(), u"15920033445"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000006"_s, u"何俊杰"_s, u"男"_s, Department::SalesSouth, u"020"_s,
         u"38801242"_s, u"12"_s, u"18620044556"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000007"_s, u"吴婷"_s, u"女"_s, Department::SalesSouth, QString(), QString(),
         QString(), u"13512345098"_s, QString(), u"wuting@suian-parts.cn"_s},
        {u"A0010000-0000-4000-8000-000000000008"_s, u"张晓东"_s, u"男"_s, Department::Quoting, u"020"_s, u"38801250"_s,
         QString(), u"13822156789"_s, u"88120456"_s, QString()},
        {u"A0010000-0000-4000-8000-000000000009"_s, u"林静"_s, u"女"_s, Department::Quoting, QString(), QString(),
         QString(), u"18988776655"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000010"_s, u"罗建华"_s, u"男"_s, Department::Warehouse, u"020"_s,
         u"38801260"_s, QString(), u"13430098765"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000011"_s, u"郑小红"_s, u"女"_s, Department::Warehouse, QString(), QString(),
         QString(), u"15013572468"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000012"_s, u"谢芳"_s, u"女"_s, Department::Finance, u"020"_s, u"38801270"_s,
         QString(), u"13760112233"_s, QString(), u"xiefang@suian-parts.cn"_s},
        {u"A0010000-0000-4000-8000-000000000013"_s, u"王芳"_s, u"女"_s, Department::Quoting, u"020"_s, u"38801251"_s,
         QString(), u"13928836702"_s, QString(), u"wangfang@suian-parts.cn"_s},
        {u"A0010000-0000-4000-8000-000000000014"_s, u"李强"_s, u"男"_s, Department::Quoting, QString(), QString(),
         QString(), u"13610457823"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000015"_s, u"赵敏"_s, u"女"_s, Department::Quoting, QString(), QString(),
         QString(), u"15902037716"_s, QString(), QString()},
        {u"A0010000-0000-4000-8000-000000000016"_s, u"刘洋"_s, u"男"_s, Department::SalesSouth, QString(), QString(),
         QString(), u"18826019934"_s, QString(), QString()},
    };
    return records;
}

// The administrator comes first, with an empty staffKey and quotes false, so staffOf gives null
// for it and the quoting-person picker leaves it out; the other five entries all quote.
const QList<User> &users()
{
    // Fields in User order: key, number, account, password, showName, staffKey, role, quotes,
    // remark.
    static const QList<User> list = {
        {u"A43C9E17-5B2D-4F08-9C61-3E7B0D4A8F25"_s, u"U0001"_s, u"quelp"_s, u"admin123"_s, u"系统管理员"_s, QString(),
         Role::Administrator, false, u"内置管理员"_s},
        {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"U0002"_s, u"chenli"_s, u"demo123"_s, u"陈丽"_s,
         u"A0010000-0000-4000-8000-000000000001"_s, Role::Manager, true, QString()},
        {u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s, u"U0003"_s, u"wangfang"_s, u"demo123"_s, u"王芳"_s,
         u"A0010000-0000-4000-8000-000000000013"_s, Role::Clerk, true, u"报价员"_s},
        {u"8C3F1A27-4D6B-4E90-A5B1-27D9C0E4F613"_s, u"U0004"_s, u"liqiang"_s, u"demo123"_s, u"李强"_s,
         u"A0010000-0000-4000-8000-000000000014"_s, Role::Clerk, true, u"报价员"_s},
        {u"1B7E4C95-2A3D-4F68-9E0C-5D8A6B3F2C71"_s, u"U0005"_s, u"zhaomin"_s, u"demo123"_s, u"赵敏"_s,
         u"A0010000-0000-4000-8000-000000000015"_s, Role::Clerk, true, u"报价员"_s},
        {u"D4A92E60-8B1F-4C37-B5E2-9F0C7A6D3E18"_s, u"U0006"_s, u"liuyang"_s, u"demo123"_s, u"刘洋"_s,
         u"A0010000-0000-4000-8000-000000000016"_s, Role::Clerk, true, u"南区销售，兼报价"_s},
    };
    return list;
}

const User *userByKey(const QString &key)
{
    for (const User &u : users()) {
        // An empty key never matches. A key given in lower case still finds its upper-case entry.
        if (!key.isEmpty() && u.key.compare(key, Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

const User *userByAccount(const QString &account)
{
    for (const User &u : users()) {
        if (!account.isEmpty() && u.account.compare(account, Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

// Unlike the user lookups, this comparison is case-sensitive. An empty staffKey always gives null.
const StaffRecord *staffOf(const User &user)
{
    for (const StaffRecord &s : staff()) {
        if (!user.staffKey.isEmpty() && s.key == user.staffKey)
            return &s;
    }
    return nullptr;
}

// Derived from the full name, not the short one, so renaming a company changes its key; part logs
// compare DemoState::lineBuyers values against it.
QString Buyer::corpKey() const
{
    return DemoKeys::stable(u"buyer/"_s + name);
}

// Uses a different prefix from corpKey, so the two keys come from different inputs even for the
// same company.
QString Buyer::userKey() const
{
    return DemoKeys::stable(u"buyer-user/"_s + name);
}

// Position matters: the purchase area picks a buyer by index modulo the list's size, and the part
// logs fall back to first(), so this list must not be empty.
const QList<Buyer> &buyers()
{
    static const QList<Buyer> list = {
        {u"佛山市顺德区金盛汽车维修服务有限公司"_s, u"金盛汽修"_s, u"梁志强"_s, u"13802611234"_s},
        {u"广州市白云区鸿运汽车修理厂"_s, u"鸿运汽修"_s, u"黄伟明"_s, u"13926054321"_s},
        {u"东莞市长安镇顺通汽车服务中心"_s, u"顺通汽车"_s, u"陈家豪"_s, u"13612835678"_s},
        {u"深圳市宝安区车之家汽车美容维修店"_s, u"车之家"_s, u"刘美玲"_s, u"13823458765"_s},
        {u"中山市小榄镇腾达汽修厂"_s, u"腾达汽修"_s, u"何国华"_s, u"13590712345"_s},
        {u"珠海市香洲区安途汽车服务有限公司"_s, u"安途汽车"_s, u"吴晓东"_s, u"13724566789"_s},
        {u"佛山市南海区大沥顺达汽修厂"_s, u"顺达汽修"_s, u"李海"_s, u"13702290118"_s},
        {u"广州市番禺区永盛汽车维修中心"_s, u"永盛汽修"_s, u"冯永盛"_s, u"13631458820"_s},
        {u"广州市华南汽车服务中心"_s, u"华南汽车服务中心"_s, u"邓建新"_s, u"13527703391"_s},
        {u"广州市捷通汽配城"_s, u"捷通汽配城"_s, u"苏志明"_s, u"13808845532"_s},
    };
    return list;
}

const Buyer *buyerNamed(const QString &name)
{
    for (const Buyer &b : buyers()) {
        // An entry whose full or short name equals the given name wins; earlier entries are
        // checked first.
        if (!name.isEmpty() && (b.name == name || b.shortName == name))
            return &b;
    }
    return nullptr;
}

} // namespace DemoPeople
