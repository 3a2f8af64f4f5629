// Demo area "company departments": the demo company's departments (three levels) and staff, read,
// added, edited, numbered and deleted through "GetCompanyDepartMent", "GetCompanyStaffKH" and the
// delta writes of tables "BCRL" and "BCFL".

#include "DemoPlatform.h"
#include "FakeCompanyRecords.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QString DepartmentStatus = u"C15925ED-E4ED-4A64-A4A7-5BAF233BEA9D"_s;
const QString Creator = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s; // the demo user

// Departments.
const QString Office = u"0B6F3C21-5A7E-4D18-9C42-71E5A0D3B901"_s;
const QString Sales = u"1C7A4D32-6B8F-4E29-8D53-82F6B1E4C012"_s;
const QString SalesNorth = u"2D8B5E43-7C9A-4F3A-9E64-93A7C2F5D123"_s;
const QString SalesSouth = u"3E9C6F54-8DAB-404B-8F75-A4B8D3A6E234"_s;
const QString Quoting = u"4FAD7A65-9EBC-415C-9A86-B5C9E4B7F345"_s;
const QString Warehouse = u"50BE8B76-AFCD-426D-8B97-C6DAF5C8A456"_s;
const QString Finance = u"61CF9C87-B0DE-437E-9CA8-D7EBA6D9B567"_s;

} // namespace

