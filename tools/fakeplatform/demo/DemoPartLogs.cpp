// Demo area "part logs": the remark logs of part lines ("GetPartDesLog": kinds 1 to 4 read and add,
// 5 the buyer's configuration of an enquiry part) and the staff who can quote
// ("GetEnquiryInputPriceSP" "DataAction=10"), whom the quoting-person picker lists.

#include "DemoKeys.h"
#include "DemoPeople.h"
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

// Who of the buyer's company writes about a part line: its linkman, with the company's short name.
QString writerOf(const DemoState *demo, const QString &part)
{
    const QString corp = demo ? demo->lineBuyers.value(part) : QString();
    for (const DemoPeople::Buyer &b : DemoPeople::buyers()) {
        if (b.corpKey() == corp)
            return b.linkman + u'（' + b.shortName + u'）';
    }
    const DemoPeople::Buyer &first = DemoPeople::buyers().first();
    return first.linkman + u'（' + first.shortName + u'）';
}

QList<LogEntry> &logOf(PartLogs &logs, const QString &kind, const QString &part, const QString &writer)
{
    const QString key = kind + u'/' + part;
    auto found = logs.entries.find(key);
    if (found == logs.entries.end()) {
        QList<LogEntry> firstEntries;
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        if (kind == u"1"_s)
            firstEntries << LogEntry{start, writer, u"询价时备注：车辆已到店，请尽快报价。\v需要发票。"_s};
        else if (kind == u"2"_s)
            firstEntries << LogEntry{start, writer, u"采购要求：原厂包装，随货附合格证。"_s};
        else
            firstEntries << LogEntry{start, writer, u"退货原因：到货后发现型号不符，孔位对不上。"_s};
        found = logs.entries.insert(key, firstEntries);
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

// The company's users who quote, as the picker lists them.
RemoteDataSet staffRows()
{
    QList<QVariantList> rows;
    for (const DemoPeople::User &u : DemoPeople::users()) {
        if (u.quotes)
            rows << QVariantList{u.key, u.account, u.showName};
    }
    return table(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 30}, {u"ShowName"_s, FieldType::Text, 50}},
        rows);
}

// The choices a buyer had for a configuration item, the chosen one among them.
QStringList choicesFor(const QString &chosen)
{
    static const QList<QStringList> families = {
        {u"带"_s, u"不带"_s},
        {u"是"_s, u"否"_s},
        {u"卤素"_s, u"氙气"_s, u"LED"_s},
        {u"糖果白"_s, u"珍珠白"_s, u"星空黑"_s, u"极光银"_s},
        {u"前"_s, u"后"_s},
        {u"左"_s, u"右"_s},
    };
    for (const QStringList &family : families) {
        if (family.contains(chosen))
            return family;
    }
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

// The configuration a buyer chose for an enquiry part: one single-choice item per name, its
// choices, and the chosen one (none when the buyer left it open).
RemoteValue configurationReply(const QString &part, const QList<std::pair<QString, QString>> &chosen)
{
    QList<QVariantList> items, values, set;
    for (const auto &[name, value] : chosen) {
        const QString item = DemoKeys::stable(u"cfgitem/"_s + part + u'/' + name);
        items << QVariantList{item, name, false, 0};
        const QStringList choices = choicesFor(value.trimmed());
        for (qsizetype i = 0; i < choices.size(); ++i) {
            const QString choice = DemoKeys::stable(u"cfgvalue/"_s + item + u'/' + choices[i]);
            values << QVariantList{item, choices[i], choice};
            if (choices[i] == value.trimmed())
                set << QVariantList{item, QString::number(i + 1), choice};
        }
    }
    return FakeReplies::dataSets({table({{u"ConfigID"_s, FieldType::Text, 36},
                                         {u"name"_s, FieldType::Text, 40},
                                         {u"Required"_s, FieldType::Boolean, 0},
                                         {u"SelModel"_s, FieldType::Integer, 0}},
                                        items),
                                  table({{u"DocEntry"_s, FieldType::Text, 36},
                                         {u"value"_s, FieldType::Text, 40},
                                         {u"DatarowID"_s, FieldType::Text, 36}},
                                        values),
                                  table({{u"ConfigID"_s, FieldType::Text, 36},
                                         {u"ShowOrder"_s, FieldType::Text, 4},
                                         {u"CfgValueID"_s, FieldType::Text, 36}},
                                        set)});
}

} // namespace

void installDemoPartLogs(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    auto logs = std::make_shared<PartLogs>();
    const std::weak_ptr<DemoState> weak = state;
    const FakeRoute route = FakeRoute::business(u"GetPartDesLog"_s);
    for (const QString &kind : {u"1"_s, u"2"_s, u"3"_s, u"4"_s}) {
        server.setHandler(route.where(u"DataAction"_s, kind), [logs, kind, weak](const FakeRequest &request) {
            const QString part = request.paramsValue(u"DocEntry"_s).trimmed();
            if (part.isEmpty() || part.size() > 36)
                return FakeReplies::result(false);
            const std::shared_ptr<DemoState> demo = weak.lock();
            QList<LogEntry> &log = logOf(*logs, kind, part, writerOf(demo.get(), part));
            if (request.paramsValue(u"IsEdit"_s) == u"1"_s) {
                const QString remark = request.paramsValue(u"Remark"_s).trimmed();
                if (remark.isEmpty() || remark.size() > MaxRemark || log.size() >= MaxEntriesPerLine)
                    return FakeReplies::result(false);
                const DemoPeople::User *user = DemoPeople::userByAccount(request.userAccount);
                log << LogEntry{QDateTime::currentDateTime(), user ? user->showName : request.userAccount, remark};
            }
            return FakeReplies::dataSets({logRows(log)});
        });
    }
    // The configuration the buyer chose for an enquiry part, as the quotation and distribution
    // areas list it with the line.
    server.setHandler(route.where(u"DataAction"_s, u"5"_s), [weak](const FakeRequest &request) {
        const std::shared_ptr<DemoState> demo = weak.lock();
        const QString part = request.paramsValue(u"DocEntry"_s).trimmed();
        return configurationReply(part,
                                  demo ? demo->lineConfigurations.value(part) : QList<std::pair<QString, QString>>());
    });
    server.setHandler(FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s),
                      [](const FakeRequest &) { return FakeReplies::dataSets({staffRows()}); });
}
