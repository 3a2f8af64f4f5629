// Adding, changing and deleting prices on the workbench, and the late-entry prices of a quoted
// line: what is sent, what is counted and which line is shown afterwards.

#include "OfferPriceFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "trading/DropDownList.h"
#include "trading/NumberBox.h"
#include "trading/TFrmPriceEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// The service number that every failed-write message in these tests ends with.
const QString Telephone = QString::fromUtf16(uConst::ServiceTelephone);

// Helpers shared by the price-command tests, built on the workbench fixture's modal queue, fake
// server and message-box recorder.
class OfferPricePriceTest : public OfferPriceTest
{
protected:
    // Answers the next price dialog: `fill` sets its boxes (and may look at them), then it is saved.
    // A dialog that refuses to save is cancelled, so that a test never hangs on it.
    void answerPrice(const std::function<void(TFrmPriceEdit &)> &fill)
    {
        // The handler runs when the next modal dialog opens. Any other dialog is rejected and
        // fails the test, so exec() still returns.
        modals.queue([fill](QDialog &dialog) {
            auto *edit = qobject_cast<TFrmPriceEdit *>(&dialog);
            if (!edit) {
                ADD_FAILURE() << "not the price dialog";
                dialog.reject();
                return;
            }
            fill(*edit);
            // A successful save closes the dialog. If it is still visible, the input was refused,
            // and done(CancelledResult) ends the modal loop so the command under test can return.
            edit->btnSave->click();
            if (edit->isVisible()) {
                ADD_FAILURE() << "the price dialog refused to save";
                edit->done(TFrmPriceEdit::CancelledResult);
            }
        });
    }

    // A plain valid price: original quality, the amount given, validity as preset.
    static std::function<void(TFrmPriceEdit &)> simplePrice(const QString &amount)
    {
        // Only the quality grade and the amount are set. Validity, order state, days, document
        // number and remark keep the dialog's presets, which is what the "as preset" results below
        // depend on.
        return [amount](TFrmPriceEdit &d) {
            d.cbbqty->setCurrentText(u"原厂品质"_s);
            d.jvclcdtInPrice->setText(amount);
        };
    }

    // Reads the PrcNum cell of every record in kbmtblQVPart, in grid row order, so a test can
    // compare all the lines' price counts at once.
    QStringList priceCounts(TFrmOfferPrice &f) const
    {
        QStringList counts;
        for (int r = 0; r < f.pending()->kbmtblQVPart->recordCount(); ++r)
            counts << f.pending()->grdQVPart->cellText(r, u"PrcNum"_s);
        return counts;
    }
};

