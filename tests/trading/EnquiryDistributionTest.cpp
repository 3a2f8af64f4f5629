// The distribution workbench as the user sees it: the enquiry labels, the quoted filter and the
// ticks, the distribution with its refusals and the one notice, the card pop-up, the drawing
// freeze, the solution request and the model correction.

#include "DistributionFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include <QTableView>

#include "core/TFrmInformation.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "trading/TFrmCarModelSelection.h"
#include "trading/TFrmEditPartNo.h"
#include "trading/TradingScreens.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace DistributionData;

namespace {

// The text the screen shows for any failed read; several tests compare the shown boxes with it.
const QString ReadFailure = u"数据查询发生错误，请稍后重试或者联系开发中心"_s;

// SetUp serves two enquiries. O1 has five lines: L2 is distributed and L3 is distributed and
// quoted, the rest are open. O2 has two open lines.
class EnquiryDistributionTest : public DistributionTest
{
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        served.orders = {{u"O1"_s, u"XJ-001"_s}, {u"O2"_s, u"XJ-002"_s}};
        served.lines[u"O1"_s] = {
            {u"L1"_s, u"前保险杠皮"_s},
            {u"L2"_s, u"左前大灯总成"_s, Distributed},
            {u"L3"_s, u"机油滤清器"_s, Distributed, Quoted},
            {u"L4"_s, u"空气滤清器滤芯"_s},
            {u"L5"_s, u"前刹车片"_s},
        };
        served.lines[u"O2"_s] = {{u"M1"_s, u"水箱散热器"_s}, {u"M2"_s, u"冷凝器"_s}};
    }

    // The DocEntry of each record kbmtblPart holds, in record order, which is what the part grid
    // shows after the quoted filter.
    QStringList shownLines() const
    {
        QStringList keys;
        for (int i = 0; i < form->kbmtblPart->recordCount(); ++i)
            keys << form->kbmtblPart->row(i).asString(u"DocEntry");
        return keys;
    }
};

