#pragma once
// The rules of a VIN lookup that hold without a window: normalising what was typed, the length
// rule, the request lines of the decode's follow-up reads and of the lookup log, and what a decode
// reply means.

#include "platform/remote/RemoteValue.h"

#include <QString>
#include <QStringList>

namespace VinRules {

inline constexpr int VinLength = 17;

// "I" → "1", "O" → "0", "Q" → "9", without regard to case; every other character stays.
QString Normalise(const QString &text);
// "【号码长度：" + trimmed length + "位】".
QString LengthText(const QString &text);
// "搜索" is offered exactly for a trimmed text of 17 characters.
bool SearchEnabled(const QString &text);

// Notice shown when normalising changed the text (quick lookup, model selection).
inline constexpr char16_t FastNotice[] =
    u"（您录入的车架号码含有字母'I','O'或者'Q',系统已经自动为您修正为对应的数字'1','0'或者'9'）";
inline constexpr char16_t SelectionNotice[] =
    u"(您录入的车架号码含有字母'I','O'或者'Q',系统已经自动为您修正为对应的数字'1','0'或者'9')";
inline constexpr char16_t TooShort[] = u"您输入的车架号码不够17位！";
inline constexpr char16_t NoResultText[] = u"没有查询到对应的车型信息";
inline constexpr char16_t NoCatalogueType[] = u"当前车型库没有对应的车型信息";
inline constexpr char16_t NoReplyResult[] = u"没有返回数据";

// What a decode reply says.
struct Decoded
{
    enum class Kind {
        NoReply,     // no value at all: a failed call
        ErrorText,   // the server's error value: shown, nothing logged
        NoResult,    // the no-result page with `message`, then the log
        Identifiers, // read the types of `liYangID`, then the log
    };
    Kind kind = Kind::NoReply;
    QString message;      // the error text, or the no-result page's text
    QString liYangResult; // the whole answer, for the log
    QString liYangID;     // "'A','B'"
};
Decoded Interpret(const RemoteValue &reply);

// The text of a single-line answer ("E1" to "E4", anything else).
QString CheckCodeText(const QString &line);
// Lines as one comma-delimited text; a line holding a blank, a control character, a comma or a
// double quote is wrapped in double quotes with inner double quotes doubled.
QString DelimitedText(const QStringList &lines);
// The identifiers of a decode answer of two or more lines: all but the last two, at least the first.
QStringList Identifiers(const QStringList &lines);
QString QuotedList(const QStringList &identifiers);

// Request lines.
QStringList TypesLines(const QString &liYangID);
QStringList LogLines(const QString &oldVin, const QString &vin, const QString &liYangResult, const QString &sResult,
                     const QString &liYangID);
QStringList SuggestionLines(const QString &text);

} // namespace VinRules