TEST_F(OfferPricePriceTest, AddingAPriceSendsItsLinesAndCountsIt)
{
    TFrmOfferPrice &f = openAndLoad();
    // With auto-next off, the form stays on DSTR-1, so the price table and the buttons checked
    // below still belong to that line.
    f.pending()->chkAutoNext->setChecked(false);
    QString partName, validity, order;
    // The preset validity and order state are captured before the fill overwrites them.
    answerPrice([&](TFrmPriceEdit &d) {
        partName = d.lblPartName->text();
        validity = d.cbbEftvTime->currentText();
        order = d.cbbOdStat->currentText();
        d.cbbqty->setCurrentText(u"专业品牌"_s);
        d.cbbqty2->setCurrentText(u"配套品牌"_s);
        d.edtQltBak->setText(u" 海拉 "_s);
        d.jvclcdtInPrice->setText(u"12.34"_s);
        d.jvclcdtDsctRate->setText(u"0"_s);
        d.cbbEftvTime->setCurrentText(u"10"_s);
        d.cbbOdStat->setCurrentIndex(1);
        d.edtODDay->setText(u"5"_s);
        d.edtSDocNum->setText(u"hl-01"_s);
        d.edtRemark->setText(u"现货 "_s);
    });
    f.pending()->btnAddPrice->click();

    EXPECT_EQ(partName, u"配件名称：前保险杠皮"_s);
    EXPECT_EQ(validity, u"30"_s);
    EXPECT_EQ(order, u"否"_s);
    // The comparison is by order, so the field order of the write matters. SDocNum is upper-cased,
    // while Remark and QltBak are trimmed. OutPrice: 12.34 × 1.08 = 13.3272, which gives 13.33 and
    // is raised to the whole yuan 14. Order-state index 1 is sent as OdStat=1.
    const QStringList expected = {u"DataAction=4"_s,
                                  u"Kind=1"_s,
                                  u"DstrID=DSTR-1"_s,
                                  u"DocEntry=PART-1"_s,
                                  u"InquiryID=INQ-1"_s,
                                  u"InPrice=12.34"_s,
                                  u"DsctRate=0"_s,
                                  u"Price=12.34"_s,
                                  u"OutPrice=14"_s, // an ordinary invoice: 13.33, raised
                                  u"SDocNum=HL-01"_s,
                                  u"Remark=现货"_s,
                                  u"SupplyID="_s + served.supplierId,
                                  u"Quality=F4756355-B17D-4F08-8B0C-73D72FC07614"_s,
                                  u"QltBak=海拉"_s,
                                  u"EftvTime=10"_s,
                                  u"OdStat=1"_s,
                                  u"ODDay=5"_s,
                                  u"ResultDataset=0"_s};
    const QList<QStringList> writes = sent(u"4"_s);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0], expected);
    // One DataAction 14 state check goes out before the write.
    EXPECT_EQ(sent(u"14"_s).size(), 1) << "the line is checked first";
    // DSTR-1 goes from 0 to 1 price. DSTR-2 keeps its 2 and DSTR-3 keeps its 1.
    EXPECT_EQ(priceCounts(f), (QStringList{u"1"_s, u"2"_s, u"1"_s}));
    // After the write, the line's prices are read again, and that read is for DSTR-1.
    EXPECT_EQ(priceReads().last(), u"DSTR-1"_s);
    // The re-read shows the new price, which is what enables finishing the quote.
    EXPECT_EQ(f.pending()->kbmtblInPrice->recordCount(), 1);
    EXPECT_TRUE(f.pending()->btnFinishQuote->isEnabled());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// The supplier key every price is written for is read when the workbench opens. Each way that read
