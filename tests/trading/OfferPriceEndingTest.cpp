// Finishing, refusing and pausing pending lines on the workbench, the buyer's notices, and the
// ticks of the select-all boxes.

#include "OfferPriceFixture.h"
#include "support/HeldReply.h"

#include "core/TFrmShowMessage.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "trading/QuoteEnding.h"
#include "trading/TFrmStopOfferPrice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Business name shared by every ending request, whether it finishes, refuses or pauses a line;
// sentEnding reads requests on this name, and the fixture installs its default ending handlers on
// the same name.
const QString Ending = u"GetEndEnquiryPriceSP"_s;

// Five lines over enquiries A, A, B, A, B; the fourth has no price unless asked.
Served fiveLines(bool fourthPriced)
{
    // Every line starts in stillAssigned, so the fixture's action-14 check finds each one still
    // assigned; the field order follows the Line type.
    Served s;
    const QString a = u"INQ-A"_s, b = u"INQ-B"_s;
    const QString carA = u"大众朗逸 2019款 1.5L"_s, carB = u"丰田凯美瑞 2018款 2.5G"_s;
    const QList<std::pair<QString, QString>> enquiries = {{a, carA}, {a, carA}, {b, carB}, {a, carA}, {b, carB}};
    for (int i = 0; i < enquiries.size(); ++i) {
        const QString n = QString::number(i + 1);
        Line line{u"DSTR-"_s + n,
                  u"PART-"_s + n,
                  enquiries[i].first,
                  enquiries[i].second,
                  u"LSVNV2182K212345"_s + n,
                  u"配件"_s + n,
                  u"NO-"_s + n,
                  QString(),
                  QString(),
                  1,
                  Original,
                  Assigned,
                  QString(),
                  NoInvoice};
        s.lines << line;
        s.stillAssigned << line.dstr;
        // Index 3 is DSTR-4; leaving it out of priceCounts and prices makes it the one unpriced
        // line, which a batch finish skips.
        if (i != 3 || fourthPriced) {
            s.priceCounts << std::pair{line.dstr, 1};
            s.prices[line.dstr] = {{u"P-"_s + n, u"NO-"_s + n, u"10"_s}};
        }
    }
    return s;
}

// Builds the ending reply for DataAction 1 as one dataset, with one row for each enquiry that
// ended and its buyer in CustInputMan; an empty buyer gives a row the screen cannot notify.
RemoteValue endedEnquiries(const QList<std::pair<QString, QString>> &rows)
{
    RemoteDataSetBuilder table({{u"DocEntry"_s, FieldType::Text, 36}, {u"CustInputMan"_s, FieldType::Text, 36}});
    for (const auto &[enquiry, buyer] : rows)
        table.appendRow({enquiry, buyer});
    return FakeReplies::dataSets({table.finish()});
}

// Builds the one-row Msg table that a refusal answers with; the cases below map -1, 0, 1 and 2 to
// different boxes and notices.
RemoteValue cannotQuoteAnswer(const QString &msg)
{
    RemoteDataSetBuilder table({{u"Msg"_s, FieldType::Text, 10}});
    table.appendRow({msg});
    return FakeReplies::dataSets({table.finish()});
}

// Builds the exact pipe-separated text expected in messaging.calls for one enquiry and buyer, so
// tests compare whole strings rather than pieces.
QString notice(const QString &content, const QString &enquiry, const QString &buyer)
{
    return u"VLKOutSend|报价提醒|"_s + content + u'|' + enquiry + u"|1|"_s + buyer + u"|1"_s;
}

class OfferPriceEndingTest : public OfferPriceTest
{
protected:
    // Route for one ending DataAction; queueReply on it gives a single test its own answer in
    // place of the fixture's default handler.
    FakeRoute ending(const QString &action) const { return FakeRoute::business(Ending).where(u"DataAction"_s, action); }
    void tickAll(TFrmOfferPrice &f)
    {
        // toggleCheck flips the sele mark, and the ASSERT stops the test if the grid refuses a
        // row.
        for (int r = 0; r < f.pending()->kbmtblQVPart->recordCount(); ++r)
            ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(r, u"sele"_s));
    }
    // Answers the "报价提交成功" notice and says whether it was that one.
    void expectSubmittedNotice(bool *seen)
    {
        // Handles the next modal dialog only; it accepts the dialog whatever it is, so the screen
        // carries on even when the check fails.
        modals.queue([seen](QDialog &dialog) {
            auto *shown = qobject_cast<TFrmShowMessage *>(&dialog);
            *seen = shown && shown->lblMessage->text() == u"报价提交成功"_s;
            dialog.accept();
        });
    }
    // One mark per table row in table order, "x" for ticked and "-" for not, so whole selections
    // compare as one list.
    QStringList ticks(TFrmOfferPrice &f) const
    {
        QStringList marks;
        for (int r = 0; r < f.pending()->kbmtblQVPart->recordCount(); ++r)
            marks << (f.pending()->kbmtblQVPart->row(r).asBoolean(u"sele") ? u"x"_s : u"-"_s);
        return marks;
    }
};

