// What the workbench opens and hands on: vehicle details, pictures, the description log, the
// configuration confirmation, the conversation, the clipboard, and its keys.

#include "OfferPriceFixture.h"
#include "support/HeldReply.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

class OfferPriceScreensTest : public OfferPriceTest
{
protected:
    // Clicks once and then double-clicks at the centre of the cell's rectangle. cellRect gives
    // viewport coordinates, so the events go to the view's viewport and not the view. The single
    // press first makes the row current, as a user's first press would.
    void doubleClick(TFrmOfferPrice &f, int row, const QString &column)
    {
        const QPoint at = f.pending()->grdQVPart->cellRect(row, column).center();
        QWidget *viewport = f.pending()->grdQVPart->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
};

// Every opener the workbench can call records its request as one line of text. Five double-clicks
// should produce four entries. The first three come from CarName, CarImg and PartImg. The Config
// and QVPartName double-clicks together add only the single log entry.
TEST_F(OfferPriceScreensTest, DoubleClicksOpenTheLinesVehiclePicturesAndLog)
{
    QStringList opened;
    // Row 2 opens the details of enquiry INQ-2's vehicle. The IDSign printed as 0 and the VIN come
    // from that line.
    TradingScreens::setCarTypeDetailsOpener([&](QWidget *, const TradingScreens::CarTypeDetails &r) {
        opened << u"car %1 %2 %3"_s.arg(r.cartypeid).arg(r.IDSign).arg(r.SVIN);
    });
    // Returning false tells the workbench that no picture was added. The next test shows that this
    // result leads to no list reload.
    TradingScreens::setImageManageOpener([&](QWidget *, const TradingScreens::ImageManage &r) {
        opened << u"images %1 %2 %3"_s.arg(r.caption, r.DocID, r.ImageGroup);
        return false;
    });
    // The log opener's result decides whether the list reloads. The next test treats only 1 as
    // confirmed, so 0 here triggers nothing further.
    TradingScreens::setPartDescLogOpener([&](QWidget *, const TradingScreens::PartDescLog &r) {
        // In the expected "log 0 1 PART-2", CanAdd is printed as 0, then SearchKind "1", then the
        // part key of row 1.
        opened << u"log %1 %2 %3"_s.arg(r.CanAdd).arg(r.SearchKind, r.pPartID);
        return 0;
    });
    TFrmOfferPrice &f = openAndLoad();
    doubleClick(f, 2, u"CarName"_s);
    doubleClick(f, 2, u"CarImg"_s);
    doubleClick(f, 1, u"PartImg"_s);
    doubleClick(f, 1, u"Config"_s);
    doubleClick(f, 1, u"QVPartName"_s);
    EXPECT_EQ(opened, (QStringList{
                          u"car CAR-INQ-2 0 LVGBV51E6JG012345"_s,
                          u"images 车型图片管理 INQ-2 A7B00017-BD2A-41D6-B2A6-64C97727B89C"_s,
                          u"images 配件图片管理 PART-2 07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s,
                          u"log 0 1 PART-2"_s,
                      }));
}

TEST_F(OfferPriceScreensTest, AnAddedPictureOrAConfirmedLogReloadsTheList)
{
    // added is what the picture manager returns, and logResult is what the log returns. A
    // logResult of 1 also selects the log route instead of the picture button. reloads is the
    // number of "2" requests expected afterwards.
    struct Case
    {
        const char *name;
        bool added;
        int logResult;
        int reloads;
    };
    const Case cases[] = {
        {"nothing changed", false, 2, 0}, {"picture added", true, 2, 1}, {"log confirmed", false, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This starts true, so the EXPECT_FALSE below fails if the picture manager never opened at
        // all.
        bool buttonEnabledMeanwhile = true;
        TFrmOfferPrice &f = openAndLoad();
        // Installed after openAndLoad because the lambda reads the button of this case's window.
        TradingScreens::setImageManageOpener([&](QWidget *, const TradingScreens::ImageManage &) {
            buttonEnabledMeanwhile = f.pending()->btnPartImage->isEnabled();
            return c.added;
        });
        TradingScreens::setPartDescLogOpener(
            [&](QWidget *, const TradingScreens::PartDescLog &) { return c.logResult; });
        // Clearing the request log makes sent("2") count only list reloads caused by this command.
        server.clearRequests();
        if (c.logResult == 1)
            f.OpenPartDescLog();
        else
            f.pending()->btnPartImage->click();
        EXPECT_EQ(sent(u"2"_s).size(), c.reloads);
        // Only the cases that go through the picture button check the button. It must be disabled
        // while the manager runs and enabled again after it returns.
        if (c.logResult != 1) {
            EXPECT_FALSE(buttonEnabledMeanwhile) << "disabled while the manager is open";
            EXPECT_TRUE(f.pending()->btnPartImage->isEnabled());
        }
        // Deleting the window the fixture's form points to makes each case start from its own
        // freshly loaded window.
        delete form.data();
    }
}

// The search box first narrows the list to one line. The configuration command must clear that
// filter and show all three lines again, while still confirming the line that was current (PART-2,
// distribution DSTR-2).
TEST_F(OfferPriceScreensTest, TheConfigurationCommandShowsAllLinesAndConfirmsTheSameLine)
{
    TradingScreens::PartConfirm asked;
    int confirms = 0;
    TradingScreens::setPartConfirmOpener([&](QWidget *, const TradingScreens::PartConfirm &r) {
        asked = r;
        ++confirms;
    });
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->edtSearchQVP->setText(u"大灯"_s);
    ASSERT_EQ(f.pending()->kbmtblQVPart->recordCount(), 1);
    f.pending()->btnConfig->click();
    ASSERT_EQ(confirms, 1);
    EXPECT_EQ(f.pending()->kbmtblQVPart->recordCount(), 3) << "the search filter is off";
    EXPECT_EQ(f.pending()->kbmtblQVPart->asString(u"DocEntry"), u"PART-2"_s);
    EXPECT_EQ(f.NowDstrID(), u"DSTR-2"_s);
    EXPECT_EQ(asked.pzBtnCaption, u"配套品牌"_s);
    // The quantity caption carries the current line's quantity in brackets, here 2.
    EXPECT_EQ(asked.slBtnCaption, u"数量(2)"_s);
    EXPECT_EQ(asked.mmo1Text, u"卤素大灯"_s);
    EXPECT_EQ(asked.createKind, 0);
    EXPECT_EQ(asked.InquiryID, u"INQ-1"_s);
    EXPECT_EQ(asked.DocEntry, u"PART-2"_s);
    EXPECT_EQ(asked.qvpartid, u"QV-PART-2"_s);
    // The button is usable again once the confirmation screen has returned.
    EXPECT_TRUE(f.pending()->btnConfig->isEnabled());
}

TEST_F(OfferPriceScreensTest, WithoutLinesThereIsNothingToView)
{
    // Three lines' worth of served data, with the lines themselves removed, gives a loaded but
    // empty list.
    Served empty = threeLines();
    empty.lines.clear();
    serve(empty);
    TFrmOfferPrice &f = openAndLoad();
    f.OpenPictures(true);
    f.OpenPictures(false);
    f.OpenPartConfirm();
    // Each of the three commands shows the same message once. QStringList(3, text) builds those
    // three equal entries, and no modal screen is shown.
    EXPECT_EQ(boxes.texts(), (QStringList(3, u"没有数据可以查看！"_s)));
    EXPECT_EQ(modals.shownCount(), 0);
}

TEST_F(OfferPriceScreensTest, TheChatButtonOpensTheEnquirysConversation)
{
    TFrmOfferPrice &f = openAndLoad();
    // A single click on the Chat cell of row 2 is enough; no double-click is needed.
    QTest::mouseClick(f.pending()->grdQVPart->view()->viewport(), Qt::LeftButton, {},
                      f.pending()->grdQVPart->cellRect(2, u"Chat"_s).center());
    ASSERT_EQ(messaging.calls.size(), 1);
    // The fake messaging client records each call as its fields joined with '|'. All the
    // enquiry-specific fields come from INQ-2.
    EXPECT_EQ(messaging.calls[0], u"Chat|CHAT-INQ-2|CORP-INQ-2|MAN-INQ-2|ORDER-INQ-2|11|2|CORP-INQ-2|XJ-INQ-2"_s);

    Messaging::setClient(nullptr);
    f.OpenChat(0); // no messaging client yet: nothing happens
}

TEST_F(OfferPriceScreensTest, TheChatButtonOfAnotherLineOpensItsConversationAtTheFirstClickWhileItsPricesAreRead)
{
    // The press makes the line current and reads its prices; the button is released while that
    // read waits (a slow link): the one click still opens the conversation, once.
    TFrmOfferPrice &f = openAndLoad();
    DataGrid *grid = f.pending()->grdQVPart;
    // The test starts on row 0, so the press on row 2 is a change of line that starts a price
    // read.
    ASSERT_EQ(grid->focusedRow(), 0);
    // As the window system sends them: to the window, which hands them to the widget under the
    // mouse (the press) and to the widget that took the press (the release).
    QWidget *viewport = grid->view()->viewport();
    // Events are sent to the native window so Qt routes them the way real input is routed. This
    // needs the window to have a handle, that is, to have been shown.
    QWindow *window = viewport->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Scrolling row 2's Chat cell into view, then checking that the point lands on the viewport,
    // rules out a hit on some other widget.
    grid->view()->scrollTo(grid->model()->index(2, grid->columnOf(u"Chat")));
    ASSERT_EQ(viewport->window()->childAt(viewport->mapTo(viewport->window(), grid->cellRect(2, u"Chat"_s).center())),
              viewport);
    const QPoint button = viewport->mapTo(viewport->window(), grid->cellRect(2, u"Chat"_s).center());
    // The reply to the workbench's business route is held. The press goes out, and the release
    // happens while that read is still waiting.
    HeldReply held(server, FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)));
    ASSERT_TRUE(held.run([&] { QTest::mousePress(window, Qt::LeftButton, {}, button); },
                         [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, button); }));
    EXPECT_EQ(grid->focusedRow(), 2);
    // The chat opens only after the held read is answered, so the test polls for up to 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messaging.calls.isEmpty(); }, 2000)) << "only the line was chosen";
    // Exactly one call: the click must neither be lost nor open the conversation twice.
    EXPECT_EQ(messaging.calls,
              QStringList{u"Chat|CHAT-INQ-2|CORP-INQ-2|MAN-INQ-2|ORDER-INQ-2|11|2|CORP-INQ-2|XJ-INQ-2"_s});
}

