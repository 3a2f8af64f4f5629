// Demo area "vehicles": the VIN decoder, the VIN log and the catalogue types it names.

#include "DemoVehicles.h"

#include "DemoKeys.h"
#include "DemoPlatform.h"

#include <QDateTime>
#include <QMap>

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

// One generated catalogue type. Decode matches wmi and line against the VIN and compares year with
// the VIN's model-year code.
struct CatalogueType
{
    QString id;
    QString wmi;
    QChar line; // position 4 of the VIN: the maker's model line
    QString make;
    QString brandVed;
    QString model;
    // year is the model year; typeRow and cascadeRows give the production year as year - 1.
    int year;
    QString volume;
    QString gearbox;
    QString engine;
    QString saleName;
    QString colour;
};

// One make and model line to expand into types; volume decides whether manual types are made.
struct MakeSpec
{
    const char16_t *wmi;
    const char16_t *make;
    const char16_t *brandVed;
    char16_t line;
    const char16_t *model;
    const char16_t *engine;
    const char16_t *volume;
};

// Real makes built or sold in China, with a model line each; every line has types for several
// model years and both gearboxes.
const MakeSpec Makes[] = {
    {u"LSV", u"大众", u"上汽大众", u'A', u"朗逸", u"EA211 DMB", u"1.5L"},
    {u"LSV", u"大众", u"上汽大众", u'B', u"帕萨特", u"EA888 DKV", u"2.0T"},
    {u"LFV", u"大众", u"一汽-大众", u'A', u"速腾", u"EA211 DJS", u"1.4T"},
    {u"LFV", u"大众", u"一汽-大众", u'B', u"迈腾", u"EA888 DKX", u"2.0T"},
    {u"LVG", u"丰田", u"广汽丰田", u'B', u"凯美瑞", u"A25A-FKS", u"2.5L"},
    {u"LFM", u"丰田", u"一汽丰田", u'A', u"卡罗拉", u"M15A-FKS", u"1.5L"},
    {u"LHG", u"本田", u"广汽本田", u'C', u"雅阁", u"L15BN", u"1.5T"},
    {u"LVH", u"本田", u"东风本田", u'F', u"思域", u"L15C8", u"1.5T"},
    {u"LGB", u"日产", u"东风日产", u'F', u"轩逸", u"HR16", u"1.6L"},
    {u"LBV", u"宝马", u"华晨宝马", u'8', u"3系", u"B48B20", u"2.0T"},
    {u"LE4", u"奔驰", u"北京奔驰", u'Z', u"C级", u"M264 920", u"1.5T"},
    {u"LGX", u"比亚迪", u"比亚迪汽车", u'C', u"秦PLUS", u"BYD472QA", u"1.5L"},
    {u"L6T", u"吉利", u"浙江吉利", u'7', u"帝豪", u"JLγ-4G15", u"1.5L"},
    {u"LBE", u"现代", u"北京现代", u'L', u"伊兰特", u"G4FL", u"1.5L"},
    {u"LSG", u"别克", u"上汽通用", u'J', u"英朗", u"L3G", u"1.5L"},
};

// Position 10 of a VIN: the model year.
int ModelYear(QChar code)
{
    // The position in this list gives the year offset: 'A' is 2010, 'K' (index 9) is 2019 and 'S'
    // (index 15) is 2025.
    static const QString letters = u"ABCDEFGHJKLMNPRSTVWXY"_s;
    const qsizetype at = letters.indexOf(code);
    if (at >= 0)
        return 2010 + int(at);
    // Digits map to 2001 through 2009, and any other character gives 0; none of these matches a
    // catalogue type.
    if (code >= u'1' && code <= u'9')
        return 2000 + code.digitValue();
    return 0;
}