// Opening reads the pending list (DataAction 1, undistributed only) and then the lines of the
// first enquiry (DataAction 2). L3 is quoted and hidden by default, yet the count label still says
// 5. Refresh keeps both, and ticking the quoted filter puts L3 back at grid row 2.
TEST_F(EnquiryDistributionTest, OpensOnThePendingListWithTheFirstEnquiryAndItsVisibleLines)
{
    open();
    ASSERT_EQ(requestsOf(u"1"_s).size(), 1);
    EXPECT_EQ(requestsOf(u"1"_s).first().paramsLines,
              (QStringList{u"DataAction=1"_s, u"DocKind=0"_s, u"DstbStat="_s + Undistributed, u"SearchKey="_s,
                           u"ResultDataset=1"_s}));
    EXPECT_EQ(requestsOf(u"2"_s).last().paramsLines,
              (QStringList{u"DataAction=2"_s, u"DocEntry=O1"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(form->NowOrderID, u"O1"_s);
    EXPECT_FALSE(form->pnlRight->isHidden());
    // The quoted line is hidden but still counted.
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(form->lblCount->text(), u"项目数量：5"_s);
    EXPECT_EQ(form->grdPart->cellText(1, u"InqStats"), u"已分配"_s);
    EXPECT_EQ(form->grdPart->cellText(0, u"CstPartNO"), u"客户编码：\n平台编码："_s);
    EXPECT_TRUE(boxes.texts().isEmpty());
    form->btnRefreshPart->click();
    EXPECT_EQ(form->lblCount->text(), u"项目数量：5"_s);
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L4"_s, u"L5"_s}));

    form->chkShowQuoted->click();
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(form->grdPart->cellText(2, u"InqStats"), u"已报价"_s);
}

// The queued handler fills the query dialog and records the lines it expects. ToDate is sent as
// the chosen end date plus one day, and SearchPPCount counts the three query lines. The finished
// list hides the quoted filter and shows all five lines; going back to the pending list restores
// the filter.
TEST_F(EnquiryDistributionTest, TheFinishedListShowsTheQuotedLinesTheQuotedFilterHides)
{
    open();
    ASSERT_FALSE(form->chkShowQuoted->isChecked());
    QStringList queryLines;
    modals.queue([&queryLines](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"edtPartName"_s)->setText(u"大灯"_s);
        const QDate from = dialog.findChild<QDateEdit *>(u"dtpFrom"_s)->date();
        const QDate to = dialog.findChild<QDateEdit *>(u"dtpTo"_s)->date();
        queryLines = {u"FromDate="_s + from.toString(Qt::ISODate), u"ToDate="_s + to.addDays(1).toString(Qt::ISODate),
                      u"QVPartName=大灯"_s};
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
    });
    ASSERT_TRUE(form->RunRibbonCommand(u"已结束询价单"_s));
    EXPECT_EQ(modals.shownCount(), 1);
    // The finished list is read with the query's lines and their count.
    const QStringList sent = QStringList{u"DataAction=1"_s, u"DocKind=1"_s} + queryLines
                             + QStringList{u"SearchPPCount=3"_s, u"ResultDataset=1"_s};
    EXPECT_EQ(requestsOf(u"1"_s).last().paramsLines, sent);
    EXPECT_TRUE(form->chkShowQuoted->isHidden());
    EXPECT_EQ(form->NowOrderID, u"O1"_s);
    // The filter belongs to the pending list: every line of a finished enquiry is shown.
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(form->lblCount->text(), u"项目数量：5"_s);

    form->RunRibbonCommand(u"未分配/分配中"_s);
    EXPECT_FALSE(form->chkShowQuoted->isHidden());
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L4"_s, u"L5"_s}));
}

// O2 is served as distributed, so focusing record 2 hides the correction button, and going back to
// O1 shows it again.
TEST_F(EnquiryDistributionTest, TheModelCorrectionIsOfferedOnlyForAnEnquiryNotYetDistributed)
{
    served.orders = {{u"O1"_s, u"XJ-001"_s}, {u"O2"_s, u"XJ-002"_s, u"BUYER"_s, Distributed}};
    open();
    EXPECT_FALSE(form->btnCorrect->isHidden());
    form->kbmtblOrderList->setRecNo(2);
    ASSERT_EQ(form->NowOrderID, u"O2"_s);
    EXPECT_TRUE(form->btnCorrect->isHidden());
    form->kbmtblOrderList->setRecNo(1);
    EXPECT_FALSE(form->btnCorrect->isHidden());
}

// With no enquiry there is nothing to focus, so no line read is sent at all.
TEST_F(EnquiryDistributionTest, AnEmptyListHidesTheEnquiryPanel)
{
    served.orders.clear();
    open();
    EXPECT_EQ(form->kbmtblOrderList->recordCount(), 0);
    EXPECT_TRUE(form->pnlRight->isHidden());
    EXPECT_TRUE(requestsOf(u"2"_s).isEmpty());
}

// After O0 is prepended, O2 stays focused but moves to record 3. Once O2 is no longer served,
// focus falls to the first listed enquiry, O0.
TEST_F(EnquiryDistributionTest, RefreshKeepsTheFocusedEnquiryWhileItIsListed)
{
    open();
    form->kbmtblOrderList->setRecNo(2);
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    served.orders.prepend({u"O0"_s, u"XJ-000"_s});
    form->btnRefreshOrder->click();
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    EXPECT_EQ(form->kbmtblOrderList->recNo(), 3);

    served.orders.removeLast();
    form->btnRefreshOrder->click();
    EXPECT_EQ(form->NowOrderID, u"O0"_s);
}

// A distributed line refuses a tick. Select-all ticks only the open lines shown (L3 is hidden),
// and a second click clears them, so distributing then warns without a request and without the
// person picker.
TEST_F(EnquiryDistributionTest, OnlyUndistributedLinesTakeATickAndSelectAllLeavesTheOthers)
{
    open();
    EXPECT_FALSE(form->grdPart->toggleCheck(1, u"Sele")); // distributed
    form->chkAll->click();
    QStringList ticked;
    for (int i = 0; i < form->kbmtblPart->recordCount(); ++i) {
        if (form->kbmtblPart->row(i).asBoolean(u"Sele"))
            ticked << form->kbmtblPart->row(i).asString(u"DocEntry");
    }
    EXPECT_EQ(ticked, (QStringList{u"L1"_s, u"L4"_s, u"L5"_s}));

    form->chkAll->click();
    form->btnDistribute->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"请选择要分配报价的配件!"_s}));
    EXPECT_TRUE(requestsOf(u"4"_s).isEmpty());
    EXPECT_EQ(modals.shownCount(), 0);
}

