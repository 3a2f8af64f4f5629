// Routing, recording, scripting, log-in and sessions of the fake platform server.

#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <QSet>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reduces a CallAnswer to one comparable string: "<no answer>" when the HTTP call or decoding
// failed, "error:" plus the error text for an error value, and otherwise the reply's Tag field.
QString tag(const CallAnswer &answer)
{
    if (!answer.ok)
        return u"<no answer>"_s;
    if (answer.value.isError())
        return u"error:"_s + answer.value.errorText();
    return answer.value.value(u"Tag").asText();
}

// A handler whose reply says which route answered.
FakeHandler tagged(const QString &name)
{
    // name is captured by value, so the handler keeps working after the caller's string is gone.
    return [name](const FakeRequest &) { return FakeReplies::result(true, {{u"Tag"_s, name}}); };
}

class FakeServerRouting : public FakeServerFixture
{
};

// Four handlers are installed from broad to narrow. Each call is expected to reach the route whose
// where-clauses match the most parsed Params values, whatever the order of the lines.
TEST_F(FakeServerRouting, RoutesByBusinessNameAndParsedParamsWhateverTheLineOrder)
{
    server().setHandler(FakeRoute::call(u"GetData"_s), tagged(u"any read"_s));
    server().setHandler(FakeRoute::business(u"GetEnquiry"_s), tagged(u"enquiry"_s));
    server().setHandler(FakeRoute::business(u"GetEnquiry"_s).where(u"DataAction"_s, u"2"_s), tagged(u"enquiry 2"_s));
    server().setHandler(FakeRoute::business(u"GetEnquiry"_s).where(u"DataAction"_s, u"2"_s).where(u"Kind"_s, u"VIN"_s),
                        tagged(u"enquiry 2 by VIN"_s));

    struct Case
    {
        QString business;
        QStringList lines;
        QString expected;
    };
    // "DataAction=20" falls back to the plain business route, which shows values are compared
    // whole, not as prefixes. GetOther has no business route, so it falls back to the route that
    // catches every GetData call.
    const Case cases[] = {
        {u"GetEnquiry"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s}, u"enquiry"_s},
        {u"GetEnquiry"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}, u"enquiry 2"_s},
        {u"GetEnquiry"_s, {u"ResultDataset=1"_s, u"DataAction=2"_s}, u"enquiry 2"_s},
        {u"GetEnquiry"_s, {u"DataAction=2"_s, u"Kind=VIN"_s}, u"enquiry 2 by VIN"_s},
        {u"GetEnquiry"_s, {u"Kind=VIN"_s, u"ResultDataset=1"_s, u"DataAction=2"_s}, u"enquiry 2 by VIN"_s},
        {u"GetEnquiry"_s, {u"DataAction=20"_s}, u"enquiry"_s},
        {u"GetOther"_s, {u"DataAction=2"_s}, u"any read"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.business + u' ' + c.lines.join(u'|')).toStdString());
        EXPECT_EQ(tag(getData(server(), c.business, c.lines)), c.expected);
    }
}

