// The workbench as a new user sees it against the demo company.

#include "core/MessagingFacade.h"
#include "core/TFrmReconnect.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "support/DemoLoginFixture.h"
#include "support/ExitRecorder.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/DropDownList.h"
#include "trading/NumberBox.h"
#include "trading/QuoteEnding.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmPriceEdit.h"
#include "trading/TFrmStopOfferPrice.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

class DemoQuotationTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        Messaging::setClient(&messaging);
    }
    void TearDown() override
    {
        Messaging::setClient(nullptr);
        delete form.data();
        DemoLoginFixture::TearDown();
    }

    // Focuses the pending line with this part name, as a click on it would.
    bool focusLine(const QString &partName)
    {
        if (!form->pending()->kbmtblQVPart->locate(u"QVPartName", partName))
            return false;
        form->UpdateFocusedLine();
        return form->NowDstrID() == form->pending()->kbmtblQVPart->asString(u"DatarowID");
    }
    bool hasLine(const QString &partName) const
    {
        for (int r = 0; r < form->pending()->kbmtblQVPart->recordCount(); ++r) {
            if (form->pending()->kbmtblQVPart->row(r).asString(u"QVPartName") == partName)
                return true;
        }
        return false;
    }
    void answerPrice(const QString &amount, const QString &rate)
    {
        modals.queue([amount, rate](QDialog &dialog) {
            auto &d = static_cast<TFrmPriceEdit &>(dialog);
            d.cbbqty->setCurrentText(u"原厂品质"_s);
            d.jvclcdtInPrice->setText(amount);
            d.jvclcdtDsctRate->setText(rate);
            d.btnSave->click();
            if (d.isVisible())
                d.done(TFrmPriceEdit::CancelledResult);
        });
    }
    void answerSubmitted()
    {
        modals.queue([](QDialog &dialog) { dialog.accept(); });
    }

    RecordingMessagingFacade messaging;
    QPointer<TFrmOfferPrice> form;
};

TEST_F(DemoQuotationTest, TheDemoUserSeesTheirPendingLinesWithPicturesConfigurationAndPrices)
{
    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(form->NowSupplyID().isEmpty());
    const MemTable &lines = *form->pending()->kbmtblQVPart;
    ASSERT_GE(lines.recordCount(), 10);
    EXPECT_EQ(form->pending()->lblCount->text(), u"共 %1 项配件"_s.arg(lines.recordCount()));

    int withVehiclePictures = 0, withPartPictures = 0, withPrices = 0, withConfiguration = 0;
    QSet<QString> enquiries;
    for (int r = 0; r < lines.recordCount(); ++r) {
        const MemRow row = lines.row(r);
        enquiries.insert(row.asString(u"InquiryID"));
        withVehiclePictures += row.asBoolean(u"CarImg");
        withPartPictures += row.asBoolean(u"PartImg");
        withPrices += row.asInteger(u"PrcNum") > 0;
        withConfiguration += form->pending()->grdQVPart->cellText(r, u"Config"_s).contains(u'：');
    }
    EXPECT_GE(enquiries.size(), 3);
    EXPECT_GT(withVehiclePictures, 0);
    EXPECT_GT(withPartPictures, 0);
    EXPECT_GT(withPrices, 0);
    EXPECT_GT(withConfiguration, 0);

    // A line with a void price shows only its live ones.
    ASSERT_TRUE(form->pending()->kbmtblQVPart->locate(u"QVPartName", u"前刹车片"_s));
    EXPECT_EQ(form->pending()->grdQVPart->focusedText(u"PrcNum"_s), u"2"_s);
    EXPECT_EQ(form->pending()->kbmtblInPrice->recordCount(), 2);
    EXPECT_FALSE(form->pending()->lblPollMessage->text().contains(u"您有"_s));
    form->NewPartsTimerTick();
    EXPECT_TRUE(form->pending()->lblPollMessage->text().isEmpty());
    EXPECT_EQ(form->CheckDstrState(form->NowDstrID()), TFrmOfferPrice::DstrState::Current);
    EXPECT_EQ(form->CheckDstrState(u"NO-SUCH-LINE"_s), TFrmOfferPrice::DstrState::Changed);
}

