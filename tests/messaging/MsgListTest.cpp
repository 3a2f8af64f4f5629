// The message history window against the fake server through the real gateway: the lines of each
// search, paging, the silent first empty search, reopening a conversation and the notice grid.

#include "support/GatewayFixture.h"

#include "controls/TqvBand.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/HistoryPaging.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/Trztabsheet.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ServerText.h"
#include "support/HeldReply.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

RemoteValue countReply(int n)
{
    return FakeReplies::dataSets({FakeReplies::table({{u"CountNum"_s, FieldType::Integer, 0}}, {{qint64(n)}})});
}

// The window's search, count and page requests all go to the VLK_MsgListNew business, and the
// DataAction parameter tells them apart. The fixture answers actions 1 to 3 from its own fields.
// Tests that need actions 4 to 6, or other answers, set handlers of their own.
class MsgListTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // Logging in comes first, so that the window's requests carry the logged-in user's keys
        // (MyUserGUID, MyCropGUID).
        logIn();
        // Conversations served by the test; messages say which page they belong to.
        server.setHandler(
            FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"1"_s), [this](const FakeRequest &) {
                // chats and messages are read under the same mutex that the fixture holds as a
                // field.
                QMutexLocker lock(&mutex);
                // Action 1 is the conversation list. Each row in chats must give its six values in
                // this column order: caption, chat key, company key, chat type, level,
                // conversation-company key.
                return FakeReplies::dataSets({FakeReplies::table({{u"aboutCaption"_s, FieldType::Text, 100},
                                                                  {u"ChatGUID"_s, FieldType::Text, 36},
                                                                  {u"CropGUID"_s, FieldType::Text, 36},
                                                                  {u"Chattype"_s, FieldType::Integer, 0},
                                                                  {u"lever"_s, FieldType::Integer, 0},
                                                                  {u"ChatCropGUID"_s, FieldType::Text, 36}},
                                                                 chats)});
            });
        // Action 2 is the message count of the selected conversation. The window works out its
        // page box from this count.
        server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"2"_s),
                          [this](const FakeRequest &) {
                              QMutexLocker lock(&mutex);
                              // Reads the field named messages while holding the lock.
                              return countReply(messages);
                          });
        // Action 3 is one page of messages. The single row it returns says "第<MaxNum>条", so a test
        // can read from the window's text which page was asked for.
        server.setHandler(
            FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"3"_s), [](const FakeRequest &r) {
                return FakeReplies::dataSets(
                    {FakeReplies::table({{u"sendmanGUID"_s, FieldType::Text, 36},
                                         {u"showname"_s, FieldType::Text, 50},
                                         {u"Content"_s, FieldType::Text, 100},
                                         {u"ShortName"_s, FieldType::Text, 50},
                                         {u"credate"_s, FieldType::DateTime, 0}},
                                        {{u"U-1"_s, u"王芳"_s, QString(u"第"_s + r.paramsValue(u"MaxNum"_s) + u"条"_s),
                                          u"宏达"_s, QDateTime(QDate(2026, 3, 2), QTime(9, 30))}})});
            });
    }
    void TearDown() override
    {
        // Deletes whatever window Current() returns, so the next test does not meet this test's
        // window.
        delete TFrmVLKMsgList::Current();
        GatewayTest::TearDown();
    }
    // Returns the parameter lines of every VLK_MsgListNew request with the given DataAction, in
    // the order the server recorded them. If there were none, the list is empty.
    QList<QStringList> linesOf(const QString &action)
    {
        QList<QStringList> out;
        // Requests stay recorded until something clears them, so a test sees every search made
        // since the window opened.
        for (const FakeRequest &r :
             server.requests(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, action)))
            out << r.paramsLines;
        return out;
    }

    // Guards the two fields below while the handlers read them.
    QMutex mutex;
    // Each entry is one conversation row in the column order of the action-1 table.
    QList<QVariantList> chats;
    // The count that action 2 returns.
    int messages = 0;
};

} // namespace

