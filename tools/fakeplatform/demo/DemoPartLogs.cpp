// Demo area "part logs": the remark logs of part lines ("GetPartDesLog": kinds 1 to 4 read and add,
// 5 the buyer's configuration of an enquiry part) and the staff who can quote
// ("GetEnquiryInputPriceSP" "DataAction=10"), whom the quoting-person picker lists.

#include "DemoPlatform.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

struct LogEntry
{
    QDateTime created;
    QString name;
    QString remark;
};

// Logs by kind and part line; a line nobody wrote about yet starts with the buyer's first remark.
struct PartLogs
{
    QHash<QString, QList<LogEntry>> entries;
};

constexpr qsizetype MaxRemark = 2000;
constexpr qsizetype MaxEntriesPerLine = 500;

QList<LogEntry> &logOf(PartLogs &logs, const QString &kind, const QString &part)
{
    const QString key = kind + u'/' + part;
    auto found = logs.entries.find(key);
    if (found == logs.entries.end()) {
        QList<LogEntry> seed;
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        if (kind == u"1"_s)
            seed << LogEntry{start, u"李海（佛山金盛汽修）"_s, u"询价时备注：车辆已到店，请尽快报价。\v需要发票。"_s};
        else if (kind == u"2"_s)
            seed << LogEntry{start, u"李海（佛山金盛汽修）"_s, u"采购要求：原厂包装，随货附合格证。"_s};
        else
            seed << LogEntry{start, u"李海（佛山金盛汽修）"_s, u"退货原因：到货后发现型号不符，孔位对不上。"_s};
        found = logs.entries.insert(key, seed);
    }
    return *found;
}

RemoteDataSet logRows(const QList<LogEntry> &entries)
{
    QList<QVariantList> rows;
    for (const LogEntry &e : entries)
        rows << QVariantList{e.created.toString(u"yyyy-MM-dd HH:mm:ss"_s), e.name, e.remark};
    return table(
        {{u"CreDate"_s, FieldType::Text, 20}, {u"Name"_s, FieldType::Text, 50}, {u"Remark"_s, FieldType::Text, 2000}},
        rows);
}

RemoteDataSet staffRows()
{
    const QList<QVariantList> rows = {
        {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"chenli"_s, u"陈丽"_s},
        {u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s, u"wangfang"_s, u"王芳"_s},
        {u"8C3F1A27-4D6B-4E90-A5B1-27D9C0E4F613"_s, u"liqiang"_s, u"李强（配件部）"_s},
        {u"1B7E4C95-2A3D-4F68-9E0C-5D8A6B3F2C71"_s, u"zhaomin"_s, u"赵敏"_s},
        {u"D4A92E60-8B1F-4C37-B5E2-9F0C7A6D3E18"_s, u"LIUYANG"_s, u"Liu Yang"_s},
    };
    return table(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 30}, {u"ShowName"_s, FieldType::Text, 50}},
        rows);
}

} // namespace

void installDemoPartLogs(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    auto logs = std::make_shared<PartLogs>();
    const FakeRoute route = FakeRoute::business(u"GetPartDesLog"_s);
    for (const QString &kind : {u"1"_s, u"2"_s, u"3"_s, u"4"_s}) {
        server.setHandler(route.where(u"DataAction"_s, kind), [logs, kind](const FakeRequest &request) {
            const QString part = request.paramsValue(u"DocEntry"_s).trimmed();
            if (part.isEmpty() || part.size() > 36)
                return FakeReplies::result(false);
            QList<LogEntry> &log = logOf(*logs, kind, part);
            if (request.paramsValue(u"IsEdit"_s) == u"1"_s) {
                const QString remark = request.paramsValue(u"Remark"_s).trimmed();
                if (remark.isEmpty() || remark.size() > MaxRemark || log.size() >= MaxEntriesPerLine)
                    return FakeReplies::result(false);
                log << LogEntry{QDateTime::currentDateTime(), u"陈丽"_s, remark};
            }
            return FakeReplies::dataSets({logRows(log)});
        });
    }
    // The demo's enquiry parts carry their configuration in the line itself; the log shows none.
    server.setHandler(route.where(u"DataAction"_s, u"5"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({table({{u"ConfigID"_s, FieldType::Text, 36},
                                             {u"name"_s, FieldType::Text, 40},
                                             {u"Required"_s, FieldType::Boolean, 0},
                                             {u"SelModel"_s, FieldType::Integer, 0}},
                                            {}),
                                      table({{u"DocEntry"_s, FieldType::Text, 36},
                                             {u"value"_s, FieldType::Text, 40},
                                             {u"DatarowID"_s, FieldType::Text, 36}},
                                            {}),
                                      table({{u"ConfigID"_s, FieldType::Text, 36},
                                             {u"ShowOrder"_s, FieldType::Text, 4},
                                             {u"CfgValueID"_s, FieldType::Text, 36}},
                                            {})});
    });
    server.setHandler(FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s),
                      [](const FakeRequest &) { return FakeReplies::dataSets({staffRows()}); });
}