TEST_F(DemoQuotationTest, ANewUserQuotesFinishesRefusesAndPausesLines)
{
    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    const int total = form->pending()->kbmtblQVPart->recordCount();

    // A price on a line that had none: counted, shown, and the workbench moves on.
    ASSERT_TRUE(focusLine(u"前保险杠皮"_s));
    answerPrice(u"450"_s, u"5"_s);
    form->pending()->btnAddPrice->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(focusLine(u"前保险杠皮"_s));
    EXPECT_EQ(form->pending()->kbmtblQVPart->asInteger(u"PrcNum"), 1);
    ASSERT_EQ(form->pending()->kbmtblInPrice->recordCount(), 1);
    EXPECT_EQ(form->pending()->kbmtblInPrice->asCurrency(u"Price").toString(), u"427.5"_s);
    EXPECT_TRUE(form->pending()->btnFinishQuote->isEnabled());

    // Finished: it leaves the list; its enquiry still has lines, so the buyer is not told yet.
    boxes.queueAnswer(QMessageBox::Yes);
    answerSubmitted();
    form->pending()->btnFinishQuote->click();
    EXPECT_FALSE(hasLine(u"前保险杠皮"_s));
    EXPECT_EQ(form->pending()->lblCount->text(), u"共 %1 项配件"_s.arg(total - 1));

    // Another line of the enquiry cannot be quoted.
    ASSERT_TRUE(focusLine(u"空气滤清器滤芯"_s));
    modals.queue([](QDialog &dialog) {
        auto &stop = static_cast<TFrmStopOfferPrice &>(dialog);
        stop.rbShortage->click();
        stop.btnOk->click();
    });
    form->pending()->btnCannotQuote->click();
    EXPECT_EQ(boxes.texts().last(), u"此配件状态已设为无法报价！"_s);
    EXPECT_FALSE(hasLine(u"空气滤清器滤芯"_s));

    // The last two lines of the enquiry, finished together, end it: the buyer gets the notice.
    ASSERT_TRUE(focusLine(u"左前大灯总成"_s));
    form->pending()->chkAutoNext->setChecked(false);
    answerPrice(u"680"_s, QString());
    form->pending()->btnAddPrice->click();
    for (const QString &name : {u"左前大灯总成"_s, u"前刹车片"_s}) {
        ASSERT_TRUE(form->pending()->kbmtblQVPart->locate(u"QVPartName", name));
        ASSERT_TRUE(form->pending()->grdQVPart->toggleCheck(form->pending()->kbmtblQVPart->recNo() - 1, u"sele"_s));
    }
    ASSERT_TRUE(form->pending()->btnBatchFinish->isEnabled());
    boxes.queueAnswer(QMessageBox::Yes);
    answerSubmitted();
    form->pending()->btnBatchFinish->click();
    EXPECT_FALSE(hasLine(u"左前大灯总成"_s));
    EXPECT_FALSE(hasLine(u"前刹车片"_s));
    ASSERT_EQ(messaging.calls.size(), 1);
    EXPECT_TRUE(messaging.calls[0].startsWith(u"VLKOutSend|报价提醒|"_s
                                              + QuoteEnding::FinishedNotice(u"大众朗逸 2019款 1.5L 自动豪华版"_s)));

    // Two lines of another enquiry go back to the pool.
    for (const QString &name : {u"机油滤清器"_s, u"右后视镜总成"_s}) {
        ASSERT_TRUE(form->pending()->kbmtblQVPart->locate(u"QVPartName", name));
        ASSERT_TRUE(form->pending()->grdQVPart->toggleCheck(form->pending()->kbmtblQVPart->recNo() - 1, u"sele"_s));
    }
    boxes.queueAnswer(QMessageBox::Yes);
    form->pending()->btnBatchPause->click();
    EXPECT_EQ(boxes.texts().last(), u"您选择的配件已暂停，并返回未分配状态。"_s);
    EXPECT_FALSE(hasLine(u"机油滤清器"_s));
    EXPECT_EQ(form->pending()->kbmtblQVPart->recordCount(), total - 6);
    EXPECT_EQ(messaging.calls.size(), 1) << "the paused lines' enquiry is still open";
}

