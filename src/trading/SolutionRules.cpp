/*
 * Turns the solution workbench's replies and local tables into texts, control states, counts and
 * the parameter lines of its reads and writes. Line kinds are parsed by kindOf from a text, a
 * table row or a reply cell. The same parse backs DetailReadable, CountLineKinds,
 * HasQuotableSolution and AllLinesProcessed, so lines are counted and judged the way they were
 * checked. HolderOf, IsAdmin and LockState decide the lock view, and ButtonColumn applies the
 * column flag to the ticked count. CopyWithTick loads a reply table with the local "sele" column
 * that TickedKeys later reads.
 */
#include "SolutionRules.h"

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

using namespace Qt::StringLiterals;

namespace SolutionRules {

namespace {

// A kind as the server sent it: a number field or a text holding one; null and unreadable
// values are none.
std::optional<qint64> kindOf(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are dropped before parsing; "12a", "1.5" or an empty text fail and give
    // no kind.
    const qint64 kind = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kind;
}

std::optional<qint64> kindOf(const MemRow &row, int field)
{
    // A missing field (-1) or a null cell gives no kind, not kind 0.
    if (field < 0 || row.isNull(field))
        return std::nullopt;
    return kindOf(row.asString(field));
}

// A kind as the reply holds it: a whole number, or a text holding one.
std::optional<qint64> kindOf(const QVariant &cell)
{
    // These cell types never count as a kind, even where their text form would parse as a number.
    if (cell.typeId() == QMetaType::Bool || cell.typeId() == QMetaType::QDateTime
        || cell.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    return kindOf(cell.toString());
}

} // namespace

QString KindText(bool isNull, qint64 kind)
{
    // A null kind reads as cannot quote, as does any value outside -1 to 3, such as 4 or -2.
    if (isNull)
        return u"无法报价"_s;
    switch (kind) {
    case -1:
        return u"未处理"_s;
    case 0:
        return u"正常"_s;
    case 1:
        return u"合并"_s;
    case 2:
        return u"拆分"_s;
    case 3:
        return u"替换"_s;
    default:
        return u"无法报价"_s;
    }
}

QString StateText(const QString &inqStats, const QString &dstbStat)
{
    // The enquiry state is checked before the distribution state. An unrecognised distribution
    // state reads as distributed.
    if (inqStats == QString::fromUtf16(Quoted))
        return u"已结束"_s;
    if (inqStats == QString::fromUtf16(Unquotable))
        return u"无法报价"_s;
    if (dstbStat == QString::fromUtf16(Undistributed))
        return u"单据状态：未分配"_s;
    if (dstbStat == QString::fromUtf16(Distributing))
        return u"单据状态：分配中"_s;
    return u"单据状态：已分配"_s;
}

QString InvoiceText(const QString &billType)
{
    if (billType == QString::fromUtf16(OrdinaryInvoice))
        return u"开票要求：普通发票"_s;
    if (billType == QString::fromUtf16(VatInvoice))
        return u"开票要求：增值税发票"_s;
    // Any other bill type, an empty one included, shows no invoice requirement.
    return u"开票要求：无"_s;
}

QStringList ListLines(const QString &searchKey)
{
    return {u"DataAction=1"_s, u"SearchKey="_s + searchKey, u"ResultDataset=1"_s};
}

QStringList DetailLines(const QString &orderId)
{
    return {u"DataAction=2"_s, u"DocEntry="_s + orderId, u"ResultDataset=1"_s};
}

QList<ReplyNeed> ListNeeds()
{
    return {{u"Dataset0"_s, {u"DocEntry"_s, u"CustName"_s, u"CarTypeName"_s, u"DocNum"_s, u"CarType"_s, u"CorpID"_s}}};
}

QList<ReplyNeed> DetailNeeds()
{
    // The old lines' keys are written by the tick commands, the processed lines' kinds are counted
    // on release, the solution lines' link keys are written by the delete, the holder decides
    // whose the lock is and the correction row fills the comparison.
    const QStringList oldLine{u"DocEntry"_s, u"NextKind"_s,  u"SerialNo"_s, u"PartImg"_s,
                              u"PartName"_s, u"CstPartNO"_s, u"CstQlt"_s,   u"Remark"_s};
    return {{u"Dataset0"_s,
             {u"VIN"_s, u"DocNum"_s, u"CmplDate"_s, u"ExpEdDat"_s, u"InqLmTim"_s, u"DstbStat"_s, u"BillType"_s}},
            {u"Dataset1"_s, oldLine},
            {u"Dataset4"_s, {u"LastKind"_s, u"LastLkID"_s}},
            {u"Dataset5"_s, {u"SLMan"_s, u"SLManName"_s}},
            {u"Dataset6"_s, oldLine},
            {u"Dataset7"_s, {u"OldCarID"_s, u"OldCarType"_s, u"OldVIN"_s, u"CarTypeName"_s}}};
}

bool DetailReadable(const RemoteValue &reply)
{
    // A ticked line without its key, or a holder row without whose it is, cannot be written from.
    if (!replyHas(reply, DetailNeeds()) || !replyKeyed(reply, u"Dataset1"_s, u"DocEntry"_s)
        || !replyKeyed(reply, u"Dataset5"_s, u"SLMan"_s))
        return false;
    // A processed line is counted by its kind on release: one without a kind would be counted as
    // none, a count the server never gave.
    const struct
    {
        const char16_t *table;
        const char16_t *field;
        bool nullAllowed;
    } kinds[] = {{u"Dataset1", u"NextKind", true}, {u"Dataset4", u"LastKind", true}, {u"Dataset6", u"NextKind", false}};
    for (const auto &[table, field, nullAllowed] : kinds) {
        const RemoteDataSet lines = replyTable(reply, QString::fromUtf16(table));
        const int column = lines.fieldIndex(field);
        // A table without the column ends the loop at once, so this check by itself does not
        // require the field.
        for (qsizetype row = 0; column >= 0 && row < lines.rowCount(); ++row) {
            // A null cell fails only where nulls are not allowed. A non-null cell fails when
            // kindOf finds no whole number in it.
            if (lines.isNull(row, column) ? !nullAllowed : !kindOf(lines.cell(row, column)))
                return false;
        }
    }
    return true;
}

QStringList ContactLines(const QString &orderId)
{
    return {u"DataAction=8"_s, u"DocEntry="_s + orderId, u"ResultDataset=1"_s};
}

QStringList TickedKeys(const MemTable &lines)
{
    QStringList keys;
    const int tick = lines.findField(u"sele");
    const int key = lines.findField(u"DocEntry");
    if (tick < 0 || key < 0)
        return keys;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const MemRow row = lines.row(i);
        // A null tick counts as unticked.
        if (!row.isNull(tick) && row.asBoolean(tick))
            keys.append(row.asString(key));
    }
    return keys;
}

QStringList TickedLines(const QStringList &keys)
{
    QStringList lines;
    // Numbering starts at 1: keys {"a","b"} give PartID1=a, PartID2=b and PartCount=2, and no keys
    // give only PartCount=0.
    for (qsizetype i = 0; i < keys.size(); ++i)
        lines.append(u"PartID"_s + QString::number(i + 1) + u'=' + keys[i]);
    lines.append(u"PartCount="_s + QString::number(keys.size()));
    return lines;
}

QStringList LockLines(const QStringList &keys, const QString &orderId, const QString &holder)
{
    QStringList lines = TickedLines(keys);
    lines << u"DataAction=7"_s << (u"InquiryID="_s + orderId) << (u"SLMan="_s + holder);
    return lines;
}

QStringList NormalLines(const QStringList &keys)
{
    QStringList lines = TickedLines(keys);
    lines << u"DataAction=4"_s;
    return lines;
}

QStringList NoSolutionLines(const QString &orderId)
{
    return {u"DataAction=3"_s, u"DocEntry="_s + orderId, u"SubEqSt="_s + QString::fromUtf16(NoSolutionState)};
}

QStringList DeleteLines(const QString &lastLinkId)
{
    return {u"DataAction=12"_s, u"LastLkID="_s + lastLinkId};
}

KindCounts CountLineKinds(const MemTable &processed)
{
    KindCounts counts;
    const int field = processed.findField(u"NextKind");
    for (int i = 0; i < processed.recordCount(); ++i) {
        const std::optional<qint64> kind = kindOf(processed.row(i), field);
        // A line without a kind has not been processed in any way that can be counted.
        if (!kind || *kind < 0)
            continue;
        switch (*kind) {
        case 0:
            ++counts.normal;
            break;
        case 1:
            ++counts.merge;
            break;
        case 2:
            ++counts.split;
            break;
        case 3:
            ++counts.replace;
            break;
        // Every kind above 3 counts as cannot quote, in line with KindText.
        default:
            ++counts.cannotQuote;
            break;
        }
    }
    return counts;
}

QStringList DistributableLines(const QString &orderId, const QString &newOrderId, const QString &linkId,
                               const KindCounts &counts)
{
    // orderId is sent twice, as DocEntry and as OldOrderID.
    return {u"DataAction=1"_s,
            u"DocEntry="_s + orderId,
            u"OldOrderID="_s + orderId,
            u"NewOrderID="_s + newOrderId,
            u"LinkID="_s + linkId,
            u"NrlNum="_s + QString::number(counts.normal),
            u"MrgNum="_s + QString::number(counts.merge),
            u"SptNum="_s + QString::number(counts.split),
            u"RplNum="_s + QString::number(counts.replace),
            u"BrkNum="_s + QString::number(counts.cannotQuote)};
}

bool HasQuotableSolution(const MemTable &solutionLines)
{
    const int field = solutionLines.findField(u"LastKind");
    for (int i = 0; i < solutionLines.recordCount(); ++i) {
        const std::optional<qint64> kind = kindOf(solutionLines.row(i), field);
        // Only kinds 0 to 3 count as quotable; null, negative and larger kinds do not.
        if (kind && *kind >= 0 && *kind <= 3)
            return true;
    }
    return false;
}

bool AllLinesProcessed(const MemTable &lines)
{
    const int field = lines.findField(u"NextKind");
    for (int i = 0; i < lines.recordCount(); ++i) {
        const std::optional<qint64> kind = kindOf(lines.row(i), field);
        // Only an explicit -1 marks a line as unprocessed. Null or unreadable kinds, a table
        // without NextKind and an empty table all leave the answer true.
        if (kind && *kind == -1)
            return false;
    }
    return true;
}

Holder HolderOf(const QString &holderKey, const QString &userGuid)
{
    // An empty holder key means no lock, whatever userGuid is. Otherwise the keys are compared
    // case-insensitively.
    if (holderKey.isEmpty())
        return Holder::None;
    return holderKey.compare(userGuid, Qt::CaseInsensitive) == 0 ? Holder::Self : Holder::Other;
}

bool IsAdmin(const QString &userAccount)
{
    return userAccount.compare(QString::fromUtf16(AdminAccount), Qt::CaseInsensitive) == 0;
}

LockView LockState(Holder holder, bool admin, bool quotableSolution)
{
    LockView view;
    // None and Self both leave release and no-solution usable, but only Self opens the column and
    // the ticks. Under another holder everything else stays off, and only an admin can use the
    // lock button.
    switch (holder) {
    case Holder::None:
        view.lockCaption = u"锁定"_s;
        view.lockEnabled = true;
        view.warningVisible = true;
        view.noSolutionEnabled = true;
        view.releaseEnabled = quotableSolution;
        break;
    case Holder::Self:
        view.lockCaption = u"解锁"_s;
        view.lockEnabled = true;
        view.columnEnabled = true;
        view.noSolutionEnabled = true;
        view.releaseEnabled = quotableSolution;
        view.selectAllEnabled = true;
        break;
    case Holder::Other:
        view.lockCaption = u"解锁"_s;
        view.lockEnabled = admin;
        break;
    }
    return view;
}

ColumnButtons ButtonColumn(bool columnEnabled, int ticked)
{
    ColumnButtons buttons;
    // With the column disabled, every button stays off whatever the tick count.
    if (!columnEnabled)
        return buttons;
    buttons.normal = ticked >= 1;
    buttons.cannotQuote = ticked >= 1;
    // For example, one ticked line opens normal, cannot-quote, split and replace, while two or
    // more open normal, cannot-quote and merge.
    buttons.merge = ticked >= 2;
    buttons.split = ticked == 1;
    buttons.replace = ticked == 1;
    return buttons;
}

QList<int> LinkedRows(const MemTable &table, const QString &linkField, const QString &linkId)
{
    QList<int> rows;
    const int field = table.findField(linkField);
    // An empty link id or a missing field gives no rows. Positions are loop indexes up to
    // recordCount.
    if (linkId.isEmpty() || field < 0)
        return rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        if (IsLinked(table.row(i), field, linkId))
            rows.append(i);
    }
    return rows;
}

