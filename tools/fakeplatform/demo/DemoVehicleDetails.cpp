// Demo area "vehicle details": what "GetCarType" tells about one vehicle type: the enquiry history
// of a VIN (8), which names the catalogue types of a standard type, and the type itself (6) with
// its extended equipment attributes and their captions; a custom type is what the buyer described.

#include "DemoKeys.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

// The demo enquiries' vehicles are keyed the way the quotation area keys them.
QString enquiryKey(const QString &name)
{
    return DemoKeys::stable(name);
}

struct HistoryEntry
{
    QString model;
    int year;
    QString docNum;
};

// Earlier enquiries of the demo VINs.
const QHash<QString, HistoryEntry> &History()
{
    static const QHash<QString, HistoryEntry> history = {
        {u"LSVNV2182K2123456"_s, {u"朗逸"_s, 2019, u"XJ20240615-0012"_s}},
        {u"LVGBV51E6JG012345"_s, {u"凯美瑞"_s, 2018, u"XJ20240615-0019"_s}},
    };
    return history;
}

RemoteDataSet historyRows(const QString &vin)
{
    QList<QVariantList> rows;
    const auto found = History().constFind(vin.trimmed().toUpper());
    if (found != History().constEnd())
        rows << QVariantList{enquiryKey(u"enquiry/"_s + found->docNum), vin.trimmed().toUpper(),
                             DemoVin::QuotedTypesOf(found->model, found->year), found->docNum};
    return table({{u"DocEntry"_s, FieldType::Text, 36},
                  {u"VIN"_s, FieldType::Text, 17},
                  {u"CarTypeID"_s, FieldType::Text, 400},
                  {u"DocNum"_s, FieldType::Text, 30}},
                 rows);
}

struct Equipment
{
    const char16_t *column;
    const char16_t *captionName; // as the caption table spells it
    const char16_t *caption;
};

// The extended attributes, with bookkeeping columns the client leaves out.
const Equipment Equipments[] = {
    {u"ABS", u"abs", u"ABS防抱死"},
    {u"ESP", u"ESP", u"车身稳定系统"},
    {u"SafetyAirbag", u"safetyairbag", u"安全气囊(个)"},
    {u"SunRoof", u"SUNROOF", u"电动天窗"},
    {u"Navigation", u"navigation", u"GPS导航"},
    {u"CruiseCtl", u"cruisectl", u"定速巡航"},
    {u"RearCamera", u"rearcamera", u"倒车影像"},
    {u"KeylessStart", u"keylessstart", u"无钥匙启动"},
    {u"SeatMaterial", u"seatmaterial", u"座椅材质"},
};

QList<RemoteField> equipmentFields()
{
    QList<RemoteField> fields{{u"ObjectID"_s, FieldType::Text, 36}, {u"DocEntry"_s, FieldType::Text, 36}};
    for (const Equipment &e : Equipments)
        fields << RemoteField{QString::fromUtf16(e.column), FieldType::Text, 20};
    fields << RemoteField{u"LiYangID"_s, FieldType::Text, 36} << RemoteField{u"CreMan"_s, FieldType::Text, 36};
    return fields;
}

// An automatic gearbox comes with the better equipment; "-1" is what the catalogue writes for
// "not recorded".
QVariantList equipmentRow(const QString &docEntry, bool automatic, int n)
{
    QVariantList row{enquiryKey(u"equipment/"_s + docEntry), docEntry};
    row << u"1"_s << (automatic ? u"1"_s : u"0"_s) << (automatic ? u"6"_s : u"4"_s) << (automatic ? u"1"_s : u"0"_s)
        << (automatic ? u"1"_s : u"-1"_s) << (n % 2 ? u"1"_s : u"0"_s) << (automatic ? u"1"_s : QString())
        << (automatic ? u"1"_s : u"0"_s) << (automatic ? u"真皮"_s : u"织物"_s) << docEntry << u"system"_s;
    return row;
}