TEST_F(OfferPriceScreensTest, TheMenuCopiesTheFocusedLinesTexts)
{
    // Texts longer than a cell shows are copied whole, not as the cell shows them cut.
    Served data = threeLines();
    // 599 copies plus a different last character give a 600-character text. A copy cut short at
    // the end would lose the distinct tail.
    const QString longName = QString(599, u'长') + u'尾';
    data.lines[2].carName = longName;
    data.lines[2].name = longName;
    serve(data);
    TFrmOfferPrice &f = openAndLoad();
    // recNo counts from 1, so 3 is lines[2], the line given the long names.
    f.pending()->kbmtblQVPart->setRecNo(3);
    for (const QString &name : {u"actCopyCarName"_s, u"actCopyPartName"_s}) {
        // Putting a known text on the clipboard first makes a copy that writes nothing show up as
        // "before".
        QGuiApplication::clipboard()->setText(u"before"_s);
        f.pending()->pmQVPart->findChild<QAction *>(name)->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), longName) << name.toStdString();
    }
    // recNo 2 is lines[1], distribution DSTR-2.
    f.pending()->kbmtblQVPart->setRecNo(2);
    struct Case
    {
        QString action;
        QString text;
    };
    const Case cases[] = {
        {u"actCopyCarName"_s, u"大众朗逸 2019款 1.5L"_s},
        {u"actCopyPartNo"_s, u"客户编码：\n平台编码：18G941005B"_s},
        {u"actCopyPartName"_s, u"左前大灯总成"_s},
        {u"actCopyConfig"_s, u"灯光类型：卤素;卤素大灯"_s},
    };
    for (const Case &c : cases) {
        // Actions are found by object name. The assertion stops the case on a missing action
        // before it is triggered through a null pointer.
        auto *action = f.pending()->pmQVPart->findChild<QAction *>(c.action);
        ASSERT_TRUE(action) << c.action.toStdString();
        QGuiApplication::clipboard()->setText(u"before"_s);
        action->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text) << c.action.toStdString();
    }
}

