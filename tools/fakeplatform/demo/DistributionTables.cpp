/*
 * Builds a fresh list of field descriptions for each reply table of the distribution workbench,
 * anew on every call. Nothing is cached or shared between calls, so a caller may change the list
 * it gets. Each field is a name, a FieldType and a number. That number is 36 for every key-like
 * text column and 0 for every integer, boolean, currency and date field.
 */
#include "DistributionTables.h"

using namespace Qt::StringLiterals;

namespace DistributionTables {

QList<RemoteField> orderFields()
{
    // The VIN column carries 17, the length of a VIN. "InputKind" is the only field of the enquiry
    // list that is not text, and "CmplDate" is kept as text of 20 rather than as a DateTime.
    return {
        {u"DocEntry"_s, FieldType::Text, 36},  {u"DocNum"_s, FieldType::Text, 30},
        {u"CustName"_s, FieldType::Text, 100}, {u"CarTypeName"_s, FieldType::Text, 100},
        {u"CarID"_s, FieldType::Text, 36},     {u"CarType"_s, FieldType::Text, 4},
        {u"VIN"_s, FieldType::Text, 17},       {u"CorpID"_s, FieldType::Text, 36},
        {u"ChatGUID"_s, FieldType::Text, 36},  {u"CreMan"_s, FieldType::Text, 36},
        {u"QVOwnID"_s, FieldType::Text, 36},   {u"DstbStat"_s, FieldType::Text, 36},
        {u"InqStats"_s, FieldType::Text, 36},  {u"InputKind"_s, FieldType::Integer, 0},
        {u"LastLkID"_s, FieldType::Text, 36},  {u"BillType"_s, FieldType::Text, 36},
        {u"CmplDate"_s, FieldType::Text, 20},
    };
}

QList<RemoteField> lineFields()
{
    // "Sele" and "PartImg" are the only booleans of a part line, and "PartType", "LastKind" and
    // "SerialNo" its only integers.
    return {
        {u"DocEntry"_s, FieldType::Text, 36},   {u"DstbStat"_s, FieldType::Text, 36},
        {u"PartType"_s, FieldType::Integer, 0}, {u"Sele"_s, FieldType::Boolean, 0},
        {u"InqStats"_s, FieldType::Text, 36},   {u"PartImg"_s, FieldType::Boolean, 0},
        {u"CstQlt"_s, FieldType::Text, 36},     {u"LastKind"_s, FieldType::Integer, 0},
        {u"SerialNo"_s, FieldType::Integer, 0}, {u"PartName"_s, FieldType::Text, 100},
        {u"CstPartNO"_s, FieldType::Text, 50},  {u"PartNO"_s, FieldType::Text, 50},
        {u"Config"_s, FieldType::Text, 200},    {u"EnqMan"_s, FieldType::Text, 200},
        {u"Remark"_s, FieldType::Text, 500},    {u"QVPartID"_s, FieldType::Text, 36},
        {u"ChatGUID"_s, FieldType::Text, 36},   {u"CreMan"_s, FieldType::Text, 36},
        {u"BrkReson"_s, FieldType::Text, 500},
    };
}

QList<RemoteField> configFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"Value"_s, FieldType::Text, 100}};
}

QList<RemoteField> enqManFields()
{
    // The assignment rows carry the only DateTime of these tables, "Credate".
    return {{u"DocEntry"_s, FieldType::Text, 36},   {u"EnqManName"_s, FieldType::Text, 50},
            {u"Status"_s, FieldType::Text, 36},     {u"NoPrcRsn"_s, FieldType::Text, 200},
            {u"DistKind"_s, FieldType::Integer, 0}, {u"Credate"_s, FieldType::DateTime, 0}};
}

QList<RemoteField> priceFields()
{
    // Unlike the other tables, a price row has no "DocEntry". Its first column is "SDocNum", and
    // its four amounts are Currency fields.
    return {
        {u"SDocNum"_s, FieldType::Text, 50},     {u"InPrice"_s, FieldType::Currency, 0},
        {u"DsctRate"_s, FieldType::Currency, 0}, {u"Price"_s, FieldType::Currency, 0},
        {u"OutPrice"_s, FieldType::Currency, 0}, {u"Quality"_s, FieldType::Text, 36},
        {u"QltBak"_s, FieldType::Text, 100},     {u"OdStat"_s, FieldType::Integer, 0},
        {u"ODDay"_s, FieldType::Integer, 0},     {u"Remark"_s, FieldType::Text, 200},
        {u"CreManName"_s, FieldType::Text, 50},  {u"EndDate"_s, FieldType::Text, 20},
        {u"FshStat"_s, FieldType::Integer, 0},
    };
}

QList<RemoteField> refusalFields()
{
    // "EnqMan" here carries 50, where the part lines' "EnqMan" carries 200.
    return {
        {u"DocEntry"_s, FieldType::Text, 36}, {u"InqStats"_s, FieldType::Text, 36}, {u"EnqMan"_s, FieldType::Text, 50}};
}

} // namespace DistributionTables