// The program sets a locale of its own (Chinese) whatever the system's: the test does the same, and
// takes another one when the system's is Chinese, so that the two differ.
class ProgramLocale
{
public:
    // Takes English (United States) when the system's language is Chinese, and simplified Chinese
    // (China) otherwise. The default locale then always differs from the system one.
    ProgramLocale()
    {
        QLocale::setDefault(QLocale::system().language() == QLocale::Chinese
                                ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    }
    // Puts back the default locale that was in force when this object was made.
    ~ProgramLocale() { QLocale::setDefault(m_before); }
    // Copying is deleted, so only one object restores the saved locale.
    ProgramLocale(const ProgramLocale &) = delete;
    ProgramLocale &operator=(const ProgramLocale &) = delete;

private:
    // Default-constructed before the constructor body runs, so it holds the default locale from
    // before setDefault.
    QLocale m_before;
};

TEST_F(MsgListTest, SearchLinesAndTheSilentFirstEmptySearch)
{
    // Set before the window is shown, so its date boxes format in this locale.
    const ProgramLocale programLocale;
    // Showing the window runs the first action-1 search by itself. That is why exactly one request
    // is expected without any click.
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    // The first showing searches at once; an empty history says nothing then.
    ASSERT_EQ(linesOf(u"1"_s).size(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    const QDate today = QDate::currentDate();
    // Todate is tomorrow in yyyy-MM-dd, whatever the locale. Fromdate is the start-date box's text
    // as shown.
    EXPECT_EQ(linesOf(u"1"_s).first(),
              (QStringList{u"DataAction=1"_s, u"MyUserGUID="_s + user.userGUID, u"MyCropGUID="_s + user.corpGUID,
                           u"SechCaption="_s, u"SechContent="_s, u"Fromdate="_s + w->dtChatFrom->text(),
                           u"Todate="_s + today.addDays(1).toString(u"yyyy-MM-dd"_s), u"isLoadUser=0"_s,
                           u"ResultDataset=1"_s}));
    // The start date as the box shows it, in the program's locale rather than the system's.
    EXPECT_EQ(w->dtChatFrom->text(), QLocale().toString(today, w->dtChatFrom->displayFormat()));
    // Index 5 is the Fromdate line. It must not equal the system locale's short date, or the
    // window would be formatting in the system locale.
    EXPECT_NE(linesOf(u"1"_s).first().at(5), u"Fromdate="_s + QLocale::system().toString(today, QLocale::ShortFormat));

    // Pressed again, it says so.
    w->edtChatCaption->setText(u"刹车片"_s);
    w->dtChatFrom->setDate(QDate(2026, 9, 1));
    // The search is pressed by hand and comes back empty, so a message box says so, unlike at the
    // first showing.
    w->btnSearchChat->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"没有符合条件的沟通记录。"_s});
    EXPECT_EQ(boxes.shown().first().caption, u"提示"_s);
    EXPECT_EQ(linesOf(u"1"_s).last().at(3), u"SechCaption=刹车片"_s);
    EXPECT_EQ(linesOf(u"1"_s).last().at(5), u"Fromdate="_s + w->dtChatFrom->text());
    // The 2026 start date must reach the request in the box's own format.
    EXPECT_TRUE(w->dtChatFrom->text().contains(u"2026"_s)) << w->dtChatFrom->text().toStdString();
}

TEST_F(MsgListTest, TheFirstConversationLoadsItsLastPageAndPagesBack)
{
    // Two conversations are listed. The first, with chat-company key CC-1, is selected when the
    // window opens.
    chats = {{u"销售部群"_s, u"C-1"_s, u"CORP-X"_s, 1, 1, u"CC-1"_s},
             {u"Tollan客服"_s, u"C-2"_s, u"CORP-Y"_s, 2, 10, u"CC-2"_s}};
    // 51 messages at 50 a page make 2 pages. The last page holds just message 51.
    messages = 51;
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    EXPECT_EQ(w->NowChatCropGUID, u"CC-1"_s);
    EXPECT_EQ(linesOf(u"2"_s), (QList<QStringList>{{u"DataAction=2"_s, u"MyUserGUID="_s + user.userGUID,
                                                    u"NowChatCropGUID=CC-1"_s, u"ResultDataset=1"_s}}));
    EXPECT_EQ(linesOf(u"3"_s),
              (QList<QStringList>{{u"DataAction=3"_s, u"MyUserGUID="_s + user.userGUID, u"NowChatCropGUID=CC-1"_s,
                                   u"TopNum=1"_s, u"MaxNum=51"_s, u"ResultDataset=1"_s}}));
    EXPECT_TRUE(w->rvMsg->toPlainText().contains(u"第51条"_s));
    // The page bar is shown because the count was above zero.
    EXPECT_FALSE(w->pnlPage->isHidden());
    // The window opened on the last page, so Next only reports that it is already the last page.
    w->pnlPage->btnNext->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"已经是尾页了"_s});
    w->pnlPage->btnPrior->click();
    EXPECT_EQ(linesOf(u"3"_s).last().mid(3, 2), (QStringList{u"TopNum=50"_s, u"MaxNum=50"_s}));
    EXPECT_TRUE(w->rvMsg->toPlainText().contains(u"第50条"_s));
    // After Prior the window is on page 1, so First only reports that it is already the first
    // page.
    w->pnlPage->btnFirst->click();
    EXPECT_EQ(boxes.texts().last(), u"已经是第一页了"_s);

    // A failed page keeps the page shown; the same page can be asked again.
    server.queueError(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"3"_s), u"E0404"_s, 1);
    // The failed Last leaves page 1's text and its number in the page box.
    w->pnlPage->btnLast->click();
    EXPECT_TRUE(w->rvMsg->toPlainText().contains(u"第50条"_s));
    EXPECT_EQ(w->pnlPage->cbbPage->currentText(), u"1"_s);
    // The same Last now succeeds, showing that the failure did not record page 2 as already shown.
    w->pnlPage->btnLast->click();
    EXPECT_TRUE(w->rvMsg->toPlainText().contains(u"第51条"_s));

    // A count of nothing empties the page box.
    messages = 0;
    // Selecting the second conversation asks for its count again, and a count of zero empties and
    // hides the page bar.
    w->SelectConversation(w->grdChat->masterBands().at(1));
    EXPECT_EQ(w->pnlPage->cbbPage->count(), 0);
    EXPECT_TRUE(w->pnlPage->isHidden());
    EXPECT_EQ(w->pnlPage->lblPageCount->text(), u"共0页"_s);
}

