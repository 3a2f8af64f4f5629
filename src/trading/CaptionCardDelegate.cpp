/*
 * Draws a list item as a card of lines, each split at the first full-width colon into a caption
 * and a value. Captions are right-aligned in a column as wide as the widest caption, and values
 * are left-aligned after it and elided at the right. sizeHint measures each whole line instead, so
 * the card asks for room by its widest line and its line count.
 */
#include "CaptionCardDelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int Padding = 6;

// The view hands the item text over with its line breaks turned into line separators.
QStringList cardLines(const QString &text)
{
    QString lines = text;
    // Line separators, paragraph separators and plain line breaks all end a line.
    lines.replace(QChar::LineSeparator, u'\n');
    lines.replace(QChar::ParagraphSeparator, u'\n');
    return lines.split(u'\n');
}
} // namespace

std::pair<QString, QString> CaptionCardDelegate::SplitLine(const QString &line)
{
    const qsizetype separator = line.indexOf(u'：');
    if (separator < 0)
        return {QString(), line};
    // The colon stays with the caption: "Price：12" gives "Price：" and "12". A line with no colon
    // is all value, with an empty caption.
    return {line.left(separator + 1), line.mid(separator + 1)};
}

void CaptionCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList lines = cardLines(opt.text);
    // The style draws the item's background, selection and focus without text; the lines are
    // painted over it afterwards.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics metrics(opt.font);
    int captionWidth = 0;
    for (const QString &line : lines)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(SplitLine(line).first));
    const QRect area = option.rect.adjusted(Padding, Padding, -Padding, -Padding);
    const QColor text = opt.palette.color(QPalette::Text);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(text);
    int top = area.top();
    for (const QString &line : lines) {
        const auto [caption, value] = SplitLine(line);
        const QRect row(area.left(), top, area.width(), metrics.height());
        painter->drawText(QRect(row.left(), row.top(), captionWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                          caption);
        const int valueLeft = row.left() + captionWidth;
        painter->drawText(QRect(valueLeft, row.top(), row.right() - valueLeft, row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(value, Qt::ElideRight, std::max(0, row.right() - valueLeft)));
        top += metrics.height();
    }
    painter->restore();
}

QSize CaptionCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    const QStringList lines = cardLines(opt.text);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Three lines of height 16 give 3×16 + 2×6 = 60.
    return {width + 2 * Padding, int(lines.size()) * metrics.height() + 2 * Padding};
}
