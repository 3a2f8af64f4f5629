// Demo area "part configuration": what the enquiring repair shops configured on some of the demo's
// part lines and how far it has been confirmed ("GetCofirmPartConfig" 7, "GetDesginInfo" 18), the
// custom-field layouts of a few standard parts and the values stored for some lines ("GetDesginInfo"
// 1, 17, 2; 4 stores values, 5 deletes a designed control), and the function items a part is
// configured with before it becomes a new line ("GetPartConfig" 1).

#include "DemoKeys.h"
#include "DemoPlatform.h"
#include "PartConfigTables.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The same stable keys the quotation area gives its lines and parts.
QString lineKey(const QString &docNum, const QString &partName)
{
    // The "partline/" prefix keeps these keys apart from part keys, which DemoKeys::part derives
    // from "qvpart/" names. The same document number and part name always give the same key, which
    // handlers then receive as DocEntry or PartGuid.
    return DemoKeys::stable(u"partline/"_s + docNum + u'/' + partName);
}

// One designed control as layoutReply sends it. type goes out as text in c_type. info names the
// value column (info1 to info30) the control is tied to, and is empty for labels. values holds
// list entries separated by ';'.
struct LayoutRow
{
    int type;
    QString info;
    QString caption;
    QString values;
    int sValue;
    int l, t, w, h;
};

// One configured item of a line. It becomes a row of the first set in confirmReply, with
// `confirmed` sent as sfqr.
struct ConfigValue
{
    QString name;
    QString value;
    bool confirmed;
};

// judged reaches the client only through DataAction 18. The two statuses go out as the 品质 and 数量
// rows of the last set in confirmReply.
struct ConfirmState
{
    bool judged = false;   // "CfgCnfrm"
    QString qualityStatus; // "1" confirmed, anything else refused
    QString quantityStatus;
    QList<ConfigValue> values;
};

using FunctionItem = PartConfigTables::Item;

// One instance is made per install and shared by every handler through a shared_ptr, so values
// stored by DataAction 4 are seen by later DataAction 2 requests for the same record.
struct PartConfigState
{
    QHash<QString, QList<LayoutRow>> layouts;       // part key
    QHash<QString, QString> partOfLine;             // line key -> part key
    QHash<QString, QHash<QString, QString>> values; // record key -> info -> value
    QHash<QString, ConfirmState> confirmations;     // line key
    QHash<QString, QList<FunctionItem>> functions;  // part key
};

// The column order matches the row built in layoutReply.
QList<RemoteField> layoutFields()
{
    return {{u"guid"_s, FieldType::Text, 36},      {u"c_type"_s, FieldType::Text, 2},
            {u"info"_s, FieldType::Text, 10},      {u"c_caption"_s, FieldType::Text, 50},
            {u"c_values"_s, FieldType::Text, 500}, {u"c_sValue"_s, FieldType::Integer, 0},
            {u"l"_s, FieldType::Integer, 0},       {u"t"_s, FieldType::Integer, 0},
            {u"w"_s, FieldType::Integer, 0},       {u"h"_s, FieldType::Integer, 0}};
}

// Thirty-two columns: the record key, the part key, then info1 to info30.
QList<RemoteField> valueFields()
{
    QList<RemoteField> fields = {{u"RecordGUID"_s, FieldType::Text, 36}, {u"partGUID"_s, FieldType::Text, 36}};
    for (int i = 1; i <= 30; ++i)
        fields.append({u"info"_s + QString::number(i), FieldType::Text, 50});
    return fields;
}

// An unknown or empty part key yields an empty list from value() and so a table with no rows. Each
// control's guid is derived from the part key and its index, so it stays the same across requests
// but shifts if rows are reordered.
RemoteValue layoutReply(const PartConfigState &state, const QString &part)
{
    RemoteDataSetBuilder table(layoutFields());
    const QList<LayoutRow> rows = state.layouts.value(part);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const LayoutRow &r = rows[i];
        table.appendRow({DemoKeys::stable(u"designctl/"_s + part + u'/' + QString::number(i)), QString::number(r.type),
                         r.info, r.caption, r.values, r.sValue, r.l, r.t, r.w, r.h});
    }
    return FakeReplies::dataSets({table.finish()});
}

// An unknown record gives a table with no rows. partGUID is looked up in partOfLine, so a record
// stored through DataAction 4 that is not one of the known lines is sent with an empty part key.
// Columns the record never stored go out as empty strings, and stored names beyond info30 are
// never sent.
RemoteValue valuesReply(const PartConfigState &state, const QString &record)
{
    RemoteDataSetBuilder table(valueFields());
    if (state.values.contains(record)) {
        const QHash<QString, QString> &stored = state.values[record];
        QVariantList row = {record, state.partOfLine.value(record)};
        for (int i = 1; i <= 30; ++i)
            row << stored.value(u"info"_s + QString::number(i));
        table.appendRow(row);
    }
    return FakeReplies::dataSets({table.finish()});
}

