#include "qvPublic.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

void qvPublic::SetRichEditLineSpacing(QTextEdit *edit)
{
    if (!edit)
        return;
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    cursor.clearSelection();
    edit->setTextCursor(cursor);
}