// fails is told once; until the key is read, 添加价格 on either page reads it again before its dialog
// opens, says so once more when that fails too, and sends nothing; once it reads, the prices carry it.
TEST_F(OfferPricePriceTest, APriceIsNeverSentWithoutItsSupplier)
{
    // The supplier key is read with DataAction 11. Every failure in this test is served on that
    // route.
    const FakeRoute keyRead =
        FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"11"_s);
    using Kind = FakeReplyShapes::Kind;
    struct Case
    {
        QString name;
        std::optional<ReadFailure> failure; // none: the key comes empty
    };
    QList<Case> cases;
    // The common read failures, plus a table with no row, a null key and an empty key. Only the
    // empty key is served as data rather than as a failure.
    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s}))
        cases.append({failure.name, failure});
    cases.append({u"no row"_s, ReadFailure::Shape(Kind::EmptyTable, u"Dataset0"_s)});
    cases.append({u"a null key"_s, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s)});
    cases.append({u"an empty key"_s, std::nullopt});
    const QString supplier = threeLines().supplierId;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Served data = threeLines();
        if (!c.failure)
            data.supplierId.clear();
        serve(data);
        // Builds a fresh failure each time it is called, or null for the empty-key case, where the
        // served data itself carries the empty key. The failure lasts only as long as the returned
        // object.
        auto failing = [&] {
            return c.failure ? std::make_unique<ServedFailure>(server, modals, keyRead, *c.failure) : nullptr;
        };
        // A dropped connection is retried ServedFailure::Attempts times, so each read then sends
        // that many key requests. Other failures send one.
        const int reconnects = c.failure && c.failure->how == ReadFailure::How::Drop ? ServedFailure::Attempts : 0;
        boxes.clear();
        const int modalsBefore = modals.shownCount();
        TFrmOfferPrice *f = nullptr;
        {
            // The failure is in force only for opening and loading, and it ends at the closing
            // brace.
            const auto held = failing();
            f = &openAndLoad();
        }
        // The failed key read is reported once, when the workbench opens.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()}) << "told once, when it opens";
        f->pending()->chkAutoNext->setChecked(false);

        // Still failing: each 添加价格 reads the key again, says so, opens no dialog and sends nothing.
        const struct
        {
            bool history;
            QPushButton *button;
        } commands[] = {{false, f->pending()->btnAddPrice}, {true, f->history()->btnAddLatePrice}};
        // The same check runs for 添加价格 on the pending page and on the history page.
        for (const auto &command : commands) {
            SCOPED_TRACE(command.history ? "late entry" : "pending");
            if (command.history) {
                // Switches to the history page through its ribbon command so that its 添加价格 button
                // can be clicked.
                ASSERT_TRUE(f->RunRibbonCommand(u"已报价配件"_s));
            }
            boxes.clear();
            server.clearRequests();
            {
                const auto held = failing();
                RealInput::click(command.button);
            }
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            // Every click reads the key again: once, or once per attempt when the connection
            // drops.
            EXPECT_EQ(sent(u"11"_s).size(), reconnects > 0 ? reconnects : 1) << "the key is read again";
            EXPECT_TRUE(sent(u"4"_s).isEmpty());
        }
        // The open and the two clicks make three reads. The only modals shown are the ones from
        // dropped attempts, so no price dialog ever opened.
        EXPECT_EQ(modals.shownCount(), modalsBefore + 3 * reconnects) << "no price dialog";

        // The key reads again: the late entry reads it before its dialog, the pending price needs
        // no further read, and both carry it.
        if (!c.failure)
            serve(threeLines());
        // From here on, the key read succeeds.
        boxes.clear();
        server.clearRequests();
        answerPrice(simplePrice(u"66"_s));
        RealInput::click(f->history()->btnAddLatePrice);
        ASSERT_TRUE(f->RunRibbonCommand(u"待报价配件"_s));
        answerPrice(simplePrice(u"45"_s));
        RealInput::click(f->pending()->btnAddPrice);
        // Only the late entry reads the key. The pending add that follows finds it already read.
        EXPECT_EQ(sent(u"11"_s).size(), 1);
        const QList<QStringList> writes = sent(u"4"_s);
        ASSERT_EQ(writes.size(), 2);
        for (const QStringList &write : writes)
            EXPECT_EQ(write.filter(u"SupplyID="_s), QStringList{u"SupplyID="_s + supplier});
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // The form is deleted so that the next case's openAndLoad builds a new workbench that
        // reads the key from the start.
        delete form.data();
    }
}

// When the server refuses the write, a failure message is shown, the line's count stays at 0 and
// the batch finish stays disabled. In both cases the line's prices are read again.
TEST_F(OfferPricePriceTest, OnlyAPriceTheServerTookIsCounted)
{
    const struct
    {
        const char *name;
        bool accepted;
        QString count;
        bool finishable;
        QStringList messages;
    } cases[] = {
        {"taken", true, u"1"_s, true, {}},
        {"refused", false, u"0"_s, false, {u"保存价格失败，请稍后重试或者联系Tollan："_s + Telephone}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        data.acceptPriceWrites = c.accepted;
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        f.pending()->chkAutoNext->setChecked(false);
        // The line is ticked, so its count decides whether the batch finish may run.
        ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(0, u"sele"_s));
        f.UpdateFocusedLine();
        // Reads made before the add are skipped through mid(reads), so only the add's own re-read
        // is compared.
        const qsizetype reads = priceReads().size();
        boxes.clear();
        answerPrice(simplePrice(u"80"_s));
        f.pending()->btnAddPrice->click();
        EXPECT_EQ(boxes.texts(), c.messages);
        if (!c.messages.isEmpty()) {
            // A refused save is reported under the 提示 caption.
            EXPECT_EQ(boxes.shown().first().caption, u"提示"_s);
        }
        EXPECT_EQ(f.pending()->grdQVPart->cellText(0, u"PrcNum"_s), c.count);
        EXPECT_EQ(f.pending()->btnBatchFinish->isEnabled(), c.finishable);
        EXPECT_EQ(priceReads().mid(reads), QStringList{u"DSTR-1"_s}) << "the prices are read again either way";
        delete form.data();
    }
}