bool IsLinked(const MemRow &row, int linkField, const QString &linkId)
{
    // A null link never matches, and the empty-key test keeps empty link cells from matching an
    // empty linkId.
    return !linkId.isEmpty() && linkField >= 0 && !row.isNull(linkField) && row.asString(linkField) == linkId;
}

QString UnlockNoticeText(const QString &docNum)
{
    return u"系统管理员解除了您对询价单号为：("_s + docNum + u") 的锁定！"_s;
}

void CopyWithTick(MemTable &target, const RemoteDataSet &source)
{
    QList<MemField> fields;
    for (const RemoteField &field : source.fields())
        fields.append(MemField{field.name, field.type, field.size});
    // "sele" is added after every source field, so each row's source values fill the leading
    // columns and false fills the last one.
    fields.append(MemField{u"sele"_s, FieldType::Boolean, 0});
    target.beginBulkUpdate();
    try {
        target.defineFields(fields);
        for (qsizetype r = 0; r < source.rowCount(); ++r) {
            QVariantList values;
            for (int c = 0; c < source.fieldCount(); ++c)
                values.append(source.cell(r, c));
            values.append(false);
            target.appendRecord(values);
        }
    } catch (...) {
        // The bulk update is ended on the failure path too, before the error is rethrown.
        target.endBulkUpdate();
        throw;
    }
    target.endBulkUpdate();
    // The cursor moves to the first row only after a successful copy.
    target.first();
}

} // namespace SolutionRules
