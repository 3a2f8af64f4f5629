#pragma once
// The demo's vehicle catalogue and VIN decoder: real makes sold in China, found by the world
// manufacturer identifier of a VIN that passes the national standard's checks.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class RemoteDataSet;

namespace DemoVin {

// The check digit (position 9) a VIN of 17 characters should carry: '0'-'9' or 'X'; a null
// character when the text holds a character the standard does not allow.
QChar CheckDigit(const QString &vin);

// What the decoder answers for a VIN, as the lines of "VINList": the identifiers of the fitting
// catalogue types followed by two lines that are not identifiers (model year, maker), or one check
// line: "E1" not 17 characters, "E2" holds I, O or Q, "E3" a Mercedes-Benz chassis number that
// fails the check, "E4" a maker outside the national standard's catalogue, "E5" a failed check
// digit. Empty when the make is known but no catalogue type fits.
QStringList Decode(const QString &vin);

// The catalogue identifiers of a model's types of one model year ("朗逸", 2019), quoted and joined
// by commas as the VIN log keeps them.
QString QuotedTypesOf(const QString &model, int year);
// The catalogue type rows ("DocEntry", "QVSelNam", ... "Remark") named by such a quoted list.
RemoteDataSet TypeTable(const QString &quotedIds);

// The VIN with the check digit it should carry at position 9.
QString WithCheckDigit(const QString &vin);
// Whether the identifier names a type of the catalogue.
bool IsCatalogueType(const QString &id);
// The sale name ("QVSelNam") of a catalogue type; empty for an identifier the catalogue lacks.
QString SaleName(const QString &id);
// The quoted identifiers of every type a VIN decodes to, as the enquiry history keeps them; empty
// when it decodes to none.
QString QuotedTypesOfVin(const QString &vin);

// A vehicle the demo's buyers ask about: their own words for it and its VIN.
struct BuyerCar
{
    QString description;
    QString vin;
};
const QList<BuyerCar> &BuyerCars();

// The type an enquiry about a buyer's car names. A catalogue type (origin 0) is the one the VIN
// decodes to with the gearbox the buyer wrote, named by its sale name; a custom type (origin 1) is
// the buyer's description, keyed by it.
struct EnquiryVehicle
{
    QString carId;
    QString carName;
};
EnquiryVehicle VehicleOf(const BuyerCar &car, int origin);
// The name a vehicle type is listed under: a catalogue type's sale name (origin "0"), else the name
// a custom type was saved with (`saved`, by upper-case key) or the buyer's own words for it; empty
// for a type nobody knows.
QString ListedName(const QHash<QString, QString> &saved, const QString &typeId, const QString &origin);
// The custom type a buyer described: its row of the type table, or nothing for an unknown key.
RemoteDataSet CustomTypeTable(const QString &carTypeId);

} // namespace DemoVin

namespace DemoCatalogue {

// What the home page's vehicle picture counts: the countries of origin, the brands of all of them
// and the sale models of the models the browser lists.
int CountryCount();
int BrandCount();
int SaleModelCount();

} // namespace DemoCatalogue