TEST_F(FakeServerRouting, RecordsEveryCallAsSent)
{
    // "Name=刹車=片" is not used; the line holds two equals signs, and List0 appears twice, to pin
    // down how Params lines are split and how duplicate keys are resolved.
    const QStringList lines{u"DataAction=3"_s, u"ResultDataset=1"_s, u"Name=刹车=片"_s, u"List0=a"_s, u"List0=b"_s};
    getData(server(), u"GetParts"_s, lines, u"SESSION-7"_s);

    RemoteFunction upload(u"Upload"_s);
    upload.setParam(u"FileName"_s, u"a.png"_s);
    upload.setParam(u"Blob"_s, QByteArray("\x89PNG", 4));
    // The second call goes to the System module with a binary parameter and no Params.
    callServer(server(), u"/$System"_s, upload);

    const QList<FakeRequest> seen = server().requests();
    ASSERT_EQ(seen.size(), 2);
    const FakeRequest &read = seen.at(0);
    EXPECT_EQ(read.modulePath, u"/$Business"_s);
    EXPECT_EQ(read.function, u"GetData"_s);
    // Parameter names are recorded in the order getData sets them.
    EXPECT_EQ(read.params.names(), (QStringList{u"BusinessName"_s, u"Params"_s, u"SessionKey"_s}));
    EXPECT_EQ(read.businessName, u"GetParts"_s);
    EXPECT_EQ(read.paramsLines, lines);
    EXPECT_EQ(read.paramsValue(u"Name"_s), u"刹车=片"_s); // split at the first "="
    EXPECT_EQ(read.paramsValue(u"List0"_s), u"b"_s);      // the later line wins
    EXPECT_EQ(read.sessionKey, u"SESSION-7"_s);

    const FakeRequest &sent = seen.at(1);
    EXPECT_EQ(sent.modulePath, u"/$System"_s);
    EXPECT_EQ(sent.params, upload.params());
    // A call without a Params parameter records no Params lines.
    EXPECT_TRUE(sent.paramsLines.isEmpty());
    // requests(route) filters the record by route. Only the Upload call matches here.
    EXPECT_EQ(server().requests(FakeRoute::call(u"Upload"_s)).size(), 1);

    // clearRequests empties the record, so requestCount drops to 0.
    server().clearRequests();
    EXPECT_EQ(server().requestCount(), 0);
}

// Calls with no script get defaults. A known function gets a record with Result false, and
// isBoolean checks it is a real boolean. A function sent to the module that does not define it, or
// an invented one, gets an error value.
TEST_F(FakeServerRouting, DefaultsForUnscriptedCalls)
{
    const CallAnswer unknownBusiness = getData(server(), u"NoSuchBusiness"_s, {u"DataAction=1"_s});
    ASSERT_TRUE(unknownBusiness.ok);
    ASSERT_TRUE(unknownBusiness.value.isRecord());
    EXPECT_FALSE(unknownBusiness.value.value(u"Result").toBool());
    EXPECT_TRUE(unknownBusiness.value.value(u"Result").isBoolean());

    RemoteFunction update(u"UpdateData"_s);
    const CallAnswer knownFunction = callServer(server(), u"/$Business"_s, update);
    ASSERT_TRUE(knownFunction.ok);
    EXPECT_TRUE(knownFunction.value.isRecord());
    EXPECT_FALSE(knownFunction.value.value(u"Result").toBool());

    // A function on the wrong module is as unknown as a made-up one.
    for (const auto &[path, name] :
         {std::pair{u"/$Business"_s, u"Login"_s}, std::pair{u"/$System"_s, u"Frobnicate"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const CallAnswer answer = callServer(server(), path, RemoteFunction(name));
        ASSERT_TRUE(answer.ok);
        EXPECT_TRUE(answer.value.isError());
    }
}

class FakeServerScript : public FakeServerFixture
{
};

// The queued error is used for the first two calls and then the handler answers. Errors queued on
// another route apply only to that route. requestCount includes the errored calls, so the total is
// 4.
TEST_F(FakeServerScript, ErrorsNTimesThenTheHandler)
{
    const FakeRoute route = FakeRoute::business(u"GetX"_s);
    server().setHandler(route, tagged(u"handler"_s));
    server().queueError(route, u"E0001"_s, 2);
    server().queueError(FakeRoute::business(u"GetOther"_s), u"E9999"_s);

    QStringList answers;
    for (int i = 0; i < 3; ++i)
        answers << tag(getData(server(), u"GetX"_s, {u"DataAction=1"_s}));
    EXPECT_EQ(answers, (QStringList{u"error:E0001"_s, u"error:E0001"_s, u"handler"_s}));
    EXPECT_EQ(tag(getData(server(), u"GetOther"_s, {})), u"error:E9999"_s);
    EXPECT_EQ(server().requestCount(), 4);
}

// The call-route reply is queued first, yet the first call takes the reply queued on the more
// specific business-and-DataAction route. The second call takes the call-route reply, and the
// handler answers only once both queues are empty.
TEST_F(FakeServerScript, OneShotRepliesAreTakenInOrderByTheMostSpecificRoute)
{
    server().setHandler(FakeRoute::call(u"GetData"_s), tagged(u"handler"_s));
    server().queueReply(FakeRoute::call(u"GetData"_s), FakeReplies::result(true, {{u"Tag"_s, u"any 1"_s}}));
    server().queueReply(FakeRoute::business(u"GetX"_s).where(u"DataAction"_s, u"5"_s),
                        FakeReplies::result(true, {{u"Tag"_s, u"x5"_s}}));

    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {u"DataAction=5"_s})), u"x5"_s);
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {u"DataAction=5"_s})), u"any 1"_s);
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {u"DataAction=5"_s})), u"handler"_s);
}

