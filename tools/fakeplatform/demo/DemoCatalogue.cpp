// Demo area "catalogue": the vehicle catalogue the home page's vehicle picture browses: countries
// of origin, their brands, the models of a brand with their sale models and equipment.

#include "DemoPlatform.h"
#include "DemoVehicles.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

// One country of origin with its makes in listing order; origin stays a UTF-16 literal and is
// compared as a QStringView, so a lookup builds no QString.
struct OriginBrands
{
    const char16_t *origin;
    QStringList brands;
};

// Makes sold in China, by the country the make comes from.
const QList<OriginBrands> &Origins()
{
    // Built once on first use and shared by every handler; a make's index in its list fixes its
    // rowid and the page it falls on, so reordering a list changes what each page shows.
    static const QList<OriginBrands> origins{
        {u"中国",
         {
             u"比亚迪"_s,   u"吉利"_s,     u"长城"_s,     u"哈弗"_s, u"长安"_s,     u"奇瑞"_s,     u"五菱"_s,
             u"宝骏"_s,     u"红旗"_s,     u"荣威"_s,     u"名爵"_s, u"传祺"_s,     u"埃安"_s,     u"蔚来"_s,
             u"小鹏"_s,     u"理想"_s,     u"零跑"_s,     u"哪吒"_s, u"极氪"_s,     u"领克"_s,     u"岚图"_s,
             u"问界"_s,     u"深蓝"_s,     u"阿维塔"_s,   u"智己"_s, u"飞凡"_s,     u"东风风神"_s, u"东风风行"_s,
             u"东风风光"_s, u"北京汽车"_s, u"极狐"_s,     u"江淮"_s, u"江铃"_s,     u"海马"_s,     u"奔腾"_s,
             u"一汽解放"_s, u"中华"_s,     u"金杯"_s,     u"众泰"_s, u"汉腾"_s,     u"力帆"_s,     u"猎豹"_s,
             u"东南"_s,     u"启辰"_s,     u"几何"_s,     u"星途"_s, u"捷途"_s,     u"欧拉"_s,     u"坦克"_s,
             u"魏牌"_s,     u"思皓"_s,     u"凯翼"_s,     u"大乘"_s, u"君马"_s,     u"宝沃"_s,     u"观致"_s,
             u"威马"_s,     u"天际"_s,     u"高合"_s,     u"合创"_s, u"睿蓝"_s,     u"枫叶"_s,     u"远程"_s,
             u"新宝骏"_s,   u"上汽大通"_s, u"东风小康"_s, u"瑞驰"_s, u"福田"_s,     u"庆铃"_s,     u"南京依维柯"_s,
             u"北汽制造"_s, u"昌河"_s,     u"凯程"_s,     u"欧尚"_s, u"启源"_s,     u"捷达"_s,     u"腾势"_s,
             u"仰望"_s,     u"方程豹"_s,   u"极越"_s,     u"智界"_s, u"享界"_s,     u"小米"_s,     u"昊铂"_s,
             u"银河"_s,     u"远航"_s,     u"奕派"_s,     u"纳米"_s, u"东风"_s,     u"一汽"_s,     u"北汽新能源"_s,
             u"华晨"_s,     u"陆风"_s,     u"开瑞"_s,     u"雷丁"_s, u"红星"_s,     u"宇通"_s,     u"金龙"_s,
             u"海格"_s,     u"中通"_s,     u"黄海"_s,     u"野马"_s, u"斯威"_s,     u"华骐"_s,     u"新特"_s,
             u"电咖"_s,     u"国机智骏"_s, u"云度"_s,     u"恒驰"_s, u"创维汽车"_s, u"极石"_s,     u"iCAR"_s,
         }},
        {u"德国",
         {u"大众"_s, u"奥迪"_s, u"宝马"_s, u"奔驰"_s, u"保时捷"_s, u"MINI"_s, u"smart"_s, u"迈巴赫"_s, u"欧宝"_s}},
        {u"日本",
         {u"丰田"_s, u"本田"_s, u"日产"_s, u"马自达"_s, u"三菱"_s, u"斯巴鲁"_s, u"铃木"_s, u"雷克萨斯"_s, u"英菲尼迪"_s,
          u"讴歌"_s}},
        {u"美国", {u"别克"_s, u"雪佛兰"_s, u"凯迪拉克"_s, u"福特"_s, u"林肯"_s, u"Jeep"_s, u"特斯拉"_s, u"道奇"_s}},
        {u"韩国", {u"现代"_s, u"起亚"_s, u"捷尼赛思"_s}},
        {u"法国", {u"标致"_s, u"雪铁龙"_s, u"DS"_s, u"雷诺"_s}},
        {u"英国", {u"路虎"_s, u"捷豹"_s, u"名爵英伦"_s, u"宾利"_s, u"劳斯莱斯"_s, u"阿斯顿·马丁"_s, u"迈凯伦"_s}},
        {u"意大利", {u"法拉利"_s, u"兰博基尼"_s, u"玛莎拉蒂"_s, u"菲亚特"_s, u"阿尔法·罗密欧"_s}},
        {u"瑞典", {u"沃尔沃"_s, u"极星"_s}},
        {u"捷克", {u"斯柯达"_s}},
        {u"西班牙", {u"西雅特"_s}},
        {u"荷兰", {u"世爵"_s}},
        {u"马来西亚", {u"宝腾"_s}},
        {u"澳大利亚", {u"霍顿"_s}},
    };
    return origins;
}

