/*
 * Tests the gateway's upload, download, VIN search, short-message and text-submission calls
 * against the fixture's fake server. GatewayFilesTest writes real files into its own temporary
 * folder, and answerEverything makes each of five functions answer success with one fixed FileID.
 * Queued errors, refusals or drops then override single replies. Two parameterized suites check
 * the 5242880-byte upload limit on both upload paths and that bad arguments raise before any
 * request. The plain tests check which parameters are sent and in what order, calls made without a
 * session, and that an expired session re-sends the whole file.
 */
#include "GatewayFixture.h"

#include "core/ProgramError.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Runs call and returns the text of any EProgramError it raises, or an empty QString if it returns
// normally. An empty result therefore means "no refusal", and other exception types still reach
// the test.
QString message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EProgramError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class GatewayFilesTest : public GatewayTest
{
protected:
    // Writes size bytes into the test's folder and returns the full path. Size 0 gives an empty
    // file. A failed open only records a failed expectation, and the path is still returned.
    QString makeFile(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        // Byte i is 'a' + i % 26, so size 3 gives "abc" and a 70000-byte file repeats the
        // alphabet. A truncated or reordered FileStream would therefore not compare equal.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        file.write(bytes);
        return path;
    }

    // One permanent handler per function, each returning success and the same FileID. Later
    // queueError, queueReply and queueDrop calls answer only the next matching request on top of
    // these.
    void answerEverything()
    {
        for (const QString &function : {u"Upload"_s, u"Download"_s, u"VINSearch"_s, u"SendSMS"_s, u"SubmitText"_s})
            server.setHandler(FakeRoute::call(function), [](const FakeRequest &) {
                return FakeReplies::result(true,
                                           {{u"FileID"_s, RemoteValue(u"6E2B1D40-8C7A-4F39-A5E1-3B9D0C2F7A18"_s)}});
            });
    }

    // Per-fixture folder, so every test's files are removed with the fixture.
    QTemporaryDir dir;
};

// One boundary case: direct chooses DirectUpdateFile instead of UpdateFile, and refusal holds the
// expected error text.
struct UploadSizeCase
{
    const char *name;
    qint64 size;
    bool direct;
    QString refusal; // empty: sent
};

// Makes gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const UploadSizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadSizeTest : public GatewayFilesTest, public ::testing::WithParamInterface<UploadSizeCase>
{
};

// 5242880 is 5 * 1024 * 1024. A file of exactly that size is sent, while one byte more raises a
// refusal whose text differs between the two upload paths.
TEST_P(UploadSizeTest, FiveMegabytesAreTheLimit)
{
    const UploadSizeCase &c = GetParam();
    logIn();
    answerEverything();
    const QString path = makeFile(u"车架号照片.jpg"_s, c.size);
    RemoteValue reply;
    const QString raised = message([&] {
        if (c.direct)
            gateway->DirectUpdateFile(u"K1"_s, u"营业执照"_s, path, {}, reply);
        else
            gateway->UpdateFile(u"K1"_s, u"营业执照"_s, path, {}, reply);
    });
    EXPECT_EQ(raised, c.refusal);
    // A sent upload is exactly one request whose FileStream length equals the file size. This
    // holds for the empty file too, whose length is 0.
    if (c.refusal.isEmpty()) {
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_EQ(server.lastRequest().params.value(u"FileStream").toBytes().size(), c.size);
    } else {
        // A refused upload must not reach the server at all.
        EXPECT_EQ(server.requestCount(), 0);
    }
}

// The last lambda names each instantiated test after the case's name, e.g.
// Gateway/UploadSizeTest.FiveMegabytesAreTheLimit/DirectOneByteMore.
INSTANTIATE_TEST_SUITE_P(
    Gateway, UploadSizeTest,
    ::testing::Values(UploadSizeCase{"SessionExactlyFiveMegabytes", 5242880, false, {}},
                      UploadSizeCase{"SessionOneByteMore", 5242881, false, u"上传文件不能大于5M"_s},
                      UploadSizeCase{"DirectExactlyFiveMegabytes", 5242880, true, {}},
                      UploadSizeCase{"DirectOneByteMore", 5242881, true, u"文件大小不能大于5M，请压缩后再进行上传。"_s},
                      UploadSizeCase{"EmptyFile", 0, false, {}}),
    [](const ::testing::TestParamInfo<UploadSizeCase> &p) { return std::string(p.param.name); });