// The solution command shows only for an enquiry from a company other than the user's. It is
// enabled only when no line is distributed or held, the hidden quoted line included. Its state is
// not checked when it is hidden.
TEST_F(EnquiryDistributionTest, TheSolutionCommandFollowsTheCompanyAndTheLineStates)
{
    const struct
    {
        const char *name;
        QString corp;
        QList<Line> lines;
        bool visible;
        bool enabled;
    } cases[] = {
        {"a buyer's enquiry with free lines", u"BUYER"_s, {{u"A"_s, u"a"_s}, {u"B"_s, u"b"_s}}, true, true},
        // The hidden quoted line counts too.
        {"a distributed line", u"BUYER"_s, {{u"A"_s, u"a"_s}, {u"B"_s, u"b"_s, Distributed, Quoted}}, true, false},
        {"a held line", u"BUYER"_s, {{u"A"_s, u"a"_s}, {u"B"_s, u"b"_s, Held}}, true, false},
        {"the user's own company", user.corpGUID, {{u"A"_s, u"a"_s}}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        served.orders = {{u"O1"_s, u"XJ-001"_s, c.corp}};
        served.lines[u"O1"_s] = c.lines;
        open();
        EXPECT_EQ(!form->btnSolution->isHidden(), c.visible);
        if (c.visible) {
            EXPECT_EQ(form->btnSolution->isEnabled(), c.enabled);
        }
    }
}

// Grid rows 0, 2 and 3 are L1, L4 and L5, and choosePerson(1) picks P-WANG. The request carries
// one fresh upper-case LinkID and the part ids numbered from 1. Each refusal gives one box in line
// order, and the single line left over, L4, gets one notice.
TEST_F(EnquiryDistributionTest, DistributionReportsEachRefusedLineAndSendsOneNoticeForTheRest)
{
    open();
    tick({0, 2, 3});
    served.refusals[u"L1"_s] = {Quoted, QString()};
    served.refusals[u"L5"_s] = {Open, u"王芳"_s};
    choosePerson(1);
    form->btnDistribute->click();

    ASSERT_EQ(requestsOf(u"4"_s).size(), 1);
    const QStringList sent = requestsOf(u"4"_s).first().paramsLines;
    ASSERT_EQ(sent.size(), 9);
    EXPECT_EQ(sent.mid(0, 3), (QStringList{u"DataAction=4"_s, u"DocEntry=O1"_s, u"EnqMan=P-WANG"_s}));
    EXPECT_TRUE(QRegularExpression(u"^LinkID=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(sent[3])
                    .hasMatch())
        << sent[3].toStdString();
    EXPECT_EQ(sent.mid(4),
              (QStringList{u"PartID1=L1"_s, u"PartID2=L4"_s, u"PartID3=L5"_s, u"PartCount=3"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(boxes.texts(), (QStringList{u"前保险杠皮已结束报价"_s, u"前刹车片已分配，不能重复分配"_s}));
    EXPECT_EQ(messaging.calls, (QStringList{u"VLKOutSend|报价任务|系统给您分配了报价任务,请尽快完成！||1|P-WANG|1"_s}));
    // The lines are read again afterwards.
    EXPECT_EQ(requestsOf(u"2"_s).last().paramsValue(u"DocEntry"_s), u"O1"_s);
}

// When every ticked line is refused, each refusal still gets its box, and the notice is not sent.
TEST_F(EnquiryDistributionTest, ADistributionWhoseLinesAreAllRefusedSendsNoNotice)
{
    open();
    tick({0, 2});
    served.refusals[u"L1"_s] = {Unquotable, QString()};
    served.refusals[u"L4"_s] = {Open, u"陈丽"_s};
    choosePerson(0);
    form->btnDistribute->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"前保险杠皮无法报价"_s, u"空气滤清器滤芯已分配，不能重复分配"_s}));
    EXPECT_TRUE(messaging.calls.isEmpty());
}

// The second click is queued to run while the first distribution waits in the person picker. Only
// one picker opens and one request goes out, carrying the first queued person.
TEST_F(EnquiryDistributionTest, WhatHappensWhileADistributionWaitsChangesNeitherItsKeyNorItsCount)
{
    open();
    tick({0});
    choosePerson(1);
    choosePerson(0); // would hand the same line out again
    QTimer::singleShot(0, form.get(), [this] { form->btnDistribute->click(); });
    form->btnDistribute->click();
    EXPECT_EQ(modals.shownCount(), 1);
    ASSERT_EQ(requestsOf(u"4"_s).size(), 1);
    EXPECT_EQ(requestsOf(u"4"_s).first().paramsValue(u"EnqMan"_s), u"P-WANG"_s);
    EXPECT_EQ(messaging.calls.size(), 1);

    // Another card focused while the picker reads its list: the ticked lines go out under their own
    // enquiry's key.
    tick({2});
    choosePerson(0);
    QTimer::singleShot(0, form.get(), [this] { form->kbmtblOrderList->setRecNo(2); });
    form->btnDistribute->click();
    ASSERT_EQ(requestsOf(u"4"_s).size(), 2);
    EXPECT_EQ(requestsOf(u"4"_s).last().paramsValue(u"DocEntry"_s), u"O1"_s);
    EXPECT_EQ(requestsOf(u"4"_s).last().paramsValue(u"PartID1"_s), u"L4"_s);
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    form->kbmtblOrderList->setRecNo(1);

    // Once it is over the command works again.
    tick({3});
    choosePerson(0);
    form->btnDistribute->click();
    ASSERT_EQ(requestsOf(u"4"_s).size(), 3);
    EXPECT_EQ(requestsOf(u"4"_s).last().paramsValue(u"PartID1"_s), u"L5"_s);
}

// "分配报价" pressed while the next card's lines are read: the lines shown are still the card's
// before, so nothing goes out under the new card's key; once they are read, the new card's own
// lines go out under its key. A list mode left while its list is read does not come back.
TEST_F(EnquiryDistributionTest, NothingIsDistributedWhileTheFocusedCardsLinesAreRead)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    open();
    form->show();
    tick({0});
    const FakeRoute detailRead = FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"2"_s);
    // The line read for the second card is held while the second card is clicked, and 分配报价 is
    // pressed while it is held. The press must send nothing and open no picker.
    ASSERT_TRUE(HeldReply(server, detailRead)
                    .run([&] { ClickRow(form->grdOrder->view(), 1); },
                         [&] { QTest::mouseClick(form->btnDistribute, Qt::LeftButton); }));
    EXPECT_TRUE(requestsOf(u"4"_s).isEmpty());
    EXPECT_EQ(modals.shownCount(), 0);
    ASSERT_EQ(form->NowOrderID, u"O2"_s);
    ASSERT_EQ(shownLines(), (QStringList{u"M1"_s, u"M2"_s}));
    // Grid row 1 of O2 is M2, now ticked under O2's own key.
    tick({1});
    choosePerson(0);
    QTest::mouseClick(form->btnDistribute, Qt::LeftButton);
    ASSERT_EQ(requestsOf(u"4"_s).size(), 1);
    EXPECT_EQ(requestsOf(u"4"_s).first().paramsValue(u"DocEntry"_s), u"O2"_s);
    EXPECT_EQ(requestsOf(u"4"_s).first().paramsValue(u"PartID1"_s), u"M2"_s);
}