// Models of some makes; a make not listed here has none in the demo catalogue.
const QHash<QString, QStringList> &Models()
{
    // Keys must be spelled exactly as the makes in Origins: the model handler first checks that
    // the make is listed under the requested country, and SaleModelCount looks models up by those
    // names, so a key with no matching make is never served.
    static const QHash<QString, QStringList> models{
        {u"大众"_s,
         {u"朗逸"_s,        u"速腾"_s,       u"迈腾"_s,   u"帕萨特"_s, u"宝来"_s,  u"高尔夫"_s,      u"捷达"_s,
          u"桑塔纳"_s,      u"途观L"_s,      u"途岳"_s,   u"探岳"_s,   u"探歌"_s,  u"探影"_s,        u"途昂"_s,
          u"途昂X"_s,       u"途锐"_s,       u"辉昂"_s,   u"凌渡"_s,   u"蔚领"_s,  u"威然"_s,        u"夏朗"_s,
          u"一汽-大众CC"_s, u"高尔夫GTI"_s,  u"Polo"_s,   u"途安L"_s,  u"途铠"_s,  u"ID.3"_s,        u"ID.4 CROZZ"_s,
          u"ID.4 X"_s,      u"ID.6 CROZZ"_s, u"ID.6 X"_s, u"揽境"_s,   u"凌渡L"_s, u"ID.7 VIZZION"_s}},
        {u"丰田"_s, {u"卡罗拉"_s, u"凯美瑞"_s, u"雷凌"_s, u"汉兰达"_s, u"RAV4荣放"_s, u"亚洲龙"_s, u"威兰达"_s}},
        {u"本田"_s, {u"雅阁"_s, u"思域"_s, u"飞度"_s, u"CR-V"_s, u"缤智"_s, u"皓影"_s}},
        {u"日产"_s, {u"轩逸"_s, u"天籁"_s, u"逍客"_s, u"奇骏"_s}},
        {u"宝马"_s, {u"3系"_s, u"5系"_s, u"X1"_s, u"X3"_s, u"X5"_s}},
        {u"奔驰"_s, {u"C级"_s, u"E级"_s, u"GLC"_s, u"GLA"_s}},
        {u"比亚迪"_s, {u"秦PLUS"_s, u"汉"_s, u"唐"_s, u"宋PLUS"_s, u"元PLUS"_s, u"海豚"_s, u"海豹"_s}},
        {u"吉利"_s, {u"帝豪"_s, u"博越"_s, u"星越L"_s, u"缤越"_s}},
        {u"现代"_s, {u"伊兰特"_s, u"索纳塔"_s, u"途胜"_s}},
        {u"别克"_s, {u"英朗"_s, u"君威"_s, u"君越"_s, u"昂科威"_s, u"GL8"_s}},
        {u"斯柯达"_s, {u"明锐"_s, u"速派"_s, u"柯迪亚克"_s}},
        {u"沃尔沃"_s, {u"S60"_s, u"S90"_s, u"XC60"_s}},
    };
    return models;
}

struct Equipment
{
    const char16_t *name;
    const char16_t *caption;
};
// Order matters: saleFields adds one column per entry in this order and saleRows adds the six
// equipment values in the same order, so a new entry needs a matching value in each row.
const Equipment Equipments[] = {
    {u"Sunroof", u"电动天窗"}, {u"Navi", u"GPS导航"},       {u"ESP", u"车身稳定控制"},
    {u"Camera", u"倒车影像"},  {u"Keyless", u"无钥匙进入"}, {u"Seats", u"座位数"},
};

// The match is exact, with no trimming or case folding; an unknown country counts 0 makes and
// BrandsOf gives an empty list for it.
int BrandCount(const QString &origin)
{
    for (const OriginBrands &o : Origins()) {
        if (origin == QStringView(o.origin))
            return int(o.brands.size());
    }
    return 0;
}

QStringList BrandsOf(const QString &origin)
{
    for (const OriginBrands &o : Origins()) {
        if (origin == QStringView(o.origin))
            return o.brands;
    }
    return {};
}