// The first Upload is answered with E0001 and the gateway repeats it after logging in again. Both
// attempts must carry the whole 70000-byte file and the same ordered parameter list, and the
// FileID comes from the second attempt's reply.
TEST_F(GatewayFilesTest, UploadRepeatedAfterExpirySendsTheWholeFileAgain)
{
    logIn();
    answerEverything();
    server.queueError(FakeRoute::call(u"Upload"_s), u"E0001"_s);
    const QString path = makeFile(u"part.png"_s, 70000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();

    RemoteValue reply;
    ASSERT_TRUE(gateway->UpdateFile(u"KIND"_s, u"配件图片"_s, path, u"左前大灯"_s, reply));
    EXPECT_EQ(reply.value(u"FileID").asText(), u"6E2B1D40-8C7A-4F39-A5E1-3B9D0C2F7A18"_s);

    const auto uploads = server.requests(FakeRoute::call(u"Upload"_s));
    ASSERT_EQ(uploads.size(), 2);
    for (const FakeRequest &request : uploads) {
        EXPECT_EQ(request.modulePath, u"/$System"_s);
        // Names are compared as an ordered list, so SessionKey must come after FileStream.
        EXPECT_EQ(request.params.names(), (QStringList{u"KindID"_s, u"Title"_s, u"FileName"_s, u"PostContent"_s,
                                                       u"FileStream"_s, u"SessionKey"_s}));
        EXPECT_EQ(request.text(u"FileName"), u"part.png"_s);
        EXPECT_EQ(request.params.value(u"FileStream").toBytes(), expected);
    }
}

// Without logIn, the direct calls send appkey and code where session calls send SessionKey.
TEST_F(GatewayFilesTest, CallsWithoutSessionCarryTheApplicationKeyAndRunOnce)
{
    answerEverything();
    const QString path = makeFile(u"license.jpg"_s, 10);
    RemoteValue reply;
    // No log-in needed: the registration screen runs before one.
    ASSERT_TRUE(gateway->DirectUpdateFile(u"K"_s, u"营业执照"_s, path, u"备注"_s, reply));
    FakeRequest request = server.lastRequest();
    EXPECT_EQ(request.params.names(), (QStringList{u"KindID"_s, u"Title"_s, u"FileName"_s, u"PostContent"_s,
                                                   u"FileStream"_s, u"appkey"_s, u"code"_s}));
    EXPECT_EQ(request.text(u"code"), u"GS"_s);

    // A server refusal still makes DirectPostContent return true; the refusal text arrives in the
    // reply's Message field.
    server.queueReply(FakeRoute::call(u"SubmitText"_s), FakeReplies::refusal(u"企业名称已注册"_s));
    ASSERT_TRUE(gateway->DirectPostContent(u"恒通汽配"_s, u"T1"_s, u"内容"_s, reply));
    EXPECT_EQ(reply.value(u"Message").asText(), u"企业名称已注册"_s);
    request = server.lastRequest();
    EXPECT_EQ(request.function, u"SubmitText"_s);
    EXPECT_EQ(request.params.names(), (QStringList{u"appkey"_s, u"code"_s, u"Name"_s, u"TypeID"_s, u"PostData"_s}));

    // A dropped connection raises the network error text without a second post and without any
    // reconnect dialog. The count of 2 is the refused post plus this dropped one.
    server.queueDrop(FakeRoute::call(u"SubmitText"_s));
    EXPECT_EQ(message([&] { gateway->DirectPostContent(u"恒通汽配"_s, u"T1"_s, u"内容"_s, reply); }),
              u"连接服务器失败，请检查网络环境是否正常。"_s);
    EXPECT_EQ(server.requests(FakeRoute::call(u"SubmitText"_s)).size(), 2); // the drop was not posted again
    EXPECT_EQ(modals.shownCount(), 0);
}

// call gets the gateway and the path of an existing 3-byte file; the missing-file cases append a
// suffix to that path.
struct FileArgumentCase
{
    const char *name;
    std::function<void(TdmRemoteAccess &, const QString &existing)> call;
    QString message;
};

void PrintTo(const FileArgumentCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileArgumentTest : public GatewayFilesTest, public ::testing::WithParamInterface<FileArgumentCase>
{
};

// Every case must raise its own text while the request count stays 0, so argument checks come
// before any network traffic. Whitespace-only text such as " " or "  " counts as blank.
TEST_P(FileArgumentTest, RaisesBeforeAnyRequest)
{
    logIn();
    answerEverything();
    const QString existing = makeFile(u"a.txt"_s, 3);
    EXPECT_EQ(message([&] { GetParam().call(*gateway, existing); }), GetParam().message);
    EXPECT_EQ(server.requestCount(), 0);
}

namespace {
// Reply sink for the captureless lambdas in the table below, which cannot capture a local
// variable.
RemoteValue out;
}

// The two upload paths use different blank-argument and missing-file texts. SmsFromASupplier is
// refused with the fixture's default user; ThePlatformAccountMaySendShortMessages shows a changed
// user.corp letting the same call through.
INSTANTIATE_TEST_SUITE_P(
    Gateway, FileArgumentTest,
    ::testing::Values(
        FileArgumentCase{"UploadBlankTitle",
                         [](TdmRemoteAccess &g, const QString &f) { g.UpdateFile(u"K"_s, u" "_s, f, u"c"_s, out); },
                         u"输入参数不能为空！"_s},
        FileArgumentCase{
            "UploadMissingFile",
            [](TdmRemoteAccess &g, const QString &f) { g.UpdateFile(u"K"_s, u"T"_s, f + u".gone"_s, {}, out); },
            u"找不到准备上传的文件！"_s},
        FileArgumentCase{"DirectUploadBlankKind",
                         [](TdmRemoteAccess &g, const QString &f) { g.DirectUpdateFile(u""_s, u"T"_s, f, {}, out); },
                         u"传入参数不能为空。"_s},
        FileArgumentCase{
            "DirectUploadMissingFile",
            [](TdmRemoteAccess &g, const QString &f) { g.DirectUpdateFile(u"K"_s, u"T"_s, f + u"x"_s, {}, out); },
            u"找不到要上传的文件！"_s},
        FileArgumentCase{"DownloadBlankId", [](TdmRemoteAccess &g, const QString &) { g.DownloadFile(u"  "_s, out); },
                         u"输入参数不能为空！"_s},
        FileArgumentCase{"VinBlank", [](TdmRemoteAccess &g, const QString &) { g.VINSearch(u" "_s, out); },
                         u"传入参数不能为空。"_s},
        FileArgumentCase{"SmsBlankContent",
                         [](TdmRemoteAccess &g, const QString &) { g.SendSMS(u"13800138000"_s, u""_s, out); },
                         u"传入参数不能为空。"_s},
        FileArgumentCase{"SmsFromASupplier",
                         [](TdmRemoteAccess &g, const QString &) { g.SendSMS(u"13800138000"_s, u"您好"_s, out); },
                         u"当前企业未允许进行短信发送操作。"_s},
        FileArgumentCase{"PostBlankType",
                         [](TdmRemoteAccess &g, const QString &) { g.DirectPostContent(u"N"_s, u" "_s, u"c"_s, out); },
                         u"传入参数不能为空。"_s}),
    [](const ::testing::TestParamInfo<FileArgumentCase> &p) { return std::string(p.param.name); });

// Download returns the file bytes in FileStream and sends only FileID and SessionKey. VINSearch
// sends the code as VINCode on module path /$System.
TEST_F(GatewayFilesTest, DownloadAndVinSearchUseTheSessionAndTheirOwnParameter)
{
    logIn();
    server.setHandler(FakeRoute::call(u"Download"_s), [](const FakeRequest &) {
        return FakeReplies::result(true, {{u"FileStream"_s, RemoteValue(QByteArray("JPEGDATA"))}});
    });
    server.setHandler(FakeRoute::call(u"VINSearch"_s), [](const FakeRequest &) { return FakeReplies::result(true); });
    RemoteValue reply;
    ASSERT_TRUE(gateway->DownloadFile(u"6E2B1D40-8C7A-4F39-A5E1-3B9D0C2F7A18"_s, reply));
    EXPECT_EQ(reply.value(u"FileStream").toBytes(), QByteArray("JPEGDATA"));
    EXPECT_EQ(server.lastRequest().params.names(), (QStringList{u"FileID"_s, u"SessionKey"_s}));
    ASSERT_TRUE(gateway->VINSearch(u"LSVAM4187C2184762"_s, reply));
    EXPECT_EQ(server.lastRequest().text(u"VINCode"), u"LSVAM4187C2184762"_s);
    EXPECT_EQ(server.lastRequest().modulePath, u"/$System"_s);
}

// user.corp must be changed before addUser and logIn so that the logged-in session belongs to this
// account. The request then carries Mobile, Content and SessionKey, in that order.
TEST_F(GatewayFilesTest, ThePlatformAccountMaySendShortMessages)
{
    user.corp = u"7359284613"_s;
    server.addUser(user);
    logIn();
    answerEverything();
    RemoteValue reply;
    ASSERT_TRUE(gateway->SendSMS(u"13800138000"_s, u"您的报价已更新"_s, reply));
    EXPECT_EQ(server.lastRequest().params.names(), (QStringList{u"Mobile"_s, u"Content"_s, u"SessionKey"_s}));
}
