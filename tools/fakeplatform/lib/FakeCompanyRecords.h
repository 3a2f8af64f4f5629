#pragma once
// Handlers that serve a company's own records from FakeTables the way the platform does:
// departments and staff, delivery addresses with their districts, the company profile and the
// business scope. Tests and the demo company share them; each works on tables that the caller
// defines and fills (table codes and fields named below).

#include "FakeRequest.h"
#include "FakeTables.h"

#include <QList>
#include <QString>

#include <memory>

namespace FakeCompanyRecords {

// "GetCompanyDepartMent" over table "BCRL" (key "DocEntry"; "CorpID", "ParentID", "Name",
// "DocNum"): 1 fields, 2 one row, 3 and 4 the company's rows, 5 delete (with the department's
// staff in "BCFL"), 6 and 7 the rows that already use a name, 8 number a department.
FakeHandler departments(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID);

// "GetCompanyStaffKH" over table "BCFL" (key "DocEntry"; "CorpID", "DepID", "Name", "DocNum"):
// 1 fields, 2 one row and its department, 3 the staff of "DepID1".."DepIDn", 4 the picker's list
// ("SelKind" 1 all, 2 "SearchText" in number or name, 3 "DocEntry"), 5 delete, 6 number.
FakeHandler staff(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID);

// "GetCompanyInfo" with "DataAction=2": the company row of table "BCPL" (key "DocEntry") and its
// invoice-title row of table "BCPL5" (key "DatarowID", "DocEntry" the company).
FakeHandler companyProfile(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID);

// "GetSupplierManageSP" over tables "BSUP" (supplier rows: "DocEntry", "FItemID", "ShortName",
// "CorpID"), "BSLI2" (scope lines: "DatarowID", "DocEntry" the supplier, "Sele", "TypeID",
// "FSTName", "Flag", "Source", "FQVID") and "BSTY" (the models to choose: "Check", "DocEntry",
// "DocNum", "FItemID", "Name"): 3 the company's supplier row, 4 its lines, 7 the models whose name
// holds "SearchName", 6 with "EditKind=Add" or "EditKind=Del" a change answered with the lines.
FakeHandler supplierScope(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID);

// One district of the platform's tables: level 2 provinces, 3 cities, 4 counties.
struct FakeDistrict
{
    int level = 2;
    QString key;
    QString parentKey; // empty for provinces
    QString name;
};

// "GetDistrict": 1 the provinces, 2 the cities and 3 the counties of "parentid"; rows "DocEntry",
// "name".
FakeHandler districts(const std::shared_ptr<const QList<FakeDistrict>> &districts);

// "GetCompanyDlvAddress" over table "BCPL4" (key "DatarowID"; "DocEntry" the company, "District2"
// to "District4", "StrAddr", "Linkman", "AreaCode", "LinkTel", "ExtsNum", "LinkPhone", "isdef"):
// 1 fields and the default districts, 2 one row, 31 the company's list as shown (with the
// composed "TelPhone" and "ShowAddress"), 5 delete, 7 set or clear the default ("DefID", "IsDef";
// setting one clears the others).
FakeHandler deliveryAddresses(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID,
                              const std::shared_ptr<const QList<FakeDistrict>> &districts,
                              const QStringList &defaultDistricts);

} // namespace FakeCompanyRecords
