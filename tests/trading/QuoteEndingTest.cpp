// The parameter lines that end the work on pending lines, the buyer's notices, and the dialog
// that asks why a line cannot be quoted.

#include "trading/QuoteEnding.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmStopOfferPrice.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using QuoteEnding::ChosenLine;

namespace {

// Checks the QuoteEnding builders, which turn chosen lines into parameter lists, enquiry vehicle
// names and notice texts, with no server involved. It also checks the TFrmStopOfferPrice reason
// dialog, driven by clicks while scripted message boxes capture what it shows. The helper below
// makes line n of an enquiry with DatarowID Dn and PartID Pn, a vehicle name of 车 plus the enquiry
// id, and MAN- plus the enquiry id. This lets the expected parameters be read straight from n and
// the enquiry.
ChosenLine line(int n, const QString &enquiry)
{
    const QString id = QString::number(n);
    return {u"D"_s + id, u"P"_s + id, enquiry, u"车"_s + enquiry, u"MAN-"_s + enquiry};
}

TEST(QuoteEndingLinesTest, BatchesNumberLinesAndEnquiries)
{
    // Five lines over two interleaved enquiries, A, A, B, A, B.
    const QList<ChosenLine> fiveOverTwo = {line(1, u"A"_s), line(2, u"A"_s), line(3, u"B"_s), line(4, u"A"_s),
                                           line(5, u"B"_s)};
    const struct
    {
        const char *name;
        QStringList sent;
        QStringList expected;
    } cases[] = {
        {"finish five lines of enquiries A, A, B, A, B",
         QuoteEnding::FinishBatchLines(fiveOverTwo),
         {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=1"_s, u"DatarowID1=D1"_s, u"PartID1=P1"_s, u"InquiryID1=A"_s,
          u"DatarowID2=D2"_s, u"PartID2=P2"_s, u"DatarowID3=D3"_s, u"PartID3=P3"_s, u"InquiryID2=B"_s,
          u"DatarowID4=D4"_s, u"PartID4=P4"_s, u"DatarowID5=D5"_s, u"PartID5=P5"_s, u"ItemCount=5"_s, u"DocCount=2"_s}},
        {"finish one line",
         QuoteEnding::FinishBatchLines({line(7, u"C"_s)}),
         {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=1"_s, u"DatarowID1=D7"_s, u"PartID1=P7"_s, u"InquiryID1=C"_s,
          u"ItemCount=1"_s, u"DocCount=1"_s}},
        {"pause repeats the enquiry per line",
         QuoteEnding::PauseBatchLines({line(1, u"A"_s), line(2, u"A"_s)}),
         {u"DataAction=3"_s, u"ResultDataset=0"_s, u"Kind=1"_s, u"DatarowID1=D1"_s, u"PartID1=P1"_s, u"InquiryID1=A"_s,
          u"DatarowID2=D2"_s, u"PartID2=P2"_s, u"InquiryID2=A"_s, u"ItemCount=2"_s}},
        {"finish the shown line",
         QuoteEnding::FinishOneLines(line(3, u"B"_s)),
         {u"DataAction=1"_s, u"ResultDataset=1"_s, u"Kind=0"_s, u"DatarowID=D3"_s, u"PartID=P3"_s, u"InquiryID1=B"_s,
          u"DocCount=1"_s}},
        {"cannot quote",
         QuoteEnding::CannotQuoteLines(line(3, u"B"_s), u"市场缺货"_s),
         {u"DataAction=2"_s, u"ResultDataset=1"_s, u"Kind=0"_s, u"DatarowID="_s, u"PartID=P3"_s, u"InquiryID=B"_s,
          u"NoPrcRsn=市场缺货"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sent, c.expected);
    }
    // The notice names the vehicle of the enquiry's first chosen line.
    QList<ChosenLine> renamed = fiveOverTwo;
    renamed[4].CarName = u"车B（后一行）"_s;
    const QHash<QString, QString> names = QuoteEnding::CarNamesByEnquiry(renamed);
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(u"B"_s), u"车B"_s);
    EXPECT_EQ(names.value(u"A"_s), u"车A"_s);
    EXPECT_EQ(names.value(u"Z"_s), QString());
}

TEST(QuoteEndingLinesTest, NoticeTexts)
{
    // Both notices put the vehicle name in full-width brackets inside a fixed text.
    EXPECT_EQ(QuoteEnding::FinishedNotice(u"大众朗逸"_s),
              u"尊敬的客户，你提交的（大众朗逸）询价单，已整单结束报价，请核对确认后，方可提交采购单。"_s);
    EXPECT_EQ(QuoteEnding::NothingQuotableNotice(u"大众朗逸"_s),
              u"尊敬的客户，你提交的（大众朗逸）询价单，整单无法完成报价，详情请查看询价单信息。"_s);
}

TEST(StopOfferPriceDialogTest, AReasonMustBeChosenOrTyped)
{
    ScriptedMessageBoxes boxes;
    const struct
    {
        const char *name;
        // Member pointer to the radio button to click; nullptr leaves every choice unclicked.
        QRadioButton *TFrmStopOfferPrice::*choice;
        QString typed;
        QString message; // empty: closes with 1
        QString reason;
    } cases[] = {
        {"nothing chosen", nullptr, QString(), u"请选择无法报价原因"_s, QString()},
        {"other, only blanks", &TFrmStopOfferPrice::rbOther, u"   "_s, u"请输入无法报价原因"_s, QString()},
        {"shortage", &TFrmStopOfferPrice::rbShortage, QString(), QString(), u"市场缺货"_s},
        {"unclear", &TFrmStopOfferPrice::rbUnclear, QString(), QString(), u"项目不明确"_s},
        {"other, typed", &TFrmStopOfferPrice::rbOther, u"  车型停产 "_s, QString(), u"车型停产"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TFrmStopOfferPrice d;
        if (c.choice)
            (d.*c.choice)->click();
        // The text is set in every case: the shortage and unclear cases set it empty, and a typed
        // reason is expected back trimmed.
        d.edtother->setText(c.typed);
        d.btnOk->click();
        // An empty message means the dialog closed with ConfirmedResult, and Reason returns the
        // choice's fixed text or the trimmed typed text. Otherwise exactly that one message was
        // shown and the dialog is still open.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(d.result(), TFrmStopOfferPrice::ConfirmedResult);
            EXPECT_EQ(d.Reason(), c.reason);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_EQ(d.result(), 0) << "stays open";
        }
    }
}

TEST(StopOfferPriceDialogTest, TheTextBoxIsForOtherReasonsOnly)
{
    TFrmStopOfferPrice d;
    // The text box is hidden until Other is clicked, then shown and focused, and hidden again by
    // another choice; Cancel closes with CancelledResult.
    EXPECT_TRUE(d.edtother->isHidden());
    d.rbOther->click();
    EXPECT_FALSE(d.edtother->isHidden());
    EXPECT_EQ(d.focusWidget(), d.edtother);
    d.rbUnclear->click();
    EXPECT_TRUE(d.edtother->isHidden());
    d.btnCancel->click();
    EXPECT_EQ(d.result(), TFrmStopOfferPrice::CancelledResult);
}

} // namespace
