/*
 * Decides what the solution editor may do and what it sends, without any window. AllowedOperations
 * works from the count of ticked old lines. Page and SaveRefusal work from the chosen Kind and the
 * count of new lines. The two Copy functions append posted rows to the save tables, taking the
 * creator and creation time from the last old line. The Save line builders put
 * SolutionRules::TickedLines ahead of their own parameters.
 */
#include "SolutionEditRules.h"

#include "SolutionRules.h"
#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace SolutionEditRules {

Operations AllowedOperations(int oldLines)
{
    Operations operations;
    // For example, two or more ticked old lines allow merge and cannot-quote, exactly one allows
    // split, replace and cannot-quote, and zero allows nothing.
    operations.merge = oldLines >= 2;
    operations.split = oldLines == 1;
    operations.replace = oldLines == 1;
    operations.cannotQuote = oldLines >= 1;
    return operations;
}

PageState Page(Kind kind, int newLines)
{
    PageState page;
    // Cannot-quote shows only the reason page with OK enabled; the add and delete buttons stay
    // hidden.
    if (kind == CannotQuote) {
        page.breakPage = true;
        page.okEnabled = true;
        return page;
    }
    page.addVisible = true;
    page.deleteVisible = true;
    page.deleteEnabled = newLines > 0;
    // Merge and replace take a single new line, so once one exists adding closes and OK opens.
    // Otherwise OK needs two or more lines: split with 1 line keeps OK off and with 2 turns it on,
    // and merge or replace with 0 lines keeps it off.
    if ((kind == Merge || kind == Replace) && newLines > 0) {
        page.addEnabled = false;
        page.okEnabled = true;
    } else {
        page.addEnabled = true;
        page.okEnabled = newLines > 1;
    }
    return page;
}

QString SaveRefusal(Kind kind, int newLines)
{
    // Zero new lines is refused first, whatever the kind, CannotQuote included.
    if (newLines == 0)
        return u"请增加新配件记录！"_s;
    if (kind == Merge && newLines > 1)
        return u"合并操作只能有一个新配件，请删除多余配件记录！"_s;
    if (kind == Split && newLines == 1)
        return u"拆分操作必须有多个新配件，请增加新配件记录！"_s;
    if (kind == Replace && newLines > 1)
        return u"替换操作只能有一个新配件，请删除多余配件记录！"_s;
    return QString();
}

QString BreakReason(int choice, const QString &otherText, QString &refusal)
{
    // refusal is cleared first, so a caller that reuses the string sees only this call's outcome.
    refusal.clear();
    switch (choice) {
    case 0:
        return u"市场缺货"_s;
    case 1:
        return u"项目不明确"_s;
    case 2:
        // The other reason must hold more than blanks, and it is returned trimmed: "  late  "
        // gives "late".
        if (otherText.trimmed().isEmpty()) {
            refusal = u"请输入无法报价原因"_s;
            return QString();
        }
        return otherText.trimmed();
    // Any choice other than 0, 1 or 2, including -1 for none chosen, is refused.
    default:
        refusal = u"请选择无法报价原因"_s;
        return QString();
    }
}

QString OldRemarks(const MemTable &oldLines)
{
    QString text;
    const int field = oldLines.findField(u"Remark");
    // With no Remark field the result is an empty text rather than an error.
    if (field < 0)
        return text;
    for (int i = 0; i < oldLines.recordCount(); ++i) {
        const QString remark = oldLines.row(i).asString(field).trimmed();
        if (!remark.isEmpty())
            text += remark + u"\r\n"_s;
    }
    return text;
}

QString CustomerNumbers(const MemTable &oldLines)
{
    QString text;
    const int field = oldLines.findField(u"CstPartNO");
    if (field < 0)
        return text;
    for (int i = 0; i < oldLines.recordCount(); ++i) {
        const QString number = oldLines.row(i).asString(field);
        // Blank numbers are skipped, but the others keep their inner blanks. The final trim drops
        // only the separator after the last one: "A1", " " and "B2" give "A1 B2".
        if (!number.trimmed().isEmpty())
            text += number + u' ';
    }
    return text.trimmed();
}

