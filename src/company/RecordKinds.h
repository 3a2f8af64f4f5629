#pragma once
// The company's own records that list screens and detail dialogs maintain: business name, table
// code and key field of each, and what a new record gets besides the user's entries.

#include <QString>
#include <QStringList>

struct RecordKind
{
    QString businessName;
    // Table code and key field under which a detail dialog's changes are written.
    QString tableCode;
    QString keyField;
    // Field that holds the company's key on a new record ("CorpID" or "DocEntry").
    QString companyField;
    // "Status" of a new record.
    QString newStatus;
    // "DataAction" of the company's list (empty: the list screen reads otherwise).
    QString listAction;
    // The fields of the list's rows that the list shows or uses: a reply without one is a failed read.
    QStringList listFields;
    // "DataAction" that asks the server to number a new record (empty: not numbered), and the
    // information shown when that fails (the service number follows it).
    QString numberAction;
    QString numberFailedText;
    // The dialog shows its checks and save result in the information box instead of a plain message.
    bool informationBoxes = false;
    // The company's one record, never deleted: a load that reads it as none failed.
    bool single = false;
};

namespace RecordKinds {

RecordKind Department();
RecordKind Staff();
RecordKind BankAccount();
RecordKind DeliveryAddress();
// Never created by its dialog: no company field, status or list.
RecordKind CompanyProfile();
// The second table of the company profile, the invoice-title row.
RecordKind InvoiceTitle();

} // namespace RecordKinds
