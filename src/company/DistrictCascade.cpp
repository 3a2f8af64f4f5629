#include "DistrictCascade.h"

#include "CompanyReads.h"
#include "core/TdmApplicationDatabase.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

DistrictCascade::DistrictCascade(QComboBox *province, QComboBox *city, QComboBox *county, QObject *parent)
    : QObject(parent)
    , FProvince(province)
    , FCity(city)
    , FCounty(county)
{
    kbmtbl3 = new MemTable(this);
    kbmtbl4 = new MemTable(this);
    for (QComboBox *list : {FProvince, FCity, FCounty}) {
        list->setPlaceholderText(u"请选择"_s);
        list->setEnabled(false);
    }
    connect(FProvince, &QComboBox::currentIndexChanged, this, &DistrictCascade::ProvinceChanged);
    connect(FCity, &QComboBox::currentIndexChanged, this, &DistrictCascade::CityChanged);
    connect(FCounty, &QComboBox::currentIndexChanged, this, &DistrictCascade::CountyChanged);
}

void DistrictCascade::Apply(const QString &province, const QString &city, const QString &county)
{
    FDistrict2 = province;
    FDistrict3 = city;
    FDistrict4 = county;
    // The keys of the record (or the defaults) belong together until the user chooses otherwise.
    FCityProvince = province;
    FCountyCity = city;
    FillProvinces();
    if (FProvince->currentIndex() >= 0)
        ProvinceChanged();
}

QComboBox *DistrictCascade::MissingChoice() const
{
    // While a level is read, the keys below the chosen parent are not known yet.
    if (FReadingCities)
        return FCity;
    if (FReadingCounties)
        return FCounty;
    // No province chosen nor read for the address (also when the provinces could not be read and
    // every list is disabled): an address without its districts is not saved.
    if (FDistrict2.isEmpty())
        return FProvince;
    if (FCitiesFailed && FDistrict3.isEmpty())
        return FCity;
    if (FCountiesFailed && FDistrict4.isEmpty())
        return FCounty;
    for (QComboBox *list : {FProvince, FCity, FCounty}) {
        if (list->isEnabled() && list->currentIndex() < 0)
            return list;
    }
    return nullptr;
}

void DistrictCascade::Fill(QComboBox *list, const MemTable &table, const QString &key)
{
    const QSignalBlocker quiet(list);
    list->clear();
    const int keyField = table.findField(u"DocEntry");
    const int nameField = table.findField(u"name");
    if (keyField < 0 || nameField < 0)
        return;
    int chosen = -1;
    for (int position = 0; position < table.recordCount(); ++position) {
        const MemRow row = table.row(position);
        const QString rowKey = row.asString(keyField);
        if (chosen < 0 && !key.isEmpty() && rowKey == key)
            chosen = list->count();
        list->addItem(row.asString(nameField), rowKey);
    }
    list->setCurrentIndex(chosen);
}

bool DistrictCascade::Holds(const MemTable &table, const QString &key)
{
    const int keyField = table.findField(u"DocEntry");
    if (keyField < 0)
        return false;
    for (int position = 0; position < table.recordCount(); ++position) {
        if (table.row(position).asString(keyField) == key)
            return true;
    }
    return false;
}

void DistrictCascade::FillProvinces()
{
    FProvince->setEnabled(false);
    MemTable *provinces = dmApplicationDatabase ? dmApplicationDatabase->kbmtblDistrict2 : nullptr;
    if (provinces && !provinces->isActive())
        dmApplicationDatabase->GetDistrict2();
    if (provinces && provinces->isActive())
        Fill(FProvince, *provinces, FDistrict2);
    else
        Fill(FProvince, MemTable(), QString());
    FProvince->setEnabled(FProvince->count() > 0);
}

bool DistrictCascade::LoadDistrictLevel(const QString &action, QString parentKey, QString heldKey, MemTable &table,
                                        QComboBox *parentList, int &reading, bool &failed)
{
    RemoteValue reply;
    ++reading;
    bool read = CompanyReads::ReadOrSay(u"GetDistrict"_s,
                                        {u"DataAction="_s + action, u"parentid="_s + parentKey, u"ResultDataset=1"_s},
                                        reply, {{u"Dataset0"_s, {u"DocEntry"_s, u"name"_s}}});
    --reading;
    // The user chose another parent while this level was read: the read for that parent fills the
    // list, and these districts must not be offered (or saved) under it.
    if (parentList->currentIndex() < 0 || parentList->currentData().toString() != parentKey)
        return false;
    if (read && !replyKeyed(reply, u"Dataset0"_s, u"DocEntry"_s)) {
        TdmRemoteAccess::ShowQueryError(); // a district without a key could only be saved as none
        read = false;
    }
    if (read) {
        CompanyReads::CopyTable(reply, u"Dataset0"_s, table);
        // The list must show the district the record holds under this parent: without it (a list
        // read with no row, or without that key) nothing is chosen, and a save would clear the key.
        // A parent without districts is no failure when no key is held for it.
        if (!heldKey.isEmpty() && !Holds(table, heldKey)) {
            TdmRemoteAccess::ShowQueryError();
            read = false;
        }
    }
    failed = !read;
    if (!read) {
        table.empty();
        return false;
    }
    return true;
}

void DistrictCascade::ProvinceChanged()
{
    if (FProvince->currentIndex() < 0)
        return;
    for (QComboBox *list : {FCity, FCounty}) {
        const QSignalBlocker quiet(list);
        list->setEnabled(false);
        list->clear();
    }
    FDistrict2 = FProvince->currentData().toString();
    FCountiesFailed = false;
    if (!LoadDistrictLevel(u"2"_s, FDistrict2, FCityProvince == FDistrict2 ? FDistrict3 : QString(), *kbmtbl3,
                           FProvince, FReadingCities, FCitiesFailed)) {
        // Keys of another province's city and county must not be saved with this one, also when
        // its cities cannot be read; the record's own stay.
        if (FCitiesFailed && FCityProvince != FDistrict2) {
            FDistrict3.clear();
            FDistrict4.clear();
        }
        return;
    }
    Fill(FCity, *kbmtbl3, FDistrict3);
    FCityProvince = FDistrict2;
    // Keys of another province's city and county must not be saved with this province.
    if (FCity->currentIndex() < 0) {
        FDistrict3.clear();
        FDistrict4.clear();
    }
    if (FCity->count() > 0) {
        FCity->setEnabled(true);
        CityChanged();
    }
}

void DistrictCascade::CityChanged()
{
    if (FCity->currentIndex() < 0)
        return;
    {
        const QSignalBlocker quiet(FCounty);
        FCounty->setEnabled(false);
        FCounty->clear();
    }
    FDistrict3 = FCity->currentData().toString();
    if (!LoadDistrictLevel(u"3"_s, FDistrict3, FCountyCity == FDistrict3 ? FDistrict4 : QString(), *kbmtbl4, FCity,
                           FReadingCounties, FCountiesFailed)) {
        if (FCountiesFailed && FCountyCity != FDistrict3)
            FDistrict4.clear();
        return;
    }
    Fill(FCounty, *kbmtbl4, FDistrict4);
    FCountyCity = FDistrict3;
    if (FCounty->currentIndex() < 0)
        FDistrict4.clear();
    if (FCounty->count() > 0) {
        FCounty->setEnabled(true);
        CountyChanged();
    }
}

void DistrictCascade::CountyChanged()
{
    if (FCounty->currentIndex() < 0)
        return;
    FDistrict4 = FCounty->currentData().toString();
}
