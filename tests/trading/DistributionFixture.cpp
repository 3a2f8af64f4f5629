/*
 * Fixture setup for the distribution workbench tests: SetUp logs in, installs the recording
 * messaging facade, and routes each DataAction of GetEnquiryDistributionSP to a handler that
 * answers from `served` under `lock`. Action 1 lists the orders, 2 returns one enquiry's detail
 * tables, 4 answers a distribution with its refusals and 7 returns an empty price table;
 * GetEnquiryInputPriceSP action 10 answers with two staff members. open() builds a new workbench
 * and reads the pending list, and TearDown drops it before the gateway fixture tears down.
 */
#include "DistributionFixture.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "trading/TFrmEnqManSel.h"

#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using FakeReplies::table;
using namespace DistributionData;

void DistributionTest::SetUp()
{
    GatewayTest::SetUp();
    logIn();
    Messaging::setClient(&messaging);
    const FakeRoute business = FakeRoute::business(u"GetEnquiryDistributionSP"_s);
    // One row per served order, in the column order of orderFields; the columns derived from
    // docNum and id keep each row distinct.
    server.setHandler(business.where(u"DataAction"_s, u"1"_s), [this](const FakeRequest &) {
        QMutexLocker locked(&lock);
        QList<QVariantList> rows;
        for (const Order &o : std::as_const(served.orders))
            rows << QVariantList{o.id,
                                 o.docNum,
                                 QString(u"客户"_s + o.docNum),
                                 QString(u"车型"_s + o.docNum),
                                 QString(u"CAR-"_s + o.id),
                                 o.carType,
                                 u"LSVNV2182K2123456"_s,
                                 o.corp,
                                 u"chat"_s,
                                 u"buyer"_s,
                                 u"owner"_s,
                                 o.dstbStat,
                                 o.inqStats,
                                 0,
                                 o.lastLink,
                                 o.billType,
                                 u"2026-12-12 09:30"_s};
        return FakeReplies::dataSets({table(DistributionTables::orderFields(), rows)});
    });
    // With detailFails set, the read fails; otherwise serial numbers start at 1 on each request.
    server.setHandler(business.where(u"DataAction"_s, u"2"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        if (served.detailFails)
            return FakeReplies::result(false);
        QList<QVariantList> rows;
        int serial = 0;
        for (const Line &l : served.lines.value(request.paramsValue(u"DocEntry"_s)))
            rows << QVariantList{l.id,
                                 l.dstbStat,
                                 l.partType,
                                 false,
                                 l.inqStats,
                                 false,
                                 QString(),
                                 QVariant(),
                                 ++serial,
                                 l.name,
                                 l.customerNo,
                                 l.partNo,
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(u"QV-"_s + l.id),
                                 QString(u"chat-"_s + l.id),
                                 QString(u"buyer-"_s + l.id),
                                 QString()};
        // Five tables in a fixed order; the last one holds the requested key only when that
        // enquiry is listed in `corrected`.
        return FakeReplies::dataSets(
            {table(DistributionTables::lineFields(), rows), table(DistributionTables::configFields(), {}),
             table(DistributionTables::enqManFields(), {}), table({{u"CarImgNum"_s, FieldType::Integer, 0}}, {}),
             table({{u"DocEntry"_s, FieldType::Text, 36}},
                   served.corrected.contains(request.paramsValue(u"DocEntry"_s))
                       ? QList<QVariantList>{{request.paramsValue(u"DocEntry"_s)}}
                       : QList<QVariantList>{})});
    });
    // Reads PartCount and then PartID1 to PartIDn; only parts found in `refusals` get a row, and a
    // part with no row counts as accepted. For example, PartCount=2 with refusals only for the
    // second part gives one row.
    server.setHandler(business.where(u"DataAction"_s, u"4"_s), [this](const FakeRequest &request) {
        QMutexLocker locked(&lock);
        QList<QVariantList> rows;
        const int count = request.paramsValue(u"PartCount"_s).toInt();
        for (int i = 1; i <= count; ++i) {
            const QString part = request.paramsValue(u"PartID"_s + QString::number(i));
            if (served.refusals.contains(part))
                rows << QVariantList{part, served.refusals[part].first, served.refusals[part].second};
        }
        return FakeReplies::dataSets({table(DistributionTables::refusalFields(), rows)});
    });
    server.setHandler(business.where(u"DataAction"_s, u"7"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({table(DistributionTables::priceFields(), {})});
    });
    server.setHandler(
        FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s), [](const FakeRequest &) {
            return FakeReplies::dataSets(
                {table({{u"DocEntry"_s, FieldType::Text, 36},
                        {u"Name"_s, FieldType::Text, 30},
                        {u"ShowName"_s, FieldType::Text, 50}},
                       {{u"P-CHEN"_s, u"chenli"_s, u"陈丽"_s}, {u"P-WANG"_s, u"wangfang"_s, u"王芳"_s}})});
        });
}

void DistributionTest::TearDown()
{
    // The workbench is destroyed before the gateway and server it was built on are torn down.
    form.reset();
    GatewayTest::TearDown();
}

void DistributionTest::open()
{
    // Each call replaces any earlier workbench, and it reads the pending list from `served` as it
    // stands at that moment.
    form = std::make_unique<TFrmEnquiryDistribution>();
    form->ShowPending();
}

QList<FakeRequest> DistributionTest::requestsOf(const QString &action) const
{
    return server.requests(FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, action));
}

void DistributionTest::tick(const QList<int> &rows)
{
    // A failed ASSERT returns only from tick, so the calling test keeps running after it and the
    // row number appears in the message.
    for (int row : rows)
        ASSERT_TRUE(form->grdPart->toggleCheck(row, u"Sele")) << row;
}

void DistributionTest::choosePerson(int row)
{
    // The queued answer runs when the next modal dialog opens; it checks that the dialog is the
    // picker with the quoting-person title, then selects the row and confirms.
    modals.queue([row](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmEnqManSel *>(&dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), u"报价人"_s);
        picker->grdStaff->selectRow(row);
        picker->btnOK->click();
    });
}
