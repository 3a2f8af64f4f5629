// The price dialog: its checks, the grade it stores, how it shows a stored price, and its boxes.

#include "support/HeldReply.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/DropDownList.h"
#include "trading/NumberBox.h"
#include "trading/TFrmPriceEdit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString OriginalGrade = u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s;
const QString UsedGrade = u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s;
const QString OemGrade = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
const QString ImportedGrade = u"AE3CE50B-BC91-4662-A8BF-721BDCB91C45"_s;
const QString TaiwanGrade = u"8B45DECB-07BE-416C-87D8-4C41208E1211"_s;
const QString DomesticGrade = u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s;

class PriceEditDialogTest : public ::testing::Test
{
protected:
    // A dialog that saves as it stands: grade "原厂品质", price 10, validity 30, not ordered.
    void fillValid(TFrmPriceEdit &d)
    {
        d.cbbqty->setCurrentText(u"原厂品质"_s);
        d.jvclcdtInPrice->setText(u"10"_s);
        d.cbbEftvTime->setCurrentText(u"30"_s);
        d.cbbOdStat->setCurrentIndex(0);
    }

    ScriptedMessageBoxes boxes;
};

TEST_F(PriceEditDialogTest, SavingStopsAtTheFirstBrokenRule)
{
    struct Case
    {
        const char *name;
        std::function<void(TFrmPriceEdit &)> change;
        QString message; // empty: saved
        QString focused; // the box that gets the focus
    };
    const Case cases[] = {
        {"no grade", [](TFrmPriceEdit &d) { d.cbbqty->setCurrentIndex(-1); }, u"请选择品质"_s, u"cbbqty"_s},
        {"a brand without its name",
         [](TFrmPriceEdit &d) {
             d.cbbqty->setCurrentText(u"专业品牌"_s);
             d.jvclcdtInPrice->clear(); // the grade is checked before the price
         },
         u"请选择品质"_s, u"cbbqty2"_s},
        {"ordered in 0 days",
         [](TFrmPriceEdit &d) {
             d.cbbOdStat->setCurrentIndex(1);
             d.edtODDay->setText(u"0"_s);
             d.cbbEftvTime->setCurrentIndex(-1);
         },
         u"订货天数不能小于1"_s, u"edtODDay"_s},
        {"price 0", [](TFrmPriceEdit &d) { d.jvclcdtInPrice->setText(u"0"_s); }, u"售价不能为0！"_s,
         u"jvclcdtInPrice"_s},
        {"price left empty", [](TFrmPriceEdit &d) { d.jvclcdtInPrice->clear(); }, u"售价不能为0！"_s,
         u"jvclcdtInPrice"_s},
        {"negative price", [](TFrmPriceEdit &d) { d.jvclcdtInPrice->setText(u"-3"_s); }, u"售价不能为0！"_s,
         u"jvclcdtInPrice"_s},
        {"discount above 100", [](TFrmPriceEdit &d) { d.jvclcdtDsctRate->setText(u"150"_s); },
         u"优惠率必须在0到100之间！"_s, u"jvclcdtDsctRate"_s},
        {"negative discount", [](TFrmPriceEdit &d) { d.jvclcdtDsctRate->setText(u"-5"_s); },
         u"优惠率必须在0到100之间！"_s, u"jvclcdtDsctRate"_s},
        {"no validity", [](TFrmPriceEdit &d) { d.cbbEftvTime->setCurrentIndex(-1); }, u"必须选择价格有效期"_s,
         u"cbbEftvTime"_s},
        {"discount of 100: platform price 0", [](TFrmPriceEdit &d) { d.jvclcdtDsctRate->setText(u"100"_s); }, QString(),
         QString()},
        {"not ordered: the order days do not count", [](TFrmPriceEdit &d) { d.edtODDay->setText(u"0"_s); }, QString(),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TFrmPriceEdit d;
        fillValid(d);
        c.change(d);
        d.Save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(d.result(), TFrmPriceEdit::SavedResult);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_EQ(d.result(), 0) << "the dialog stays open";
            ASSERT_NE(d.focusWidget(), nullptr);
            EXPECT_EQ(d.focusWidget()->objectName(), c.focused);
        }
    }
}

