// Demo area "company bank": the demo company's bank accounts for incoming payments, read, added,
// edited and deleted through "GetCompanyBank" and the delta write of table "BCPL2".

#include "DemoPlatform.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// Defines table BCPL2 in the shared demo tables, keyed by DatarowID, seeds two accounts for the
// demo company and serves them through the generic record handler. Reads and delta writes
// therefore work on the same rows for as long as the server runs. Each seed row follows the field
// order, with DocEntry set to the company key and the account name set to the company name.
void installDemoCompanyBank(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const QString code = u"BCPL2"_s;
    FakeTables &tables = *state->tables;
    tables.define(code, u"DatarowID"_s,
                  {
                      {u"DatarowID"_s, FieldType::Text, 36},
                      {u"DocEntry"_s, FieldType::Text, 36},
                      {u"AcctBank"_s, FieldType::Text, 50},
                      {u"AcctSub"_s, FieldType::Text, 50},
                      {u"AcctNum"_s, FieldType::Text, 50},
                      {u"AcctName"_s, FieldType::Text, 50},
                      {u"Remark"_s, FieldType::Text, 500},
                      {u"Credate"_s, FieldType::DateTime, 0},
                      {u"Status"_s, FieldType::Text, 36},
                      {u"creMan"_s, FieldType::Text, 36},
                  });
    tables.setInsertTimeField(code, u"Credate"_s);

    const QString corp = state->company.corpGUID;
    const QString corpName = state->company.corpName;
    const QString status = u"DB967F69-EF28-4B50-A773-099C1F10F9CF"_s;
    const QString creator = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s; // the demo user
    const QVariantList accounts[] = {
        {u"5B2E9C41-7D03-4A6F-9E18-C4A07B3D2F51"_s, corp, u"中国工商银行"_s, u"广州天河支行"_s,
         u"3602000109200345678"_s, corpName, u"基本户，货款结算"_s, QDateTime(QDate(2023, 3, 14), QTime(9, 20, 5)),
         status, creator},
        {u"A41F07D6-2C8B-4E95-B7A3-19D6E0C5F824"_s, corp, u"招商银行"_s, u"广州体育东路支行"_s, u"120908765410201"_s,
         corpName, u"一般户"_s, QDateTime(QDate(2024, 6, 2), QTime(15, 41, 30)), status, creator},
    };
    for (const QVariantList &account : accounts)
        tables.addRow(code, account);

    // The generic handler is given the table, the field that holds the company key, and list
    // action code 3.
    FakeRecordBusiness bank;
    bank.tableCode = code;
    bank.companyField = u"DocEntry"_s;
    bank.listAction = u"3"_s;
    server.setHandler(FakeRoute::business(u"GetCompanyBank"_s), FakeTables::recordBusiness(state->tables, bank));
}
