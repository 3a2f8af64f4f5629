/*
 * Holds the field rules of the user dialogs and builds each server request as a list of key=value
 * lines, the first naming a DataAction code. Values are appended as given. EditUserLines carries
 * no password; passwords go only into NewUserLines and PasswordLines.
 */
#include "UserRules.h"

#include "core/uTools.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace UserRules {

bool IsAdministrator(const QString &name)
{
    return name.compare(u"quelp"_s, Qt::CaseInsensitive) == 0;
}

void AlnumOnly(QLineEdit *box, int maxLength)
{
    box->setMaxLength(maxLength);
    // QRegularExpressionValidator matches the whole text, so a single character outside ASCII
    // letters and digits makes the input invalid and the edit is refused.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9]*"_s), box));
    uTools::BeepOnRefusedKeys(box);
}

void PasswordBox(QLineEdit *box)
{
    AlnumOnly(box, 50);
    box->setEchoMode(QLineEdit::Password);
}

QString PasswordProblem(const QString &password)
{
    // Only the length is measured on the trimmed text, and the kinds check sees the password as
    // typed. A short password gets the length message even when it also fails the kinds check.
    if (password.trimmed().size() < 6)
        return QString::fromUtf16(TooShortText);
    if (uTools::GetCharKinds(password) != 3)
        return QString::fromUtf16(KindsText);
    return {};
}

QStringList ListLines(const QString &corpGUID)
{
    return {u"DataAction=3"_s, u"CorpGUID="_s + corpGUID, u"ResultDataset=1"_s};
}

QStringList NewUserLines(const QString &key, const QString &name, const QString &showName, const QString &staffKey,
                         const QString &password, bool enabled, const QString &remark)
{
    return {u"DataAction=1"_s,
            u"DocEntry="_s + key,
            u"Name="_s + name,
            u"ShowName="_s + showName,
            u"StaffID="_s + staffKey,
            u"Password="_s + password,
            enabled ? u"Enabled=1"_s : u"Enabled=0"_s,
            u"Remark="_s + remark};
}

QStringList EditUserLines(const QString &key, const QString &name, const QString &showName, const QString &staffKey,
                          bool enabled, const QString &remark)
{
    return {u"DataAction=2"_s,         u"DocEntry="_s + key,     u"Name="_s + name,
            u"ShowName="_s + showName, u"StaffID="_s + staffKey, enabled ? u"Enabled=1"_s : u"Enabled=0"_s,
            u"Remark="_s + remark};
}

QStringList DeleteLines(const QString &key)
{
    return {u"DataAction=5"_s, u"DocEntry="_s + key};
}

QStringList PasswordLines(const QString &key, const QString &password)
{
    return {u"DataAction=6"_s, u"DocEntry="_s + key, u"Password="_s + password};
}

QStringList ImeLines(const QString &imeName)
{
    return {u"DataAction=8"_s, u"DefImeName="_s + imeName};
}

QStringList NameCheckLines(const QString &key, const QString &name)
{
    // Example: an empty key with the name abc gives DataAction=9, Name=abc, ResultDataset=1; a
    // non-empty key uses DataAction=10 and adds DocEntry.
    if (key.isEmpty())
        return {u"DataAction=9"_s, u"Name="_s + name, u"ResultDataset=1"_s};
    return {u"DataAction=10"_s, u"DocEntry="_s + key, u"Name="_s + name, u"ResultDataset=1"_s};
}

} // namespace UserRules
