#pragma once
// The demo's vehicle catalogue and VIN decoder: real makes sold in China, found by the world
// manufacturer identifier of a VIN that passes the national standard's checks.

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

} // namespace DemoVin