// Each dropped call uses a fresh connection because the server closes it without answering. Both
// are still recorded, and once the two drops are used up the next call is answered.
TEST_F(FakeServerScript, DroppedCallsAreRecordedAndGetNoAnswer)
{
    server().queueDrop(FakeRoute::business(u"SaveX"_s), 2);
    for (int i = 0; i < 2; ++i) {
        RawHttpClient client(server().port());
        RemoteFunction f(u"GetData"_s);
        f.setParam(u"BusinessName"_s, u"SaveX"_s);
        client.send(RawHttpClient::post(u"/$Business"_s, RemoteCodec::encodeCall(f)));
        EXPECT_TRUE(client.closedWithoutAnswer());
    }
    EXPECT_EQ(server().requestCount(), 2);
    EXPECT_TRUE(getData(server(), u"SaveX"_s, {}).ok);
}

// A raw reply that does not decode gives ok false through callServer. clearScript then removes
// both the handler and the pending error, so the next call gets the default reply.
TEST_F(FakeServerScript, RawRepliesAndClearScript)
{
    const FakeRoute route = FakeRoute::business(u"GetX"_s);
    server().queueRawReply(route, "not a value");
    EXPECT_FALSE(getData(server(), u"GetX"_s, {}).ok);

    server().setHandler(route, tagged(u"handler"_s));
    server().queueError(route, u"E0001"_s);
    server().clearScript();
    const CallAnswer answer = getData(server(), u"GetX"_s, {});
    ASSERT_TRUE(answer.ok);
    EXPECT_FALSE(answer.value.value(u"Result").toBool()); // back to the default
}

// The raw client is used because callServer turns any non-200 status into an empty answer and
// would hide the 500.
TEST_F(FakeServerScript, AHandlerThatThrowsGetsA500)
{
    server().setHandler(FakeRoute::business(u"Boom"_s),
                        [](const FakeRequest &) -> RemoteValue { throw std::runtime_error("boom"); });
    RawHttpClient client(server().port());
    RemoteFunction f(u"GetData"_s);
    f.setParam(u"BusinessName"_s, u"Boom"_s);
    client.send(RawHttpClient::post(u"/$Business"_s, RemoteCodec::encodeCall(f)));
    const std::optional<RawResponse> response = client.read();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 500);
}

// Adds one user row for the log-in tests below. They rely on the field order of this initializer
// for corp, user, password, GUIDs, names and input method.
class FakeServerLogin : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        server().addUser({u"ACME000001"_s, u"wang"_s, u"pw1"_s, u"C-GUID"_s, u"示例汽配有限公司"_s, u"示例汽配"_s,
                          u"U-GUID"_s, u"wang"_s, u"王五"_s, u"搜狗拼音输入法"_s});
    }
};

