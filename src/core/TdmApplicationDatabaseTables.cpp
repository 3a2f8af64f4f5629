// The reference tables cached after log-in and the rights check.

#include "TdmApplicationDatabase.h"

#include "TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "uTools.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The built-in administrator account passes every rights check.
constexpr char16_t AdministratorAccount[] = u"quelp";

// Whether every row reads as the rights check reads it: a key and a Boolean "Enabled". A setting of
// the user's own must say yes or no: one that says nothing would turn off a right the list grants.
bool RightsReadable(const MemTable &rights, bool ownSettings)
{
    try {
        for (int i = 0; i < rights.recordCount(); ++i) {
            const MemRow row = rights.row(i);
            if (row.asString(u"RightID").trimmed().isEmpty())
                return false;
            if (ownSettings && row.isNull(u"Enabled"))
                return false;
            (void)row.asBoolean(u"Enabled");
        }
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

// The home page's figures: the amounts and counts are numbers, the certificate dates dates or none.
const QStringList FigureNumbers{u"TotalMoney"_s, u"Balance"_s, u"TotalPri"_s, u"TotalPart"_s};
const QStringList FigureDates{u"AStartDate"_s, u"AEndDate"_s};
// Counts shown as they come; none may be missing, but one that is there is a whole number.
const QStringList FigureCounts{u"InputCar"_s, u"InCar"_s, u"DVSH"_s, u"Car1"_s, u"Car2"_s, u"Car3"_s};

bool FiguresReadable(const MemTable &values)
{
    if (values.recordCount() == 0)
        return true; // no figures: the home page shows none
    try {
        const MemRow row = values.row(0);
        for (const QString &field : FigureNumbers) {
            bool number = false;
            if (row.isNull(field))
                return false;
            // "nan" and "inf" read as numbers, but no amount or count is one.
            const double value = row.asString(field).trimmed().toDouble(&number);
            if (!number || !std::isfinite(value))
                return false;
        }
        for (const QString &field : FigureDates) {
            if (!row.isNull(field))
                (void)row.asDateTime(field);
        }
        for (const QString &field : FigureCounts) {
            if (!row.isNull(field))
                (void)row.asInteger(field);
        }
    } catch (const MemTableError &) {
        return false;
    }
    return true;
}

// The certified vehicle types' cards: each names a brand, a type and its state; the dates are dates
// or none. A card without them would read as a certification the supplier does not have.
const QStringList CarTypeTexts{u"FBrand"_s, u"CarType"_s, u"Flag"_s};
const QStringList CarTypeDates{u"FStartDate"_s, u"FEndDate"_s};

bool CarTypesReadable(const MemTable &carTypes)
{
    try {
        for (int i = 0; i < carTypes.recordCount(); ++i) {
            const MemRow row = carTypes.row(i);
            for (const QString &field : CarTypeTexts)
                if (row.isNull(field))
                    return false;
            for (const QString &field : CarTypeDates)
                if (!row.isNull(field))
                    (void)row.asDateTime(field);
        }
    } catch (const MemTableError &) {
        return false;
    }
    return true;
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
    if (!dmRemoteAccess->ReadTable(u"GetCompanyInfo"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, reply))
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
    if (!dmRemoteAccess->ReadTable(u"GetRightsList"_s, {u"ResultDataset=1"_s}, reply))
        return false;
    // "Dataset1" lists every right; "Dataset0" holds the user's own settings, which win. Without
    // either, or with a setting that cannot be read, the rights would be wrong: a failed read that
    // leaves the rights as they were.
    const QStringList fields{u"RightID"_s, u"Enabled"_s};
    MemTable granted;
    MemTable all;
    bool readable = replyHas(reply, {{u"Dataset0"_s, fields}, {u"Dataset1"_s, fields}});
    if (readable) {
        uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), granted);
        uTools::DataSetToMemTable(replyTable(reply, u"Dataset1"), all);
        readable = RightsReadable(granted, true) && RightsReadable(all, false);
    }
    if (!readable) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset1"), *mtCustomRight);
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
    if (!dmRemoteAccess->ReadTable(u"GetDataForMainUI"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}, reply))
        return false;
    // Figures that are not there, or not numbers, must not show as real ones (0.00, a 0 % deal rate).
    MemTable values;
    bool readable = replyHas(reply, {{u"Dataset0"_s, FigureNumbers + FigureDates + FigureCounts}});
    if (readable) {
        uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), values);
        readable = FiguresReadable(values);
    }
    if (!readable) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblValues);
    return true;
}

bool TdmApplicationDatabase::GetMainUINews()
{
    RemoteValue reply;
    if (!dmRemoteAccess->ReadTable(u"GetDataForMainUI"_s,
                                   {u"DataAction=11"_s, u"ResultDataset=1"_s, u"VersionCode=GS"_s}, reply))
        return false;
    // The cards are the supplier's certifications: a table that cannot be read as such is a failed
    // read, and nothing of the reply is taken.
    MemTable carTypes;
    bool readable = replyHas(reply, {{u"Dataset2"_s, CarTypeTexts + CarTypeDates}});
    if (readable) {
        uTools::DataSetToMemTable(replyTable(reply, u"Dataset2"), carTypes);
        readable = CarTypesReadable(carTypes);
    }
    if (!readable) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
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
    if (!dmRemoteAccess->ReadTable(u"GetDistrict"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s}, reply))
        return false;
    // The provinces are offered by name and saved by key: a province without one could only be
    // saved as none. The table stays unread, so that the next address form asks again.
    if (!replyHas(reply, {{u"Dataset0"_s, {u"DocEntry"_s, u"name"_s}}})
        || !replyKeyed(reply, u"Dataset0"_s, u"DocEntry"_s)) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblDistrict2);
    return true;
}

bool TdmApplicationDatabase::GetDistrict()
{
    RemoteValue reply;
    if (!dmRemoteAccess->ReadTable(u"GetCompanyReg"_s, {u"DataAction=15"_s, u"ResultDataset=1"_s}, reply))
        return false;
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblDistrict1);
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset1"), *kbmtblDistrict3);
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset2"), *kbmtblDistrict4);
    return true;
}
