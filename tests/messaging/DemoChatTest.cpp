// A conversation with the platform's service staff on the demo company, through the real gateway:
// found in the contact list, opened, a two-line text and a picture sent, a file uploaded.

#include "DemoLoginFixture.h"

#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "messaging/qvChatBase.h"
#include "platform/memtable/MemTable.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Fixture that puts a bare page control in a plain 960×640 window and answers its data, file and
// upload requests through the logged-in gateway. Tests can then open conversations without the
// program's chat window. The control is parented to the window, so resetting the window deletes
// both.
class DemoChatTest : public DemoLoginTest
{
protected:
    void SetUp() override
    {
        // When the base login fails fatally, SetUp returns at once and gtest skips the test body,
        // so nothing below runs against a gateway that is not there.
        DemoLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        window = std::make_unique<QWidget>();
        window->resize(960, 640);
        control = new Trzpagecontrol(window.get());
        control->setGeometry(0, 0, 960, 640);
        control->SetFrm(window.get());
        control->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
        control->SetTabheight(25);
        control->SetMultiline(true);
        control->SetBoldcurrenttab(true);
        control->SetUsecoloredtabs(true);
        control->SetUsegradients(false);
        control->SetShowshadow(false);
        control->SetShowfullframe(false);
        control->SetBackgroundcolor(15314812);
        control->SetColor(15314812);
        control->SetEndcolor(16577257);
        control->SetShowclosebuttononactivetab(true);
        control->SetShowclosebutton(true);
        control->SetShowmaxwinbutton(true);
        control->SetShowminwinbutton(true);
        // The owner's answers, as the chat window will give them: reads and picture uploads
        // through the gateway.
        control->Onopendata = [](Trztabsheet *, TOpenData &info, const QStringList &lines, RemoteValue &reply) {
            // The control passes the business name and its parameter lines. The lines are joined
            // into one parameter, and the gateway's success is stored in info.Result so the
            // control can tell a failed read from an empty one.
            info.Result = dmRemoteAccess->GetData(
                info.ParamsName, {RemoteValue(info.Business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                reply);
        };
        control->Onupdatefile = [](Tchartpanel *, TOpenData &info, const QString &kind, const QString &title,
                                   const QString &file, const QString &content, RemoteValue &reply) {
            info.Result = dmRemoteAccess->UpdateFile(kind, title, file, content, reply);
        };
        // Until the upload worker exists, a stand-in runs the job through the gateway and answers
        // later, from the event loop, as the worker will.
        control->Onpostupload = [this](const TCallBackUpdateFile &job) {
            // The job is captured by value and run from a zero-delay timer, so SendFile returns
            // before the upload happens. That is why the upload test sees Uploadsrunning() at 1
            // right after SendFile and then has to spin the event loop.
            ++posted;
            QTimer::singleShot(0, [job] {
                RemoteValue reply;
                dmRemoteAccess->UpdateFile(job.KindID, job.FileTitle, job.FileName, job.Remark, reply);
                // The callback gets the file name and the gateway's reply. In the closing test the
                // page that posted the job is already deleted by the time this runs.
                job.Callback(job.FileName, reply);
            });
        };
        window->show();
    }

    void TearDown() override
    {
        // The window, and with it the control and its pages, goes before the base tears down the
        // login and the cache folder that pages may still use.
        window.reset();
        DemoLoginTest::TearDown();
    }

    // Finds the service conversation in the contact list and opens it as the chat window does.
    Trztabsheet *openService()
    {
        // The contact list is read for "1". A failed read is a non-fatal expectation, so the loop
        // below then finds no rows and reports through ADD_FAILURE.
        MemTable contacts, groups;
        EXPECT_TRUE(control->Openuserdata(contacts, groups, u"1"_s));
        const int type = contacts.fieldIndex(u"USERTYPE");
        for (int i = 0; i < contacts.recordCount(); ++i) {
            const MemRow row = contacts.row(i);
            // The first contact with USERTYPE "2" and lever "10" is taken. The chat it opens is
            // given Level 10 to match.
            if (row.asString(type) != u"2"_s || row.asString(contacts.fieldIndex(u"lever")) != u"10"_s)
                continue;
            TInitSheetData init;
            init.AddType = 1;
            init.InitType = 1;
            init.NeedOpenData = true;
            init.ChatID = row.asString(contacts.fieldIndex(u"ChatCropGUID"));
            TChatData chat;
            chat.ChatID = row.asString(contacts.fieldIndex(u"ChatGUID"));
            chat.ChatType = row.asString(contacts.fieldIndex(u"Chattype")).toInt();
            chat.Level = 10;
            chat.DestCorpID = row.asString(contacts.fieldIndex(u"CropGUID"));
            return control->Newpage(init, chat);
        }
        // The failure is non-fatal and nullptr is returned, so each caller's ASSERT_NE is what
        // stops the test.
        ADD_FAILURE() << "no service conversation in the contact list";
        return nullptr;
    }

    void shoot(const QString &name)
    {
        // Screenshots are written only when VARNO_SHOTS_DIR is set and the folder can be created;
        // otherwise the call does nothing.
        const QString dir = qEnvironmentVariable("VARNO_SHOTS_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            window->grab().save(dir + u'/' + name);
    }

    std::unique_ptr<QWidget> window;
    Trzpagecontrol *control = nullptr;
    // Counts the upload jobs handed to Onpostupload.
    int posted = 0;
};

} // namespace

TEST_F(DemoChatTest, ServiceConversationTextAndPicture)
{
    Trztabsheet *page = openService();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), u"专属客服:Tollan客服"_s);
    // The members side page's two tables each hold two records for this conversation.
    EXPECT_EQ(page->Sidepage(0)->FGropkbmtablea->recordCount(), 2);
    EXPECT_EQ(page->Sidepage(0)->FGropkbmtableb->recordCount(), 2);
    Tchartpanel *panel = page->ChartPanel;