TEST_F(EnquiryDistributionTest, ARightClickedCardIsFocusedBeforeItsMenuActs)
{
    open();
    tick({0});
    // The menu request moves the focus to card 1 and reads its lines before returning, so the tick
    // that follows lands on O2's M2.
    form->CardMenuRequested(1);
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    EXPECT_EQ(form->kbmtblPart->row(0).asString(u"DocEntry"), u"M1"_s);
    // A distribution now sends the second enquiry with its own lines only.
    tick({1});
    choosePerson(0);
    form->btnDistribute->click();
    ASSERT_EQ(requestsOf(u"4"_s).size(), 1);
    const FakeRequest sent = requestsOf(u"4"_s).first();
    EXPECT_EQ(sent.paramsValue(u"DocEntry"_s), u"O2"_s);
    EXPECT_EQ(sent.paramsValue(u"PartID1"_s), u"M2"_s);
    EXPECT_EQ(sent.paramsValue(u"PartCount"_s), u"1"_s);
}

TEST_F(EnquiryDistributionTest, TheCustomerInfoOfTheRightClickedCardShowsOneFieldALine)
{
    // Only O2 has a contact row. The HTML-like name checks that tags come through as plain text
    // rather than markup.
    server.setHandler(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"8"_s),
                      [](const FakeRequest &request) {
                          RemoteDataSetBuilder contact({{u"CustName"_s, FieldType::Text, 50},
                                                        {u"QVOwnName"_s, FieldType::Text, 50},
                                                        {u"Linkman"_s, FieldType::Text, 50},
                                                        {u"LinkPhone"_s, FieldType::Text, 20},
                                                        {u"AreaCode"_s, FieldType::Text, 10},
                                                        {u"LinkTel"_s, FieldType::Text, 20},
                                                        {u"ExtsNum"_s, FieldType::Text, 10}});
                          if (request.paramsValue(u"DocEntry"_s) == u"O2"_s)
                              contact.appendRow({u"<b>城东汽修</b>"_s, u"张师傅"_s, u"张伟"_s, u"13800000000"_s,
                                                 u"021"_s, u"5550123"_s, u"8"_s});
                          return FakeReplies::dataSets({contact.finish()});
                      });
    open();
    QString caption, shown;
    modals.queue([&caption, &shown](QDialog &dialog) {
        auto *information = qobject_cast<TFrmInformation *>(&dialog);
        ASSERT_NE(information, nullptr);
        information->show();
        caption = information->windowTitle();
        shown = information->redtMsg->toPlainText();
        information->reject();
    });
    form->CardMenuRequested(1);
    form->ShowCustomerInfo();
    ASSERT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(requestsOf(u"8"_s).last().paramsLines,
              (QStringList{u"DataAction=8"_s, u"DocEntry=O2"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(caption, u"客户信息"_s);
    // Each field is followed by an empty line, labels are padded with leading spaces to line up,
    // and the phone parts are joined by spaces.
    EXPECT_EQ(shown.split(u'\n'),
              (QStringList{u"客户简称：<b>城东汽修</b>"_s, QString(), u"车辆称呼：张师傅"_s, QString(),
                           u"    联系人：张伟"_s, QString(), u"        手机：13800000000"_s, QString(),
                           u"        电话：021 5550123 8"_s, QString(), QString()}));

    // No contact row: nothing is shown.
    form->CardMenuRequested(0);
    form->ShowCustomerInfo();
    EXPECT_EQ(requestsOf(u"8"_s).last().paramsValue(u"DocEntry"_s), u"O1"_s);
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// A failed line read shows its message once and turns drawing back on, while the four lines
// already shown stay.
TEST_F(EnquiryDistributionTest, AFailedDetailReadShowsItsMessageAndReleasesTheDrawing)
{
    open();
    served.detailFails = true;
    form->btnRefreshPart->click();
    EXPECT_EQ(boxes.texts(), (QStringList{ReadFailure}));
    EXPECT_TRUE(form->updatesEnabled());
    // The lines shown stay.
    EXPECT_EQ(form->kbmtblPart->recordCount(), 4);

    // A reply without the lines' states is refused the same way.
    boxes.clear();
    // A reply that has only DocEntry lacks the states the screen needs; it is refused like a
    // failed read and the count label keeps 5.
    server.setHandler(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"2"_s),
                      [](const FakeRequest &) {
                          RemoteDataSetBuilder lines({{u"DocEntry"_s, FieldType::Text, 36}});
                          lines.appendRow({u"X1"_s});
                          return FakeReplies::dataSets({lines.finish()});
                      });
    form->btnRefreshPart->click();
    EXPECT_EQ(boxes.texts(), (QStringList{ReadFailure}));
    EXPECT_TRUE(form->updatesEnabled());
    EXPECT_EQ(form->kbmtblPart->recordCount(), 4);
    EXPECT_EQ(form->lblCount->text(), u"项目数量：5"_s);
}

TEST_F(EnquiryDistributionTest, LinesOfAnotherEnquiryNeverStayBehindTheFocusedOne)
{
    // O1 is served as corrected, so its marker shows.
    served.corrected = {u"O1"_s};
    open();
    EXPECT_FALSE(form->imgCorrected->isHidden());
    tick({0});
    // The next card's lines cannot be read: the first card's lines must not stay under its key.
    served.detailFails = true;
    // O2's line read fails, so O1's lines, the focused line, the count and the corrected marker
    // are all cleared. Distributing then finds no data.
    form->kbmtblOrderList->setRecNo(2);
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    EXPECT_EQ(boxes.texts(), (QStringList{ReadFailure}));
    EXPECT_EQ(form->kbmtblPart->recordCount(), 0);
    EXPECT_TRUE(form->NowPartID.isEmpty());
    EXPECT_EQ(form->lblCount->text(), u"项目数量："_s);
    EXPECT_TRUE(form->imgCorrected->isHidden());
    boxes.clear();
    form->btnDistribute->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"没有数据可以处理！"_s}));
    EXPECT_TRUE(requestsOf(u"4"_s).isEmpty());

    served.detailFails = false;
    form->btnRefreshPart->click();
    EXPECT_EQ(form->kbmtblPart->row(0).asString(u"DocEntry"), u"M1"_s);

    // The user moves back to the first card while the second card's lines are on their way (the
    // window stays live during a call): the late reply must not land under the first card.
    form->kbmtblOrderList->setRecNo(1);
    QTimer::singleShot(0, form.get(), [this] { form->kbmtblOrderList->setRecNo(1); });
    form->kbmtblOrderList->setRecNo(2);
    EXPECT_EQ(form->NowOrderID, u"O1"_s);
    EXPECT_EQ(form->kbmtblOrderList->recNo(), 1);
    EXPECT_EQ(shownLines(), (QStringList{u"L1"_s, u"L2"_s, u"L4"_s, u"L5"_s}));

    // A list that comes back empty leaves no lines either.
    served.orders.clear();
    form->btnRefreshOrder->click();
    EXPECT_TRUE(form->pnlRight->isHidden());
    EXPECT_EQ(form->kbmtblPart->recordCount(), 0);
    EXPECT_TRUE(form->NowOrderID.isEmpty());
}

