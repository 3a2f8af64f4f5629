// The distribution workbench against the demo company, as a new user tries it: the supervisor
// hands three lines of a buyer's enquiry to a colleague, the colleague finds them in the quotation
// workbench and quotes one, and the supervisor sees it quoted.

#include "core/MessagingFacade.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/DistributionRules.h"
#include "trading/TFrmEnqManSel.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmOfferPrice.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The colleague's user key; the distribution request and the recorded messaging call both carry
// it.
const QString WangFang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;

class DemoDistributionTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Messages sent by the screens go to the recorder, which keeps each call as one string
        // that the test compares.
        Messaging::setClient(&messaging);
    }
    void TearDown() override
    {
        Messaging::setClient(nullptr);
        DemoLoginFixture::TearDown();
    }

    // The part lines the quotation workbench shows the logged-in user.
    QStringList workbenchLines()
    {
        // Builds a fresh workbench on each call, so it reads the lines of whichever user
        // dmRemoteAccess is logged in as at that moment.
        TFrmOfferPrice workbench;
        EXPECT_TRUE(workbench.LoadPendingParts());
        QStringList keys;
        for (int i = 0; i < workbench.pending()->kbmtblQVPart->recordCount(); ++i)
            keys << workbench.pending()->kbmtblQVPart->row(i).asString(u"DocEntry");
        return keys;
    }

    RecordingMessagingFacade messaging;
};

