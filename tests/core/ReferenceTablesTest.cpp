/*
 * Tests how TdmApplicationDatabase fills its reference tables and rights from the fake gateway
 * server. Each test logs in, queues a canned data-set reply for one business call and invokes one
 * read method. It then checks both the request lines that were sent and the tables or fields
 * filled from the reply. The fixture installs a fresh database as the global dmApplicationDatabase
 * for the length of each test, so code that goes through the global reaches this test's instance.
 */
#include "StartupReplies.h"
#include "support/GatewayFixture.h"

#include "core/TdmApplicationDatabase.h"
#include "platform/memtable/MemTable.h"
#include "support/TempProgramFolder.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString Staff = u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s;
const QString Users = u"E0CCD310-1C88-483C-8956-2285A641FB9B"_s;
const QString Banks = u"16D8C069-8363-4607-A08B-AB237CDF04F0"_s;
const QString Scope = u"CC02D6ED-F062-45E3-AEB3-109EAF232575"_s;

// Builds a two-column rights data set, RightID as 36-character text and Enabled as boolean, with
// one row per pair in the given order; an empty list gives the columns and no rows.
RemoteDataSet rights(const QList<std::pair<QString, bool>> &rows)
{
    RemoteDataSetBuilder builder(
        {RemoteField{u"RightID"_s, FieldType::Text, 36}, RemoteField{u"Enabled"_s, FieldType::Boolean, 0}});
    for (const auto &[id, enabled] : rows) {
        builder.addText(id);
        builder.addBoolean(enabled);
    }
    return builder.finish();
}

// A one-row district reply with an id and a name, enough for the district read to store exactly
// one record, as the last test counts.
RemoteDataSet provinces()
{
    RemoteDataSetBuilder builder(
        {RemoteField{u"DocEntry"_s, FieldType::Text, 36}, RemoteField{u"name"_s, FieldType::Text, 100}});
    builder.addText(u"E0000001-0000-4000-8000-000000000001"_s);
    builder.addText(u"广东省"_s);
    return builder.finish();
}

} // namespace

class ReferenceTablesTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // The database is created only after the base fixture's SetUp has run, and is published
        // through the global so that code reaching it indirectly sees this instance.
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
    }
    void TearDown() override
    {
        // The global is cleared before the database is destroyed and before the base TearDown, the
        // reverse of SetUp.
        dmApplicationDatabase = nullptr;
        database.reset();
        GatewayTest::TearDown();
    }

    // Queues one GetRightsList reply holding two data sets, the user's own rights first and the
    // list of all rights second; the order decides which list overrides the other.
    void answerRights(const QList<std::pair<QString, bool>> &own, const QList<std::pair<QString, bool>> &all)
    {
        server.queueReply(FakeRoute::business(u"GetRightsList"_s), FakeReplies::dataSets({rights(own), rights(all)}));
    }

    TempProgramFolder folder;
    std::unique_ptr<TdmApplicationDatabase> database;
};

TEST_F(ReferenceTablesTest, OwnRightsOverrideTheListOfAllRights)
{
    logIn();
    // Worked merge: the list of all rights gives Staff=false, Users=true and Banks=true, and the
    // own rights then set Staff=true and Banks=false and add Scope=true, so Staff, Users and Scope
    // pass and Banks fails.
    answerRights({{Staff, true}, {Scope, true}, {Banks, false}}, {{Staff, false}, {Users, true}, {Banks, true}});
    ASSERT_TRUE(database->GetCurrentUserRights());

    const FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.businessName, u"GetRightsList"_s);
    // The rights read sends a single ResultDataset line and no DataAction.
    EXPECT_EQ(request.paramsLines, QStringList{u"ResultDataset=1"_s});

    EXPECT_TRUE(database->CheckOperateRights(Staff));  // overridden to true
    EXPECT_TRUE(database->CheckOperateRights(Users));  // only in the list of all rights
    EXPECT_FALSE(database->CheckOperateRights(Banks)); // overridden to false
    EXPECT_TRUE(database->CheckOperateRights(Scope));  // only among the user's own: added
    // Lookups are case-sensitive: the lower-cased form of an allowed id fails, as do an unknown id
    // and blank text.
    EXPECT_FALSE(database->CheckOperateRights(Staff.toLower()));
    EXPECT_FALSE(database->CheckOperateRights(u"A991E829-EEFB-4246-829F-736B72267293"_s));
    EXPECT_FALSE(database->CheckOperateRights(u"  "_s));
}

