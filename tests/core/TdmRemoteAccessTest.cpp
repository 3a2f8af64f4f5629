/*
 * Tests the remote access gateway against the fake platform server supplied by GatewayTest. The
 * suites cover the request layout, the retry loop around a read, the write calls, and argument
 * checks that must fail before anything is sent. The fixture exposes server, modals, boxes and
 * exits recorders, plus the logIn and read helpers. Most tests log in, script replies, errors or
 * drops on a route, call the gateway, and then compare the recorded requests, message boxes,
 * dialogs and exit calls. The parameterized suites supply PrintTo and a name generator so that
 * each case is reported under its own name.
 */
#include "GatewayFixture.h"

#include "core/ProgramError.h"
#include "core/TFrmReconnect.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Compared whole, blank lines included, with the box shown when the server reports the account
// logged in elsewhere.
const QString LoggedOffText =
    u"您的帐号在另一地点登录，您被迫下线。\n\n如果这不是您本人的操作，那么您的密码很可能已经泄露。\n建议您联系管理员修改密码。"_s;

// Answers the network-failure dialog by logging in again.
void clickRelogin(QDialog &dialog)
{
    // ASSERT_NE returns only from this helper, so a dialog of another type fails the test without
    // being clicked.
    auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
    ASSERT_NE(reconnect, nullptr);
    reconnect->btnLogin->click();
}

} // namespace

// ---- the attempt loop ----------------------------------------------------------------------

struct AttemptCase
{
    const char *name;
    // Runs before the read to queue the failure for the Business route.
    std::function<void(FakePlatformServer &)> script;
    qsizetype reads;  // requests of the read that reach the server
    qsizetype logins; // log-ins after the first one
    // The value read is expected to return.
    bool result;
    QStringList boxes; // texts of the message boxes shown
    int exitCode;      // -1: the program goes on
    int dialogs;       // network-failure dialogs shown
};

// Lets gtest print the case name instead of a byte dump of the struct.
void PrintTo(const AttemptCase &c, std::ostream *os)
{
    *os << c.name;
}

class AttemptLoopTest : public GatewayTest, public ::testing::WithParamInterface<AttemptCase>
{
};

TEST_P(AttemptLoopTest, RepeatsOnlyAfterExpiredSessionOrLostConnection)
{
    const AttemptCase &c = GetParam();
    logIn();
    // The default handler answers any read with success and one dataset; queued errors, refusals
    // and drops are served before it, so each case fails only the requests it queues.
    server.setHandler(FakeRoute::business(Business), [](const FakeRequest &) {
        return FakeReplies::result(true, {{u"Dataset0"_s, RemoteValue(u"rows"_s)}});
    });
    c.script(server);
    // Queued in every case, but only a lost connection should show the dialog; the other cases
    // expect zero dialogs shown.
    modals.queue(clickRelogin);

    RemoteValue reply;
    EXPECT_EQ(read(reply), c.result);

    // Counts requests that reached the server, which shows how many times the loop repeated.
    EXPECT_EQ(server.requests(FakeRoute::business(Business)).size(), c.reads);
    EXPECT_EQ(countOf(u"Login"_s), c.logins);
    EXPECT_EQ(boxes.texts(), c.boxes);
    EXPECT_EQ(exits.firstCode(), c.exitCode);
    EXPECT_EQ(modals.shownCount(), c.dialogs);
}

