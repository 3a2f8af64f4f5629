// The facade's operations and the chat window: notices sent for other screens, opening
// conversations, the service staff, the toasts, the notice window, closing all and the hot keys
// (Ctrl+Q with the window's own capture over a fake desktop).

#include "ChatFixture.h"
#include "MessagingClientFixture.h"

#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvBtnPanel.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "core/ProgramError.h"
#include "core/TFrmReconnect.h"
#include "messaging/TFrmQvMsgHint.h"
#include "messaging/TFrmTZHint.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/TfrmCutPicRZ.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/ui/GlobalHotKeys.h"
#include "platform/ui/ModalDialogs.h"
#include "support/HeldReply.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Presses at `from`, moves through the midpoint to `to`, then releases there. The midpoint step
// gives the widget a real motion event before the release, so code that tracks drags sees a drag
// and not a click. The capture test uses this both to select a region and to draw a box inside it.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Scans every pixel and stops at the first strongly red one (red above 200, green and blue below
// 60). An empty image has no pixels and gives false. The fake desktop in the capture test is pure
// blue, so any hit can only come from the red box drawn during the capture.
bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

// The first picture in a page's message editor (null when there is none).
QImage editorPicture(Trztabsheet *page)
{
    // Walks blocks, then fragments, in document order. Returns the resource named by the first
    // image-format fragment, looked up as a URL. If that resource is not a QImage, value<QImage>()
    // gives a null image, just as when no image fragment exists.
    QTextDocument *doc = page->ChartPanel->FMsgEditor->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return doc
                    ->resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                    .value<QImage>();
    return {};
}

// Shared fixture. chat() dereferences the client's chat window without a null check. serve()
// answers every request of one business name with one fixed reply. The tests call it again to
// change that reply, and rely on the later handler taking effect. visibleToasts() is how the tests
// count toasts actually on screen.
class ChatWindowTest : public MessagingClientTest
{
protected:
    TFrmVLKChat &chat() { return *client->ChatWindow(); }
    void serve(const QString &business, const RemoteValue &reply)
    {
        // The reply is captured by value, so the handler keeps its own copy after serve() returns.
        server.setHandler(FakeRoute::business(business), [reply](const FakeRequest &) { return reply; });
    }
    QList<TFrmQvMsgHint *> visibleToasts() const
    {
        // Only visible TFrmQvMsgHint top-level windows are kept. Toasts that still exist but were
        // hidden are not counted.
        QList<TFrmQvMsgHint *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *toast = qobject_cast<TFrmQvMsgHint *>(w); toast && toast->isVisible())
                shown << toast;
        return shown;
    }
};

