/*
 * Keeps installation values, remembered log-ins and per-user window layouts in the settings store
 * FRegistry, under a root key and a per-company key below it. The constructor builds the reference
 * tables and then runs InitRegistry, which makes sure the installation values exist and loads the
 * install ID and the last company account. LoadUserList reads a company's remembered users into
 * LoginAccountList. AddUser changes that list and calls SaveRegistry, which rewrites the whole
 * per-company key. The layout and enter-date methods use a per-user key built from the gateway's
 * CorpAccount and UserGUID.
 */
#include "TdmApplicationDatabase.h"

#include "ProgramError.h"
#include "TdmRemoteAccess.h"
#include "uTools.h"

#include <QSet>

using namespace Qt::StringLiterals;

TdmApplicationDatabase *dmApplicationDatabase = nullptr;

TdmApplicationDatabase::TdmApplicationDatabase(QObject *parent)
    : QObject(parent)
{
    setObjectName(u"dmApplicationDatabase"_s);
    CreateReferenceTables();
    InitRegistry();
}

// --- Registry settings and remembered log-ins ----------------------------------------------------

namespace {

// The length of a GUID in its hyphenated text form; value names are a GUID followed by "-C", "-B"
// or "-F".
constexpr int GuidLength = 36;
constexpr auto LastIndexName = u"Lastindex";

// A company account or user key becomes one key name; a backslash in it would reach into other keys.
bool isKeyName(const QString &name)
{
    // An empty name is refused as well, since it would address the parent key.
    return !name.isEmpty() && !name.contains(u'\\');
}

} // namespace

QString TdmApplicationDatabase::VersionCode2App()
{
    return u"Varno"_s;
}

QString TdmApplicationDatabase::RegistryRoot()
{
    return u"Software\\ZOVTA\\"_s + VersionCode2App();
}

QString TdmApplicationDatabase::UserListKey(const QString &corpAccount)
{
    return RegistryRoot() + u"\\UL\\"_s + corpAccount;
}

void TdmApplicationDatabase::InitRegistry()
{
    // A start that finds the installation values in place writes nothing: a write waits for the
    // store's lock (seconds while another program holds it) and flushes the file to disk, all before
    // the log-in window shows.
    const std::optional<SettingsNode> existing = FRegistry.readKey(RegistryRoot());
    // Complete only when all three values exist; a missing one starts the edit below.
    const bool complete = existing && existing->hasValue(u"CreDate"_s) && existing->hasValue(u"LicID"_s)
                          && existing->hasValue(u"Company"_s);
    if (!complete) {
        // Existing values are kept, and only the missing ones are filled in. A stored LicID is
        // taken over, otherwise a new GUID is made and stored.
        FRegistry.editKey(RegistryRoot(), true, [](SettingsNode &root) {
            if (!root.hasValue(u"CreDate"_s))
                root.setValue(u"CreDate"_s, SettingsStore::dateTimeText(QDateTime::currentDateTime()));
            if (const std::optional<QString> id = root.value(u"LicID"_s)) {
                uConst::InstallID = *id;
            } else {
                uConst::InstallID = uTools::NewGUIDText();
                root.setValue(u"LicID"_s, uConst::InstallID);
            }
            if (!root.hasValue(u"Company"_s))
                root.setValue(u"Company"_s, u"Tollan"_s);
        });
    }
    // Read back rather than trusted: when the store could not be written, nothing was kept.
    const std::optional<SettingsNode> root = FRegistry.readKey(RegistryRoot());
    // If the key cannot be read back, InstallID keeps whatever the edit set and LastCorpAccount is
    // left as it was.
    if (!root)
        return;
    if (const std::optional<QString> id = root->value(u"LicID"_s))
        uConst::InstallID = *id;
    LastCorpAccount = root->value(u"LastCorpAccount"_s).value_or(QString());
}

