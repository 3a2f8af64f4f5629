#pragma once
// Reference tables cached after log-in, the remembered log-ins and the rights check; created second.

#include "platform/settings/SettingsStore.h"
#include "uConst.h"

#include <QDateTime>
#include <QObject>

class MemTable;
class RemoteValue;

class TdmApplicationDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TdmApplicationDatabase(QObject *parent = nullptr);

    // --- Registry settings and remembered log-ins ---
    // Kept per user under "Software\ZOVTA\" + VersionCode2App() in the settings store. Keys that cannot
    // be opened or written end an operation silently.

    // Company account of the last successful log-in (read at start).
    QString LastCorpAccount;
    // Index of the last user of the loaded company account in LoginAccountList.
    int LastUserindex = 0;
    // Remembered log-in users of the last company account.
    TLoginAccountList LoginAccountList;

    // Run by the constructor: first-start values ("CreDate", "LicID", "Company"), uConst::InstallID
    // and LastCorpAccount.
    void InitRegistry();
    // Reads the remembered users of a company account into LoginAccountList and LastUserindex; both
    // stay as they are when the account has none. Throws EProgramError unless the account has
    // exactly 10 characters.
    void LoadUserList(const QString &FCorpAccount);
    // Writes "LastCorpAccount" and the whole LoginAccountList under the gateway's company account;
    // Lastindex -1 leaves the stored last index as it is.
    void SaveRegistry(int Lastindex);
    // Updates the user (matched without regard to case, keeping its first spelling) or appends it,
    // and saves the list with it as the last user. The password is kept only with FSavePw.
    // FCorpAccount is not used: the list belongs to the gateway's company account.
    void AddUser(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw, bool FSavePw);
    // Password and save flag of a remembered user (matched without regard to case); false, with both
    // emptied, when the user is not in the list.
    bool GetUserPw(const QString &FUserAccount, QString &FPw, bool &FSaveState) const;
    // The previous entry date of the logged-in user (the day before curdate on a first entry);
    // curdate is stored as the new one.
    QDateTime GetRegistryEnterDate(const QDateTime &curdate);
    // The program name in the settings path.
    static QString VersionCode2App();
    // Screen layouts (splitter positions and the like) of the logged-in user, by name; empty when
    // none was kept or no one is logged in.
    QByteArray ReadUserLayout(const QString &name) const;
    void WriteUserLayout(const QString &name, const QByteArray &state);

    // --- Reference tables and the rights check ---
    // Filled by the log-in road after log-in and not refreshed afterwards (the district table on
    // demand). A failed read shows the query-error message and leaves its tables as they were;
    // each read answers whether it succeeded.

    MemTable *kbmtblCompany = nullptr;   // the user's company ("GetCompanyInfo")
    MemTable *mtCustomRight = nullptr;   // "RightID", "Enabled" of the current user
    MemTable *kbmtblValues = nullptr;    // home-page figures
    MemTable *kbmtblNews = nullptr;      // platform news
    MemTable *kbmtblCarType = nullptr;   // vehicle types of the home page
    MemTable *kbmtblDistrict1 = nullptr; // district levels from "GetCompanyReg"
    MemTable *kbmtblDistrict2 = nullptr; // districts of the delivery-address form
    MemTable *kbmtblDistrict3 = nullptr;
    MemTable *kbmtblDistrict4 = nullptr;
    // The server's date of the news read (invalid when the server sent none) and the user's
    // previous entry date (invalid until the news read stored a server date).
    QDateTime ServerDate;
    QDateTime LastEnterDate;

    // May the current user use the function guarded by this right identifier (a GUID text)?
    bool CheckOperateRights(const QString &RightsName) const;
    bool GetCompany();
    bool GetCurrentUserRights();
    bool GetMainUIValues();
    bool GetMainUINews();
    bool GetDistrict2();
    bool GetDistrict();

private:
    void CreateReferenceTables();

    // "Software\ZOVTA\Varno"
    static QString RegistryRoot();
    // Key of the remembered users of a company account.
    static QString UserListKey(const QString &corpAccount);

    SettingsStore FRegistry;
};

extern TdmApplicationDatabase *dmApplicationDatabase;
