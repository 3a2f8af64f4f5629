// Leaving the program from the main window on the demo company, in the program's own event loop:
// from every work screen and page "退出系统" answered "是" ends the loop and nothing reaches the
// server after the answer; closing the main window while a screen's read waits frees nothing
// under that screen's handler (run it under the address sanitizer); a closed work screen sends
// nothing as it goes.

#include "ScreenRegistryFixture.h"
#include "support/HeldReply.h"
#include "support/ProgramLoop.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/TabbedWorkArea.h"
#include "trading/PartConfirmRules.h"
#include "trading/PurchaseListForm.h"
#include "trading/TFrmCarModelSelection.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmOfferPriceHistory.h"
#include "trading/TFrmOfferPricePending.h"
#include "trading/TradingForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A work screen as the main window's command opens it, and the page then chosen.
struct WorkScreen
{
    const char16_t *command;
    const char16_t *form; // nullptr: the home page alone
    const char16_t *page;
    // What the user does there before leaving (nothing when null).
    void (*then)(QWidget *form) = nullptr;
};

// The history page with last week's quoted lines, one of them focused with its prices read.
void SearchLastWeek(QWidget *form)
{
    OfferPriceHistoryPage *history = static_cast<TFrmOfferPrice *>(form)->history();
    history->dtpHisStart->setDate(QDate::currentDate().addDays(-7));
    QTest::mouseClick(history->btnSearchHistory, Qt::LeftButton);
}

const QList<WorkScreen> &WorkScreens()
{
    static const QList<WorkScreen> screens{
        {u"主界面", nullptr, nullptr},
        {u"报价录入", FormNames::OfferPrice, u"待报价配件"},
        {u"报价录入", FormNames::OfferPrice, u"已报价配件", &SearchLastWeek},
        {u"报价分配", FormNames::EnquiryDistribution, nullptr},
        {u"解决方案", FormNames::EnquirySolution, nullptr},
        {u"开单管理", FormNames::PurchaseSP, nullptr},
        {u"备货管理", FormNames::SpStock, nullptr},
        {u"权限设置", FormNames::RightSet, nullptr},
    };
    return screens;
}

class ProgramExitTest : public ScreenRegistryFixture
{
protected:
    void SetUp() override
    {
        ScreenRegistryFixture::SetUp();
        if (HasFatalFailure())
            return;
        ReadStartupTables();
        QApplication::setQuitOnLastWindowClosed(true);
    }
    void TearDown() override
    {
        delete window.data();
        FrmMain = nullptr;
        ScreenRegistryFixture::TearDown();
    }

    // The main window as the program shows it after log-in, its home page open.
    void OpenWindow()
    {
        RemoteCallGuard::reset();
        window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->tmrDelayStartupTimer();
    }

    // The work screen open in front, on its page.
    QWidget *OpenScreen(const WorkScreen &screen)
    {
        if (!screen.form)
            return nullptr;
        window->runCommand(QString::fromUtf16(screen.command));
        QWidget *form = window->openForms(QString::fromUtf16(screen.form)).value(0);
        if (form && screen.page)
            FormRegistry::runCommand(form, QString::fromUtf16(screen.page));
        if (form && screen.then)
            screen.then(form);
        return form;
    }

    // The main window with the quotation workbench open in front and the boxes of opening it
    // forgotten; null when it did not open.
    TFrmOfferPrice *OpenWorkbench()
    {
        OpenWindow();
        if (HasFatalFailure())
            return nullptr;
        auto *form = qobject_cast<TFrmOfferPrice *>(OpenScreen(WorkScreens()[1]));
        QTest::qWait(0);
        boxes.clear();
        return form;
    }

public:
    // The ways the main window is closed.
    void CloseWindow();
    void LogOff();
    // A click on the ribbon's "退出系统", as the user's mouse makes it.
    void ClickExit()
    {
        RibbonTab *home = window->ribbon->tab(u"主界面"_s);
        window->ribbon->setCurrentTab(home);
        QToolButton *button = home->group(u"系统"_s)->buttonFor(window->command(u"退出系统"_s));
        QTest::mouseClick(button, Qt::LeftButton);
    }

protected:
    // What reached the server after the first `count` requests, one call a line.
    std::string RequestsAfter(qsizetype count) const
    {
        QStringList names;
        const QList<FakeRequest> requests = server.requests();
        for (qsizetype i = count; i < requests.size(); ++i)
            names << requests[i].function + u' ' + requests[i].businessName;
        return names.join(u'\n').toStdString();
    }