TEST_F(MsgListTest, ReopeningAConversation)
{
    chats = {{u"销售部群"_s, u"C-1"_s, u"CORP-X"_s, 1, 1, u"CC-1"_s},
             {u"本公司"_s, u"C-2"_s, user.corpGUID.toLower(), 2, 2, u"CC-2"_s}};
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    QStringList opened;
    int answerOpen = 0;
    // This hook stands in for opening a chat. It records the values it receives in order (chat,
    // company, level, type, chat-company key) and returns answerOpen. 0 lets the conversation open
    // and -1 reports it as expired.
    w->Onopenchat = [&](const QString &chat, const QString &corp, int lever, int type, const QString &chatCrop) {
        opened << QStringList{chat, corp, QString::number(lever), QString::number(type), chatCrop}.join(u'|');
        return answerOpen;
    };
    const QList<TqvBand *> bands = w->grdChat->masterBands();
    ASSERT_EQ(bands.size(), 2);
    // The first band has level 1 and type 1, so both show as 1 in the recorded line.
    w->OpenConversation(bands[0]);
    EXPECT_EQ(opened, QStringList{u"C-1|CORP-X|1|1|CC-1"_s});
    // The own company's conversation between companies: nothing.
    w->OpenConversation(bands[1]);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Expired.
    answerOpen = -1;
    w->OpenConversation(bands[0]);
    EXPECT_EQ(boxes.texts(), QStringList{u"此沟通话题已经过期,请点击配件里的沟通图标进入另一个话题"_s});
}