// Rows [first, first + size) of a list, numbered across pages from 1.
std::pair<int, int> PageRange(const FakeRequest &request, int total)
{
    // PageNum is the page size, clamped to 1..1000, so a missing or zero value still gives one
    // row; PageNo counts from 0. With 45 makes, PageNum 20 and PageNo 2: first = min(45, 40) = 40
    // and last = min(45, 60) = 45. A page past the end gives first = last = total and no rows.
    const int size = std::clamp(request.paramsValue(u"PageNum"_s).toInt(), 1, 1000);
    const int page = std::max(0, request.paramsValue(u"PageNo"_s).toInt());
    const int first = std::min(total, page * size);
    return {first, std::min(total, first + size)};
}

RemoteDataSet countTable(int count)
{
    // One row, one column "cut", carrying the total before paging; it is sent beside each page of
    // makes or models.
    return table({{u"cut"_s, FieldType::Integer, 0}}, {{count}});
}

QList<RemoteField> saleFields()
{
    // The ten fixed columns come first, in the order saleRows fills them, then one ten-character
    // column per equipment entry, sixteen columns in all.
    QList<RemoteField> fields{{u"CarTypeName"_s, FieldType::Text, 50}, {u"SaleName"_s, FieldType::Text, 100},
                              {u"DocEntry"_s, FieldType::Text, 36},    {u"CarType"_s, FieldType::Text, 50},
                              {u"ModlYear"_s, FieldType::Text, 10},    {u"ProdYear"_s, FieldType::Text, 10},
                              {u"OutpVolu"_s, FieldType::Text, 10},    {u"GboxTyp"_s, FieldType::Text, 10},
                              {u"EnginTyp"_s, FieldType::Text, 30},    {u"BrandVed"_s, FieldType::Text, 50}};
    for (const Equipment &e : Equipments)
        fields << RemoteField{QString::fromUtf16(e.name), FieldType::Text, 10};
    return fields;
}

// Six sale models a model: three model years, two versions each. Each model has engines, trims and
// years of its own (drawn from its name), as a real catalogue would.
constexpr int SaleModelsPerModel = 6;

struct Engine
{
    const char16_t *volume, *engine;
    bool automatic;
};
constexpr Engine Engines[] = {
    {u"1.0T", u"1.0T 涡轮增压", false}, {u"1.2T", u"1.2T 涡轮增压", true}, {u"1.4T", u"1.4T 涡轮增压", true},
    {u"1.5L", u"1.5L 自然吸气", false}, {u"1.5T", u"1.5T 涡轮增压", true}, {u"1.6L", u"1.6L 自然吸气", false},
    {u"1.8T", u"1.8T 涡轮增压", true},  {u"2.0L", u"2.0L 自然吸气", true}, {u"2.0T", u"2.0T 涡轮增压", true},
    {u"2.5L", u"2.5L 自然吸气", true},  {u"3.0T", u"3.0T 涡轮增压", true}, {u"1.5L", u"1.5L 插电混动", true},
};
constexpr const char16_t *Trims[] = {u"舒适型", u"豪华型", u"精英型", u"尊贵型", u"运动型", u"旗舰型", u"时尚型"};

QList<QVariantList> saleRows(const QString &brand, const QString &model, int modelIndex)
{
    constexpr size_t engineCount = std::size(Engines);
    constexpr size_t trimCount = std::size(Trims);
    // The seed depends only on make and model, so a model gets the same engines, trims and years
    // on every request, while two models of one make usually differ.
    const size_t seed = qHash(QString(brand + u'/' + model), 17);
    const Engine &small = Engines[seed % engineCount];
    // The second engine sits 1 to engineCount − 1 places after the first, so it is never the same
    // table entry: with 12 engines, seed % 12 = 5 and (seed / 12) % 11 = 3 give index (5 + 1 + 3)
    // % 12 = 9. Two entries share the volume "1.5L", so both versions can still show the same
    // volume.
    const Engine &large = Engines[(seed % engineCount + 1 + (seed / engineCount) % (engineCount - 1)) % engineCount];
    // The first model year falls in 2018..2022 and two more follow it; each row's production year
    // is one less than its model year.
    const int firstYear = 2018 + int((seed / 131) % 5);
    QList<QVariantList> rows;
    int n = 0;
    // Years outside, engines inside: n runs 1..6 as first year small, first year large, second
    // year small and so on, six rows to match SaleModelsPerModel.
    for (int year = firstYear; year < firstYear + 3; ++year) {
        for (const Engine *engine : {&small, &large}) {
            ++n;
            const bool automatic = engine->automatic;
            const QString volume = QString::fromUtf16(engine->volume);
            // The trim steps with n, so a model's six versions take consecutive entries of Trims
            // from a start of their own, wrapping after the seventh.
            const QString trim = QString::fromUtf16(Trims[(seed / 7 + size_t(n)) % trimCount]);
            // DocEntry joins a hash of the make, the model's position in the make's whole list and
            // n: the fifth version of the third model ends in "-2-5" whatever page it was served
            // on.
            QVariantList row{
                model,
                QString(QString::number(year) + u"款 "_s + volume + (automatic ? u" 自动"_s : u" 手动"_s) + trim),
                QString(u"SM-"_s + QString::number(qHash(brand, 11) % 100000) + u"-"_s + QString::number(modelIndex)
                        + u"-"_s + QString::number(n)),
                model,
                QString(QString::number(year) + u"款"_s),
                QString::number(year - 1),
                volume,
                automatic ? u"自动档"_s : u"手动档"_s,
                QString::fromUtf16(engine->engine),
                brand};
            // Equipment values in the order of Equipments: Sunroof "1" for automatics and "0"
            // otherwise, Navi "1" or "-1", ESP always "1", Camera "1" from model year 2022,
            // Keyless "1" or empty, Seats "5".
            row << (automatic ? u"1"_s : u"0"_s) << (automatic ? u"1"_s : u"-1"_s) << u"1"_s
                << (year >= 2022 ? u"1"_s : u"0"_s) << (automatic ? u"1"_s : QString()) << u"5"_s;
            rows << row;
        }
    }
    return rows;
}

} // namespace

