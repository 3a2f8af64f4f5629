/*
 * Window-free VIN helpers. They cover normalising and length rules, texts for check codes, a
 * comma-delimited join with quoting, extraction of identifiers from a decode answer, and turning a
 * RemoteValue reply into a Decoded kind with its message, log text and quoted IDs. The last group
 * builds the request lines for the types read, the lookup log and the suggestion read.
 */
#include "VinRules.h"

using namespace Qt::StringLiterals;

namespace VinRules {

QString Normalise(const QString &text)
{
    QString result = text;
    // Replacement ignores case, so a lowercase "i" also becomes "1", while other lowercase letters
    // stay as they are.
    result.replace(QChar(u'I'), QChar(u'1'), Qt::CaseInsensitive);
    result.replace(QChar(u'O'), QChar(u'0'), Qt::CaseInsensitive);
    result.replace(QChar(u'Q'), QChar(u'9'), Qt::CaseInsensitive);
    return result;
}

QString LengthText(const QString &text)
{
    // The length shown is the trimmed length, so "  ABC " shows 3.
    return u"【号码长度："_s + QString::number(text.trimmed().size()) + u"位】"_s;
}

bool SearchEnabled(const QString &text)
{
    // Exactly 17 is required: 16 or 18 trimmed characters both give false.
    return text.trimmed().size() == VinLength;
}

QString CheckCodeText(const QString &line)
{
    // The codes are compared exactly and with case. "e1", or any other line, falls through to the
    // general text.
    if (line == u"E1"_s)
        return u"VIN码不是17位"_s;
    if (line == u"E2"_s)
        return u"VIN码包含了错误字符 ‘ O ’ ， ‘ I ’ ， ‘ Q ’ ！"_s;
    if (line == u"E3"_s)
        return u"此VIN码是奔驰的底盘号非标准VIN码"_s;
    if (line == u"E4"_s)
        return u"此VIN码是非国标码"_s;
    return u"此VIN码不符合校验规则或为非国标码"_s;
}

QString DelimitedText(const QStringList &lines)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString &line : lines) {
        bool quote = false;
        for (const QChar c : line) {
            // Any character at or below U+0020 triggers quoting, which covers the space, tab and
            // other control characters. For example, a"b becomes "a""b". An empty line is not
            // quoted.
            if (c.unicode() <= 0x20 || c == u',' || c == u'"') {
                quote = true;
                break;
            }
        }
        if (quote) {
            QString inner = line;
            inner.replace(u"\""_s, u"\"\""_s);
            parts << (u"\""_s + inner + u"\""_s);
        } else {
            parts << line;
        }
    }
    return parts.join(u',');
}

QStringList Identifiers(const QStringList &lines)
{
    // With fewer than 2 lines there are no identifiers. With 2 or 3 lines only the first is used,
    // since dropping the last two would leave nothing or only one line. With 5 lines the first 3
    // are used.
    if (lines.size() < 2)
        return {};
    if (lines.size() <= 3)
        return {lines.first()};
    return lines.mid(0, lines.size() - 2);
}

QString QuotedList(const QStringList &identifiers)
{
    if (identifiers.isEmpty())
        return {};
    // ["A","B"] gives 'A','B'. An empty list gives an empty text rather than ''.
    return u"'"_s + identifiers.join(u"','"_s) + u"'"_s;
}

Decoded Interpret(const RemoteValue &reply)
{
    Decoded decoded;
    // The error is checked before the shape. A reply that passes neither check keeps the default
    // kind NoReply.
    if (reply.isError()) {
        decoded.kind = Decoded::Kind::ErrorText;
        decoded.message = reply.errorText();
        return decoded;
    }
    // Anything but a record with a boolean "Result" is no answer the lookup can use.
    if (!reply.isRecord() || !reply.value(u"Result").isBoolean())
        return decoded;
    if (!reply.value(u"Result").toBool()) {
        decoded.kind = Decoded::Kind::NoResult;
        decoded.message = QString::fromUtf16(NoResultText);
        decoded.liYangResult = QString::fromUtf16(NoReplyResult);
        return decoded;
    }
    QString list = reply.value(u"VINList").asText();
    // CRLF is replaced first, so a Windows line break becomes one break and not two.
    list.replace(u"\r\n"_s, u"\n"_s);
    list.replace(u'\r', u'\n');
    QStringList lines = list.split(u'\n');
    // A text ending with a line break has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The whole answer is kept for the log whichever branch follows.
    decoded.liYangResult = DelimitedText(lines);
    if (lines.isEmpty()) {
        decoded.kind = Decoded::Kind::NoResult;
        decoded.message = QString::fromUtf16(NoResultText);
    } else if (lines.size() == 1) {
        decoded.kind = Decoded::Kind::NoResult;
        decoded.message = CheckCodeText(lines.first());
    } else {
        decoded.kind = Decoded::Kind::Identifiers;
        decoded.liYangID = QuotedList(Identifiers(lines));
    }
    return decoded;
}

QStringList TypesLines(const QString &liYangID)
{
    // liYangID goes in as given, already quoted by QuotedList.
    return {u"DataAction=1"_s, u"LiYangID="_s + liYangID, u"ResultDataset=1"_s};
}

QStringList LogLines(const QString &oldVin, const QString &vin, const QString &liYangResult, const QString &sResult,
                     const QString &liYangID)
{
    return {u"DataAction=6"_s,       u"VINOld="_s + oldVin,      u"VINNew="_s + vin,  u"liyangResult="_s + liYangResult,
            u"SResult="_s + sResult, u"CarTypeID="_s + liYangID, u"ResultDataset=0"_s};
}

QStringList SuggestionLines(const QString &text)
{
    return {u"DataAction=7"_s, u"VINSearch="_s + text.trimmed(), u"ResultDataset=1"_s};
}

} // namespace VinRules
