// The ribbon: tabs, hidden tabs and groups, shared commands, contextual tab groups.

#include "platform/ui/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RibbonBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed width gives the tab bar room for every tab. The caption test later narrows the
        // bar from this width to 700 to force a new layout.
        bar.resize(900, 150);
        home = bar.addTab(u"主界面"_s);
        trade = bar.addTab(u"交易平台"_s);
        hidden = bar.addTab(u"单据功能"_s);
        // The tab is hidden only after it is added, so it keeps its place in the tab bar. The
        // ribbon and tab-bar indices therefore still count it: the main tab is 0, the trading tab
        // 1, this one 2, and any context tabs start at 3.
        bar.setTabVisible(hidden, false);
        exit.setText(u"退出系统"_s);
        quote.setText(u"报价录入"_s);
        home->addGroup(u"系统"_s)->addLargeButton(&exit);
        trade->addGroup(u"价格功能"_s)->addLargeButton(&quote);
        // The bar is shown so that the isVisible checks in the tests reflect real widget
        // visibility and not just a flag.
        bar.show();
    }

    // Clicking and measuring tabs depends on the bar naming its inner QTabBar "ribbonTabBar".
    // Under any other name this returns null.
    QTabBar *tabBar() const { return bar.findChild<QTabBar *>(u"ribbonTabBar"_s); }

    RibbonBar bar;
    RibbonTab *home = nullptr;
    RibbonTab *trade = nullptr;
    RibbonTab *hidden = nullptr;
    QAction exit;
    QAction quote;
};

TEST_F(RibbonBarTest, HiddenTabsAndGroupsAreNotOfferedButStayFindable)
{
    EXPECT_EQ(bar.visibleTabCaptions(), (QStringList{u"主界面"_s, u"交易平台"_s}));
    EXPECT_EQ(bar.tab(u"单据功能"_s), hidden);
    EXPECT_FALSE(bar.isTabVisible(hidden));
    // A hidden tab cannot be made current.
    bar.setCurrentTab(hidden);
    // The first tab added stays current, because making a hidden tab current is refused.
    EXPECT_EQ(bar.currentTab(), home);

    QAction owner;
    owner.setText(u"车主报价单"_s);
    RibbonGroup *quotes = trade->addGroup(u"报价"_s);
    quotes->addLargeButton(&owner);
    // The group is hidden after its tab exists. The next lines check that making the tab current
    // does not show the group again, while the tab's other groups do show.
    quotes->setVisible(false);
    bar.setCurrentTab(trade);
    EXPECT_FALSE(quotes->isVisible());
    EXPECT_TRUE(trade->group(u"价格功能"_s)->isVisible());
    // findCommand matches by the action's text and still reaches commands inside a hidden group.
    EXPECT_EQ(bar.findCommand(u"车主报价单"_s), &owner);
}

TEST_F(RibbonBarTest, ClickingATabShowsItsGroupsAndReportsIt)
{
    QSignalSpy changed(&bar, &RibbonBar::currentTabChanged);
    // The click goes through the real tab bar at the centre of tab 1 (the trading tab), so the
    // switch is driven by user input and not by setCurrentTab.
    QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(1).center());
    EXPECT_EQ(bar.currentTab(), trade);
    ASSERT_EQ(changed.size(), 1);
    // The signal's only argument is the new current tab.
    EXPECT_EQ(changed.first().first().value<RibbonTab *>(), trade);
    EXPECT_TRUE(trade->isVisible());
    EXPECT_FALSE(home->isVisible());
}

TEST_F(RibbonBarTest, ACommandOnTheQuickAccessBarIsTheSameCommand)
{
    // The same QAction goes onto the quick-access toolbar, so widgetForAction returns the button
    // the toolbar made for it.
    bar.addQuickAccess(&quote);
    QSignalSpy triggered(&quote, &QAction::triggered);
    auto *quick = qobject_cast<QToolButton *>(bar.quickAccessBar()->widgetForAction(&quote));
    ASSERT_NE(quick, nullptr);
    quick->click();
    trade->group(u"价格功能"_s)->buttonFor(&quote)->click();
    // There are two triggers because each button, quick-access and group, fires the one shared
    // action.
    EXPECT_EQ(triggered.size(), 2);

    // Disabling the command disables both of its buttons.
    quote.setEnabled(false);
    EXPECT_FALSE(quick->isEnabled());
    EXPECT_FALSE(trade->group(u"价格功能"_s)->buttonFor(&quote)->isEnabled());
}

