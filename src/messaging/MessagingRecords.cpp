/*
 * Small stateless helpers on message records. They give caption prefixes per topic level, turn
 * outgoing line breaks into U+000B, compare conversation keys case-insensitively, make upper-case
 * GUID text, and bound received text and names before any view gets them.
 */
#include "MessagingRecords.h"

#include "platform/ui/ServerText.h"

#include <QUuid>

namespace Messaging {

QString TopicPrefix(int Level)
{
    switch (Level) {
    case 0:
        return QStringLiteral("独立沟通:");
    case 1:
        return QStringLiteral("内部群聊:");
    case 2:
        return QStringLiteral("正在报价:");
    case 3:
        return QStringLiteral("完成报价:");
    case 4:
        return QStringLiteral("售后服务:");
    case 9:
        return QStringLiteral("投诉与建议:");
    case 10:
        return QStringLiteral("专属客服:");
    case 11:
        return QStringLiteral("询价沟通:");
    default:
        // Levels 5 to 8, and any other number without a case, get no prefix.
        return QString();
    }
}

QString ConvertSendContent(const QString &content)
{
    QString out;
    out.reserve(content.size() + 1);
    bool hadBreak = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == u'\r') {
            // CR LF counts as one break: "a\r\nb" becomes "a", U+000B, "b", U+000B.
            if (i + 1 < content.size() && content.at(i + 1) == u'\n')
                ++i;
            out.append(QChar(0x000B));
            hadBreak = true;
        } else if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029)) {
            out.append(QChar(0x000B));
            hadBreak = true;
        } else {
            out.append(c);
        }
    }
    // The built copy is dropped and the original returned unchanged.
    if (!hadBreak)
        return content;
    out.append(QChar(0x000B));
    return out;
}

bool SameChatKey(const QString &a, const QString &b)
{
    // An empty a never matches, even an empty b.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString ReceivedText(const QString &text)
{
    if (text.size() <= MaxReceivedChars)
        return text;
    // The cut text plus the mark is longer than MaxReceivedChars by the mark's length.
    return ServerText::readable(text, MaxReceivedChars) + QString::fromUtf16(ReceivedCutMark);
}

void BoundReceived(TMsgData &message)
{
    message.Content = ReceivedText(message.Content);
    for (QString *name : {&message.SenderName, &message.CorpShortName, &message.FileName})
        *name = ServerText::readable(*name, ServerText::LabelChars);
}

} // namespace Messaging
