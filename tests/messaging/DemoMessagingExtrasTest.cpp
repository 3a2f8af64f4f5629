// The demo company through the real gateway, as a user tries it: a capture with a red box sent to
// a colleague, looked at in the viewer and saved; the sales group's shared files and its history
// paged back over the last months; the history window. With VARNO_SHOTS_DIR set the windows are
// saved as pictures; on an X11 display the capture grabs the real screen.

#include "DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/HistoryPaging.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/TfrmCutPicRZ.h"
#include "messaging/TfrmQvShowPIC.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/memtable/MemTable.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Key of the colleague used as the sole destination of the one-to-one chat in the capture test.
const QString WangFang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;

// Fixture like the chat test's, but also answering downloads and wiring a capture form. The window
// is waited for until exposed, so global mapping and grabs see its real geometry.
class DemoMessagingExtrasTest : public DemoLoginTest
{
protected:
    void SetUp() override
    {
        DemoLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        window = std::make_unique<QWidget>();
        window->resize(960, 640);
        window->setWindowTitle(u"PompoVellik"_s);
        control = new Trzpagecontrol(window.get());
        control->setGeometry(0, 0, 960, 640);
        control->SetFrm(window.get());
        control->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
        control->SetTabheight(25);
        control->SetUsecoloredtabs(true);
        control->SetBackgroundcolor(15314812);
        control->SetColor(15314812);
        control->SetEndcolor(16577257);
        // The owner's answers, as the chat window will give them, through the gateway.
        control->Onopendata = [](Trztabsheet *, TOpenData &info, const QStringList &lines, RemoteValue &reply) {
            info.Result = dmRemoteAccess->GetData(
                info.ParamsName, {RemoteValue(info.Business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                reply);
        };
        // Downloads go straight to the gateway by file key, and the gateway's success becomes
        // info.Result.
        control->Ondownloadfile = [](Tchartpanel *, TOpenData &info, const QString &guid, RemoteValue &reply) {
            info.Result = dmRemoteAccess->DownloadFile(guid, reply);
        };
        control->Onupdatefile = [](Tchartpanel *, TOpenData &info, const QString &kind, const QString &title,
                                   const QString &file, const QString &content, RemoteValue &reply) {
            info.Result = dmRemoteAccess->UpdateFile(kind, title, file, content, reply);
        };
        capture = new TfrmCutPicRZ(window.get());
        // On xcb the real screens are grabbed. Elsewhere two fixed screens are supplied: a 960×640
        // primary with 960×600 available, and a 640×480 screen at x −640, so the capture must cope
        // with a screen at negative coordinates.
        if (QGuiApplication::platformName() != u"xcb"_s) {
            // Without a display to grab, a desktop of two screens, one left of the primary.
            capture->Grabscreens = [] {
                CapturedScreen primary{QRect(0, 0, 960, 640), QRect(0, 0, 960, 600),
                                       QImage(960, 640, QImage::Format_RGB32)};
                primary.image.fill(QColor(230, 236, 245));
                CapturedScreen left{QRect(-640, 0, 640, 480), QRect(-640, 0, 640, 480),
                                    QImage(640, 480, QImage::Format_RGB32)};
                left.image.fill(QColor(250, 240, 200));
                return QList<CapturedScreen>{primary, left};
            };
        }
        control->SetFrmcutpic(capture);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The history window and the picture viewer are reached through their static Current(),
        // not through the test window, so they are deleted here explicitly before the window.
        delete TFrmVLKMsgList::Current();
        delete TfrmQvShowPIC::Current();
        window.reset();
        DemoLoginTest::TearDown();
    }

    // Opens a conversation of the demo company as a click would. chatCorp may be empty, as for a
    // new one-to-one chat, and users lists the destination users.
    Trztabsheet *openChat(const QString &chatCorp, const QString &chatGuid, int type, int level,
                          const QStringList &users = {})
    {
        TInitSheetData init;
        init.AddType = 1;
        init.InitType = 1;
        init.NeedOpenData = true;
        init.ChatID = chatCorp;
        TChatData chat;
        chat.ChatID = chatGuid;
        chat.ChatType = type;
        chat.Level = level;
        chat.DestCorpID = dmRemoteAccess->CorpGUID;
        chat.DestUserIDs = users;
        return control->Newpage(init, chat);
    }
    void shoot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("VARNO_SHOTS_DIR");
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        // Pending paints are processed first, so the grab shows the widget's latest state.
        QCoreApplication::processEvents();
        w->grab().save(dir + u'/' + name);
    }
    static TqvDBLable *labelOf(TqvBand *band, const QString &caption)
    {
        // Walks the band's labels through FristLB and NextLB and returns the first whose caption
        // matches, or nullptr when none does.
        for (TqvDBLable *l = band->FristLB; l; l = l->NextLB)
            if (l->Caption() == caption)
                return l;
        return nullptr;
    }

    std::unique_ptr<QWidget> window;
    Trzpagecontrol *control = nullptr;
    TfrmCutPicRZ *capture = nullptr;
    ModalAnswer modals;
};

} // namespace

