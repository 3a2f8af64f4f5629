// Repeats that never run a call twice, and parameter lines no text can add to.

#include "GatewayFixture.h"

#include "FakeTables.h"
#include "core/TFrmReconnect.h"
#include "platform/memtable/MemTableDelta.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString PriceTable = u"QVPR1"_s;

void clickRelogin(QDialog &dialog)
{
    auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
    ASSERT_NE(reconnect, nullptr);
    reconnect->btnLogin->click();
}

// One kind of remote call: what the server runs for it, and how the program makes it.
struct Operation
{
    const char *name;
    FakeRoute route;
    // Makes the call once, as a screen does; true when the gateway says it succeeded.
    std::function<bool(TdmRemoteAccess &gateway, const QString &uploadFile)> call;
};

MemTableDelta priceInsert()
{
    MemTableDelta delta;
    delta.keyField = u"DatarowID"_s;
    delta.fields = {{u"DatarowID"_s, FieldType::Text, 36}, {u"Price"_s, FieldType::Currency, 0}};
    delta.inserted = {{u"P-1"_s, QVariant::fromValue(Currency::fromString(u"12.5").value_or(Currency()))}};
    return delta;
}

const Operation Operations[] = {
    {"write", FakeRoute::business(u"SavePriceSP"_s),
     [](TdmRemoteAccess &gateway, const QString &) {
         return gateway.UpdateTable({u"DataAction=4"_s, u"InPrice=12.5"_s}, u"SavePriceSP"_s);
     }},
    {"read", FakeRoute::business(GatewayTest::Business),
     [](TdmRemoteAccess &gateway, const QString &) {
         RemoteValue reply;
         return gateway.GetData(
             u"BusinessName;Params"_s,
             {RemoteValue(GatewayTest::Business), RemoteValue(TdmRemoteAccess::JoinParamLines({u"DataAction=2"_s}))},
             reply);
     }},
    {"upload", FakeRoute::call(u"Upload"_s),
     [](TdmRemoteAccess &gateway, const QString &file) {
         RemoteValue reply;
         return gateway.UpdateFile(u"1"_s, u"营业执照"_s, file, u"扫描件"_s, reply);
     }},
    {"deltaSave", FakeRoute::call(u"UpdateData"_s),
     [](TdmRemoteAccess &gateway, const QString &) {
         RemoteValue reply;
         return gateway.UpdateData(PriceTable, u"DatarowID"_s, {priceInsert().toRemoteValue()}, reply);
     }},
};

// What happens on the way.
struct Network
{
    const char *name;
    std::function<void(FakePlatformServer &server, const FakeRoute &route)> script;
    int calls;   // how many times the program makes the call
    int effects; // how many times the server runs it
    int reconnectDialogs;
    qsizetype logins; // after the first
};

const Network Networks[] = {
    {"replyLostAfterTheServerRanIt",
     [](FakePlatformServer &server, const FakeRoute &route) { server.queueDropReply(route); }, 1, 1, 1, 1},
    {"sessionExpiredThenAnswered",
     [](FakePlatformServer &server, const FakeRoute &route) { server.queueError(route, u"E0001"_s); }, 1, 1, 0, 1},
    {"twoCallsWithEqualBodies", [](FakePlatformServer &, const FakeRoute &) {}, 2, 2, 0, 0},
};

void PrintTo(const Operation &operation, std::ostream *os)
{
    *os << operation.name;
}

void PrintTo(const Network &network, std::ostream *os)
{
    *os << network.name;
}

class GatewayRepeatTest : public GatewayTest, public ::testing::WithParamInterface<std::tuple<Operation, Network>>
{
};

TEST_P(GatewayRepeatTest, TheServerRunsEachCallOnceAndTheCallSucceeds)
{
    const auto &[operation, network] = GetParam();
    logIn();
    std::atomic<int> runs{0};
    auto tables = std::make_shared<FakeTables>();
    tables->define(PriceTable, u"DatarowID"_s,
                   {{u"DatarowID"_s, FieldType::Text, 36}, {u"Price"_s, FieldType::Currency, 0}});
    const FakeHandler updateData = FakeTables::updateData(tables);
    server.setHandler(operation.route, [&runs, updateData](const FakeRequest &request) {
        ++runs;
        return request.function == u"UpdateData"_s ? updateData(request) : FakeReplies::result(true);
    });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString upload = folder.filePath(u"licence.png"_s);
    {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG fake picture bytes");
    }
    network.script(server, operation.route);
    for (int i = 0; i < network.reconnectDialogs; ++i)
        modals.queue(clickRelogin);

    for (int i = 0; i < network.calls; ++i) {
        if (operation.route.functionName == u"UpdateData"_s && i > 0)
            tables->deleteRow(PriceTable, u"P-1"_s); // the same save made again on a fresh table
        EXPECT_TRUE(operation.call(*gateway, upload)) << "call " << i;
    }

    EXPECT_EQ(runs, network.effects);
    EXPECT_EQ(modals.shownCount(), network.reconnectDialogs);
    EXPECT_EQ(countOf(u"Login"_s), network.logins);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    if (operation.route.functionName == u"UpdateData"_s) {
        EXPECT_EQ(tables->rowCount(PriceTable), 1);
    }
    // Every attempt of a call carries the call's one key; another call carries another.
    const QList<FakeRequest> sent = server.requests(operation.route);
    QSet<QString> keys;
    for (const FakeRequest &request : sent) {
        EXPECT_FALSE(request.retryKey.isEmpty());
        keys.insert(request.retryKey);
    }
    EXPECT_EQ(keys.size(), network.calls);
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayRepeatTest,
                         ::testing::Combine(::testing::ValuesIn(Operations), ::testing::ValuesIn(Networks)),
                         [](const ::testing::TestParamInfo<std::tuple<Operation, Network>> &param) {
                             return std::string(std::get<0>(param.param).name) + '_' + std::get<1>(param.param).name;
                         });

// A line break in a value would start a line of its own, read by the server as one more
// parameter. Every kind becomes U+000B; the lines stay what the program meant.
TEST_F(GatewayTest, NoTextInAValueAddsAParameter)
{
    struct Case
    {
        QString remark;
        QString sent;
    };
    const Case cases[] = {
        {u"现货\r\nDataAction=3"_s, u"现货\vDataAction=3"_s},
        {u"现货\rDataAction=3"_s, u"现货\vDataAction=3"_s},
        {u"现货\nDataAction=3"_s, u"现货\vDataAction=3"_s},
        {u"\r\n\r\nDataAction=3\n\rX=1"_s, u"\v\vDataAction=3\v\vX=1"_s},
        {u"整箱可优惠"_s, u"整箱可优惠"_s},
    };
    logIn();
    server.setHandler(FakeRoute::business(u"SavePriceSP"_s),
                      [](const FakeRequest &) { return FakeReplies::result(true); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remark.toStdString());
        server.clearRequests();
        ASSERT_TRUE(gateway->UpdateTable({u"DataAction=4"_s, u"Remark="_s + c.remark}, u"SavePriceSP"_s));
        const FakeRequest sent = server.lastRequest();
        EXPECT_EQ(sent.paramsLines, (QStringList{u"DataAction=4"_s, u"Remark="_s + c.sent, u"ResultDataset=0"_s}));
        EXPECT_EQ(sent.paramsValue(u"DataAction"_s), u"4"_s);
        EXPECT_EQ(sent.text(u"Params"), u"DataAction=4\r\nRemark="_s + c.sent + u"\r\nResultDataset=0\r\n"_s);
    }
}

} // namespace