// "info1='A',info2='it''s'" back into its values; false for anything else.
bool parsePstr(const QString &pstr, QHash<QString, QString> &out)
{
    // Walks name='value' pairs separated by commas. For "info1='A',info2='it''s'" it yields info1
    // = A and info2 = it's. An empty string returns true with nothing added, and a trailing comma
    // is accepted. Pairs parsed before a failure stay in `out`, but the only caller discards them.
    // A repeated name keeps its last value, and names are not trimmed.
    qsizetype i = 0;
    const qsizetype n = pstr.size();
    while (i < n) {
        const qsizetype equals = pstr.indexOf(u'=', i);
        // Refused: no '=', '=' as the last character, or '=' not followed by an opening quote.
        if (equals < 0 || equals + 1 >= n || pstr[equals + 1] != u'\'')
            return false;
        const QString name = pstr.mid(i, equals - i);
        QString value;
        qsizetype j = equals + 2;
        bool closed = false;
        while (j < n) {
            if (pstr[j] == u'\'') {
                // A doubled quote inside the value stands for one quote and does not close it.
                if (j + 1 < n && pstr[j + 1] == u'\'') {
                    value += u'\'';
                    j += 2;
                    continue;
                }
                closed = true;
                ++j;
                break;
            }
            value += pstr[j++];
        }
        // Refused: a value whose quote never closes, or a pair with nothing before '='.
        if (!closed || name.isEmpty())
            return false;
        out.insert(name, value);
        // After the closing quote, only a comma or the end of the string may follow.
        if (j < n && pstr[j] != u',')
            return false;
        i = j + 1;
    }
    return true;
}