// VLKOutSend's content rules, traced per case. A single line goes out unchanged. With several
// lines, CRLF and a lone LF alike end each line with \v, the last line included. Leading and
// trailing spaces are trimmed first. The parameter lines are compared as an ordered list, so their
// order is part of the contract.
TEST_F(ChatWindowTest, NoticesForOtherScreensAreSentAsTheirLines)
{
    const struct
    {
        const char *name;
        QString content;
        QString sent;
    } cases[] = {
        {"one line", u"报价已结束"_s, u"报价已结束"_s},
        {"two lines", u"第一行\r\n第二行"_s, u"第一行\v第二行\v"_s},
        {"trimmed, lone line feed", u"  第一行\n第二行 "_s, u"第一行\v第二行\v"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so each case sees exactly its own request.
        server.clearRequests();
        client->VLKOutSend(u"报价提醒"_s, c.content, u"ORDER-1"_s, 1, u"U-BUYER"_s, 1);
        const QList<FakeRequest> sent = server.requests(FakeRoute::business(u"VLK_HintList"_s));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(
            sent.first().paramsLines,
            (QStringList{u"DataAction=6"_s, u"HintCaption=报价提醒"_s, u"Content="_s + c.sent, u"OrderID=ORDER-1"_s,
                         u"lever=1"_s, u"HintUser=U-BUYER"_s, u"ordertype=1"_s, u"ResultDataset=1"_s}));
    }
    server.clearRequests();
    // Content of only spaces and a line break is empty once trimmed. VLKOutSend throws
    // EProgramError for it before any request is made, and shows no box.
    EXPECT_THROW(client->VLKOutSend(u"报价提醒"_s, u" \r\n "_s, QString(), 1, u"U"_s, 1), EProgramError);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "a failed notice is not shown";
}

// Level 2 is checked through VLK_CheckOrder, level 11 through VLK_Check. Only a passing check
// leads to VLK_NewChat and a visible window. One conversation reply is served for all cases; each
// case's script sets up the check it needs.
TEST_F(ChatWindowTest, OpeningAConversationChecksItFirst)
{
    ConversationReply conversation;
    serve(u"VLK_NewChat"_s, conversation.value());
    const struct
    {
        const char *name;
        int level;
        std::function<void()> script;
        QString desUser;
        bool opened;
        QStringList newChatLines; // lines of "VLK_NewChat" checked when not empty
    } cases[] = {
        {"quotation not open any more",
         2,
         [&] { serve(u"VLK_CheckOrder"_s, replyWith({textTable({u"result"_s}, {{u"1"_s}})})); },
         u"U-1"_s,
         false,
         {}},
        {"order check failed",
         2,
         [&] { server.queueError(FakeRoute::business(u"VLK_CheckOrder"_s), u"服务器错误"_s); },
         u"U-1"_s,
         false,
         {}},
        {"order check without its answer",
         2,
         [&] { serve(u"VLK_CheckOrder"_s, replyWith({textTable({u"other"_s}, {{u"0"_s}})})); },
         u"U-1"_s,
         false,
         {}},
        {"conversation check failed",
         11,
         [&] { server.queueError(FakeRoute::business(u"VLK_Check"_s), u"服务器错误"_s); },
         u"U-1"_s,
         false,
         {}},
        {"a new conversation, no target user",
         11,
         [&] {
             // An empty VLK_Check table means no existing conversation was found, so Chat goes on
             // to create one with VLK_NewChat.
             serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
         },
         QString(),
         true,
         {u"chattype=2"_s, u"Lever=11"_s, u"ChatGUID=REQ-KEY"_s, u"OrderCaption=XJ-9"_s,
          u"CropGUID="_s + QStringLiteral("3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70"), u"DESCropGUID=CORP-B"_s,
          u"addUserCropGUID=CHATCORP"_s, u"MYUserGuid="_s + QStringLiteral("9A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36"),
          u"UserLever=1"_s, u"DESUserCount=0"_s, u"ResultDataset=1"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // Hidden before each case, so the visibility checked afterwards comes from that case
        // alone.
        chat().hide();
        c.script();
        EXPECT_EQ(
            client->Chat(u"REQ-KEY"_s, u"CORP-B"_s, c.desUser, u"ORDER-1"_s, c.level, 2, u"CHATCORP"_s, u"XJ-9"_s), 0);
        EXPECT_EQ(chat().isVisible(), c.opened);
        EXPECT_EQ(countOfBusiness(u"VLK_NewChat"_s), c.opened ? 1 : 0);
        // A level-2 open never sends VLK_Check, and every other level here sends it exactly once.
        EXPECT_EQ(countOfBusiness(u"VLK_Check"_s), c.level == 2 ? 0 : 1);
        if (c.opened) {
            EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_NewChat"_s)).first().paramsLines, c.newChatLines);
            // With an empty target user, the Chatto value sent with VLK_Check is empty (size 0).
            EXPECT_FALSE(server.requests(FakeRoute::business(u"VLK_Check"_s)).first().paramsValue(u"Chatto"_s).size());
        }
        if (c.level == 2) {
            EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_CheckOrder"_s)).first().paramsLines,
                      (QStringList{u"lever=2"_s, u"ChatGUID=REQ-KEY"_s, u"ResultDataset=1"_s}));
        }
    }
    // An order check that refuses shows nothing; an order check or a conversation check that could
    // not be read is told once each.
    EXPECT_EQ(boxes.texts(), QStringList(3, u"无法打开此沟通话题，请稍后再试。"_s));
}

// GetSievID has three outcomes: a value for a named staff member, an empty string when the table
// has no rows, and nullopt for a read that failed. Only the last shows a box.
TEST_F(ChatWindowTest, ServiceStaffComesFromTheServerOrIsEmptyAndAFailedReadIsTold)
{
    serve(u"VLK_GetZSKF"_s, replyWith({textTable({u"SievID"_s}, {{u"STAFF-1"_s}})}));
    EXPECT_EQ(client->GetSievID(2), std::optional<QString>(u"STAFF-1"_s));
    // The request carries the signed-in user's company GUID from the fixture.
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=2"_s, u"Crop="_s + user.corpGUID, u"ResultDataset=1"_s}));
    // The server names nobody: empty, and the caller takes its default, without a word.
    serve(u"VLK_GetZSKF"_s, replyWith({textTable({u"SievID"_s}, {})}));
    EXPECT_EQ(client->GetSievID(1), std::optional<QString>(QString()));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A row without its key, a reply without the field, a refusal: a failed read, told once each.
    serve(u"VLK_GetZSKF"_s, replyWith({textTable({u"SievID"_s}, {{QString()}})}));
    EXPECT_EQ(client->GetSievID(1), std::nullopt);
    serve(u"VLK_GetZSKF"_s, replyWith({textTable({u"Staff"_s}, {{u"STAFF-1"_s}})}));
    EXPECT_EQ(client->GetSievID(1), std::nullopt);
    server.queueError(FakeRoute::business(u"VLK_GetZSKF"_s), u"E9999"_s);
    EXPECT_EQ(client->GetSievID(1), std::nullopt);
    EXPECT_EQ(boxes.texts(), QStringList(3, u"客服人员读取失败，请稍后再试。"_s))
        << "the chat window's client ignores a forced log-off, and tells the failed read";
    // An error reply here is reported but does not end the program.
    EXPECT_FALSE(exits.ended());
}

// Kind 0 raises the message toast and kind 1 the notice toast. Each is called twice. Only one
// toast per kind appears, and only two sounds are recorded for the four calls.
TEST_F(ChatWindowTest, NewMessageAndNoticeToastsShowOnceAndRiseIntoView)
{
    chat().WMChatNotify(0);
    chat().WMChatNotify(0);
    chat().WMChatNotify(1);
    chat().WMChatNotify(1);
    ASSERT_EQ(visibleToasts().size(), 2);
    EXPECT_EQ(sounds.played, (QStringList{u"message-new-instant"_s, u"message-new-instant"_s}));
    TFrmQvMsgHint &toast = *chat().FNewMessage;
    EXPECT_EQ(toast.windowTitle(), u"新消息"_s);
    EXPECT_EQ(toast.LblText->text(), u"您有新的消息"_s);
    EXPECT_TRUE(toast.BtnView->isVisibleTo(&toast));
    EXPECT_FALSE(toast.BtnClose->isVisibleTo(&toast));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The toast starts one pixel in from the right edge, with its top just below the available
    // area, fully out of view.
    EXPECT_EQ(toast.geometry().right(), area.right() - 1);
    EXPECT_EQ(toast.y(), area.bottom() + 1);
    // The timer slot is called directly instead of waiting on the real timer. One call brings the
    // toast's bottom to the bottom of the available area.
    toast.TmrPopupTimer();
    EXPECT_EQ(toast.geometry().bottom(), area.bottom());
    EXPECT_EQ(chat().FNewRemind->LblText->text(), u"您有新的通知"_s);

    // "查看" of the notice toast shows the notice window; of the message toast the chat window.
    chat().FNewRemind->BtnView->click();
    EXPECT_TRUE(client->NoticeWindow()->isVisible());
    // Minimized and then hidden, so the view button has to both show the window and undo the
    // minimize.
    chat().showMinimized();
    chat().hide();
    toast.BtnView->click();
    EXPECT_TRUE(chat().isVisible());
    EXPECT_FALSE(chat().isMinimized());
    EXPECT_FALSE(toast.isVisible());
}

// Toasts shown together stand one above the other at the bottom right, none hiding another; a
// closed toast leaves its place to the next one.
TEST_F(ChatWindowTest, ToastsShownTogetherStackInsteadOfHidingEachOther)
{
    // Both toasts are stepped into place by calling their timer slots directly.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    chat().WMChatNotify(0);
    chat().WMChatNotify(1);
    TFrmQvMsgHint &message = *chat().FNewMessage;
    TFrmQvMsgHint &notice = *chat().FNewRemind;
    message.TmrPopupTimer();
    notice.TmrPopupTimer();
    EXPECT_EQ(message.geometry().bottom(), area.bottom());
    // Bottom equal to the other's top minus one means the notice sits directly on the message
    // toast, with no gap and no overlap.
    EXPECT_EQ(notice.geometry().bottom(), message.geometry().top() - 1);
    EXPECT_EQ(notice.x(), message.x());
    EXPECT_TRUE(area.contains(notice.geometry()));

    // The lowest place is free again once its toast is closed: a document toast takes it.
    message.close();
    // Kind 3 with caption and type separated by "||" raises a document toast.
    chat().WMChatNotify(3, u"询价单一||1"_s);
    const QList<TFrmQvMsgHint *> shown = visibleToasts();
    ASSERT_EQ(shown.size(), 2);
    // The order of top-level widgets is not fixed, so the document toast is taken as whichever
    // visible toast is not the notice.
    TFrmQvMsgHint *document = shown.first() == &notice ? shown.last() : shown.first();
    document->TmrPopupTimer();
    EXPECT_EQ(document->geometry().bottom(), area.bottom());
    // The document toast took the lowest place without covering the notice above it.
    EXPECT_FALSE(document->geometry().intersects(notice.geometry()));
    document->BtnClose->click();
    notice.BtnClose->click();
}

// A toast rises into view on its own timer, also while a call of the main thread waits for a slow
// link: nothing of its rise waits for a reply.
TEST_F(ChatWindowTest, AToastRisesWhileACallWaitsForTheLink)
{
    // VLK_CheckOrder answers 0 here, and HeldReply holds that answer back. held.run makes the
    // CheckOrder call and runs the second lambda meanwhile. The two flags record what happened
    // inside, because an ASSERT in a lambda only leaves that lambda.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    serve(u"VLK_CheckOrder"_s, replyWith({textTable({u"result"_s}, {{u"0"_s}})}));
    bool shownBelow = false;
    bool rose = false;
    HeldReply held(server, FakeRoute::business(u"VLK_CheckOrder"_s));
    ASSERT_TRUE(held.run([&] { chat().CheckOrder(u"CHAT-1"_s, 2); },
                         [&] {
                             chat().WMChatNotify(1);
                             TFrmQvMsgHint *toast = chat().FNewRemind;
                             ASSERT_NE(toast, nullptr);
                             shownBelow = toast->isVisible() && toast->y() > area.bottom();
                             // qWaitFor processes events for up to five seconds. The toast reaches
                             // the bottom only if its own timer keeps running while CheckOrder
                             // still waits for its reply.
                             rose = QTest::qWaitFor([&] { return toast->geometry().bottom() == area.bottom(); }, 5000);
                         }));
    EXPECT_TRUE(shownBelow) << "shown just out of view first";
    EXPECT_TRUE(rose) << "still below the screen's edge while the call waited";
    chat().FNewRemind->close();
}

// A modal window blocks the toasts, which stay on top of every window: while one is up they step
// below the screen's edge (covering none of its buttons), a toast shown meanwhile does not rise over
// it, and all come back to their places once it is gone.
TEST_F(ChatWindowTest, ToastsStepAsideWhileAModalWindowIsUp)
{
    // The notice is placed at the bottom first, so the checks inside the modal see it move away
    // from a known place.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    chat().WMChatNotify(1);
    TFrmQvMsgHint &notice = *chat().FNewRemind;
    notice.TmrPopupTimer();
    ASSERT_EQ(notice.geometry().bottom(), area.bottom());
    bool asideWhileUp = false;
    bool newOneStayedDown = false;
    // The handler runs while ModalDialogs::exec has the dialog up. It records whether the notice
    // stepped below the screen's edge. It then raises a message toast, ticks it once, and records
    // that it stayed below too. Finally it accepts the dialog so exec returns.
    ModalDialogs::setHandler([&](QDialog &dialog) {
        asideWhileUp = notice.isVisible() && notice.y() > area.bottom();
        chat().WMChatNotify(0);
        chat().FNewMessage->TmrPopupTimer();
        newOneStayedDown = chat().FNewMessage->isVisible() && chat().FNewMessage->y() > area.bottom();
        dialog.accept();
    });
    // Resets the handler when the test ends, even if an assertion returns early, so later tests do
    // not get this one.
    const auto noHandler = qScopeGuard([] { ModalDialogs::setHandler({}); });
    QDialog dialog;
    ModalDialogs::exec(dialog);
    EXPECT_TRUE(asideWhileUp) << "in view over the modal window";
    EXPECT_TRUE(newOneStayedDown) << "rose over the modal window";
    // Once the dialog is gone, the order of arrival decides the places: the notice, shown first,
    // takes the lowest place, and the message toast sits directly above it.
    EXPECT_EQ(notice.geometry().bottom(), area.bottom());
    EXPECT_EQ(chat().FNewMessage->geometry().bottom(), notice.geometry().top() - 1);
    chat().FNewMessage->close();
    notice.close();
}

// The notice window's only button is at its bottom right, where the toasts rise: while it is shown
// they keep clear of it as of a modal window (a toast shown meanwhile does not rise over it either),
// rise once it is moved out of their way, and come back to their places once it is closed.
TEST_F(ChatWindowTest, ToastsKeepClearOfTheNoticeWindow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // "In view" means visible and overlapping the available area. A toast that stepped below the
    // edge is out of view even though it is still shown.
    const auto inView = [&](const TFrmQvMsgHint *toast) {
        return toast->isVisible() && toast->geometry().intersects(area);
    };
    chat().WMChatNotify(3, u"询价单一||1"_s);
    QList<TFrmQvMsgHint *> toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    QPointer<TFrmQvMsgHint> document = toasts.first();
    document->TmrPopupTimer();
    ASSERT_EQ(document->geometry().bottom(), area.bottom());

    TFrmTZHint &notices = *client->NoticeWindow();
    notices.SetNotices(textTable({u"CountNum"_s}, {{u"1"_s}}),
                       textTable({u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s},
                                 {{u"1"_s, u"通知"_s, u"内容"_s, u"0"_s, u"G-1"_s}}));
    notices.show();
    // The button's rectangle in global coordinates. It must lie inside the available area, or the
    // checks that follow would test nothing.
    const QRect button(notices.QvSpeedButton2->mapToGlobal(QPoint(0, 0)), notices.QvSpeedButton2->size());
    ASSERT_TRUE(area.contains(button));
    EXPECT_FALSE(inView(document)) << "covers the notice window";
    EXPECT_FALSE(document->geometry().intersects(notices.frameGeometry()));
    chat().WMChatNotify(1);
    TFrmQvMsgHint &remind = *chat().FNewRemind;
    remind.TmrPopupTimer();
    EXPECT_FALSE(inView(&remind)) << "rose over the notice window";

    // Moved up and left, out of their way (no room for that on a small screen, but it can go
    // partly off it): the toasts rise.
    notices.move(area.topLeft() - QPoint(notices.width() - 40, notices.height() - 40));
    EXPECT_EQ(document->geometry().bottom(), area.bottom());
    EXPECT_EQ(remind.geometry().bottom(), document->geometry().top() - 1);
    // Back over their places, then closed: they step aside, then come back.
    notices.move(area.center() - notices.rect().center());
    EXPECT_FALSE(inView(document));
    EXPECT_FALSE(inView(&remind));
    notices.close();
    // Closing the window brings both toasts back, in the same stacking as before.
    EXPECT_EQ(document->geometry().bottom(), area.bottom());
    EXPECT_EQ(remind.geometry().bottom(), document->geometry().top() - 1);
    remind.close();
    document->close();
}

// Four notifications give three toasts: kind 7 raises none. The text after "||" becomes OrderType.
// "1" gives 1, while "x" and text without "||" give -1, as the sorted list below shows.
TEST_F(ChatWindowTest, EveryDocumentNoticeHasItsOwnToastThatGoesWhenClosed)
{
    chat().WMChatNotify(3, u"询价单一||1"_s);
    chat().WMChatNotify(3, u"询价单二||x"_s);
    chat().WMChatNotify(3, u"没有类型"_s);
    chat().WMChatNotify(7, u"其他||1"_s);
    const QList<TFrmQvMsgHint *> toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 3);
    QStringList shown;
    for (TFrmQvMsgHint *t : toasts) {
        shown << t->LblText->text() + u'|' + QString::number(t->OrderType);
        EXPECT_EQ(t->windowTitle(), u"新单据提醒"_s);
        EXPECT_TRUE(t->BtnClose->isVisibleTo(t));
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"没有类型|-1"_s, u"询价单一|1"_s, u"询价单二|-1"_s}));
    QPointer<TFrmQvMsgHint> first = toasts.first();
    first->BtnClose->click();
    // The closed toast is deleted later. Processing the posted DeferredDelete events makes that
    // happen now, so the QPointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(ChatWindowTest, NoticeWindowMarksAPageReadOnceEveryNoticeWasOpened)
{
    QList<QStringList> rows;
    QStringList gids;
    // Thirteen notices, one more than a page holds. Each GID ends in i padded with zeros to twelve
    // digits, so notice 7 ends in 000000000007.
    for (int i = 1; i <= 13; ++i) {
        const QString gid = u"5F2C8A14-9D3E-4B76-A0C1-%1"_s.arg(i, 12, 10, QChar(u'0'));
        gids << gid;
        // Columns in order: row id, caption, content with a \v break, state "0" (not yet read),
        // GID.
        rows << QStringList{QString::number(i), u"通知%1"_s.arg(i), u"内容%1\v第二行"_s.arg(i), u"0"_s, gid};
    }
    TFrmTZHint &notices = *client->NoticeWindow();
    // Set before loading, so the end of the test can see that marking the page read clears it.
    PollCycle::NoticePending().store(true);
    notices.SetNotices(textTable({u"CountNum"_s}, {{u"13"_s}}),
                       textTable({u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s}, rows));
    notices.show();
    QList<TqvBand *> bands = notices.Bands();
    ASSERT_EQ(bands.size(), 12);
    EXPECT_TRUE(notices.pnlPager->isVisible());
    EXPECT_EQ(notices.Edit1->text(), u"通知1"_s) << "the first notice opens when the window shows";
    // The \v in the content is shown as a line break in the rich edit.
    EXPECT_EQ(notices.RichEdit1->toPlainText(), u"内容1\n第二行"_s);
    // What the user sees in bold is the notice's caption.
    const auto captionBold = [](TqvBand *band) { return band->FristLB && band->FristLB->font().bold(); };
    // A bold caption marks an unopened notice. The first is opened when the window shows, so only
    // the second onward start bold.
    EXPECT_FALSE(captionBold(bands[0]));
    EXPECT_TRUE(captionBold(bands[1]));

    // A click on a notice opens it; the thirteenth is on the second page; a page shown again
    // keeps its opened notices opened.
    QTest::mouseClick(bands[1], Qt::LeftButton);
    EXPECT_EQ(notices.Edit1->text(), u"通知2"_s);
    EXPECT_FALSE(captionBold(bands[1]));
    // The second page holds only the thirteenth notice, one band.
    QTest::mouseClick(notices.pnlPager->NextBtn, Qt::LeftButton);
    ASSERT_EQ(notices.Bands().size(), 1);
    EXPECT_EQ(notices.Bands().first()->UserData2, u"通知13"_s);
    // After going back to the first page, notice 2 stays opened and notice 3 is still bold. The
    // opened state outlives the page change.
    QTest::mouseClick(notices.pnlPager->FirstBtn, Qt::LeftButton);
    bands = notices.Bands();
    ASSERT_EQ(bands.size(), 12);
    EXPECT_FALSE(captionBold(bands[1]));
    EXPECT_TRUE(captionBold(bands[2]));

    // With unopened notices on the page, the button shows a box and sends nothing.
    QTest::mouseClick(notices.QvSpeedButton2, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{u"您还有未查看的通知!"_s});
    EXPECT_EQ(countOfBusiness(u"VLK_MsgHint"_s), 0);
    // Opens every notice on the first page; the thirteenth, on page two, stays unopened.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(bands[i], Qt::LeftButton);
    QTest::mouseClick(notices.QvSpeedButton2, Qt::LeftButton);
    // One request marks the page. The datarowid value lists the twelve GIDs of this page only,
    // each in single quotes and joined by commas. The thirteenth is left out even though it was
    // never opened.
    const QList<FakeRequest> marked = server.requests(FakeRoute::business(u"VLK_MsgHint"_s));
    ASSERT_EQ(marked.size(), 1);
    QStringList quoted;
    for (const QString &gid : gids.mid(0, 12))
        quoted << u'\'' + gid + u'\'';
    EXPECT_EQ(marked.first().paramsLines,
              (QStringList{u"DataAction=2"_s, u"datarowid="_s + quoted.join(u','), u"ResultDataset=0"_s}));
    // After marking, the pending flag is cleared and the window is hidden.
    EXPECT_FALSE(PollCycle::NoticePending().load());
    EXPECT_FALSE(notices.isVisible());
}