// Built once on first use and kept for the life of the process. Ids and their order follow the
// order of Makes, so reordering Makes renumbers every type.
const QList<CatalogueType> &Catalogue()
{
    static const QList<CatalogueType> types = [] {
        QList<CatalogueType> all;
        int n = 0;
        for (const MakeSpec &make : Makes) {
            // Model years run from 2016 to 2025 only, so a VIN whose year code lies outside G to S
            // decodes to no type.
            for (int year = 2016; year <= 2025; ++year) {
                for (const QString &gearbox : {u"手动档"_s, u"自动档"_s}) {
                    // Larger engines come only with an automatic gearbox.
                    const QString volume = QString::fromUtf16(make.volume);
                    // A "2.0T" or "1.5T" line gets only automatic types, while "1.4T" and every
                    // "L" volume get both, so each make yields 10 or 20 types.
                    if (gearbox == u"手动档"_s && (volume.endsWith(u"T") && volume != u"1.4T"_s))
                        continue;
                    // n counts across all makes without restarting, so the first make's first two
                    // types are CT-00001 and CT-00002.
                    ++n;
                    CatalogueType type;
                    // Padded to five digits with zeros: n = 37 gives CT-00037.
                    type.id = u"CT-%1"_s.arg(n, 5, 10, QChar(u'0'));
                    type.wmi = QString::fromUtf16(make.wmi);
                    type.line = QChar(make.line);
                    type.make = QString::fromUtf16(make.make);
                    type.brandVed = QString::fromUtf16(make.brandVed);
                    type.model = QString::fromUtf16(make.model);
                    type.year = year;
                    type.volume = volume;
                    type.gearbox = gearbox;
                    type.engine = QString::fromUtf16(make.engine);
                    const QString trim = gearbox == u"手动档"_s ? u"舒适版"_s : u"豪华版"_s;
                    type.saleName = type.make + type.model + u" "_s + QString::number(year) + u"款 "_s + volume + u" "_s
                                    + (gearbox == u"手动档"_s ? u"手动"_s : u"自动"_s) + trim;
                    // The colour cycles with n: n = 3 takes the first choice, n = 1 the second and
                    // n = 2 the third.
                    type.colour = (n % 3 == 0) ? u"珍珠白"_s : (n % 3 == 1 ? u"星空黑"_s : u"极光银"_s);
                    all << type;
                }
            }
        }
        return all;
    }();
    return types;
}

// Several Makes entries share one WMI, so the first match supplies the maker; an unknown WMI gives
// an empty string.
QString MakerOf(const QString &wmi)
{
    for (const MakeSpec &make : Makes) {
        if (wmi == QStringView(make.wmi))
            return QString::fromUtf16(make.brandVed);
    }
    return {};
}

// Thirteen values in typeTable's field order. CustomTypeTable overwrites positions 0, 1 and 12 by
// index, so the two lists must stay aligned.
QVariantList typeRow(const CatalogueType &t)
{
    return {t.id,
            t.saleName,
            QString(t.make + t.model + u" "_s + t.volume),
            t.model,
            QString(QString::number(t.year) + u"款"_s),
            t.engine,
            t.volume,
            t.gearbox,
            QString::number(t.year - 1),
            t.brandVed,
            t.make,
            t.colour,
            QString()};
}

