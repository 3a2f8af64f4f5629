// The home page (greeting, figures, deal-rate pie, vehicle-type cards, tiles) and the news dialog.

#include "MainWindowFixture.h"

#include "core/TFrmMenu.h"
#include "core/TFrmNewsDlg.h"
#include "core/VehicleTypeCards.h"
#include "platform/ui/ServerText.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QApplication>
#include <QChart>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace MainWindowTesting;

namespace {

// ComputeDealRate(totalPri, totalPart) gives the chart title and the two pie slices. For 5 and 2,
// 2/5 is 40.00% and the slices are the raw counts 2 and 3, as with 3001/3000 giving 99.97% and
// 3000 and 1. Once the shown rate reaches 100.00%, the slices become 100 and 0: this covers 3/3,
// 2/5 (whose title still says 250.00%) and 100000/99999, which rounds up. A zero, empty,
// unreadable or negative count, including the text "0.0", gives "0%" and the empty pie of 0 and
// 100.
TEST(HomePageRules, DealRate)
{
    const struct
    {
        QString totalPri;
        QString totalPart;
        QString title;
        double done;
        double notDone;
    } cases[] = {
        {u"0"_s, u"0"_s, u"成交率 0%"_s, 0, 100},
        {u"3"_s, u"3"_s, u"成交率 100.00%"_s, 100, 0},
        {u"5"_s, u"2"_s, u"成交率 40.00%"_s, 2, 3},
        {u"2"_s, u"5"_s, u"成交率 250.00%"_s, 100, 0},
        {u"3001"_s, u"3000"_s, u"成交率 99.97%"_s, 3000, 1},
        {u"100000"_s, u"99999"_s, u"成交率 100.00%"_s, 100, 0}, // 99.999 shows as 100.00
        {u"5"_s, u"0"_s, u"成交率 0%"_s, 0, 100},
        // Nothing to divide by, or nothing that reads as a count: no rate.
        {u"0.0"_s, u"2"_s, u"成交率 0%"_s, 0, 100},
        {u"5"_s, u"0.0"_s, u"成交率 0%"_s, 0, 100},
        {QString(), u"2"_s, u"成交率 0%"_s, 0, 100},
        {u"abc"_s, u"2"_s, u"成交率 0%"_s, 0, 100},
        {u"-4"_s, u"2"_s, u"成交率 0%"_s, 0, 100},
    };
    for (const auto &c : cases) {
        const TFrmMenu::DealRate rate = TFrmMenu::ComputeDealRate(c.totalPri, c.totalPart);
        // Failure messages name the input pair, e.g. "5/2", since all cases run in one test.
        const std::string what = QString(c.totalPri + u'/' + c.totalPart).toStdString();
        EXPECT_EQ(rate.title, c.title) << what;
        EXPECT_DOUBLE_EQ(rate.done, c.done) << what;
        EXPECT_DOUBLE_EQ(rate.notDone, c.notDone) << what;
    }
}

// Pairs of grid width and the expected card width. They pin the edges: 339 still gives 299 but 340
// drops to 150, and 539 gives 249 while 541 and 1000 both stay at 250.
TEST(HomePageRules, CardWidth)
{
    const std::pair<int, int> cases[] = {{300, 260}, {1000, 250}, {340, 150}, {339, 299}, {541, 250}, {539, 249}};
    for (const auto &[grid, card] : cases)
        EXPECT_EQ(VehicleTypeCards::CardWidth(grid), card) << grid;
}

// Trimmed "1" and "2" map to their own texts, so " 2 " counts as "2". Anything else, including
// empty, "0" or a letter, falls to the third text.
TEST(HomePageRules, CertificateText)
{
    const std::pair<QString, QString> cases[] = {{u"1"_s, u"审核通过"_s},
                                                 {u" 2 "_s, u"未通过"_s},
                                                 {QString(), u"未审核"_s},
                                                 {u"x"_s, u"未审核"_s},
                                                 {u"0"_s, u"未审核"_s}};
    for (const auto &[flag, text] : cases)
        EXPECT_EQ(VehicleTypeCards::CertificateText(flag), text) << flag.toStdString();
}

// The QUELP/quelp pair is greeted with the administrator text instead of its stored name, while
// quelp2 keeps its display name. Each greeting wraps the name in square brackets.
TEST(HomePageRules, Greeting)
{
    EXPECT_EQ(TFrmMenu::GreetingText(TFrmMenu::GreetingName(u"QUELP"_s, u"quelp"_s)), u"欢迎[管理员]用户登录"_s);
    EXPECT_EQ(TFrmMenu::GreetingText(TFrmMenu::GreetingName(u"zhangwei"_s, u"张伟"_s)), u"欢迎[张伟]用户登录"_s);
    EXPECT_EQ(TFrmMenu::GreetingText(TFrmMenu::GreetingName(u"quelp2"_s, u"小王"_s)), u"欢迎[小王]用户登录"_s);
}

// openHomePage calls the delayed-startup timer slot directly, so the home page exists without
// waiting for the timer. The result may still be null, and every test asserts on it first.
class HomePage : public MainWindowTest
{
protected:
    TFrmMenu *openHomePage()
    {
        openWindow();
        window->tmrDelayStartupTimer();
        return window->homePage();
    }
};

// The figures come from the values the fixture serves, and TotalPri 5 with TotalPart 2 gives the
// 40.00% title.
TEST_F(HomePage, ShowsTheGreetingFiguresAndCards)
{
    user.user = u"liqiang"_s;
    user.userName = u"李强"_s;
    server.addUser(user);
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->windowTitle(), u"主界面"_s);
    EXPECT_EQ(home->lbTitle1->text(), u"欢迎[李强]用户登录"_s);
    EXPECT_EQ(home->lbTitle3->text(), u"恒通汽配"_s);
    EXPECT_EQ(home->lbTitle1->toolTip(), u"恒通汽配"_s);
    EXPECT_EQ(home->imgCompany->toolTip(), u"恒通汽配"_s);