// A notice whose state did not come as read is one the user has not seen: "我知道了" marks nothing
// until it was opened.
TEST_F(ChatWindowTest, ANoticeOfUnknownStateMustBeOpenedBeforeThePageIsMarkedRead)
{
    // The second notice's state is blank, of another value, or missing with its whole column. Each
    // of these counts as unopened, so the box appears until that notice is clicked.
    const QString first = u"5F2C8A14-9D3E-4B76-A0C1-000000000001"_s;
    const QString second = u"5F2C8A14-9D3E-4B76-A0C1-000000000002"_s;
    const struct
    {
        const char *name;
        QStringList fields;
        QStringList secondRow;
    } cases[] = {
        {"state blank",
         {u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s},
         {u"2"_s, u"通知2"_s, u"内容2"_s, u""_s, second}},
        {"state of another kind",
         {u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s},
         {u"2"_s, u"通知2"_s, u"内容2"_s, u"x"_s, second}},
        {"without states",
         {u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"GID"_s},
         {u"2"_s, u"通知2"_s, u"内容2"_s, second}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        boxes.clear();
        QStringList firstRow{u"1"_s, u"通知1"_s, u"内容1"_s, u"0"_s, first};
        // Without the state column, the first row drops its state too, so it stays aligned with
        // the fields.
        if (!c.fields.contains(u"DatarowState"_s))
            firstRow.removeAt(3);
        TFrmTZHint &notices = *client->NoticeWindow();
        PollCycle::NoticePending().store(true);
        notices.SetNotices(textTable({u"CountNum"_s}, {{u"2"_s}}), textTable(c.fields, {firstRow, c.secondRow}));
        notices.show();
        const QList<TqvBand *> bands = notices.Bands();
        ASSERT_EQ(bands.size(), 2);
        EXPECT_EQ(notices.Edit1->text(), u"通知1"_s) << "the first notice opens when the window shows";
        QTest::mouseClick(notices.QvSpeedButton2, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{u"您还有未查看的通知!"_s});
        EXPECT_EQ(countOfBusiness(u"VLK_MsgHint"_s), 0);
        QTest::mouseClick(bands[1], Qt::LeftButton);
        QTest::mouseClick(notices.QvSpeedButton2, Qt::LeftButton);
        const QList<FakeRequest> marked = server.requests(FakeRoute::business(u"VLK_MsgHint"_s));
        ASSERT_EQ(marked.size(), 1);
        // Both GIDs go in one datarowid value, first then second. On failure, all the sent lines
        // are printed.
        EXPECT_TRUE(marked.first().paramsLines.contains(u"datarowid='"_s + first + u"','"_s + second + u"'"_s))
            << marked.first().paramsLines.join(u" | "_s).toStdString();
        EXPECT_FALSE(notices.isVisible());
    }
}

// The pager as the user works it, with clicks where its buttons are drawn: forwards, and back to the
// first page again by each way back.
TEST_F(ChatWindowTest, TheNoticePagerGoesBackAsWellAsForwards)
{
    // Fourteen notices make two pages; the second starts at notice 13.
    QList<QStringList> rows;
    for (int i = 1; i <= 14; ++i)
        rows << QStringList{QString::number(i), u"通知%1"_s.arg(i), u"内容"_s, u"0"_s,
                            u"5F2C8A14-9D3E-4B76-A0C1-%1"_s.arg(i, 12, 10, QChar(u'0'))};
    TFrmTZHint &notices = *client->NoticeWindow();
    notices.SetNotices(textTable({u"CountNum"_s}, {{u"14"_s}}),
                       textTable({u"DataRowID"_s, u"HintCaption"_s, u"Content"_s, u"DatarowState"_s, u"GID"_s}, rows));
    notices.show();
    // The clicks go to the window at mapped positions, so the window must be exposed before any
    // click lands.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notices));
    TqvBtnPanel &pager = *notices.pnlPager;
    // A click where the widget shows on screen reaches whatever is on top there.
    const auto clickOn = [&notices](QWidget *widget) {
        // Sent to the window handle at the widget's center, so whatever is drawn on top there gets
        // the click. A button covered by something else would not be pressed.
        QTest::mouseClick(notices.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&notices, widget->rect().center()));
    };
    // value(0) gives null when there are no bands, so an empty page yields an empty string instead
    // of a crash.
    const auto firstShown = [&notices] { return notices.Bands().value(0) ? notices.Bands()[0]->UserData2 : QString(); };
    const struct
    {
        const char *name;
        std::function<void()> back;
    } ways[] = {
        {"首页", [&] { clickOn(pager.FirstBtn); }},
        {"上一页", [&] { clickOn(pager.PriorBtn); }},
        {"the page typed",
         [&] {
             // Types the page number into the pager's edit, then presses its jump button.
             pager.NoEdit->setText(u"1"_s);
             clickOn(pager.JumpBtn);
         }},
    };
    // Each way starts on page 1, where the previous way left off, and goes forward before coming
    // back.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        clickOn(pager.NextBtn);
        ASSERT_EQ(firstShown(), u"通知13"_s);
        EXPECT_EQ(pager.PageIndex(), 2);
        way.back();
        EXPECT_EQ(firstShown(), u"通知1"_s);
        EXPECT_EQ(pager.PageIndex(), 1);
    }
    notices.hide();
}