// The ticks decide which lines are handed out: lines whose ticks come as something else than a tick
// are a failed read, told once, and give 分配报价 nothing to hand out (it threw before).
TEST_F(EnquiryDistributionTest, LinesWhoseTicksCannotBeReadAreAFailedRead)
{
    open();
    form->show();
    tick({0});
    boxes.clear();
    {
        // While in scope, the line read replies with text where the Sele tick expects a number.
        // Only the focus change to O2 happens inside that scope.
        const ServedFailure textTicks(
            server, modals, FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"2"_s),
            ::ReadFailure::Shape(FakeReplyShapes::Kind::TextForNumber, u"Dataset0"_s, u"Sele"_s));
        form->kbmtblOrderList->setRecNo(2);
    }
    EXPECT_EQ(form->NowOrderID, u"O2"_s);
    EXPECT_EQ(boxes.texts(), (QStringList{ReadFailure}));
    EXPECT_EQ(form->kbmtblPart->recordCount(), 0);
    boxes.clear();
    // With the lines dropped after the failed read, 分配报价 finds no data and sends nothing.
    QTest::mouseClick(form->btnDistribute, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), (QStringList{u"没有数据可以处理！"_s}));
    EXPECT_TRUE(requestsOf(u"4"_s).isEmpty());
}