TEST_F(ReferenceTablesTest, TheAdministratorPassesEveryCheck)
{
    // Logging in under this account leaves the custom-rights table empty, yet every check passes,
    // even one with an empty id.
    user.user = u"QuElP"_s;
    server.addUser(user);
    logIn();
    EXPECT_EQ(database->mtCustomRight->recordCount(), 0);
    EXPECT_TRUE(database->CheckOperateRights(Staff));
    EXPECT_TRUE(database->CheckOperateRights(QString()));
}

TEST_F(ReferenceTablesTest, AFailedRightsReadSaysSoAndKeepsThePreviousRights)
{
    logIn();
    // An empty list of all rights still succeeds, and Staff is allowed from the own rights alone.
    answerRights({{Staff, true}}, {});
    ASSERT_TRUE(database->GetCurrentUserRights());
    // The second read is refused: it must return false, show exactly one error box and leave the
    // rights from the first read in place.
    server.queueReply(FakeRoute::business(u"GetRightsList"_s), FakeReplies::refusal(u"忙"_s));
    EXPECT_FALSE(database->GetCurrentUserRights());
    EXPECT_EQ(boxes.texts(), QStringList{u"查询错误，请再次尝试操作或联系Tollan客服（400-830-6688）。"_s});
    EXPECT_TRUE(database->CheckOperateRights(Staff));
}