    EXPECT_EQ(home->lbTotalMoney->text(), u"12345.50"_s);
    EXPECT_EQ(home->lbBalance->text(), u"678.90"_s);
    EXPECT_EQ(home->lbInputCar->text(), u"12"_s);
    EXPECT_EQ(home->lbDVSH->text(), u"56"_s);
    EXPECT_EQ(home->lbCar3->text(), u"43210"_s);
    // Each unit directly right of its number.
    const QLabel *unit = home->findChild<QLabel *>(u"lbInputCarUnit"_s);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), u"款"_s);
    // The unit label's left edge, in home-page coordinates, must equal the number label's right
    // edge.
    EXPECT_EQ(unit->mapTo(home, QPoint(0, 0)).x(),
              home->lbInputCar->mapTo(home, QPoint(home->lbInputCar->width(), 0)).x());
    EXPECT_EQ(home->findChild<QLabel *>(u"lbCar1Unit"_s)->text(), u" 个 国家车型数据"_s);
    EXPECT_EQ(home->findChild<QLabel *>(u"lbTotalPartUnit"_s)->text(), u"项"_s);
    EXPECT_EQ(home->imgCertificate->toolTip(), u"认证有效期：2025.07.01-2026.06.30"_s);
    EXPECT_EQ(home->lbServicePhone->text(), u"客服中心电话：400-830-6688"_s);

    // TotalPri 5, TotalPart 2.
    EXPECT_EQ(home->chtDealRate->title(), u"成交率 40.00%"_s);
    EXPECT_EQ(home->chtDealRate->titleBrush().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_DOUBLE_EQ(home->doneSlice(), 2);
    EXPECT_DOUBLE_EQ(home->notDoneSlice(), 3);

    EXPECT_EQ(home->lbCarTypeCount->text(), u"共计：2款车型"_s);
    EXPECT_EQ(home->grdCarType->titleLabel()->text(), u"  供应商已认证车型"_s);
    ASSERT_EQ(home->grdCarType->cardCount(), 2);
    EXPECT_EQ(home->grdCarType->cardText(0, u"品牌"_s), u"大众"_s);
    EXPECT_EQ(home->grdCarType->cardText(0, u"车型"_s), u"车型1"_s);
    EXPECT_EQ(home->grdCarType->cardText(0, u"认证"_s), u"审核通过"_s);
    EXPECT_EQ(home->grdCarType->cardText(1, u"认证"_s), u"未通过"_s);
    EXPECT_EQ(home->grdCarType->cardText(0, u"时间"_s), u"2025-01-01"_s);
    EXPECT_EQ(home->grdCarType->cardText(0, u"至"_s), u"2026-12-31"_s);
    // Laying out for 1000 and for 300 must give the same widths that the CardWidth table expects
    // for those grid widths.
    home->grdCarType->layoutCards(1000);
    EXPECT_EQ(home->grdCarType->cardWidth(), 250);
    home->grdCarType->layoutCards(300);
    EXPECT_EQ(home->grdCarType->cardWidth(), 260);
}

