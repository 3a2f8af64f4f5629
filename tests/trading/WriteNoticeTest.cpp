// A tab closed while its write waits: the write stands once its reply came, so the notice that
// belongs to it reaches the user it concerns; nothing more is asked, shown or read.

#include "DistributionFixture.h"
#include "support/HeldReply.h"

#include "messaging/TIVLK.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace DistributionData;

class WriteNoticeTest : public DistributionTest
{
protected:
    void TearDown() override
    {
        Messaging::setClient(&messaging);
        client.reset();
        DistributionTest::TearDown();
    }

    QList<FakeRequest> notices() const { return server.requests(FakeRoute::business(u"VLK_HintList"_s)); }

    std::unique_ptr<TIVLK> client;
};

TEST_F(WriteNoticeTest, ADistributionWhoseTabWasClosedWhileItWaitedStillTellsTheQuotingPerson)
{
    served.orders = {{u"O1"_s, u"XJ-001"_s}};
    served.lines[u"O1"_s] = {{u"L1"_s, u"前保险杠皮"_s}, {u"L2"_s, u"空气滤清器滤芯"_s}};
    // The messaging client as the program has it: its notice is a remote call of its own.
    client = std::make_unique<TIVLK>(server.baseUrl());
    Messaging::setClient(client.get());
    TabbedWorkArea area;
    area.resize(1024, 768);
    area.show();
    QPointer<TFrmEnquiryDistribution> screen = new TFrmEnquiryDistribution;
    area.addForm(screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    screen->ShowPending();
    for (int row : {0, 1})
        ASSERT_TRUE(screen->grdPart->toggleCheck(row, u"Sele"));
    choosePerson(1);
    server.clearRequests();
    boxes.clear();

    HeldReply held(server, FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"4"_s));
    ASSERT_TRUE(
        held.run([&] { RealInput::click(screen->btnDistribute); }, [&] { RealInput::closeTabOf(area, screen); }));

    ASSERT_EQ(requestsOf(u"4"_s).size(), 1);
    ASSERT_EQ(notices().size(), 1) << "the notice of the distribution that went through was not sent";
    EXPECT_EQ(
        notices().first().paramsLines,
        (QStringList{u"DataAction=6"_s, u"HintCaption=报价任务"_s, u"Content=系统给您分配了报价任务,请尽快完成！"_s,
                     u"OrderID="_s, u"lever=1"_s, u"HintUser=P-WANG"_s, u"ordertype=1"_s, u"ResultDataset=1"_s}));
    // The list is not read again for a tab that is gone, and nothing is shown.
    EXPECT_TRUE(requestsOf(u"1"_s).isEmpty());
    EXPECT_TRUE(requestsOf(u"2"_s).isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 5000));
}
