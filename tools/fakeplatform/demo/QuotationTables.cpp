/*
 * Returns a fresh field list on each call for each reply table of the quotation workbench: pending
 * lines, a line's prices, the quoted history, and a quoted line's prices and late-entry prices.
 * latePriceFields is built from priceFields, so a field added to the line prices also appears in
 * the late-entry table.
 */
#include "QuotationTables.h"

using namespace Qt::StringLiterals;

namespace QuotationTables {

QList<RemoteField> lineFields()
{
    // Field names are written with the case each table uses. This table has "PartNo", "qvpartid"
    // and "sele", where the history has "PartNO". "CarType" is an integer here, while the
    // distribution enquiry list keeps it as text of 4.
    return {
        {u"DatarowID"_s, FieldType::Text, 36},    {u"DocEntry"_s, FieldType::Text, 36},
        {u"InquiryID"_s, FieldType::Text, 36},    {u"CarID"_s, FieldType::Text, 36},
        {u"CarType"_s, FieldType::Integer, 0},    {u"VIN"_s, FieldType::Text, 17},
        {u"CarName"_s, FieldType::Text, 100},     {u"QVPartName"_s, FieldType::Text, 100},
        {u"PartNo"_s, FieldType::Text, 50},       {u"CstPartNO"_s, FieldType::Text, 50},
        {u"PartDsc"_s, FieldType::Text, 500},     {u"Num"_s, FieldType::Integer, 0},
        {u"CstQlt"_s, FieldType::Text, 36},       {u"Credate"_s, FieldType::DateTime, 0},
        {u"Status"_s, FieldType::Text, 36},       {u"Remark"_s, FieldType::Text, 500},
        {u"BillType"_s, FieldType::Text, 36},     {u"ratio"_s, FieldType::Float, 0},
        {u"ChatGUID"_s, FieldType::Text, 36},     {u"OrderID"_s, FieldType::Text, 36},
        {u"DocNum"_s, FieldType::Text, 30},       {u"CorpID"_s, FieldType::Text, 36},
        {u"CustInputMan"_s, FieldType::Text, 36}, {u"qvpartid"_s, FieldType::Text, 36},
        {u"CarImg"_s, FieldType::Boolean, 0},     {u"PartImg"_s, FieldType::Boolean, 0},
        {u"PrcNum"_s, FieldType::Integer, 0},     {u"sele"_s, FieldType::Boolean, 0},
    };
}

QList<RemoteField> priceFields()
{
    // A line's price rows are keyed by "DatarowID" and carry a lower-case "status". "EftvTime",
    // "OdStat" and "ODDay" are integers.
    return {
        {u"DatarowID"_s, FieldType::Text, 36},  {u"SDocNum"_s, FieldType::Text, 50},
        {u"InPrice"_s, FieldType::Currency, 0}, {u"DsctRate"_s, FieldType::Currency, 0},
        {u"Price"_s, FieldType::Currency, 0},   {u"EftvTime"_s, FieldType::Integer, 0},
        {u"OdStat"_s, FieldType::Integer, 0},   {u"ODDay"_s, FieldType::Integer, 0},
        {u"Quality"_s, FieldType::Text, 36},    {u"QltBak"_s, FieldType::Text, 100},
        {u"Remark"_s, FieldType::Text, 200},    {u"status"_s, FieldType::Text, 36},
    };
}

QList<RemoteField> historyFields()
{
    // The history keeps the pending-line fields up to "CstQlt". It then drops "Credate", "Status",
    // "Remark", "BillType", "ratio", "qvpartid" and "sele", and adds "StatName", "status" and
    // "NoPrcRsn".
    return {
        {u"DatarowID"_s, FieldType::Text, 36},    {u"DocEntry"_s, FieldType::Text, 36},
        {u"InquiryID"_s, FieldType::Text, 36},    {u"CarID"_s, FieldType::Text, 36},
        {u"CarType"_s, FieldType::Integer, 0},    {u"VIN"_s, FieldType::Text, 17},
        {u"CarName"_s, FieldType::Text, 100},     {u"QVPartName"_s, FieldType::Text, 100},
        {u"PartNO"_s, FieldType::Text, 50},       {u"CstPartNO"_s, FieldType::Text, 50},
        {u"PartDsc"_s, FieldType::Text, 500},     {u"Num"_s, FieldType::Integer, 0},
        {u"CstQlt"_s, FieldType::Text, 36},       {u"StatName"_s, FieldType::Text, 20},
        {u"status"_s, FieldType::Text, 36},       {u"NoPrcRsn"_s, FieldType::Text, 200},
        {u"PrcNum"_s, FieldType::Integer, 0},     {u"CarImg"_s, FieldType::Boolean, 0},
        {u"PartImg"_s, FieldType::Boolean, 0},    {u"ChatGUID"_s, FieldType::Text, 36},
        {u"OrderID"_s, FieldType::Text, 36},      {u"DocNum"_s, FieldType::Text, 30},
        {u"CustInputMan"_s, FieldType::Text, 36}, {u"CorpID"_s, FieldType::Text, 36},
    };
}

QList<RemoteField> historyPriceFields()
{
    // Quoted prices have no "DatarowID". They add "FshStat", "CreManName" and two DateTimes,
    // "Credate" and "EndDate"; the distribution price table keeps "EndDate" as text.
    return {
        {u"SDocNum"_s, FieldType::Text, 50},    {u"FshStat"_s, FieldType::Integer, 0},
        {u"InPrice"_s, FieldType::Currency, 0}, {u"DsctRate"_s, FieldType::Currency, 0},
        {u"Price"_s, FieldType::Currency, 0},   {u"EftvTime"_s, FieldType::Integer, 0},
        {u"OdStat"_s, FieldType::Integer, 0},   {u"ODDay"_s, FieldType::Integer, 0},
        {u"Quality"_s, FieldType::Text, 36},    {u"QltBak"_s, FieldType::Text, 100},
        {u"Remark"_s, FieldType::Text, 200},    {u"CreManName"_s, FieldType::Text, 30},
        {u"Credate"_s, FieldType::DateTime, 0}, {u"EndDate"_s, FieldType::DateTime, 0},
    };
}

QList<RemoteField> latePriceFields()
{
    // The late-entry prices are the 12 line-price fields with "Credate" appended last, 13 fields
    // in all.
    QList<RemoteField> fields = priceFields();
    fields << RemoteField{u"Credate"_s, FieldType::DateTime, 0};
    return fields;
}

} // namespace QuotationTables