    QPointer<TFrmMain> window;
};

TEST_F(ProgramExitTest, ExitFromEveryWorkScreenAndPageEndsTheLoopAndSendsNothingAfterTheAnswer)
{
    for (const WorkScreen &screen : WorkScreens()) {
        const QString title = QString::fromUtf16(screen.command) + u' ' + QString::fromUtf16(screen.page);
        SCOPED_TRACE(title.toStdString());
        OpenWindow();
        if (HasFatalFailure())
            return;
        QPointer<QWidget> form = OpenScreen(screen);
        ASSERT_TRUE(!screen.form || form);
        QTest::qWait(0);
        boxes.clear();
        qsizetype before = 0;
        boxes.queueAnswer(QMessageBox::Yes);
        EXPECT_TRUE(RunProgramLoop([&] {
            before = server.requestCount();
            ClickExit();
        }));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmMain::CloseQuestion)});
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(RequestsAfter(before), "");
    }
}

TEST_F(ProgramExitTest, AWorkScreenClosedByItsTabSendsNothingAsItGoes)
{
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    for (const WorkScreen &screen : WorkScreens()) {
        if (!screen.form)
            continue;
        const QString title = QString::fromUtf16(screen.command) + u' ' + QString::fromUtf16(screen.page);
        SCOPED_TRACE(title.toStdString());
        QPointer<QWidget> form = OpenScreen(screen);
        ASSERT_TRUE(form);
        QTest::qWait(0);
        const qsizetype before = server.requestCount();
        window->workArea->windowOf(form)->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
        EXPECT_EQ(RequestsAfter(before), "");
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Closes the main window by real input while the workbench's read waits.
void ProgramExitTest::CloseWindow()
{
    // The window system's close: the button in the window's frame.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

void ProgramExitTest::LogOff()
{
    // Another call meets the server's refusal of the session (the account logged in elsewhere).
    server.queueError(FakeRoute::business(u"GetLogOffProbeSP"_s), u"E9999"_s);
    RemoteValue reply;
    dmRemoteAccess->ReadTable(u"GetLogOffProbeSP"_s, {u"DataAction=1"_s}, reply);
}

TEST_F(ProgramExitTest, TheMainWindowClosedWhileTheWorkbenchsReadWaitsGoesOnceItsHandlerHasReturned)
{
    struct Case
    {
        const char *name;
        void (ProgramExitTest::*close)();
    };
    const Case cases[] = {
        {"退出系统", &ProgramExitTest::ClickExit},
        {"window close", &ProgramExitTest::CloseWindow},
        {"forced log-off", &ProgramExitTest::LogOff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmOfferPrice *form = OpenWorkbench();
        ASSERT_NE(form, nullptr);
        boxes.queueAnswer(QMessageBox::Yes);
        bool held = false;
        bool openWhileHeld = false;
        HeldReply read(server, FakeRoute::business(u"GetEnquiryInputPriceSP"_s));
        EXPECT_TRUE(RunProgramLoop([&] {
            held = read.run([&] { QTest::mouseClick(form->pending()->btnRefresh, Qt::LeftButton); },
                            [&] {
                                (this->*c.close)();
                                openWhileHeld = !window.isNull() && window->isVisible();
                            });
        }));
        EXPECT_TRUE(held);
        // Held while the read waited, gone once its handler had returned.
        EXPECT_TRUE(openWhileHeld);
        EXPECT_TRUE(window.isNull());
    }
}

// "是" while the picture manager's first read waits: the handler that was opening it goes on once
// the read returns, but the program is ending, so the manager is not shown and nothing more is
// read; it would otherwise hold the quitting until closed, and open with nothing in it.
TEST_F(ProgramExitTest, AFormWhoseReadWaitedWhenTheUserLeftIsNotShown)
{
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    auto *form = qobject_cast<TFrmOfferPrice *>(OpenScreen(WorkScreens()[1]));
    ASSERT_NE(form, nullptr);
    QTest::qWait(0);
    ASSERT_TRUE(form->pending()->btnCarImage->isEnabled());
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    bool held = false;
    qsizetype before = 0;
    const FakeRoute pictures = FakeRoute::business(u"GetImageListSP"_s);
    const int shownBefore = modals.shownCount();
    HeldReply read(server, pictures);
    EXPECT_TRUE(RunProgramLoop([&] {
        held = read.run([&] { QTest::mouseClick(form->pending()->btnCarImage, Qt::LeftButton); },
                        [&] {
                            ClickExit();
                            before = server.requestCount();
                        });
    }));
    EXPECT_TRUE(held);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmMain::CloseQuestion)});
    EXPECT_EQ(modals.shownCount(), shownBefore);
    EXPECT_EQ(server.requests(pictures).size(), 1);
    EXPECT_EQ(RequestsAfter(before), "");
    EXPECT_TRUE(window.isNull());
}

// A double click on the first pending line's configuration cell, as the user's mouse makes it.
void DoubleClickConfig(TFrmMain *, QWidget *form)
{
    OfferPricePendingPage *pending = static_cast<TFrmOfferPrice *>(form)->pending();
    QTableView *view = pending->grdQVPart->view();
    const QModelIndex cell = view->model()->index(0, pending->grdQVPart->columnOf(u"Config"));
    view->scrollTo(cell);
    RealInput::doubleClick(view->viewport(), pending->grdQVPart->cellRect(0, u"Config").center());
}

void ClickChild(QWidget *form, const QString &name)
{
    auto *button = form->findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// A double click on a plain cell of the stock screen's first line, which moves the line on.
void DoubleClickStockLine(TFrmMain *, QWidget *form)
{
    DataGrid *grid = static_cast<PurchaseListForm *>(form)->Grid();
    ASSERT_GT(grid->view()->model()->rowCount(), 0);
    QTableView *view = grid->view();
    view->scrollTo(view->model()->index(0, grid->columnOf(u"PartNO")));
    RealInput::doubleClick(view->viewport(), grid->cellRect(0, u"PartNO").center());
}

// "是" while a read or write a press started waits: the calls refused after the answer failed for
// nobody, so nothing tells of a failed call; a message would hold the ending until answered.
TEST_F(ProgramExitTest, ACallThatWaitedWhenTheUserLeftTellsNothing)
{
    struct Case
    {
        const char *name;
        int screen; // in WorkScreens()
        FakeRoute held;
        void (*press)(TFrmMain *window, QWidget *form);
        // The questions the press asks before its call, answered "是".
        int questions = 0;
        // Answers the one form the press opens before its call.
        ModalDialogs::Handler form = {};
    };
    const auto solution = [](const char16_t *action) {
        return FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, QString::fromUtf16(action));
    };
    const Case cases[] = {
        {"配置详情", 1, FakeRoute::business(QString::fromUtf16(PartConfirmRules::ConfigBusiness)),
         [](TFrmMain *, QWidget *form) {
             QTest::mouseClick(static_cast<TFrmOfferPrice *>(form)->pending()->btnConfig, Qt::LeftButton);
         }},
        {"description log", 1, FakeRoute::business(u"GetPartDesLog"_s).where(u"DataAction"_s, u"5"_s),
         &DoubleClickConfig},
        {"vehicle model browser", 0, FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"3"_s),
         [](TFrmMain *main, QWidget *) {
             QTest::mouseClick(main->findChild<QToolButton *>(u"imgCarBrowser"_s), Qt::LeftButton);
         }},
        {"distribution's 刷新单据", 3,
         FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"1"_s),
         [](TFrmMain *, QWidget *form) {
             QTest::mouseClick(form->findChild<QPushButton *>(u"btnRefreshOrder"_s), Qt::LeftButton);
         }},
        {"distribution's 分配报价", 3, FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s),
         [](TFrmMain *, QWidget *form) {
             auto *distribution = static_cast<TFrmEnquiryDistribution *>(form);
             distribution->grdPart->toggleCheck(0, u"Sele");
             QTest::mouseClick(distribution->btnDistribute, Qt::LeftButton);
         }},
        {"distribution's 需要解决方案 (write)", 3,
         FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"16"_s),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnSolution"_s); }, 1},
        {"distribution's 校正车型 (write)", 3, FakeRoute::business(u"GetEnquiryApprove"_s),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnCorrect"_s); }, 0,
         [](QDialog &dialog) {
             auto &selection = static_cast<TFrmCarModelSelection &>(dialog);
             selection.vin = u"LSVAA4182E2000001"_s;
             selection.accept();
         }},
        {"solution's opening read", 0, solution(u"1"),
         [](TFrmMain *main, QWidget *) { ClickRibbonCommand(main, u"解决方案"_s); }},
        {"solution's 刷新单据", 4, solution(u"1"),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnRefreshList"_s); }},
        {"solution's 刷新配件", 4, solution(u"2"),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnRefreshParts"_s); }},
        {"solution's 锁定 (write)", 4, solution(u"7"),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnLock"_s); }},
        {"stock's 查询", 6, FakeRoute::business(u"GetPurchaseKCPriceSP"_s).where(u"DataAction"_s, u"4"_s),
         [](TFrmMain *, QWidget *form) { ClickChild(form, u"btnQuery"_s); }},
        {"stock's 备货状态设置 (write)", 6,
         FakeRoute::business(u"GetPurchaseKCPriceSP"_s).where(u"DataAction"_s, u"3"_s), &DoubleClickStockLine, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow();
        ASSERT_FALSE(HasFatalFailure());
        QWidget *form = OpenScreen(WorkScreens()[c.screen]);
        ASSERT_EQ(form == nullptr, c.screen == 0);
        QTest::qWait(0);
        boxes.clear();
        for (int i = 0; i <= c.questions; ++i)
            boxes.queueAnswer(QMessageBox::Yes);
        if (c.form)
            modals.queue(c.form);
        const int shownBefore = modals.shownCount();
        bool held = false;
        qsizetype before = 0;
        qsizetype boxesBefore = 0;
        HeldReply call(server, c.held);
        EXPECT_TRUE(RunProgramLoop([&] {
            held = call.run([&] { c.press(window, form); },
                            [&] {
                                boxesBefore = boxes.shown().size();
                                ClickExit();
                                before = server.requestCount();
                            });
        }));
        EXPECT_TRUE(held);
        EXPECT_EQ(boxesBefore, c.questions);
        EXPECT_EQ(boxes.texts().mid(boxesBefore).join(u'\n').toStdString(),
                  QString::fromUtf16(TFrmMain::CloseQuestion).toStdString());
        EXPECT_EQ(modals.shownCount(), shownBefore + (c.form ? 1 : 0));
        EXPECT_EQ(RequestsAfter(before), "");
        EXPECT_TRUE(window.isNull());
    }
}

int VisibleProgressWindows()
{
    int count = 0;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *top : windows)
        count += top->objectName() == u"progressWindow"_s && top->isVisible() ? 1 : 0;
    return count;
}

// Notes how many progress windows are on screen as each box opens, then lets `answer` answer it.
class ProgressAtEachBox : public MessageBoxService
{
public:
    explicit ProgressAtEachBox(MessageBoxService &answer)
        : m_answer(answer)
    {
        MessageBoxes::setService(this);
    }
    ~ProgressAtEachBox() override { MessageBoxes::setService(&m_answer); }
    ProgressAtEachBox(const ProgressAtEachBox &) = delete;
    ProgressAtEachBox &operator=(const ProgressAtEachBox &) = delete;
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override
    {
        seen << VisibleProgressWindows();
        return m_answer.show(request);
    }
    QList<int> seen;

private:
    MessageBoxService &m_answer;
};

// A progress window is on top of every window, and the read that opened it goes on only after a
// question asked meanwhile is answered: the question would open beneath it, its buttons covered.
TEST_F(ProgramExitTest, TheExitQuestionAskedWhileTheWorkbenchReadsIsNotCoveredByItsProgressWindow)
{
    TFrmOfferPrice *form = OpenWorkbench();
    ASSERT_NE(form, nullptr);
    boxes.queueAnswer(QMessageBox::No);
    ProgressAtEachBox atEachBox(boxes);
    int progressBefore = 0;
    int progressAfter = 0;
    HeldReply read(server, FakeRoute::business(u"GetEnquiryInputPriceSP"_s));
    ASSERT_TRUE(read.run([&] { QTest::mouseClick(form->pending()->btnRefresh, Qt::LeftButton); },
                         [&] {
                             progressBefore = VisibleProgressWindows();
                             ClickExit();
                             progressAfter = VisibleProgressWindows();
                         }));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmMain::CloseQuestion)});
    EXPECT_EQ(progressBefore, 1);
    EXPECT_EQ(atEachBox.seen, QList<int>{0});
    // The read still waits once the question is answered "否": its window is back.
    EXPECT_EQ(progressAfter, 1);
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(VisibleProgressWindows(), 0);
}

} // namespace