// A single page closes at once without a question. With two pages the close asks first: No keeps
// both pages, and Yes closes both and hides the window.
TEST_F(ChatWindowTest, ClosingAllConversationsAsksOnlyForMoreThanOne)
{
    ConversationReply first;
    ConversationReply second;
    // The second reply gets a chatCorpID that differs from the first's default, and the test then
    // counts two separate pages.
    second.chatCorpID = u"22222222-2222-3333-4444-555555555555"_s;
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    serve(u"VLK_NewChat"_s, first.value());
    client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    ASSERT_EQ(pages.Pagecount(), 1);
    chat().rzpgcntrlChatfrmClose();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(pages.Pagecount(), 0);
    EXPECT_FALSE(chat().isVisible());

    // K1 is reopened with the first reply still served. The reply is switched only before K2.
    client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
    serve(u"VLK_NewChat"_s, second.value());
    client->Chat(u"K2"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X2"_s, QString());
    ASSERT_EQ(pages.Pagecount(), 2);
    boxes.queueAnswer(QMessageBox::No);
    chat().rzpgcntrlChatfrmClose();
    EXPECT_EQ(boxes.texts(), QStringList{u"您确定要关闭所有沟通窗口吗?"_s});
    EXPECT_EQ(pages.Pagecount(), 2);
    boxes.queueAnswer(QMessageBox::Yes);
    chat().rzpgcntrlChatfrmClose();
    EXPECT_EQ(pages.Pagecount(), 0);
    EXPECT_FALSE(chat().isVisible());
}

TEST_F(ChatWindowTest, AConversationOpenedByHandThatCannotBeLoadedIsSaidOnce)
{
    // The history window lists one conversation; it is opened by a double click, as the user does.
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"1"_s), [](const FakeRequest &) {
        return replyWith(
            {textTable({u"aboutCaption"_s, u"ChatGUID"_s, u"CropGUID"_s, u"Chattype"_s, u"lever"_s, u"ChatCropGUID"_s},
                       {{u"销售部群"_s, u"HIST-1"_s, u"CORP-X"_s, u"1"_s, u"1"_s, u"CC-1"_s}})});
    });
    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s).where(u"DataAction"_s, u"2"_s),
                      [](const FakeRequest &) { return replyWith({textTable({u"CountNum"_s}, {{u"0"_s}})}); });
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    ConversationReply open;
    open.chatCorpID = u"22222222-2222-3333-4444-555555555555"_s;
    const struct
    {
        const char *name;
        RemoteValue failure;
        bool pageBefore; // another conversation is open in the chat window
    } cases[] = {
        {"refused call, no other page", FakeReplies::result(false, {{u"Message"_s, RemoteValue(u"话题不存在"_s)}}),
         false},
        {"error value, another page open", RemoteValue::makeError(u"E0404"_s), true},
    };
    const QString told = u"无法打开此沟通话题，请稍后再试。"_s;
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    client->ShowFrmMsgList();
    // Deletes the history window when the test ends, even after a failed assertion.
    const auto closeHistory = qScopeGuard([] { delete TFrmVLKMsgList::Current(); });
    TFrmVLKMsgList *history = TFrmVLKMsgList::Current();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->grdChat->masterBands().size(), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler(FakeRoute::business(u"VLK_NewChat"_s),
                          [failure = c.failure, loaded = open.value()](const FakeRequest &r) {
                              return r.paramsValue(u"ChatGUID"_s) == u"HIST-1"_s ? failure : loaded;
                          });
        if (c.pageBefore) {
            client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
            ASSERT_EQ(pages.Pagecount(), 1);
        }
        server.clearRequests();
        boxes.clear();
        // A real double click on the history row, the way the user opens it.
        RealInput::doubleClick(history->grdChat->masterBands().first());
        EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_NewChat"_s)).size(), 1);
        EXPECT_EQ(boxes.texts(), QStringList{told}) << "said once, in the program's words";
        // The failed load leaves no page of its own. Only the earlier conversation, when there was
        // one, remains.
        EXPECT_EQ(pages.Pagecount(), c.pageBefore ? 1 : 0) << "no page is left without its conversation";
        EXPECT_EQ(chat().isVisible(), c.pageBefore);
        // Closes what is left before the next case. With a single page this asks nothing, as the
        // closing test shows.
        chat().rzpgcntrlChatfrmClose();
    }
}