TEST_F(MsgListTest, NoticesByTypeWithTheirStates)
{
    // Action 4 lists the notice types. The first one becomes NowHintID when the notices tab opens.
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"4"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets(
            {FakeReplies::table({{u"HintCaption"_s, FieldType::Text, 50}}, {{u"报价提醒"_s}})});
    });
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"5"_s),
                      [](const FakeRequest &) { return countReply(3); });
    // Action 6 returns the notices. The three DatarowState values are "1", "0" and one that is
    // neither, so all three display cases are covered.
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"6"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({FakeReplies::table({{u"DatarowState"_s, FieldType::Text, 2},
                                                          {u"Content"_s, FieldType::Text, 100},
                                                          {u"Credate"_s, FieldType::Text, 30}},
                                                         {{u"1"_s, u"甲"_s, u"2026-11-01 09:00:00"_s},
                                                          {u"0"_s, u"乙"_s, u"2026-11-02 09:00:00"_s},
                                                          {u"x"_s, u"丙"_s, u"2026-11-03 09:00:00"_s}})});
    });
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    // The search text is set before the tab is switched, so actions 4, 5 and 6 all carry it.
    w->edtHintContent->setText(u"询价"_s);
    // Switching to the notices tab is what loads its types, count and first page.
    w->tabTop->setCurrentIndex(1);
    EXPECT_EQ(w->NowHintID, u"报价提醒"_s);
    const QString from = u"Fromdate="_s + w->dtHintFrom->text();
    const QString to = u"Todate="_s + QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"_s);
    const QString me = u"MyUserGUID="_s + user.userGUID;
    EXPECT_EQ(linesOf(u"4"_s).last(), (QStringList{u"DataAction=4"_s, me, u"SechCaption="_s, u"SechContent=询价"_s,
                                                   from, to, u"ResultDataset=1"_s}));
    // Actions 5 and 6 add NowHintID after the dates. Action 4 picks the type, so it cannot send
    // one.
    EXPECT_EQ(linesOf(u"5"_s).last(), (QStringList{u"DataAction=5"_s, me, u"SechCaption="_s, u"SechContent=询价"_s,
                                                   from, to, u"NowHintID=报价提醒"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(linesOf(u"6"_s).last(),
              (QStringList{u"DataAction=6"_s, me, u"SechCaption="_s, u"SechContent=询价"_s, from, to,
                           u"NowHintID=报价提醒"_s, u"TopNum=3"_s, u"MaxNum=3"_s, u"ResultDataset=1"_s}));
    struct Row
    {
        const char *state;
        QColor colour;
    };
    // "1" reads as received in black. "0" reads as not received in red. Any other value also reads
    // as not received, but stays black.
    const Row rows[] = {{"已接收", Qt::black}, {"未接收", Qt::red}, {"未接收", Qt::black}};
    const QAbstractItemModel *model = w->grdHint->model();
    ASSERT_EQ(model->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(model->index(r, 0).data().toString(), QString::fromUtf8(rows[r].state));
        // The colour is read from column 1, the content, not from the state column.
        EXPECT_EQ(model->index(r, 1).data(Qt::ForegroundRole).value<QColor>(), rows[r].colour);
    }
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"状态"_s);
    // The vertical header numbers rows from 1, so row index 2 shows 3.
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toInt(), 3);
}