TEST_F(RibbonBarTest, SmallButtonsStackThreeToAColumn)
{
    // Four small buttons are added: the first three fill one column and the fourth starts a second
    // column to the right.
    RibbonGroup *group = home->addGroup(u"快速增加"_s);
    QList<QAction *> actions;
    for (int i = 0; i < 4; ++i) {
        // The actions are children of the bar, so the bar frees them.
        actions.append(new QAction(u"命令%1"_s.arg(i), &bar));
        group->addSmallButton(actions.last());
    }
    bar.setCurrentTab(home);
    // activate() applies the group's layout at once, so the button positions are final before they
    // are read.
    group->layout()->activate();
    const int x0 = group->buttonFor(actions[0])->x();
    EXPECT_EQ(group->buttonFor(actions[1])->x(), x0);
    EXPECT_EQ(group->buttonFor(actions[2])->x(), x0);
    EXPECT_GT(group->buttonFor(actions[3])->x(), x0);
    EXPECT_GT(group->buttonFor(actions[1])->y(), group->buttonFor(actions[0])->y());
    // commands() returns the actions in the order they were added.
    EXPECT_EQ(group->commands(), actions);
}

TEST_F(RibbonBarTest, AContextGroupAddsItsTabsAtTheEndAndTakesThemAwayAgain)
{
    bar.setCurrentTab(trade);
    RibbonContextGroup *context = bar.addContextGroup(u"报价管理"_s, Qt::yellow);
    RibbonTab *pending = bar.addContextTab(context, u"进价管理"_s);
    // The command is a child of the context group, so removing the group frees it. The QPointer
    // becoming null at the end shows this.
    QPointer<QAction> pendingCommand = new QAction(u"待报价配件"_s, context);
    QPointer<QToolButton> button = pending->addGroup(u"清单"_s)->addLargeButton(pendingCommand);
    EXPECT_EQ(bar.visibleTabCaptions(), (QStringList{u"主界面"_s, u"交易平台"_s, u"进价管理"_s}));
    EXPECT_EQ(pending->contextGroup(), context);

    QSignalSpy changed(&bar, &RibbonBar::currentTabChanged);
    // Activating the group makes its first tab current and emits the first of the two reported
    // changes.
    bar.activateContextGroup(context);
    EXPECT_EQ(bar.currentTab(), pending);
    EXPECT_EQ(bar.findCommand(u"待报价配件"_s), pendingCommand.data());

    // The QPointer is taken before removal so the tab's deletion can be observed.
    const QPointer<RibbonTab> gone = pending;
    bar.removeContextGroup(context);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(pendingCommand.isNull());
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(bar.contextGroups().isEmpty());
    EXPECT_EQ(bar.visibleTabCaptions(), (QStringList{u"主界面"_s, u"交易平台"_s}));
    // Back on the tab shown before, reported once.
    EXPECT_EQ(bar.currentTab(), trade);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.last().first().value<RibbonTab *>(), trade);
    EXPECT_EQ(bar.findCommand(u"待报价配件"_s), nullptr);
}

