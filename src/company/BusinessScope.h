#pragma once
// The business scope's requests and texts: which vehicle models the company deals in, added from
// the picker's chosen models and removed by their line keys. The picker hands over records, so a
// model name may hold any character.

#include <QList>
#include <QString>
#include <QStringList>

namespace BusinessScope {

inline constexpr char16_t BusinessName[] = u"GetSupplierManageSP";
inline constexpr char16_t MainBusiness[] = u"40274";
inline constexpr char16_t SideBusiness[] = u"40275";
// Vehicle models: the only kind the scope screen chooses.
inline constexpr int VehicleModels = 2;

// One candidate chosen in the picker.
struct Item
{
    QString docEntry;
    QString fItemID;
    QString name;
    friend bool operator==(const Item &, const Item &) = default;
};

// The request that adds the items as main or side business of the supplier.
QStringList AddLines(const QString &supplierKey, int style, const QString &typeID, const QString &supplierItemID,
                     const QString &supplierName, const QList<Item> &items);
// The request that deletes scope lines by their keys.
QStringList DeleteLines(const QString &supplierKey, const QStringList &lineKeys);

// What a scope line shows for its type, audit state and source.
QString TypeText(const QString &typeID);
QString FlagText(const QString &flag);
QString SourceText(const QString &source);
// "选中 n 种车型".
QString CountText(int count);

} // namespace BusinessScope
