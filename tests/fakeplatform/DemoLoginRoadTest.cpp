// What the demo serves before and right after log-in: the update server's files, the version
// record and the four start-up reads.

#include "DemoPlatform.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Logs the demo user in but, unlike DemoDetails, does not assert it; if the log-in fails, `key` is
// empty and the reads below fail instead.
class DemoLoginRoad : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
        const DemoLogin demo = DemoPlatform::demoLogin();
        key = login(server(), demo.corpAccount, demo.user, demo.password).value.value(u"SessionKey").asText();
    }

    QString key; // of the demo user's session

    RemoteDataSet table(const RemoteValue &reply, QStringView name) { return reply.value(name).toDataSet(); }

    // A missing column yields "<no field>", so a comparison fails visibly instead of matching an
    // expected empty value.
    QString text(const RemoteDataSet &data, int row, QStringView field)
    {
        const int column = data.fieldIndex(field);
        return column < 0 ? u"<no field>"_s : data.value(row, column).asText();
    }
};

TEST_F(DemoLoginRoad, NothingNewerIsOfferedAndTheServiceRuns)
{
    // The lambda is called on the spot to build the CheckUpdate call with Code=GS.
    const CallAnswer version = callServer(server(), u"/$System"_s, [] {
        RemoteFunction f(u"CheckUpdate"_s);
        f.setParam(u"Code"_s, u"GS"_s);
        return f;
    }());
    ASSERT_TRUE(version.ok);
    EXPECT_TRUE(version.value.value(u"Result").toBool());
    // An empty Info means no newer version is offered.
    EXPECT_TRUE(version.value.value(u"Info").asText().isEmpty());
    EXPECT_TRUE(version.value.value(u"Credate").isDateTime());

    RawHttpClient client(server().port());
    // Both files are requested over one client connection, one request after the other, so each
    // read must return its own response.
    for (const QByteArray &path : {QByteArray("/update/GS/Update.inf"), QByteArray("/update/status/Service.inf")}) {
        client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const std::optional<RawResponse> response = client.read();
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, 200) << path.toStdString();
    }
    // The manifests use CRLF line endings, so the searched text includes "\r\n".
    EXPECT_TRUE(DemoPlatform::updateManifest().contains("Version=0.1\r\n"));
    EXPECT_TRUE(DemoPlatform::updateManifest().contains("[Url]\r\nCount=0"));
    EXPECT_TRUE(DemoPlatform::serviceStatus().contains("Service=1\r\n"));
}

