// Every screen that opens a conversation with a company, clicked as the user clicks it, against the
// demo company with the messaging client the program makes: two new conversations opened one after
// the other (with the same company) each get a page of their own, and what is typed on each page
// goes to its own conversation. Opening the first one again brings its page back. (备货沟通 of the
// stock list opens its line's conversation as 开单沟通 does; the demo's stock lists hold no two
// conversations of one buyer in one state.)

#include "messaging/DemoLoginFixture.h"

#include "core/TFrmMain.h"
#include "messaging/Tchartpanel.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/ModalAnswer.h"
#include "support/ProgramLoop.h"
#include "support/TempProgramFolder.h"
#include "trading/TFrmAccessoriesEnquiryAdvancedQuery.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmEnquiryDistributionParts.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmOfferPriceHistory.h"
#include "trading/TFrmOfferPricePending.h"
#include "trading/TFrmPurchaseSP.h"

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A click on the button a grid draws in a line's cell, where it is drawn.
void ClickCellButton(DataGrid *grid, int row, QStringView column)
{
    QTableView *view = grid->view();
    const QModelIndex index = view->model()->index(row, grid->columnOf(column));
    // Scrolling first brings the cell into the viewport, and the click then goes to the centre of
    // its visual rect. The assertion stops a click on a point outside the viewport, where it would
    // hit nothing.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // An ASSERT here returns only from this helper: the failure is recorded, but the calling test
    // keeps running.
    ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << "the button is not in view";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Two lines of one company (or buyer) that belong to two conversations.
std::pair<int, int> TwoConversationsOfOneParty(const MemTable &lines, QStringView party, QStringView chat)
{
    // Tries every pair a < b in row order and returns the first one where both lines name the same
    // non-empty party and two different non-empty conversations. For example, rows 0 and 2 with
    // one CreMan and ChatGUIDs A and B give {0, 2}, even if row 1 shares the party as well.
    for (int a = 0; a < lines.recordCount(); ++a)
        for (int b = a + 1; b < lines.recordCount(); ++b) {
            const MemRow x = lines.row(a);
            const MemRow y = lines.row(b);
            if (!x.asString(party).isEmpty() && x.asString(party) == y.asString(party) && !x.asString(chat).isEmpty()
                && !y.asString(chat).isEmpty() && x.asString(chat) != y.asString(chat))
                return {a, b};
        }
    // An empty or one-row table also ends here.
    return {-1, -1};
}

// Opens the first (0) or the second (1) conversation of a case.
using Opener = std::function<void(int which)>;

// Each Opener-making method shows its screens, finds two lines of one party that have different
// conversations, and returns a click that opens the first or the second of them. An empty Opener
// means no such lines were found; the failure is recorded and the case is skipped.
class DemoConversationCallersTest : public DemoChatClientTest
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        // If the base SetUp failed fatally, the startup tables are not read.
        if (HasFatalFailure())
            return;
        readStartupTables();
    }
    void TearDown() override
    {
        // The screens are dropped before the main window is deleted and before the base TearDown
        // runs. FrmMain is cleared so that nothing points at the deleted window; deleting a null
        // QPointer does nothing.
        screens.clear();
        delete window.data();
        FrmMain = nullptr;
        DemoChatClientTest::TearDown();
    }

    // Takes ownership of the screen, gives it a fixed 1600x900 size, and waits until it is exposed
    // so that clicks reach it. The returned raw pointer stays valid until TearDown clears screens.
    template <typename Screen>
    Screen *shown(std::unique_ptr<Screen> screen)
    {
        Screen *made = screen.get();
        made->resize(1600, 900);
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made));
        // Converting to shared_ptr<QWidget> lets screens of different types share one vector.
        screens.push_back(std::shared_ptr<QWidget>(std::move(screen)));
        return made;
    }

    Opener serviceCommands()
    {
        window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Opener 0 clicks the dedicated-service ribbon command and 1 clicks the complaints one,
        // both on the same main window.
        return [this](int which) { ClickRibbonCommand(window, which == 0 ? u"企业专属客服"_s : u"投诉与建议"_s); };
    }
    Opener purchaseLines(std::unique_ptr<PurchaseListForm> screen)
    {
        PurchaseListForm *form = shown(std::move(screen));
        const auto rows = TwoConversationsOfOneParty(*form->List(), u"CreMan", u"ChatGUID");
        EXPECT_GE(rows.first, 0) << "no two conversations of one buyer";
        // The test loop skips this case when it gets an empty Opener.
        if (rows.first < 0)
            return {};
        // The lambda copies the form pointer and the row pair; any non-zero value of which picks
        // the second row.
        return [form, rows](int which) { ClickCellButton(form->Grid(), which ? rows.second : rows.first, u"Chat"); };
    }
    // The demo's pending and quoted lines each come from three buyers' enquiries; one buyer has an
    // enquiry on each page.
    Opener pendingAndQuotedLines()
    {
        TFrmOfferPrice *form = shown(std::unique_ptr<TFrmOfferPrice>(OpenOfferPrice(nullptr)));
        OfferPricePendingPage *pending = form->pending();
        OfferPriceHistoryPage *history = form->history();
        // The history page must be searched, here from six months back, before its table holds
        // quoted lines that can be paired with pending ones.
        form->RunRibbonCommand(QString::fromUtf16(TFrmOfferPrice::HistoryCommand));
        history->dtpHisStart->setDate(QDate::currentDate().addMonths(-6));
        QTest::mouseClick(history->btnSearchHistory, Qt::LeftButton);
        int pendingRow = -1, quotedRow = -1;
        // Stops at the first pending/quoted pair of one company (CorpID) whose ChatGUIDs differ;
        // the quotedRow < 0 test in both loops ends the search as soon as a pair is found.
        for (int p = 0; p < pending->kbmtblQVPart->recordCount() && quotedRow < 0; ++p)
            for (int h = 0; h < history->kbmtblQVPartHis->recordCount() && quotedRow < 0; ++h) {
                const MemRow x = pending->kbmtblQVPart->row(p);
                const MemRow y = history->kbmtblQVPartHis->row(h);
                if (x.asString(u"CorpID") == y.asString(u"CorpID")
                    && x.asString(u"ChatGUID") != y.asString(u"ChatGUID"))
                    std::tie(pendingRow, quotedRow) = std::pair(p, h);
            }
        EXPECT_GE(quotedRow, 0) << "no buyer with a pending and a quoted enquiry";
        if (quotedRow < 0)
            return {};
        // Each open first switches to the page that holds its line, so the grid it clicks is the
        // one on screen.
        return [form, pendingRow, quotedRow](int which) {
            if (which == 0) {
                form->RunRibbonCommand(QString::fromUtf16(TFrmOfferPrice::PendingCommand));
                ClickCellButton(form->pending()->grdQVPart, pendingRow, u"Chat");
            } else {
                form->RunRibbonCommand(QString::fromUtf16(TFrmOfferPrice::HistoryCommand));
                ClickCellButton(form->history()->grdQVPartHis, quotedRow, u"Chat");
            }
        };
    }
    // The demo's finished enquiries are of six buyers, one each: the second conversation with the
    // buyer is one of its pending lines on the quotation workbench.
    Opener finishedEnquiryThenPendingLine()
    {
        TFrmEnquiryDistribution *form = shown(std::make_unique<TFrmEnquiryDistribution>());
        // The queued answer handles the query dialog that ShowFinished brings up: it sets the
        // start date 30 days back and confirms.
        modals.queue([](QDialog &dialog) {
            auto &query = static_cast<TFrmAccessoriesEnquiryAdvancedQuery &>(dialog);
            query.dtpFrom->setDate(QDate::currentDate().addDays(-30));
            QTest::mouseClick(query.btnOK, Qt::LeftButton);
        });
        form->ShowFinished();
        TFrmOfferPrice *workbench = shown(std::unique_ptr<TFrmOfferPrice>(OpenOfferPrice(nullptr)));
        const MemTable &orders = *form->kbmtblOrderList;
        const MemTable &lines = *workbench->pending()->kbmtblQVPart;
        int order = -1, line = -1;
        for (int o = 0; o < orders.recordCount() && line < 0; ++o)
            for (int p = 0; p < lines.recordCount() && line < 0; ++p)
                if (orders.row(o).asString(u"CorpID") == lines.row(p).asString(u"CorpID")
                    && orders.row(o).asString(u"ChatGUID") != lines.row(p).asString(u"ChatGUID"))
                    std::tie(order, line) = std::pair(o, p);
        EXPECT_GE(line, 0) << "no buyer with a finished enquiry and a pending line";
        if (line < 0)
            return {};
        return [form, workbench, order, line](int which) {
            if (which == 0) {
                // setRecNo is 1-based, hence order + 1. Selecting the enquiry is expected to fill
                // kbmtblPart with its lines, and the Operate button of the first line opens the
                // conversation.
                form->kbmtblOrderList->setRecNo(order + 1);
                ASSERT_GT(form->kbmtblPart->recordCount(), 0);
                ClickCellButton(form->grdPart, 0, u"Operate");
            } else {
                ClickCellButton(workbench->pending()->grdQVPart, line, u"Chat");
            }
        };
    }

    // Each open conversation is a tab of this page control in the client's chat window.
    Trzpagecontrol &pages() { return *client->ChatWindow()->rzpgcntrlChat; }
    static void send(Trztabsheet *page, const QString &text)
    {
        // Types the text into the page's own editor and clicks that page's send button, so the
        // message belongs to that conversation.
        QTest::keyClicks(page->ChartPanel->FMsgEditor, text);
        QTest::mouseClick(page->ChartPanel->FSendbtn, Qt::LeftButton);
    }
    // Collects the given parameter from every recorded request of that business, in request order.
    // Each case clears the requests first, so the list covers only that case.
    QStringList paramsOf(const QString &business, const QString &key) const
    {
        QStringList values;
        for (const FakeRequest &r : server.requests(FakeRoute::business(business)))
            values << r.paramsValue(key);
        return values;
    }

    TempProgramFolder folder;
    QPointer<TFrmMain> window;
    std::vector<std::shared_ptr<QWidget>> screens;
};

