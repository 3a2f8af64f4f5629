// The busy-screen gate on the work screens, with real input in their tabs: a screen whose tab is
// closed while its command's call waits reads nothing more, asks nothing, opens no picker and sends
// nothing once the call returns, and then goes; what is typed while a screen's read waits ends up
// in its box as on a free screen.

#include "DistributionFixture.h"
#include "ScreenRegistryFixture.h"
#include "SolutionFixture.h"
#include "support/HeldReply.h"
#include "support/KeyboardInput.h"
#include "support/WhileHeld.h"

#include "platform/ui/TabbedWorkArea.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmEnquirySolution.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The work area of the main window, with the screen in a tab.
std::unique_ptr<TabbedWorkArea> showInTab(QWidget *form)
{
    auto area = std::make_unique<TabbedWorkArea>();
    area->resize(1200, 800);
    area->addForm(form);
    area->show();
    area->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    return area;
}

// The tab's ×, clicked.
void clickClose(TabbedWorkArea &area, QWidget *form)
{
    auto *tabs = area.findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->tabText(index) == form->windowTitle()) {
            QWidget *closeButton = tabs->tabButton(index, QTabBar::RightSide);
            ASSERT_NE(closeButton, nullptr);
            QTest::mouseClick(closeButton, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no tab for " << form->windowTitle().toStdString();
}

TEST_F(SolutionTest, NoSolutionClosedWhileItTakesTheLockAsksAndWritesNothing)
{
    QPointer<TFrmEnquirySolution> form = new TFrmEnquirySolution;
    const std::unique_ptr<TabbedWorkArea> area = showInTab(form);
    open(*form, Free());
    ASSERT_TRUE(form->btnNoSolution->isEnabled());
    server.clearRequests();
    boxes.clear();
    FakeRoute lockWrite;
    lockWrite.businessName = QString::fromUtf16(Business);
    // Answered 是 if it were asked: the write would then go out.
    boxes.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(HeldReply(server, lockWrite.where(u"DataAction"_s, u"7"_s))
                    .run([&] { QTest::mouseClick(form->btnNoSolution, Qt::LeftButton); },
                         [&] {
                             clickClose(*area, form);
                             EXPECT_FALSE(form.isNull());
                         }));
    // The lock went out before the tab was closed; nothing after it.
    EXPECT_EQ(sent(u"7"_s).size(), 1);
    EXPECT_TRUE(sent(u"2"_s).isEmpty()) << "the details were read again";
    EXPECT_TRUE(sent(u"3"_s).isEmpty()) << "the no-solution write went out";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
    EXPECT_TRUE(area->forms().isEmpty());
}

class ClosedDistributionTest : public DistributionTest
{
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        served.orders = {{u"O1"_s, u"XJ-001"_s}};
        served.lines[u"O1"_s] = {{u"L1"_s, u"前保险杠皮"_s}, {u"L2"_s, u"前刹车片"_s}};
    }
};

TEST_F(ClosedDistributionTest, DistributionClosedWhileThePickersListIsReadOpensNoPicker)
{
    open();
    // The tab owns the screen from here.
    QPointer<TFrmEnquiryDistribution> screen = form.release();
    const std::unique_ptr<TabbedWorkArea> area = showInTab(screen);
    ASSERT_TRUE(screen->grdPart->toggleCheck(0, u"Sele"));
    server.clearRequests();
    // Would choose the first person if the picker opened.
    choosePerson(0);
    const FakeRoute staffRead = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s);
    ASSERT_TRUE(HeldReply(server, staffRead)
                    .run([&] { QTest::mouseClick(screen->btnDistribute, Qt::LeftButton); },
                         [&] {
                             clickClose(*area, screen);
                             EXPECT_FALSE(screen.isNull());
                         }));
    EXPECT_EQ(modals.shownCount(), 0) << "the quoting-person picker opened";
    EXPECT_TRUE(requestsOf(u"4"_s).isEmpty()) << "the distribution went out";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(messaging.calls.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 5000));
    EXPECT_EQ(server.requests().size(), 1) << "only the picker's list";
}

class WorkScreenTypingTest : public ScreenRegistryFixture
{
protected:
    static FakeRoute listRead()
    {
        return FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"2"_s);
    }
    // The busy cursor's cover, once it is shown.
    static QWidget *coverOf(QWidget *form)
    {
        auto *cover = form->findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName));
        return cover && cover->isVisible() ? cover : nullptr;
    }
    // What the gate holds for a busy screen is handed over queued once it is free.
    static void handOverHeld()
    {
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&] { reached = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
    }
};

TEST_F(WorkScreenTypingTest, WhatIsTypedIntoTheQuotationSearchDuringItsFirstLoadIsKept)
{
    QPointer<QWidget> form = FormRegistry::create(QString::fromUtf16(FormNames::OfferPrice));
    ASSERT_FALSE(form.isNull());
    const std::unique_ptr<TabbedWorkArea> area = showInTab(form);
    auto *search = form->findChild<QLineEdit *>(u"edtSearchQVP"_s);
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(HeldReply(server, listRead())
                    .run([&] { EXPECT_TRUE(FormRegistry::runCommand(form, u"待报价配件"_s)); },
                         [&] {
                             ASSERT_TRUE(ScreenGate::isBusy(form));
                             RealInput::type(search, u"AB"_s);
                             CommitText(search, u"刹车片"_s);
                         }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return search->text() == u"AB刹车片"_s; }, 5000)) << search->text().toStdString();
}

TEST_F(WorkScreenTypingTest, TheQuotationSearchTakesTypingDuringItsFirstLoadAsOnceItIsLoaded)
{
    // Part numbers and VINs are typed in capitals, and many input methods switch with Shift.
    QPointer<QWidget> loaded = FormRegistry::create(QString::fromUtf16(FormNames::OfferPrice));
    ASSERT_FALSE(loaded.isNull());
    const std::unique_ptr<TabbedWorkArea> area = showInTab(loaded);
    ASSERT_TRUE(FormRegistry::runCommand(loaded, u"待报价配件"_s));
    const auto searchOf = [](QWidget *form) { return form->findChild<QLineEdit *>(u"edtSearchQVP"_s); };
    ExpectTypedAlike(
        OneLineTyping(),
        [&](const TypingCase &typing) {
            QLineEdit *search = searchOf(loaded);
            search->clear();
            search->setFocus();
            Keyboard keys(search);
            typing.keys(keys);
            return search->text();
        },
        [&](const TypingCase &typing) {
            // A workbench of its own, in a tab beside the loaded one, opened as the ribbon opens it.
            QPointer<QWidget> form = FormRegistry::create(QString::fromUtf16(FormNames::OfferPrice));
            area->addForm(form);
            QLineEdit *search = searchOf(form);
            search->setFocus();
            Keyboard keys(search);
            EXPECT_TRUE(HeldReply(server, listRead())
                            .run([&] { EXPECT_TRUE(FormRegistry::runCommand(form, u"待报价配件"_s)); },
                                 [&] {
                                     ASSERT_TRUE(ScreenGate::isBusy(form));
                                     if (typing.clicks) {
                                         ASSERT_TRUE(QTest::qWaitFor([&] { return coverOf(form) != nullptr; }, 5000));
                                     }
                                     typing.keys(keys);
                                 }));
            handOverHeld();
            const QString text = search->text();
            delete form.data();
            return text;
        });
}

} // namespace