RemoteDataSet typeTable(const QList<QVariantList> &rows)
{
    return table({{u"DocEntry"_s, FieldType::Text, 36},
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
                 rows);
}

// Keeps the order of the pointers given.
RemoteDataSet typeRows(const QList<const CatalogueType *> &types)
{
    QList<QVariantList> rows;
    for (const CatalogueType *t : types)
        rows << typeRow(*t);
    return typeTable(rows);
}

// The identifiers of a "'A','B'" list; anything that is not such a list names nothing.
QStringList quotedIdentifiers(const QString &text)
{
    QStringList ids;
    for (const QString &part : text.split(u',')) {
        const QString t = part.trimmed();
        // A part counts only when it is wrapped in single quotes: "'CT-00001', CT-00002" gives
        // just CT-00001, and "''" gives an empty id.
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
            ids << t.mid(1, t.size() - 2);
    }
    return ids;
}

// The selection cascade: level 1 the type names holding the typed text, levels 2 to 5 the distinct
// values of the next attribute among the types that fit the choices so far, level 6 the types.
RemoteDataSet cascadeRows(const FakeRequest &request)
{
    // A missing or non-numeric FieldSign reads as 0. That falls through to the last branches,
    // which filter on gearbox and model only and list model years.
    const int level = request.paramsValue(u"FieldSign"_s).toInt();
    const QString gearbox = request.paramsValue(u"GboxTyp"_s);
    const QString name = request.paramsValue(u"CarType"_s).trimmed();
    // Every level needs an exact gearbox match. Level 1 looks for the typed text inside the model
    // (ignoring case) or inside the make; from level 2 the model must equal it, and each earlier
    // choice narrows the set further.
    const auto fits = [&](const CatalogueType &t) {
        if (t.gearbox != gearbox)
            return false;
        if (level == 1)
            return !name.isEmpty() && (t.model.contains(name, Qt::CaseInsensitive) || t.make.contains(name));
        if (t.model != name)
            return false;
        // ProdYear is compared as year - 1, so choosing "2018" at level 2 keeps the model-year
        // 2019 types.
        if (level >= 3 && QString::number(t.year - 1) != request.paramsValue(u"ProdYear"_s))
            return false;
        if (level >= 4 && t.volume != request.paramsValue(u"OutpVolu"_s))
            return false;
        if (level >= 5 && t.engine != request.paramsValue(u"EnginTyp"_s))
            return false;
        if (level >= 6 && QString(QString::number(t.year) + u"款"_s) != request.paramsValue(u"ModlYear"_s))
            return false;
        return true;
    };
    QList<const CatalogueType *> found;
    for (const CatalogueType &type : Catalogue()) {
        if (fits(type))
            found << &type;
    }
    // Level 6 and above returns whole type rows instead of one column of values.
    if (level >= 6)
        return typeRows(found);
    const QString field = level == 1   ? u"CarType"_s
                          : level == 2 ? u"ProdYear"_s
                          : level == 3 ? u"OutpVolu"_s
                          : level == 4 ? u"EnginTyp"_s
                                       : u"ModlYear"_s;
    // Distinct values in catalogue order; for one model at level 2 these are the production years
    // in ascending order.
    QStringList values;
    for (const CatalogueType *t : std::as_const(found)) {
        const QString value = level == 1   ? t->model
                              : level == 2 ? QString::number(t->year - 1)
                              : level == 3 ? t->volume
                              : level == 4 ? t->engine
                                           : QString(QString::number(t->year) + u"款"_s);
        if (!values.contains(value))
            values << value;
    }
    QList<QVariantList> rows;
    for (const QString &value : std::as_const(values))
        rows << QVariantList{value};
    return table({{field, FieldType::Text, 50}}, rows);
}

struct VinLogEntry
{
    QString vinOld;
    QString vinNew;
    QString carTypeId;
};

} // namespace

namespace DemoVin {

// Weighted sum of the 17 transliterated characters modulo 11, with remainder 10 written as 'X'. A
// null QChar means the length is not 17, or a character is neither a digit nor in the letter list;
// lowercase letters count as not in the list.
QChar CheckDigit(const QString &vin)
{
    // Position 9 has weight 0, so the check digit itself never changes the sum.
    static const int weights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    // The standard's transliteration: I, O and Q are never used.
    static const QString letters = u"ABCDEFGHJKLMNPRSTUVWXYZ"_s;
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    if (vin.size() != 17)
        return {};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = vin.at(i);
        int value = 0;
        if (c >= u'0' && c <= u'9') {
            value = c.digitValue();
        } else {
            const qsizetype at = letters.indexOf(c);
            if (at < 0)
                return {};
            value = values[at];
        }
        sum += value * weights[i];
    }
    const int rest = sum % 11;
    // Remainder 3 gives '3'; remainder 10 gives 'X'.
    return rest == 10 ? QChar(u'X') : QChar(u'0' + rest);
}

