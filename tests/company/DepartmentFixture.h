/*
 * Builds a test base on top of RecordFormTest that fills the fake server's in-memory tables with
 * one company's department rows (BCRL) and staff rows (BCFL), then routes the two department and
 * staff business calls to handlers that read those same tables for the logged-in user's company.
 * Subclasses call SetUp first and get fixed department keys, so a test can focus, delete or
 * compare any department directly. requestsOf narrows the recorded requests to one business and
 * one DataAction, so a test can count or inspect exactly what a single command sent.
 */
#pragma once
// A logged-in gateway against the fake server serving a company's departments ("BCRL") and staff
// ("BCFL") as the platform does, with a three-level department tree:
//
//   总部 ─ 销售部 ─ 北区组
//        │       └ 南区组
//        └ 仓库
//   财务部
//
// and a department of another company.

#include "FakeCompanyRecords.h"
#include "RecordFormFixture.h"

class DepartmentTest : public RecordFormTest
{
public:
    // Fixed department keys used across the tests. Foreign is stored under OtherCorp and repeats
    // Head's DocNum (BM0001) and Sales' name (销售部), so it collides with this company's departments
    // on both values.
    static inline const QString Head = u"D0000001-0000-4000-8000-000000000001"_s;
    static inline const QString Sales = u"D0000002-0000-4000-8000-000000000002"_s;
    static inline const QString North = u"D0000003-0000-4000-8000-000000000003"_s;
    static inline const QString South = u"D0000004-0000-4000-8000-000000000004"_s;
    static inline const QString Store = u"D0000005-0000-4000-8000-000000000005"_s;
    static inline const QString Finance = u"D0000006-0000-4000-8000-000000000006"_s;
    static inline const QString Foreign = u"D0000007-0000-4000-8000-000000000007"_s;
    // The Status value written on every department and staff row here; a test compares a newly
    // saved department's Status against it.
    static inline const QString DepartmentStatus = u"C15925ED-E4ED-4A64-A4A7-5BAF233BEA9D"_s;

protected:
    void SetUp() override
    {
        // The base SetUp runs first, so that user, tables and server exist before the rows below
        // refer to them.
        RecordFormTest::SetUp();
        const QString corp = user.corpGUID;
        // Each row in the list below fills these fields positionally, one value per field in this
        // order, so a field added here needs a value in every row.
        tables->define(u"BCRL"_s, u"DocEntry"_s,
                       {{u"DocEntry"_s, FieldType::Text, 36},
                        {u"DocNum"_s, FieldType::Text, 20},
                        {u"CDocNum"_s, FieldType::Text, 100},
                        {u"Name"_s, FieldType::Text, 100},
                        {u"ParentID"_s, FieldType::Text, 36},
                        {u"Remark"_s, FieldType::Text, 500},
                        {u"Credate"_s, FieldType::DateTime, 0},
                        {u"CorpID"_s, FieldType::Text, 36},
                        {u"Status"_s, FieldType::Text, 36},
                        {u"creMan"_s, FieldType::Text, 36}});
        // Listed children before parents, as a server may send them.
        const QVariantList rows[] = {
            {North, u"BM0003"_s, QVariant(), u"北区组"_s, Sales, QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {Head, u"BM0001"_s, QVariant(), u"总部"_s, QVariant(), QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {Sales, u"BM0002"_s, QVariant(), u"销售部"_s, Head, QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {South, u"BM0004"_s, QVariant(), u"南区组"_s, Sales, QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {Store, u"BM0005"_s, QVariant(), u"仓库"_s, Head, QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {Finance, u"BM0006"_s, QVariant(), u"财务部"_s, QVariant(), QVariant(), QVariant(), corp, DepartmentStatus,
             user.userGUID},
            {Foreign, u"BM0001"_s, QVariant(), u"销售部"_s, QVariant(), QVariant(), QVariant(), OtherCorp,
             DepartmentStatus, user.userGUID},
        };
        // ASSERT_TRUE inside SetUp ends the fixture at the first row the table rejects, and gtest
        // then skips the test body, so no test runs on a partial tree.
        for (const QVariantList &row : rows)
            ASSERT_TRUE(tables->addRow(u"BCRL"_s, row));

        // Twenty staff fields; addStaff fills them positionally in exactly this order, so adding a
        // field here means adding a value there.
        tables->define(u"BCFL"_s, u"DocEntry"_s,
                       {{u"DocEntry"_s, FieldType::Text, 36},   {u"DocNum"_s, FieldType::Text, 20},
                        {u"CDocNum"_s, FieldType::Text, 100},   {u"Name"_s, FieldType::Text, 20},
                        {u"Sex"_s, FieldType::Text, 2},         {u"DepID"_s, FieldType::Text, 36},
                        {u"AreaCode"_s, FieldType::Text, 4},    {u"Telephone"_s, FieldType::Text, 8},
                        {u"ExtsNum"_s, FieldType::Text, 4},     {u"Mobile1"_s, FieldType::Text, 11},
                        {u"Mobile2"_s, FieldType::Text, 11},    {u"Mobile3"_s, FieldType::Text, 11},
                        {u"QQ"_s, FieldType::Text, 20},         {u"Email"_s, FieldType::Text, 100},
                        {u"PostCode"_s, FieldType::Text, 6},    {u"Address"_s, FieldType::Text, 100},
                        {u"Credate"_s, FieldType::DateTime, 0}, {u"CorpID"_s, FieldType::Text, 36},
                        {u"Status"_s, FieldType::Text, 36},     {u"creMan"_s, FieldType::Text, 36}});
        // Only 王总 has a landline (area code and number); the others have just a mobile. 销售部 and 仓库
        // get nobody directly, so 仓库's staff list is empty while 销售部's comes only from the groups
        // below it.
        addStaff(u"S0000001-0000-4000-8000-000000000001"_s, u"王总"_s, Head, u"020"_s, u"38801234"_s, u"13800000001"_s);
        addStaff(u"S0000002-0000-4000-8000-000000000002"_s, u"北一"_s, North, QString(), QString(), u"13800000002"_s);
        addStaff(u"S0000003-0000-4000-8000-000000000003"_s, u"南一"_s, South, QString(), QString(), u"13800000003"_s);
        addStaff(u"S0000004-0000-4000-8000-000000000004"_s, u"财一"_s, Finance, QString(), QString(), u"13800000004"_s);

        // The handlers read the same tables the rows were added to, so a later addRow, deleteRow
        // or define in a test changes what the screens read next.
        server.setHandler(FakeRoute::business(u"GetCompanyDepartMent"_s),
                          FakeCompanyRecords::departments(tables, corp));
        server.setHandler(FakeRoute::business(u"GetCompanyStaffKH"_s), FakeCompanyRecords::staff(tables, corp));
    }

    void addStaff(const QString &key, const QString &name, const QString &department, const QString &area,
                  const QString &tel, const QString &mobile)
    {
        // Empty text is stored as a null value rather than an empty string, so a member without a
        // landline has null AreaCode and Telephone.
        const auto orNull = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        ASSERT_TRUE(tables->addRow(u"BCFL"_s, {key,        QVariant(),     QVariant(),       name,
                                               u"男"_s,    department,     orNull(area),     orNull(tel),
                                               QVariant(), orNull(mobile), QVariant(),       QVariant(),
                                               QVariant(), QVariant(),     QVariant(),       QVariant(),
                                               QVariant(), user.corpGUID,  DepartmentStatus, user.userGUID}));
    }

    // Returns the recorded requests to one business whose DataAction parameter equals action, e.g.
    // requestsOf("GetCompanyStaffKH", "3") for the staff-list reads.
    QList<FakeRequest> requestsOf(const QString &business, const QString &action) const
    {
        return server.requests(FakeRoute::business(business).where(u"DataAction"_s, action));
    }
};