namespace {

QVariant lastOldValue(const MemTable &oldLines, QStringView field)
{
    const int index = oldLines.findField(field);
    // A missing field or an empty table yields a null QVariant, which is then written as the
    // creator or time.
    if (index < 0 || oldLines.isEmpty())
        return QVariant();
    return oldLines.row(oldLines.recordCount() - 1).value(index);
}

} // namespace

int CopyLinesToSave(const MemTable &newLines, const MemTable &oldLines, MemTable &lines, const SaveContext &context,
                    int maxSerial)
{
    // These are computed once, so every appended row gets the same customer numbers, creator and
    // time.
    const QString numbers = CustomerNumbers(oldLines);
    const QVariant creator = lastOldValue(oldLines, u"CreMan");
    const QVariant created = lastOldValue(oldLines, u"Credate");
    static const QStringList copied = {u"DatarowID"_s, u"QVPartID"_s, u"CstQlt"_s, u"Num"_s,
                                       u"PartNO"_s,    u"Remark"_s,   u"Status"_s, u"PartType"_s};
    for (int i = 0; i < newLines.recordCount(); ++i) {
        const MemRow row = newLines.row(i);
        lines.append();
        try {
            // maxSerial rises before each row. With maxSerial 5 and three new lines, the rows get
            // 6, 7 and 8, and 8 is returned.
            ++maxSerial;
            lines.setValue(u"SerialNo", maxSerial);
            lines.setValue(u"InquiryID", context.inquiryId);
            lines.setValue(u"LastLkID", context.lastLinkId);
            lines.setValue(u"LastKind", context.kind);
            for (const QString &field : copied)
                lines.setValue(field, row.value(field));
            lines.setValue(u"CstPartNO", numbers);
            lines.setValue(u"CreMan", creator);
            lines.setValue(u"Credate", created);
            lines.setValue(u"NCreMan", context.userGuid);
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
    }
    return maxSerial;
}

void CopyConfigsToSave(const MemTable &configs, const MemTable &oldLines, MemTable &saved, const QString &inquiryId)
{
    const QVariant creator = lastOldValue(oldLines, u"CreMan");
    const QVariant created = lastOldValue(oldLines, u"Credate");
    // Config rows get no serial number, and they take the inquiry id from the argument.
    static const QStringList copied = {u"DocEntry"_s, u"DatarowID"_s, u"ConfigID"_s, u"CfgValueID"_s, u"ShowOrder"_s};
    for (int i = 0; i < configs.recordCount(); ++i) {
        const MemRow row = configs.row(i);
        saved.append();
        try {
            for (const QString &field : copied)
                saved.setValue(field, row.value(field));
            saved.setValue(u"InquiryID", inquiryId);
            saved.setValue(u"CreMan", creator);
            saved.setValue(u"Credate", created);
            saved.post();
        } catch (...) {
            // This is the same cancel-and-rethrow as in the line copy: the row being appended is
            // dropped and earlier ones remain.
            saved.cancel();
            throw;
        }
    }
}

QStringList EditDetailLines(const QString &inquiryId)
{
    return {u"DataAction=10"_s, u"DocEntry="_s + inquiryId, u"ResultDataset=1"_s};
}

QStringList SaveSolutionLines(const QStringList &oldKeys, const QString &lastLinkId, int kind, const QString &inquiryId,
                              int maxSerial)
{
    // The ticked keys go first as PartID1..n and PartCount, followed by the solution's own
    // parameters.
    QStringList lines = SolutionRules::TickedLines(oldKeys);
    lines << (u"ELastLkID="_s + lastLinkId) << (u"ELastKind="_s + QString::number(kind)) << u"DataAction=6"_s
          << (u"InquiryID="_s + inquiryId) << (u"MaxSrlNo="_s + QString::number(maxSerial));
    return lines;
}

QStringList SaveBreakLines(const QStringList &oldKeys, const QString &reason)
{
    QStringList lines = SolutionRules::TickedLines(oldKeys);
    // This uses the same ticked-key prefix as the solution save, but sends DataAction 5 with the
    // break reason.
    lines << (u"BrkReson="_s + reason) << u"DataAction=5"_s;
    return lines;
}

} // namespace SolutionEditRules