// Errors come back as a one-element list, tested in this order: E1 wrong length, E2 a letter I, O
// or Q, E3 or E5 a bad check digit, E4 an unknown WMI. An empty list means the VIN is well formed
// but no catalogue type fits it.
QStringList Decode(const QString &vin)
{
    if (vin.size() != 17)
        return {u"E1"_s};
    for (const QChar c : vin) {
        if (c == u'I' || c == u'O' || c == u'Q' || c == u'i' || c == u'o' || c == u'q')
            return {u"E2"_s};
    }
    const QString wmi = vin.left(3);
    const QChar check = CheckDigit(vin);
    if (check.isNull() || check != vin.at(8)) {
        // Mercedes-Benz chassis numbers of imported cars carry no check digit.
        if (wmi == u"WDD"_s || wmi == u"WDB"_s || wmi == u"WDC"_s)
            return {u"E3"_s};
        return {u"E5"_s};
    }
    const QString maker = MakerOf(wmi);
    if (maker.isEmpty())
        return {u"E4"_s};
    const int year = ModelYear(vin.at(9));
    QStringList lines;
    // Types must share the WMI, the line at position 4 and the model year. A valid LSV VIN with
    // 'A' at position 4 and 'K' at position 10 lists both 2019 types of that line.
    for (const CatalogueType &type : Catalogue()) {
        if (type.wmi == wmi && type.line == vin.at(3) && type.year == year)
            lines << type.id;
    }
    if (lines.isEmpty())
        return {};
    // On success the ids are followed by a year label and the maker, so callers that want only ids
    // filter the list with IsCatalogueType.
    lines << (QString::number(year) + u"款"_s) << maker;
    return lines;
}

// Quoted, comma-joined ids of one model and year in catalogue order, as in 'CT-00001','CT-00002';
// an empty string when none match.
QString QuotedTypesOf(const QString &model, int year)
{
    QStringList ids;
    for (const CatalogueType &type : Catalogue()) {
        if (type.model == model && type.year == year)
            ids << QString(u'\'' + type.id + u'\'');
    }
    return ids.join(u',');
}

RemoteDataSet TypeTable(const QString &quotedIds)
{
    // In the order of the list, each type once.
    const QStringList ids = quotedIdentifiers(quotedIds);
    QList<const CatalogueType *> found;
    // The outer loop walks the requested order, so the output follows it; a repeated id is dropped
    // by comparing pointers.
    for (const QString &id : ids) {
        for (const CatalogueType &type : Catalogue()) {
            if (type.id == id && !found.contains(&type))
                found << &type;
        }
    }
    return typeRows(found);
}

// Overwrites position 9 with the computed digit; an input that CheckDigit rejects is returned
// unchanged.
QString WithCheckDigit(const QString &vin)
{
    const QChar check = CheckDigit(vin);
    if (check.isNull())
        return vin;
    QString fixed = vin;
    fixed[8] = check;
    return fixed;
}

// A linear search of the catalogue by exact id.
bool IsCatalogueType(const QString &id)
{
    return !SaleName(id).isEmpty();
}

QString SaleName(const QString &id)
{
    for (const CatalogueType &type : Catalogue()) {
        if (type.id == id)
            return type.saleName;
    }
    return {};
}

// Drops the year label, the maker and any error code that Decode returns, so an invalid VIN yields
// an empty string.
QString QuotedTypesOfVin(const QString &vin)
{
    const QStringList lines = Decode(vin);
    QStringList ids;
    for (const QString &line : lines) {
        if (IsCatalogueType(line))
            ids << QString(u'\'' + line + u'\'');
    }
    return ids.join(u',');
}