void installDemoCompanyDepartments(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    FakeTables &tables = *state->tables;
    const QString corp = state->company.corpGUID;

    tables.define(u"BCRL"_s, u"DocEntry"_s,
                  {
                      {u"DocEntry"_s, FieldType::Text, 36},
                      {u"DocNum"_s, FieldType::Text, 20},
                      {u"CDocNum"_s, FieldType::Text, 100},
                      {u"Name"_s, FieldType::Text, 100},
                      {u"ParentID"_s, FieldType::Text, 36},
                      {u"Remark"_s, FieldType::Text, 500},
                      {u"Credate"_s, FieldType::DateTime, 0},
                      {u"CorpID"_s, FieldType::Text, 36},
                      {u"Status"_s, FieldType::Text, 36},
                      {u"creMan"_s, FieldType::Text, 36},
                  });
    tables.setInsertTimeField(u"BCRL"_s, u"Credate"_s);
    const QDateTime created(QDate(2023, 2, 20), QTime(10, 15, 0));
    const struct
    {
        QString key, number, code, name, parent, remark;
    } departments[] = {
        {Office, u"BM0001"_s, u"ZJB"_s, u"总经理办公室"_s, QString(), u"公司管理"_s},
        {Sales, u"BM0002"_s, u"XSB"_s, u"销售部"_s, QString(), QString()},
        {SalesNorth, u"BM0003"_s, u"XS-BQ"_s, u"北区销售组"_s, Sales, u"白云、花都、从化"_s},
        {SalesSouth, u"BM0004"_s, u"XS-NQ"_s, u"南区销售组"_s, Sales, u"天河、海珠、番禺"_s},
        {Quoting, u"BM0005"_s, u"XS-BJ"_s, u"报价组"_s, SalesSouth, u"负责询价报价"_s},
        {Warehouse, u"BM0006"_s, u"CK"_s, u"仓储物流部"_s, QString(), QString()},
        {Finance, u"BM0007"_s, u"CW"_s, u"财务部"_s, QString(), QString()},
    };
    for (const auto &d : departments)
        tables.addRow(u"BCRL"_s,
                      {d.key, d.number, d.code, d.name, d.parent.isEmpty() ? QVariant() : QVariant(d.parent),
                       d.remark.isEmpty() ? QVariant() : QVariant(d.remark), created, corp, DepartmentStatus, Creator});

    tables.define(u"BCFL"_s, u"DocEntry"_s,
                  {
                      {u"DocEntry"_s, FieldType::Text, 36},   {u"DocNum"_s, FieldType::Text, 20},
                      {u"CDocNum"_s, FieldType::Text, 100},   {u"Name"_s, FieldType::Text, 20},
                      {u"Sex"_s, FieldType::Text, 2},         {u"DepID"_s, FieldType::Text, 36},
                      {u"AreaCode"_s, FieldType::Text, 4},    {u"Telephone"_s, FieldType::Text, 8},
                      {u"ExtsNum"_s, FieldType::Text, 4},     {u"Mobile1"_s, FieldType::Text, 11},
                      {u"Mobile2"_s, FieldType::Text, 11},    {u"Mobile3"_s, FieldType::Text, 11},
                      {u"QQ"_s, FieldType::Text, 20},         {u"Email"_s, FieldType::Text, 100},
                      {u"PostCode"_s, FieldType::Text, 6},    {u"Address"_s, FieldType::Text, 100},
                      {u"Credate"_s, FieldType::DateTime, 0}, {u"CorpID"_s, FieldType::Text, 36},
                      {u"Status"_s, FieldType::Text, 36},     {u"creMan"_s, FieldType::Text, 36},
                  });
    tables.setInsertTimeField(u"BCFL"_s, u"Credate"_s);
    const struct
    {
        const char16_t *key, *name, *sex;
        QString department;
        const char16_t *area, *tel, *ext, *mobile, *qq, *email;
    } staff[] = {
        {u"A0010000-0000-4000-8000-000000000001", u"陈立", u"男", Office, u"020", u"38801234", u"801", u"13802212345",
         u"20261001", u"chenli@suian-parts.cn"},
        {u"A0010000-0000-4000-8000-000000000002", u"周敏", u"女", Office, u"020", u"38801235", u"", u"13902278811", u"",
         u"zhoumin@suian-parts.cn"},
        {u"A0010000-0000-4000-8000-000000000003", u"黄志强", u"男", Sales, u"020", u"38801240", u"", u"13600011223",
         u"", u""},
        {u"A0010000-0000-4000-8000-000000000004", u"李海燕", u"女", SalesNorth, u"", u"", u"", u"13711002233",
         u"45120078", u""},
        {u"A0010000-0000-4000-8000-000000000005", u"梁伟", u"男", SalesNorth, u"", u"", u"", u"15920033445", u"", u""},
        {u"A0010000-0000-4000-8000-000000000006", u"何俊杰", u"男", SalesSouth, u"020", u"38801242", u"12",
         u"18620044556", u"", u""},
        {u"A0010000-0000-4000-8000-000000000007", u"吴婷", u"女", SalesSouth, u"", u"", u"", u"13512345098", u"",
         u"wuting@suian-parts.cn"},
        {u"A0010000-0000-4000-8000-000000000008", u"张晓东", u"男", Quoting, u"020", u"38801250", u"", u"13822156789",
         u"88120456", u""},
        {u"A0010000-0000-4000-8000-000000000009", u"林静", u"女", Quoting, u"", u"", u"", u"18988776655", u"", u""},
        {u"A0010000-0000-4000-8000-000000000010", u"罗建华", u"男", Warehouse, u"020", u"38801260", u"", u"13430098765",
         u"", u""},
        {u"A0010000-0000-4000-8000-000000000011", u"郑小红", u"女", Warehouse, u"", u"", u"", u"15013572468", u"", u""},
        {u"A0010000-0000-4000-8000-000000000012", u"谢芳", u"女", Finance, u"020", u"38801270", u"", u"13760112233",
         u"", u"xiefang@suian-parts.cn"},
    };
    int number = 0;
    for (const auto &s : staff) {
        const auto orNull = [](const char16_t *value) {
            const QString t = QString::fromUtf16(value);
            return t.isEmpty() ? QVariant() : QVariant(t);
        };
        ++number;
        tables.addRow(u"BCFL"_s, {QString::fromUtf16(s.key),
                                  u"YG%1"_s.arg(number, 4, 10, QChar(u'0')),
                                  QVariant(),
                                  QString::fromUtf16(s.name),
                                  QString::fromUtf16(s.sex),
                                  s.department,
                                  orNull(s.area),
                                  orNull(s.tel),
                                  orNull(s.ext),
                                  orNull(s.mobile),
                                  QVariant(),
                                  QVariant(),
                                  orNull(s.qq),
                                  orNull(s.email),
                                  u"510620"_s,
                                  u"广州市天河区天河北路233号"_s,
                                  created,
                                  corp,
                                  DepartmentStatus,
                                  Creator});
    }

    server.setHandler(FakeRoute::business(u"GetCompanyDepartMent"_s),
                      FakeCompanyRecords::departments(state->tables, corp));
    server.setHandler(FakeRoute::business(u"GetCompanyStaffKH"_s), FakeCompanyRecords::staff(state->tables, corp));
}
