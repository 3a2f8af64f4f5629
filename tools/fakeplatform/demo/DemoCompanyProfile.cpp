// Demo area "company profile": the demo company's own entries (table "BCPL") and its invoice-title
// row (table "BCPL5"), read through "GetCompanyInfo" with "DataAction=2" and saved through the
// delta write of both tables.

#include "DemoPlatform.h"
#include "FakeCompanyRecords.h"

using namespace Qt::StringLiterals;

// Sets up both tables before registering the read handler. The handler gets the state's shared
// table pointer, not a copy of the rows added here.
void installDemoCompanyProfile(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    FakeTables &tables = *state->tables;
    // The company's identifier does three jobs: it is the key of its single BCPL row, the DocEntry
    // that ties its BCPL5 row to that row, and the value the handler is given to find them.
    const QString corp = state->company.corpGUID;
    tables.define(u"BCPL"_s, u"DocEntry"_s,
                  {
                      {u"DocEntry"_s, FieldType::Text, 36},
                      {u"DefPlatePrf"_s, FieldType::Text, 2},
                      {u"Address"_s, FieldType::Text, 100},
                      {u"PostCode"_s, FieldType::Text, 6},
                      {u"Legalper"_s, FieldType::Text, 100},
                      {u"Website"_s, FieldType::Text, 100},
                      {u"Email"_s, FieldType::Text, 100},
                      {u"AcctBank"_s, FieldType::Text, 100},
                      {u"AcctSub"_s, FieldType::Text, 100},
                      {u"AcctName"_s, FieldType::Text, 100},
                      {u"AcctNum"_s, FieldType::Text, 50},
                      {u"Remark"_s, FieldType::Text, 500},
                  });
    // Values follow the field order defined above, so DocEntry comes first. AcctName takes the
    // company name, so the account holder shown matches the company.
    tables.addRow(u"BCPL"_s,
                  {corp, u"粤A"_s, u"广州市天河区天河北路233号中信广场1808室"_s, u"510620"_s, u"陈丽"_s,
                   u"www.suian-parts.cn"_s, u"service@suian-parts.cn"_s, u"中国工商银行"_s, u"广州天河支行"_s,
                   state->company.corpName, u"3602000109200345678"_s, u"主营大众、丰田、本田原厂及品牌配件"_s});
    tables.define(u"BCPL5"_s, u"DatarowID"_s,
                  {
                      {u"DatarowID"_s, FieldType::Text, 36},
                      {u"DocEntry"_s, FieldType::Text, 36},
                      {u"BillType"_s, FieldType::Text, 36},
                      {u"BlName"_s, FieldType::Text, 100},
                      {u"BlAddr"_s, FieldType::Text, 100},
                      {u"BlBank"_s, FieldType::Text, 100},
                      {u"BlBkNum"_s, FieldType::Text, 50},
                      {u"BlTpNum"_s, FieldType::Text, 50},
                      {u"BlPhone"_s, FieldType::Text, 50},
                  });
    // Adds one invoice-title row with its own fixed DatarowID. Its BillType is the same value the
    // distribution area calls VatInvoice, and BlName repeats the company name.
    tables.addRow(u"BCPL5"_s,
                  {u"E4A6C3B1-2D7F-4E58-9A10-6B3C8D5F7E29"_s, corp, u"BF90CC6F-1D4D-4713-9442-F41A065B8918"_s,
                   state->company.corpName, u"广州市天河区天河北路233号"_s, u"中国工商银行广州天河支行"_s,
                   u"3602000109200345678"_s, u"91440106MA59C7XK3R"_s, u"020-38861234"_s});

    // Only requests carrying DataAction=2 reach this handler. It is handed the shared tables and
    // the company key rather than the rows themselves.
    server.setHandler(FakeRoute::business(u"GetCompanyInfo"_s).where(u"DataAction"_s, u"2"_s),
                      FakeCompanyRecords::companyProfile(state->tables, corp));
}
