// Demo area "company departments": the demo company's departments (three levels) and staff, read,
// added, edited, numbered and deleted through "GetCompanyDepartMent", "GetCompanyStaffKH" and the
// delta writes of tables "BCRL" and "BCFL".

#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "FakeCompanyRecords.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Defines the department table BCRL and the staff table BCFL in the shared demo tables, seeds
// both, and installs the department and staff handlers, each limited to the demo company by its
// key. Departments form a tree through ParentID, and staff refer to a department through DepID.
// Both tables name Credate as their insert-time field, while the seed rows carry one fixed
// creation time. DepartmentStatus is the Status value of every seed row in both tables.
const QString DepartmentStatus = u"C15925ED-E4ED-4A64-A4A7-5BAF233BEA9D"_s;
const QString Creator = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s; // the demo user

using namespace DemoPeople::Department;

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
    // Parents come before their children in this list. Quoting sits under SalesSouth, which sits
    // under Sales, and that gives the three levels.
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
    // An empty parent or remark is stored as null rather than an empty string, so top-level
    // departments have no ParentID.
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
    // Staff numbers follow the order of DemoPeople::staff(): the first person gets YG0001 and the
    // twelfth gets YG0012.
    int number = 0;
    for (const DemoPeople::StaffRecord &s : DemoPeople::staff()) {
        // Empty contact fields become null. CDocNum, Mobile2 and Mobile3 are always null, and
        // every staff row shares the same post code and address.
        const auto orNull = [](const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); };
        ++number;
        tables.addRow(u"BCFL"_s, {s.key,
                                  u"YG%1"_s.arg(number, 4, 10, QChar(u'0')),
                                  QVariant(),
                                  s.name,
                                  s.sex,
                                  s.department,
                                  orNull(s.areaCode),
                                  orNull(s.telephone),
                                  orNull(s.extension),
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

    // Both handlers read the shared tables and are limited to corp.
    server.setHandler(FakeRoute::business(u"GetCompanyDepartMent"_s),
                      FakeCompanyRecords::departments(state->tables, corp));
    server.setHandler(FakeRoute::business(u"GetCompanyStaffKH"_s), FakeCompanyRecords::staff(state->tables, corp));
}