// E0001 three times gives 3 reads and 3 re-logins and then false, so the loop gives up after three
// attempts. E0001 once gives 2 reads, 1 re-login and true. Other error text and a false result are
// never repeated. E9999 shows the logged-off box and ends with exit code 0. A dropped connection
// shows one reconnect dialog, whose re-login leads to a second, successful read.
INSTANTIATE_TEST_SUITE_P(
    Gateway, AttemptLoopTest,
    ::testing::Values(
        AttemptCase{
            "ExpiredThreeTimes",
            [](FakePlatformServer &s) { s.queueError(FakeRoute::business(GatewayTest::Business), u"E0001"_s, 3); },
            3,
            3,
            false,
            {},
            -1,
            0},
        AttemptCase{
            "ExpiredOnceThenAnswered",
            [](FakePlatformServer &s) { s.queueError(FakeRoute::business(GatewayTest::Business), u"E0001"_s, 1); },
            2,
            1,
            true,
            {},
            -1,
            0},
        AttemptCase{"OtherErrorText",
                    [](FakePlatformServer &s) {
                        // An error text with any other code counts as a plain failure: one read,
                        // no re-login and no box.
                        s.queueError(FakeRoute::business(GatewayTest::Business), u"E1234 数据库忙"_s);
                    },
                    1,
                    0,
                    false,
                    {},
                    -1,
                    0},
        AttemptCase{"LoggedInElsewhere",
                    [](FakePlatformServer &s) { s.queueError(FakeRoute::business(GatewayTest::Business), u"E9999"_s); },
                    1,
                    0,
                    false,
                    {LoggedOffText},
                    0,
                    0},
        AttemptCase{"ResultFalse",
                    [](FakePlatformServer &s) {
                        // A well-formed reply with result false is not retried.
                        s.queueReply(FakeRoute::business(GatewayTest::Business), FakeReplies::refusal(u"没有数据"_s));
                    },
                    1,
                    0,
                    false,
                    {},
                    -1,
                    0},
        AttemptCase{"ConnectionDropped",
                    [](FakePlatformServer &s) { s.queueDrop(FakeRoute::business(GatewayTest::Business)); },
                    2,
                    1,
                    true,
                    {},
                    -1,
                    1}),
    [](const ::testing::TestParamInfo<AttemptCase> &p) { return std::string(p.param.name); });

TEST_F(GatewayTest, RepeatedReadCarriesTheNewSessionKey)
{
    logIn();
    // The key is captured before expiry, so the test can prove that the repeat used a new one.
    const QString firstKey = gateway->SessionKey();
    server.queueError(FakeRoute::business(Business), u"E0001"_s);
    // The queued error answers the first read and the handler answers the repeat.
    server.setHandler(FakeRoute::business(Business), [](const FakeRequest &) { return FakeReplies::result(true); });

    RemoteValue reply;
    ASSERT_TRUE(read(reply));

    const auto reads = server.requests(FakeRoute::business(Business));
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].sessionKey, firstKey);
    // The repeat carries the key from the re-login, and the gateway keeps that key afterwards.
    EXPECT_EQ(reads[1].sessionKey, server.lastSessionKey());
    EXPECT_NE(reads[1].sessionKey, firstKey);
    EXPECT_EQ(gateway->SessionKey(), server.lastSessionKey());
    EXPECT_TRUE(gateway->UserLogin());
}

TEST_F(GatewayTest, ResultFalseStillHandsTheReplyToTheCaller)
{
    logIn();
    server.queueReply(FakeRoute::business(Business), FakeReplies::refusal(u"单据已被锁定"_s));
    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    // Even on false, reply holds the server's record, so the caller can read its Message.
    ASSERT_TRUE(reply.isRecord());
    EXPECT_EQ(reply.value(u"Message").asText(), u"单据已被锁定"_s);
}

TEST_F(GatewayTest, ReadSendsItsNamesInOrderWithTheSessionKeyLast)
{
    logIn();
    server.setHandler(FakeRoute::business(Business), [](const FakeRequest &) { return FakeReplies::result(true); });
    RemoteValue reply;
    ASSERT_TRUE(read(reply));
    const FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.modulePath, u"/$Business"_s);
    EXPECT_EQ(request.function, u"GetData"_s);
    // The names go out in this order, with SessionKey always last.
    EXPECT_EQ(request.params.names(), (QStringList{u"BusinessName"_s, u"Params"_s, u"SessionKey"_s}));
    EXPECT_EQ(request.paramsLines, (QStringList{u"DataAction=2"_s, u"ResultDataset=1"_s}));
    // Each line ends with CRLF, the last one included: the two lines give
    // "DataAction=2\r\nResultDataset=1\r\n".
    EXPECT_EQ(request.text(u"Params"), u"DataAction=2\r\nResultDataset=1\r\n"_s);
}