TEST_F(DemoMessagingExtrasTest, ACaptureWithARedBoxGoesToWangfangAndIsSavedFromTheViewer)
{
    Trztabsheet *page = openChat(QString(), Messaging::NewGuidText(), Messaging::ChatTypeOneToOne, 1, {WangFang});
    ASSERT_NE(page, nullptr);
    QDir shots(qEnvironmentVariable("VARNO_SHOTS_DIR"));
    // The queued handler runs when the capture dialog is shown modally. Window points are turned
    // into dialog coordinates by subtracting the dialog's top-left, since the mouse events go to
    // the dialog.
    modals.queue([this](QDialog &dialog) {
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        const QPoint origin = f.geometry().topLeft();
        // A region of the chat window, dragged from its lower left to its upper right.
        const QPoint a = window->mapToGlobal(QPoint(40, 420)) - origin;
        const QPoint b = window->mapToGlobal(QPoint(520, 60)) - origin;
        // The drag from (40,420) to (520,60) selects a 480×360 region whose top-left is window
        // point (40,60).
        QTest::mousePress(&f, Qt::LeftButton, {}, a);
        QTest::mouseMove(&f, b);
        QTest::mouseRelease(&f, Qt::LeftButton, {}, b);
        QTest::mouseClick(f.BtnPutBox, Qt::LeftButton);
        const QPoint c = window->mapToGlobal(QPoint(120, 120)) - origin;
        const QPoint d = window->mapToGlobal(QPoint(360, 300)) - origin;
        // After BtnPutBox, this drag draws a box from (120,120) to (360,300). In snapshot
        // coordinates that is (80,60) to (320,240), so pixel (80,150) lies on its left edge and
        // should be red.
        QTest::mousePress(&f, Qt::LeftButton, {}, c);
        QTest::mouseMove(&f, d);
        QTest::mouseRelease(&f, Qt::LeftButton, {}, d);
        shoot(&f, u"1-capture-annotated.png"_s);
        QTest::mouseClick(f.BtnAccept, Qt::LeftButton);
    });
    // The click handler is called directly. The modal dialog runs inside it, so the queued answer
    // has already run when this returns.
    page->ChartPanel->FCutpicbtn->events.OnClick(page->ChartPanel->FCutpicbtn);
    ASSERT_EQ(modals.shownCount(), 1);
    const QImage shot = capture->SnapImage();
    ASSERT_EQ(shot.size(), QSize(480, 360));
    const QColor edge = shot.pixelColor(80, 150);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 60);
    shoot(window.get(), u"2-capture-in-editor.png"_s);

    server.clearRequests();
    QTest::mouseClick(page->ChartPanel->FSendbtn, Qt::LeftButton);
    const QList<FakeRequest> sent = server.requests(FakeRoute::business(u"VLK_SendMsg"_s));
    ASSERT_EQ(sent.size(), 1);
    const QString picture = sent.first().paramsValue(u"Picguid"_s);
    // 36 characters is the length of a GUID in hyphenated text form.
    EXPECT_EQ(picture.size(), 36);
    shoot(window.get(), u"3-capture-sent.png"_s);

    // Wangfang's conversation holds it; the viewer shows it and saves it.
    RemoteValue file;
    // The picture is fetched back through the gateway by its key, as the receiver would get it.
    ASSERT_TRUE(dmRemoteAccess->DownloadFile(picture, file));
    QImage received;
    ASSERT_TRUE(received.loadFromData(file.value(u"FileStream").toBytes()));
    TfrmQvShowPIC *viewer = TfrmQvShowPIC::Instance(window.get());
    viewer->ShowPic(received, QString());
    EXPECT_EQ(viewer->size(), QSize(510, 416));
    shoot(viewer, u"4-viewer.png"_s);
    QTemporaryDir saveDir;
    {
        ScriptedFileDialogs fileDialogs;
        // The answer saves under the viewer's suggested name inside saveDir. The dialog script is
        // scoped to this block, so it answers only this save.
        fileDialogs.queueAnswer([&](const FileDialogRequest &request) { return saveDir.filePath(request.startPath); });
        viewer->btnSave->click();
    }
    // Exactly one .jpg is expected, and it keeps the 480×360 size of the capture.
    const QStringList saved = QDir(saveDir.path()).entryList({u"*.jpg"_s});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QImage(saveDir.filePath(saved.first())).size(), QSize(480, 360));
}