void TdmApplicationDatabase::LoadUserList(const QString &FCorpAccount)
{
    // Length is checked first, so any account that is not exactly 10 characters throws before the
    // key-name check.
    if (FCorpAccount.size() != 10)
        throw EProgramError(u"企业账户长度必须为10位，当前内容不符合。"_s);
    if (!isKeyName(FCorpAccount))
        return;
    const std::optional<SettingsNode> key = FRegistry.readKey(UserListKey(FCorpAccount));
    // On either early return LoginAccountList is left as it was, not cleared.
    if (!key)
        return;

    bool ok = false;
    // A missing or non-numeric Lastindex gives LastUserindex 0.
    const int index = key->value(QString::fromUtf16(LastIndexName)).value_or(QString()).toInt(&ok);
    LastUserindex = ok ? index : 0;

    // Each remembered user is three values sharing one GUID, listed in the order they were saved.
    QStringList guids;
    QSet<QString> seen;
    // Values "G-C", "G-B" and "G-F" all reduce to G, so each user is listed once, in the order
    // valueNames gives the names.
    for (const QString &name : key->valueNames()) {
        if (name.compare(QStringView(LastIndexName), Qt::CaseInsensitive) == 0)
            continue;
        const QString guid = name.left(GuidLength);
        if (!seen.contains(guid)) {
            seen.insert(guid);
            guids.append(guid);
        }
    }

    LoginAccountList.clear();
    for (const QString &guid : guids) {
        TLoginAccountItem item;
        item.UserAccount = uTools::DecryptText(key->value(guid + u"-C"_s).value_or(QString()));
        item.UserPassword = uTools::DecryptText(key->value(guid + u"-B"_s).value_or(QString()));
        // Any flag other than "A", including a missing one, reads as not saved.
        item.SavePassword = key->value(guid + u"-F"_s) == u"A"_s;
        LoginAccountList.append(item);
    }
}

void TdmApplicationDatabase::SaveRegistry(int Lastindex)
{
    // Without a gateway an empty account is written as LastCorpAccount, and the method stops at
    // the key-name check.
    const QString corpAccount = dmRemoteAccess ? dmRemoteAccess->CorpAccount : QString();
    // If the write fails, the user list is not touched.
    if (!FRegistry.writeValue(RegistryRoot(), u"LastCorpAccount"_s, corpAccount))
        return;
    if (!isKeyName(corpAccount))
        return; // no key to keep the users under

    // Every value is written anew in one change of the file, so that a failure leaves the old list.
    FRegistry.editKey(UserListKey(corpAccount), true, [&](SettingsNode &key) {
        // Lastindex -1 keeps the stored index; any other value replaces it.
        const QString lastIndexName = QString::fromUtf16(LastIndexName);
        const std::optional<QString> keptIndex = key.value(lastIndexName);
        key.clearValues();
        if (Lastindex != -1)
            key.setValue(lastIndexName, QString::number(Lastindex));
        else if (keptIndex)
            key.setValue(lastIndexName, *keptIndex);
        for (const TLoginAccountItem &item : std::as_const(LoginAccountList)) {
            // Fresh GUIDs on each save are harmless because clearValues removed the old names, so
            // no user is stored twice.
            const QString guid = uTools::NewGUIDText();
            key.setValue(guid + u"-C"_s, uTools::EncryptText(item.UserAccount));
            key.setValue(guid + u"-B"_s, uTools::EncryptText(item.UserPassword));
            key.setValue(guid + u"-F"_s, item.SavePassword ? u"A"_s : u"Z"_s);
        }
    });
}

