#pragma once
// The vehicle panel "车辆信息" of the quotation workbench: the focused line's vehicle type, its
// base attributes and, for a catalogue type, its extended equipment attributes. It is read again
// only when the vehicle type key or the VIN of the focused line changes.

#include "CarBrowserRules.h"
#include "OfferPriceCommands.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <optional>

class MemTable;
struct ReplyNeed;
class QWidget;

class VehiclePanel : public QObject, public OfferPriceCommands
{
    Q_OBJECT
public:
    static constexpr char16_t Business[] = u"GetCarTypePT";
    static constexpr char16_t ExcludedColumns[] = u"objectid,docentry,datarowid,creman,credate,liyangid";
    static constexpr int BaseRows = 8;

    VehiclePanel();
    ~VehiclePanel() override;

    static QStringList LiYangIDLines(const QString &vin);
    static QStringList VehicleLines(const QString &carTypeId, const QString &liYangId, const QString &origin);

    // 0 the focused pending line; 1 the focused history line.
    void ShowVehicleInfo(TFrmOfferPrice &form, int kind) override;
    // The vehicle of a line: CarID, CarType (as text) and VIN.
    void ShowVehicle(TFrmOfferPrice &form, const QString &carId, const QString &carOrigin, const QString &vin);
    // Another entry of the type selector.
    void SelectType(TFrmOfferPrice &form, int index);

    // The catalogue identifier of a VIN's history; empty without history, none when the read failed
    // (refused, or a history without its key field).
    std::optional<QString> GetLiYangID(const QString &vin);
    // What the vehicle read must hold: the types, and with a "ResultCount" above 1 the extended
    // attributes by type key and their captions. The attributes themselves are the columns the
    // catalogue has for the type, so none of them is required.
    static QList<ReplyNeed> VehicleNeeds(bool withAttributes);

    // The eight base rows of the current type.
    QList<CarBrowserRules::Attribute> VehicleRows(const QString &origin) const;
    // The kept extended attributes of the type with this key (empty when it has no row).
    QList<CarBrowserRules::Attribute> VehicleAttributes(const QString &typeKey) const;

    MemTable *kbmtblCarType;
    MemTable *kbmtblCarTypeExpand;
    MemTable *kbmtblFLDCH;

    QComboBox *cbbQVSelNam() const { return m_selector; }
    QTableWidget *grid() const { return m_grid; }

private:
    void Build(TFrmOfferPrice &form);
    void FillVehicleGrid(const QString &origin);
    void FillVehicleAttributes(const QString &typeKey);
    void SetRow(int row, const CarBrowserRules::Attribute &attribute);
    bool Read(const QStringList &lines, class RemoteValue &reply) const;
    // A read for the asked vehicle failed: the panel shows nothing, the user is told once.
    void ShowNothing(TFrmOfferPrice &form);

    QPointer<QComboBox> m_selector;
    QPointer<QTableWidget> m_grid;
};
