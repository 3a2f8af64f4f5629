/*
 * Tests how TdmApplicationDatabase keeps installation values, remembered log-in accounts per
 * company and each user's previous entry date in a JSON-backed SettingsStore. Each test points the
 * store's default path at a file in its own temporary directory and installs a TdmRemoteAccess as
 * the global dmRemoteAccess, with a fixed ten-character corporate account and a fixed user GUID.
 * start() builds a fresh database the way a new program start does, so values saved by one
 * instance are read back through another. uConst::InstallID is saved and restored around each test
 * because starts write it and the tests clear and compare it. Users of an account live under its
 * own key as value triples whose names share a 36-character prefix, beside a Lastindex value.
 */
#include "core/ProgramError.h"
#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Found by argument-dependent lookup, so beside the type in the global namespace.
static bool operator==(const TLoginAccountItem &a, const TLoginAccountItem &b)
{
    // Compares account, password and save flag, so EXPECT_EQ on whole lists checks all three for
    // every entry, in order.
    return a.UserAccount == b.UserAccount && a.UserPassword == b.UserPassword && a.SavePassword == b.SavePassword;
}

// gtest picks this up to print entries readably when a comparison fails.
[[maybe_unused]] static void PrintTo(const TLoginAccountItem &item, std::ostream *os)
{
    *os << '{' << item.UserAccount.toStdString() << ", " << item.UserPassword.toStdString() << ", "
        << (item.SavePassword ? "save" : "no save") << '}';
}

namespace {

const QString Root = u"Software\\ZOVTA\\Varno"_s;
const QString Corp = u"1234567890"_s;
// Key of the fixed account's remembered users; Corp has the ten characters that loading demands.
const QString UserKey = Root + u"\\UL\\1234567890"_s;

// Each test runs on a settings file of its own, with a gateway logged in to one company account.
class RememberedLoginsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved first because starting a database writes uConst::InstallID, and the next test must
        // not inherit this test's value.
        m_savedInstallID = uConst::InstallID;
        // Stores opened without an explicit path, including those inside the database, use this
        // test's file.
        SettingsStore::setDefaultFilePath(m_dir.filePath(u"user-settings.json"_s));
        m_gateway = std::make_unique<TdmRemoteAccess>();
        dmRemoteAccess = m_gateway.get();
        m_gateway->CorpAccount = Corp;
        m_gateway->UserGUID = u"5A4F1C2E-3B6D-4E7F-8091-A2B3C4D5E6F7"_s;
    }
    void TearDown() override
    {
        m_gateway.reset();
        dmRemoteAccess = nullptr;
        SettingsStore::setDefaultFilePath(QString());
        uConst::InstallID = m_savedInstallID;
    }

    // A module as a new start of the program makes it.
    static std::unique_ptr<TdmApplicationDatabase> start() { return std::make_unique<TdmApplicationDatabase>(); }
    // Opens the same file the database writes, so the checks read what is really on disk.
    SettingsStore store() const { return SettingsStore(m_dir.filePath(u"user-settings.json"_s)); }

    QTemporaryDir m_dir;
    std::unique_ptr<TdmRemoteAccess> m_gateway;

private:
    QString m_savedInstallID;
};

} // namespace

