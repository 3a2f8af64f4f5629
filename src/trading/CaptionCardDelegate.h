#pragma once
// Paints the cards of a card list whose item text holds one "caption：value" line per row: the
// captions right-aligned in a column as wide as the longest one, the values left-aligned after it.

#include <QStyledItemDelegate>

class CaptionCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The caption and the value of one line (the caption keeps its "："; no separator: all value).
    static std::pair<QString, QString> SplitLine(const QString &line);
};
