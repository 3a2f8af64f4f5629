// The notices the quotation screens send to a buyer go out through the messaging client to the
// demo server, where the buyer's notice query finds them.

#include "support/DemoLoginFixture.h"

#include "messaging/PollRules.h"
#include "messaging/TIVLK.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/QuoteEnding.h"

using namespace Qt::StringLiterals;

namespace {

class DemoBuyerNoticeTest : public DemoLoginFixture
{
};

TEST_F(DemoBuyerNoticeTest, FinishedAndUnquotableEnquiriesAreToldToTheBuyer)
{
    TIVLK client(server.baseUrl());
    // The client lives on this stack, so it is set only around the two sends and unset before it
    // goes out of scope.
    Messaging::setClient(&client);
    const QString buyer = u"7C2E9A41-3B5D-4F86-A017-D94B2E6C8F13"_s;
    QuoteEnding::SendNotice(QuoteEnding::FinishedNotice(u"丰田凯美瑞"_s), u"INQ-1"_s, buyer);
    QuoteEnding::SendNotice(QuoteEnding::NothingQuotableNotice(u"本田雅阁"_s), u"INQ-2"_s, buyer);
    Messaging::setClient(nullptr);

    RemoteValue reply;
    // The notices are read back through the gateway rather than the messaging client, under the
    // same buyer key they were sent to.
    ASSERT_TRUE(gateway->ReadTable(u"VLK_MsgHint"_s,
                                   {u"DataAction=1"_s, u"MyUserGUID="_s + buyer, u"ResultDataset=1"_s}, reply));
    const RemoteDataSet notices = replyTable(reply, u"Dataset1");
    // Two sends give two rows in send order: row 0 holds the finished notice and row 1 the
    // nothing-quotable one, and both carry the same caption.
    ASSERT_EQ(notices.rowCount(), 2);
    EXPECT_EQ(notices.text(0, notices.fieldIndex(u"HintCaption")), u"报价提醒"_s);
    EXPECT_EQ(notices.text(0, notices.fieldIndex(u"Content")), QuoteEnding::FinishedNotice(u"丰田凯美瑞"_s));
    EXPECT_EQ(notices.text(1, notices.fieldIndex(u"Content")), QuoteEnding::NothingQuotableNotice(u"本田雅阁"_s));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Clears the shared pending-notice flag so the next test starts with it unset.
    PollCycle::NoticePending().store(false);
}

} // namespace