// Every reply field comes from the user row added in SetUp. A second log-in with the corp and user
// in other cases succeeds and must get a new session key.
TEST_F(FakeServerLogin, AnswersFromTheUserTableWithANewSessionKeyEachTime)
{
    const CallAnswer first = login(server(), u"ACME000001"_s, u"wang"_s, u"pw1"_s);
    ASSERT_TRUE(first.ok);
    const RemoteValue &reply = first.value;
    EXPECT_TRUE(reply.value(u"Result").toBool());
    EXPECT_EQ(reply.value(u"CorpGUID").asText(), u"C-GUID"_s);
    EXPECT_EQ(reply.value(u"CorpName").asText(), u"示例汽配有限公司"_s);
    EXPECT_EQ(reply.value(u"CorpShortName").asText(), u"示例汽配"_s);
    EXPECT_EQ(reply.value(u"UserGUID").asText(), u"U-GUID"_s);
    EXPECT_EQ(reply.value(u"UserName").asText(), u"wang"_s);
    EXPECT_EQ(reply.value(u"UserShowName").asText(), u"王五"_s);
    EXPECT_EQ(reply.value(u"DefImeName").asText(), u"搜狗拼音输入法"_s);
    const QString key = reply.value(u"SessionKey").asText();
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(server().lastSessionKey(), key);

    const CallAnswer second = login(server(), u"acme000001"_s, u"WANG"_s, u"pw1"_s);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.value.value(u"Result").toBool());
    EXPECT_NE(second.value.value(u"SessionKey").asText(), key);
}

// A wrong password case, an unknown user, an unknown corp and an empty password are each refused
// in-band, with a message and no SessionKey field. Since no log-in succeeded, lastSessionKey stays
// empty.
TEST_F(FakeServerLogin, RefusesWithAMessage)
{
    struct Case
    {
        QString corp, user, pass;
    };
    const Case cases[] = {
        {u"ACME000001"_s, u"wang"_s, u"PW1"_s},
        {u"ACME000001"_s, u"li"_s, u"pw1"_s},
        {u"OTHER00001"_s, u"wang"_s, u"pw1"_s},
        {u"ACME000001"_s, u"wang"_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.corp + u'/' + c.user + u'/' + c.pass).toStdString());
        const CallAnswer answer = login(server(), c.corp, c.user, c.pass);
        ASSERT_TRUE(answer.ok);
        ASSERT_TRUE(answer.value.isRecord());
        EXPECT_FALSE(answer.value.value(u"Result").toBool());
        EXPECT_FALSE(answer.value.value(u"Message").asText().isEmpty());
        EXPECT_FALSE(answer.value.toRecord().contains(u"SessionKey"));
    }
    EXPECT_TRUE(server().lastSessionKey().isEmpty());
}

// With the session check off, any key is served. With it on, an invented or empty key gets E0001
// until a log-in issues a key. expireSessions then kills that key, while a log-in still works
// without a session.
TEST_F(FakeServerLogin, ChecksSessionKeysWhenAsked)
{
    server().setHandler(FakeRoute::business(u"GetX"_s), tagged(u"served"_s));
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, u"made-up"_s)), u"served"_s); // off by default

    server().setSessionCheck(true);
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, u"made-up"_s)), u"error:E0001"_s);
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, QString())), u"error:E0001"_s);

    ASSERT_TRUE(login(server(), u"ACME000001"_s, u"wang"_s, u"pw1"_s).value.value(u"Result").toBool());
    const QString key = server().lastSessionKey();
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, key)), u"served"_s);

    server().expireSessions();
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, key)), u"error:E0001"_s);
    // A log-in needs no session; the new key works.
    ASSERT_TRUE(login(server(), u"ACME000001"_s, u"wang"_s, u"pw1"_s).value.value(u"Result").toBool());
    EXPECT_EQ(tag(getData(server(), u"GetX"_s, {}, server().lastSessionKey())), u"served"_s);
}

// Four threads each queue one reply on their own business route and then call it, ten times over,
// while the server serves. Queues are per route, so each call must find its own reply, and all 40
// must be answered and recorded.
TEST(FakeServerThreads, ScriptingFromSeveralThreadsWhileServing)
{
    FakeServerRun run;
    ASSERT_TRUE(run.isRunning());
    FakePlatformServer &server = run.server();
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&server, &answered, t] {
            for (int i = 0; i < 10; ++i) {
                const QString business = u"B%1"_s.arg(t);
                server.queueReply(FakeRoute::business(business), FakeReplies::result(true));
                if (getData(server, business, {u"I=%1"_s.arg(i)}).value.value(u"Result").toBool())
                    ++answered;
            }
        });
    }
    for (std::thread &c : clients)
        c.join();
    EXPECT_EQ(answered.load(), 40);
    EXPECT_EQ(server.requestCount(), 40);
}

} // namespace