TEST_F(PriceEditDialogTest, EachChoiceStoresItsGrade)
{
    const struct
    {
        QString first;
        QString second;
        QString grade;
    } cases[] = {
        {u"原厂品质"_s, QString(), OriginalGrade},   {u"旧件品质"_s, QString(), UsedGrade},
        {u"专业品牌"_s, u"配套品牌"_s, OemGrade},    {u"专业品牌"_s, u"进口品牌"_s, ImportedGrade},
        {u"专业品牌"_s, u"台湾品牌"_s, TaiwanGrade}, {u"专业品牌"_s, u"国产品牌"_s, DomesticGrade},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " " + c.second.toStdString());
        TFrmPriceEdit d;
        fillValid(d);
        d.cbbqty->setCurrentText(c.first);
        if (!c.second.isEmpty())
            d.cbbqty2->setCurrentText(c.second);
        d.Save();
        EXPECT_EQ(d.result(), TFrmPriceEdit::SavedResult);
        EXPECT_EQ(d.NowQuality, c.grade);
        EXPECT_EQ(d.Entry().Quality, c.grade);
    }
}

TEST_F(PriceEditDialogTest, ChangeQualitySetsTheListsFromTheGrade)
{
    const struct
    {
        const char *name;
        QString grade;
        QString first;
        QString second; // the brand list was on "台湾品牌" before
        bool brandShown;
    } cases[] = {
        {"empty", QString(), QString(), u"台湾品牌"_s, false},
        {"original", OriginalGrade, u"原厂品质"_s, u"台湾品牌"_s, false},
        {"used", UsedGrade, u"旧件品质"_s, u"台湾品牌"_s, false},
        {"a brand", DomesticGrade, u"专业品牌"_s, u"国产品牌"_s, true},
        {"unknown: brand, its name left as it was", u"0A1B2C3D-0000-4000-8000-000000000000"_s, u"专业品牌"_s,
         u"台湾品牌"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmPriceEdit d;
        d.cbbqty->setCurrentText(u"原厂品质"_s);
        d.cbbqty2->setCurrentText(u"台湾品牌"_s);
        d.NowQuality = c.grade;
        d.ChangeQuality();
        EXPECT_EQ(d.cbbqty->currentText(), c.first);
        EXPECT_EQ(d.cbbqty2->currentText(), c.second);
        EXPECT_EQ(!d.cbbqty2->isHidden(), c.brandShown);
    }
}

TEST_F(PriceEditDialogTest, AnUnknownGradeNeedsABrandChosenBeforeSaving)
{
    TFrmPriceEdit d;
    fillValid(d);
    d.NowQuality = u"0A1B2C3D-0000-4000-8000-000000000000"_s;
    d.ChangeQuality();
    d.Save();
    EXPECT_EQ(boxes.texts(), QStringList{u"请选择品质"_s});
    d.cbbqty2->setCurrentText(u"进口品牌"_s);
    d.Save();
    EXPECT_EQ(d.result(), TFrmPriceEdit::SavedResult);
    EXPECT_EQ(d.NowQuality, ImportedGrade);
}

TEST_F(PriceEditDialogTest, AStoredPriceFillsTheBoxes)
{
    PriceRules::PriceEntry stored;
    stored.InPrice = Currency::fromString(u"320.5").value();
    stored.DsctRate = Currency::fromString(u"10").value();
    stored.Price = Currency::fromString(u"288.45").value();
    stored.SDocNum = u"TYC-20"_s;
    stored.Remark = u"现货"_s;
    stored.Quality = TaiwanGrade;
    stored.QltBak = u"大厂"_s;
    stored.EftvTime = u"10"_s;
    stored.OdStat = u"1"_s;
    stored.ODDay = u"3"_s;

    TFrmPriceEdit withGrades;
    withGrades.ShowEntry(stored, true);
    EXPECT_EQ(withGrades.cbbqty->currentText(), u"专业品牌"_s);
    EXPECT_EQ(withGrades.cbbqty2->currentText(), u"台湾品牌"_s);
    EXPECT_FALSE(withGrades.edtODDay->isHidden());
    EXPECT_FALSE(withGrades.lbl4->isHidden());
    withGrades.Save();
    ASSERT_EQ(withGrades.result(), TFrmPriceEdit::SavedResult);
    const PriceRules::PriceEntry saved = withGrades.Entry();
    EXPECT_EQ(saved.InPrice.toString(), u"320.5"_s);
    EXPECT_EQ(saved.DsctRate.toString(), u"10"_s);
    EXPECT_EQ(saved.Price.toString(), u"288.45"_s);
    EXPECT_EQ(saved.Quality, TaiwanGrade);
    EXPECT_EQ(saved.EftvTime, u"10"_s);
    EXPECT_EQ(saved.OdStat, u"1"_s);
    EXPECT_EQ(saved.ODDay, u"3"_s);
    EXPECT_EQ(saved.SDocNum, u"TYC-20"_s);

    // The late-entry change: grade lists empty and the order-days box still hidden.
    TFrmPriceEdit late;
    late.ShowEntry(stored, false);
    EXPECT_EQ(late.cbbqty->currentIndex(), -1);
    EXPECT_TRUE(late.edtODDay->isHidden());
    late.Save();
    EXPECT_EQ(boxes.texts(), QStringList{u"请选择品质"_s});

    // A validity the list does not offer: none chosen, so saving asks for one.
    boxes.clear();
    stored.EftvTime = u"7"_s;
    TFrmPriceEdit odd;
    odd.ShowEntry(stored, true);
    EXPECT_EQ(odd.cbbEftvTime->currentIndex(), -1);
    odd.Save();
    EXPECT_EQ(boxes.texts(), QStringList{u"必须选择价格有效期"_s});
}

TEST_F(PriceEditDialogTest, ThePlatformPriceFollowsPriceAndDiscount)
{
    const struct
    {
        QString price;
        QString rate;
        QString platform;
        QString refusal;
    } cases[] = {
        {u"200"_s, u"15"_s, u"170"_s, {}},
        {u"200"_s, QString(), u"200"_s, {}},
        {u"12.34"_s, u"5"_s, u"11.723"_s, {}},
        {u"88"_s, u"100"_s, u"0"_s, {}},
        // Out of range: no price is previewed and the refusal shows at once.
        {u"88"_s, u"120"_s, QString(), u"优惠率必须在0到100之间！"_s},
        {u"88"_s, u"100.01"_s, QString(), u"优惠率必须在0到100之间！"_s},
        {u"88"_s, u"-5"_s, QString(), u"优惠率必须在0到100之间！"_s},
    };
    for (const auto &c : cases) {
        TFrmPriceEdit d;
        d.jvclcdtInPrice->setText(c.price);
        d.jvclcdtDsctRate->setText(c.rate);
        EXPECT_EQ(d.jvclcdtPrice->text(), c.platform) << c.price.toStdString() << " less " << c.rate.toStdString();
        EXPECT_EQ(d.lblDsctRateRefusal->text(), c.refusal) << c.rate.toStdString();
        EXPECT_TRUE(boxes.texts().isEmpty()) << "no box while typing";
    }
}

TEST_F(PriceEditDialogTest, CorrectingAnOutOfRangeRateBringsThePriceBack)
{
    TFrmPriceEdit d;
    d.jvclcdtInPrice->setText(u"200"_s);
    QTest::keyClicks(d.jvclcdtDsctRate, u"150"_s);
    EXPECT_TRUE(d.jvclcdtPrice->text().isEmpty());
    EXPECT_FALSE(d.lblDsctRateRefusal->text().isEmpty());
    QTest::keyClick(d.jvclcdtDsctRate, Qt::Key_Backspace);
    EXPECT_EQ(d.jvclcdtPrice->text(), u"170"_s);
    EXPECT_TRUE(d.lblDsctRateRefusal->text().isEmpty());
}

TEST_F(PriceEditDialogTest, OrderingDecidesTheOrderDaysSent)
{
    TFrmPriceEdit d;
    fillValid(d);
    EXPECT_TRUE(d.edtODDay->isHidden());
    EXPECT_EQ(d.edtODDay->text(), u"1"_s);
    d.cbbOdStat->setCurrentIndex(1);
    d.OrderClosedUp();
    EXPECT_FALSE(d.edtODDay->isHidden());
    EXPECT_FALSE(d.lbl4->isHidden());
    d.edtODDay->setText(u"15"_s);
    EXPECT_EQ(d.Entry().OdStat, u"1"_s);
    EXPECT_EQ(d.Entry().ODDay, u"15"_s);
    d.cbbOdStat->setCurrentIndex(0);
    d.OrderClosedUp();
    EXPECT_TRUE(d.edtODDay->isHidden());
    EXPECT_EQ(d.Entry().OdStat, u"0"_s);
    EXPECT_EQ(d.Entry().ODDay, u"0"_s) << "not ordered sends 0 whatever the box holds";
}

TEST_F(PriceEditDialogTest, TheBrandListShowsOnlyForABrand)
{
    TFrmPriceEdit d;
    d.show();
    d.cbbqty->setCurrentText(u"专业品牌"_s);
    d.QualityClosedUp();
    EXPECT_FALSE(d.cbbqty2->isHidden());
    d.cbbqty2->hidePopup();
    d.cbbqty->setCurrentText(u"旧件品质"_s);
    d.QualityClosedUp();
    EXPECT_TRUE(d.cbbqty2->isHidden());
    d.cbbOdStat->hidePopup();
}

TEST_F(PriceEditDialogTest, ChoosingABrandFromTheListLeadsOnToTheBrandList)
{
    TFrmPriceEdit d;
    d.show();
    d.cbbqty->showPopup();
    QAbstractItemView *list = d.cbbqty->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 1000));
    const QRect item = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // The list closes before the clicked item is current; the lead-on must see the new choice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.cbbqty2->view()->isVisible(); }, 1000));
    EXPECT_EQ(d.cbbqty->currentText(), u"专业品牌"_s);
    EXPECT_FALSE(d.cbbqty2->isHidden());
    EXPECT_FALSE(d.cbbOdStat->view()->isVisible());
    // Choosing a brand leads on to the order list.
    QAbstractItemView *brands = d.cbbqty2->view();
    QTest::mouseClick(brands->viewport(), Qt::LeftButton, {},
                      brands->visualRect(brands->model()->index(1, 0)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.cbbOdStat->view()->isVisible(); }, 1000));
    EXPECT_EQ(d.cbbqty2->currentText(), u"进口品牌"_s);
    d.cbbOdStat->hidePopup();
}

