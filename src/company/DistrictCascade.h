#pragma once
// The province, city and county lists of a delivery address. Each entry keeps its district's key
// as item data, so that two districts of one name stay apart. Provinces come from the cached
// district table; cities and counties are read from the server for the chosen parent.

#include <QObject>
#include <QString>

class MemTable;
class QComboBox;

class DistrictCascade : public QObject
{
    Q_OBJECT
public:
    DistrictCascade(QComboBox *province, QComboBox *city, QComboBox *county, QObject *parent = nullptr);

    // Chooses these districts (any may be empty): fills the provinces, then the cities and counties
    // of the chosen parents.
    void Apply(const QString &province, const QString &city, const QString &county);
    // The chosen keys ("District2", "District3", "District4").
    QString ProvinceKey() const { return FDistrict2; }
    QString CityKey() const { return FDistrict3; }
    QString CountyKey() const { return FDistrict4; }
    // The province list while no province key is known; else the first list that is enabled and
    // has no entry chosen (city, county), or whose entries could not be read while no key is known
    // for it; nullptr when every key is known.
    QComboBox *MissingChoice() const;

    MemTable *kbmtbl3 = nullptr; // cities of the chosen province
    MemTable *kbmtbl4 = nullptr; // counties of the chosen city

private:
    void FillProvinces();
    void ProvinceChanged();
    void CityChanged();
    void CountyChanged();
    // Reads one level below the parent into the table (the keys are copies: the members they come
    // from change when the user chooses again while the read waits); false when the read failed
    // (said, the table emptied, failed set) or when the parent list no longer shows that parent once
    // the reply is in (the table is then left alone). heldKey is the district of this level that the
    // record (or the defaults) holds under this parent, empty when none is held: a list without it
    // is a failed read, so that the key is kept rather than saved as none.
    bool LoadDistrictLevel(const QString &action, QString parentKey, QString heldKey, MemTable &table,
                           QComboBox *parentList, int &reading, bool &failed);
    static bool Holds(const MemTable &table, const QString &key);
    // Fills a list from a district table and chooses the entry of the key (none when no key matches).
    static void Fill(QComboBox *list, const MemTable &table, const QString &key);

    QComboBox *FProvince;
    QComboBox *FCity;
    QComboBox *FCounty;
    QString FDistrict2;
    QString FDistrict3;
    QString FDistrict4;
    int FReadingCities = 0;
    int FReadingCounties = 0;
    // The last read of that level failed: its list is empty, and the key it had (the record's, or
    // none after the user chose another parent) is all that may be saved.
    bool FCitiesFailed = false;
    bool FCountiesFailed = false;
    // The province the city key belongs to, and the city the county key belongs to.
    QString FCityProvince;
    QString FCountyCity;
};