// A display name with markup and a company name of 1024 * 1024 characters both come from the
// server. The labels use PlainText, so the markup appears literally inside the greeting. The
// company name is cut to ServerText::LabelChars characters plus an ellipsis, and the company
// image's tooltip uses that same shortened text.
TEST_F(HomePage, NamesFromTheServerShowAsShortPlainText)
{
    user.user = u"liqiang"_s;
    user.userName = u"<b>李强</b><img src=\"http://evil/x.png\">"_s;
    user.corpShortName = QString(1024 * 1024, u'恒');
    server.addUser(user);
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->lbTitle1->textFormat(), Qt::PlainText);
    EXPECT_EQ(home->lbTitle1->text(), u"欢迎[<b>李强</b><img src=\"http://evil/x.png\">]用户登录"_s);
    EXPECT_EQ(home->lbTitle3->textFormat(), Qt::PlainText);
    EXPECT_EQ(home->lbTitle3->text(), QString(ServerText::LabelChars, u'恒') + u'…');
    EXPECT_EQ(home->imgCompany->toolTip(), home->lbTitle3->text());
}

TEST_F(HomePage, NothingIsCutInASmallWindowAndALargeOneIsFilled)
{
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    // processEvents lets each resize take effect before the sizes are measured.
    for (const QSize size : {QSize(1024, 700), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        QWidget *page = home->pnlHome;
        const QWidget *viewport = home->scrHome->viewport();
        // The page is never squeezed below what it needs: what does not fit scrolls.
        EXPECT_GE(page->width(), page->minimumSizeHint().width());
        EXPECT_GE(page->height(), page->minimumSizeHint().height());
        for (const QWidget *part :
             {static_cast<QWidget *>(home->lbTitle2), static_cast<QWidget *>(home->lbServicePhone),
              static_cast<QWidget *>(home->grdCarType)}) {
            // Each part's rectangle is mapped into page coordinates and must lie wholly inside the
            // page.
            const QRect onPage(part->mapTo(page, QPoint(0, 0)), part->size());
            EXPECT_TRUE(page->rect().contains(onPage)) << part->objectName().toStdString();
        }
        // Only at 1920 wide must the page match the viewport exactly, so no scroll bar appears.
        if (size.width() >= 1920) {
            // A large window: the page fills it and nothing scrolls.
            EXPECT_EQ(page->width(), viewport->width());
            EXPECT_EQ(page->height(), viewport->height());
        }
    }
}

// The fixture's administrator() user gets the administrator greeting.
TEST_F(HomePage, TheAdministratorIsGreetedAsAdministrator)
{
    user = administrator();
    server.addUser(user);
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->lbTitle1->text(), u"欢迎[管理员]用户登录"_s);
}

// The raw text "0.0" is still shown in lbTotalPri, while the pie falls back to the empty case from
// the DealRate table.
TEST_F(HomePage, AZeroOrUnreadableCountGivesTheEmptyPie)
{
    serveValues(u"0.0"_s, u"2"_s);
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->lbTotalPri->text(), u"0.0"_s);
    EXPECT_EQ(home->chtDealRate->title(), u"成交率 0%"_s);
    EXPECT_DOUBLE_EQ(home->doneSlice(), 0);
    EXPECT_DOUBLE_EQ(home->notDoneSlice(), 100);
}