TEST_F(EnquiryDistributionTest, PricesFollowTheFocusedLineAndAFailedReadShowsNoneOfAnotherLine)
{
    // Prices fail for L2. Any other line gets one row whose first field is "S-" followed by the
    // line id, so the shown price tells which line it belongs to.
    server.setHandler(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"7"_s),
                      [](const FakeRequest &request) {
                          const QString line = request.paramsValue(u"PartID"_s);
                          if (line == u"L2"_s)
                              return FakeReplies::result(false);
                          RemoteDataSetBuilder prices(DistributionTables::priceFields());
                          QVariantList row(DistributionTables::priceFields().size());
                          row[0] = QString(u"S-"_s + line);
                          prices.appendRow(row);
                          return FakeReplies::dataSets({prices.finish()});
                      });
    open();
    ASSERT_EQ(form->kbmtblBuyPrice->recordCount(), 1);
    EXPECT_EQ(form->kbmtblBuyPrice->asString(u"SDocNum"), u"S-L1"_s);
    EXPECT_EQ(requestsOf(u"7"_s).last().paramsLines,
              (QStringList{u"DataAction=7"_s, u"PartID=L1"_s, u"ResultDataset=1"_s}));

    // Record 2 is L2, whose failed read must leave no prices of L1 behind. Record 3 is L4, since
    // the quoted L3 is hidden.
    form->kbmtblPart->setRecNo(2);
    EXPECT_EQ(form->NowPartID, u"L2"_s);
    EXPECT_EQ(boxes.texts(), (QStringList{ReadFailure}));
    EXPECT_EQ(form->kbmtblBuyPrice->recordCount(), 0);

    form->kbmtblPart->setRecNo(3);
    EXPECT_EQ(form->kbmtblBuyPrice->asString(u"SDocNum"), u"S-L4"_s);

    // Another line focused while a line's prices are on their way keeps its own prices.
    QTimer::singleShot(0, form.get(), [this] { form->kbmtblPart->setRecNo(4); });
    form->kbmtblPart->setRecNo(1);
    EXPECT_EQ(form->NowPartID, u"L5"_s);
    EXPECT_EQ(form->kbmtblBuyPrice->asString(u"SDocNum"), u"S-L5"_s);
}

TEST_F(EnquiryDistributionTest, TheSolutionRequestAsksThenReportsTheServersAnswer)
{
    server.setHandler(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"16"_s),
                      [](const FakeRequest &) {
                          RemoteDataSetBuilder msg({{u"Msg"_s, FieldType::Text, 4}});
                          msg.appendRow({u"1"_s});
                          return FakeReplies::dataSets({msg.finish()});
                      });
    served.lines[u"O1"_s] = {{u"L1"_s, u"前保险杠皮"_s}};
    open();
    // Answering No sends nothing. Answering Yes sends the request with DocEntry last, then
    // re-reads the list once. The three boxes are the first question, the second question and the
    // success notice.
    boxes.queueAnswer(QMessageBox::No);
    form->btnSolution->click();
    EXPECT_TRUE(requestsOf(u"16"_s).isEmpty());

    const qsizetype listReads = requestsOf(u"1"_s).size();
    boxes.queueAnswer(QMessageBox::Yes);
    form->btnSolution->click();
    ASSERT_EQ(requestsOf(u"16"_s).size(), 1);
    EXPECT_EQ(requestsOf(u"16"_s).first().paramsLines,
              (QStringList{u"DataAction=16"_s, u"ResultDataset=1"_s, u"DocEntry=O1"_s}));
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[1].caption, u" 询问 "_s);
    EXPECT_EQ(boxes.texts().last(), u"已成功设置为解决方案！"_s);
    EXPECT_EQ(requestsOf(u"1"_s).size(), listReads + 1);
}

