// The backstage view, the status panels, the right-hand slide panel and the tabbed work area.

#include "platform/ui/BackstageView.h"
#include "platform/ui/SlidePanel.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The backstage view stays hidden until openView. Once open it covers the window's whole client
// rect and follows resizes. Page buttons switch pages with a single report, and both Escape and
// the back button close the view, each emitting closed.
TEST(BackstageView, CoversItsWindowWhileOpenAndSwitchesPages)
{
    QWidget window;
    window.resize(800, 600);
    BackstageView view(&window);
    auto *users = new QLabel(u"users"_s);
    auto *about = new QLabel(u"about"_s);
    view.addPage(u"用户管理"_s, users);
    view.addPage(u"关于我们"_s, about);
    window.show();
    // The view stays hidden even after its parent window is shown.
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.pageCaptions(), (QStringList{u"用户管理"_s, u"关于我们"_s}));

    QSignalSpy closed(&view, &BackstageView::closed);
    view.openView();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.geometry(), window.rect());
    window.resize(900, 700);
    // The view follows the resize right away, with no event processing in between.
    EXPECT_EQ(view.geometry(), window.rect());

    QSignalSpy changed(&view, &BackstageView::currentPageChanged);
    view.pageButton(1)->click();
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(users->isVisible());
    EXPECT_EQ(changed.size(), 1);
    view.setCurrentPage(7); // no such page: nothing happens
    EXPECT_EQ(view.currentPage(), 1);

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(closed.size(), 1);
    view.openView();
    view.backButton()->click();
    EXPECT_FALSE(view.isOpen());
    EXPECT_EQ(closed.size(), 2);
}

// A link panel is drawn bold and underlined. A click is reported, with the panel's index, only
// when the panel is a link and has text.
TEST(StatusPanels, OnlyALinkPanelWithTextReportsClicks)
{
    StatusPanels panels;
    panels.addPanel();
    panels.addPanel(1);
    panels.resize(600, 24);
    panels.show();
    panels.setPanelLink(1, true);
    EXPECT_TRUE(panels.panel(1)->font().bold());
    EXPECT_TRUE(panels.panel(1)->font().underline());
    QSignalSpy clicked(&panels, &StatusPanels::panelClicked);

    QTest::mouseClick(panels.panel(1), Qt::LeftButton); // empty link
    EXPECT_EQ(clicked.size(), 0);
    panels.setPanelText(0, u"版本"_s);
    QTest::mouseClick(panels.panel(0), Qt::LeftButton); // not a link
    EXPECT_EQ(clicked.size(), 0);
    panels.setPanelText(1, u" >> 2026-03-01 通知"_s);
    QTest::mouseClick(panels.panel(1), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 1);
    // The panel's text is kept exactly as given, leading blanks included.
    EXPECT_EQ(panels.panelText(1), u" >> 2026-03-01 通知"_s);
}

// The panel starts closed with its pages hidden, and each click on the handle toggles it. Setting
// the state it already has emits nothing, so two clicks give exactly two reports.
TEST(SlidePanel, StartsClosedAndTheHandleSlidesItOpenAndShut)
{
    QWidget window;
    window.resize(600, 400);
    auto *panel = new SlidePanel(&window);
    panel->addPage(new QLabel(u"contacts"_s), u" PompoVellik "_s);
    panel->addPage(new QLabel(u"guide"_s), u"在线向导"_s);
    window.show();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->pages()->isVisible());

    QSignalSpy changed(panel, &SlidePanel::openChanged);
    panel->handle()->click();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(panel->pages()->isVisible());
    panel->setCurrentPage(1);
    EXPECT_EQ(panel->currentPage(), 1);
    panel->handle()->click();
    EXPECT_FALSE(panel->pages()->isVisible());
    panel->setOpen(false); // already shut: no report
    EXPECT_EQ(changed.size(), 2);
}

