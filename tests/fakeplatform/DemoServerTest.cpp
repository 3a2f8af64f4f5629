// The demo company that varno-demo-server serves.

#include "DemoPlatform.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DemoServer : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
    }
};

TEST_F(DemoServer, TheDemoLogInWorks)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    EXPECT_EQ(demo.corpAccount.size(), 10);

    const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password);
    ASSERT_TRUE(answer.ok);
    const RemoteValue &reply = answer.value;
    ASSERT_TRUE(reply.value(u"Result").toBool()) << reply.value(u"Message").asText().toStdString();
    const DemoCompany company = DemoPlatform::demoCompany();
    EXPECT_EQ(reply.value(u"CorpGUID").asText(), company.corpGUID);
    EXPECT_EQ(reply.value(u"CorpName").asText(), company.corpName);
    EXPECT_EQ(reply.value(u"CorpShortName").asText(), company.corpShortName);
    EXPECT_FALSE(reply.value(u"SessionKey").asText().isEmpty());
    EXPECT_FALSE(reply.value(u"UserGUID").asText().isEmpty());
    EXPECT_FALSE(reply.value(u"UserShowName").asText().isEmpty());
    for (const QStringView field : { u"UserName", u"DefImeName" })
        EXPECT_TRUE(reply.toRecord().contains(field)) << field.toString().toStdString();
}

TEST_F(DemoServer, AWrongPasswordIsRefused)
{
    const DemoLogin demo = DemoPlatform::demoLogin();
    const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password + u'x');
    ASSERT_TRUE(answer.ok);
    EXPECT_FALSE(answer.value.value(u"Result").toBool());
    EXPECT_FALSE(answer.value.value(u"Message").asText().isEmpty());
}

TEST_F(DemoServer, UnknownBusinessNamesAnswerResultFalse)
{
    const CallAnswer answer = getData(server(), u"GetSomethingNotYetServed"_s, { u"DataAction=1"_s });
    ASSERT_TRUE(answer.ok);
    ASSERT_TRUE(answer.value.isRecord());
    EXPECT_FALSE(answer.value.value(u"Result").toBool());
}

} // namespace