TEST_F(RememberedLoginsTest, FirstStartWritesTheInstallationValuesAndLaterStartsKeepThem)
{
    // One second earlier, so a creation time stored without sub-second precision still compares as
    // not before.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto first = start();
    const std::optional<SettingsNode> root = store().readKey(Root);
    ASSERT_TRUE(root.has_value());
    const std::optional<QDateTime> created =
        SettingsStore::parseDateTime(root->value(u"CreDate"_s).value_or(QString()));
    ASSERT_TRUE(created.has_value());
    EXPECT_GE(*created, before);
    EXPECT_EQ(root->value(u"LicID"_s), uConst::InstallID);
    // 36 characters, the length of a hyphenated GUID in text form.
    EXPECT_EQ(uConst::InstallID.size(), 36);
    EXPECT_EQ(root->value(u"Company"_s), u"Tollan"_s);
    EXPECT_TRUE(first->LastCorpAccount.isEmpty());

    // LastCorpAccount is written by hand and InstallID cleared, so the second start must take both
    // from the store and not from memory.
    ASSERT_TRUE(store().writeValue(Root, u"LastCorpAccount"_s, u"0987654321"_s));
    uConst::InstallID.clear();
    // With the values in place a start only reads: no wait for the store's lock, no new file.
    const QString file = m_dir.filePath(u"user-settings.json"_s);
    // The inode is compared before and after the second start to show the file was not replaced by
    // a new one.
    struct stat written = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &written), 0);
    auto second = start();
    EXPECT_FALSE(QFile::exists(file + u".lock"_s));
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, written.st_ino) << "the settings file was replaced";
    // Value names come back in insertion order: the three installation values, then the one
    // written by hand.
    EXPECT_EQ(store().readKey(Root)->valueNames(),
              (QStringList{u"CreDate"_s, u"LicID"_s, u"Company"_s, u"LastCorpAccount"_s}));
    EXPECT_EQ(store().readValue(Root, u"CreDate"_s), root->value(u"CreDate"_s));
    EXPECT_EQ(uConst::InstallID, root->value(u"LicID"_s));
    EXPECT_EQ(second->LastCorpAccount, u"0987654321"_s);
}