// With auto-next on, adding a price on a middle line moves to the next line and reads its prices.
// On the last line, the form stays there and re-reads that line's prices.
TEST_F(OfferPricePriceTest, TheFollowOnBoxMovesToTheNextLineOrRereadsTheLast)
{
    const struct
    {
        const char *name;
        int row;
        QString shownAfter;
    } cases[] = {
        {"a middle line", 1, u"DSTR-3"_s},
        {"the last line", 2, u"DSTR-3"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        // DSTR-3 is served with no prices. Only the last-line case then shows a price (the one
        // just added), and the middle case shows an empty table.
        data.prices[u"DSTR-3"_s].clear();
        data.priceCounts = {{u"DSTR-2"_s, 2}};
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        ASSERT_TRUE(f.pending()->chkAutoNext->isChecked());
        // recNo is 1-based, so row 1 is record 2 (DSTR-2).
        f.pending()->kbmtblQVPart->setRecNo(c.row + 1);
        const qsizetype reads = priceReads().size();
        answerPrice(simplePrice(u"45"_s));
        f.pending()->btnAddPrice->click();
        EXPECT_EQ(f.NowDstrID(), c.shownAfter);
        // Both cases end on record 3. From record 2 that comes from moving on, and from record 3
        // it comes from staying.
        EXPECT_EQ(f.pending()->kbmtblQVPart->recNo(), 3);
        EXPECT_EQ(priceReads().mid(reads), QStringList{u"DSTR-3"_s});
        // The last line's new price is on screen and can be changed, deleted and finished.
        const int shownPrices = c.row == 2 ? 1 : 0;
        EXPECT_EQ(f.pending()->kbmtblInPrice->recordCount(), shownPrices);
        EXPECT_EQ(f.pending()->btnEditPrice->isEnabled(), shownPrices > 0);
        EXPECT_EQ(f.pending()->btnFinishQuote->isEnabled(), shownPrices > 0);
        delete form.data();
    }
}

// DSTR-2 is no longer assigned. Each command runs the state check first, shows its message, opens
// no dialog, writes nothing and reloads the list.
TEST_F(OfferPricePriceTest, AChangedLineIsRefusedBeforeTheDialogAndTheListReloads)
{
    const struct
    {
        const char *name;
        std::function<void(TFrmOfferPrice &)> command;
        QString message;
    } cases[] = {
        {"add", [](TFrmOfferPrice &f) { f.pending()->btnAddPrice->click(); },
         u"该询价需求已发生改变，无需继续询价！"_s},
        {"change", [](TFrmOfferPrice &f) { f.pending()->btnEditPrice->click(); },
         u"该询价需求已发生改变，无需继续处理！"_s},
        {"delete", [](TFrmOfferPrice &f) { f.pending()->btnDeletePrice->click(); },
         u"该询价需求已发生改变，无需继续处理！"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        data.stillAssigned = {u"DSTR-1"_s, u"DSTR-3"_s};
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        // Record 2 is DSTR-2, the line that is no longer assigned.
        f.pending()->kbmtblQVPart->setRecNo(2);
        server.clearRequests();
        boxes.clear();
        c.command(f);
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(modals.shownCount(), 0);
        EXPECT_TRUE(sent(u"4"_s).isEmpty());
        EXPECT_EQ(sent(u"14"_s),
                  (QList<QStringList>{{u"DataAction=14"_s, u"ResultDataset=1"_s, u"DatarowID=DSTR-2"_s}}));
        // The reload is a single DataAction 2 request.
        EXPECT_EQ(sent(u"2"_s).size(), 1) << "the list is reloaded";
        delete form.data();
    }
}

// A change is sent as Kind=2 against the price row, P-21. It has no DstrID, DocEntry, InquiryID or
// SupplyID. The dialog opens filled with that price's current values.
TEST_F(OfferPricePriceTest, ChangingAPriceShowsItAndSendsTheChange)
{
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->kbmtblQVPart->setRecNo(2); // DSTR-2, no invoice, prices P-21 (680) and P-22
    QStringList shown;
    answerPrice([&](TFrmPriceEdit &d) {
        shown << d.lblPartName->text() << d.jvclcdtInPrice->text() << d.cbbqty->currentText()
              << d.cbbEftvTime->currentText() << d.cbbOdStat->currentText()
              << (d.edtODDay->isHidden() ? u"days hidden"_s : u"days shown"_s);
        d.jvclcdtInPrice->setText(u"700.5"_s);
    });
    f.pending()->btnEditPrice->click();
    EXPECT_EQ(shown,
              (QStringList{u"配件名称：左前大灯总成"_s, u"680"_s, u"原厂品质"_s, u"30"_s, u"否"_s, u"days hidden"_s}));
    // DSTR-2 has no invoice, so the sale price is the platform price 700.5, raised to the whole
    // yuan 701. The fields the fill left alone are sent with the values the dialog showed.
    EXPECT_EQ(sent(u"4"_s),
              (QList<QStringList>{{u"DataAction=4"_s, u"Kind=2"_s, u"DatarowID=P-21"_s, u"InPrice=700.5"_s,
                                   u"DsctRate=0"_s, u"Price=700.5"_s, u"OutPrice=701"_s, u"SDocNum=18G941005B"_s,
                                   u"Remark="_s, u"Quality=AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s, u"QltBak="_s,
                                   u"EftvTime=30"_s, u"OdStat=0"_s, u"ODDay=0"_s, u"ResultDataset=0"_s}}));
    // The count stays at 2. Because auto-next is on by default, the form moves on to DSTR-3.
    EXPECT_EQ(f.pending()->grdQVPart->cellText(1, u"PrcNum"_s), u"2"_s) << "a change adds no price";
    EXPECT_EQ(f.NowDstrID(), u"DSTR-3"_s) << "on to the next line";
}

// The sale price comes from the platform price (the price less the discount), and only a platform
// price above 1.00 is raised to whole yuan, even when the invoice lifts the sale price above it.
TEST_F(OfferPricePriceTest, TheSalePriceSentComesFromThePlatformPriceAfterTheDiscount)
{
    const struct
    {
        const char *name;
        int line;    // 1-based: DSTR-1 ordinary invoice, DSTR-2 none, DSTR-3 VAT invoice
        bool change; // change the line's first price instead of adding one
        QString price;
        QString rate;
        QStringList sent; // the "Price" and "OutPrice" lines
    } cases[] = {
        {"add, ordinary invoice: 170 × 1.08 raised", 1, false, u"200"_s, u"15"_s, {u"Price=170"_s, u"OutPrice=184"_s}},
        {"add, VAT invoice: 0.95 × 1.08 is above 1.00, the platform price is not",
         3,
         false,
         u"1"_s,
         u"5"_s,
         {u"Price=0.95"_s, u"OutPrice=1.03"_s}},
        {"change, no invoice: 0.99 stays", 2, true, u"1.1"_s, u"10"_s, {u"Price=0.99"_s, u"OutPrice=0.99"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(threeLines());
        TFrmOfferPrice &f = openAndLoad();
        f.pending()->chkAutoNext->setChecked(false);
        f.pending()->kbmtblQVPart->setRecNo(c.line);
        // The case is captured by reference. This is fine because the dialog runs before the loop
        // moves on to the next case.
        answerPrice([&c](TFrmPriceEdit &d) {
            d.cbbqty->setCurrentText(u"原厂品质"_s);
            d.jvclcdtInPrice->setText(c.price);
            d.jvclcdtDsctRate->setText(c.rate);
        });
        (c.change ? f.pending()->btnEditPrice : f.pending()->btnAddPrice)->click();
        const QList<QStringList> writes = sent(u"4"_s);
        ASSERT_EQ(writes.size(), 1);
        // The anchor keeps InPrice= from matching Price=.
        const QStringList amounts = writes[0].filter(QRegularExpression(u"^(Price|OutPrice)="_s));
        EXPECT_EQ(amounts, c.sent);
        // The discount rate is sent exactly as it was typed.
        EXPECT_TRUE(writes[0].contains(u"DsctRate="_s + c.rate));
        delete form.data();
    }
}

// Cancelling the dialog writes nothing, keeps the form on DSTR-1, re-reads no prices and leaves
// the count at 0.
TEST_F(OfferPricePriceTest, ACancelledDialogSendsNothing)
{
    TFrmOfferPrice &f = openAndLoad();
    const qsizetype reads = priceReads().size();
    // The cast assumes that the first dialog to open is the price dialog.
    modals.queue([](QDialog &dialog) { static_cast<TFrmPriceEdit &>(dialog).btnCancel->click(); });
    f.pending()->btnAddPrice->click();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(sent(u"4"_s).isEmpty());
    EXPECT_EQ(f.NowDstrID(), u"DSTR-1"_s);
    EXPECT_EQ(priceReads().size(), reads);
    EXPECT_EQ(f.pending()->grdQVPart->cellText(0, u"PrcNum"_s), u"0"_s);
}

// Deleting asks first, using the 信息 caption and a warning icon. Yes sends a Kind=3 delete of the
// first price, P-21. No sends nothing. A refused delete shows a failure message after the question
// and keeps the count at 2.
TEST_F(OfferPricePriceTest, DeletingAPriceAsksAndCountsWhatIsLeft)
{
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool accepted;
        bool sends;
        QString countAfter;
        QStringList messages;
    } cases[] = {
        {"yes", QMessageBox::Yes, true, true, u"1"_s, {u"您确定要删除此报价信息吗？"_s}},
        {"no", QMessageBox::No, true, false, u"2"_s, {u"您确定要删除此报价信息吗？"_s}},
        {"refused",
         QMessageBox::Yes,
         false,
         true,
         u"2"_s,
         {u"您确定要删除此报价信息吗？"_s, u"删除报价信息失败，请稍后重试或者联系Tollan："_s + Telephone}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        data.acceptPriceWrites = c.accepted;
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        // DSTR-2 has two prices, so the count after a successful delete is 1.
        f.pending()->kbmtblQVPart->setRecNo(2);
        const qsizetype reads = priceReads().size();
        boxes.clear();
        boxes.queueAnswer(c.answer);
        f.pending()->btnDeletePrice->click();
        EXPECT_EQ(boxes.texts(), c.messages);
        EXPECT_EQ(boxes.shown().first().caption, u"信息"_s);
        EXPECT_EQ(boxes.shown().first().icon, QMessageBox::Warning);
        EXPECT_EQ(sent(u"4"_s).size(), c.sends ? 1 : 0);
        if (c.sends) {
            EXPECT_EQ(sent(u"4"_s).first(),
                      (QStringList{u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=P-21"_s, u"ResultDataset=0"_s}));
            // After a sent delete, only DSTR-2's prices are read again.
            EXPECT_EQ(priceReads().mid(reads), QStringList{u"DSTR-2"_s});
        }
        EXPECT_EQ(f.pending()->grdQVPart->cellText(1, u"PrcNum"_s), c.countAfter);
        delete form.data();
    }
}

// Moving on from the second line to the third while the second line's prices are read: the late
// reply is dropped, the third line's prices are shown, and a delete removes the third line's price.
TEST_F(OfferPricePriceTest, PricesReadForALineLeftAreDroppedAndADeleteKeepsItsLine)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    serve(threeLines());
    TFrmOfferPrice &f = openAndLoad();
    // The row is 0-based: 1 is DSTR-2 and 2 is DSTR-3. The click lands at the centre of the row's
    // part-name cell.
    auto clickLine = [&](int row) {
        QTest::mouseClick(f.pending()->grdQVPart->view()->viewport(), Qt::LeftButton, {},
                          f.pending()->grdQVPart->cellRect(row, u"QVPartName"_s).center());
    };
    const FakeRoute priceRead = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"6"_s);
    // DSTR-2's price read is held until the second step has run. Its reply then arrives after the
    // form has already moved to DSTR-3.
    ASSERT_TRUE(HeldReply(server, priceRead)
                    .run([&] { clickLine(1); },
                         [&] {
                             // The first line's prices are not offered under the second line while it reads.
                             EXPECT_FALSE(f.pending()->btnDeletePrice->isEnabled());
                             clickLine(2);
                         }));
    ASSERT_EQ(f.NowDstrID(), u"DSTR-3"_s);
    // Only DSTR-3's single price, P-31, is shown. The late reply for DSTR-2 did not replace it.
    ASSERT_EQ(f.pending()->grdInPrice->model()->rowCount(), 1);
    EXPECT_EQ(f.pending()->grdInPrice->cellText(0, u"SDocNum"_s), u"90915-YZZE1"_s);
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::Yes);
    // The delete goes to P-31, the price on screen, and not to a price of DSTR-2.
    f.pending()->btnDeletePrice->click();
    ASSERT_EQ(sent(u"4"_s).size(), 1);
    EXPECT_EQ(sent(u"4"_s).first(),
              (QStringList{u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=P-31"_s, u"ResultDataset=0"_s}));
}

// The history page's tables: one quoted line and one late-entry price of it.
struct LateEntryTables
{
    // The quoted line supplies the DstrID, DocEntry and InquiryID that a late-entry add sends, and
    // its part name labels the dialog.
    MemTable lines;
    MemTable prices;
    LateEntryTables()
    {
        lines.defineFields({{u"DatarowID"_s, FieldType::Text, 36},
                            {u"DocEntry"_s, FieldType::Text, 36},
                            {u"InquiryID"_s, FieldType::Text, 36},
                            {u"QVPartName"_s, FieldType::Text, 100}});
        lines.appendRecord({u"DSTR-9"_s, u"PART-9"_s, u"INQ-9"_s, u"后视镜片"_s});
        prices.defineFields({{u"DatarowID"_s, FieldType::Text, 36},
                             {u"SDocNum"_s, FieldType::Text, 50},
                             {u"InPrice"_s, FieldType::Currency, 0},
                             {u"DsctRate"_s, FieldType::Currency, 0},
                             {u"Price"_s, FieldType::Currency, 0},
                             {u"EftvTime"_s, FieldType::Integer, 0},
                             {u"OdStat"_s, FieldType::Integer, 0},
                             {u"ODDay"_s, FieldType::Integer, 0},
                             {u"Quality"_s, FieldType::Text, 36},
                             {u"QltBak"_s, FieldType::Text, 100},
                             {u"Remark"_s, FieldType::Text, 200},
                             {u"status"_s, FieldType::Text, 36}});
        // The values follow the field order above. Currency::fromUnits(550000) is shown as 55 in
        // the change dialog, and OdStat 1 with ODDay 4 goes out unchanged on the change.
        prices.appendRecord({u"BL-1"_s, u"JP-1"_s, QVariant::fromValue(Currency::fromUnits(550000)),
                             QVariant::fromValue(Currency()), QVariant::fromValue(Currency::fromUnits(550000)), 5, 1, 4,
                             Original, QString(), u"补录"_s, u"42AC2BA1-E924-4DB5-8BBD-84CD9EA64A08"_s});
        // Both cursors are put on their single record, which is the row the late-entry methods
        // read.
        lines.first();
        prices.first();
    }
};

// Add, change and delete each write once on the same quoted line. None of them runs the DataAction
// 14 state check.
TEST_F(OfferPricePriceTest, LateEntryPricesKeepTheirOwnLines)
{
    TFrmOfferPrice &f = openAndLoad();
    LateEntryTables history;
    server.clearRequests();

    answerPrice(simplePrice(u"66"_s));
    // The add is sent for DSTR-9 with that line's document and inquiry ids.
    EXPECT_TRUE(f.AddLatePrice(history.lines));
    QStringList changeDialog;
    answerPrice([&](TFrmPriceEdit &d) {
        changeDialog << d.lblPartName->text() << QString::number(d.cbbqty->currentIndex())
                     << (d.edtODDay->isHidden() ? u"days hidden"_s : u"days shown"_s) << d.jvclcdtInPrice->text();
        // The grade has to be picked again, because the dialog opens with none selected (index
        // -1).
        d.cbbqty->setCurrentText(u"旧件品质"_s);
    });
    EXPECT_TRUE(f.EditLatePrice(history.lines, history.prices));
    boxes.queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(f.DeleteLatePrice(history.prices));

    EXPECT_EQ(changeDialog, (QStringList{u"配件名称：后视镜片"_s, u"-1"_s, u"days hidden"_s, u"55"_s}))
        << "the grade is chosen again";
    const QList<QStringList> writes = sent(u"4"_s);
    ASSERT_EQ(writes.size(), 3);
    // The item after Price is SDocNum, so a late-entry add sends no OutPrice.
    EXPECT_EQ(writes[0].mid(0, 9),
              (QStringList{u"DataAction=4"_s, u"Kind=1"_s, u"DstrID=DSTR-9"_s, u"DocEntry=PART-9"_s,
                           u"InquiryID=INQ-9"_s, u"InPrice=66"_s, u"DsctRate=0"_s, u"Price=66"_s, u"SDocNum="_s}))
        << "no sale price";
    // In a late-entry change, Remark comes before SDocNum, and the Quality sent is the grade
    // chosen in the dialog.
    EXPECT_EQ(writes[1], (QStringList{u"DataAction=4"_s, u"Kind=2"_s, u"DatarowID=BL-1"_s, u"InPrice=55"_s,
                                      u"DsctRate=0"_s, u"Price=55"_s, u"Remark=补录"_s, u"SDocNum=JP-1"_s,
                                      u"Quality=F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s, u"QltBak="_s, u"EftvTime=5"_s,
                                      u"OdStat=1"_s, u"ODDay=4"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(writes[2], (QStringList{u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=BL-1"_s, u"ResultDataset=0"_s}));
    EXPECT_TRUE(sent(u"14"_s).isEmpty()) << "no state check on a quoted line";
}

// The server refuses every write. Each command still returns true because it did send, and the
// last message box names the step that failed.
TEST_F(OfferPricePriceTest, FailedLateEntryWritesSayWhichFailed)
{
    Served data = threeLines();
    data.acceptPriceWrites = false;
    serve(data);
    TFrmOfferPrice &f = openAndLoad();
    LateEntryTables history;
    const struct
    {
        const char *name;
        std::function<bool()> command;
        QString message;
    } cases[] = {
        {"add",
         [&] {
             answerPrice(simplePrice(u"66"_s));
             return f.AddLatePrice(history.lines);
         },
         u"保存补录价格失败，请稍后重试或者联系Tollan："_s + Telephone},
        {"change",
         [&] {
             answerPrice([](TFrmPriceEdit &d) { d.cbbqty->setCurrentText(u"原厂品质"_s); });
             return f.EditLatePrice(history.lines, history.prices);
         },
         u"补录价格保存失败，请稍后重试或者联系Tollan："_s + Telephone},
        {"delete",
         [&] {
             boxes.queueAnswer(QMessageBox::Yes);
             return f.DeleteLatePrice(history.prices);
         },
         u"删除补录报价信息失败，请稍后重试或者联系Tollan："_s + Telephone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        EXPECT_TRUE(c.command()) << "sent: the caller reads the prices again";
        // Guards last() against an empty list.
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_EQ(boxes.texts().last(), c.message);
    }
    // Cancelled: nothing sent, nothing to read again.
    modals.queue([](QDialog &dialog) { dialog.reject(); });
    const qsizetype writes = sent(u"4"_s).size();
    EXPECT_FALSE(f.AddLatePrice(history.lines));
    EXPECT_EQ(sent(u"4"_s).size(), writes);
}

} // namespace
