/*
 * Turns the distribution workbench's enquiry data into display texts and request lines. States,
 * kinds and invoices arrive as identifier strings compared exactly with the header's constants;
 * each label function falls back to a fixed text for any other value. FillPartColumns joins a
 * detail read's part, configuration and assignment tables through hashes keyed by DocEntry.
 * ReadDistribution counts how a distribution reply treated each sent line. The functions that
 * build lines only assemble "key=value" texts; sending them is left to their callers.
 */
#include "DistributionRules.h"

#include "PartConfigSummary.h"

#include "platform/memtable/MemTable.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DistributionRules {

namespace {

bool is(const QString &value, const char16_t *guid)
{
    // Exact and case-sensitive: an identifier in lower case or with blanks matches nothing.
    return value == QStringView(guid);
}

QString field(const MemRow &row, int column)
{
    // A column not found (-1) reads as empty text.
    return column >= 0 ? row.asString(column) : QString();
}

} // namespace

QString StateLabel(const QString &inqStats, const QString &dstbStat)
{
    // The quoting state wins over the distribution state; any other value, empty included, falls
    // through to the distributed label.
    if (is(inqStats, Quoted))
        return u"单据状态：已结束"_s;
    if (is(inqStats, Unquotable))
        return u"单据状态：无法报价"_s;
    if (is(dstbStat, Undistributed))
        return u"单据状态：未分配"_s;
    if (is(dstbStat, Distributing))
        return u"单据状态：分配中"_s;
    return u"单据状态：已分配"_s;
}

QString InvoiceLabel(const QString &billType)
{
    if (is(billType, OrdinaryInvoice))
        return u"开票要求：普通发票"_s;
    if (is(billType, VatInvoice))
        return u"开票要求：增值税发票"_s;
    // Any other value, NoInvoice included, shows as no requirement.
    return u"开票要求：无"_s;
}

QString LineStateText(const QString &inqStats, const QString &dstbStat)
{
    if (is(inqStats, Quoted))
        return u"已报价"_s;
    if (is(inqStats, Unquotable))
        return u"无法报价"_s;
    // Unlike StateLabel, Distributing and any unknown state both show as distributed.
    return is(dstbStat, Undistributed) ? u"未分配"_s : u"已分配"_s;
}

QString LastKindText(const QString &lastKind)
{
    bool ok = false;
    // Surrounding blanks are allowed; a non-number, a negative number or 5 and above give empty
    // text.
    const int kind = lastKind.trimmed().toInt(&ok);
    if (!ok)
        return {};
    static const QStringList names = {u"正常"_s, u"合并"_s, u"拆分"_s, u"替换"_s, u"无法报价"_s};
    return kind >= 0 && kind < names.size() ? names[kind] : QString();
}

QString SolutionKindText(const QString &kind)
{
    bool ok = false;
    const int value = kind.trimmed().toInt(&ok);
    static const QStringList names = {u"正常"_s, u"合并"_s, u"拆分"_s, u"替换"_s};
    // Unlike LastKindText, an empty value, a non-number and 4 and above all read as unquotable.
    return ok && value >= 0 && value < names.size() ? names[value] : u"无法报价"_s;
}

QString PartNumberText(const QString &customerNo, const QString &platformNo)
{
    // The two parts are separated by a bare carriage return.
    return u"客户编码："_s + customerNo + u"\r平台编码："_s + platformNo;
}

QString EnqManText(QList<Assignment> assignments)
{
    // The sort is stable, so equal (kind, credate) pairs keep table order; credate compares as
    // text, so an empty date sorts first within its kind.
    std::stable_sort(assignments.begin(), assignments.end(), [](const Assignment &a, const Assignment &b) {
        return a.distKind != b.distKind ? a.distKind < b.distKind : a.credate < b.credate;
    });
    QString text;
    for (const Assignment &a : std::as_const(assignments)) {
        if (a.name.trimmed().isEmpty())
            continue;
        // A non-blank reason replaces the state; otherwise the status picks not quoted, ended, or,
        // for any other status, timed out.
        QString state = a.reason.trimmed();
        if (state.isEmpty()) {
            if (is(a.status, Undistributed))
                state = u"未报价"_s;
            else if (is(a.status, Distributed))
                state = u"已结束"_s;
            else
                state = u"已超时"_s;
        }
        // Each entry ends in two blanks, so the text does too; no named entry gives empty text.
        text += a.name + u'(' + state + u")  "_s;
    }
    return text;
}

