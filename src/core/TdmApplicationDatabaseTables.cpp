// The reference tables cached after log-in and the rights check.

#include "TdmApplicationDatabase.h"

#include "TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "uConst.h"
#include "uTools.h"

using namespace Qt::StringLiterals;

namespace {

// The built-in administrator account passes every rights check.
constexpr char16_t AdministratorAccount[] = u"quelp";

RemoteDataSet replyTable(const RemoteValue &reply, QStringView name)
{
    return reply.value(name).toDataSet();
}

} // namespace

void TdmApplicationDatabase::CreateReferenceTables()
{
    auto make = [this](const QString &name) {
        auto *table = new MemTable(this);
        table->setObjectName(name);
        return table;
    };
    kbmtblCompany = make(u"kbmtblCompany"_s);
    mtCustomRight = make(u"mtCustomRight"_s);
    mtCustomRight->defineFields(
        {MemField{u"RightID"_s, FieldType::Text, 36}, MemField{u"Enabled"_s, FieldType::Boolean, 0}});
    kbmtblValues = make(u"kbmtblValues"_s);
    kbmtblNews = make(u"kbmtblNews"_s);
    kbmtblCarType = make(u"kbmtblCarType"_s);
    kbmtblDistrict1 = make(u"kbmtblDistrict1"_s);
    kbmtblDistrict2 = make(u"kbmtblDistrict2"_s);
    kbmtblDistrict3 = make(u"kbmtblDistrict3"_s);
    kbmtblDistrict4 = make(u"kbmtblDistrict4"_s);
}

bool TdmApplicationDatabase::ReadReference(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    const bool ok = dmRemoteAccess->GetData(
        u"BusinessName;Params"_s, {RemoteValue(business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply);
    if (!ok)
        MessageBoxes::showMessage(uConst::QueryErrorText());
    return ok;
}

bool TdmApplicationDatabase::CheckOperateRights(const QString &RightsName) const
{
    if (dmRemoteAccess
        && dmRemoteAccess->UserAccount.compare(QStringView(AdministratorAccount), Qt::CaseInsensitive) == 0)
        return true;
    if (RightsName.trimmed().isEmpty())
        return false;
    for (int i = 0; i < mtCustomRight->recordCount(); ++i) {
        const MemRow row = mtCustomRight->row(i);
        // Identifiers are compared as exact text: a lower-case one is another right.
        if (row.asString(u"RightID") == RightsName)
            return row.asBoolean(u"Enabled");
    }
    return false;
}

bool TdmApplicationDatabase::GetCompany()
{
    RemoteValue reply;
    if (!ReadReference(u"GetCompanyInfo"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, reply))
        return false;
    const RemoteDataSet company = replyTable(reply, u"Dataset0");
    if (company.rowCount() > 0) {
        uTools::DataSetToMemTable(company, *kbmtblCompany);
        kbmtblCompany->first();
    } else {
        kbmtblCompany->empty();
    }
    return true;
}

bool TdmApplicationDatabase::GetCurrentUserRights()
{
    RemoteValue reply;
    if (!ReadReference(u"GetRightsList"_s, {u"ResultDataset=1"_s}, reply))
        return false;
    MemTable granted;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), granted);
    // "Dataset1" lists every right; "Dataset0" holds the user's own settings, which win.
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset1"), *mtCustomRight);
    if (mtCustomRight->findField(u"RightID") < 0 || mtCustomRight->findField(u"Enabled") < 0)
        mtCustomRight->defineFields(
            {MemField{u"RightID"_s, FieldType::Text, 36}, MemField{u"Enabled"_s, FieldType::Boolean, 0}});
    if (granted.findField(u"RightID") < 0 || granted.findField(u"Enabled") < 0)
        return true;
    for (int i = 0; i < granted.recordCount(); ++i) {
        const MemRow row = granted.row(i);
        const QString id = row.asString(u"RightID");
        const bool enabled = row.asBoolean(u"Enabled");
        if (mtCustomRight->locate(u"RightID", id))
            mtCustomRight->edit();
        else {
            mtCustomRight->append();
            mtCustomRight->setValue(u"RightID", id);
        }
        mtCustomRight->setValue(u"Enabled", enabled);
        mtCustomRight->post();
    }
    mtCustomRight->first();
    return true;
}

bool TdmApplicationDatabase::GetMainUIValues()
{
    RemoteValue reply;
    if (!ReadReference(u"GetDataForMainUI"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}, reply))
        return false;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblValues);
    return true;
}

bool TdmApplicationDatabase::GetMainUINews()
{
    RemoteValue reply;
    if (!ReadReference(u"GetDataForMainUI"_s, {u"DataAction=11"_s, u"ResultDataset=1"_s, u"VersionCode=GS"_s}, reply))
        return false;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblNews);
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset2"), *kbmtblCarType);
    kbmtblNews->first();
    kbmtblCarType->first();

    const RemoteDataSet dates = replyTable(reply, u"Dataset1");
    const int column = dates.fieldIndex(u"pServerDate");
    ServerDate = QDateTime();
    if (column >= 0 && dates.rowCount() > 0 && !dates.isNull(0, column))
        ServerDate = dates.cell(0, column).toDateTime();
    // Without a server date there is no entry date to store; a blank one must not become a
    // date a century ago.
    if (ServerDate.isValid())
        LastEnterDate = GetRegistryEnterDate(ServerDate);
    return true;
}

bool TdmApplicationDatabase::GetDistrict2()
{
    RemoteValue reply;
    if (!ReadReference(u"GetDistrict"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s}, reply))
        return false;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblDistrict2);
    return true;
}

bool TdmApplicationDatabase::GetDistrict()
{
    RemoteValue reply;
    if (!ReadReference(u"GetCompanyReg"_s, {u"DataAction=15"_s, u"ResultDataset=1"_s}, reply))
        return false;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblDistrict1);
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset1"), *kbmtblDistrict3);
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset2"), *kbmtblDistrict4);
    return true;
}
