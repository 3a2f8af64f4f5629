// The main window's delayed start, start-up notice, news ticker, home-page tab, ribbon merge and
// closing.

#include "MainWindowFixture.h"

#include "core/TFrmInformation.h"
#include "core/TFrmMenu.h"
#include "core/TFrmNewsDlg.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace MainWindowTesting;

namespace {

// The date the fake server reports with the news. The notice rules and the first stored entry date
// are derived from it, and one test passes an invalid QDateTime in its place to show that no
// notice pops up without it.
const QDateTime ServerDate(QDate(2026, 3, 10), QTime(9, 0));

// Builds one news row: it starts at midnight on the given day of the month, its content is the
// title plus a fixed suffix, it was created at 10:00 that day, and its show window covers the
// whole month. The flags go into autoShowW and decide whether the row can pop up as the start-up
// notice.
NewsRow news(const QString &title, int day, const QString &flags = u"11"_s)
{
    return NewsRow{title,
                   QDateTime(QDate(2026, 3, day), QTime(0, 0)),
                   title + u"的内容。"_s,
                   flags,
                   QDateTime(QDate(2026, 3, day), QTime(10, 0)),
                   QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                   QDateTime(QDate(2026, 3, 31), QTime(0, 0))};
}

// Adds helpers for status panel 1, which the main window uses as the news ticker.
class MainWindowStartup : public MainWindowTest
{
protected:
    QString ticker() const { return window->statusPanels->panelText(1); }
    // A real mouse click on the panel, unlike calling NewsPanelClick directly; one test does both
    // to check that each path does nothing without news.
    void clickTicker() { QTest::mouseClick(window->statusPanels->panel(1), Qt::LeftButton); }
};

TEST_F(MainWindowStartup, TheDelayedStartOpensTheHomePageThenTheNoticeThenStartsTheTicker)
{
    // Of the three rows, the one on the 5th is the first whose flags select it as the notice. The
    // row on the 2nd, with flags "11", is passed over.
    serveNews({news(u"平台公告"_s, 2), news(u"系统升级通知"_s, 5, u"01"_s), news(u"春季促销"_s, 8, u"01"_s)},
              ServerDate);
    {
        // The timers as the program runs them.
        ASSERT_NO_FATAL_FAILURE(logIn());
        // The tables must be loaded before any TFrmMain is built, because the constructor reads
        // the news and picks the notice.
        loadReferenceTables();
        // This window is never shown, so its timers stay as the constructor set them: a 200 ms
        // single-shot delayed start, and a 5 s ticker that is not yet running.
        TFrmMain plain;
        EXPECT_EQ(plain.tmrDelayStartup->interval(), 200);
        EXPECT_TRUE(plain.tmrDelayStartup->isSingleShot());
        EXPECT_EQ(plain.tmrNotice->interval(), 5000);
        EXPECT_FALSE(plain.tmrNotice->isActive());
    }
    openWindow();
    // FHldCaption and FHldContent are filled during construction, before any timer has fired.
    EXPECT_EQ(window->FHldCaption, u"系统升级通知"_s); // the first row that matches
    EXPECT_EQ(window->FHldContent, u"系统升级通知的内容。"_s);

    // Showing the window is its first activation; every activation starts the timer until it ran.
    EXPECT_TRUE(window->tmrDelayStartup->isActive());
    // The test stops the timer and then activates the window by hand. This shows that each
    // activation re-arms the delayed start, not only the first show.
    window->tmrDelayStartup->stop();
    window->FormActivate();
    EXPECT_TRUE(window->tmrDelayStartup->isActive());
    bool homeBeforeNotice = false;
    bool tickerBeforeNotice = true;
    QString caption;
    QString text;
    // Records the state at the moment the notice dialog is shown. The home page must already
    // exist, and the ticker must not be running yet.
    modals.queue([&](QDialog &dialog) {
        auto *notice = qobject_cast<TFrmInformation *>(&dialog);
        ASSERT_NE(notice, nullptr);
        caption = notice->windowTitle();
        text = notice->redtMsg->toPlainText();
        homeBeforeNotice = window->homePage() != nullptr;
        tickerBeforeNotice = window->tmrNotice->isActive();
        dialog.accept();
    });
    // Calling the slot directly runs the delayed start synchronously. The queued handler answers
    // the modal notice inside this call.
    window->tmrDelayStartupTimer();
    EXPECT_EQ(caption, u"系统升级通知"_s);
    EXPECT_EQ(text, u"系统升级通知的内容。"_s);
    EXPECT_TRUE(homeBeforeNotice);
    EXPECT_FALSE(tickerBeforeNotice);
    EXPECT_TRUE(window->tmrNotice->isActive());
    EXPECT_FALSE(window->tmrDelayStartup->isActive());
    // DelayStartupTag set to 1 marks the delayed start as done. That is why the activation and
    // timer call below neither re-arm the timer nor show a second notice.
    EXPECT_EQ(window->DelayStartupTag(), 1);
    EXPECT_EQ(TabbedWorkArea::formOf(window->workArea->activeSubWindow()), window->homePage());

    // Once only.
    window->FormActivate();
    EXPECT_FALSE(window->tmrDelayStartup->isActive());
    window->tmrDelayStartupTimer();
    // One modal and one sub-window (the home page) in total prove that the second timer call
    // opened nothing.
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(window->workArea->subWindowList().size(), 1);
}

// Each case stores a different last-entry date and builds a fresh window. The constructor decides,
// and an empty FHldCaption means no notice.
TEST_F(MainWindowStartup, NoticeRulesDecideOnTheEntryDates)
{
    // "10" pops up once a day, and again on the same day for a notice created since the last entry.
    const struct
    {
        // The stored date of the previous entry that the rule compares against.
        QDateTime lastEnter;
        bool shown;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 9), QTime(20, 0)), true},
        {QDateTime(QDate(2026, 3, 10), QTime(8, 0)), false}, // created at 10:00 on the 5th: seen today
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), true},
    };
    // A single row with flags "10", created at 10:00 on the 5th.
    serveNews({news(u"每日提示"_s, 5, u"10"_s)}, ServerDate);
    ASSERT_NO_FATAL_FAILURE(logIn());
    loadReferenceTables();
    // The first entry stores the server date and answers the day before.
    EXPECT_EQ(database->LastEnterDate, ServerDate.addDays(-1));
    for (const auto &c : cases) {
        // Overwriting the stored date lets each case reuse the one log-in.
        database->LastEnterDate = c.lastEnter;
        // A new window is built per case because the notice is chosen only at construction.
        TFrmMain probe;
        EXPECT_EQ(probe.FHldCaption.isEmpty(), !c.shown) << c.lastEnter.toString().toStdString();
    }
}