TEST_F(MsgListTest, AnotherSelectionKeepsNothingOfTheOneBefore)
{
    chats = {{u"销售部群"_s, u"C-1"_s, u"CORP-X"_s, 1, 1, u"CC-1"_s},
             {u"Tollan客服"_s, u"C-2"_s, u"CORP-Y"_s, 2, 10, u"CC-2"_s}};
    // 120 messages make 3 pages at 50 a page (50, 50, 20).
    messages = 120;
    TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
    ASSERT_EQ(w->pnlPage->cbbPage->count(), 3);

    // The second conversation's count fails: the first one's pages are not offered for it.
    server.queueError(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"2"_s), u"E0500"_s, 1);
    // The selection moves to CC-2 even though its count failed. The page box is emptied rather
    // than keeping the 3 pages of CC-1.
    w->SelectConversation(w->grdChat->masterBands().at(1));
    EXPECT_EQ(w->NowChatCropGUID, u"CC-2"_s);
    EXPECT_EQ(w->pnlPage->cbbPage->count(), 0);
    EXPECT_TRUE(w->pnlPage->isHidden());
    // The number of page requests before the click. Prior must send none while no count is known.
    const qsizetype pagesAsked = linesOf(u"3"_s).size();
    w->pnlPage->btnPrior->click();
    EXPECT_EQ(linesOf(u"3"_s).size(), pagesAsked);
    // The message view is cleared as well, so nothing of CC-1's messages remains.
    EXPECT_TRUE(w->rvMsg->toPlainText().isEmpty());

    // A notice type with no notices does not show the notices of the type before.
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"4"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets(
            {FakeReplies::table({{u"HintCaption"_s, FieldType::Text, 50}}, {{u"报价提醒"_s}, {u"系统通知"_s}})});
    });
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"5"_s),
                      [](const FakeRequest &r) { return countReply(r.paramsValue(u"NowHintID"_s) == u"报价提醒"_s); });
    // 300000 characters, which is well over a megabyte as UTF-8.
    const QString huge = QString(u"甲"_s).repeated(300000);
    server.setHandler(
        FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"6"_s), [huge](const FakeRequest &) {
            // The content column is declared with size 0, so the table puts no length limit on the
            // text.
            return FakeReplies::dataSets({FakeReplies::table(
                {{u"DatarowState"_s, FieldType::Text, 2}, {u"Content"_s, FieldType::Text, 0}}, {{u"1"_s, huge}})});
        });
    // Opening the tab selects the first type. That type's count is 1, so one row is loaded.
    w->tabTop->setCurrentIndex(1);
    ASSERT_EQ(w->grdHint->model()->rowCount(), 1);
    // A notice of a megabyte is shown cut, not laid out in full.
    const QString shown = w->grdHint->model()->index(0, 1).data().toString();
    EXPECT_TRUE(shown.startsWith(huge.left(100)));
    // The cell is cut to at most ServerText::MessageChars + 1 characters, and it still starts with
    // the text as sent.
    EXPECT_LE(shown.size(), ServerText::MessageChars + 1);
    // Choosing the second type gets a count of 0. The grid must empty itself rather than keep the
    // huge row, and the empty label shows.
    w->SelectNoticeCaption(w->grdCaption->masterBands().at(1));
    EXPECT_EQ(w->NowHintID, u"系统通知"_s);
    EXPECT_EQ(w->grdHint->model()->rowCount(), 0);
    EXPECT_FALSE(w->lblHintEmpty->isHidden());
}