QHash<QString, LineTexts> FillPartColumns(const MemTable &parts, const MemTable &config, const MemTable &enqMan)
{
    QHash<QString, LineTexts> texts;
    // An inactive part table gives an empty hash, so no line gets texts.
    if (!parts.isActive())
        return texts;
    PartConfigSummary summary;
    summary.load(config);

    QHash<QString, QList<Assignment>> byLine;
    if (enqMan.isActive()) {
        const int key = enqMan.findField(u"DocEntry");
        const int name = enqMan.findField(u"EnqManName");
        const int status = enqMan.findField(u"Status");
        const int reason = enqMan.findField(u"NoPrcRsn");
        const int kind = enqMan.findField(u"DistKind");
        const int credate = enqMan.findField(u"Credate");
        // Runs only when DocEntry exists; any other missing column reads as empty or 0.
        for (int i = 0, n = enqMan.recordCount(); key >= 0 && i < n; ++i) {
            const MemRow row = enqMan.row(i);
            Assignment a;
            a.name = field(row, name);
            a.status = field(row, status);
            a.reason = field(row, reason);
            // A null or missing kind counts as 0, the first group.
            a.distKind = kind >= 0 && !row.isNull(kind) ? row.asInteger(kind) : 0;
            // Compared as text in time order: a date-time field is written out sortably.
            if (credate >= 0 && !row.isNull(credate))
                a.credate = enqMan.field(credate).type == FieldType::DateTime
                                ? row.asDateTime(credate).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)
                                : row.asString(credate);
            // Grouped by line key in table order; EnqManText sorts each group.
            byLine[row.asString(key)] << a;
        }
    }

    const int key = parts.findField(u"DocEntry");
    const int remark = parts.findField(u"Remark");
    const int customerNo = parts.findField(u"CstPartNO");
    const int platformNo = parts.findField(u"PartNO");
    for (int i = 0, n = parts.recordCount(); key >= 0 && i < n; ++i) {
        const MemRow row = parts.row(i);
        const QString line = row.asString(key);
        LineTexts t;
        // The summary is loaded once and looked up per line, with the line's trimmed remark.
        t.config = summary.text(line, field(row, remark).trimmed());
        t.partNumbers = PartNumberText(field(row, customerNo), field(row, platformNo));
        t.enqMan = EnqManText(byLine.value(line));
        // For a DocEntry that repeats, the last line's texts replace the earlier ones.
        texts.insert(line, t);
    }
    return texts;
}

QStringList ListLines(const QString &docKind, const QString &disStatus, const QString &searchKey,
                      const QStringList &queryLines)
{
    QStringList lines{u"DataAction=1"_s, u"DocKind="_s + docKind};
    // Kind "0" sends status and search key; any other kind sends the query lines and their count,
    // or nothing more when there are none.
    if (docKind == u"0"_s) {
        lines << u"DstbStat="_s + disStatus << u"SearchKey="_s + searchKey;
    } else if (!queryLines.isEmpty()) {
        lines << queryLines << u"SearchPPCount="_s + QString::number(queryLines.size());
    }
    lines << u"ResultDataset=1"_s;
    return lines;
}

QStringList DetailLines(const QString &orderId)
{
    return {u"DataAction=2"_s, u"DocEntry="_s + orderId, u"ResultDataset=1"_s};
}

QStringList DistributeLines(const QString &orderId, const QString &enqMan, const QString &linkId,
                            const QStringList &partIds)
{
    QStringList lines{u"DataAction=4"_s, u"DocEntry="_s + orderId, u"EnqMan="_s + enqMan, u"LinkID="_s + linkId};
    // Parts are numbered from 1: two parts send PartID1, PartID2 and PartCount=2.
    for (int i = 0; i < partIds.size(); ++i)
        lines << u"PartID"_s + QString::number(i + 1) + u'=' + partIds[i];
    lines << u"PartCount="_s + QString::number(partIds.size()) << u"ResultDataset=1"_s;
    return lines;
}

QStringList PriceLines(const QString &partId)
{
    return {u"DataAction=7"_s, u"PartID="_s + partId, u"ResultDataset=1"_s};
}

QStringList ContactLines(const QString &orderId)
{
    return {u"DataAction=8"_s, u"DocEntry="_s + orderId, u"ResultDataset=1"_s};
}

QStringList SolutionRequestLines(const QString &orderId)
{
    return {u"DataAction=16"_s, u"ResultDataset=1"_s, u"DocEntry="_s + orderId};
}

QStringList CorrectionLines(const QString &qvOwnId, const QString &vin, int vinOrigin, const QString &carTypeId,
                            int typeOrigin, const QString &orderId)
{
    return {u"DataAction=4"_s,
            u"QVOwnID="_s + qvOwnId,
            u"vin="_s + vin,
            u"VINOrg="_s + QString::number(vinOrigin),
            u"CarTypeID="_s + carTypeId,
            u"CarTpOrg="_s + QString::number(typeOrigin),
            u"InquiryID="_s + orderId};
}

QStringList RenameLines(const QString &qvPartId, const QString &newName)
{
    return {u"DataAction=6"_s, u"QVPartID="_s + qvPartId, u"PartName="_s + newName.trimmed()};
}

