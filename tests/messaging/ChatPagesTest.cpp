// The chat window's pages as other screens open them, and the notice window's pages: which page a
// conversation opened again lands on, and which notice the boxes show after the pager moved.

#include "ChatFixture.h"
#include "MessagingClientFixture.h"

#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvBtnPanel.h"
#include "messaging/TFrmTZHint.h"
#include "messaging/TFrmVLKChat.h"
#include "messaging/Trzpagecontrol.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ChatPagesTest : public MessagingClientTest
{
protected:
    TFrmVLKChat &chat() { return *client->ChatWindow(); }
    void serve(const QString &business, const RemoteValue &reply)
    {
        server.setHandler(FakeRoute::business(business), [reply](const FakeRequest &) { return reply; });
    }
};

// Which page a conversation opened by another screen lands on: one named by the check comes back to
// its page also when the server answered it under another key; one the check does not name is found
// by the caller's key only where that key is the conversation's own (the history window, the contact
// list), never where it is a company's (a second new conversation with the company is its own).
TEST_F(ChatPagesTest, AConversationOpenedAgainComesBackToItsOwnPageOnly)
{
    const QString company = u"CORP-B"_s;
    const RemoteDataSet noMembers = textTable({u"ChatCropItemGUID"_s, u"userCaption"_s, u"UserGUID"_s}, {});
    serve(u"VLK_ReGetUser"_s, replyWith({noMembers, noMembers}));
    const struct
    {
        const char *name;
        QList<QStringList> checkRows; // "ChatGUID", "ChatCropGUID"
        QString callerKey;
        QStringList answered; // the conversation key each "VLK_NewChat" answers with
        QStringList chatguids;
        int pages;
    } cases[] = {
        {"named by the check, answered under another key",
         {{u"REQ-1"_s, u"AAAAAAAA-0000-0000-0000-000000000001"_s}},
         company,
         {u"AAAAAAAA-0000-0000-0000-00000000000A"_s},
         {u"REQ-1"_s, u"REQ-1"_s},
         1},
        {"not named, the caller's key the conversation's own",
         {},
         u"AAAAAAAA-0000-0000-0000-000000000002"_s,
         {u"AAAAAAAA-0000-0000-0000-000000000002"_s},
         {u"REQ-2"_s, u"REQ-2"_s},
         1},
        {"not named, the caller's key a company's",
         {},
         company,
         {u"AAAAAAAA-0000-0000-0000-000000000003"_s, u"AAAAAAAA-0000-0000-0000-000000000004"_s},
         {u"REQ-3"_s, u"REQ-4"_s},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chat().rzpgcntrlChatfrmClose();
        server.clearRequests();
        serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, c.checkRows)}));
        auto made = std::make_shared<int>(0);
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s), [made, answered = c.answered](const FakeRequest &) {
            ConversationReply conversation;
            conversation.chatCorpID = answered.value(std::min<qsizetype>((*made)++, answered.size() - 1));
            return conversation.value();
        });
        for (const QString &chatguid : c.chatguids)
            EXPECT_EQ(client->Chat(chatguid, company, u"U-1"_s, QString(), 11, 2, c.callerKey, QString()), 0);
        EXPECT_EQ(chat().rzpgcntrlChat->Pagecount(), c.pages);
        EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), c.pages);
        EXPECT_EQ(countOfBusiness(u"VLK_ReGetUser"_s), 2 - c.pages) << "a page found again reloads its members";
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// The title and content boxes show a notice of the page shown: one chosen on a page is not shown
// on another, whichever way the pager goes, until a notice of that page is clicked.
TEST_F(ChatPagesTest, ANoticeChosenOnOnePageIsNotShownOnAnother)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 14; ++i)
        rows << QStringList{QString::number(i), u"通知%1"_s.arg(i), u"内容%1"_s.arg(i), u"0"_s,
                            u"5F2C8A14-9D3E-4B76-A0C1-%1"_s.arg(i, 12, 10, QChar(u'0'))};
    TFrmTZHint &notices = *client->NoticeWindow();
    notices.SetNotices(textTable({u"CountNum"_s}, {{u"14"_s}}),
                       textTable({u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s}, rows));
    notices.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notices));
    TqvBtnPanel &pager = *notices.pnlPager;
    const auto clickOn = [&notices](QWidget *widget) {
        QTest::mouseClick(notices.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&notices, widget->rect().center()));
    };
    const auto shown = [&notices]() -> QString {
        return notices.Edit1->text() + u'|' + notices.RichEdit1->toPlainText();
    };
    const struct
    {
        const char *name;
        QWidget *forwards;
        QWidget *back;
    } ways[] = {{"下一页 and 上一页", pager.NextBtn, pager.PriorBtn}, {"尾页 and 首页", pager.LastBtn, pager.FirstBtn}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        clickOn(notices.Bands().at(1));
        ASSERT_EQ(shown(), u"通知2|内容2"_s);
        clickOn(way.forwards);
        ASSERT_EQ(notices.Bands().value(0) ? notices.Bands()[0]->UserData2 : QString(), u"通知13"_s);
        EXPECT_EQ(shown(), u"|"_s) << "the notice chosen on page 1 is not one of page 2";
        clickOn(notices.Bands().at(1));
        EXPECT_EQ(shown(), u"通知14|内容14"_s);
        clickOn(way.back);
        ASSERT_EQ(notices.Bands().value(0) ? notices.Bands()[0]->UserData2 : QString(), u"通知1"_s);
        EXPECT_EQ(shown(), u"|"_s) << "the notice chosen on page 2 is not one of page 1";
    }
    notices.hide();
}

} // namespace