TEST_F(OfferPriceScreensTest, F5RefreshesThePendingPageAndEnterInTheSearchGoesToTheList)
{
    TFrmOfferPrice &f = openAndLoad();
    f.activateWindow();
    f.pending()->edtSearchQVP->setFocus();
    // Focus only moves once the window is active, so the test waits up to 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pending()->edtSearchQVP->hasFocus(); }, 2000));
    server.clearRequests();
    QTest::keyClick(f.pending()->edtSearchQVP, Qt::Key_F5);
    // F5 typed in the search box still reaches the page and sends one list read.
    EXPECT_EQ(sent(u"2"_s).size(), 1);
    f.pending()->edtSearchQVP->setFocus();
    QTest::keyClick(f.pending()->edtSearchQVP, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.pending()->grdQVPart->view());
    // Tab anywhere on the screen goes to the list.
    f.activateWindow();
    // Tab is only handled by the active window, so the test waits for activation before pressing
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 2000));
    f.pending()->chkAutoNext->setFocus();
    QTest::keyClick(f.pending()->chkAutoNext, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.pending()->grdQVPart->view());

    // Switches the workbench to its quoted-parts page, after which F5 must send no pending-list
    // read.
    f.RunRibbonCommand(u"已报价配件"_s);
    server.clearRequests();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(sent(u"2"_s).isEmpty()) << "only on the pending page";
}

} // namespace