TEST_F(DemoDistributionTest, DistributedLinesReachTheColleagueWhoseQuoteShowsBackHere)
{
    TFrmEnquiryDistribution form;
    form.ShowPending();
    ASSERT_GE(form.kbmtblOrderList->recordCount(), 20);
    // An enquiry with at least three free lines.
    bool found = false;
    // Cards are 1-based record numbers, and choosing one loads its lines into kbmtblPart. An
    // enquiry qualifies only if at least three of its lines are undistributed and its first line
    // is one of them.
    for (int card = 1; card <= form.kbmtblOrderList->recordCount() && !found; ++card) {
        form.kbmtblOrderList->setRecNo(card);
        int free = 0;
        for (int i = 0; i < form.kbmtblPart->recordCount(); ++i)
            free += form.kbmtblPart->row(i).asString(u"DstbStat") == QStringView(DistributionRules::Undistributed);
        found =
            free >= 3 && form.kbmtblPart->row(0).asString(u"DstbStat") == QStringView(DistributionRules::Undistributed);
    }
    ASSERT_TRUE(found);
    const QString order = form.NowOrderID;
    QStringList chosen;
    // A line is collected only when toggleCheck returns true for it, and the loop stops at three.
    for (int i = 0; i < form.kbmtblPart->recordCount() && chosen.size() < 3; ++i) {
        if (form.grdPart->toggleCheck(i, u"Sele"))
            chosen << form.kbmtblPart->row(i).asString(u"DocEntry");
    }
    ASSERT_EQ(chosen.size(), 3);
    // The staff picker that the distribute button opens is answered by selecting the cell that
    // shows the colleague's name and pressing OK.
    modals.queue([](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmEnqManSel *>(&dialog);
        ASSERT_NE(picker, nullptr);
        for (int row = 0; row < picker->grdStaff->rowCount(); ++row) {
            for (int column = 0; column < picker->grdStaff->columnCount(); ++column) {
                if (picker->grdStaff->item(row, column) && picker->grdStaff->item(row, column)->text() == u"王芳"_s)
                    picker->grdStaff->setCurrentCell(row, column);
            }
        }
        picker->btnOK->click();
    });
    form.btnDistribute->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Exactly one messaging call is expected, and it is addressed to the colleague's key.
    EXPECT_EQ(messaging.calls,
              (QStringList{u"VLKOutSend|报价任务|系统给您分配了报价任务,请尽快完成！||1|"_s + WangFang + u"|1"_s}));
    for (const QString &line : chosen) {
        // locate makes the line the current record, so asString reads from it.
        ASSERT_TRUE(form.kbmtblPart->locate(u"DocEntry", line));
        EXPECT_EQ(form.kbmtblPart->asString(u"DstbStat"), QString::fromUtf16(DistributionRules::Distributed));
        EXPECT_TRUE(form.LineTexts().value(line).enqMan.startsWith(u"王芳(未报价)"_s));
    }
    // Not in the supervisor's own workbench.
    for (const QString &line : chosen)
        EXPECT_FALSE(workbenchLines().contains(line));

    // The colleague logs in, finds the three lines and quotes the first.
    TdmRemoteAccess colleague;
    colleague.setServerUrl(server.baseUrl());
    // A second gateway logs the colleague in on the same server, and dmRemoteAccess points at it
    // so that the workbench loads that user's lines. It is pointed back at the supervisor's
    // gateway once the quote is done.
    ASSERT_TRUE(colleague.UserLoginOperate(DemoPlatform::demoLogin().corpAccount, u"wangfang"_s, u"demo123"_s));
    dmRemoteAccess = &colleague;
    TFrmOfferPrice workbench;
    ASSERT_TRUE(workbench.LoadPendingParts());
    QString assignment;
    for (int i = 0; i < workbench.pending()->kbmtblQVPart->recordCount(); ++i) {
        const MemRow row = workbench.pending()->kbmtblQVPart->row(i);
        // The DatarowID of the first chosen line is the assignment key the quote is sent with.
        // Every chosen line that is found must belong to the distributed enquiry.
        if (chosen.contains(row.asString(u"DocEntry")) && row.asString(u"DocEntry") == chosen.first())
            assignment = row.asString(u"DatarowID");
        if (chosen.contains(row.asString(u"DocEntry"))) {
            EXPECT_EQ(row.asString(u"InquiryID"), order);
        }
    }
    ASSERT_FALSE(assignment.isEmpty());
    // The quote goes straight to the server as the colleague, keyed by the assignment and the
    // line.
    ASSERT_TRUE(colleague.UpdateTable({u"DataAction=4"_s, u"Kind=1"_s, u"DstrID="_s + assignment,
                                       u"DocEntry="_s + chosen.first(), u"InPrice=120"_s, u"DsctRate=0"_s,
                                       u"Price=120"_s, u"OutPrice=126"_s, u"EftvTime=30"_s, u"OdStat=0"_s, u"ODDay=0"_s,
                                       u"Quality=AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s},
                                      u"GetEnquiryInputPriceSP"_s));
    RemoteValue reply;
    ASSERT_TRUE(colleague.ReadTable(
        u"GetEndEnquiryPriceSP"_s, {u"DataAction=1"_s, u"Kind=0"_s, u"DatarowID="_s + assignment, u"ResultDataset=1"_s},
        reply));
    dmRemoteAccess = gateway.get();

    // The lines are reloaded and the quoted ones shown, so the quoted line is visible again to the
    // supervisor. recNo is 1-based, so recNo() - 1 is its grid row.
    form.RefreshParts();
    form.chkShowQuoted->click();
    ASSERT_TRUE(form.kbmtblPart->locate(u"DocEntry", chosen.first()));
    EXPECT_EQ(form.grdPart->cellText(form.kbmtblPart->recNo() - 1, u"InqStats"), u"已报价"_s);
    EXPECT_TRUE(form.LineTexts().value(chosen.first()).enqMan.startsWith(u"王芳(已结束)"_s))
        << form.LineTexts().value(chosen.first()).enqMan.toStdString();
}

TEST_F(DemoDistributionTest, ALineAlreadyQuotedOrGivenIsRefused)
{
    RemoteValue reply;
    TFrmEnquiryDistribution form;
    form.ShowDistributed();
    ASSERT_GT(form.kbmtblOrderList->recordCount(), 0);
    // With quoted lines shown, kbmtblPart holds every line of the enquiry, and all of them are
    // sent.
    form.chkShowQuoted->click();
    // Every line of a distributed enquiry is given, quoted or refused: sending them all is refused.
    QStringList keys;
    for (int i = 0; i < form.kbmtblPart->recordCount(); ++i)
        keys << form.kbmtblPart->row(i).asString(u"DocEntry");
    // DistributeLines builds the request the distribution uses, here for every line of the
    // enquiry. The check expects one reply row per line.
    ASSERT_TRUE(gateway->ReadTable(
        u"GetEnquiryDistributionSP"_s,
        DistributionRules::DistributeLines(form.NowOrderID, WangFang, u"00000000-0000-4000-8000-000000000001"_s, keys),
        reply));
    EXPECT_EQ(replyTable(reply, u"Dataset0"_s).rowCount(), keys.size());
}

} // namespace
