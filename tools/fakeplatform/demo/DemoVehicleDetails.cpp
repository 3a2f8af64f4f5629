// Demo area "vehicle details": what "GetCarType" tells about one vehicle type: the enquiry history
// of a VIN (8), which names the catalogue types of a standard type, and the type itself (6) with
// its extended equipment attributes and their captions; a custom type is what the buyer described.

#include "DemoKeys.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

// The demo enquiries' vehicles are keyed the way the quotation area keys them.
QString enquiryKey(const QString &name)
{
    return DemoKeys::stable(name);
}

// Earlier enquiries of a VIN: the first demo enquiry of a catalogue type about it, with every
// catalogue type the VIN decodes to.
RemoteDataSet historyRows(const DemoState &state, const QString &vin)
{
    QList<QVariantList> rows;
    const QString wanted = vin.trimmed().toUpper();
    for (const DemoEnquiryRecord &e : state.enquiries) {
        if (wanted.isEmpty() || e.carOrigin != 0 || e.vin != wanted)
            continue;
        const QString types = DemoVin::QuotedTypesOfVin(e.vin);
        if (types.isEmpty())
            continue;
        rows << QVariantList{e.id, e.vin, types, e.docNum};
        break;
    }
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

// The types of a standard type's read: the asked type first, then the others the VIN history
// names (a VIN never enquired about has no history).
RemoteValue catalogueReply(const QString &liYangId, const QString &carTypeId)
{
    QString ids = liYangId.trimmed();
    const QString own = carTypeId.trimmed();
    if (DemoVin::IsCatalogueType(own)) {
        const QString quoted = u'\'' + own + u'\'';
        ids = ids.isEmpty() ? quoted : quoted + u',' + ids;
    }
    const RemoteDataSet types = DemoVin::TypeTable(ids);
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
    return FakeReplies::dataSets({DemoVin::CustomTypeTable(carTypeId)});
}

} // namespace

void installDemoVehicleDetails(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    // The details dialog asks "GetCarType", the workbench's vehicle panel "GetCarTypePT".
    for (const QString &business : {u"GetCarType"_s, u"GetCarTypePT"_s}) {
        const FakeRoute carType = FakeRoute::business(business);
        const std::weak_ptr<DemoState> weak = state;
        server.setHandler(carType.where(u"DataAction"_s, u"8"_s), [weak](const FakeRequest &request) {
            const std::shared_ptr<DemoState> demo = weak.lock();
            return FakeReplies::dataSets(
                {demo ? historyRows(*demo, request.paramsValue(u"VIN"_s)) : historyRows(DemoState(), QString())});
        });
        server.setHandler(carType.where(u"DataAction"_s, u"6"_s), [](const FakeRequest &request) {
            if (request.paramsValue(u"CarTpOrg"_s) == u"1"_s)
                return customReply(request.paramsValue(u"CarTypeID"_s));
            return catalogueReply(request.paramsValue(u"LiYangID"_s), request.paramsValue(u"CarTypeID"_s));
        });
    }
}