void TdmApplicationDatabase::AddUser(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                                     bool FSavePw)
{
    Q_UNUSED(FCorpAccount);
    qsizetype index = -1;
    // The first match ignoring case decides, so "Ann" and "ann" are the same user.
    for (qsizetype i = 0; i < LoginAccountList.size(); ++i) {
        if (LoginAccountList.at(i).UserAccount.compare(FUserAccount, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    // When the password is not to be saved, it is cleared even for a user already in the list.
    const QString password = FSavePw ? FUserPw : QString();
    if (index >= 0) {
        LoginAccountList[index].UserPassword = password;
        LoginAccountList[index].SavePassword = FSavePw;
    } else {
        LoginAccountList.append({FUserAccount, password, FSavePw});
        index = LoginAccountList.size() - 1;
    }
    // The user's position becomes Lastindex, so the next LoadUserList points LastUserindex at this
    // user.
    SaveRegistry(int(index));
}

bool TdmApplicationDatabase::GetUserPw(const QString &FUserAccount, QString &FPw, bool &FSaveState) const
{
    // Reset first, so a false return always leaves an empty password and false.
    FPw.clear();
    FSaveState = false;
    for (const TLoginAccountItem &item : LoginAccountList) {
        if (item.UserAccount.compare(FUserAccount, Qt::CaseInsensitive) == 0) {
            FPw = item.UserPassword;
            FSaveState = item.SavePassword;
            return true;
        }
    }
    return false;
}

namespace {

// Layout values are short: anything longer did not come from this program.
constexpr qsizetype MaxLayoutText = 4096;

QString userLayoutKey(const QString &listKey)
{
    // Both the company account and the user GUID must be usable key names, or there is no layout
    // key.
    if (!dmRemoteAccess || !isKeyName(dmRemoteAccess->CorpAccount) || !isKeyName(dmRemoteAccess->UserGUID))
        return {};
    return listKey + u"\\List\\"_s + dmRemoteAccess->UserGUID + u"\\Layout"_s;
}

} // namespace

QByteArray TdmApplicationDatabase::ReadUserLayout(const QString &name) const
{
    // The key is the company key followed by \List\, the user GUID and \Layout; the layout name
    // becomes a value under it.
    const QString key = userLayoutKey(dmRemoteAccess ? UserListKey(dmRemoteAccess->CorpAccount) : QString());
    if (key.isEmpty() || !isKeyName(name))
        return {};
    const std::optional<QString> text = FRegistry.readValue(key, name);
    // An over-long text is refused before it is decoded.
    if (!text || text->size() > MaxLayoutText)
        return {};
    return QByteArray::fromBase64(text->toLatin1());
}

void TdmApplicationDatabase::WriteUserLayout(const QString &name, const QByteArray &state)
{
    const QString key = userLayoutKey(dmRemoteAccess ? UserListKey(dmRemoteAccess->CorpAccount) : QString());
    if (key.isEmpty() || !isKeyName(name))
        return;
    const QString text = QString::fromLatin1(state.toBase64());
    // Base64 turns every 3 bytes into 4 characters, so states up to 3072 bytes (4096 characters)
    // are written; larger ones are silently dropped.
    if (text.size() <= MaxLayoutText)
        FRegistry.writeValue(key, name, text);
}

QDateTime TdmApplicationDatabase::GetRegistryEnterDate(const QDateTime &curdate)
{
    // Without a usable key the result is one day before curdate, and nothing is stored.
    QDateTime result = curdate.addDays(-1);
    if (!dmRemoteAccess || !isKeyName(dmRemoteAccess->CorpAccount) || !isKeyName(dmRemoteAccess->UserGUID))
        return result;
    const QString key = UserListKey(dmRemoteAccess->CorpAccount) + u"\\List\\"_s + dmRemoteAccess->UserGUID;
    // The stored time is read and replaced in one edit. The first call returns curdate minus a
    // day; each later call returns the curdate of the call before it, or that default if the
    // stored text does not parse.
    FRegistry.editKey(key, true, [&](SettingsNode &node) {
        if (const std::optional<QString> stored = node.value(u"LastDateTime"_s)) {
            if (const std::optional<QDateTime> previous = SettingsStore::parseDateTime(*stored))
                result = *previous;
        }
        node.setValue(u"LastDateTime"_s, SettingsStore::dateTimeText(curdate));
    });
    return result;
}