TEST_F(RibbonBarTest, AContextGroupsCaptionSitsRightAboveItsTabs)
{
    RibbonContextGroup *context = bar.addContextGroup(u"报价管理"_s, Qt::yellow);
    bar.addContextTab(context, u"进价管理"_s);
    bar.addContextTab(context, u"历史"_s);
    // Events are processed so the bar can place the caption label before its geometry is read.
    QApplication::processEvents();
    const QList<QLabel *> captions = bar.findChildren<QLabel *>(u"contextGroupCaption"_s);
    ASSERT_EQ(captions.size(), 1);
    const QLabel *caption = captions.first();
    EXPECT_EQ(caption->text(), u"报价管理"_s);
    EXPECT_TRUE(caption->isVisible());
    // The context tabs are tab-bar indices 3 and 4, after the main, trading and hidden tabs. Their
    // rects are moved from tab-bar to bar coordinates by adding the tab bar's offset inside the
    // bar.
    const QRect first = tabBar()->tabRect(3).translated(tabBar()->mapTo(&bar, QPoint(0, 0)));
    const QRect second = tabBar()->tabRect(4).translated(tabBar()->mapTo(&bar, QPoint(0, 0)));
    EXPECT_EQ(caption->x(), first.left());
    EXPECT_GE(caption->geometry().right(), second.right());
    // QRect::bottom() is top + height − 1, so bottom + 1 equal to the tab bar's top means the
    // caption ends directly above the tabs.
    EXPECT_EQ(caption->geometry().bottom() + 1, tabBar()->mapTo(&bar, QPoint(0, 0)).y());

    // It follows its tabs when the bar is laid out anew.
    bar.resize(700, 150);
    QApplication::processEvents();
    // After the bar narrows from 900 to 700, the caption's x is checked against the recomputed
    // rect of the first context tab.
    EXPECT_EQ(caption->x(), tabBar()->tabRect(3).translated(tabBar()->mapTo(&bar, QPoint(0, 0))).left());
    bar.removeContextGroup(context);
    EXPECT_TRUE(bar.findChildren<QLabel *>(u"contextGroupCaption"_s).isEmpty());
}

TEST_F(RibbonBarTest, GroupsWithLatinAndChineseCaptionsLineUp)
{
    // One group's caption is Latin and the other's Chinese, so any difference in font metrics
    // between the scripts would show in their caption rows.
    RibbonTab *oa = bar.addTab(u"OA平台"_s);
    QAction account(u"我的账目"_s);
    QAction talk(u"内部沟通"_s);
    RibbonGroup *company = oa->addGroup(u"企业信息"_s);
    RibbonGroup *messaging = oa->addGroup(u"PompoVellik"_s);
    QToolButton *accountButton = company->addLargeButton(&account);
    QToolButton *talkButton = messaging->addLargeButton(&talk);
    bar.setCurrentTab(oa);
    QApplication::processEvents();
    const QLabel *first = company->findChild<QLabel *>(u"ribbonGroupCaption"_s);
    const QLabel *second = messaging->findChild<QLabel *>(u"ribbonGroupCaption"_s);
    ASSERT_TRUE(first && second);
    // The second caption must have its own x and width but exactly the first caption's y and
    // height.
    EXPECT_EQ(second->geometry(), QRect(second->x(), first->y(), second->width(), first->height()));
    EXPECT_EQ(talkButton->y(), accountButton->y());
    EXPECT_EQ(talkButton->height(), accountButton->height());
}

TEST_F(RibbonBarTest, ACommandFreedByItsOwnerTakesItsButtonAlong)
{
    // The action has no parent, so only the test's delete frees it.
    auto *command = new QAction(u"临时"_s);
    RibbonGroup *group = home->addGroup(u"临时组"_s);
    const QPointer<QToolButton> button = group->addLargeButton(command);
    delete command;
    // The group drops the command as soon as the action is deleted.
    EXPECT_TRUE(group->commands().isEmpty());
    // The button disappears only once events are processed, so the test waits up to one second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.isNull(); }, 1000));
}

// The plain caption drops "(&M)" style accelerator suffixes and single '&' marks, turns "&&" into
// "&", and trims leading blanks while keeping blanks inside the text.
TEST(RibbonPlainCaption, DropsAcceleratorsOnly)
{
    const struct
    {
        QString caption;
        QString plain;
    } cases[] = {
        {u"刷新配件(&M)"_s, u"刷新配件"_s},
        {u"&Save"_s, u"Save"_s},
        {u"A&&B"_s, u"A&B"_s},
        {u"待报价配件"_s, u"待报价配件"_s},
        {u" 无法   报价"_s, u"无法   报价"_s},
    };
    // The caption is streamed with each failure so the failing case can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(RibbonPlainCaption(c.caption), c.plain) << c.caption.toStdString();
}

} // namespace