// Without logIn the read fails locally: no request and no message box.
TEST_F(GatewayTest, ReadBeforeLogInSendsNothing)
{
    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(GatewayTest, RefusedReloginShowsTheServerTextAndLaterReadsSendNothing)
{
    logIn();
    server.queueError(FakeRoute::business(Business), u"E0001"_s);
    server.queueReply(FakeRoute::call(u"Login"_s), FakeReplies::refusal(u"该用户已被停用"_s));
    // The dialog that follows the refused re-login: the user leaves the program.
    modals.queue([](QDialog &dialog) {
        // The Close button on the reconnect dialog leads to the recorded exit with code 9999.
        qobject_cast<TFrmReconnect *>(&dialog)->btnClose->click();
        dialog.done(0); // the recorded halt returns; the real one never would
    });

    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    // The refused re-login shows the server's Message text as the only box.
    EXPECT_EQ(boxes.texts(), QStringList{u"该用户已被停用"_s});
    EXPECT_EQ(exits.firstCode(), 9999);
    EXPECT_FALSE(gateway->UserLogin());
    // Only the first read went out: the repeat found no session.
    EXPECT_EQ(server.requests(FakeRoute::business(Business)).size(), 1);

    server.clearRequests();
    // From then on, reads stop inside the gateway and send nothing.
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(GatewayTest, LoggedOffElsewhereStopsEveryFurtherCall)
{
    logIn();
    // E9999 leads to the logged-off box with its fixed caption and one exit of kind Quit.
    server.queueError(FakeRoute::business(Business), u"E9999"_s);
    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"下线通知"_s);
    ASSERT_EQ(exits.exits().size(), 1);
    EXPECT_EQ(exits.exits()[0].kind, ExitRecorder::Kind::Quit);

    server.clearRequests();
    // After that exit, every call is blocked before it reaches the server.
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(GatewayTest, AWaitEndedByQuittingIsAFailedCallWithoutRepeat)
{
    logIn();
    server.setHandler(FakeRoute::business(Business), [](const FakeRequest &) { return FakeReplies::result(true); });
    // A 5-second delay against a 50 ms quit timer keeps the request pending when the quit arrives.
    server.setDelay(FakeRoute::business(Business), 5s);
    QTimer::singleShot(50ms, [] { ProcessExit::requestQuit(0); });

    RemoteValue reply;
    // The wait ends with a failed read and a null reply, with no repeat, no reconnect dialog and
    // no box.
    EXPECT_FALSE(read(reply));
    EXPECT_TRUE(reply.isNull());
    EXPECT_EQ(server.requests(FakeRoute::business(Business)).size(), 1);
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// ---- writes --------------------------------------------------------------------------------

struct WriteLinesCase
{
    const char *name;
    QStringList given;
    QStringList sent;
};

void PrintTo(const WriteLinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class UpdateTableTest : public GatewayTest, public ::testing::WithParamInterface<WriteLinesCase>
{
};

// The expected lines show how UpdateTable forces ResultDataset=0: it is appended at the end,
// except that an empty "ResultDataset=" line is filled in place. A line that already has a value
// stays, and another line is still appended.
TEST_P(UpdateTableTest, SendsTheLinesInOrderWithResultDatasetZero)
{
    logIn();
    server.setHandler(FakeRoute::business(u"GetEnquiryInputPriceSP"_s),
                      [](const FakeRequest &) { return FakeReplies::result(true); });
    EXPECT_TRUE(gateway->UpdateTable(GetParam().given, u"GetEnquiryInputPriceSP"_s));
    const FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.businessName, u"GetEnquiryInputPriceSP"_s);
    EXPECT_EQ(request.paramsLines, GetParam().sent);
    // Same CRLF rule as reads: each line is followed by CRLF, the last one included.
    EXPECT_EQ(request.text(u"Params"), GetParam().sent.join(u"\r\n"_s) + u"\r\n"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, UpdateTableTest,
    ::testing::Values(WriteLinesCase{"NoResultDatasetLine",
                                     {u"DataAction=4"_s, u"Kind=1"_s, u"OutPrice=120.5"_s},
                                     {u"DataAction=4"_s, u"Kind=1"_s, u"OutPrice=120.5"_s, u"ResultDataset=0"_s}},
                      WriteLinesCase{"EmptyResultDatasetLine",
                                     {u"DataAction=4"_s, u"ResultDataset="_s, u"Kind=2"_s},
                                     {u"DataAction=4"_s, u"ResultDataset=0"_s, u"Kind=2"_s}},
                      WriteLinesCase{"ResultDatasetWithAValue",
                                     {u"DataAction=4"_s, u"ResultDataset=1"_s},
                                     {u"DataAction=4"_s, u"ResultDataset=1"_s, u"ResultDataset=0"_s}}),
    [](const ::testing::TestParamInfo<WriteLinesCase> &p) { return std::string(p.param.name); });

TEST_F(GatewayTest, UpdateTableAnswersFalseWhenTheServerRefuses)
{
    logIn();
    server.queueReply(FakeRoute::business(u"GetEndEnquiryPriceSP"_s), FakeReplies::refusal(u"状态已改变"_s));
    EXPECT_FALSE(gateway->UpdateTable({u"DataAction=1"_s}, u"GetEndEnquiryPriceSP"_s));
    // A refusal gives false without any message box.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(GatewayTest, UpdateDataSendsNumberedTablesAndTheSameDeltasAgainAfterExpiry)
{
    logIn();
    // The first write is answered with expiry and the repeat by the handler, so the loop below
    // checks that both requests carry the same tables and deltas.
    server.queueError(FakeRoute::call(u"UpdateData"_s), u"E0001"_s);
    server.setHandler(FakeRoute::call(u"UpdateData"_s), [](const FakeRequest &) { return FakeReplies::result(true); });
    const RemoteValue bank(u"bank-delta"_s);
    // One delta is text and the other is bytes; each must arrive unchanged in its slot.
    const RemoteValue address(QByteArray("address-delta"));

    RemoteValue reply;
    ASSERT_TRUE(gateway->UpdateData(u"CompanyBank;CompanyAddress"_s, u"DocEntry;DocEntry"_s, {bank, address}, reply));

    const auto writes = server.requests(FakeRoute::call(u"UpdateData"_s));
    ASSERT_EQ(writes.size(), 2);
    for (const FakeRequest &request : writes) {
        EXPECT_EQ(request.modulePath, u"/$Business"_s);
        // Three names per table, numbered from 0 in the order of the semicolon lists, then
        // UpdateCount and SessionKey.
        EXPECT_EQ(request.params.names(),
                  (QStringList{u"TableName0"_s, u"KeyField0"_s, u"Delta0"_s, u"TableName1"_s, u"KeyField1"_s,
                               u"Delta1"_s, u"UpdateCount"_s, u"SessionKey"_s}));
        EXPECT_EQ(request.text(u"TableName1"), u"CompanyAddress"_s);
        EXPECT_EQ(request.params.value(u"Delta0"), bank);
        EXPECT_EQ(request.params.value(u"Delta1"), address);
        // UpdateCount is the number of tables, here 2.
        EXPECT_EQ(request.params.value(u"UpdateCount").toInteger(), 2);
    }
}

TEST_F(GatewayTest, UpdateBlobSendsTheStreamOrTheText)
{
    logIn();
    server.setHandler(FakeRoute::call(u"UpdateBlob"_s), [](const FakeRequest &) { return FakeReplies::result(true); });
    const QByteArray picture("\x89PNG\r\n", 6);
    RemoteValue reply;
    // With a stream, its bytes go out as Blob between KeyFieldValue and SessionKey.
    ASSERT_TRUE(gateway->UpdateBlob(u"Image"_s, u"DocEntry"_s, u"K-1"_s, u"Picture"_s, &picture, {}, reply));
    FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.params.names(), (QStringList{u"TableName"_s, u"UpdateField"_s, u"KeyFieldName"_s,
                                                   u"KeyFieldValue"_s, u"Blob"_s, u"SessionKey"_s}));
    EXPECT_EQ(request.params.value(u"Blob").toBytes(), picture);

    // With a null stream and a text, Blob is left out and Text is sent instead.
    ASSERT_TRUE(gateway->UpdateBlob(u"Image"_s, u"DocEntry"_s, u"K-1"_s, u"Remark"_s, nullptr, u"左前门"_s, reply));
    request = server.lastRequest();
    EXPECT_FALSE(request.hasParam(u"Blob"));
    EXPECT_EQ(request.text(u"Text"), u"左前门"_s);
}

// ---- caller errors: raised before any request -------------------------------------------------

struct ArgumentCase
{
    const char *name;
    std::function<void(TdmRemoteAccess &)> call;
    QString message;
};

void PrintTo(const ArgumentCase &c, std::ostream *os)
{
    *os << c.name;
}

class ArgumentErrorTest : public GatewayTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

// Each case must throw EProgramError with its exact message before any request is sent, so
// requestCount stays 0.
TEST_P(ArgumentErrorTest, RaisesItsMessageAndSendsNothing)
{
    logIn();
    try {
        GetParam().call(*gateway);
        // Reached only when the call returned without throwing.
        ADD_FAILURE() << "no error raised";
    } catch (const EProgramError &error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

namespace {
// At namespace scope so the capture-less lambdas in the table can use them; sink takes replies
// that none of these calls should produce.
const QByteArray SomeBytes("x");
RemoteValue sink;
} // namespace

// Whitespace-only values count as blank. GetData needs at least as many values as names, plus a
// non-empty BusinessName. UpdateData needs deltas and equal counts of tables, keys and deltas.
// UpdateBlob rejects a blank key value and also rejects a stream and a text given together. Both
// login forms reject a blank password or user.
INSTANTIATE_TEST_SUITE_P(
    Gateway, ArgumentErrorTest,
    ::testing::Values(
        ArgumentCase{"GetDataBlankNames", [](TdmRemoteAccess &g) { g.GetData(u"  "_s, {}, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"GetDataFewerValuesThanNames",
                     [](TdmRemoteAccess &g) { g.GetData(u"BusinessName;Params"_s, {RemoteValue(u"GetX"_s)}, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"GetDataWithoutBusinessName",
                     [](TdmRemoteAccess &g) { g.GetData(u"Params"_s, {RemoteValue(u"DataAction=1"_s)}, sink); },
                     u"业务逻辑名称不能为空！"_s},
        ArgumentCase{
            "GetDataEmptyBusinessName",
            [](TdmRemoteAccess &g) {
                // An empty BusinessName value gets the same message as a missing one.
                g.GetData(u"BusinessName;Params"_s, {RemoteValue(u""_s), RemoteValue(u"DataAction=1"_s)}, sink);
            },
            u"业务逻辑名称不能为空！"_s},
        ArgumentCase{"UpdateTableBlankBusiness", [](TdmRemoteAccess &g) { g.UpdateTable({u"DataAction=1"_s}, u" "_s); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"UpdateDataNoDeltas", [](TdmRemoteAccess &g) { g.UpdateData(u"A"_s, u"K"_s, {}, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"UpdateDataBlankTable",
                     [](TdmRemoteAccess &g) { g.UpdateData(u""_s, u"K"_s, {RemoteValue(u"d"_s)}, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"UpdateDataNilDelta",
                     [](TdmRemoteAccess &g) {
                         // A null RemoteValue among the deltas gets its own message rather than
                         // the blank-argument one.
                         g.UpdateData(u"A;B"_s, u"K;K"_s, {RemoteValue(u"d"_s), RemoteValue()}, sink);
                     },
                     u"传入列表存在NIL值！"_s},
        ArgumentCase{"UpdateDataTwoTablesOneKey",
                     [](TdmRemoteAccess &g) {
                         // Two tables against one key field is a count mismatch, even though the
                         // delta count matches the tables.
                         g.UpdateData(u"A;B"_s, u"K"_s, {RemoteValue(u"d"_s), RemoteValue(u"e"_s)}, sink);
                     },
                     u"提交的多个列表中，包含的内容数量不一致。"_s},
        ArgumentCase{"UpdateDataMoreDeltasThanTables",
                     [](TdmRemoteAccess &g) {
                         // The mismatch also applies when deltas outnumber tables: one table with
                         // two deltas.
                         g.UpdateData(u"A"_s, u"K"_s, {RemoteValue(u"d"_s), RemoteValue(u"e"_s)}, sink);
                     },
                     u"提交的多个列表中，包含的内容数量不一致。"_s},
        ArgumentCase{"UpdateBlobBlankKeyValue",
                     [](TdmRemoteAccess &g) { g.UpdateBlob(u"T"_s, u"K"_s, u" "_s, u"F"_s, nullptr, u"x"_s, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"UpdateBlobStreamAndText",
                     [](TdmRemoteAccess &g) { g.UpdateBlob(u"T"_s, u"K"_s, u"1"_s, u"F"_s, &SomeBytes, u"x"_s, sink); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"LoginBlankPassword",
                     [](TdmRemoteAccess &g) { g.UserLoginOperate(u"8620000001"_s, u"zhangwei"_s, u"  "_s); },
                     u"传入参数不能为空。"_s},
        ArgumentCase{"QuickLoginBlankUser",
                     [](TdmRemoteAccess &g) { g.UserLoginOperate(u"8620000001"_s, u""_s, u"pw"_s, sink); },
                     u"传入参数不能为空。"_s}),
    [](const ::testing::TestParamInfo<ArgumentCase> &p) { return std::string(p.param.name); });