// Last week's quoted lines: the user's own only, their prices and open late entries, a late entry added and finished.
TEST_F(DemoQuotationTest, LastWeeksQuotedLinesTakeALateEntryPriceAndItsFinish)
{
    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->RunRibbonCommand(u"已报价配件"_s));
    form->history()->dtpHisStart->setDate(QDate::currentDate().addDays(-7));
    form->history()->btnSearchHistory->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const MemTable &lines = *form->history()->kbmtblQVPartHis;
    QStringList names;
    for (int r = 0; r < lines.recordCount(); ++r)
        names << lines.row(r).asString(u"QVPartName");
    // The user's own lines of the week: not the older one, not a colleague's.
    EXPECT_TRUE(names.contains(u"前减震器"_s));
    EXPECT_TRUE(names.contains(u"节温器"_s));
    EXPECT_FALSE(names.contains(u"火花塞"_s));
    EXPECT_FALSE(names.contains(u"发电机"_s));
    EXPECT_EQ(form->history()->lblHisCount->text(), u"分配数：%1"_s.arg(lines.recordCount()));

    // The shock absorbers: two prices, one finished late entry among them, one open late entry.
    ASSERT_TRUE(form->history()->kbmtblQVPartHis->locate(u"QVPartName", u"前减震器"_s));
    EXPECT_EQ(form->history()->kbmtblInPriceHis->recordCount(), 3);
    ASSERT_EQ(form->history()->kbmtblInPriceBL->recordCount(), 1);
    EXPECT_EQ(form->history()->grdInPriceBL->cellText(0, u"InPrice"_s), u"1285.50"_s);

    answerPrice(u"310"_s, u"0"_s);
    form->history()->btnAddLatePrice->click();
    EXPECT_EQ(form->history()->kbmtblInPriceBL->recordCount(), 2);
    form->history()->btnFinishLate->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"该配件已完成报价补录。"_s});
    EXPECT_EQ(form->history()->kbmtblInPriceBL->recordCount(), 0);
    EXPECT_EQ(form->history()->kbmtblInPriceHis->recordCount(), 5);
    EXPECT_EQ(form->history()->pgcHisPrice->currentWidget(), form->history()->tsHisPrices);

    // The closed line shows its open late entry but takes none.
    ASSERT_TRUE(form->history()->kbmtblQVPartHis->locate(u"QVPartName", u"空调压缩机"_s));
    EXPECT_EQ(form->history()->kbmtblInPriceBL->recordCount(), 1);
    EXPECT_TRUE(form->history()->btnAddLatePrice->isHidden());
    EXPECT_FALSE(form->history()->btnFinishLate->isHidden());
}

// The demo refuses a session key it did not issue; the workbench logs in again unseen and reads on.
TEST_F(DemoQuotationTest, AWrongSessionKeyIsRenewedSilently)
{
    gateway->SetSessionKey(u"5B0C1D2E-0000-4000-8000-000000000000"_s);
    server.clearRequests();

    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    EXPECT_GE(form->pending()->kbmtblQVPart->recordCount(), 10);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 1);
    const QList<FakeRequest> reads = server.requests(FakeRoute::call(u"GetData"_s));
    ASSERT_GE(reads.size(), 2);
    EXPECT_EQ(reads.first().sessionKey, u"5B0C1D2E-0000-4000-8000-000000000000"_s);
    EXPECT_EQ(reads.last().sessionKey, server.lastSessionKey());
    EXPECT_EQ(gateway->SessionKey(), server.lastSessionKey());
}

// The server added the price, and its answer was lost on the way back. After "重新登录" the repeat
// gets the server's first answer: the line holds one price, not two.
TEST_F(DemoQuotationTest, APriceWhoseReplyWasLostIsAddedOnce)
{
    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    ASSERT_TRUE(focusLine(u"前保险杠皮"_s));
    ASSERT_EQ(form->pending()->kbmtblInPrice->recordCount(), 0);
    const FakeRoute addPrice = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"4"_s);
    server.queueDropReply(addPrice);
    answerPrice(u"450"_s, u"5"_s);
    modals.queue([](QDialog &dialog) {
        auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
        ASSERT_NE(reconnect, nullptr);
        reconnect->btnLogin->click();
    });

    form->pending()->btnAddPrice->click();

    EXPECT_EQ(modals.shownCount(), 2) << "the price dialog, then the network-failure dialog";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(server.requests(addPrice).size(), 2);
    ASSERT_TRUE(focusLine(u"前保险杠皮"_s));
    EXPECT_EQ(form->pending()->kbmtblQVPart->asInteger(u"PrcNum"), 1);
    ASSERT_EQ(form->pending()->kbmtblInPrice->recordCount(), 1);
    EXPECT_EQ(form->pending()->kbmtblInPrice->asCurrency(u"Price").toString(), u"427.5"_s);
    // Read afresh from the server: it holds one price too.
    form->LoadPendingParts();
    ASSERT_TRUE(focusLine(u"前保险杠皮"_s));
    EXPECT_EQ(form->pending()->kbmtblQVPart->asInteger(u"PrcNum"), 1);
    EXPECT_EQ(form->pending()->kbmtblInPrice->recordCount(), 1);
}

} // namespace