TEST_F(MsgListTest, AReadIsShownOnlyUnderTheConversationItWasReadFor)
{
    // Each conversation has its own count, and its pages name it.
    chats = {{u"销售部群"_s, u"C-1"_s, u"CORP-X"_s, 1, 1, u"CC-1"_s},
             {u"Tollan客服"_s, u"C-2"_s, u"CORP-Y"_s, 2, 10, u"CC-2"_s}};
    // CC-1 counts 120 (3 pages) and every other conversation counts 51 (2 pages). A count from the
    // wrong conversation would therefore give the wrong number of pages.
    server.setHandler(
        FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"2"_s),
        [](const FakeRequest &r) { return countReply(r.paramsValue(u"NowChatCropGUID"_s) == u"CC-1"_s ? 120 : 51); });
    server.setHandler(
        FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"3"_s), [](const FakeRequest &r) {
            // Each message names its conversation key and MaxNum, so the text shows whose page
            // arrived.
            return FakeReplies::dataSets({FakeReplies::table(
                {{u"sendmanGUID"_s, FieldType::Text, 36},
                 {u"showname"_s, FieldType::Text, 50},
                 {u"Content"_s, FieldType::Text, 100},
                 {u"ShortName"_s, FieldType::Text, 50},
                 {u"credate"_s, FieldType::DateTime, 0}},
                {{u"U-1"_s, u"王芳"_s,
                  QString(r.paramsValue(u"NowChatCropGUID"_s) + u" 第"_s + r.paramsValue(u"MaxNum"_s) + u"条"_s),
                  u"宏达"_s, QDateTime(QDate(2026, 3, 2), QTime(9, 30))}})});
        });
    // Opened from the ribbon, as the main window does: its first showing reads inside that command.
    RibbonBar ribbon;
    QAction history;
    history.setText(u"沟通记录"_s);
    // The ribbon button runs the history action, which opens the window, just as the main window
    // does.
    QToolButton *button = ribbon.addTab(u"PompoVellik"_s)->addGroup(u"PompoVellik"_s)->addLargeButton(&history);
    QObject::connect(&history, &QAction::triggered, [] { TFrmVLKMsgList::ShowFrmMsgList(); });
    ribbon.resize(600, 150);
    ribbon.show();

    // The first conversation's count, or its last page, is still on its way when the second is clicked.
    for (const QString &held : {u"2"_s, u"3"_s}) {
        SCOPED_TRACE(held.toStdString());
        // Each round starts without a window and without recorded requests, so the click opens a
        // fresh window and linesOf sees only this round.
        delete TFrmVLKMsgList::Current();
        server.clearRequests();
        HeldReply reply(server, FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, held));
        // The first lambda clicks the ribbon. The second, while the held route has not answered,
        // clicks the second conversation through real input.
        ASSERT_TRUE(reply.run([&] { RealInput::click(button); },
                              [&] {
                                  TFrmVLKMsgList *w = TFrmVLKMsgList::Current();
                                  ASSERT_NE(w, nullptr);
                                  ASSERT_EQ(w->grdChat->masterBands().size(), 2);
                                  RealInput::click(w->grdChat->masterBands().at(1));
                              }));
        TFrmVLKMsgList *w = TFrmVLKMsgList::Current();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->NowChatCropGUID, u"CC-2"_s);
        EXPECT_TRUE(w->rvMsg->toPlainText().contains(u"CC-2 第51条"_s)) << w->rvMsg->toPlainText().toStdString();
        EXPECT_FALSE(w->rvMsg->toPlainText().contains(u"CC-1"_s));
        // 51 messages give 2 pages, and the window opens on page 2, the newest.
        EXPECT_EQ(w->pnlPage->Totalpage(), 2);
        EXPECT_EQ(w->pnlPage->cbbPage->count(), 2);
        EXPECT_EQ(w->pnlPage->cbbPage->currentText(), u"2"_s);
        // Its pages are asked by its own count: only its last page, once.
        QList<QStringList> secondPages;
        for (const QStringList &lines : linesOf(u"3"_s))
            if (lines.contains(u"NowChatCropGUID=CC-2"_s))
                secondPages << lines.mid(3, 2);
        // Exactly one page was asked for CC-2, sized by its own count of 51. A page sized by
        // CC-1's count of 120 would show up here.
        EXPECT_EQ(secondPages, (QList<QStringList>{{u"TopNum=1"_s, u"MaxNum=51"_s}}));
    }
}