    // A picture the service staff sent earlier arrives: downloaded once through the gateway.
    TMsgData received;
    received.SenderID = u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s;
    received.SenderName = u"客服小周"_s;
    received.CorpShortName = u"Tollan客服"_s;
    received.Content = u"这是新版报价界面的示意图："_s;
    received.PicID = u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s;
    received.Credate = QDateTime::currentDateTime().addSecs(-600);
    // A message with a PicID makes the panel fetch the picture, which shows as exactly one
    // Download request.
    EXPECT_TRUE(panel->Addmsgto(received));
    EXPECT_EQ(server.requests(FakeRoute::call(u"Download"_s)).size(), 1);

    QImage picture(300, 180, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    qvChatBase::AddBitmapToEditor(panel->FMsgEditor, picture);
    panel->FMsgEditor->textCursor().insertText(u"刹车片已到货\n明天发货"_s);
    shoot(u"1-composing.png"_s);
    // Requests are cleared here so the list checked below holds only what the send button caused.
    server.clearRequests();
    QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);

    // The picture went up first, then its message, then the text.
    QStringList functions;
    // Each request is named by its business name when it has one, otherwise by its gateway
    // function. This tells the raw Upload apart from the two VLK_SendMsg calls.
    for (const FakeRequest &r : server.requests())
        functions << (r.businessName.isEmpty() ? r.function : r.businessName);
    EXPECT_EQ(functions, (QStringList{u"Upload"_s, u"VLK_SendMsg"_s, u"VLK_SendMsg"_s}));
    // Each line is followed by U+000B, the last one included. "刹车片已到货\n明天发货" goes out as line one,
    // U+000B, line two, U+000B.
    EXPECT_EQ(server.requests().last().paramsValue(u"Content"_s),
              u"刹车片已到货"_s + QChar(0x000B) + u"明天发货"_s + QChar(0x000B));
    const QString view = panel->FMsgShow->toPlainText();
    EXPECT_TRUE(view.contains(u"刹车片已到货\n明天发货"_s)) << view.toStdString();
    EXPECT_TRUE(view.contains(u"穗安汽配(陈丽)： "_s)) << view.toStdString();
    // Image fragments are counted over every block of the shown conversation: the received picture
    // plus the one just sent makes 2.
    int pictures = 0;
    for (QTextBlock b = panel->FMsgShow->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            pictures += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    EXPECT_EQ(pictures, 2);
    shoot(u"2-sent.png"_s);

    // A colleague writes in the sales group meanwhile: its page opens behind, its tab marked.
    TInitSheetData init;
    init.AddType = 1;
    // InitType 0 here, where openService uses 1. The group page is added behind the active one
    // with its tab marked, and activating it clears the mark and loads its members.
    init.InitType = 0;
    init.NeedOpenData = true;
    init.ChatID = u"2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74"_s;
    init.MsgData.SenderID = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;
    init.MsgData.SenderName = u"王芳"_s;
    init.MsgData.CorpShortName = u"穗安汽配"_s;
    init.MsgData.Content = u"今天的凯美瑞刹车片询价我来报。"_s;
    init.MsgData.Credate = QDateTime::currentDateTime();
    TChatData group;
    group.ChatID = u"74B9E2D0-1A5C-4F36-9E87-C3D0B6A1F529"_s;
    group.ChatType = 1;
    group.Level = 1;
    Trztabsheet *groupPage = control->Newpage(init, group);
    ASSERT_NE(groupPage, nullptr);
    EXPECT_EQ(groupPage->Caption(), u"销售部群"_s);
    EXPECT_TRUE(groupPage->Msghint());
    EXPECT_EQ(control->Activepage(), page);
    shoot(u"4-unread-tab.png"_s);
    control->SetActivepage(groupPage);
    EXPECT_FALSE(groupPage->Msghint());
    EXPECT_EQ(groupPage->Sidepage(0)->FGropkbmtableb->recordCount(), 3);
    shoot(u"5-group.png"_s);

    // The server kept both messages.
    RemoteValue count;
    // The count is asked for the service conversation by its ChatCorpID. The first cell of the
    // first dataset is expected to be 5 after the sends above.
    ASSERT_TRUE(gateway->GetData(u"BusinessName;Params"_s,
                                 {RemoteValue(u"VLK_ChatMsgListNew"_s),
                                  RemoteValue(TdmRemoteAccess::JoinParamLines(
                                      {u"DataAction=1"_s, u"MyUserGUID="_s + user.userGUID,
                                       u"ChatCropGUID="_s + page->Fcropinfoa.ChatCorpID, u"ResultDataset=1"_s}))},
                                 count));
    EXPECT_EQ(count.value(u"Dataset0").toDataSet().integer(0, 0), 5);
}

TEST_F(DemoChatTest, FileUploadThroughTheGateway)
{
    Trztabsheet *page = openService();
    ASSERT_NE(page, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"报价单.txt"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("part,price\n");
    f.close();
    // The upload is posted through Onpostupload, whose job runs only from the event loop. So
    // exactly one upload is still running when SendFile returns.
    page->ChartPanel->SendFile(path);
    EXPECT_EQ(page->ChartPanel->Uploadsrunning(), 1);
    shoot(u"3-uploading.png"_s);
    // qWaitFor spins the event loop, letting the queued job upload the file and call back; it
    // fails if the count does not reach 0 within its default timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->ChartPanel->Uploadsrunning() == 0; }));
    EXPECT_TRUE(page->ChartPanel->FMsgShow->toPlainText().contains(u" 上传成功!"_s));
    // The shared-file page lists it when the user opens it.
    page->FPagectlinfo->SetActivepage(page->Sidepage(2));
    EXPECT_EQ(page->Sidepage(2)->FSharelistkbmtable->recordCount(), 1);
}

TEST_F(DemoChatTest, ClosingDuringAnUploadThroughTheGateway)
{
    Trztabsheet *page = openService();
    ASSERT_NE(page, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The conversation key is copied now because the page and its Fcropinfoa are deleted by the
    // close below.
    const QString chat = page->Fcropinfoa.ChatCorpID;
    page->ChartPanel->SendFile(path);
    // The page is closed while the upload job is still queued on the event loop.
    control->Closeactivetab();
    ASSERT_EQ(control->Pagecount(), 0);
    // The upload still runs and answers; the freed panel is not called, and the file is shared
    // with the conversation all the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(FakeRoute::business(u"VLK_SendMsg"_s)).size() == 1; }));
    ASSERT_EQ(server.requests(FakeRoute::call(u"Upload"_s)).size(), 1);
    const FakeRequest sent = server.requests(FakeRoute::business(u"VLK_SendMsg"_s)).first();
    EXPECT_EQ(sent.paramsValue(u"GTfileName"_s), u"a.txt"_s);
    EXPECT_EQ(sent.paramsValue(u"ChatCropGUID"_s), chat);
    EXPECT_FALSE(sent.paramsValue(u"GTfileguid"_s).isEmpty());
}
