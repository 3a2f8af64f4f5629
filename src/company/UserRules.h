#pragma once
// The rules of the user and password dialogs, apart from their windows: the password rule, the
// boxes that take only ASCII letters and digits, and the request lines.

#include <QString>
#include <QStringList>

class QLineEdit;

namespace UserRules {

inline constexpr char16_t BusinessName[] = u"GetUserInfoKH";

inline constexpr char16_t TooShortText[] = u"密码不得少于6位，并且必须含有数字和字母，字母不区分大小写。";
inline constexpr char16_t KindsText[] = u"密码必须含有数字和字母，字母不区分大小写。";
inline constexpr char16_t NewDiffersText[] = u"新密码两次录入不一致，请重新录入新密码。";
inline constexpr char16_t ConfirmDiffersText[] = u"用户密码与确认密码不一致！";

// The built-in administrator account, compared without regard to case.
bool IsAdministrator(const QString &name);

// Makes the box take only ASCII letters and digits, typed or pasted (a paste with anything else
// is refused whole); passwords are also masked and kept out of the clipboard.
void AlnumOnly(QLineEdit *box, int maxLength);
void PasswordBox(QLineEdit *box);

// What is wrong with a password (empty: nothing): at least 6 characters, letters and digits.
QString PasswordProblem(const QString &password);

QStringList ListLines(const QString &corpGUID);
QStringList NewUserLines(const QString &key, const QString &name, const QString &showName, const QString &staffKey,
                         const QString &password, bool enabled, const QString &remark);
QStringList EditUserLines(const QString &key, const QString &name, const QString &showName, const QString &staffKey,
                          bool enabled, const QString &remark);
QStringList DeleteLines(const QString &key);
QStringList PasswordLines(const QString &key, const QString &password);
QStringList ImeLines(const QString &imeName);
// The name check: for a new user (key empty) or excluding the edited one.
QStringList NameCheckLines(const QString &key, const QString &name);

} // namespace UserRules