// VLK_NewChat for K2 is held back while the user closes the window. The close is a success: no
// failure box appears. The only box is the close-all question, which appears when another page is
// also open, and Yes is queued for it.
TEST_F(ChatWindowTest, ClosingTheWindowWhileAConversationLoadsIsNoFailure)
{
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    ConversationReply first;
    ConversationReply second;
    second.chatCorpID = u"22222222-2222-3333-4444-555555555555"_s;
    const struct
    {
        const char *name;
        bool pageBefore; // another conversation is open: closing asks first
    } cases[] = {{"the only page", false}, {"with another page open", true}};
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(u"VLK_NewChat"_s, first.value());
        if (c.pageBefore) {
            client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
            ASSERT_EQ(pages.Pagecount(), 1);
        }
        serve(u"VLK_NewChat"_s, second.value());
        boxes.clear();
        boxes.queueAnswer(QMessageBox::Yes);
        server.clearRequests();
        // Requests were cleared after K1 opened, so the count below covers only K2's check and its
        // read.
        HeldReply held(server, FakeRoute::business(u"VLK_NewChat"_s));
        ASSERT_TRUE(held.run([&] { client->Chat(u"K2"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X2"_s, QString()); },
                             [&] {
                                 ASSERT_TRUE(chat().isVisible());
                                 // The tab control's window-close part, in its own coordinates. It
                                 // must exist before the click at its center.
                                 const QRect close = pages.Partrect(Trzcustomtabcontrol::Part::WindowClose);
                                 ASSERT_FALSE(close.isNull());
                                 QTest::mouseClick(&pages, Qt::LeftButton, {}, close.center());
                             }));
        // The user closed it: nothing failed, so nothing is said to have failed.
        const QStringList asked = c.pageBefore ? QStringList{u"您确定要关闭所有沟通窗口吗?"_s} : QStringList();
        EXPECT_EQ(boxes.texts(), asked);
        EXPECT_EQ(pages.Pagecount(), 0);
        EXPECT_FALSE(chat().isVisible());
        // Two requests: K2's VLK_Check and its held VLK_NewChat. Nothing is sent after the close.
        EXPECT_EQ(server.requestCount(), 2) << "the check and the conversation's read; nothing after the close";
    }
}

// Each messaging window has WA_QuitOnClose unset. Closing the last of them then does not quit the
// application.
TEST_F(ChatWindowTest, TheMessagingWindowsDoNotKeepTheProgramRunning)
{
    chat().WMChatNotify(0);
    chat().WMChatNotify(3, u"询价单||1"_s);
    chat().show();
    client->NoticeWindow()->show();
    // FNewOrder exists only after the kind-3 notification above; the null check guards each
    // pointer.
    QList<QWidget *> windows{&chat(), client->NoticeWindow(), chat().FNewMessage.data(), chat().FNewOrder.data()};
    for (QWidget *w : windows) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose)) << w->objectName().toStdString();
    }
}