TEST_F(OfferPriceEndingTest, FinishingTheTickedLinesSendsThePricedOnesAndTellsTheBuyers)
{
    const struct
    {
        const char *name;
        bool fourthPriced;
        QStringList lines;
    } cases[] = {
        {"five priced lines",
         true,
         {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=1"_s, u"DatarowID1=DSTR-1"_s, u"PartID1=PART-1"_s,
          u"InquiryID1=INQ-A"_s, u"DatarowID2=DSTR-2"_s, u"PartID2=PART-2"_s, u"DatarowID3=DSTR-3"_s,
          u"PartID3=PART-3"_s, u"InquiryID2=INQ-B"_s, u"DatarowID4=DSTR-4"_s, u"PartID4=PART-4"_s,
          u"DatarowID5=DSTR-5"_s, u"PartID5=PART-5"_s, u"ItemCount=5"_s, u"DocCount=2"_s}},
        {"the fourth without a price is left out",
         false,
         {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=1"_s, u"DatarowID1=DSTR-1"_s, u"PartID1=PART-1"_s,
          u"InquiryID1=INQ-A"_s, u"DatarowID2=DSTR-2"_s, u"PartID2=PART-2"_s, u"DatarowID3=DSTR-3"_s,
          u"PartID3=PART-3"_s, u"InquiryID2=INQ-B"_s, u"DatarowID4=DSTR-5"_s, u"PartID4=PART-5"_s, u"ItemCount=4"_s,
          u"DocCount=2"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(fiveLines(c.fourthPriced));
        TFrmOfferPrice &f = openAndLoad();
        tickAll(f);
        // Cleared after the load, so only what the finish itself sends, shows and tells is
        // counted.
        server.clearRequests();
        boxes.clear();
        messaging.calls.clear();
        // Only INQ-B is reported as ended, so exactly one notice is expected, and it carries
        // INQ-B's car name.
        server.queueReply(ending(u"1"_s), endedEnquiries({{u"INQ-B"_s, u"BUYER-B"_s}}));
        bool submitted = false;
        expectSubmittedNotice(&submitted);
        f.BatchFinish();
        EXPECT_EQ(boxes.texts(), QStringList{u"您确认要对所选择的配件进行批量完成报价吗？"_s});
        EXPECT_EQ(sentEnding(), QList<QStringList>{c.lines});
        EXPECT_TRUE(submitted);
        EXPECT_EQ(messaging.calls, QStringList{notice(QuoteEnding::FinishedNotice(u"丰田凯美瑞 2018款 2.5G"_s),
                                                      u"INQ-B"_s, u"BUYER-B"_s)});
        // One more action-2 request after the finish shows that the pending list was read again.
        EXPECT_EQ(sent(u"2"_s).size(), 1) << "the list is reloaded";
        // Destroys this case's screen so the next case opens a fresh one.
        delete form.data();
    }
}

// The enquiries a batch finish ended come back with their buyers: a row that does not name both is
// no notice to send, and is told once as a failed read; the others are told.
TEST_F(OfferPriceEndingTest, AnEndedEnquiryWithoutItsBuyerIsNoNotice)
{
    serve(fiveLines(true));
    TFrmOfferPrice &f = openAndLoad();
    tickAll(f);
    boxes.clear();
    messaging.calls.clear();
    server.clearRequests();
    server.queueReply(ending(u"1"_s), endedEnquiries({{u"INQ-A"_s, QString()}, {u"INQ-B"_s, u"BUYER-B"_s}}));
    bool submitted = false;
    expectSubmittedNotice(&submitted);
    // The click goes through real input rather than BatchFinish, and the Yes answer for the
    // confirmation is queued explicitly.
    boxes.queueAnswer(QMessageBox::Yes);
    RealInput::click(f.pending()->btnBatchFinish);
    EXPECT_TRUE(submitted);
    // The confirmation comes first, then one error box for the row without a buyer, even though
    // another row succeeded.
    EXPECT_EQ(boxes.texts(), (QStringList{u"您确认要对所选择的配件进行批量完成报价吗？"_s, uConst::QueryErrorText()}));
    EXPECT_EQ(messaging.calls,
              QStringList{notice(QuoteEnding::FinishedNotice(u"丰田凯美瑞 2018款 2.5G"_s), u"INQ-B"_s, u"BUYER-B"_s)});
    EXPECT_EQ(sent(u"2"_s).size(), 1) << "the list is reloaded";
}

// Each case expects exactly one box and no ending request; with an empty list the "no data" box
// comes before any check of the ticks.
TEST_F(OfferPriceEndingTest, BatchCommandsNeedChosenLines)
{
    const struct
    {
        const char *name;
        bool emptyList;
        QList<int> ticked;
        std::function<void(TFrmOfferPrice &)> command;
        QString message;
    } cases[] = {
        {"finish, nothing ticked",
         false,
         {},
         [](TFrmOfferPrice &f) { f.BatchFinish(); },
         u"只能选择有价格的记录进行报价，请选择可以完成报价的配件!"_s},
        {"finish, only a line without price",
         false,
         {0},
         [](TFrmOfferPrice &f) { f.BatchFinish(); },
         u"只能选择有价格的记录进行报价，请选择可以完成报价的配件!"_s},
        {"pause, nothing ticked", false, {}, [](TFrmOfferPrice &f) { f.BatchPause(); }, u"请选择要暂停报价的配件!"_s},
        {"finish, empty list", true, {}, [](TFrmOfferPrice &f) { f.BatchFinish(); }, u"没有数据可以处理！"_s},
        {"pause, empty list", true, {}, [](TFrmOfferPrice &f) { f.BatchPause(); }, u"没有数据可以处理！"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In threeLines the first row has no price (counts 0, 2, 1), so ticking row 0 alone leaves
        // nothing that can be finished.
        Served data = threeLines();
        if (c.emptyList)
            data.lines.clear();
        serve(data);
        TFrmOfferPrice &f = openAndLoad();
        for (int row : c.ticked)
            ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(row, u"sele"_s));
        boxes.clear();
        c.command(f);
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_TRUE(sentEnding().isEmpty());
        delete form.data();
    }
}

// Pausing sends DataAction 3 with ResultDataset=0 and repeats InquiryID for every line, unlike a
// finish, which names each enquiry once; only the accepted case shows the information box and
// reloads.
TEST_F(OfferPriceEndingTest, PausingReturnsTheTickedLines)
{
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool serverAccepts;
        bool sends;
        QStringList messages;
        bool reloads;
    } cases[] = {
        {"yes",
         QMessageBox::Yes,
         true,
         true,
         {u"您确认要对所选择的配件进行暂停报价,并返回未分配状态吗？"_s, u"您选择的配件已暂停，并返回未分配状态。"_s},
         true},
        {"no", QMessageBox::No, true, false, {u"您确认要对所选择的配件进行暂停报价,并返回未分配状态吗？"_s}, false},
        {"refused",
         QMessageBox::Yes,
         false,
         true,
         {u"您确认要对所选择的配件进行暂停报价,并返回未分配状态吗？"_s, uConst::QueryErrorText()},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmOfferPrice &f = openAndLoad();
        // Two lines of the same enquiry, one without a price: pausing does not care.
        ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(0, u"sele"_s));
        ASSERT_TRUE(f.pending()->grdQVPart->toggleCheck(1, u"sele"_s));
        // Checked before the click: the button must be enabled once a line is ticked, or the click
        // would do nothing.
        ASSERT_TRUE(f.pending()->btnBatchPause->isEnabled());
        server.clearRequests();
        boxes.clear();
        boxes.queueAnswer(c.answer);
        // Only the refused case needs a queued reply; otherwise the fixture's default handler
        // accepts the pause.
        if (!c.serverAccepts)
            server.queueReply(ending(u"3"_s), FakeReplies::result(false));
        f.pending()->btnBatchPause->click();
        EXPECT_EQ(boxes.texts(), c.messages);
        if (c.reloads) {
            EXPECT_EQ(boxes.shown().last().caption, u"暂停报价"_s);
            EXPECT_EQ(boxes.shown().last().icon, QMessageBox::Information);
        }
        const QList<QStringList> expected = {{u"DataAction=3"_s, u"ResultDataset=0"_s, u"Kind=1"_s,
                                              u"DatarowID1=DSTR-1"_s, u"PartID1=PART-1"_s, u"InquiryID1=INQ-1"_s,
                                              u"DatarowID2=DSTR-2"_s, u"PartID2=PART-2"_s, u"InquiryID2=INQ-1"_s,
                                              u"ItemCount=2"_s}};
        EXPECT_EQ(sentEnding(), c.sends ? expected : QList<QStringList>{});
        EXPECT_EQ(sent(u"2"_s).size(), c.reloads ? 1 : 0);
        delete form.data();
    }
}

// A single finish uses Kind=0 with unsuffixed DatarowID and PartID but still a numbered
// InquiryID1. An unpriced line gets a stronger question whose default button is No; notices appear
// only when the reply names an ended enquiry.
TEST_F(OfferPriceEndingTest, FinishingTheShownLine)
{
    const struct
    {
        const char *name;
        int row;
        QMessageBox::StandardButton answer;
        bool enquiryEnded;
        QString question;
        QMessageBox::StandardButton defaultButton;
        bool sends;
        QStringList notices;
    } cases[] = {
        {"with prices, the enquiry goes on",
         1,
         QMessageBox::Yes,
         false,
         u"您确认要对此配件进行完成报价吗？"_s,
         QMessageBox::NoButton,
         true,
         {}},
        {"with prices, the enquiry ends",
         1,
         QMessageBox::Yes,
         true,
         u"您确认要对此配件进行完成报价吗？"_s,
         QMessageBox::NoButton,
         true,
         {notice(QuoteEnding::FinishedNotice(u"大众朗逸 2019款 1.5L"_s), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
        {"without prices, declined",
         0,
         QMessageBox::No,
         false,
         u"该配件没有录入价格，您确认要完成报价吗？"_s,
         QMessageBox::No,
         false,
         {}},
        {"without prices, confirmed",
         0,
         QMessageBox::Yes,
         false,
         u"该配件没有录入价格，您确认要完成报价吗？"_s,
         QMessageBox::No,
         true,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmOfferPrice &f = openAndLoad();
        // The record number counts from 1, so case row 1 selects the second record, DSTR-2.
        f.pending()->kbmtblQVPart->setRecNo(c.row + 1);
        server.clearRequests();
        boxes.clear();
        messaging.calls.clear();
        boxes.queueAnswer(c.answer);
        if (c.enquiryEnded)
            server.queueReply(ending(u"1"_s), endedEnquiries({{u"INQ-1"_s, u"MAN-INQ-1"_s}}));
        bool submitted = false;
        // The success dialog is expected only when a request goes out; declined cases queue no
        // dialog handler.
        if (c.sends)
            expectSubmittedNotice(&submitted);
        f.FinishQuote();
        // The success notice is a modal dialog, not a message box, so the question is the only
        // box.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, c.question);
        EXPECT_EQ(boxes.shown().first().defaultButton, c.defaultButton);
        const QString n = QString::number(c.row + 1);
        const QList<QStringList> expected = {{u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=0"_s,
                                              u"DatarowID=DSTR-"_s + n, u"PartID=PART-"_s + n, u"InquiryID1=INQ-1"_s,
                                              u"DocCount=1"_s}};
        EXPECT_EQ(sentEnding(), c.sends ? expected : QList<QStringList>{});
        EXPECT_EQ(submitted, c.sends);
        EXPECT_EQ(messaging.calls, c.notices);
        EXPECT_EQ(sent(u"2"_s).size(), c.sends ? 1 : 0);
        delete form.data();
    }
}

TEST_F(OfferPriceEndingTest, AFailedFinishSaysSoAndKeepsTheList)
{
    TFrmOfferPrice &f = openAndLoad();
    // Record 2 has prices, so no question about missing prices comes up and the finish is sent
    // directly.
    f.pending()->kbmtblQVPart->setRecNo(2);
    server.clearRequests();
    // The queued refusal makes the finish fail, which must leave out the success dialog, the
    // notices and the reload.
    server.queueReply(ending(u"1"_s), FakeReplies::result(false));
    f.pending()->btnFinishQuote->click();
    EXPECT_EQ(boxes.texts().last(), uConst::QueryErrorText());
    EXPECT_EQ(modals.shownCount(), 0) << "no success notice";
    EXPECT_TRUE(messaging.calls.isEmpty());
    EXPECT_TRUE(sent(u"2"_s).isEmpty());
}

// Msg -1 reports a changed state and sends no notice; 0 refuses quietly; 1 tells the buyer the
// enquiry is finished; 2, and any reply without a readable Msg value, tells the buyer nothing
// could be quoted. The list reloads in every case.
TEST_F(OfferPriceEndingTest, CannotQuoteSendsTheReasonAndActsOnTheAnswer)
{
    const QString car = u"大众朗逸 2019款 1.5L"_s;
    const struct
    {
        const char *name;
        RemoteValue answer;
        QString message;
        QStringList notices;
    } cases[] = {
        {"changed meanwhile", cannotQuoteAnswer(u"-1"_s), u"此配件状态已发生改变，暂时无法执行此操作！"_s, {}},
        {"the enquiry goes on", cannotQuoteAnswer(u"0"_s), u"此配件状态已设为无法报价！"_s, {}},
        {"the enquiry ended",
         cannotQuoteAnswer(u"1"_s),
         u"此配件状态已设为无法报价！"_s,
         {notice(QuoteEnding::FinishedNotice(car), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
        {"nothing in the enquiry could be quoted",
         cannotQuoteAnswer(u"2"_s),
         u"此配件状态已设为无法报价！"_s,
         {notice(QuoteEnding::NothingQuotableNotice(car), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
        // A reply that names no value counts as any other value.
        {"a reply without \"Msg\"",
         FakeReplies::dataSets({RemoteDataSetBuilder({{u"Other"_s, FieldType::Text, 10}}).finish()}),
         u"此配件状态已设为无法报价！"_s,
         {notice(QuoteEnding::NothingQuotableNotice(car), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
        {"a \"Msg\" table without rows",
         FakeReplies::dataSets({RemoteDataSetBuilder({{u"Msg"_s, FieldType::Text, 10}}).finish()}),
         u"此配件状态已设为无法报价！"_s,
         {notice(QuoteEnding::NothingQuotableNotice(car), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
        {"a reply without any table",
         FakeReplies::dataSets({}),
         u"此配件状态已设为无法报价！"_s,
         {notice(QuoteEnding::NothingQuotableNotice(car), u"INQ-1"_s, u"MAN-INQ-1"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmOfferPrice &f = openAndLoad();
        server.clearRequests();
        boxes.clear();
        messaging.calls.clear();
        server.queueReply(ending(u"2"_s), c.answer);
        QString question;
        // The cast assumes the next modal is the refusal dialog; picking rbUnclear is what puts
        // NoPrcRsn=项目不明确 into the request.
        modals.queue([&question](QDialog &dialog) {
            auto &stop = static_cast<TFrmStopOfferPrice &>(dialog);
            question = stop.lblShow->text();
            stop.rbUnclear->click();
            stop.btnOk->click();
        });
        f.pending()->btnCannotQuote->click();
        EXPECT_EQ(question, u"您确定要将配件【前保险杠皮】设为无法完成报价吗？"_s);
        EXPECT_EQ(sentEnding(),
                  (QList<QStringList>{{u"DataAction=2"_s, u"ResultDataset=1"_s, u"Kind=0"_s, u"DatarowID="_s,
                                       u"PartID=PART-1"_s, u"InquiryID=INQ-1"_s, u"NoPrcRsn=项目不明确"_s}}));
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(messaging.calls, c.notices);
        EXPECT_EQ(sent(u"2"_s).size(), 1) << "the list is reloaded, also after -1";
        delete form.data();
    }
}

// Record 2 already has a price, so the dialog warns about it; cancelling sends nothing and does
// not reload.
TEST_F(OfferPriceEndingTest, CannotQuoteWarnsAboutPricesAndSendsNothingWhenCancelled)
{
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->kbmtblQVPart->setRecNo(2);
    server.clearRequests();
    QString question;
    modals.queue([&question](QDialog &dialog) {
        question = static_cast<TFrmStopOfferPrice &>(dialog).lblShow->text();
        static_cast<TFrmStopOfferPrice &>(dialog).btnCancel->click();
    });
    f.pending()->btnCannotQuote->click();
    EXPECT_EQ(question, u"配件【左前大灯总成】已有进价，您确定仍要设为无法完成报价吗？"_s);
    EXPECT_TRUE(sentEnding().isEmpty());
    EXPECT_TRUE(sent(u"2"_s).isEmpty());

    // Without the messaging client the line is still refused, only nobody is told.
    Messaging::setClient(nullptr);
    // The queued Msg 2 would normally produce a nothing-quotable notice; with no client set,
    // messaging.calls stays empty while the refusal box still appears.
    server.queueReply(ending(u"2"_s), cannotQuoteAnswer(u"2"_s));
    modals.queue([](QDialog &dialog) {
        auto &stop = static_cast<TFrmStopOfferPrice &>(dialog);
        stop.rbShortage->click();
        stop.btnOk->click();
    });
    f.pending()->btnCannotQuote->click();
    EXPECT_EQ(boxes.texts().last(), u"此配件状态已设为无法报价！"_s);
    EXPECT_TRUE(messaging.calls.isEmpty());
}

TEST_F(OfferPriceEndingTest, SelectAllBoxesTickLinesUnderTheirGuard)
{
    TFrmOfferPrice &f = openAndLoad(); // counts 0, 2, 1
    // Price reads are counted before and after moving the record: moving reads prices, while the
    // ticking below must not add any.
    const qsizetype reads = priceReads().size();
    f.pending()->kbmtblQVPart->setRecNo(2);
    const qsizetype readsAfterMove = priceReads().size();

    // Only priced lines are ticked (counts 0, 2, 1 give "-, x, x"), and the current record returns
    // to 2 after the rows are walked.
    f.pending()->chkAllQuote->click();
    EXPECT_EQ(ticks(f), (QStringList{u"-"_s, u"x"_s, u"x"_s}));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 2 项配件"_s);
    EXPECT_TRUE(f.pending()->btnBatchFinish->isEnabled());
    EXPECT_TRUE(f.pending()->btnBatchPause->isEnabled());
    EXPECT_EQ(f.pending()->kbmtblQVPart->recNo(), 2) << "back on the line that was current";

    // Ticking "暂停全选" unticks "报价全选" and ticks every line, the one without price too.
    f.pending()->chkAllPause->click();
    EXPECT_FALSE(f.pending()->chkAllQuote->isChecked());
    EXPECT_EQ(ticks(f), (QStringList{u"x"_s, u"x"_s, u"x"_s}));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 3 项配件"_s);
    // With the unpriced line among the ticked ones, batch finish is disabled while pause stays
    // enabled.
    EXPECT_FALSE(f.pending()->btnBatchFinish->isEnabled());
    EXPECT_TRUE(f.pending()->btnBatchPause->isEnabled());

    f.pending()->chkAllPause->click();
    EXPECT_EQ(ticks(f), (QStringList{u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 0 项配件"_s);
    EXPECT_FALSE(f.pending()->btnBatchFinish->isEnabled());
    EXPECT_FALSE(f.pending()->btnBatchPause->isEnabled());

    // While the list loads, or the other box is handled, a click changes no line.
    for (int state : {-1, 2}) {
        f.pending()->ChkAllState = state;
        f.pending()->chkAllQuote->click();
        EXPECT_EQ(ticks(f), (QStringList{u"-"_s, u"-"_s, u"-"_s})) << state;
        EXPECT_EQ(f.pending()->ChkAllState, state);
        f.pending()->chkAllQuote->setChecked(false);
    }
    for (int state : {-1, 1}) {
        f.pending()->ChkAllState = state;
        f.pending()->chkAllPause->click();
        EXPECT_EQ(ticks(f), (QStringList{u"-"_s, u"-"_s, u"-"_s})) << state;
        f.pending()->chkAllPause->setChecked(false);
    }
    // Reset to 0 so the screen is left with its select-all boxes working.
    f.pending()->ChkAllState = 0;
    EXPECT_EQ(priceReads().size(), readsAfterMove) << "ticking reads no prices";
    EXPECT_GT(readsAfterMove, reads);
}

TEST_F(OfferPriceEndingTest, SelectAllQuoteOnLinesWithoutPricesTicksNothing)
{
    Served data = threeLines();
    // Without price counts no line counts as priced, so quote-all finds nothing to tick and both
    // batch buttons stay off.
    data.priceCounts.clear();
    serve(data);
    TFrmOfferPrice &f = openAndLoad();
    f.pending()->chkAllQuote->click();
    EXPECT_EQ(ticks(f), (QStringList{u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 0 项配件"_s);
    EXPECT_FALSE(f.pending()->btnBatchFinish->isEnabled());
    EXPECT_FALSE(f.pending()->btnBatchPause->isEnabled());
}

} // namespace
