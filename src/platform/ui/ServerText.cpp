#include "ServerText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace ServerText {

QString readable(const QString &text, qsizetype maxChars, int maxLines)
{
    qsizetype cut = text.size() > maxChars ? qMax<qsizetype>(0, maxChars) : -1;
    if (maxLines > 0) {
        // Line breaks past the cut do not matter: the search stops there, however long the text.
        const QStringView head = cut >= 0 ? QStringView(text).left(cut) : QStringView(text);
        qsizetype from = 0;
        for (int line = 0; line < maxLines; ++line) {
            const qsizetype end = head.indexOf(u'\n', from);
            if (end < 0) {
                from = -1;
                break;
            }
            from = end + 1;
        }
        // The maxLines-th line break ends the text shown.
        if (from > 0 && from < text.size())
            cut = from - 1;
    }
    if (cut < 0)
        return text;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    QString shown = text.left(cut);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown + u'…';
}

QString cellText(const QString &text)
{
    return readable(text, LineChars, CellLines);
}

void setBoxText(QLineEdit *box, const QString &text)
{
    box->setText(readable(text, LineChars, 1));
}

void setBoxText(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(readable(text, MessageChars, MessageLines));
}

void setLabelText(QLabel *label, const QString &text, qsizetype maxChars)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(readable(text, maxChars));
}

QString plainToolTip(const QString &text, qsizetype maxChars)
{
    const QString shown = readable(text, maxChars);
    // Text that would not be taken for markup shows as it is.
    return Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal) : shown;
}

} // namespace ServerText