TEST_F(DemoConversationCallersTest, TwoNewConversationsWithOneCompanyEachGetTheirOwnPage)
{
    // Each entry pairs a trace label with a preparation that returns the case's Opener.
    const struct
    {
        const char *caller;
        std::function<Opener()> prepare;
    } callers[] = {
        {"企业专属客服 and 投诉与建议", [this] { return serviceCommands(); }},
        {"开单沟通",
         [this] {
             auto screen = std::make_unique<TFrmPurchaseSP>();
             screen->RunRibbonCommand(u"待处理"_s);
             return purchaseLines(std::move(screen));
         }},
        {"询价沟通 of a pending line, then of a quoted line", [this] { return pendingAndQuotedLines(); }},
        {"联系客户 of a finished enquiry, then 询价沟通 of a pending line",
         [this] { return finishedEnquiryThenPendingLine(); }},
    };
    for (const auto &c : callers) {
        SCOPED_TRACE(c.caller);
        // Removing every page first lets each case count its pages from zero.
        while (pages().Pagecount() > 0)
            delete pages().Getpage(0);
        const Opener open = c.prepare();
        if (!open)
            continue;
        // Requests made while the screens were prepared are cleared, so only the opens and the
        // sends are counted.
        server.clearRequests();

        open(0);
        ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
        ASSERT_EQ(pages().Pagecount(), 1);
        Trztabsheet *first = pages().Activepage();
        send(first, u"one"_s);
        open(1);
        ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
        Trztabsheet *second = pages().Activepage();
        // A reused page is recorded as a failure without stopping the test, so the remaining
        // callers still run.
        if (pages().Pagecount() != 2 || second == first) {
            ADD_FAILURE() << "the second conversation was shown on the first one's page";
            continue;
        }
        send(second, u"two"_s);

        const QStringList asked = paramsOf(u"VLK_NewChat"_s, u"ChatGUID"_s);
        // Two NewChat requests with different ChatGUIDs show that the second open made a
        // conversation of its own.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_NE(asked[0], asked[1]);
        EXPECT_NE(first->Fcropinfoa.ChatCorpID, second->Fcropinfoa.ChatCorpID);
        EXPECT_EQ(paramsOf(u"VLK_SendMsg"_s, u"Content"_s), (QStringList{u"one"_s, u"two"_s}));
        // Each message went out with the ChatCorpID of its own page, in send order.
        EXPECT_EQ(paramsOf(u"VLK_SendMsg"_s, u"ChatCropGUID"_s),
                  (QStringList{first->Fcropinfoa.ChatCorpID, second->Fcropinfoa.ChatCorpID}));

        // The first conversation again: its page comes back, nothing new is made.
        open(0);
        EXPECT_EQ(pages().Pagecount(), 2);
        EXPECT_EQ(pages().Activepage(), first);
        EXPECT_EQ(paramsOf(u"VLK_NewChat"_s, u"ChatGUID"_s).size(), 2);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
}

} // namespace