// Both forms delete themselves on close. Closing a form removes its subwindow, and closing a
// subwindow closes and frees its form. Both happen through events, hence the waits.
TEST(TabbedWorkArea, AFormThatFreesItselfTakesItsTabAlong)
{
    TabbedWorkArea area;
    area.resize(600, 400);
    area.show();
    auto *first = new QWidget;
    first->setWindowTitle(u"主界面"_s);
    first->setAttribute(Qt::WA_DeleteOnClose);
    auto *second = new QWidget;
    second->setWindowTitle(u"报价管理"_s);
    second->setAttribute(Qt::WA_DeleteOnClose);
    area.addForm(first);
    QMdiSubWindow *secondTab = area.addForm(second);
    EXPECT_EQ(area.forms(), (QList<QWidget *>{first, second}));
    // The form added last becomes the active subwindow.
    EXPECT_EQ(area.activeSubWindow(), secondTab);
    EXPECT_EQ(secondTab->windowTitle(), u"报价管理"_s);
    EXPECT_EQ(area.windowOf(second), secondTab);

    second->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.subWindowList().size() == 1; }, 2000));
    EXPECT_EQ(area.forms(), QList<QWidget *>{first});

    // Closing the tab closes and frees its form.
    const QPointer<QWidget> watched = first;
    area.subWindowList().first()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull() && area.subWindowList().isEmpty(); }, 2000));
}

// A 600-pixel-wide form inside a 500-pixel area is placed in a QScrollArea. It keeps its minimum
// size and scrolls horizontally instead of being squeezed.
TEST(TabbedWorkArea, AFormNeedingMoreRoomThanTheTabScrollsInsteadOfSqueezing)
{
    TabbedWorkArea area;
    area.resize(500, 300);
    area.show();
    auto *form = new QWidget;
    form->setWindowTitle(u"解决方案"_s);
    auto *row = new QHBoxLayout(form);
    auto *wide = new QLabel(u"当前方案处理人：此单尚未锁定，不能进行解决方案的编辑处理"_s, form);
    wide->setMinimumWidth(600);
    auto *lock = new QPushButton(u"锁定/解锁"_s, form);
    row->addWidget(wide);
    row->addWidget(lock);
    QMdiSubWindow *tab = area.addForm(form);
    // The test waits for exposure so that the layouts and scroll ranges are computed before they
    // are checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_EQ(TabbedWorkArea::formOf(tab), form);
    // The command keeps its whole width, to the right of what the tab shows: scrolled to, not cut.
    EXPECT_GE(lock->width(), lock->sizeHint().width());
    EXPECT_GE(form->width(), form->minimumSizeHint().width());
    auto *scroller = qobject_cast<QScrollArea *>(tab->widget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    // The tab follows the form's title.
    form->setWindowTitle(u"解决方案 (2)"_s);
    EXPECT_EQ(tab->windowTitle(), u"解决方案 (2)"_s);
}

// With no subwindows the empty-state label shows, filling the viewport. It hides when a form is
// added and returns after the last tab closes, following later resizes.
TEST(TabbedWorkArea, WithoutTabsThePlainEmptyPageShows)
{
    TabbedWorkArea area;
    area.setEmptyText(u"没有打开的窗口"_s);
    area.resize(600, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.emptyState()->isVisible(); }, 2000));
    EXPECT_EQ(area.emptyState()->text(), u"没有打开的窗口"_s);
    // Geometry is in viewport coordinates, so it matches the viewport's own rect.
    EXPECT_EQ(area.emptyState()->geometry(), area.viewport()->rect());

    auto *form = new QWidget;
    form->setWindowTitle(u"主界面"_s);
    area.addForm(form);
    EXPECT_FALSE(area.emptyState()->isVisible());

    area.subWindowList().first()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.emptyState()->isVisible(); }, 2000));
    area.resize(700, 500);
    EXPECT_EQ(area.emptyState()->geometry(), area.viewport()->rect());
}

} // namespace