TEST_F(MainWindowStartup, ANoticeWithoutServerDateNeverPopsUp)
{
    // An invalid server date, while the row itself would qualify as a notice.
    serveNews({news(u"系统升级通知"_s, 5, u"01"_s)}, QDateTime());
    openWindow();
    EXPECT_FALSE(database->ServerDate.isValid());
    EXPECT_TRUE(window->FHldCaption.isEmpty());
    // Without a notice, the delayed start still opens the home page and starts the ticker.
    window->tmrDelayStartupTimer();
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_NE(window->homePage(), nullptr);
    EXPECT_TRUE(window->tmrNotice->isActive());
}

TEST_F(MainWindowStartup, TheTickerCyclesThroughTheNewsAndOpensTheOneShownLast)
{
    serveNews({news(u"平台公告"_s, 2), news(u"系统升级通知"_s, 5), news(u"春季促销"_s, 8)}, ServerDate);
    openWindow();
    EXPECT_TRUE(window->statusPanels->isPanelLink(1));
    QStringList shown;
    // Four ticks over three rows show the cycle wrapping back to the first row. Each text is " >>
    // ", the start date as yyyy-MM-dd, a space and the title.
    for (int i = 0; i < 4; ++i) {
        window->tmrNoticeTimer();
        shown << ticker();
    }
    EXPECT_EQ(shown, (QStringList{u" >> 2026-03-02 平台公告"_s, u" >> 2026-03-05 系统升级通知"_s,
                                  u" >> 2026-03-08 春季促销"_s, u" >> 2026-03-02 平台公告"_s}));

    // A fifth tick shows the second row again. The click must open the row shown last, not the
    // next one.
    window->tmrNoticeTimer(); // now "系统升级通知"
    QString header;
    QString content;
    modals.queue([&](QDialog &dialog) {
        auto *newsDialog = qobject_cast<TFrmNewsDlg *>(&dialog);
        ASSERT_NE(newsDialog, nullptr);
        // The news dialog is made without a parent widget.
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        header = newsDialog->lblHeader->text();
        content = newsDialog->redtContent->toPlainText();
        newsDialog->btnClose->click();
    });
    clickTicker();
    EXPECT_EQ(modals.shownCount(), 1);
    // The header is the title, two spaces and the start date in full-width parentheses.
    EXPECT_EQ(header, u"系统升级通知  （2026-03-05）"_s);
    EXPECT_EQ(content, u"系统升级通知的内容。"_s);
}