TEST_F(ChatWindowTest, CtrlAltSShowsTheWindow)
{
    // Fires the named hot key's action the way a key press would.
    chat().HotKeys->trigger(u"ShowchatHotkey"_s);
    EXPECT_TRUE(chat().isVisible());
}

TEST_F(ChatWindowTest, CtrlQCapturesIntoTheActivePageOrOntoTheClipboard)
{
    // A small desktop: blue, nothing red on it.
    chat().FrmCutPic->Grabscreens = [] {
        CapturedScreen screen{QRect(0, 0, 200, 120), QRect(0, 0, 200, 120), QImage(200, 120, QImage::Format_RGB32)};
        screen.image.fill(QColor(0, 0, 255));
        return QList<CapturedScreen>{screen};
    };
    // The page control uses the window's own capture object, so replacing Grabscreens once covers
    // captures started from either side.
    ASSERT_EQ(chat().rzpgcntrlChat->Frmcutpic(), chat().FrmCutPic) << "the pages share the window's capture";
    // Each capture: a 60 x 40 selection with a red box; Ctrl+Q while it shows starts nothing.
    const auto captureWithRedBox = [this](QDialog &dialog) {
        // Modal handlers receive a QDialog; the capture shown is a TfrmCutPicRZ.
        auto &f = static_cast<TfrmCutPicRZ &>(dialog);
        EXPECT_TRUE(f.isVisible());
        // Ctrl+Q while the capture is up. shownCount below stays one per capture, so this started
        // no second capture.
        chat().HotKeys->trigger(u"CutpicHotkey"_s);
        // Selects from (20, 20) to (80, 60), giving 60 by 40. The box tool then draws a red box
        // from (30, 30) to (70, 50), inside the selection, before accepting.
        drag(&f, {20, 20}, {80, 60});
        QTest::mouseClick(f.BtnPutBox, Qt::LeftButton);
        drag(&f, {30, 30}, {70, 50});
        QTest::mouseClick(f.BtnAccept, Qt::LeftButton);
    };

    // No conversation open: the picture is left on the clipboard.
    QApplication::clipboard()->clear();
    modals.queue(captureWithRedBox);
    chat().HotKeys->trigger(u"CutpicHotkey"_s);
    EXPECT_EQ(modals.shownCount(), 1);
    const QImage onClipboard = QApplication::clipboard()->image();
    // The picture's size is the selection, 80 minus 20 by 60 minus 20.
    EXPECT_EQ(onClipboard.size(), QSize(60, 40));
    EXPECT_TRUE(hasRed(onClipboard));

    // Two conversations: the picture lands in the active one's editor only.
    ConversationReply first;
    ConversationReply second;
    second.chatCorpID = u"22222222-2222-3333-4444-555555555555"_s;
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    serve(u"VLK_NewChat"_s, first.value());
    client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
    serve(u"VLK_NewChat"_s, second.value());
    client->Chat(u"K2"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X2"_s, QString());
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    ASSERT_EQ(pages.Pagecount(), 2);
    Trztabsheet *active = pages.Activepage();
    ASSERT_NE(active, nullptr);
    // The other page is whichever of the two indexes is not the active one.
    Trztabsheet *other = pages.Getpage(0) == active ? pages.Getpage(1) : pages.Getpage(0);
    modals.queue(captureWithRedBox);
    chat().HotKeys->trigger(u"CutpicHotkey"_s);
    EXPECT_EQ(modals.shownCount(), 2);
    const QImage inEditor = editorPicture(active);
    EXPECT_EQ(inEditor.size(), QSize(60, 40));
    EXPECT_TRUE(hasRed(inEditor));
    // The inactive page's editor got no picture.
    EXPECT_TRUE(editorPicture(other).isNull());

    // A cancelled capture puts nothing into the editor.
    active->ChartPanel->FMsgEditor->clear();
    // Escape cancels the capture dialog.
    modals.queue([](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    chat().HotKeys->trigger(u"CutpicHotkey"_s);
    EXPECT_EQ(modals.shownCount(), 3);
    EXPECT_TRUE(editorPicture(active).isNull());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The box about a conversation that could not be shown names it as the user knows it: its caption
// first, else its company, else the sender.
TEST(ChatWindowNamesTest, AnUnshownConversationIsNamedByItsCaptionFirst)
{
    // ConversationName picks a name in this order. With a ChatID set, the trimmed caption comes
    // first, then the conversation's company, then the sender, each after the prefix. " XJ001 "
    // trims to XJ001, and a caption of only a space counts as blank. Without a ChatID, the
    // message's company is used without the prefix, and failing that the ChatCorpID.
    const struct
    {
        const char *name;
        QString chatId, caption, corp, messageCorp, sender;
        QString expected;
    } cases[] = {
        {"caption", u"CHAT-1"_s, u" XJ001 "_s, u"宏达"_s, u"宏达汽配"_s, u"王"_s, u"询价沟通:XJ001"_s},
        {"company", u"CHAT-1"_s, u" "_s, u"宏达"_s, u"宏达汽配"_s, u"王"_s, u"询价沟通:宏达"_s},
        {"sender", u"CHAT-1"_s, QString(), QString(), QString(), u"王"_s, u"询价沟通:王"_s},
        {"undescribed", QString(), QString(), QString(), u"宏达汽配"_s, u"王"_s, u"宏达汽配"_s},
        {"nothing", QString(), QString(), QString(), QString(), QString(), u"CH-KEY"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMsgData message;
        message.ChatCorpID = u"CH-KEY"_s;
        message.ChatData.ChatID = c.chatId;
        message.ChatData.Level = 11;
        message.ChatData.OrderCaption = c.caption;
        message.ChatData.CorpShortName = c.corp;
        message.CorpShortName = c.messageCorp;
        message.SenderName = c.sender;
        EXPECT_EQ(TFrmVLKChat::ConversationName(message), c.expected);
    }
}

} // namespace

// The send's connection was lost, and the polling thread met the outage first: its network-failure
// dialog logged in again before the send's failure came back. The send only needs the new session;
// the user is not asked a second time, and the message goes.
TEST_F(ChatWindowTest, ASendThatFailedWhileAnotherRenewedTheSessionAsksNoSecondTime)
{
    // One conversation is open. The first VLK_SendMsg is dropped, and every later one succeeds.
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    ConversationReply conversation;
    serve(u"VLK_NewChat"_s, conversation.value());
    client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    ASSERT_EQ(pages.Pagecount(), 1);
    Tchartpanel *panel = pages.Getpage(0)->ChartPanel;
    ASSERT_NE(panel, nullptr);
    const FakeRoute send = FakeRoute::business(u"VLK_SendMsg"_s);
    serve(u"VLK_SendMsg"_s, FakeReplies::result(true));
    server.queueDrop(send);
    // The session key before the outage, compared against the resend below.
    const QString firstKey = gateway->SessionKey();
    server.clearRequests();
    // Two reconnect answers are queued. A second dialog, if one appeared, is answered instead of
    // blocking, and the count below then reveals it.
    modals.queue([](QDialog &dialog) { static_cast<TFrmReconnect &>(dialog).btnLogin->click(); });
    modals.queue([](QDialog &dialog) { static_cast<TFrmReconnect &>(dialog).btnLogin->click(); });
    // Focus first, so the typed keys reach the message editor.
    panel->FMsgEditor->setFocus();
    QTest::keyClicks(panel->FMsgEditor, u"hello"_s);
    // Runs inside the send's wait: whenever the lost connection is noticed, the send sees it only
    // once this has returned.
    QTimer::singleShot(0, [&] {
        // Waits until the first send has gone out. It then marks the user as logged off and
        // reconnects, which shows the network-failure dialog. An ASSERT here only leaves the
        // lambda.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(send).size() == 1; }, 10000));
        gateway->SetUserLogin(false);
        gateway->Reconnect();
    });
    QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    // Only the dialog from Reconnect was shown. The send's own failure asked nothing more.
    EXPECT_EQ(modals.shownCount(), 1) << "one network-failure dialog for one outage";
    const QList<FakeRequest> sent = server.requests(send);
    ASSERT_EQ(sent.size(), 2);
    // The resend used the renewed session key, not the one the dropped send carried.
    EXPECT_NE(sent[1].sessionKey, firstKey);
    EXPECT_EQ(sent[1].sessionKey, gateway->SessionKey());
    EXPECT_EQ(sent[1].paramsValue(u"Content"_s), u"hello"_s);
    // The message panel has no failure line for this message.
    EXPECT_FALSE(panel->FMsgShow->toPlainText().contains(u"发送失败"_s));
    chat().rzpgcntrlChatfrmClose();
}

// The window closed while a send waits takes the page, and with it the line that says a message
// failed: the user is told in a box instead, and only when it failed.
TEST_F(ChatWindowTest, AMessageThatFailsAfterItsPageWasClosedIsNotLostWithoutAWord)
{
    // The page is closed while its send's reply is held. A refused send is reported in a box
    // quoting the message; a successful one says nothing.
    serve(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    ConversationReply conversation;
    serve(u"VLK_NewChat"_s, conversation.value());
    const struct
    {
        const char *name;
        RemoteValue reply;
        QStringList told;
    } cases[] = {
        {"refused", FakeReplies::result(false), {u"您的信息：hello\n发送失败！"_s}},
        {"sent", FakeReplies::result(true), {}},
    };
    Trzpagecontrol &pages = *chat().rzpgcntrlChat;
    const FakeRoute send = FakeRoute::business(u"VLK_SendMsg"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own page, because the previous case's close removed it.
        client->Chat(u"K1"_s, u"C"_s, u"U"_s, QString(), 11, 2, u"X1"_s, QString());
        ASSERT_EQ(pages.Pagecount(), 1);
        Tchartpanel *panel = pages.Getpage(0)->ChartPanel;
        ASSERT_NE(panel, nullptr);
        serve(u"VLK_SendMsg"_s, c.reply);
        server.clearRequests();
        boxes.clear();
        panel->FMsgEditor->setFocus();
        QTest::keyClicks(panel->FMsgEditor, u"hello"_s);
        HeldReply held(server, send);
        // The send button is clicked while the reply is held. Meanwhile the window-close part of
        // the tab control is clicked, which removes the page before the reply is read.
        ASSERT_TRUE(held.run([&] { QTest::mouseClick(panel->FSendbtn, Qt::LeftButton); },
                             [&] {
                                 const QRect close = pages.Partrect(Trzcustomtabcontrol::Part::WindowClose);
                                 QTest::mouseClick(&pages, Qt::LeftButton, {}, close.center());
                             }));
        EXPECT_EQ(pages.Pagecount(), 0);
        // Exactly one send was made: closing the page neither retried nor repeated it.
        EXPECT_EQ(server.requests(send).size(), 1);
        EXPECT_EQ(boxes.texts(), c.told);
    }
}