RemoteValue catalogueReply(const QString &liYangId)
{
    const RemoteDataSet types = DemoVin::TypeTable(liYangId);
    if (types.rowCount() == 0)
        return FakeReplies::result(true, {{u"ResultCount"_s, RemoteValue(0)}, {u"Dataset0"_s, RemoteValue(types)}});
    QList<QVariantList> equipment;
    for (qsizetype r = 0; r < types.rowCount(); ++r) {
        const QString docEntry = types.value(r, 0).toText();
        const bool automatic = types.value(r, 7).toText() == u"自动档"_s;
        equipment << equipmentRow(docEntry, automatic, int(r));
    }
    QList<QVariantList> captions;
    for (const Equipment &e : Equipments)
        captions << QVariantList{QString::fromUtf16(e.captionName), QString::fromUtf16(e.caption)};
    return FakeReplies::result(
        true, {{u"ResultCount"_s, RemoteValue(3)},
               {u"Dataset0"_s, RemoteValue(types)},
               {u"Dataset1"_s, RemoteValue(table(equipmentFields(), equipment))},
               {u"Dataset2"_s,
                RemoteValue(table({{u"name"_s, FieldType::Text, 50}, {u"cndesc"_s, FieldType::Text, 50}}, captions))}});
}

// The custom types the demo's buyers described by hand.
RemoteValue customReply(const QString &carTypeId)
{
    QList<QVariantList> rows;
    if (carTypeId == enquiryKey(u"cartype/本田雅阁 2020款 260TURBO 精英版"_s))
        rows << QVariantList{carTypeId,
                             u"本田雅阁 2020款 260TURBO 精英版"_s,
                             u"雅阁 1.5T"_s,
                             u"雅阁"_s,
                             u"2020款"_s,
                             u"L15BN"_s,
                             u"1.5T"_s,
                             u"CVT无级变速"_s,
                             u"2019"_s,
                             u"广汽本田"_s,
                             u"本田"_s,
                             u"珍珠白"_s,
                             u"客户手填：车主称是260TURBO精英版"_s};
    return FakeReplies::dataSets({table({{u"DocEntry"_s, FieldType::Text, 36},
                                         {u"QVSelNam"_s, FieldType::Text, 100},
                                         {u"Name"_s, FieldType::Text, 100},
                                         {u"CarType"_s, FieldType::Text, 50},
                                         {u"ModlYear"_s, FieldType::Text, 10},
                                         {u"EnginTyp"_s, FieldType::Text, 30},
                                         {u"OutpVolu"_s, FieldType::Text, 10},
                                         {u"GboxTyp"_s, FieldType::Text, 10},
                                         {u"ProdYear"_s, FieldType::Text, 10},
                                         {u"BrandVed"_s, FieldType::Text, 50},
                                         {u"Brand"_s, FieldType::Text, 50},
                                         {u"CarColor"_s, FieldType::Text, 20},
                                         {u"Remark"_s, FieldType::Text, 200}},
                                        rows)});
}

} // namespace

void installDemoVehicleDetails(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    // The details dialog asks "GetCarType", the workbench's vehicle panel "GetCarTypePT".
    for (const QString &business : {u"GetCarType"_s, u"GetCarTypePT"_s}) {
        const FakeRoute carType = FakeRoute::business(business);
        server.setHandler(carType.where(u"DataAction"_s, u"8"_s), [](const FakeRequest &request) {
            return FakeReplies::dataSets({historyRows(request.paramsValue(u"VIN"_s))});
        });
        server.setHandler(carType.where(u"DataAction"_s, u"6"_s), [](const FakeRequest &request) {
            if (request.paramsValue(u"CarTpOrg"_s) == u"1"_s)
                return customReply(request.paramsValue(u"CarTypeID"_s));
            return catalogueReply(request.paramsValue(u"LiYangID"_s));
        });
    }
}