TEST_F(ReferenceTablesTest, CompanyReadCopiesTheRecordOrEmptiesTheTable)
{
    logIn();
    RemoteDataSetBuilder company({RemoteField{u"DocNum"_s, FieldType::Text, 20},
                                  RemoteField{u"Name"_s, FieldType::Text, 100},
                                  RemoteField{u"CorpKind"_s, FieldType::Integer, 0}});
    // One company row; the read must copy its name and the integer CorpKind into kbmtblCompany.
    company.appendRow({u"GS000123"_s, u"广州市恒通汽车配件有限公司"_s, 2});
    server.queueReply(FakeRoute::business(u"GetCompanyInfo"_s), FakeReplies::dataSets({company.finish()}));
    ASSERT_TRUE(database->GetCompany());
    // The company read sends DataAction=3 ahead of ResultDataset=1.
    EXPECT_EQ(server.lastRequest().paramsLines, (QStringList{u"DataAction=3"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(database->kbmtblCompany->asString(u"name"), u"广州市恒通汽车配件有限公司"_s);
    EXPECT_EQ(database->kbmtblCompany->asInteger(u"CorpKind"), 2);

    // A reply with columns but no rows still counts as success and must leave kbmtblCompany empty
    // rather than holding the earlier record.
    RemoteDataSetBuilder none({RemoteField{u"DocNum"_s, FieldType::Text, 20}});
    server.queueReply(FakeRoute::business(u"GetCompanyInfo"_s), FakeReplies::dataSets({none.finish()}));
    ASSERT_TRUE(database->GetCompany());
    EXPECT_EQ(database->kbmtblCompany->recordCount(), 0);
}

TEST_F(ReferenceTablesTest, NewsBringsTheServerDateAndThePreviousEntry)
{
    logIn();
    RemoteDataSetBuilder news(
        {RemoteField{u"Title"_s, FieldType::Text, 100}, RemoteField{u"Content"_s, FieldType::Text, 0}});
    news.appendRow({u"平台春节放假通知"_s, u"2月9日至2月17日放假。"_s});
    RemoteDataSetBuilder dates({RemoteField{u"pServerDate"_s, FieldType::DateTime, 0}});
    const QDateTime serverDate(QDate(2026, 12, 12), QTime(9, 30));
    dates.appendRow({serverDate});
    // The reply carries three data sets in order: news rows, a single server-date row and car
    // types; the route only matches a request whose DataAction is 11.
    server.queueReply(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"11"_s),
                      FakeReplies::dataSets({news.finish(), dates.finish(), StartupReplies::carTypes()}));

    ASSERT_TRUE(database->GetMainUINews());
    // Unlike the other reads, this one also sends VersionCode=GS.
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=11"_s, u"ResultDataset=1"_s, u"VersionCode=GS"_s}));
    EXPECT_EQ(database->kbmtblNews->asString(u"Title"), u"平台春节放假通知"_s);
    EXPECT_EQ(database->kbmtblCarType->asString(u"CarType"), u"帕萨特 2.0T"_s);
    EXPECT_EQ(database->ServerDate, serverDate);
    // LastEnterDate is only checked for validity, not against a fixed value.
    EXPECT_TRUE(database->LastEnterDate.isValid());
}

TEST_F(ReferenceTablesTest, NewsWithoutAServerDateLeavesTheDatesUnset)
{
    logIn();
    RemoteDataSetBuilder news({RemoteField{u"Title"_s, FieldType::Text, 100}});
    RemoteDataSetBuilder dates({RemoteField{u"pServerDate"_s, FieldType::DateTime, 0}});
    // A null server date: the read still succeeds but must leave both ServerDate and LastEnterDate
    // unset.
    dates.addNull();
    server.queueReply(FakeRoute::business(u"GetDataForMainUI"_s),
                      FakeReplies::dataSets({news.finish(), dates.finish(), StartupReplies::carTypes()}));
    ASSERT_TRUE(database->GetMainUINews());
    EXPECT_FALSE(database->ServerDate.isValid());
    EXPECT_FALSE(database->LastEnterDate.isValid());
}

TEST_F(ReferenceTablesTest, EachReadSendsItsOwnLines)
{
    logIn();
    // Each entry pairs a read method with the business name, the request lines and the reply it
    // expects; the lambdas capture the fixture by reference, so they call this test's database.
    struct Read
    {
        std::function<bool()> call;
        QString business;
        QStringList lines;
        RemoteDataSet table;
    };
    // GetDistrict goes to GetCompanyReg with DataAction=15, and GetDistrict2 goes to GetDistrict;
    // the reply for the former is a one-row rights set, since only its row count is checked below.
    const QList<Read> reads = {
        {[&] { return database->GetMainUIValues(); },
         u"GetDataForMainUI"_s,
         {u"DataAction=2"_s, u"ResultDataset=1"_s},
         StartupReplies::figures()},
        {[&] { return database->GetDistrict2(); },
         u"GetDistrict"_s,
         {u"DataAction=1"_s, u"ResultDataset=1"_s},
         provinces()},
        {[&] { return database->GetDistrict(); },
         u"GetCompanyReg"_s,
         {u"DataAction=15"_s, u"ResultDataset=1"_s},
         rights({{Staff, true}})},
    };
    // Each reply is queued just before its call, so every read takes its own reply; the business
    // name is streamed into the failure message to show which read failed.
    for (const Read &read : reads) {
        server.queueReply(FakeRoute::business(read.business), FakeReplies::dataSets({read.table}));
        EXPECT_TRUE(read.call()) << read.business.toStdString();
        EXPECT_EQ(server.lastRequest().businessName, read.business);
        EXPECT_EQ(server.lastRequest().paramsLines, read.lines);
    }
    // Each of the three tables received its one row, and none of the reads showed a message box.
    EXPECT_EQ(database->kbmtblValues->recordCount(), 1);
    EXPECT_EQ(database->kbmtblDistrict2->recordCount(), 1);
    EXPECT_EQ(database->kbmtblDistrict1->recordCount(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}
