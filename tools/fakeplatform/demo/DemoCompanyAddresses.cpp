// Demo area "company addresses": the platform's districts ("GetDistrict", from the district tables
// that ship with the program, under the same keys) and the demo company's delivery addresses, read,
// added, edited, deleted and made the default through "GetCompanyDlvAddress" and the delta write
// of table "BCPL4".

#include "DemoPlatform.h"
#include "FakeCompanyRecords.h"
#include "core/uDistrictFiles.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Collects every district row from the shipped district files, level by level, into one shared
// list that both the district handler and the delivery-address handler read. Each row is stored
// one level higher than its shipped level, so shipped level 1 becomes 2. Delivery addresses live
// in table BCPL4 of the shared demo tables, keyed by DatarowID and tied to the company through
// DocEntry. Three seed rows are added at install, and later delta writes change the same table.
std::shared_ptr<const QList<FakeCompanyRecords::FakeDistrict>> shippedDistricts()
{
    auto districts = std::make_shared<QList<FakeCompanyRecords::FakeDistrict>>();
    for (int level = 1; level <= uDistrictFiles::LevelCount; ++level) {
        for (const uDistrictFiles::DistrictRow &row : uDistrictFiles::Rows(level))
            districts->append({level + 1, row.docEntry, row.parentId, row.name});
    }
    return districts;
}

} // namespace

void installDemoCompanyAddresses(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const auto districts = shippedDistricts();
    server.setHandler(FakeRoute::business(u"GetDistrict"_s), FakeCompanyRecords::districts(districts));

    const QString code = u"BCPL4"_s;
    FakeTables &tables = *state->tables;
    tables.define(code, u"DatarowID"_s,
                  {
                      {u"DatarowID"_s, FieldType::Text, 36},
                      {u"DocEntry"_s, FieldType::Text, 36},
                      {u"District2"_s, FieldType::Text, 36},
                      {u"District3"_s, FieldType::Text, 36},
                      {u"District4"_s, FieldType::Text, 36},
                      {u"StrAddr"_s, FieldType::Text, 200},
                      {u"Linkman"_s, FieldType::Text, 25},
                      {u"AreaCode"_s, FieldType::Text, 4},
                      {u"LinkTel"_s, FieldType::Text, 8},
                      {u"ExtsNum"_s, FieldType::Text, 8},
                      {u"LinkPhone"_s, FieldType::Text, 11},
                      {u"isdef"_s, FieldType::Boolean, 0},
                      {u"Credate"_s, FieldType::DateTime, 0},
                      {u"Status"_s, FieldType::Text, 36},
                      {u"creMan"_s, FieldType::Text, 36},
                  });
    tables.setInsertTimeField(code, u"Credate"_s);

    const QString corp = state->company.corpGUID;
    const QString status = u"DB967F69-EF28-4B50-A773-099C1F10F9CF"_s;
    const QString creator = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
    // Converts a district code to the key the shipped district tables use, so address rows and the
    // default point to the same districts that GetDistrict returns.
    const auto key = [](const char16_t *codeText) { return uDistrictFiles::DistrictKey(QStringView(codeText)); };
    const QDateTime created(QDate(2023, 4, 8), QTime(14, 2, 0));
    // Values follow the BCPL4 field order, and QVariant() leaves a field null. Only the first
    // address has isdef set to true.
    const QVariantList addresses[] = {
        {u"B7C10E52-4A3D-4F81-9D26-0E5F7A1C3B41"_s, corp, key(u"44"), key(u"4401"), key(u"440111"),
         u"石井街道石潭路88号穗安汽配仓库"_s, u"罗建华"_s, u"020"_s, u"38801260"_s, QVariant(), u"13430098765"_s, true,
         created, status, creator},
        {u"C8D21F63-5B4E-4092-8E37-1F608B2D4C52"_s, corp, key(u"44"), key(u"4401"), key(u"440106"),
         u"天河北路233号中信广场写字楼1808室"_s, u"周敏"_s, QVariant(), QVariant(), QVariant(), u"13902278811"_s, false,
         created, status, creator},
        {u"D9E32A74-6C5F-41A3-9F48-2A719C3E5D63"_s, corp, key(u"44"), key(u"4406"), key(u"440604"),
         u"季华五路13号汽配城C区12档"_s, u"何俊杰"_s, u"0757"_s, u"8321456"_s, u"12"_s, u"18620044556"_s, false,
         created, status, creator},
    };
    for (const QVariantList &address : addresses)
        tables.addRow(code, address);

    // The last argument is a district triple, the same one the second seed address uses.
    server.setHandler(FakeRoute::business(u"GetCompanyDlvAddress"_s),
                      FakeCompanyRecords::deliveryAddresses(state->tables, corp, districts,
                                                            {key(u"44"), key(u"4401"), key(u"440106")}));
}
