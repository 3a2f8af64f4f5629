#pragma once
// The platform notices "公告": a list of cards, one per notice, and the chosen notice's title, date
// and content. Bound to the news table: it opens on the table's current row and a click on a card
// moves the table there.

#include <QDialog>

class MemTable;
class QFontMetrics;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

class TFrmNewsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmNewsDlg(MemTable *news, QWidget *parent = nullptr);

    // "Title" + "  （" + the start date as text + "）".
    static QString HeaderText(const QString &title, const QString &startDate);
    // A date-time as text: the date alone when it has no time of day.
    static QString DateTimeText(const QDateTime &value);

    // Shows the table's current row.
    void ShowCurrent();
    // A click on the card of this row (0-based).
    void CardClicked(int row);
    // The width a card's text has in the list.
    int CardTextWidth() const;
    // A title as its card shows it: whole when it fits the width, else cut with "…".
    static QString CardTitle(const QString &title, const QFontMetrics &metrics, int width);

    QListWidget *lstNews = nullptr;
    QLabel *lblHeader = nullptr;
    QTextEdit *redtContent = nullptr;
    QPushButton *btnClose = nullptr;

private:
    MemTable *m_news;
};
