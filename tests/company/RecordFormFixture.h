/*
 * Sets up each record-dialog test: a fresh FakeTables store with the bank table and its three
 * rows, the bank business call and UpdateData routed to that store, then a login. Tests drive a
 * dialog and read back what was sent through updates() and reads(), decoding UpdateData payloads
 * with deltaOf() and insertedRow(). defineBankTable can be called again with other field spellings
 * after replacing tables, as long as the handlers are pointed at the new store.
 */
#pragma once
// A logged-in gateway against the fake server, whose table "BCPL2" holds the company's bank
// accounts: "GetCompanyBank" reads and deletes its rows, "UpdateData" applies deltas to it.

#include "FakeTables.h"
#include "platform/memtable/MemTableDelta.h"
#include "support/GatewayFixture.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

class RecordFormTest : public GatewayTest
{
public:
    static inline const QString BankCode = u"BCPL2"_s;
    static inline const QString KeyA = u"11111111-AAAA-4AAA-8AAA-111111111111"_s;
    static inline const QString KeyB = u"22222222-BBBB-4BBB-8BBB-222222222222"_s;
    static inline const QString OtherCorp = u"99999999-0000-4000-8000-999999999999"_s;
    static inline const QString NewStatus = u"DB967F69-EF28-4B50-A773-099C1F10F9CF"_s;

    // The bank-account table, its field names spelt as given.
    static QList<RemoteField> bankFields(const QStringList &names = defaultNames())
    {
        // Types by position: index 7 (Credate) is DateTime with width 0, every other field Text of
        // width 50; names are expected in defaultNames' order and count.
        const FieldType types[] = {FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Text,
                                   FieldType::Text, FieldType::Text, FieldType::Text, FieldType::DateTime,
                                   FieldType::Text, FieldType::Text};
        QList<RemoteField> fields;
        for (int i = 0; i < names.size(); ++i)
            fields.append({names[i], types[i], types[i] == FieldType::Text ? 50 : 0});
        return fields;
    }
    static QStringList defaultNames()
    {
        // Order matches both the types array and the value order of defineBankTable's rows.
        return {u"DatarowID"_s, u"DocEntry"_s, u"AcctBank"_s, u"AcctSub"_s, u"AcctNum"_s,
                u"AcctName"_s,  u"Remark"_s,   u"Credate"_s,  u"Status"_s,  u"creMan"_s};
    }

protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        tables = std::make_shared<FakeTables>();
        defineBankTable(defaultNames());
        // Bank rows are filtered by DocEntry as the company field, and the list action is 3.
        FakeRecordBusiness bank;
        bank.tableCode = BankCode;
        bank.companyField = u"DocEntry"_s;
        bank.listAction = u"3"_s;
        server.setHandler(FakeRoute::business(u"GetCompanyBank"_s), FakeTables::recordBusiness(tables, bank));
        server.setHandler(FakeRoute::call(u"UpdateData"_s), FakeTables::updateData(tables));
        logIn();
    }

    // (Re)defines the table with two accounts of the user's company and one of another company.
    void defineBankTable(const QStringList &names)
    {
        // The first name is the key field, so with lower-cased names the key is "datarowid".
        tables->define(BankCode, names.first(), bankFields(names));
        const QString corp = user.corpGUID;
        ASSERT_TRUE(tables->addRow(
            BankCode, {KeyA, corp, u"中国工商银行"_s, u"广州天河支行"_s, u"3602000109200345678"_s, u"恒通汽配"_s,
                       u"基本户"_s, QDateTime(QDate(2023, 3, 14), QTime(9, 20, 5)), NewStatus, user.userGUID}));
        // Stored as it was typed, with a trailing blank and no remark at all.
        ASSERT_TRUE(tables->addRow(
            BankCode, {KeyB, corp, u"招商银行 "_s, u"体育东路支行"_s, u"120908765410201"_s, u"恒通汽配"_s, QVariant(),
                       QDateTime(QDate(2024, 6, 2), QTime(15, 41, 30)), NewStatus, user.userGUID}));
        // The third account belongs to OtherCorp, with no remark or creation time.
        ASSERT_TRUE(tables->addRow(BankCode,
                                   {u"33333333-CCCC-4CCC-8CCC-333333333333"_s, OtherCorp, u"中国银行"_s, u"越秀支行"_s,
                                    u"44556677"_s, u"别家公司"_s, QVariant(), QVariant(), NewStatus, user.userGUID}));
    }

    QList<FakeRequest> updates() const { return server.requests(FakeRoute::call(u"UpdateData"_s)); }
    QList<FakeRequest> reads(const QString &dataAction) const
    {
        return server.requests(FakeRoute::business(u"GetCompanyBank"_s).where(u"DataAction"_s, dataAction));
    }

    static MemTableDelta deltaOf(const FakeRequest &request, int index = 0)
    {
        // Reads the request's Delta<index> parameter, so index 0 is the first table's delta.
        return MemTableDelta::fromRemoteValue(request.params.value(QString(u"Delta"_s + QString::number(index))));
    }
    // An inserted row as field name -> value.
    static QVariantMap insertedRow(const MemTableDelta &delta, int row = 0)
    {
        // Pairs each field name in delta.fields with the row's value at that position; a row or
        // field past the end yields an invalid QVariant.
        QVariantMap values;
        for (int f = 0; f < delta.fields.size(); ++f)
            values.insert(delta.fields[f].name, delta.inserted.value(row).value(f));
        return values;
    }

    std::shared_ptr<FakeTables> tables;
};