// After a grade is chosen the order list drops down; the user's next click, on the price box,
// closes that list and must also put the caret there: the price typed next lands in the box.
TEST_F(PriceEditDialogTest, TheClickThatClosesTheOrderListPutsTheFocusWhereItWasAimed)
{
    TFrmPriceEdit d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.cbbqty->showPopup();
    QAbstractItemView *grades = d.cbbqty->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grades->isVisible(); }, 1000));
    QTest::mouseClick(grades->viewport(), Qt::LeftButton, {},
                      grades->visualRect(grades->model()->index(0, 0)).center());
    QAbstractItemView *orders = d.cbbOdStat->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->isVisible(); }, 1000));

    // While a list is open, the window system hands every press to it, wherever it was aimed.
    QWidget *popup = orders->window();
    const QPoint aimed = d.jvclcdtInPrice->mapToGlobal(d.jvclcdtInPrice->rect().center());
    QSignalSpy closed(d.cbbOdStat, &DropDownList::closedUp);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(aimed));
    ASSERT_TRUE(closed.wait(1000));
    ASSERT_EQ(d.focusWidget(), d.jvclcdtInPrice);
    QTest::keyClicks(d.focusWidget(), u"125"_s);
    EXPECT_EQ(d.jvclcdtInPrice->text(), u"125"_s);

    // A click on the list's own box only closes it: the focus stays on the list.
    d.cbbOdStat->setFocus();
    d.cbbOdStat->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->isVisible(); }, 1000));
    QTest::mouseClick(popup, Qt::LeftButton, {},
                      popup->mapFromGlobal(d.cbbOdStat->mapToGlobal(d.cbbOdStat->rect().center())));
    ASSERT_TRUE(closed.wait(1000));
    EXPECT_EQ(d.focusWidget(), d.cbbOdStat);
}