TEST_F(MainWindowStartup, WithoutNewsTheTickerStaysEmptyAndItsClickDoesNothing)
{
    serveNews({}, ServerDate);
    openWindow();
    // Ticks with no rows leave the panel empty.
    window->tmrNoticeTimer();
    window->tmrNoticeTimer();
    EXPECT_EQ(ticker(), QString());
    clickTicker();
    // The direct slot call shows nothing either, just like the real click above.
    window->NewsPanelClick();
    EXPECT_EQ(modals.shownCount(), 0);
}

TEST_F(MainWindowStartup, BackOnTheFirstTabAfterStartAClosedHomePageComesBack)
{
    openWindow();
    RibbonBar *ribbon = window->ribbon;
    // Before the delayed start the tab alone opens nothing.
    ribbon->setCurrentTab(ribbon->tab(u"交易平台"_s));
    ribbon->setCurrentTab(ribbon->tab(u"主界面"_s));
    EXPECT_EQ(window->homePage(), nullptr);

    window->tmrDelayStartupTimer();
    ASSERT_NE(window->homePage(), nullptr);
    window->homePage()->close();
    // Closing deletes the page on a later turn of the event loop, so the test waits for homePage()
    // to become null.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->homePage() == nullptr; }, 2000));
    ribbon->setCurrentTab(ribbon->tab(u"交易平台"_s));
    EXPECT_EQ(window->homePage(), nullptr);
    ribbon->setCurrentTab(ribbon->tab(u"主界面"_s));
    EXPECT_NE(window->homePage(), nullptr);
    // With one open, no second.
    ribbon->setCurrentTab(ribbon->tab(u"交易平台"_s));
    ribbon->setCurrentTab(ribbon->tab(u"主界面"_s));
    EXPECT_EQ(window->workArea->forms().size(), 1);
}

TEST_F(MainWindowStartup, TheScreenInFrontBringsItsRibbonTabsAndTakesThemAway)
{
    const QString workbench = QString::fromUtf16(FormNames::OfferPrice);
    FormRegistry::Entry entry;
    entry.create = [this, workbench]() -> QWidget * {
        auto *form = new StandInScreen(workbench, false, &log);
        form->setWindowTitle(u"报价管理"_s);
        return form;
    };
    entry.ribbon = [](QWidget *) {
        return QList<FormRibbonTab>{{u"进价管理"_s, {{u"清单"_s, {u"待报价配件"_s, u"已报价配件"_s}}}}};
    };
    FormRegistry::add(workbench, entry);
    openWindow();
    RibbonBar *ribbon = window->ribbon;

    window->runCommand(u"报价录入"_s);
    // The merged context takes its caption from the screen's window title and is coloured yellow.
    ASSERT_NE(window->mergedContext(), nullptr);
    EXPECT_EQ(window->mergedContext()->caption(), u"报价管理"_s);
    EXPECT_EQ(window->mergedContext()->color(), QColor(Qt::yellow));
    EXPECT_EQ(ribbon->visibleTabCaptions().last(), u"进价管理"_s);
    // The merged tab also becomes the current tab.
    EXPECT_EQ(ribbon->currentTab()->caption(), u"进价管理"_s);
    log.clear();
    ribbon->currentTab()->group(u"清单"_s)->commands().at(1)->trigger();
    EXPECT_EQ(log, QStringList{u"run:TFrmOfferPrice:已报价配件"_s}) << log.join(u' ').toStdString();

    // Another screen in front, without a ribbon: the merged tabs go.
    window->runCommand(u"开单管理"_s);
    // Bringing a screen without ribbon entries to the front removes the merged context and its
    // tab.
    EXPECT_EQ(window->mergedContext(), nullptr);
    EXPECT_FALSE(ribbon->visibleTabCaptions().contains(u"进价管理"_s));
    // The btnTest action exists on the window but is hidden and disabled.
    auto *test = window->findChild<QAction *>(u"btnTest"_s);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->text(), u"测试"_s);
    EXPECT_FALSE(test->isEnabled());
    EXPECT_FALSE(test->isVisible());

    // Back to the workbench: merged and shown again.
    ribbon->setCurrentTab(ribbon->tab(u"OA平台"_s));
    window->runCommand(u"报价录入"_s);
    EXPECT_EQ(ribbon->currentTab()->caption(), u"进价管理"_s);
    // Merging a second time leaves one context group, not two.
    EXPECT_EQ(ribbon->contextGroups().size(), 1);

    // Closing it takes the tabs away.
    window->openForms(workbench).first()->close();
    // The screen is deleted on a later event-loop turn; only then are the merged tabs and
    // mergedForm cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->openForms(workbench).isEmpty(); }, 2000));
    EXPECT_TRUE(ribbon->contextGroups().isEmpty());
    EXPECT_EQ(window->mergedForm(), nullptr);
    EXPECT_FALSE(ribbon->visibleTabCaptions().contains(u"进价管理"_s));
}

