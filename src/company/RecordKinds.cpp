/*
 * Fills RecordKind with the fixed settings of each company record. DeliveryAddress starts from
 * BankAccount, and InvoiceTitle from CompanyProfile; each keeps every setting it does not
 * overwrite.
 */
#include "RecordKinds.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by Department and Staff; CompanyRowStatus is used by BankAccount and, through the copy,
// DeliveryAddress.
const QString DepartmentStatus = u"C15925ED-E4ED-4A64-A4A7-5BAF233BEA9D"_s;
const QString CompanyRowStatus = u"DB967F69-EF28-4B50-A773-099C1F10F9CF"_s;

} // namespace

namespace RecordKinds {

RecordKind Department()
{
    RecordKind kind;
    kind.businessName = u"GetCompanyDepartMent"_s;
    kind.tableCode = u"BCRL"_s;
    kind.keyField = u"DocEntry"_s;
    kind.companyField = u"CorpID"_s;
    kind.newStatus = DepartmentStatus;
    kind.numberAction = u"8"_s;
    kind.numberFailedText = u"生成部门编码失败，请联系Tollan："_s;
    // Only Department sets informationBoxes.
    kind.informationBoxes = true;
    return kind;
}

RecordKind Staff()
{
    RecordKind kind;
    kind.businessName = u"GetCompanyStaffKH"_s;
    kind.tableCode = u"BCFL"_s;
    kind.keyField = u"DocEntry"_s;
    kind.companyField = u"CorpID"_s;
    kind.newStatus = DepartmentStatus;
    kind.numberAction = u"6"_s;
    kind.numberFailedText = u"生成员工编码失败，请联系Tollan："_s;
    return kind;
}

RecordKind BankAccount()
{
    RecordKind kind;
    kind.businessName = u"GetCompanyBank"_s;
    kind.tableCode = u"BCPL2"_s;
    kind.keyField = u"DatarowID"_s;
    kind.companyField = u"DocEntry"_s;
    kind.newStatus = CompanyRowStatus;
    kind.listAction = u"3"_s;
    kind.listFields = {u"DatarowID"_s, u"DocEntry"_s, u"AcctBank"_s, u"AcctSub"_s, u"AcctNum"_s,
                       u"AcctName"_s,  u"Remark"_s,   u"Credate"_s,  u"Status"_s,  u"creMan"_s};
    return kind;
}

RecordKind DeliveryAddress()
{
    // Keeps keyField "DatarowID", companyField "DocEntry" and the status from BankAccount; the
    // business name, table code and list settings are replaced.
    RecordKind kind = BankAccount();
    kind.businessName = u"GetCompanyDlvAddress"_s;
    kind.tableCode = u"BCPL4"_s;
    kind.listAction = u"31"_s;
    kind.listFields = {u"DatarowID"_s, u"IsDef"_s, u"Linkman"_s, u"LinkPhone"_s, u"TelPhone"_s, u"ShowAddress"_s};
    return kind;
}

RecordKind CompanyProfile()
{
    RecordKind kind;
    kind.businessName = u"GetCompanyInfo"_s;
    kind.tableCode = u"BCPL"_s;
    kind.keyField = u"DocEntry"_s;
    kind.single = true;
    return kind;
}

RecordKind InvoiceTitle()
{
    // Keeps the "GetCompanyInfo" business name and single; only the table code and the key field
    // change.
    RecordKind kind = CompanyProfile();
    kind.tableCode = u"BCPL5"_s;
    kind.keyField = u"DatarowID"_s;
    return kind;
}

} // namespace RecordKinds
