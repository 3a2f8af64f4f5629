/*
 * Shows a QLabel's text on one line, cut at the right with "…" to fit the contents width, while
 * text() keeps the whole string. oneLine flattens line breaks to spaces, and shownText measures
 * that line against the width left inside margin(). The size hints, painting and tool tip all
 * build on these two.
 */
#include "ElidedLabel.h"

#include "platform/ui/ServerText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

using namespace Qt::StringLiterals;

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Plain text keeps the measured characters identical to the drawn ones.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : ElidedLabel(QString(), parent)
{
}

QString ElidedLabel::oneLine() const
{
    QString line = text();
    // U+000B is included because message text carries its line breaks as that character.
    for (QChar &c : line)
        if (c == u'\r' || c == u'\n' || c == QChar(0x000B) || c == QChar(QChar::LineSeparator)
            || c == QChar(QChar::ParagraphSeparator))
            c = u' ';
    return line;
}

QString ElidedLabel::shownText() const
{
    const QString line = oneLine();
    // margin() counts on both sides, matching the rectangle paintEvent draws into.
    const int room = contentsRect().width() - 2 * margin();
    // A line that fits is returned unchanged, so event() can detect shortening by comparing it
    // with oneLine().
    return fontMetrics().horizontalAdvance(line) <= room ? line : fontMetrics().elidedText(line, Qt::ElideRight, room);
}

QSize ElidedLabel::sizeHint() const
{
    // Asks for the whole line's width, so a layout with room shows it uncut.
    return withMargins(fontMetrics().horizontalAdvance(oneLine()));
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the "…" alone.
    return withMargins(fontMetrics().horizontalAdvance(QChar(0x2026)));
}

QSize ElidedLabel::withMargins(int textWidth) const
{
    const QMargins m = contentsMargins();
    return {textWidth + 2 * margin() + m.left() + m.right(),
            fontMetrics().height() + 2 * margin() + m.top() + m.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent *event)
{
    // A tool tip of the whole text, when it is shortened and the label has none of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = shownText();
        if (shown != oneLine()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), ServerText::plainToolTip(text()), this);
        } else {
            QToolTip::hideText();
            // Hides any earlier tip when nothing is shortened; the event still counts as handled.
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}
