/*
 * Builds one framed card of label rows per table row inside a host widget, and places the cards
 * itself in lines that wrap at the viewport width. setTable rebuilds every card and then lays them
 * out, and resizeEvent lays them out again. The host's height grows with the number of lines, so
 * the area scrolls only vertically.
 */
#include "VehicleTypeCards.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/ServerText.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

// Captions are in the same order as the fields read in setTable; cardText finds a row's label by
// its caption's position here.
const QStringList &rowCaptions()
{
    static const QStringList captions{u"品牌"_s, u"车型"_s, u"认证"_s, u"时间"_s, u"至"_s};
    return captions;
}

constexpr int CardHeight = 118;
constexpr int Gap = 10;
constexpr int TitleHeight = 26;

// An absent field or a null cell gives an empty text; a date-time shows only its date, as
// year-month-day.
QString cellText(const MemTable &table, const MemRow &row, const QString &field)
{
    const int index = table.findField(field);
    if (index < 0 || row.isNull(index))
        return {};
    if (table.field(index).type == FieldType::DateTime)
        return row.asDateTime(index).date().toString(u"yyyy-MM-dd"_s);
    return row.asString(index);
}

} // namespace

VehicleTypeCards::VehicleTypeCards(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"grdCarType"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_host = new QWidget;
    m_host->setObjectName(u"carTypeCardHost"_s);
    m_title = new QLabel(u"  供应商已认证车型"_s, m_host);
    m_title->setObjectName(u"lbCarTypeTitle"_s);
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    setWidget(m_host);
    // The host is not resized with the view: layoutCards sets its size, so a host taller than the
    // view makes the area scroll.
    setWidgetResizable(false);
}

int VehicleTypeCards::CardWidth(int gridWidth)
{
    // Width 400 gives half 180, used as is; 800 gives 380, held to 250; 300 gives 130, below 150,
    // so one card takes 260. A width under 40 gives zero or less, which layoutCards lifts to 1.
    const int half = (gridWidth - 40) / 2; // integer division rounds toward zero
    if (half >= 150)
        return qMin(half, 250);
    return gridWidth - 40;
}

QString VehicleTypeCards::CertificateText(const QString &flag)
{
    const QString value = flag.trimmed();
    if (value == u"1"_s)
        return u"审核通过"_s;
    if (value == u"2"_s)
        return u"未通过"_s;
    return u"未审核"_s;
}

void VehicleTypeCards::setTable(const MemTable *table)
{
    // Old frames are deleted along with their child labels; the title is no card and stays.
    for (const Card &card : std::as_const(m_cards))
        delete card.frame;
    m_cards.clear();
    if (table && table->isActive()) {
        const QStringList fields{u"FBrand"_s, u"CarType"_s, u"Flag"_s, u"FStartDate"_s, u"FEndDate"_s};
        for (int i = 0; i < table->recordCount(); ++i) {
            const MemRow row = table->row(i);
            Card card;
            card.frame = new QFrame(m_host);
            card.frame->setObjectName(u"carTypeCard"_s);
            card.frame->setStyleSheet(u"QFrame#carTypeCard { background: #f7f9fc; border: 1px solid #d0d7e2; }"_s);
            auto *form = new QFormLayout(card.frame);
            form->setContentsMargins(8, 6, 8, 6);
            form->setVerticalSpacing(2);
            for (int r = 0; r < fields.size(); ++r) {
                QString text = cellText(*table, row, fields.at(r));
                // The third field, Flag, is shown as its certification text.
                if (r == 2)
                    text = CertificateText(text);
                auto *value = new QLabel(card.frame);
                ServerText::setLabelText(value, text);
                value->setTextInteractionFlags(Qt::TextSelectableByMouse);
                form->addRow(rowCaptions().at(r) + u'：', value);
                card.values.append(value);
            }
            // Frames added to a host that is already shown stay hidden until shown.
            card.frame->show();
            m_cards.append(card);
        }
    }
    layoutCards(viewport()->width());
}

QString VehicleTypeCards::cardText(int card, const QString &row) const
{
    const int index = int(rowCaptions().indexOf(row));
    if (card < 0 || card >= m_cards.size() || index < 0)
        return {};
    return m_cards.at(card).values.at(index)->text();
}

void VehicleTypeCards::layoutCards(int gridWidth)
{
    m_cardWidth = CardWidth(gridWidth);
    const int width = qMax(m_cardWidth, 1);
    m_title->setGeometry(0, 0, qMax(gridWidth, 1), TitleHeight);
    int x = Gap;
    int y = TitleHeight;
    for (const Card &card : std::as_const(m_cards)) {
        // A card wraps only if it is not the first on its line, so a card wider than the view
        // still gets a line of its own. With width 400 and 180-wide cards, x runs 10, 200, then
        // 390, and 390 + 180 > 400 sends the third card to the next line.
        if (x > Gap && x + width > gridWidth) {
            x = Gap;
            y += CardHeight + Gap;
        }
        card.frame->setGeometry(x, y, width, CardHeight);
        x += width + Gap;
    }
    // The host ends one gap below the last line; with no cards, only the title's height remains.
    const int bottom = m_cards.isEmpty() ? TitleHeight : y + CardHeight + Gap;
    m_host->resize(qMax(gridWidth, 1), bottom);
}

void VehicleTypeCards::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Uses the viewport's width, not the widget's, so the width of a vertical scroll bar is left
    // out.
    layoutCards(viewport()->width());
}