TEST_F(DemoLoginRoad, TheStartUpReadsAnswerTheDemoCompany)
{
    const DemoCompany company = DemoPlatform::demoCompany();
    const CallAnswer info = getData(server(), u"GetCompanyInfo"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, key);
    ASSERT_TRUE(info.ok);
    ASSERT_TRUE(info.value.value(u"Result").toBool());
    const RemoteDataSet record = table(info.value, u"Dataset0");
    ASSERT_EQ(record.rowCount(), 1);
    EXPECT_EQ(text(record, 0, u"Name"), company.corpName);
    EXPECT_EQ(text(record, 0, u"ShortName"), company.corpShortName);
    EXPECT_EQ(text(record, 0, u"CorpKind"), u"1"_s);
    // These fields are only checked for presence (`fieldIndex` ≥ 0), not for their values.
    for (const QStringView field :
         {u"DocNum", u"LinkMan", u"AreaCode", u"Telephone", u"ExtsNum", u"Mobile", u"NatinTax", u"LandTax",
          u"District2", u"District3", u"District4", u"Source", u"OthSourc"})
        EXPECT_GE(record.fieldIndex(field), 0) << field.toString().toStdString();

    const CallAnswer rights = getData(server(), u"GetRightsList"_s, {u"ResultDataset=1"_s}, key);
    ASSERT_TRUE(rights.ok);
    const RemoteDataSet own = table(rights.value, u"Dataset0");
    EXPECT_EQ(own.rowCount(), 8);
    // Enabled is compared as the text "True", so every one of the eight own rights must read
    // exactly that.
    for (int row = 0; row < own.rowCount(); ++row)
        EXPECT_EQ(text(own, row, u"Enabled"), u"True"_s);
    // The second rights table must also have eight rows.
    EXPECT_EQ(table(rights.value, u"Dataset1").rowCount(), 8);

    const CallAnswer figures = getData(server(), u"GetDataForMainUI"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}, key);
    ASSERT_TRUE(figures.ok);
    const RemoteDataSet values = table(figures.value, u"Dataset0");
    ASSERT_EQ(values.rowCount(), 1);
    // The figures are compared as text, so 286450.5 must come back in exactly that form.
    EXPECT_EQ(text(values, 0, u"TotalPri"), u"4386"_s);
    EXPECT_EQ(text(values, 0, u"TotalPart"), u"1291"_s);
    EXPECT_EQ(text(values, 0, u"TotalMoney"), u"286450.5"_s);

    // DataAction=11 with VersionCode=GS returns three notices, the server date in Dataset1 and
    // four rows in Dataset2.
    const CallAnswer news =
        getData(server(), u"GetDataForMainUI"_s, {u"DataAction=11"_s, u"ResultDataset=1"_s, u"VersionCode=GS"_s}, key);
    ASSERT_TRUE(news.ok);
    const RemoteDataSet notices = table(news.value, u"Dataset0");
    EXPECT_EQ(notices.rowCount(), 3);
    EXPECT_FALSE(text(notices, 0, u"Title").isEmpty());
    EXPECT_FALSE(text(notices, 0, u"Content").isEmpty());
    const RemoteDataSet date = table(news.value, u"Dataset1");
    ASSERT_EQ(date.rowCount(), 1);
    EXPECT_TRUE(date.dateTime(0, date.fieldIndex(u"pServerDate")).isValid());
    EXPECT_EQ(table(news.value, u"Dataset2").rowCount(), 4);
}

} // namespace

namespace {

// Logs a demo user in and reads the rights with the session key the log-in gave.
QMap<QString, bool> ownRightsOf(FakePlatformServer &server, const QString &user, const QString &password)
{
    const CallAnswer answer = login(server, DemoPlatform::demoCompany().corpAccount, user, password);
    // A failed log-in is only a non-fatal failure; the rights read then goes out with whatever key
    // the reply holds.
    EXPECT_TRUE(answer.value.value(u"Result").toBool()) << user.toStdString();
    const RemoteDataSet own =
        getData(server, u"GetRightsList"_s, {u"ResultDataset=1"_s}, answer.value.value(u"SessionKey").asText())
            .value.value(u"Dataset0")
            .toDataSet();
    QMap<QString, bool> rights;
    for (int row = 0; row < own.rowCount(); ++row)
        rights.insert(own.text(row, own.fieldIndex(u"RightID")), own.boolean(row, own.fieldIndex(u"Enabled")));
    return rights;
}

TEST_F(DemoLoginRoad, TheClerkIsRefusedSomeRightsTheManagerHas)
{
    const QString rightsSettings = u"A991E829-EEFB-4246-829F-736B72267293"_s;
    const QString banks = u"16D8C069-8363-4607-A08B-AB237CDF04F0"_s;
    const QMap<QString, bool> manager = ownRightsOf(server(), u"chenli"_s, u"demo123"_s);
    const QMap<QString, bool> clerk = ownRightsOf(server(), u"wangfang"_s, u"demo123"_s);
    // A missing right defaults to false here, so the manager must actually have it enabled.
    EXPECT_TRUE(manager.value(rightsSettings));
    // Defaulting to true means the clerk passes only with the right present and disabled, not
    // merely absent.
    EXPECT_FALSE(clerk.value(rightsSettings, true));
    EXPECT_TRUE(clerk.value(banks));
    // The server knows whose session each call carries.
    EXPECT_EQ(server().lastRequest().userAccount, u"wangfang"_s);
}

} // namespace