QStringList PartNoLines(const QString &partId, const QString &partNo)
{
    return {u"DocEntry="_s + partId, u"PartNO="_s + partNo.trimmed(), u"DataAction=10"_s};
}

QStringList SolutionHistoryLines(int kind, const QString &orderId, const QString &lastLinkId)
{
    // Every nonzero kind reads action 18.
    return {kind != 0 ? u"DataAction=18"_s : u"DataAction=17"_s, u"DocEntry="_s + orderId, u"LastLkID="_s + lastLinkId,
            u"ResultDataset=1"_s};
}

QStringList QueryLines(const Query &query)
{
    QStringList lines{u"FromDate="_s + query.from.toString(u"yyyy-MM-dd"_s),
                      u"ToDate="_s + query.to.addDays(1).toString(u"yyyy-MM-dd"_s)};
    const auto add = [&lines](const QString &key, const QString &text) {
        // Blank-only texts are left out; others are sent untrimmed.
        if (!text.trimmed().isEmpty())
            lines << key + text;
    };
    add(u"QVPartName="_s, query.partName);
    add(u"VIN="_s, query.vin);
    add(u"CarName="_s, query.carName);
    add(u"DocNum="_s, query.docNum);
    // Index 0 means any and sends no billType; the other slots follow the invoice field's 1, 2, 3.
    static const char16_t *const invoices[] = {nullptr, NoInvoice, OrdinaryInvoice, VatInvoice};
    // Values outside 1 to 3 are treated as any.
    if (query.invoice > 0 && query.invoice < 4)
        lines << u"billType="_s + QString::fromUtf16(invoices[query.invoice]);
    return lines;
}

DistributionOutcome ReadDistribution(const QList<SentLine> &sent, const QHash<QString, Refusal> &refused)
{
    DistributionOutcome outcome;
    for (const SentLine &line : sent) {
        const auto found = refused.constFind(line.key);
        // A line not reported back was assigned.
        if (found == refused.cend()) {
            ++outcome.assigned;
            continue;
        }
        QString message;
        // A refusal with neither a known quoting state nor a person adds no message and counts as
        // assigned.
        if (is(found->inqStats, Quoted))
            message = line.partName + u"已结束报价"_s;
        else if (is(found->inqStats, Unquotable))
            message = line.partName + u"无法报价"_s;
        else if (!found->enqMan.isEmpty())
            message = line.partName + u"已分配，不能重复分配"_s;
        // A line reported back with a reason was not given to the person; one reported without
        // a reason was.
        if (message.isEmpty())
            ++outcome.assigned;
        else
            outcome.messages << message;
    }
    return outcome;
}

QString CustomerText(const MemRow &contact)
{
    const auto v = [&contact](QStringView name) { return contact.asString(name); };
    // Carriage return pairs separate the entries; the leading blanks align the shorter captions.
    return u"客户简称："_s + v(u"CustName") + u"\r\r车辆称呼："_s + v(u"QVOwnName") + u"\r\r    联系人："_s
           + v(u"Linkman") + u"\r\r        手机："_s + v(u"LinkPhone") + u"\r\r        电话："_s + v(u"AreaCode") + u' '
           + v(u"LinkTel") + u' ' + v(u"ExtsNum") + u"\r\r"_s;
}

QString PartNoText(const QString &typed)
{
    QString kept;
    kept.reserve(typed.size());
    for (const QChar c : typed) {
        // Everything at code 128 or above, full-width letters and CJK included, is dropped before
        // upper-casing: "ａb1" gives "B1".
        if (c.unicode() < 128)
            kept += c;
    }
    return kept.toUpper();
}

QList<ReplyNeed> ListNeeds()
{
    // Dataset0 only, with all eight columns required.
    return {{u"Dataset0"_s,
             {u"DocEntry"_s, u"DocNum"_s, u"CustName"_s, u"CarTypeName"_s, u"VIN"_s, u"DstbStat"_s, u"BillType"_s,
              u"CmplDate"_s}}};
}

QList<ReplyNeed> DetailNeeds()
{
    return {{u"Dataset0"_s,
             {u"DocEntry"_s, u"DstbStat"_s, u"InqStats"_s, u"CstQlt"_s, u"PartName"_s, u"CstPartNO"_s, u"PartNO"_s,
              u"Remark"_s}},
            {u"Dataset1"_s, {u"DocEntry"_s, u"Name"_s, u"Value"_s}}};
}

// DetailNeeds names only Dataset0 and Dataset1, so Dataset2's DistKind is checked on its own.
bool DetailReadable(const RemoteValue &reply)
{
    // The ticks decide which lines are handed out, and the assignments' kinds order the quoting
    // staff shown: either that cannot be read is a failed read, not a half-filled screen.
    return replyHas(reply, DetailNeeds()) && replyTicks(reply, u"Dataset0"_s, u"Sele"_s)
           && replyWholeNumbers(reply, u"Dataset2"_s, u"DistKind"_s);
}

} // namespace DistributionRules
