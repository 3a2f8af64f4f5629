#pragma once
// Process-wide constants: local folders, the installation identifier and small shared types.

#include <QList>
#include <QString>

namespace uConst {

// The installation identifier ("LicID"), a GUID text; filled when the reference tables start.
extern QString InstallID;
// Folder of the executable, with a trailing separator, and the six folders below it.
extern QString AppPath;
extern QString BinPath;
extern QString DataPath;
extern QString TempPath;
extern QString CachePath;
extern QString UpdatePath;
extern QString UserPath;

// The program's title, shown by the application and its plain messages.
inline constexpr char16_t AppTitle[] = u"Tollan系统 - 供应商端";

// The platform's service telephone number, quoted by failure messages.
inline constexpr char16_t ServiceTelephone[] = u"400-830-6688";
// The failure message of a read: "查询错误，请再次尝试操作或联系Tollan客服" with the number in brackets.
QString QueryErrorText();

// Number formatting of the process: no currency sign and no digit grouping, whatever the user's
// locale, with "." as decimal point. Call once at start.
void InitNumberFormatting();

// Sets AppPath from the given folder (the executable's folder in the program, a temporary folder in
// tests), derives the six folders and creates the missing ones in order. A folder that cannot be
// created is not reported: whoever writes into it later fails in its own way.
void InitFolders(const QString &appFolder);

} // namespace uConst

// What a detail form is asked to do with its record.
enum class TTableAction { TaAppend = 0, TaEdit = 1, TaDelete = 2, TaRead = 3 };

// One remembered log-in user of a company account.
struct TLoginAccountItem
{
    QString UserAccount;
    QString UserPassword; // empty unless the password is remembered
    bool SavePassword = false;
};

using TLoginAccountList = QList<TLoginAccountItem>;
