/*
 * Shows the notices of a shared news table: a fixed-width list of cards, each holding a one-line
 * title and a start date, plus the current notice's header and content. The table's current record
 * is the state the dialog shares with its owner. A card click moves that record with setRecNo, and
 * ShowCurrent then reads the table back and selects the matching card. Record numbers are 1-based,
 * with 0 meaning no current record, while list rows are 0-based.
 */
#include "TFrmNewsDlg.h"

#include "controls/qvPublic.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/ServerText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads the table's current record. A missing field, a null cell or recNo 0 gives an empty string.
QString textOf(const MemTable &table, const QString &field)
{
    const int index = table.findField(field);
    return index < 0 || table.recNo() == 0 || table.isNull(index) ? QString() : table.asString(index);
}

// Reads the given row and not the current record.
QString rowText(const MemTable &table, const MemRow &row, const QString &field)
{
    const int index = table.findField(field);
    return index < 0 || row.isNull(index) ? QString() : row.asString(index);
}

// A DateTime field goes through DateTimeText and any other type is shown as stored. A null row
// means the table's current record is read.
QString startDateText(const MemTable &table, const MemRow *row)
{
    const int index = table.findField(u"StartDate");
    if (index < 0)
        return {};
    if (row) {
        if (row->isNull(index))
            return {};
        return table.field(index).type == FieldType::DateTime ? TFrmNewsDlg::DateTimeText(row->asDateTime(index))
                                                              : row->asString(index);
    }
    if (table.recNo() == 0 || table.isNull(index))
        return {};
    return table.field(index).type == FieldType::DateTime ? TFrmNewsDlg::DateTimeText(table.asDateTime(index))
                                                          : table.asString(index);
}

} // namespace

TFrmNewsDlg::TFrmNewsDlg(MemTable *news, QWidget *parent)
    : QDialog(parent)
    , m_news(news)
{
    setObjectName(u"FrmNewsDlg"_s);
    setWindowTitle(u"公告"_s);
    resize(760, 480);

    lstNews = new QListWidget(this);
    lstNews->setObjectName(u"lstNews"_s);
    // The width is fixed before the cards are built, so CardTextWidth can read it while fitting
    // the titles.
    lstNews->setFixedWidth(220);
    lstNews->setSpacing(3);
    // Titles are fitted to the card by CardTitle; the list itself never cuts or wraps them.
    lstNews->setTextElideMode(Qt::ElideNone);
    lstNews->setStyleSheet(u"QListWidget::item { border: 1px solid #d0d7e2; padding: 6px; }"
                           "QListWidget::item:selected { background: #dbe8f7; color: black; }"_s);
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(u"lblHeader"_s);
    lblHeader->setWordWrap(true);
    QFont headerFont = lblHeader->font();
    headerFont.setPixelSize(16);
    headerFont.setBold(true);
    lblHeader->setFont(headerFont);
    redtContent = new QTextEdit(this);
    redtContent->setObjectName(u"redtContent"_s);
    redtContent->setReadOnly(true);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *right = new QVBoxLayout;
    right->addWidget(lblHeader);
    right->addWidget(redtContent, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(lstNews);
    body->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    if (m_news && m_news->isActive()) {
        for (int i = 0; i < m_news->recordCount(); ++i) {
            const MemRow row = m_news->row(i);
            const QString title = ServerText::readable(rowText(*m_news, row, u"Title"_s), ServerText::LabelChars);
            // The title is passed through ServerText::readable once; the card shows it fitted to
            // width and the tooltip shows it in full.
            auto *item = new QListWidgetItem(CardTitle(title, lstNews->fontMetrics(), CardTextWidth()) + u'\n'
                                             + startDateText(*m_news, &row));
            item->setToolTip(title);
            // Room for the title line and the date line of the card.
            item->setSizeHint(QSize(0, lstNews->fontMetrics().height() * 2 + 16));
            lstNews->addItem(item);
        }
    }
    connect(lstNews, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { CardClicked(lstNews->row(item)); });
    // Shows whatever record the table is on when the dialog opens, and selects its card.
    ShowCurrent();
}

int TFrmNewsDlg::CardTextWidth() const
{
    // The list's fixed width less its frame, a scroll bar, the spacing around a card and the
    // card's border and padding (see the style sheet).
    const int scrollBar = lstNews->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstNews);
    // For example, with a frame of 1 and a scroll bar of 16: 220 - 2 - 16 - 6 - 14 - 2 = 180
    // pixels.
    return lstNews->width() - 2 * lstNews->frameWidth() - scrollBar - 2 * lstNews->spacing() - 2 * (1 + 6) - 2;
}

QString TFrmNewsDlg::CardTitle(const QString &title, const QFontMetrics &metrics, int width)
{
    // A title is one line: its own line breaks would push the date out of the card.
    QString line = title;
    // For example, "A\r\nB" becomes "A  B".
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return metrics.horizontalAdvance(line) <= width ? line : metrics.elidedText(line, Qt::ElideRight, width);
}

QString TFrmNewsDlg::DateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // For example, a value at 00:00:00 gives only yyyy-MM-dd.
    if (value.time() == QTime(0, 0))
        return value.date().toString(u"yyyy-MM-dd"_s);
    return value.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

QString TFrmNewsDlg::HeaderText(const QString &title, const QString &startDate)
{
    // The parentheses are full-width. An empty date still leaves "  （）".
    return title + u"  （"_s + startDate + u"）"_s;
}

void TFrmNewsDlg::ShowCurrent()
{
    // Clears the header and the content when there is no table, the table is closed, or it has no
    // current record.
    if (!m_news || !m_news->isActive() || m_news->recNo() == 0) {
        lblHeader->clear();
        redtContent->clear();
        return;
    }
    ServerText::setLabelText(lblHeader, HeaderText(textOf(*m_news, u"Title"_s), startDateText(*m_news, nullptr)));
    redtContent->setPlainText(textOf(*m_news, u"Content"_s));
    qvPublic::SetRichEditLineSpacing(redtContent);
    const int row = m_news->recNo() - 1;
    // The row is set only when it differs, so a call that follows a card click does not select the
    // same row again.
    if (lstNews->currentRow() != row)
        lstNews->setCurrentRow(row);
}

void TFrmNewsDlg::CardClicked(int row)
{
    // Ignores rows outside the table, such as the -1 that QListWidget::row returns for an item not
    // in the list.
    if (!m_news || row < 0 || row >= m_news->recordCount())
        return;
    // The table's record number is the list row plus 1. This moves the shared table's current
    // record.
    m_news->setRecNo(row + 1);
    ShowCurrent();
}