// The pending and quoted tiles share one workbench form: it is made once and run twice with
// different arguments, and openForms counts one. The car-browser image makes, prepares and frees
// its form around one modal showing. The service image sends GetSievID and then Chat, with the
// current user's GUID filled in.
TEST_F(HomePage, TilesOpenTheDailyScreens)
{
    TFrmMenu *home = openHomePage();
    ASSERT_NE(home, nullptr);
    const QString workbench = QString::fromUtf16(FormNames::OfferPrice);
    home->btnPending->click();
    home->btnQuoted->click();
    EXPECT_EQ(window->openForms(workbench).size(), 1);
    home->btnPurchase->click();
    home->btnStock->click();
    EXPECT_EQ(actions(),
              (QStringList{u"made:TFrmOfferPrice"_s, u"run:TFrmOfferPrice:待报价配件"_s,
                           u"run:TFrmOfferPrice:已报价配件"_s, u"made:TFrmPurchaseSP"_s, u"run:TFrmPurchaseSP:待处理"_s,
                           u"made:TFrmSpStock"_s, u"run:TFrmSpStock:待备货"_s}))
        << log.join(u' ').toStdString();

    // The log is cleared here so the next check sees only the car browser's actions.
    log.clear();
    home->imgCarBrowser->click();
    EXPECT_EQ(actions(), (QStringList{u"made:TFrmCarTypeViewOrigin"_s, u"prepare:TFrmCarTypeViewOrigin:3:"_s,
                                      u"freed:TFrmCarTypeViewOrigin"_s}))
        << log.join(u' ').toStdString();
    EXPECT_EQ(modals.shownCount(), 1);

    facade.calls.clear();
    home->imgService->click();
    EXPECT_EQ(facade.calls,
              (QStringList{u"GetSievID|1"_s,
                           u"Chat|%1|F92E806A-EE5D-40ED-AABA-343031C95E28|683CCAE4-37E5-49A4-8799-B87825A349DD||10|2|"
                           "F92E806A-EE5D-40ED-AABA-343031C95E28|"_s.arg(user.userGUID)}))
        << facade.calls.join(u' ').toStdString();
}

// Two news records: the first starts at midnight and the second at 20:30. This difference decides
// whether the header shows a time.
class NewsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        news.defineFields({MemField{u"Title"_s, FieldType::Text, 50}, MemField{u"StartDate"_s, FieldType::DateTime, 0},
                           MemField{u"Content"_s, FieldType::Text, 0}});
        news.appendRecord({u"平台公告"_s, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), u"第一段。\n第二段。"_s});
        news.appendRecord({u"系统升级通知"_s, QDateTime(QDate(2026, 3, 5), QTime(20, 30)), u"今晚升级。"_s});
    }
    MemTable news;
};

// setRecNo is 1-based, so record 2 selects list row 1. The header is the title, two spaces and the
// start in full-width parentheses; a midnight start shows the date only. CardClicked(0) moves the
// table to record 1, and every content paragraph gets a proportional line height of 150.
TEST_F(NewsDialog, ShowsTheCurrentRowAndMovesWithTheCards)
{
    news.setRecNo(2);
    TFrmNewsDlg dialog(&news);
    EXPECT_EQ(dialog.windowTitle(), u"公告"_s);
    EXPECT_EQ(dialog.lstNews->count(), 2);
    EXPECT_EQ(dialog.lstNews->currentRow(), 1);
    EXPECT_EQ(dialog.lblHeader->text(), u"系统升级通知  （2026-03-05 20:30:00）"_s);
    EXPECT_EQ(dialog.redtContent->toPlainText(), u"今晚升级。"_s);

    dialog.CardClicked(0);
    EXPECT_EQ(news.recNo(), 1);
    EXPECT_EQ(dialog.lblHeader->text(), u"平台公告  （2026-03-02）"_s);
    EXPECT_EQ(dialog.redtContent->toPlainText(), u"第一段。\n第二段。"_s);
    // Every paragraph one and a half lines apart.
    for (QTextBlock block = dialog.redtContent->document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 150);
    }

    dialog.show();
    dialog.btnClose->click();
    EXPECT_FALSE(dialog.isVisible());
}