namespace DemoCatalogue {

int CountryCount()
{
    return int(Origins().size());
}

int BrandCount()
{
    int count = 0;
    for (const OriginBrands &o : Origins())
        count += int(o.brands.size());
    return count;
}

// Counts only makes that appear in Origins and have models, six sale models each; a Models key
// that no country lists adds nothing.
int SaleModelCount()
{
    int count = 0;
    for (const OriginBrands &o : Origins()) {
        for (const QString &brand : o.brands)
            count += int(Models().value(brand).size()) * SaleModelsPerModel;
    }
    return count;
}

} // namespace DemoCatalogue

void installDemoCatalogue(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    // The three handlers share one remote call and are told apart by DataAction: 3 for the start
    // data, 6 for one country's makes, 7 for one make's models with their sale models.
    const FakeRoute business = FakeRoute::business(u"GetDataForMainUI"_s);
    // Three tables: each country with its make count as text, an empty make table with its
    // columns, and the equipment names with their captions.
    server.setHandler(business.where(u"DataAction"_s, u"3"_s), [](const FakeRequest &) {
        QList<QVariantList> origins;
        for (const OriginBrands &o : Origins())
            origins << QVariantList{QString::fromUtf16(o.origin), QString::number(o.brands.size())};
        QList<QVariantList> captions;
        for (const Equipment &e : Equipments)
            captions << QVariantList{QString::fromUtf16(e.name), QString::fromUtf16(e.caption)};
        return FakeReplies::dataSets(
            {table({{u"Origin"_s, FieldType::Text, 20}, {u"Brand"_s, FieldType::Text, 10}}, origins),
             table({{u"Brand"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, {}),
             table({{u"name"_s, FieldType::Text, 30}, {u"cndesc"_s, FieldType::Text, 50}}, captions)});
    });
    // A page of one country's makes with rowid = index + 1, so numbering runs on across pages,
    // plus the country's full make count; an unknown country gives an empty page and a count of 0.
    server.setHandler(business.where(u"DataAction"_s, u"6"_s), [](const FakeRequest &request) {
        const QStringList brands = BrandsOf(request.paramsValue(u"Origin"_s));
        const auto [first, last] = PageRange(request, int(brands.size()));
        QList<QVariantList> rows;
        for (int i = first; i < last; ++i)
            rows << QVariantList{brands[i], i + 1};
        return FakeReplies::dataSets(
            {table({{u"Brand"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, rows),
             countTable(BrandCount(request.paramsValue(u"Origin"_s)))});
    });
    server.setHandler(business.where(u"DataAction"_s, u"7"_s), [](const FakeRequest &request) {
        const QString brand = request.paramsValue(u"Brand"_s);
        // Models are served only when the make is listed under the requested country, so a known
        // make asked for with the wrong country yields no rows and a count of 0.
        const QStringList models =
            BrandsOf(request.paramsValue(u"Origin"_s)).contains(brand) ? Models().value(brand) : QStringList();
        const auto [first, last] = PageRange(request, int(models.size()));
        QList<QVariantList> rows;
        QList<QVariantList> sales;
        // Sale models are built only for the models on this page, six each, with i passed as the
        // model's position in the whole list; the count table carries the number of models, not of
        // sale models.
        for (int i = first; i < last; ++i) {
            rows << QVariantList{models[i], i + 1};
            sales += saleRows(brand, models[i], i);
        }
        return FakeReplies::dataSets(
            {table({{u"CarType"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, rows),
             table(saleFields(), sales), countTable(int(models.size()))});
    });
}
