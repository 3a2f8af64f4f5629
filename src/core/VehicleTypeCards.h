#pragma once
// The home page's card view of the vehicle types the supplier is certified for: a title, then one
// card per row of the table with the rows "品牌", "车型", "认证", "时间" and "至", laid out in lines
// that wrap. The cards take their width from the view's width (CardWidth).

#include <QList>
#include <QScrollArea>

class MemTable;
class QFrame;
class QLabel;

class VehicleTypeCards : public QScrollArea
{
    Q_OBJECT

public:
    explicit VehicleTypeCards(QWidget *parent = nullptr);

    // Shows the rows of the table (a copy of their texts: the view never moves the table).
    void setTable(const MemTable *table);

    // Width of one card for a view this wide: half of (width - 40), rounded toward zero, when that
    // is at least 150, but at most 250; otherwise the whole width - 40.
    static int CardWidth(int gridWidth);
    // Text of the "认证" row for a "Flag" value.
    static QString CertificateText(const QString &flag);

    int cardCount() const { return int(m_cards.size()); }
    int cardWidth() const { return m_cardWidth; }
    // The text of a row ("品牌", "车型", "认证", "时间", "至") of a card.
    QString cardText(int card, const QString &row) const;
    QLabel *titleLabel() const { return m_title; }
    // Lays the cards out for a view of this width (resizing does it by itself).
    void layoutCards(int gridWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Card
    {
        QFrame *frame = nullptr;
        QList<QLabel *> values; // in row order
    };

    QWidget *m_host = nullptr;
    QLabel *m_title = nullptr;
    QList<Card> m_cards;
    int m_cardWidth = 0;
};
