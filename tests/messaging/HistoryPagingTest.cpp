// Paging of a message history: the pages of a count, the rows each page asks for, and the pager
// bar that changes its page only when the page was read.

#include "messaging/HistoryPaging.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

struct Asked
{
    int top;
    int max;
    bool operator==(const Asked &o) const { return top == o.top && max == o.max; }
};

void PrintTo(const Asked &a, std::ostream *os)
{
    *os << "(TopNum " << a.top << ", MaxNum " << a.max << ")";
}

} // namespace

// A message of the history reaches its view cut like a received one: a text of a megabyte would
// hold the window while it is laid out.
TEST(HistoryPagingTest, AMessageOfAMegabyteIsShownCutWithItsMark)
{
    const QString huge(1048576, u'x');
    RemoteDataSetBuilder rows({{u"sendmanGUID"_s, FieldType::Text, 36},
                               {u"showname"_s, FieldType::Text, 36},
                               {u"Content"_s, FieldType::Text, 100},
                               {u"ShortName"_s, FieldType::Text, 36}});
    ASSERT_TRUE(rows.appendRow({u"U-A"_s, u"王经理"_s, huge, u"甲公司"_s}));
    ASSERT_TRUE(rows.appendRow({u"U-A"_s, u"王经理"_s, u"短消息"_s, u"甲公司"_s}));
    const QList<TMsgData> messages = HistoryPaging::Messages(rows.finish(), u"ShortName"_s);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].Content,
              huge.left(Messaging::MaxReceivedChars) + u'…' + QString::fromUtf16(Messaging::ReceivedCutMark));
    EXPECT_EQ(messages[1].Content, u"短消息"_s);
}

TEST(HistoryPagingTest, PagesAndRowsOfACount)
{
    struct Case
    {
        const char *name;
        int count;
        int pages;
        QList<Asked> lastToFirst; // the windows of the pages, from the last page back
    };
    const Case cases[] = {
        {"nothing", 0, 0, {}},
        {"negative", -3, 0, {}},
        {"part of one page", 30, 1, {{30, 30}}},
        {"one full page", 50, 1, {{50, 50}}},
        {"one more than a page", 51, 2, {{1, 51}, {50, 50}}},
        {"two full pages", 100, 2, {{50, 100}, {50, 50}}},
        {"two pages and a part", 120, 3, {{20, 120}, {50, 100}, {50, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryPaging::Pages pages = HistoryPaging::FromCount(c.count);
        EXPECT_EQ(pages.total, c.pages);
        QList<Asked> windows;
        for (int p = pages.total; p >= 1; --p) {
            const HistoryPaging::Window w = HistoryPaging::PageWindow(p, pages);
            windows.append({w.TopNum, w.MaxNum});
        }
        EXPECT_EQ(windows, c.lastToFirst);
    }
}

class PagerTest : public ::testing::Test
{
protected:
    PagerTest()
        : pager({u"上一页"_s, u"下一页"_s, u"已经是首页了"_s, u"已经是尾页了"_s})
    {
        pager.Onloadpage = [this](int top, int max) {
            asked.append({top, max});
            return answer;
        };
    }
    THistoryPager pager;
    QList<Asked> asked;
    bool answer = true;
    ScriptedMessageBoxes boxes;
};

TEST_F(PagerTest, ACountLoadsTheLastPageAndTheButtonsStepThroughThePages)
{
    pager.SetCount(120);
    EXPECT_EQ(asked, (QList<Asked>{{20, 120}}));
    EXPECT_EQ(pager.lblPageCount->text(), u"共3页"_s);
    EXPECT_FALSE(pager.isHidden());
    EXPECT_EQ(pager.cbbPage->count(), 3);

    pager.btnNext->click(); // already on the last page
    EXPECT_EQ(boxes.texts(), QStringList{u"已经是尾页了"_s});
    pager.btnPrior->click();
    pager.btnFirst->click();
    pager.btnFirst->click(); // already on the first page
    EXPECT_EQ(asked, (QList<Asked>{{20, 120}, {50, 100}, {50, 50}}));
    EXPECT_EQ(boxes.texts(), (QStringList{u"已经是尾页了"_s, u"已经是首页了"_s}));
    EXPECT_EQ(pager.Nowpage(), 1);

    // Selecting the page shown asks nothing; a new count reloads the last page.
    pager.cbbPage->setCurrentIndex(0);
    EXPECT_EQ(asked.size(), 3);
    pager.btnLast->click();
    pager.SetCount(120);
    EXPECT_EQ(asked.mid(3), (QList<Asked>{{20, 120}, {20, 120}}));
}

TEST_F(PagerTest, AFailedPageKeepsThePageShownAndCanBeAskedAgain)
{
    pager.SetCount(120);
    answer = false;
    pager.btnPrior->click();
    EXPECT_EQ(pager.Nowpage(), 3);
    EXPECT_EQ(pager.cbbPage->currentIndex(), 2); // the box shows the page still shown
    answer = true;
    pager.btnPrior->click(); // the same page again
    EXPECT_EQ(asked, (QList<Asked>{{20, 120}, {50, 100}, {50, 100}}));
    EXPECT_EQ(pager.Nowpage(), 2);
}

TEST_F(PagerTest, ACountOfNothingEmptiesTheBoxAndHidesTheBar)
{
    pager.SetCount(120);
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        pager.SetCount(count);
        EXPECT_EQ(pager.cbbPage->count(), 0);
        EXPECT_TRUE(pager.isHidden());
        EXPECT_EQ(pager.lblPageCount->text(), u"共0页"_s);
        pager.btnFirst->click(); // no page selected: nothing
        pager.btnLast->click();
    }
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // One page: loaded, bar hidden.
    pager.SetCount(30);
    EXPECT_EQ(asked.last(), (Asked{30, 30}));
    EXPECT_TRUE(pager.isHidden());
    EXPECT_EQ(pager.lblPageCount->text(), u"共1页"_s);
}