TEST_F(DemoMessagingExtrasTest, TheSalesGroupsFilesAndHistoryOfTheLastMonths)
{
    Trztabsheet *page = openChat(DemoSalesGroup, DemoSalesGroupChat, 1, 1);
    ASSERT_NE(page, nullptr);
    Trztabsheet *files = page->Sidepage(2);
    // Cleared so only the requests caused by activating the file page are counted below.
    server.clearRequests();
    page->FPagectlinfo->SetActivepage(files);
    // The files are asked for by the conversation's own key; the demo finds none by another.
    const QList<FakeRequest> asked = server.requests(FakeRoute::business(u"VLK_FileList"_s));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().paramsValue(u"ChatCropGUID"_s), DemoSalesGroup);
    const QList<TqvBand *> bands = files->FSharelistgrid->masterBands();
    ASSERT_EQ(bands.size(), 2);
    // Only the file chenli sent can be deleted by her.
    EXPECT_EQ(labelOf(bands[0], u"十月报价汇总.csv"_s) != nullptr, true);
    EXPECT_FALSE(labelOf(bands[0], u"删除"_s)->isHidden());
    EXPECT_TRUE(labelOf(bands[1], u"删除"_s)->isHidden());
    shoot(window.get(), u"5-shared-files.png"_s);
    QTemporaryDir dir;
    {
        ScriptedFileDialogs fileDialogs;
        fileDialogs.queueAnswer([&](const FileDialogRequest &request) { return dir.filePath(request.startPath); });
        // The dialog answer keeps the suggested file name, which is why the saved file is looked
        // for by the shared file's name.
        files->SaveSharedFile(bands[1]);
    }
    QFile downloaded(dir.filePath(u"凯美瑞刹车片询价单.txt"_s));
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(downloaded.readAll()).startsWith(u"凯美瑞"_s));
    EXPECT_EQ(boxes.texts(), QStringList{u"文件已经保存到本地。"_s});

    // The history opens on the newest page and goes back to the first messages, three months ago.
    Trztabsheet *history = page->Sidepage(3);
    page->FPagectlinfo->SetActivepage(history);
    // "共3页" reports three pages. The newest page is shown first, so two btnPrior clicks bring the
    // page box to 1.
    EXPECT_EQ(history->FPnlpage->lblPageCount->text(), u"共3页"_s);
    EXPECT_TRUE(history->FMsgedit->toPlainText().contains(u"今天的凯美瑞刹车片询价我来报。"_s));
    shoot(window.get(), u"6-history-newest.png"_s);
    history->FPnlpage->btnPrior->click();
    history->FPnlpage->btnPrior->click();
    EXPECT_EQ(history->FPnlpage->cbbPage->currentText(), u"1"_s);
    EXPECT_TRUE(history->FMsgedit->toPlainText().contains(u"第1条跟进"_s));
    shoot(window.get(), u"7-history-first-page.png"_s);
}

TEST_F(DemoMessagingExtrasTest, TheHistoryWindowFindsLastMonthsConversations)
{
    // The history window is reached again through Current() in TearDown and deleted there.
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    // The history window's open request is answered by opening the page here; the handler returns
    // 0 when a page opened and −1 when none did.
    w->Onopenchat = [this](const QString &chat, const QString &, int lever, int type, const QString &chatCrop) {
        return openChat(chatCrop, chat, type, lever) ? 0 : -1;
    };
    // The search starts two months back so the sales group's conversation of the last months is
    // found.
    w->dtChatFrom->setDate(QDate::currentDate().addMonths(-2));
    w->btnSearchChat->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    const QList<TqvBand *> bands = w->grdChat->masterBands();
    ASSERT_GE(bands.size(), 2);
    TqvBand *group = nullptr;
    // The last band whose UserData5 matches the sales group is kept.
    for (TqvBand *b : bands)
        if (b->UserData5 == DemoSalesGroup)
            group = b;
    ASSERT_NE(group, nullptr);
    // Selecting the band loads its history, three pages with the newest shown, so one btnPrior
    // leaves page 2.
    w->SelectConversation(group);
    EXPECT_EQ(w->pnlPage->lblPageCount->text(), u"共3页"_s);
    w->pnlPage->btnPrior->click();
    EXPECT_EQ(w->pnlPage->Nowpage(), 2);
    shoot(w, u"8-history-window.png"_s);
    // Opening goes through Onopenchat, so the page lands in this fixture's control.
    w->OpenConversation(group);
    ASSERT_EQ(control->Pagecount(), 1);
    EXPECT_EQ(control->Getpage(0)->Caption(), u"销售部群"_s);
    // The notices start four months back. Switching to tab 1 loads them, which sets NowHintID and
    // fills grdHint.
    w->dtHintFrom->setDate(QDate::currentDate().addMonths(-4));
    w->tabTop->setCurrentIndex(1);
    EXPECT_FALSE(w->NowHintID.isEmpty());
    EXPECT_GT(w->grdHint->model()->rowCount(), 0);
    shoot(w, u"9-notices.png"_s);
}