TEST_F(RememberedLoginsTest, RememberedUsersComeBackInOrderWithPasswordsOnlyWhenAskedFor)
{
    auto module = start();
    // Five users mixing saved and unsaved passwords; the last one added sits at index 4, which
    // becomes Lastindex.
    const TLoginAccountList users = {
        {u"zhangsan"_s, u"密码1"_s, true}, {u"lisi"_s, QString(), false},  {u"wangwu"_s, u"pw3"_s, true},
        {u"Admin"_s, QString(), false},    {u"zhaoliu"_s, u"pw5"_s, true},
    };
    for (const TLoginAccountItem &user : users) {
        // A password typed without "保存密码" is not kept.
        module->AddUser(Corp, user.UserAccount, user.SavePassword ? user.UserPassword : u"typed"_s, user.SavePassword);
    }

    // On disk: three values per user, "Z" and an empty password for those without a saved one,
    // and no account or password in clear.
    const std::optional<SettingsNode> key = store().readKey(UserKey);
    ASSERT_TRUE(key.has_value());
    // One Lastindex value plus three per user: 1 + 3 × 5 = 16.
    EXPECT_EQ(key->valueNames().size(), 1 + 3 * users.size());
    EXPECT_EQ(key->value(u"Lastindex"_s), u"4"_s);
    int withoutPassword = 0;
    for (const QString &name : key->valueNames()) {
        // A -F value of Z marks a user without a saved password, and the -B value sharing its
        // 36-character prefix must then be empty; lisi and Admin give the expected two.
        if (name.endsWith(u"-F"_s) && key->value(name) == u"Z"_s) {
            ++withoutPassword;
            EXPECT_EQ(key->value(name.left(36) + u"-B"_s), QString());
        }
    }
    EXPECT_EQ(withoutPassword, 2);
    QFile file(store().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // Neither the account nor any password, including the typed one that was never saved, may
    // appear as plain bytes in the file.
    for (const QByteArray &clear :
         {QByteArray("zhangsan"), QByteArray("pw3"), QByteArray("typed"), QByteArray("密码1")})
        EXPECT_FALSE(raw.contains(clear)) << clear.constData();

    // A new start reads them back in the order they were added.
    auto next = start();
    EXPECT_EQ(next->LastCorpAccount, Corp);
    next->LoadUserList(Corp);
    // The entries come back exactly as added, so users without a saved password return an empty
    // one.
    EXPECT_EQ(next->LoginAccountList, users);
    EXPECT_EQ(next->LastUserindex, 4);

    // The log-in dialog removes a user and saves with last index 0.
    next->LoginAccountList.removeAt(1);
    // With lisi removed at index 1 and a save with last index 0, the third start sees the
    // remaining four users and a LastUserindex of 0.
    next->SaveRegistry(0);
    auto third = start();
    third->LoadUserList(Corp);
    EXPECT_EQ(third->LoginAccountList, (TLoginAccountList{users[0], users[2], users[3], users[4]}));
    EXPECT_EQ(third->LastUserindex, 0);
}

TEST_F(RememberedLoginsTest, AUserAddedAgainInAnotherCaseStaysOneEntrySpelledAsTheFirstTime)
{
    auto module = start();
    module->AddUser(Corp, u"lisi"_s, u"a"_s, true);
    module->AddUser(Corp, u"Admin"_s, u"first"_s, true);
    // The account is matched case-insensitively: the entry keeps the first spelling, takes the new
    // password, and Lastindex points at it (1).
    module->AddUser(Corp, u"ADMIN"_s, u"second"_s, true);
    EXPECT_EQ(module->LoginAccountList,
              (TLoginAccountList{{u"lisi"_s, u"a"_s, true}, {u"Admin"_s, u"second"_s, true}}));
    EXPECT_EQ(store().readValue(UserKey, u"Lastindex"_s), u"1"_s);

    // Re-adding without saving the password clears the stored password for that entry and clears
    // its save flag.
    module->AddUser(Corp, u"admin"_s, u"third"_s, false);
    auto next = start();
    next->LoadUserList(Corp);
    EXPECT_EQ(next->LoginAccountList, (TLoginAccountList{{u"lisi"_s, u"a"_s, true}, {u"Admin"_s, QString(), false}}));

    QString password = u"stale"_s;
    bool save = true;
    // GetUserPw also ignores case; on a miss it returns false and resets both out parameters,
    // overwriting their stale values.
    EXPECT_TRUE(next->GetUserPw(u"LISI"_s, password, save));
    EXPECT_EQ(password, u"a"_s);
    EXPECT_TRUE(save);
    EXPECT_FALSE(next->GetUserPw(u"nobody"_s, password, save));
    EXPECT_TRUE(password.isEmpty());
    EXPECT_FALSE(save);
}

TEST_F(RememberedLoginsTest, EverySaveDrawsNewKeysAndMinusOneKeepsTheLastIndex)
{
    auto module = start();
    module->AddUser(Corp, u"a"_s, u"1"_s, true);
    module->AddUser(Corp, u"b"_s, u"2"_s, true);
    // Re-adding a makes index 0 the last one, which SaveRegistry(-1) is then expected to keep.
    module->AddUser(Corp, u"a"_s, u"1"_s, true); // last index 0
    // Collects the distinct 36-character name prefixes, one per stored user.
    const auto guids = [&] {
        QSet<QString> set;
        for (const QString &name : store().valueNames(UserKey)) {
            if (name != u"Lastindex"_s)
                set.insert(name.left(36));
        }
        return set;
    };
    const QSet<QString> before = guids();
    module->SaveRegistry(-1);
    const QSet<QString> after = guids();
    EXPECT_EQ(before.size(), 2);
    EXPECT_EQ(after.size(), 2);
    // Saving again gives every user a fresh prefix, while the count stays at two.
    EXPECT_FALSE(before.intersects(after));
    EXPECT_EQ(store().readValue(UserKey, u"Lastindex"_s), u"0"_s);
}

TEST_F(RememberedLoginsTest, LoadingNeedsATenCharacterAccountAndLeavesTheListAloneWithoutOne)
{
    auto module = start();
    // Nine, eleven and zero characters each throw EProgramError with the same message.
    for (const QString &bad : {u"123456789"_s, u"12345678901"_s, QString()}) {
        try {
            module->LoadUserList(bad);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const EProgramError &error) {
            EXPECT_EQ(error.message(), u"企业账户长度必须为10位，当前内容不符合。"_s);
        }
    }

    module->LoginAccountList = {{u"kept"_s, QString(), false}};
    module->LastUserindex = 7;
    // A valid account with nothing stored returns without touching the list or LastUserindex.
    module->LoadUserList(u"5555555555"_s);
    EXPECT_EQ(module->LoginAccountList, (TLoginAccountList{{u"kept"_s, QString(), false}}));
    EXPECT_EQ(module->LastUserindex, 7);

    // Values written on another installation read as empty accounts and passwords.
    module->LoginAccountList.clear();
    module->AddUser(Corp, u"zhangsan"_s, u"pw"_s, true);
    // Changing LicID makes the next start use another installation id, so the saved entry reads
    // back with an empty account and password while its save flag survives.
    ASSERT_TRUE(store().writeValue(Root, u"LicID"_s, u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s));
    auto elsewhere = start();
    elsewhere->LoadUserList(Corp);
    EXPECT_EQ(elsewhere->LoginAccountList, (TLoginAccountList{{QString(), QString(), true}}));
}

TEST_F(RememberedLoginsTest, PreviousEntryDateIsTheDayBeforeAtFirstAndThenTheLastOneStored)
{
    auto module = start();
    // With no stored date the first call returns one day earlier (29 Feb 2024 09:30, since 2024 is
    // a leap year) and stores its argument; each later call returns the stored date and stores the
    // new one.
    const QDateTime first(QDate(2024, 3, 1), QTime(9, 30));
    const QDateTime second(QDate(2024, 3, 5), QTime(14, 0, 5, 250));
    EXPECT_EQ(module->GetRegistryEnterDate(first), first.addDays(-1));
    EXPECT_EQ(module->GetRegistryEnterDate(second), first);
    // A separate start still returns second, milliseconds included, so the date lives in the store
    // and not in the instance.
    EXPECT_EQ(start()->GetRegistryEnterDate(second.addDays(1)), second);

    // Each user of each company has a date of their own.
    m_gateway->UserGUID = u"0F1E2D3C-4B5A-4969-8778-96A5B4C3D2E1"_s;
    EXPECT_EQ(module->GetRegistryEnterDate(second), second.addDays(-1));

    // A value that cannot be read counts as no value, and is replaced.
    const QString dateKey = UserKey + u"\\List\\"_s + m_gateway->UserGUID;
    ASSERT_TRUE(store().writeValue(dateKey, u"LastDateTime"_s, u"garbage"_s));
    // The unparsable value is treated as absent, giving the day before, and is replaced, so the
    // next call returns second.
    EXPECT_EQ(module->GetRegistryEnterDate(second), second.addDays(-1));
    EXPECT_EQ(module->GetRegistryEnterDate(second.addDays(2)), second);
}

TEST_F(RememberedLoginsTest, AnAccountHoldingABackslashWritesNoUsersUnderNestedKeys)
{
    auto module = start();
    module->AddUser(Corp, u"zhangsan"_s, u"pw"_s, true);
    const QStringList before = store().valueNames(UserKey);

    // Ten characters, as the log-in asks; as a key path it would reach "UL\12345" and below.
    m_gateway->CorpAccount = u"12345\\6789"_s;
    module->AddUser(m_gateway->CorpAccount, u"lisi"_s, u"pw"_s, true);
    module->SaveRegistry(-1);
    const QDateTime now(QDate(2024, 3, 1), QTime(9, 30));
    // The date read also falls back to the day before, since nothing was stored for this account.
    EXPECT_EQ(module->GetRegistryEnterDate(now), now.addDays(-1));

    EXPECT_EQ(store().subKeyNames(Root + u"\\UL"_s), QStringList{Corp});
    EXPECT_FALSE(store().keyExists(Root + u"\\UL\\12345"_s));
    EXPECT_EQ(store().valueNames(UserKey), before) << "another account's users are left alone";
    module->LoginAccountList.clear();
    module->LoadUserList(m_gateway->CorpAccount);
    EXPECT_TRUE(module->LoginAccountList.isEmpty());
}
