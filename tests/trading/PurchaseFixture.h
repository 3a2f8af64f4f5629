/*
 * Gives the trading tests one fixture. PurchaseTest registers fake handlers for the purchase
 * business route, logs in through the gateway fixture, and keeps scripted message boxes alive for
 * the whole test. Tests see what a screen sent through calls(), which filters the recorded
 * requests by their DataAction value. They usually clear the server's requests first, so only the
 * step under test counts.
 */
#pragma once
// A logged-in gateway against the fake server, which answers "GetPurchaseKCPriceSP" with three
// purchase lines (list reads) and agrees to every write.

#include "platform/memtable/MemTable.h"
#include "support/GatewayFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"

using namespace Qt::StringLiterals;

class PurchaseTest : public GatewayTest
{
public:
    static inline const QString BuyerUser = u"B0000000-0000-4000-8000-000000000001"_s;

    // Builds four data sets in order: the purchase lines, a users table mapping DocEntry to
    // ShowName, an empty Name/Value table and an empty InqPartID/Remark table. Each call builds
    // them anew, so every read returns the same three lines.
    static RemoteValue listReply()
    {
        QList<RemoteField> fields{
            {u"DatarowId"_s, FieldType::Text, 36},  {u"DstbID"_s, FieldType::Text, 36},
            {u"DocEntry"_s, FieldType::Text, 36},   {u"InqPartID"_s, FieldType::Text, 36},
            {u"PurchaseID"_s, FieldType::Text, 36}, {u"DocNum"_s, FieldType::Text, 20},
            {u"carname"_s, FieldType::Text, 50},    {u"QVPartName"_s, FieldType::Text, 50},
            {u"Price"_s, FieldType::Text, 20},      {u"num"_s, FieldType::Integer, 0},
            {u"Quality"_s, FieldType::Text, 36},    {u"QltBak"_s, FieldType::Text, 50},
            {u"remark"_s, FieldType::Text, 50},     {u"odstat"_s, FieldType::Text, 2},
            {u"odday"_s, FieldType::Text, 4},       {u"SPReplyMan"_s, FieldType::Text, 36},
            {u"StockMan"_s, FieldType::Text, 36},   {u"sele"_s, FieldType::Boolean, 0},
            {u"ChatGUID"_s, FieldType::Text, 36},   {u"CreMan"_s, FieldType::Text, 36},
        };
        // Columns both lists show that these tests do not look at: present, and null.
        const QStringList shownOnly{u"PartNO"_s,   u"CGRemark"_s, u"SendTime"_s, u"InPrice"_s,
                                    u"DsctRate"_s, u"spprice"_s,  u"kadate"_s,   u"KPrice"_s,
                                    u"KRate"_s,    u"KRtPric"_s,  u"KRtMny"_s,   u"KPriceBak"_s};
        // The shown-only columns follow the twenty named fields as Text of width 20, so every row
        // needs that many trailing values.
        for (const QString &name : shownOnly)
            fields.append({name, FieldType::Text, 20});
        // Builds line n with the ids ROW-n, DSTB-n, PART-n, INQ-n, PUR-n, CHAT-n and MAN-n, and
        // the document number CG00 followed by n (CG002 for n = 2). replyMan fills both SPReplyMan
        // and StockMan, and the row ends with count null values for the shown-only columns.
        const auto line = [count = shownOnly.size()](int n, const QString &part, const QString &odstat,
                                                     const QString &replyMan) {
            const QString k = QString::number(n);
            const QString days = odstat == u"1"_s ? u"5"_s : u"0"_s;
            return QVariantList{QString(u"ROW-"_s + k),
                                QString(u"DSTB-"_s + k),
                                QString(u"PART-"_s + k),
                                QString(u"INQ-"_s + k),
                                QString(u"PUR-"_s + k),
                                QString(u"CG00"_s + k),
                                u"大众 朗逸 2015款"_s,
                                part,
                                u"320.5"_s,
                                2,
                                u"原厂"_s,
                                u"盒装"_s,
                                u"尽快"_s,
                                odstat,
                                days,
                                replyMan,
                                replyMan,
                                false,
                                QString(u"CHAT-"_s + k),
                                QString(u"MAN-"_s + k)}
                   + QVariantList(count);
        };
        RemoteDataSet users = FakeReplies::table(
            {{u"DocEntry"_s, FieldType::Text, 36}, {u"ShowName"_s, FieldType::Text, 20}}, {{u"U-1"_s, u"陈丽"_s}});
        return FakeReplies::dataSets(
            {FakeReplies::table(fields,
                                {line(1, u"左前大灯"_s, u"1"_s, u"U-1"_s), line(2, u"刹车片"_s, u"0"_s, u"U-9"_s),
                                 line(3, u"机油滤清器"_s, u"0"_s, QString())}),
             users,
             FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                 {u"Name"_s, FieldType::Text, 20},
                                 {u"Value"_s, FieldType::Text, 20}},
                                {}),
             FakeReplies::table({{u"InqPartID"_s, FieldType::Text, 36}, {u"Remark"_s, FieldType::Text, 50}}, {})});
    }

protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        const FakeRoute route = FakeRoute::business(u"GetPurchaseKCPriceSP"_s);
        // Any request on this route gets a plain true result; the two narrower routes below give
        // the list reads, DataAction 1 and 4, the three lines instead.
        server.setHandler(route, [](const FakeRequest &) { return FakeReplies::result(true); });
        server.setHandler(route.where(u"DataAction"_s, u"1"_s), [](const FakeRequest &) { return listReply(); });
        server.setHandler(route.where(u"DataAction"_s, u"4"_s), [](const FakeRequest &) { return listReply(); });
        logIn();
    }

    // Returns the recorded requests of the purchase route whose DataAction equals action, for
    // example "2" for the accept-or-refuse writes.
    QList<FakeRequest> calls(const QString &action) const
    {
        return server.requests(FakeRoute::business(u"GetPurchaseKCPriceSP"_s).where(u"DataAction"_s, action));
    }

    // Lives for the whole test, so texts and captions shown by any screen can be checked
    // afterwards, and queued answers reach the screen's questions.
    ScriptedMessageBoxes boxes;
};