// An answer without its table or its "Msg" says nothing about the order: a failed read, not "the
// order's state changed".
TEST_F(EnquiryDistributionTest, ASolutionRequestWithoutItsAnswerIsAFailedRead)
{
    // A table that answers with a different column stands for a reply that lacks Msg.
    RemoteDataSetBuilder other({{u"Other"_s, FieldType::Text, 4}});
    other.appendRow({u"1"_s});
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {
        {"without its table", FakeReplies::dataSets({})},
        {"without Msg", FakeReplies::dataSets({other.finish()})},
    };
    served.lines[u"O1"_s] = {{u"L1"_s, u"前保险杠皮"_s}};
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.queueReply(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"16"_s), c.reply);
        boxes.clear();
        boxes.queueAnswer(QMessageBox::Yes);
        RealInput::click(form->btnSolution);
        // Two boxes: the question answered Yes, then the read failure instead of any order-state
        // notice.
        ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(boxes.texts().last(), u"数据查询发生错误，请稍后重试或者联系开发中心"_s);
    }
}

TEST_F(EnquiryDistributionTest, AModelCorrectionThatChangesNothingIsRefusedBeforeAnyRequest)
{
    open();
    // Builds a handler that checks the dialog's title and VIN, sets the chosen VIN, car type and
    // origin, and closes it with 1.
    const auto answer = [](const QString &vin, const QString &type, int origin) {
        return [vin, type, origin](QDialog &dialog) {
            auto *selection = qobject_cast<TFrmCarModelSelection *>(&dialog);
            ASSERT_NE(selection, nullptr);
            EXPECT_EQ(selection->windowTitle(), u"校正询价车型"_s);
            EXPECT_EQ(selection->edtVIN->text(), u"LSVNV2182K2123456"_s);
            selection->vin = vin;
            selection->CTid = type;
            selection->org = origin;
            selection->VOrg = 1;
            selection->done(1);
        };
    };
    // Same VIN and the enquiry's own car type: the screen refuses before any write request.
    modals.queue(answer(u"LSVNV2182K2123456"_s, u"CAR-O1"_s, 0));
    form->btnCorrect->click();
    // The selection dialog's own reads are not served here; what counts is the last message.
    EXPECT_EQ(boxes.texts().last(), u"校正后的车型及VIN与原车型及VIN相同，不能保存"_s);
    EXPECT_TRUE(server.requests(FakeRoute::business(u"GetEnquiryApprove"_s)).isEmpty());
    EXPECT_EQ(gateway->CustDocEntry, u"B0000000-0000-4000-8000-000000000001"_s);
    EXPECT_EQ(gateway->CustAdmin, user.userGUID);

    boxes.clear();
    server.setHandler(FakeRoute::business(u"GetEnquiryApprove"_s),
                      [](const FakeRequest &) { return FakeReplies::result(true); });
    // A new car type gives exactly one write with these lines, a success notice and a second list
    // read.
    modals.queue(answer(u"LSVNV2182K2123456"_s, u"CAR-NEW"_s, 0));
    form->btnCorrect->click();
    const QList<FakeRequest> writes = server.requests(FakeRoute::business(u"GetEnquiryApprove"_s));
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().paramsLines,
              (QStringList{u"DataAction=4"_s, u"QVOwnID=owner"_s, u"vin=LSVNV2182K2123456"_s, u"VINOrg=1"_s,
                           u"CarTypeID=CAR-NEW"_s, u"CarTpOrg=0"_s, u"InquiryID=O1"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(boxes.texts().last(), u"已成功校正车型及VIN"_s);
    EXPECT_EQ(requestsOf(u"1"_s).size(), 2); // the list read again
}

} // namespace

namespace {

// TearDown resets both openers so the lambdas a test installs, which capture its locals, do not
// outlive it.
class DistributionLinksTest : public EnquiryDistributionTest
{
protected:
    void TearDown() override
    {
        TradingScreens::setImageManageOpener({});
        TradingScreens::setPartDescLogOpener({});
        EnquiryDistributionTest::TearDown();
    }
};

TEST_F(DistributionLinksTest, ThePartNumberDialogNumbersTheLinesTheGridShows)
{
    // Grid row 2 is L4, numbered "3." by its grid position. The dialog gets the four visible
    // lines.
    open();
    // The third visible line is the fourth line of the enquiry: the quoted one is hidden.
    modals.queue([](QDialog &dialog) {
        auto *edit = qobject_cast<TFrmEditPartNo *>(&dialog);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->ENowPartID, u"L4"_s);
        EXPECT_EQ(edit->lblPosition->text(), u"3."_s);
        EXPECT_EQ(edit->kbmtblPartEP->recordCount(), 4);
        EXPECT_EQ(edit->edtVIN->text(), u"LSVNV2182K2123456"_s);
        edit->btnCancel->click();
    });
    form->PartDoubleClicked(2, u"CstPartNO"_s);
    EXPECT_EQ(modals.shownCount(), 1);
}

// The openers record each call. The image opener returns `added` and the log opener returns
// `logResult`.
TEST_F(DistributionLinksTest, DoubleClicksOpenTheLinesScreensAndAChangeReloadsTheLines)
{
    QStringList opened;
    bool added = false;
    TradingScreens::setImageManageOpener([&](QWidget *, const TradingScreens::ImageManage &r) {
        opened << r.caption + u'|' + r.DocID + u'|' + r.ImageGroup;
        return added;
    });
    int logResult = 8;
    TradingScreens::setPartDescLogOpener([&](QWidget *, const TradingScreens::PartDescLog &r) {
        opened << u"log|"_s + r.pPartID + u'|' + r.pPartName + u'|' + r.SearchKind + (r.CanAdd ? u"|add"_s : u"|"_s);
        return logResult;
    });
    // Index 3 of O1's lines is L4, which is grid row 2.
    served.lines[u"O1"_s][3].partType = 1; // a custom part, but not being confirmed
    open();
    form->PartDoubleClicked(0, u"PartImg"_s);
    form->PartDoubleClicked(0, u"Config"_s);
    form->PartDoubleClicked(2, u"PartName"_s); // refused: not confirming
    form->PartDoubleClicked(0, u"EnqMan"_s);   // no action
    // Only the image on row 0 and the log on row 0 open anything. A log result of 8 starts no
    // reload timer.
    EXPECT_EQ(opened,
              (QStringList{u"配件图片管理|L1|07FA3EE5-7170-4D1C-A531-D5F5F9DC2778"_s, u"log|L1|前保险杠皮|1|add"_s}));
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_FALSE(form->tmrRfrPart->isActive());

    const qsizetype reads = requestsOf(u"2"_s).size();
    // A log result of 1 starts the refresh timer. One tick stops it, reads the lines once more and
    // keeps L5 focused.
    logResult = 1;
    form->PartDoubleClicked(3, u"Config"_s);
    EXPECT_TRUE(form->tmrRfrPart->isActive());
    form->RefreshTimerTick();
    EXPECT_FALSE(form->tmrRfrPart->isActive());
    EXPECT_EQ(requestsOf(u"2"_s).size(), reads + 1);
    EXPECT_EQ(form->NowPartID, u"L5"_s); // the line stays focused
}

// The contact button opens the enquiry-wide chat. With quoted lines shown, row 2 is L3, whose chat
// ids carry the line id.
TEST_F(DistributionLinksTest, TheContactIconAndTheLineButtonOpenTheBuyersConversation)
{
    open();
    form->btnContact->click();
    EXPECT_EQ(messaging.calls.last(), u"Chat|chat|B0000000-0000-4000-8000-000000000001|buyer|O1|11|2||XJ-001"_s);
    form->chkShowQuoted->click();
    form->LineChatClicked(2); // the quoted line
    EXPECT_EQ(messaging.calls.last(), u"Chat|chat-L3|B0000000-0000-4000-8000-000000000001|buyer-L3|O1|3|2|"
                                      u"B0000000-0000-4000-8000-000000000001|XJ-001"_s);
}

} // namespace

namespace {

TEST_F(EnquiryDistributionTest, APartLineIsAsTallAsItsLongestWrappedText)
{
    const QString longName = u"左前大灯总成（氙气，带随动转向，含镇流器、安装支架与全部线束插头）原厂件"_s;
    served.lines[u"O1"_s] = {{u"L1"_s, longName}, {u"L2"_s, u"机滤"_s}};
    open();
    form->show();
    QCoreApplication::processEvents();
    QTableView *view = form->grdPart->view();
    const int column = form->grdPart->columnOf(u"PartName");
    const QFontMetrics metrics(view->font());
    // The height Qt needs to wrap the name in the column's width less 8 px. The name must wrap to
    // more than three lines for the test to mean anything, and the row must be at least that tall.
    const int needed =
        metrics.boundingRect(QRect(0, 0, view->columnWidth(column) - 8, 10000), Qt::TextWordWrap, longName).height();
    ASSERT_GT(needed, 3 * metrics.lineSpacing()) << "the name wraps to more than three lines";
    EXPECT_GE(view->rowHeight(0), needed);
    // The short line needs only the two lines of its numbers.
    EXPECT_LT(view->rowHeight(1), view->rowHeight(0));
}

} // namespace