// A fixed list of sample cars. Their descriptions also seed the stable keys that custom types are
// found by.
const QList<BuyerCar> &BuyerCars()
{
    static const QList<BuyerCar> cars = {
        {u"大众朗逸 2019款 1.5L 自动舒适版"_s, u"LSVAV2186K2123456"_s},
        {u"丰田凯美瑞 2018款 2.5G 豪华版"_s, u"LVGBV51E5JG012345"_s},
        {u"本田雅阁 2020款 260TURBO 精英版"_s, u"LHGCV1657L8034567"_s},
        {u"日产轩逸 2021款 1.6L XL CVT悦享版"_s, u"LGBF52E03MY123789"_s},
        {u"别克英朗 2019款 18T 自动精英型"_s, u"LSGJB54H8KV098765"_s},
        {u"大众速腾 2020款 280TSI DSG舒适型"_s, u"LFVAA21K9L4054321"_s},
        {u"丰田卡罗拉 2019款 1.2T S-CVT GL"_s, u"LFMAPE2C5K0112233"_s},
        {u"本田思域 2019款 220TURBO CVT劲动版"_s, u"LVHFC1640K8076543"_s},
    };
    return cars;
}

// With origin 0 a catalogue type is picked from the VIN: the first listed type whose gearbox
// matches the description, or else the first listed type. Any other origin gives a custom type
// keyed from the description.
EnquiryVehicle VehicleOf(const BuyerCar &car, int origin)
{
    if (origin != 0)
        return {DemoKeys::stable(u"cartype/"_s + car.description), car.description};
    // A buyer who wrote nothing about the gearbox has an automatic one, as most of these cars do.
    const bool manual = car.description.contains(u"手动"_s);
    // If the VIN decodes to no types, no id matches, and both the id and the name come back empty.
    const QStringList lines = Decode(car.vin);
    QString chosen;
    for (const CatalogueType &type : Catalogue()) {
        if (!lines.contains(type.id))
            continue;
        // The first type found is kept as a fallback; it is replaced, and the loop stops, as soon
        // as a gearbox match turns up.
        if (chosen.isEmpty() || (type.gearbox == u"手动档"_s) == manual) {
            chosen = type.id;
            if ((type.gearbox == u"手动档"_s) == manual)
                break;
        }
    }
    return {chosen, SaleName(chosen)};
}

// Lookup order: origin "0" uses the catalogue name. Otherwise a saved name wins over the name
// derived from the sample cars.
QString ListedName(const QHash<QString, QString> &saved, const QString &typeId, const QString &origin)
{
    if (typeId.isEmpty())
        return {};
    if (origin == u"0"_s)
        return SaleName(typeId);
    // Saved names are keyed by the uppercased DocEntry, hence the uppercasing here.
    if (const auto found = saved.constFind(typeId.toUpper()); found != saved.constEnd())
        return *found;
    const RemoteDataSet described = CustomTypeTable(typeId);
    const int column = described.fieldIndex(u"QVSelNam");
    return described.rowCount() > 0 && column >= 0 ? described.value(0, column).asText() : QString();
}

// For the sample car whose description keys to carTypeId, returns the catalogue row of the type
// its VIN resolves to. The row is relabelled with the custom key, the buyer's own text and a
// remark quoting it; an empty id or no match gives an empty table.
RemoteDataSet CustomTypeTable(const QString &carTypeId)
{
    QList<QVariantList> rows;
    for (const BuyerCar &car : BuyerCars()) {
        if (carTypeId.isEmpty() || DemoKeys::stable(u"cartype/"_s + car.description) != carTypeId)
            continue;
        // What the buyer wrote, with the attributes a buyer knows of the car.
        const QString typeId = VehicleOf(car, 0).carId;
        for (const CatalogueType &type : Catalogue()) {
            if (type.id != typeId)
                continue;
            QVariantList row = typeRow(type);
            row[0] = carTypeId;
            row[1] = car.description;
            row[12] = QString(u"客户手填："_s + car.description);
            rows << row;
        }
    }
    return typeTable(rows);
}

} // namespace DemoVin

