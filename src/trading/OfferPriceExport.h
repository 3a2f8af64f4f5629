#pragma once
// Export of one enquiry's pending lines to a spreadsheet file (.xlsx): two header rows with the
// vehicle, an empty row, the column titles, then one row per line with its running number, an
// empty part-number cell for the supplier to fill and the part name.

#include <QString>
#include <QStringList>

class MemTable;
class QWidget;

namespace OfferPriceExport {

struct EnquirySheet
{
    QString carName;
    QString vin;
    QStringList partNames;
};

// The visible lines of the table whose "InquiryID" equals inquiryId, in table order; the vehicle
// comes from the first of them.
EnquirySheet collect(const MemTable &lines, const QString &inquiryId);

// The name the file is saved under: ".xlsx" appended unless the name already ends with it.
QString fileNameFor(const QString &chosen);

// Writes the sheet to fileName. The workbook is written beside it first and put in place only when
// complete, so that a failure leaves an existing file as it was. False with a reason on failure.
bool write(const QString &fileName, const EnquirySheet &sheet, QString *error = nullptr);

// Asks where to save (starting in the current folder); empty when the user cancelled.
QString chooseSaveFile(QWidget *owner);

} // namespace OfferPriceExport