TEST_F(MainWindowStartup, AScreenWithARibbonOfItsOwnHasItMergedAndHidden)
{
    const QString name = QString::fromUtf16(FormNames::PurchaseSP);
    // The entry gives only the create function; its other four members stay empty.
    FormRegistry::add(name, FormRegistry::Entry{[this]() -> QWidget * {
                                                    auto *form = new QWidget;
                                                    form->setAttribute(Qt::WA_DeleteOnClose);
                                                    form->setWindowTitle(u"开单管理"_s);
                                                    // The form carries a ribbon of its own with a
                                                    // visible tab, one logging command in it, and a
                                                    // hidden tab.
                                                    auto *own = new RibbonBar(form);
                                                    RibbonTab *tab = own->addTab(u"开单管理"_s);
                                                    auto *pending = new QAction(u"待处理"_s, form);
                                                    QObject::connect(pending, &QAction::triggered, form,
                                                                     [this] { log << u"own:待处理"_s; });
                                                    tab->addGroup(u"待处理"_s)->addLargeButton(pending);
                                                    auto *hidden = own->addTab(u"隐藏"_s);
                                                    own->setTabVisible(hidden, false);
                                                    return form;
                                                },
                                                {},
                                                {},
                                                {},
                                                {}});
    openWindow();
    window->runCommand(u"开单管理"_s);
    QWidget *form = window->openForms(name).value(0);
    ASSERT_NE(form, nullptr);
    // After the merge the screen's own ribbon is hidden, and its tabs appear in the main ribbon.
    EXPECT_TRUE(form->findChild<RibbonBar *>()->isHidden());
    EXPECT_EQ(window->ribbon->currentTab()->caption(), u"开单管理"_s);
    // Tabs hidden in the screen's ribbon stay hidden after the merge.
    EXPECT_FALSE(window->ribbon->visibleTabCaptions().contains(u"隐藏"_s));
    // The log entry appeared without any trigger by the test, so opening the screen ran its own
    // command.
    EXPECT_TRUE(log.contains(u"own:待处理"_s)); // the open command ran through the screen's own command
    log.clear();
    // The merged button triggers the screen's own QAction, so the screen's handler writes the log.
    window->ribbon->currentTab()->group(u"待处理"_s)->commands().first()->trigger();
    EXPECT_EQ(log, QStringList{u"own:待处理"_s}) << log.join(u' ').toStdString();
}

TEST_F(MainWindowStartup, AnsweringNoKeepsTheProgramRunning)
{
    openWindow();
    window->tmrDelayStartupTimer();
    // The queued No is the answer to the exit question.
    boxes.queueAnswer(QMessageBox::No);
    // With No, close() returns false and the window, its ticker and the messaging threads stay
    // untouched.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, u"信息"_s);
    EXPECT_EQ(boxes.shown().first().text, u"您确定要退出 Tollan系统 吗？"_s);
    EXPECT_EQ(boxes.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->tmrNotice->isActive());
    EXPECT_FALSE(facade.calls.contains(u"ChatThreadClose"_s));

    // "退出系统" asks the same question.
    boxes.queueAnswer(QMessageBox::No);
    // The exit command asks the same question a second time; with No the window stays.
    window->runCommand(u"退出系统"_s);
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowStartup, AnsweringYesStopsTheTickerAndTheMessagingThreadsOnce)
{
    openWindow();
    window->tmrDelayStartupTimer();
    boxes.queueAnswer(QMessageBox::Yes);
    window->runCommand(u"退出系统"_s);
    // Yes stops the messaging threads exactly once before the window goes.
    EXPECT_EQ(facade.calls.count(u"ChatThreadClose"_s), 1);
    // The window is deleted on a later event-loop turn, and the global FrmMain is cleared with it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 2000));
    EXPECT_EQ(FrmMain, nullptr);
    // Deleting the window does not stop the threads a second time.
    EXPECT_EQ(facade.calls.count(u"ChatThreadClose"_s), 1);
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(MainWindowStartup, AMessagingClientThatFailsToStopDoesNotKeepTheWindowOpen)
{
    // The recording client throws when asked to close its threads.
    facade.throwOnClose = true;
    openWindow();
    boxes.queueAnswer(QMessageBox::Yes);
    // Even though the client throws, close() succeeds, the stop was attempted once and the ticker
    // is stopped.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(facade.calls.count(u"ChatThreadClose"_s), 1);
    EXPECT_FALSE(window->tmrNotice->isActive());
}

} // namespace
