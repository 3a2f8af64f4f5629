// The new-assignment check and the check that an assignment is still the user's.

#include "OfferPriceFixture.h"

#include "core/uConst.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Each case serves a new-assignment count, runs one tick and then checks the poll label and the
// message boxes. It also checks that only the DataAction 9 check was sent and that the timer is
// still running afterwards.
TEST_F(OfferPriceTest, TheNewAssignmentCheckTellsHowManyAreNew)
{
    TFrmOfferPrice &f = openAndLoad();
    const FakeRoute check =
        FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"9"_s);
    struct Case
    {
        const char *name;
        int newnum;
        bool fails;
        QString message;
        QStringList boxes;
    };
    // A count of 3 puts the count into the label, and 0 clears the label to an empty string. A
    // failed read leaves the label as it was and shows only the query-error box.
    const Case cases[] = {
        {"three new", 3, false, u"您有3个新分配的配件,请点击刷新按钮进行刷新。"_s, {}},
        {"none new", 0, false, QString(), {}},
        {"failed read", 3, true, u"earlier text"_s, {uConst::QueryErrorText()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Served data = threeLines();
        data.newnum = c.newnum;
        serve(data);
        // The label is preset so that a cleared label (none new) can be told apart from one the
        // tick left untouched (failed read).
        f.pending()->lblPollMessage->setText(u"earlier text"_s);
        boxes.clear();
        // Cleared so that sent() and the request count see only what this tick sends.
        server.clearRequests();
        if (c.fails)
            server.queueError(check, u"E1002"_s);
        f.NewPartsTimerTick();
        EXPECT_EQ(f.pending()->lblPollMessage->text(), c.message);
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(sent().size(), 1) << "the list itself is not read";
        EXPECT_TRUE(f.pending()->tmrNewParts->isActive());
    }
}

TEST_F(OfferPriceTest, TheCheckSendsNothingWhileLoggedOut)
{
    TFrmOfferPrice &f = openAndLoad();
    // While the gateway reports no login, the tick returns before building any request.
    gateway->SetUserLogin(false);
    server.clearRequests();
    f.NewPartsTimerTick();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The timer's own tick goes the same way.
    ASSERT_TRUE(QMetaObject::invokeMethod(f.pending()->tmrNewParts, "timeout"));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(OfferPriceTest, AnAssignmentIsCurrentChangedOrTheCheckFailed)
{
    TFrmOfferPrice &f = openAndLoad();
    Served data = threeLines();
    data.stillAssigned = {u"DSTR-1"_s};
    // Only DSTR-1 is still assigned, so DSTR-2 reads back as Changed.
    serve(data);
    server.clearRequests();
    EXPECT_EQ(f.CheckDstrState(u"DSTR-1"_s), TFrmOfferPrice::DstrState::Current);
    EXPECT_EQ(f.CheckDstrState(u"DSTR-2"_s), TFrmOfferPrice::DstrState::Changed);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Each check is one DataAction 14 request with ResultDataset=1 and the assignment's id as
    // DatarowID, sent in call order.
    EXPECT_EQ(sent(), (QList<QStringList>{{u"DataAction=14"_s, u"ResultDataset=1"_s, u"DatarowID=DSTR-1"_s},
                                          {u"DataAction=14"_s, u"ResultDataset=1"_s, u"DatarowID=DSTR-2"_s}}));

    // The error is queued for DataAction 14 only, so it hits the next state check. A failure is
    // reported as Failed, not as Changed.
    server.queueError(FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, u"14"_s),
                      u"E1002"_s);
    EXPECT_EQ(f.CheckDstrState(u"DSTR-1"_s), TFrmOfferPrice::DstrState::Failed);
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText()})) << "only the query-error message";
}

} // namespace