void installDemoVehicles(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    // Shared between the GetCarOwner save and the earlier-lookups handler. It lives only as long
    // as those handlers and starts empty at each install.
    auto log = std::make_shared<QList<VinLogEntry>>();

    server.setHandler(FakeRoute::call(u"VINSearch"_s), [](const FakeRequest &request) {
        // Uppercased before decoding, so lowercase input decodes like its uppercase form.
        const QString vin = request.text(u"VINCode").trimmed().toUpper();
        const QStringList lines = DemoVin::Decode(vin);
        // Error codes form a non-empty list, so they come back as a success that carries the code;
        // only a VIN that fits no type fails.
        if (lines.isEmpty())
            return FakeReplies::result(false);
        return FakeReplies::result(true, {{u"VINList"_s, RemoteValue(lines.join(u"\r\n"_s))}});
    });

    const FakeRoute carType = FakeRoute::business(u"GetCarType"_s);
    // Unlike TypeTable, these rows follow catalogue order rather than the order of LiYangID, and
    // each type appears once.
    server.setHandler(carType.where(u"DataAction"_s, u"1"_s), [](const FakeRequest &request) {
        const QStringList ids = quotedIdentifiers(request.paramsValue(u"LiYangID"_s));
        QList<const CatalogueType *> found;
        for (const CatalogueType &type : Catalogue()) {
            if (ids.contains(type.id))
                found << &type;
        }
        return FakeReplies::dataSets({typeRows(found)});
    });
    // Earlier lookups whose VIN begins with the text, newest first, each VIN once.
    const FakeHandler earlier = [log](const FakeRequest &request) {
        const QString text = request.paramsValue(u"VINSearch"_s).trimmed().toUpper();
        QList<QVariantList> rows;
        QStringList seen;
        // Walks from the newest entry to the oldest and stops at 10 rows; an empty search text
        // returns nothing.
        for (qsizetype i = log->size() - 1; i >= 0 && rows.size() < 10; --i) {
            const VinLogEntry &entry = log->at(i);
            if (text.isEmpty() || !entry.vinOld.toUpper().startsWith(text) || seen.contains(entry.vinOld))
                continue;
            seen << entry.vinOld;
            rows << QVariantList{entry.vinOld, entry.carTypeId};
        }
        return FakeReplies::dataSets(
            {table({{u"VINOld"_s, FieldType::Text, 17}, {u"CarTypeID"_s, FieldType::Text, 400}}, rows)});
    };
    server.setHandler(carType.where(u"DataAction"_s, u"7"_s), earlier);
    const FakeRoute selection = FakeRoute::business(u"GetCarTypePT"_s);
    server.setHandler(selection.where(u"DataAction"_s, u"7"_s), earlier);
    server.setHandler(selection.where(u"DataAction"_s, u"31"_s),
                      [](const FakeRequest &request) { return FakeReplies::dataSets({cascadeRows(request)}); });
    // Stores a custom type's name under its uppercased DocEntry. A key that is not 36 characters
    // long, or a blank name, is refused.
    server.setHandler(selection.where(u"DataAction"_s, u"4"_s), [state](const FakeRequest &request) {
        const QString key = request.paramsValue(u"DocEntry"_s).toUpper();
        // Names are cut to 100 characters.
        const QString name = request.paramsValue(u"Name"_s).trimmed().left(100);
        if (key.size() != 36 || name.isEmpty())
            return FakeReplies::result(false);
        // Saved once: a repeated save keeps the name the type was given.
        if (!state->customTypeNames.contains(key))
            state->customTypeNames.insert(key, name);
        return FakeReplies::result(true);
    });
    server.setHandler(FakeRoute::business(u"GetCarOwner"_s).where(u"DataAction"_s, u"6"_s),
                      [log](const FakeRequest &request) {
                          // The VIN is cut to 17 characters and the type list to 400. A blank VIN
                          // is not logged but is still answered with success.
                          const QString vinOld = request.paramsValue(u"VINOld"_s).left(17);
                          if (!vinOld.trimmed().isEmpty())
                              log->append({vinOld, request.paramsValue(u"VINNew"_s).left(17),
                                           request.paramsValue(u"CarTypeID"_s).left(400)});
                          return FakeReplies::result(true);
                      });
}