// setRecNo(3) selects the appended markup record. Its title and content are both shown literally.
// CardClicked(3) selects the megabyte title, which is cut to LabelChars plus an ellipsis in the
// header, the card and its tooltip. The card's date stays on the line after the cut title.
TEST_F(NewsDialog, TitlesWithMarkupOrOfAMegabyteShowAsShortPlainText)
{
    const QString markup = u"<b>通知</b><img src=\"http://evil/x.png\">"_s;
    news.appendRecord({markup, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), u"<i>正文</i>"_s});
    news.appendRecord({QString(1024 * 1024, u'长'), QDateTime(QDate(2026, 3, 7), QTime(0, 0)), QString()});
    news.setRecNo(3);
    TFrmNewsDlg dialog(&news);
    EXPECT_EQ(dialog.lblHeader->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.lblHeader->text(), markup + u"  （2026-03-06）"_s);
    EXPECT_EQ(dialog.redtContent->toPlainText(), u"<i>正文</i>"_s);

    dialog.CardClicked(3);
    EXPECT_EQ(dialog.lblHeader->text(), QString(ServerText::LabelChars, u'长') + u'…');
    EXPECT_EQ(dialog.lstNews->item(3)->toolTip(), QString(ServerText::LabelChars, u'长') + u'…');
    EXPECT_TRUE(dialog.lstNews->item(3)->text().endsWith(u"…\n2026-03-07"_s));
}

// The short title fits CardTextWidth and stays whole. The long one is cut to a prefix plus an
// ellipsis whose width is within room, and its tooltip keeps the full title.
TEST_F(NewsDialog, ATitleIsCutWithAnEllipsisOnlyWhenItDoesNotFit)
{
    const QString shortTitle = u"平台公告"_s;
    const QString longTitle = u"关于春节期间平台服务时间、客服值班安排及询价报价注意事项的重要通知"_s;
    news.appendRecord({longTitle, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), u"内容"_s});
    TFrmNewsDlg dialog(&news);
    const int room = dialog.CardTextWidth();
    const QFontMetrics metrics = dialog.lstNews->fontMetrics();
    ASSERT_GT(room, metrics.horizontalAdvance(shortTitle));
    ASSERT_GT(metrics.horizontalAdvance(longTitle), room);

    const QString first = dialog.lstNews->item(0)->text().section(u'\n', 0, 0);
    const QString third = dialog.lstNews->item(2)->text().section(u'\n', 0, 0);
    EXPECT_EQ(first, shortTitle);
    EXPECT_EQ(dialog.lstNews->item(0)->text().section(u'\n', 1), u"2026-03-02"_s);
    EXPECT_TRUE(third.endsWith(u'…')) << third.toStdString();
    EXPECT_TRUE(longTitle.startsWith(third.chopped(1)));
    EXPECT_LE(metrics.horizontalAdvance(third), room);
    EXPECT_EQ(dialog.lstNews->item(2)->toolTip(), longTitle);

    // The edge: a title exactly as wide as the room is whole; one more character is cut.
    QString fitting;
    // Builds the longest prefix of longTitle whose width is at most room, stopping at the first
    // character that would overflow.
    for (const QChar ch : longTitle) {
        if (metrics.horizontalAdvance(fitting + ch) > room)
            break;
        fitting += ch;
    }
    // A prefix of exactly the fitting width comes back unchanged, while two more characters force
    // the ellipsis. A line break inside a title becomes a space, so the date line stays second.
    EXPECT_EQ(TFrmNewsDlg::CardTitle(fitting, metrics, room), fitting);
    EXPECT_TRUE(TFrmNewsDlg::CardTitle(fitting + u"通知"_s, metrics, room).endsWith(u'…'));
    // A title's own line break never pushes the date off the card.
    EXPECT_EQ(TFrmNewsDlg::CardTitle(u"上线\n通知"_s, metrics, room), u"上线 通知"_s);

    // Shown, the list really has the room that the titles were fitted to.
    dialog.show();
    const QListWidgetItem *item = dialog.lstNews->item(2);
    // Once shown, the item's visual width, less 2 * (1 + 6) pixels, must still be at least room.
    EXPECT_GE(dialog.lstNews->visualItemRect(item).width() - 2 * (1 + 6), room);
}

// A table with no fields or records gives no cards and an empty header, and CardClicked(0) leaves
// the content empty.
TEST_F(NewsDialog, AnEmptyTableShowsNothing)
{
    MemTable empty;
    TFrmNewsDlg dialog(&empty);
    EXPECT_EQ(dialog.lstNews->count(), 0);
    EXPECT_EQ(dialog.lblHeader->text(), QString());
    dialog.CardClicked(0);
    EXPECT_EQ(dialog.redtContent->toPlainText(), QString());
}

} // namespace