// A click aimed at the price box while the grade list is open closes the list without a choice:
// nothing leads on to the order list, so the price typed next lands in the box the user clicked.
TEST_F(PriceEditDialogTest, AClickOutOfTheOpenGradeListLeavesTheFocusWhereItWasAimed)
{
    TFrmPriceEdit d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    RealInput::click(d.cbbqty);
    QAbstractItemView *grades = d.cbbqty->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grades->isVisible(); }, 1000));

    QWidget *popup = grades->window();
    const QPoint aimed = d.jvclcdtInPrice->mapToGlobal(d.jvclcdtInPrice->rect().center());
    QSignalSpy closed(d.cbbqty, &DropDownList::closedUp);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(aimed));
    ASSERT_TRUE(closed.wait(1000));
    EXPECT_FALSE(closed.first().at(0).toBool()) << "no grade was chosen";
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.cbbOdStat->view()->isVisible()) << "no further list opens";
    EXPECT_EQ(d.cbbqty->currentIndex(), -1);
    EXPECT_EQ(d.focusWidget(), d.jvclcdtInPrice);

    // The key goes where the user's keys go: to an open list, else to the focused box.
    QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : d.focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClicks(keys, u"5"_s);
    EXPECT_EQ(d.jvclcdtInPrice->text(), u"5"_s);
    EXPECT_EQ(d.jvclcdtPrice->text(), u"5"_s);
}