// Always sends five sets in this order: the configured values, three empty single-column sets,
// then the two status rows. A line with no ConfirmState gets all five empty. Each DatarowID is
// derived from the line key and the item name.
RemoteValue confirmReply(const PartConfigState &state, const QString &line)
{
    RemoteDataSetBuilder config({{u"Name"_s, FieldType::Text, 50},
                                 {u"CfgValue"_s, FieldType::Text, 100},
                                 {u"DatarowID"_s, FieldType::Text, 36},
                                 {u"sfqr"_s, FieldType::Boolean, 0}});
    RemoteDataSetBuilder base({{u"chname"_s, FieldType::Text, 10}, {u"status"_s, FieldType::Text, 2}});
    RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder none2({{u"DocEntry"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder none3({{u"DocEntry"_s, FieldType::Text, 36}});
    if (state.confirmations.contains(line)) {
        const ConfirmState &c = state.confirmations[line];
        for (const ConfigValue &v : c.values)
            config.appendRow({v.name, v.value, DemoKeys::stable(u"cfgvalue/"_s + line + u'/' + v.name), v.confirmed});
        base.appendRow({u"品质"_s, c.qualityStatus});
        base.appendRow({u"数量"_s, c.quantityStatus});
    }
    return FakeReplies::dataSets({config.finish(), none.finish(), none2.finish(), none3.finish(), base.finish()});
}

RemoteValue functionsReply(const PartConfigState &state, const QString &part)
{
    return PartConfigTables::functionsReply(part, state.functions.value(part));
}

// Part keys come from platform numbers through DemoKeys::part. The mirror part gets a confirmation
// only: it has no layout, no line mapping and no function items.
void fill(PartConfigState &state)
{
    const QString lamp = DemoKeys::part(u"18G941005B"_s);
    const QString bumper = DemoKeys::part(u"18G807217GRU"_s);
    const QString radiator = DemoKeys::part(u"16400-0V120"_s);
    const QString mirror = DemoKeys::part(u"87910-06C11"_s);

    // All five kinds: labels, a list whose entries hold blanks, an editable list, an edit box, a
    // memo and tick boxes.
    state.layouts[radiator] = {
        {3, QString(), u"发动机排量:"_s, QString(), 0, 8, 2, 80, 20},
        {2, u"info1"_s, QString(), u"1.6 L;2.0 L;2.5 L"_s, 2, 92, 2, 120, 20},
        {3, QString(), u"变速箱:"_s, QString(), 0, 230, 2, 60, 20},
        {2, u"info2"_s, QString(), u"自动;手动;\"CVT 无级\""_s, 1, 294, 2, 120, 20},
        {3, QString(), u"车架号后六位:"_s, QString(), 0, 8, 26, 80, 20},
        {1, u"info3"_s, QString(), QString(), 0, 92, 26, 120, 20},
        {5, u"info4"_s, u"带风扇"_s, QString(), 0, 230, 26, 100, 20},
        {5, u"info5"_s, u"带膨胀壶"_s, QString(), 0, 336, 26, 100, 20},
        {3, QString(), u"补充说明:"_s, QString(), 0, 8, 50, 80, 20},
        {4, u"info6"_s, QString(), QString(), 0, 92, 50, 344, 60},
    };
    state.layouts[lamp] = {
        {3, QString(), u"灯泡规格:"_s, QString(), 0, 8, 2, 70, 20},
        {2, u"info1"_s, QString(), u"H7;H4;H11"_s, 2, 80, 2, 100, 20},
        {3, QString(), u"安装位置:"_s, QString(), 0, 200, 2, 70, 20},
        {1, u"info2"_s, QString(), QString(), 0, 272, 2, 140, 20},
        {5, u"info3"_s, u"带电机"_s, QString(), 0, 8, 26, 100, 20},
    };
    state.layouts[bumper] = {
        {3, QString(), u"雷达孔数:"_s, QString(), 0, 8, 2, 70, 20},
        {2, u"info1"_s, QString(), u"无;4孔;6孔"_s, 2, 80, 2, 100, 20},
        {5, u"info2"_s, u"需喷漆"_s, QString(), 0, 200, 2, 100, 20},
    };

    // These lines belong to quotation enquiries 0 and 1, whose numbers are fixed from the day the
    // demo started, so the keys stay the same across midnight.
    const QString radiatorLine = lineKey(DemoKeys::quotationEnquiryNumber(1), u"水箱散热器"_s);
    const QString lampLine = lineKey(DemoKeys::quotationEnquiryNumber(0), u"左前大灯总成"_s);
    const QString bumperLine = lineKey(DemoKeys::quotationEnquiryNumber(0), u"前保险杠皮"_s);
    const QString mirrorLine = lineKey(DemoKeys::quotationEnquiryNumber(1), u"右后视镜总成"_s);
    // The mirror line is left out, so DataAction 17 and the partGUID sent by valuesReply come out
    // empty for it.
    state.partOfLine = {{radiatorLine, radiator}, {lampLine, lamp}, {bumperLine, bumper}};

    // "2.0 L" is not one of the list's entries as they are split: it must survive untouched.
    state.values[radiatorLine] = {{u"info1"_s, u"2.0 L"_s},  {u"info2"_s, u"自动"_s},
                                  {u"info3"_s, u"034567"_s}, {u"info4"_s, u"1"_s},
                                  {u"info5"_s, u"2"_s},      {u"info6"_s, u"原车为铝制水箱，上进下出"_s}};
    // The bumper line stores no values, so DataAction 2 for it returns a table with no rows.
    state.values[lampLine] = {{u"info1"_s, u"H7"_s}, {u"info2"_s, u"左前"_s}, {u"info3"_s, u"1"_s}};

    ConfirmState radiatorState;
    radiatorState.judged = true;
    radiatorState.qualityStatus = u"1"_s;
    radiatorState.quantityStatus = u"0"_s;
    const char16_t *radiatorItems[][2] = {
        {u"排量", u"2.0 L"},  {u"变速箱", u"自动"},   {u"材质", u"铝"},       {u"进出水口", u"上进下出"},
        {u"风扇", u"带"},     {u"膨胀壶", u"带"},     {u"芯体厚度", u"26mm"}, {u"接口", u"卡扣式"},
        {u"油冷器", u"不带"}, {u"支架", u"带"},       {u"排水阀", u"带"},     {u"水温传感器孔", u"有"},
        {u"颜色", u"黑色"},   {u"包装", u"原厂盒装"},
    };
    // Alternates from true, so of the fourteen items the first, third, fifth and so on through the
    // thirteenth are confirmed: seven of each.
    bool confirmed = true;
    for (const auto &item : radiatorItems) {
        radiatorState.values << ConfigValue{QString::fromUtf16(item[0]), QString::fromUtf16(item[1]), confirmed};
        confirmed = !confirmed;
    }
    state.confirmations[radiatorLine] = radiatorState;

    ConfirmState bumperState;
    bumperState.judged = true;
    bumperState.qualityStatus = u"1"_s;
    bumperState.quantityStatus = u"1"_s;
    bumperState.values = {
        {u"雷达孔"_s, u"带4孔"_s, true}, {u"颜色"_s, u"糖果白"_s, false}, {u"拖车钩盖"_s, QString(), true}};
    state.confirmations[bumperLine] = bumperState;

    // judged keeps its default of false, so DataAction 18 reports false for this line even though
    // the line has values and statuses.
    ConfirmState lampState; // not judged yet
    lampState.qualityStatus = u"1"_s;
    lampState.quantityStatus = u"1"_s;
    lampState.values = {
        {u"灯光类型"_s, u"卤素"_s, true}, {u"随动转向"_s, u"不带"_s, false}, {u"带透镜"_s, u"否"_s, true}};
    state.confirmations[lampLine] = lampState;

    ConfirmState mirrorState;
    mirrorState.judged = true;
    // Quality refused while quantity is confirmed.
    mirrorState.qualityStatus = u"0"_s;
    mirrorState.quantityStatus = u"1"_s;
    mirrorState.values = {
        {u"电动折叠"_s, u"带"_s, true}, {u"加热功能"_s, u"带"_s, true}, {u"颜色"_s, u"珍珠白"_s, false}};
    state.confirmations[mirrorLine] = mirrorState;

    // Function items for three parts only. Any other part key reaches functionsReply with an empty
    // list.
    state.functions[lamp] = {
        {u"灯光类型"_s, true, 0, {u"卤素"_s, u"氙气"_s, u"LED"_s}},
        {u"附加功能"_s, false, 1, {u"随动转向"_s, u"透镜"_s, u"日间行车灯"_s, u"自动调节"_s}},
    };
    state.functions[radiator] = {
        {u"排量"_s, true, 0, {u"1.6 L"_s, u"2.0 L"_s, u"2.5 L"_s}},
        {u"附件"_s, true, 1, {u"带风扇"_s, u"带支架"_s, u"带水管"_s, u"带盖"_s}},
        {u"材质"_s, false, 0, {u"铝"_s, u"铜"_s}},
    };
    state.functions[bumper] = {
        {u"雷达孔"_s, true, 0, {u"无孔"_s, u"带4孔"_s, u"带6孔"_s}},
        {u"附件"_s, false, 1, {u"拖车钩盖"_s, u"雾灯框"_s, u"下格栅"_s}},
    };
}

} // namespace

void installDemoPartConfig(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    auto state = std::make_shared<PartConfigState>();
    // The state is filled before any handler is registered, and every handler captures the same
    // pointer.
    fill(*state);

    const FakeRoute confirm = FakeRoute::business(u"GetCofirmPartConfig"_s);
    server.setHandler(confirm.where(u"DataAction"_s, u"7"_s), [state](const FakeRequest &request) {
        // DocEntry carries a line key here.
        return confirmReply(*state, request.paramsValue(u"DocEntry"_s));
    });

    const FakeRoute design = FakeRoute::business(u"GetDesginInfo"_s);
    server.setHandler(design.where(u"DataAction"_s, u"18"_s), [state](const FakeRequest &request) {
        RemoteDataSetBuilder table({{u"CfgCnfrm"_s, FieldType::Boolean, 0}});
        const QString line = request.paramsValue(u"DocEntry"_s);
        if (state->confirmations.contains(line))
            table.appendRow({state->confirmations[line].judged});
        return FakeReplies::dataSets({table.finish()});
    });
    server.setHandler(design.where(u"DataAction"_s, u"1"_s), [state](const FakeRequest &request) {
        // DataAction 1 takes a part key in PartGuid.
        return layoutReply(*state, request.paramsValue(u"PartGuid"_s));
    });
    server.setHandler(design.where(u"DataAction"_s, u"17"_s), [state](const FakeRequest &request) {
        // DataAction 17 sends a line key in the same parameter and maps it to its part through
        // partOfLine. An unmapped line gives an empty part key and so a table with no rows.
        return layoutReply(*state, state->partOfLine.value(request.paramsValue(u"PartGuid"_s)));
    });
    server.setHandler(design.where(u"DataAction"_s, u"2"_s), [state](const FakeRequest &request) {
        // PartGuid holds a record key here, which is a line key for the filled data.
        return valuesReply(*state, request.paramsValue(u"PartGuid"_s));
    });
    server.setHandler(design.where(u"DataAction"_s, u"4"_s), [state](const FakeRequest &request) {
        const QString record = request.paramsValue(u"PartGuid"_s);
        QHash<QString, QString> values;
        // An empty record key or an unparsable pstr is refused, and nothing is stored.
        if (record.isEmpty() || !parsePstr(request.paramsValue(u"pstr"_s), values))
            return FakeReplies::refusal(u"参数错误"_s);
        // Replaces the record's whole set of values rather than merging with what was stored.
        state->values[record] = values;
        return FakeReplies::result(true);
    });
    server.setHandler(design.where(u"DataAction"_s, u"5"_s), [](const FakeRequest &request) {
        // Reports success exactly when CtlID is non-empty, and changes no stored state.
        return FakeReplies::result(!request.paramsValue(u"CtlID"_s).isEmpty());
    });

    const FakeRoute config = FakeRoute::business(u"GetPartConfig"_s);
    server.setHandler(config.where(u"DataAction"_s, u"1"_s), [state](const FakeRequest &request) {
        // DocEntry carries a part key here, not a line key.
        return functionsReply(*state, request.paramsValue(u"DocEntry"_s));
    });
}
