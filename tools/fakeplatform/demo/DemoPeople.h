#pragma once
// The people of the demo: the demo company's log-in users with the staff records they are linked
// to, and the buyers' companies that send the enquiries with the person who writes them. Every area
// that names a person takes them from here, so that a name, a key and a telephone number agree
// wherever they are shown.

#include <QList>
#include <QString>

namespace DemoPeople {

// What a user may do: the manager every right, a clerk all but users, the account statement,
// notice recipients and rights settings.
enum class Role { Administrator, Manager, Clerk };

struct StaffRecord
{
    QString key, name, sex, department;
    QString areaCode, telephone, extension, mobile, qq, email;
};

struct User
{
    QString key, number, account, password, showName;
    QString staffKey; // empty for the built-in administrator
    Role role = Role::Clerk;
    bool quotes = false; // listed by the quoting-person picker
    QString remark;
};

// The departments the staff belong to.
namespace Department {
inline const QString Office = QStringLiteral("0B6F3C21-5A7E-4D18-9C42-71E5A0D3B901");
inline const QString Sales = QStringLiteral("1C7A4D32-6B8F-4E29-8D53-82F6B1E4C012");
inline const QString SalesNorth = QStringLiteral("2D8B5E43-7C9A-4F3A-9E64-93A7C2F5D123");
inline const QString SalesSouth = QStringLiteral("3E9C6F54-8DAB-404B-8F75-A4B8D3A6E234");
inline const QString Quoting = QStringLiteral("4FAD7A65-9EBC-415C-9A86-B5C9E4B7F345");
inline const QString Warehouse = QStringLiteral("50BE8B76-AFCD-426D-8B97-C6DAF5C8A456");
inline const QString Finance = QStringLiteral("61CF9C87-B0DE-437E-9CA8-D7EBA6D9B567");
} // namespace Department

const QList<StaffRecord> &staff();
const QList<User> &users();
// The user with this key or account (without regard to case); null when there is none.
const User *userByKey(const QString &key);
const User *userByAccount(const QString &account);
// The staff record a user is linked to; null for the administrator.
const StaffRecord *staffOf(const User &user);

struct Buyer
{
    QString name, shortName, linkman, mobile;
    QString corpKey() const;
    QString userKey() const; // the person who writes its enquiries
};
const QList<Buyer> &buyers();
// The buyer with this full or short name; null when there is none.
const Buyer *buyerNamed(const QString &name);

} // namespace DemoPeople