// Only a choice made in the open list leads on to the next list. Closed by a click elsewhere, or
// by Esc after a brand was stepped to with the arrow keys while the list was shut, the brand list
// leaves the focus where the user put it and opens no further list.
TEST_F(PriceEditDialogTest, AListClosedWithoutAChoiceInItLeadsNowhere)
{
    const struct
    {
        const char *name;
        bool brandList;    // the brand list, shown for "专业品牌"; else the grade list
        bool steppedFirst; // an item stepped to with Down while the list was shut, closed by Esc
    } cases[] = {
        {"brand list, click elsewhere", true, false},
        {"brand list, stepped, then Esc", true, true},
        {"grade list, click elsewhere", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmPriceEdit d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        if (c.brandList) {
            d.cbbqty->setCurrentText(u"专业品牌"_s);
            d.cbbqty2->setVisible(true);
        }
        DropDownList *list = c.brandList ? d.cbbqty2 : d.cbbqty;
        list->setFocus();
        if (c.steppedFirst) {
            if (list->currentIndex() < 0)
                list->setCurrentIndex(0);
            const int before = list->currentIndex();
            QTest::keyClick(list, Qt::Key_Down);
            ASSERT_NE(list->currentIndex(), before);
        }
        RealInput::click(list);
        QAbstractItemView *items = list->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return items->isVisible(); }, 1000));
        QSignalSpy closed(list, &DropDownList::closedUp);
        if (c.steppedFirst) {
            QTest::keyClick(items, Qt::Key_Escape);
        } else {
            QWidget *popup = items->window();
            QTest::mouseClick(popup, Qt::LeftButton, {},
                              popup->mapFromGlobal(d.jvclcdtInPrice->mapToGlobal(d.jvclcdtInPrice->rect().center())));
        }
        ASSERT_TRUE(closed.wait(1000));
        EXPECT_FALSE(closed.first().at(0).toBool()) << "told as a choice";
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.cbbOdStat->view()->isVisible()) << "the order list opened";
        if (!c.brandList) {
            EXPECT_FALSE(d.cbbqty2->view()->isVisible()) << "the brand list opened";
        }
        EXPECT_EQ(d.focusWidget(), c.steppedFirst ? static_cast<QWidget *>(list) : d.jvclcdtInPrice);
        d.cbbOdStat->hidePopup();
        d.cbbqty2->hidePopup();
    }
}

// A click aimed at a disabled box while a list is open gives the focus where the same click gives
// it without a list: not to the box, but to the nearest enabled control around it that takes a click.
TEST(DropDownListTest, AClickAimedAtADisabledBoxFocusesWhatTheClickWouldWithoutTheList)
{
    QWidget window;
    auto *list = new DropDownList(&window);
    list->addItems({u"否"_s, u"是"_s});
    auto *panel = new QFrame(&window);
    panel->setObjectName(u"panel"_s);
    panel->setFocusPolicy(Qt::ClickFocus);
    auto *box = new QLineEdit(panel);
    box->setEnabled(false);
    (new QVBoxLayout(panel))->addWidget(box);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(panel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    list->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(window.focusWidget(), panel) << "what a click on the disabled box focuses";

    list->setFocus();
    RealInput::click(list);
    QAbstractItemView *items = list->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return items->isVisible(); }, 1000));
    QWidget *popup = items->window();
    QSignalSpy closed(list, &DropDownList::closedUp);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(box->mapToGlobal(box->rect().center())));
    ASSERT_TRUE(closed.wait(1000));
    EXPECT_EQ(window.focusWidget(), panel);
}

TEST_F(PriceEditDialogTest, ThePartNumberKeepsUpperCaseAscii)
{
    TFrmPriceEdit d;
    d.show();
    QTest::keyClicks(d.edtSDocNum, u"ab-12"_s);
    EXPECT_EQ(d.edtSDocNum->text(), u"AB-12"_s);
    // Typed Chinese is refused; other non-ASCII text that arrives is removed.
    for (const QString &typed : {u"前"_s, u"杠"_s}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(d.edtSDocNum, &press);
    }
    EXPECT_EQ(d.edtSDocNum->text(), u"AB-12"_s);
    d.edtSDocNum->setCursorPosition(2);
    d.edtSDocNum->insert(u"é保险x"_s);
    EXPECT_EQ(d.edtSDocNum->text(), u"ABX-12"_s);
    EXPECT_EQ(d.edtSDocNum->cursorPosition(), 6);
    d.edtSDocNum->setText(u" kl-9 "_s);
    d.jvclcdtInPrice->setText(u"1"_s);
    EXPECT_EQ(d.Entry().SDocNum, u"KL-9"_s);
}

TEST_F(PriceEditDialogTest, CancelClosesWithEight)
{
    TFrmPriceEdit d;
    d.btnCancel->click();
    EXPECT_EQ(d.result(), TFrmPriceEdit::CancelledResult);
    TFrmPriceEdit escaped;
    escaped.reject();
    EXPECT_EQ(escaped.result(), TFrmPriceEdit::CancelledResult);
}

} // namespace
